// Text files as the program keeps them: "ANSI" is Windows-1252, a UTF-8 or
// UTF-16 byte-order mark selects that encoding on read, lines end in CR LF on
// write, and a file that replaces an older one is written to a temporary file
// and renamed, so a failed write never leaves half a file behind.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace plat {

enum class TextEncoding { Ansi, Utf8, Utf8Bom, Utf16LE, Utf16BE };

// Windows-1252 <-> Unicode. Characters the code page lacks become '?'.
QString FromAnsi(const QByteArray &bytes);
QByteArray ToAnsi(const QString &text);

// Decodes file contents: a byte-order mark selects UTF-8 or UTF-16, else ANSI.
QString DecodeText(const QByteArray &bytes, TextEncoding *encoding = nullptr);
// Encodes text, with the byte-order mark the encoding carries.
QByteArray EncodeText(const QString &text, TextEncoding encoding);

// Splits at CR LF, LF or CR. A final line break does not start another line.
QStringList SplitLines(const QString &text);
// Every line followed by CR LF.
QString JoinLines(const QStringList &lines, const QString &eol = QStringLiteral("\r\n"));

// How large a file a reader takes. Each reader bounds what it reads far
// beyond what the program itself writes into a file of that kind, so that a
// junk or planted file is refused unread, with a message saying so, instead
// of its millions of short lines taking gigabytes as rows.
struct TTextBound {
    qint64 MaxBytes = 0;
    qsizetype MaxLines = 0;
};
// The bound of the readers that name none of their own: the INI files, the
// plate-type, job-reference, standards and operator lists, hints and notes
// hold hundreds of lines, a few thousand at most.
inline constexpr TTextBound DefaultTextBound{4 << 20, 65536};

// A file's bytes, at most maxBytes of them. False (with the reason) when it
// cannot be read or holds more.
bool ReadFileBytes(const QString &fileName, qint64 maxBytes, QByteArray &bytes, QString *error = nullptr);
// A whole text file, decoded. False (with the reason) when it cannot be read
// or passes the bound; nothing of it is then kept.
bool ReadTextFile(const QString &fileName, QString &text, const TTextBound &bound, TextEncoding *encoding = nullptr,
                  QString *error = nullptr);
// Reads a whole text file into lines. False (with the reason) when it cannot
// be read or passes the bound (DefaultTextBound where none is given).
bool ReadTextLines(const QString &fileName, QStringList &lines, TextEncoding *encoding = nullptr,
                   QString *error = nullptr);
bool ReadTextLines(const QString &fileName, QStringList &lines, const TTextBound &bound,
                   TextEncoding *encoding = nullptr, QString *error = nullptr);
// Writes bytes as the new contents of fileName, atomically. False (with the reason)
// on failure; the old file is then untouched.
bool WriteFileAtomic(const QString &fileName, const QByteArray &bytes, QString *error = nullptr);
// Writes lines, each ended by CR LF, atomically.
bool WriteTextLines(const QString &fileName, const QStringList &lines, TextEncoding encoding = TextEncoding::Ansi,
                    QString *error = nullptr);
// Appends lines (CR LF) to a file, creating it. Used for logs that only grow.
bool AppendTextLines(const QString &fileName, const QStringList &lines, TextEncoding encoding = TextEncoding::Ansi,
                     QString *error = nullptr);

// Load and save of a list of lines: errors raise EFOpenError / EFCreateError.
QStringList LoadStrings(const QString &fileName, TextEncoding *encoding = nullptr);
void SaveStrings(const QString &fileName, const QStringList &lines, TextEncoding encoding = TextEncoding::Ansi);

} // namespace plat

// A list of text lines, loaded from and saved to a file, keeping the encoding
// it was loaded with.
class TStringList : public QStringList {
public:
    using QStringList::QStringList;
    int Count() const { return static_cast<int>(size()); }
    // Errors raise EFOpenError / EFCreateError; the list is unchanged when loading fails.
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;
    // All lines, each followed by CR LF; setting splits at any line break.
    QString Text() const { return plat::JoinLines(*this); }
    void SetText(const QString &text) { QStringList::operator=(plat::SplitLines(text)); }
    plat::TextEncoding Encoding = plat::TextEncoding::Ansi;
};
