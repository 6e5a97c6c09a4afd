/*
 * Loads a language file into the global LanguageTable as one string per line and serves its
 * entries by index. LoadLanguage finds the LANGUAGE folder and the named .txt file under
 * LanguageBaseDir, ignoring letter case when no exact match exists. It decodes the bytes by their
 * byte order mark (UTF-8, UTF-16 LE or BE), or else as Windows-1252. LangSection finds a marker
 * line, and callers add offsets to it for LangText, LangTextNoAmp and LangMessage; a missing table
 * or index reads as "<index> not found".
 */
#include "Language.h"

#include "SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

// Created on the first successful load or by CreateLanguageTable, and deleted and nulled by
// FreeLanguageTable; null means no language is loaded, and every lookup then reads as not found.
QStringList *LanguageTable = nullptr;

namespace {

// Empty until SetLanguageBaseDir is called; LanguageBaseDir then falls back to the executable's
// folder.
QString g_languageBaseDir;

// Windows-1252 bytes 0x80..0x9F; the five unassigned ones map to themselves,
// as Windows converts them.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Each byte gives exactly one character, so the string is sized once and written through its data
// pointer. Bytes 0x80..0x9F go through the table, and every other byte keeps its value as a
// Latin-1 code point.
QString decodeCp1252(const QByteArray &bytes)
{
    QString s;
    s.resize(bytes.size());
    QChar *out = s.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return s;
}

// The entry of Dir named Name, letter case ignored when no exact match exists.
QString findIgnoringCase(const QString &dir, const QString &name)
{
    const QString exact = dir + QLatin1Char('/') + name;
    if (QFileInfo::exists(exact))
        return exact;
    // Hidden and system entries are listed too, so an exact-case miss still finds them. Sorting by
    // name makes the first case-insensitive match the same each time when several entries differ
    // only in case.
    const QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                    QDir::Name);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir + QLatin1Char('/') + e;
    return QString();
}

// The text every failed lookup returns: index 12 gives "12 not found".
QString notFound(int index)
{
    return QString::number(index) + QStringLiteral(" not found");
}

} // namespace

namespace plat {

void SetLanguageBaseDir(const QString &Dir)
{
    g_languageBaseDir = Dir;
}

QString LanguageBaseDir()
{
    return g_languageBaseDir.isEmpty() ? QCoreApplication::applicationDirPath() : g_languageBaseDir;
}

// The byte order mark is skipped before decoding; without one, every byte is taken as
// Windows-1252.
QStringList DecodeTextLines(const QByteArray &Bytes)
{
    QString text;
    if (Bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(Bytes.constData() + 3, Bytes.size() - 3);
    } else if (Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(Bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        text = dec.decode(QByteArrayView(Bytes).sliced(2));
    } else {
        text = decodeCp1252(Bytes);
    }
    // CR LF, a lone LF or a lone CR ends a line; a final line end adds no empty line.
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        // For "a\r\nb\r" the lines are "a" and "b". The CR LF pair is skipped as one line end, and
        // the final CR leaves start equal to n, so no empty line follows.
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

} // namespace plat

void CreateLanguageTable()
{
    if (!LanguageTable)
        LanguageTable = new QStringList;
}

void FreeLanguageTable()
{
    delete LanguageTable;
    LanguageTable = nullptr;
}

// The table is replaced only after the whole file was read without error, so a failed load keeps
// whatever language was loaded before.
bool LoadLanguage(const QString &Name)
{
    // The name comes from the INI or the language list; it names a file, never a path.
    if (Name.isEmpty() || Name.contains(QLatin1Char('/')) || Name.contains(QLatin1Char('\\')))
        return false;
    // Both the folder and the file are matched ignoring case, so Name "english" finds
    // "language/English.TXT" on a case-sensitive file system.
    const QString folder = findIgnoringCase(plat::LanguageBaseDir(), QStringLiteral("LANGUAGE"));
    if (folder.isEmpty())
        return false;
    const QString path = findIgnoringCase(folder, Name + QStringLiteral(".txt"));
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    CreateLanguageTable();
    *LanguageTable = plat::DecodeTextLines(bytes);
    return true;
}

// Scans linearly for the first line equal to Marker, ignoring case. Its index is the base that
// callers add entry offsets to; the result is -1 when there is no table or no such line.
int LangSection(const QString &Marker)
{
    if (!LanguageTable)
        return -1;
    for (qsizetype i = 0; i < LanguageTable->size(); ++i)
        if (LanguageTable->at(i).compare(Marker, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

QString LangText(int Index)
{
    // A negative index comes from an unguarded caller whose section is missing;
    // it reads as missing too rather than ending the operation.
    if (!LanguageTable || Index < 0 || Index >= LanguageTable->size())
        return notFound(Index);
    return LanguageTable->at(Index);
}

QString LangTextNoAmp(int Index)
{
    QString s = LangText(Index);
    // The '&' is removed only from a real entry, so the not-found text comes back unchanged. Only
    // the first '&' goes: "&&File" gives "&File".
    if (LanguageTable && Index >= 0 && Index < LanguageTable->size()) {
        const qsizetype amp = s.indexOf(QLatin1Char('&'));
        if (amp >= 0)
            s.remove(amp, 1);
    }
    return s;
}

// Message N is the line N places after the MESSAGES marker. A missing section reads as not found,
// but an index outside the table throws ERangeError. Each '#' becomes CR, so one line can hold a
// message of several lines.
QString LangMessage(int N)
{
    const int m = LangSection(QStringLiteral("MESSAGES"));
    if (m < 0)
        return notFound(N);
    // Widened to 64 bits so that m + N cannot overflow before the range check.
    const qint64 index = static_cast<qint64>(m) + N;
    if (index < 0 || index >= LanguageTable->size())
        throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(index));
    QString s = LanguageTable->at(index);
    s.replace(QLatin1Char('#'), QLatin1Char('\r'));
    return s;
}
