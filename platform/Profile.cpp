#include "Profile.h"
#include "ProfileWriteMany.h"
#include "Paths.h"
#include "TextFiles.h"

#include <QFileInfo>
#include <QSet>
#include <limits>

namespace {

// One INI file as lines; every call reads it afresh, nothing is cached.
struct IniLines {
    QStringList lines;
    plat::TextEncoding encoding = plat::TextEncoding::Ansi;
};

// The section name of a header line "[name]" (blanks trimmed), or a null string.
QString sectionOf(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return QString();
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

bool isSection(const QString &line)
{
    return line.trimmed().startsWith(QLatin1Char('['));
}

// Key of a "key=value" line (trimmed), or a null string when the line has no '='.
QString keyOf(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

QString valueOf(const QString &line)
{
    QString v = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v.isNull() ? QStringLiteral("") : v; // present but empty is not "missing"
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index of the first header of the section, or -1.
qsizetype findSection(const QStringList &lines, const QString &section)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (isSection(lines[i]) && same(sectionOf(lines[i]), section))
            return i;
    return -1;
}

// One past the last line of the section that starts at header index s.
qsizetype sectionEnd(const QStringList &lines, qsizetype s)
{
    qsizetype i = s + 1;
    while (i < lines.size() && !isSection(lines[i]))
        ++i;
    return i;
}

// Index of the first line of the key in the section's body, or -1.
qsizetype findKey(const QStringList &lines, qsizetype s, const QString &key)
{
    const qsizetype end = sectionEnd(lines, s);
    for (qsizetype i = s + 1; i < end; ++i) {
        const QString k = keyOf(lines[i]);
        if (!k.isNull() && same(k, key))
            return i;
    }
    return -1;
}

// Reads the file. A missing file gives no lines; false (with the reason)
// only when it exists but cannot be read.
bool readIni(const QString &fileName, IniLines &ini, QString *error = nullptr)
{
    const QString path = plat::FindFileCaseless(fileName);
    if (!QFileInfo::exists(path))
        return true;
    return plat::ReadTextLines(path, ini.lines, &ini.encoding, error);
}

// The value text of the key, or a null string when section or key is missing.
QString lookup(const QString &section, const QString &key, const QString &fileName)
{
    IniLines ini;
    if (!readIni(fileName, ini))
        return QString();
    const qsizetype s = findSection(ini.lines, section);
    if (s < 0)
        return QString();
    const qsizetype k = findKey(ini.lines, s, key);
    return k < 0 ? QString() : valueOf(ini.lines[k]);
}

bool hasLineBreak(const QString &s)
{
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

} // namespace

QString GetPrivateProfileString(const QString &Section, const QString &Key, const QString &Default, int Size,
                                const QString &FileName)
{
    if (Size <= 0)
        return QString();
    QString v = lookup(Section, Key, FileName);
    if (v.isNull())
        v = Default.isNull() ? QString() : Default.trimmed();
    if (v.size() > Size - 1)
        v.truncate(Size - 1);
    return v;
}

int GetPrivateProfileInt(const QString &Section, const QString &Key, int Default, const QString &FileName)
{
    const QString v = lookup(Section, Key, FileName);
    if (v.isEmpty())
        return Default;
    // A whole decimal number with an optional sign; anything else (also "12abc",
    // hexadecimal or a number outside the integer range) gives the default.
    qsizetype i = (v[0] == u'+' || v[0] == u'-') ? 1 : 0;
    if (i == v.size())
        return Default;
    long long n = 0;
    for (; i < v.size(); ++i) {
        if (v[i] < u'0' || v[i] > u'9')
            return Default;
        n = n * 10 + (v[i].unicode() - u'0');
        if (n > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return Default;
    }
    if (v[0] == u'-')
        n = -n;
    if (n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min())
        return Default;
    return static_cast<int>(n);
}

namespace {
QSet<QString> g_keptAsItIs; // absolute paths of files no write may touch

QString AbsolutePath(const QString &FileName)
{
    return QFileInfo(plat::FindFileCaseless(FileName)).absoluteFilePath();
}
} // namespace

void KeepProfileFileAsItIs(const QString &FileName)
{
    g_keptAsItIs.insert(AbsolutePath(FileName));
}

namespace {

// Why Section and Key cannot be written, empty when they can. A line break or
// a stray bracket / '=' would write lines the reader takes for other sections
// or keys.
QString badName(const QString &Section, const QString &Key)
{
    if (Section.isEmpty() || hasLineBreak(Section) || Section.contains(QLatin1Char(']')))
        return QStringLiteral("\"%1\" is no section name.").arg(Section);
    if (!Key.isNull() && (Key.trimmed().isEmpty() || hasLineBreak(Key) || Key.contains(QLatin1Char('=')) ||
                          Key.trimmed().startsWith(QLatin1Char('['))))
        return QStringLiteral("\"%1\" is no key name.").arg(Key);
    return QString();
}

// Applies one write to the lines of a file; False when nothing changed.
bool applyWrite(QStringList &lines, const QString &Section, const QString &Key, const QString &Value)
{
    // Line breaks in a value become blanks so a text can never smuggle in further settings.
    QString value = Value;
    if (!value.isNull() && hasLineBreak(value)) {
        value.replace(QLatin1String("\r\n"), QLatin1String(" "));
        value.replace(QLatin1Char('\r'), QLatin1Char(' '));
        value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    const qsizetype s = findSection(lines, Section);
    if (Key.isNull()) { // delete the section
        if (s < 0)
            return false;
        lines.erase(lines.begin() + s, lines.begin() + sectionEnd(lines, s));
    } else if (value.isNull()) { // delete the key
        const qsizetype k = s < 0 ? -1 : findKey(lines, s, Key);
        if (k < 0)
            return false;
        lines.removeAt(k);
    } else if (s < 0) {
        lines.append(QLatin1Char('[') + Section + QLatin1Char(']'));
        lines.append(Key.trimmed() + QLatin1Char('=') + value);
    } else {
        const qsizetype k = findKey(lines, s, Key);
        if (k >= 0) {
            // Keep the key's spelling in the file; only the value changes.
            const QString line = keyOf(lines[k]) + QLatin1Char('=') + value;
            if (line == lines[k])
                return false;
            lines[k] = line;
        } else {
            // After the last non-blank line of the section.
            qsizetype at = sectionEnd(lines, s);
            while (at > s + 1 && lines[at - 1].trimmed().isEmpty())
                --at;
            lines.insert(at, Key.trimmed() + QLatin1Char('=') + value);
        }
    }
    return true;
}

} // namespace

bool WritePrivateProfileString(const QString &Section, const QString &Key, const QString &Value,
                               const QString &FileName, QString *Error)
{
    return WritePrivateProfileStrings(Section, {{Key, Value}}, FileName, Error);
}

bool WritePrivateProfileStrings(const QString &Section, const QList<QPair<QString, QString>> &Values,
                                const QString &FileName, QString *Error)
{
    auto refuse = [Error](const QString &why) {
        if (Error)
            *Error = why;
        return false;
    };
    if (!g_keptAsItIs.isEmpty() && g_keptAsItIs.contains(AbsolutePath(FileName)))
        return refuse(QStringLiteral("The damaged file is left as it is, since no copy of it could be kept."));
    for (const auto &[key, value] : Values)
        if (const QString why = badName(Section, key); !why.isEmpty())
            return refuse(why);
    IniLines ini;
    if (!readIni(FileName, ini, Error))
        return false; // never replace a file we could not read
    bool changed = false;
    for (const auto &[key, value] : Values)
        changed = applyWrite(ini.lines, Section, key, value) || changed;
    if (!changed)
        return true;
    return plat::WriteTextLines(plat::FindFileCaseless(FileName), ini.lines, ini.encoding, Error);
}
