/*
 * Rewrites path text to use '/' separators and finds files and folders whatever their letter case
 * on disk, with existence, folder-creation and file-name-splitting helpers built on that.
 * FindFileCaseless walks a path one component at a time, swapping each missing component for the
 * first entry in name order that matches it ignoring case. FileExists, DirectoryExists and
 * ForceDirectories pass their argument through it first. The Extract and ChangeFileExt helpers
 * split at whichever of '/' or '\' comes last. No state is shared between calls.
 */
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString slashes(QString s)
{
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return s;
}

qsizetype lastSeparator(const QString &s)
{
    // Gives -1 when the name holds neither separator, so callers that add 1 start at index 0.
    return std::max(s.lastIndexOf(QLatin1Char('/')), s.lastIndexOf(QLatin1Char('\\')));
}

} // namespace

namespace plat {

QString ProgramDir()
{
    return QCoreApplication::applicationDirPath();
}

QString JoinPath(const QString &dir, const QString &name)
{
    QString d = slashes(dir);
    QString n = slashes(name);
    // A lone "/" is kept so the root survives. For example, ("a\b/", "/c") becomes "a/b" and "c",
    // which join to "a/b/c".
    while (d.size() > 1 && d.endsWith(QLatin1Char('/')))
        d.chop(1);
    while (n.startsWith(QLatin1Char('/')))
        n.remove(0, 1);
    if (d.isEmpty())
        return n;
    if (n.isEmpty())
        return d;
    // The root already ends in its separator, so "/" and "c" give "/c".
    return d == QLatin1String("/") ? d + n : d + QLatin1Char('/') + n;
}

QString FromIniPath(const QString &text)
{
    QString s = slashes(text.trimmed());
    while (s.size() > 1 && s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

QString FindFileCaseless(const QString &path)
{
    // A path that exists as given needs no directory listing.
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString cur = absolute ? QStringLiteral("/") : QString();
    bool found = true;
    for (const QString &part : parts) {
        QString next = cur.isEmpty() ? part : (cur.endsWith(QLatin1Char('/')) ? cur + part : cur + u'/' + part);
        // After one component fails to match, its folder cannot be listed, so this and every later
        // component are kept as given. "." and ".." are never looked up.
        if (found && !QFileInfo::exists(next) && part != QLatin1String(".") && part != QLatin1String("..")) {
            // A relative path is resolved from the current folder.
            const QDir dir(cur.isEmpty() ? QStringLiteral(".") : cur);
            const QStringList entries =
                dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            found = false;
            for (const QString &e : entries)
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    next = cur.isEmpty() ? e : (cur.endsWith(QLatin1Char('/')) ? cur + e : cur + u'/' + e);
                    found = true;
                    break;
                }
        }
        cur = next;
    }
    return cur;
}

// Iterative matcher with one back-tracking point: the last '*' seen. On a
// mismatch the mask restarts after that star, which swallows one more character.
bool MatchesPattern(const QString &name, const QString &mask, Qt::CaseSensitivity cs)
{
    const bool exact = cs == Qt::CaseSensitive;
    qsizetype n = 0, m = 0, starM = -1, starN = 0;
    // Example: "ab" against "*b". The star sets starM 0, starN 0. 'b' fails on 'a', so the mask
    // restarts at 1 with n 1, then 'b' matches and the name ends with the whole mask used.
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            starM = m++;
            starN = n;
        } else if (m < mask.size()
                   && (mask[m] == u'?' || (exact ? mask[m] == name[n] : mask[m].toCaseFolded() == name[n].toCaseFolded()))) {
            ++n;
            ++m;
        } else if (starM >= 0) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end of the mask match the empty rest of the name.
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

bool MatchesMask(const QString &fileName, const QString &mask)
{
    // These are handled first because the pattern "*.*" alone would need a dot and so would reject
    // "README".
    if (mask == QLatin1String("*") || mask == QLatin1String("*.*"))
        return true;
    return MatchesPattern(fileName, mask, Qt::CaseInsensitive);
}

} // namespace plat

bool FileExists(const QString &fileName)
{
    return QFileInfo(plat::FindFileCaseless(slashes(fileName))).isFile();
}

bool DirectoryExists(const QString &dirName)
{
    return QFileInfo(plat::FindFileCaseless(plat::FromIniPath(dirName))).isDir();
}

bool ForceDirectories(const QString &dirName)
{
    const QString d = plat::FindFileCaseless(plat::FromIniPath(dirName));
    // An empty path is refused. mkpath also reports success when the folder already exists.
    return !d.isEmpty() && QDir().mkpath(d);
}

QString ExtractFileName(const QString &fileName)
{
    return fileName.mid(lastSeparator(fileName) + 1);
}

QString ExtractFilePath(const QString &fileName)
{
    return fileName.left(lastSeparator(fileName) + 1);
}

QString ExtractFileDir(const QString &fileName)
{
    const qsizetype i = lastSeparator(fileName);
    // A separator at index 0 keeps "/", so "/x" gives "/" rather than an empty folder.
    return i < 0 ? QString() : fileName.left(i == 0 ? 1 : i);
}

QString ExtractFileExt(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // The dot must come after the last separator, so "dir.d/file" has no extension.
    return dot > lastSeparator(fileName) ? fileName.mid(dot) : QString();
}

QString ChangeFileExt(const QString &fileName, const QString &ext)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot > lastSeparator(fileName) ? fileName.left(dot) : fileName) + ext;
}

bool plat::IsPlainName(const QString &name)
{
    // "." names the folder itself, ".." (or any name holding it) the one above.
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}
