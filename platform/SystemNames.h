// The names of the machine and of the person logged in, as the program shows
// them (about box, shift log, settings) and sends them (companion link).
#pragma once
#include <QString>

namespace plat {
// The computer's network name (at most 256 characters); empty when it cannot be read.
QString GetComputerNameStr();
// The login name of the user running the program (at most 255 characters);
// "Unknown" when it cannot be read.
QString GetUserNameStr();
} // namespace plat
