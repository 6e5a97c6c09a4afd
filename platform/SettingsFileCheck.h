// The program's settings file as start-up finds it, before anything reads
// it. A file the profile functions cannot read would leave the program on
// its defaults and every later write refused; a damaged one (random bytes, a
// cut-off write, a binary blob) would be rewritten in place by the next
// write, its damage and all. Either way the operator is told once, naming
// the file and the reason, and the damaged file is kept beside it.
#pragma once
#include <QString>
#include <QStringList>

namespace ini {

// The name a damaged settings file is kept under: "KAVR3PRO-damaged.INI"
// beside "KAVR3PRO.ini", or when something stands there already
// "KAVR3PRO-damaged-2.INI", "-3" and so on: every damaged file is kept, none
// replaces an earlier one. Empty when no such name is free.
QString DamagedCopyName(const QString &File);

// Why the text of an INI file is damaged (empty when it is not): a line
// holding control characters or characters no text has, a section header
// without its closing bracket, a line that is neither a section, a setting
// ("key=value") nor a comment, a setting outside any sound section (no key
// reads it: its section line is lost or damaged), or a last line without its line end
// (the program ends every line it writes: such a file was cut off, and its
// last value may be cut too). sound (when given) gets the lines that are
// none of these.
QString IniDamage(const QString &text, QStringList *sound = nullptr);

// Checks the settings file and mends what start-up can: a file that cannot
// be read within the readers' bound is moved aside under DamagedCopyName
// (the program then starts on its defaults); a damaged one is copied there
// and rewritten with its sound lines. A damaged file of which no copy can be
// kept is left as it is for the whole run (KeepProfileFileAsItIs): no
// setting is stored into it. Returns what to tell the operator (empty when
// the file is sound or missing). A file that can then still not be stored
// counts as told (SettingsFileTold).
QString CheckSettingsFile(const QString &File);

} // namespace ini
