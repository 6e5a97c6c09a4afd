// What the Windows code page of the program's ANSI files can hold.
#pragma once
#include <QString>

namespace plat {

// Whether Windows-1252 holds every character of text, so that writing it as
// ANSI (ToAnsi) changes nothing.
bool AnsiCanHold(const QString &text);

} // namespace plat
