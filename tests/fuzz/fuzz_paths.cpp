// File search and wildcards: masks and names of any kind match as a plain
// reference matcher says; the folder search over a fixed tree (two folders
// that differ in letter case only, hidden files, a link loop) ends, lists
// only what matches, and keeps its two result lists parallel; the path
// helpers split and join names consistently.
#include "FuzzSupport.h"

#include "FrmSearchDevice.h"
#include "Paths.h"

#include <QDir>
#include <QFile>

#include <vector>

namespace {

// Whole-name wildcard match by dynamic programming, one UTF-16 unit per '?'.
bool reference(const QString &name, const QString &mask, bool exact)
{
    const qsizetype n = name.size(), m = mask.size();
    std::vector<char> row(size_t(n) + 1, 0), next(size_t(n) + 1, 0);
    row[0] = 1; // empty mask matches the empty name
    for (qsizetype j = 0; j < m; ++j) {
        const QChar c = mask[j];
        next.assign(size_t(n) + 1, 0);
        if (c == u'*') {
            char any = 0;
            for (qsizetype i = 0; i <= n; ++i)
                next[size_t(i)] = any = char(any | row[size_t(i)]);
        } else {
            for (qsizetype i = 1; i <= n; ++i) {
                const QChar d = name[i - 1];
                const bool same = c == u'?' || (exact ? c == d : c.toCaseFolded() == d.toCaseFolded());
                next[size_t(i)] = char(row[size_t(i - 1)] && same);
            }
        }
        row.swap(next);
    }
    return row[size_t(n)];
}

QString makeTree()
{
    const QString root = fuzz::ScratchDir() + QStringLiteral("/tree");
    for (const char *f : {"Images/Trans/Plate.BMP", "images/notes.txt", "a b/\xC3\x84\xC3\x96.ini", ".hidden",
                          "Data/Sub/deep.TXT", "Data/x.bmp", "plain.bmp"})
        fuzz::WriteScratch(QStringLiteral("tree/") + QString::fromUtf8(f), "x");
    QFile::link(root + QStringLiteral("/Data"), root + QStringLiteral("/Data/Sub/loop"));
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureApp();
    static const QString tree = makeTree();
    if (size < 1)
        return 0;
    const unsigned flags = data[0];
    // Fields: mask, name, folder below the tree, a path for the helpers.
    const QStringList f = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1))
                              .split(QLatin1Char('\n'));
    const QString mask = f.value(0), name = f.value(1), folder = f.value(2), path = f.value(3);

    for (const bool exact : {true, false})
        if (plat::MatchesPattern(name, mask, exact ? Qt::CaseSensitive : Qt::CaseInsensitive) !=
            reference(name, mask, exact))
            fuzz::Fail("wildcard match differs from the reference", name + QStringLiteral(" ~ ") + mask);
    const bool all = mask == QLatin1String("*") || mask == QLatin1String("*.*");
    if (plat::MatchesMask(name, mask) != (all || reference(name, mask, false)))
        fuzz::Fail("mask match differs from the reference", name + QStringLiteral(" ~ ") + mask);

    // The helpers: a name is its path part followed by its file part, and
    // changing the extension to the one it has changes nothing.
    if (ExtractFilePath(path) + ExtractFileName(path) != path)
        fuzz::Fail("path and name do not make the file name again", path);
    if (ChangeFileExt(path, ExtractFileExt(path)) != path)
        fuzz::Fail("changing the extension to its own changed the name", path);
    (void)ExtractFileDir(path);
    (void)plat::JoinPath(folder, name);
    const QString iniFolder = plat::FromIniPath(folder);

    // Searches stay inside the tree: no parent steps, no absolute folders.
    if (iniFolder.startsWith(QLatin1Char('/')) || iniFolder.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return 0;
    (void)plat::FindFileCaseless(tree + QLatin1Char('/') + iniFolder);
    (void)FileExists(tree + QLatin1Char('/') + iniFolder);
    (void)DirectoryExists(tree + QLatin1Char('/') + iniFolder);
    QStringList list;
    QVector<int> objects;
    const bool recursive = flags & 1;
    FindFiles(list, tree + QLatin1Char('/') + folder, mask, recursive, flags & 2, flags & 4, true, false, &objects);
    if (objects.size() != list.size())
        fuzz::Fail("search results and their kinds differ in number");
    if (list.size() > 64)
        fuzz::Fail("the search listed more entries than the tree holds");
    for (qsizetype i = 0; i < list.size(); ++i) {
        QString entry = list[i];
        if (entry.endsWith(QLatin1Char('/')))
            entry.chop(1);
        const QString fileName = ExtractFileName(entry);
        const bool listedByMask = objects[i] == 0 || !(flags & 4);
        if (listedByMask && !(recursive ? WildcardMatch(fileName.toLower(), mask.toLower())
                                        : plat::MatchesMask(fileName, mask.toLower())))
            fuzz::Fail("the search listed an entry the mask does not match", fileName + QStringLiteral(" ~ ") + mask);
    }
    return 0;
}
