// The profile functions on one INI file: case-insensitive sections and keys, the first match wins, quotes and blanks
// trimmed, unknown lines kept on write, CR LF, Windows-1252. Nothing is cached:
// every call reads the file. A write replaces the file atomically (temp file +
// rename); a failed write returns false (and the file stays as it was).
#pragma once
#include <QString>

// Copies the value (or Default when the key is missing) cut to Size - 1
// characters, as a buffer of Size characters would hold it.
QString GetPrivateProfileString(const QString &Section, const QString &Key, const QString &Default, int Size,
                                const QString &FileName);
// A missing key, or a text that is not a whole decimal number, gives Default.
int GetPrivateProfileInt(const QString &Section, const QString &Key, int Default, const QString &FileName);
// Writes Key=Value in Section (created when missing). Value empty-but-not-null writes an empty value;
// a null Value deletes the key, a null Key deletes the section. On failure Error (when given) says why.
bool WritePrivateProfileString(const QString &Section, const QString &Key, const QString &Value,
                               const QString &FileName, QString *Error = nullptr);
// Leaves the file as it is for the rest of the run: every later write to it
// is refused, saying why (a damaged settings file of which no copy could be
// kept must not be rewritten).
void KeepProfileFileAsItIs(const QString &FileName);
