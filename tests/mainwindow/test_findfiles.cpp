// File search for device INI files and the wildcard matcher under it.
#include "FrmSearchDevice.h"
#include "Language.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(WildcardMatch, Cases)
{
    struct Case {
        const char *name, *mask;
        bool match;
    };
    const Case cases[] = {
        {"1234kavr3pro.ini", "*kavr3pro.ini", true},
        {"kavr3pro.ini", "*kavr3pro.ini", true},
        {"kavr3pro.ini.bak", "*.ini", false},
        {"plate.ini", "*.ini", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"abbc", "a?c", false},
        {"", "*", true},
        {"", "", true},
        {"a", "", false},
        {"abc", "*", true},
        {"abc", "a**", true},
        {"aXbXc", "a*b*c", true},
        {"ababc", "*abc", true},   // the star must give back what it took
        {"abcabd", "*ab?", true},
        {"abcab", "*ab?", false},
        {"mississippi", "m*iss*p", false},
        {"mississippi", "m*iss*p?i", true},
        {"ABC", "abc", false},     // exact; callers lower-case both sides
    };
    for (const Case &c : cases)
        EXPECT_EQ(WildcardMatch(QString::fromUtf8(c.name), QString::fromUtf8(c.mask)), c.match)
            << c.name << " ~ " << c.mask;
}

class FindFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path();
        for (const char *f : {"1234KAVR3PRO.INI", "kavr3pro.ini", "0815kavr3pro.Ini", "notes.txt", ".5555KAVR3PRO.INI",
                              "KAVR3PRO.INI.bak", "sub/77KAVR3PRO.INI", "sub/deep/readme.txt", "Other/x.ini"})
            touch(f);
        QDir(root).mkpath(QStringLiteral("DIRKAVR3PRO.INI"));
    }
    void touch(const char *rel)
    {
        const QString path = root + QLatin1Char('/') + QLatin1String(rel);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir tmp;
    QString root;
};

TEST_F(FindFilesTest, FlatSearchListsDeviceNamesWithoutExtension)
{
    QStringList list{QStringLiteral("kept")};
    FindFiles(list, root, QStringLiteral("*KAVR3PRO.INI"), false, false, false, false, true);
    // The list is appended to; letter case on disk does not matter; hidden
    // files, folders, other extensions and sub-folders are not listed.
    EXPECT_EQ(list, (QStringList{"kept", "0815kavr3pro", "1234KAVR3PRO", "kavr3pro"}));
}

TEST_F(FindFilesTest, EntryForms)
{
    QStringList names, full;
    FindFiles(names, root + QLatin1Char('/'), QStringLiteral("*.txt"), false, false, false, false, false);
    EXPECT_EQ(names, QStringList{"notes.txt"});
    // FullPath wins over StripExtension; a folder given with '\' separators works too.
    QString winRoot = root;
    winRoot.replace(QLatin1Char('/'), QLatin1Char('\\'));
    FindFiles(full, winRoot, QStringLiteral("1234*"), false, false, false, true, true);
    EXPECT_EQ(full, QStringList{root + "/1234KAVR3PRO.INI"});
}

TEST_F(FindFilesTest, TreeWalk)
{
    QStringList files;
    QVector<int> objects;
    FindFiles(files, root, QStringLiteral("*.ini"), true, false, false, false, false, &objects);
    EXPECT_EQ(files, (QStringList{".5555KAVR3PRO.INI", "0815kavr3pro.Ini", "1234KAVR3PRO.INI", "kavr3pro.ini",
                                  "x.ini", "77KAVR3PRO.INI"}));
    EXPECT_EQ(objects, QVector<int>(files.size(), 0));

    // Folders: only matching ones, or all of them, carrying the marker 1; each
    // folder comes before its contents.
    QStringList withFolders;
    objects.clear();
    FindFiles(withFolders, root, QStringLiteral("*.ini"), true, true, false, true, false, &objects);
    EXPECT_EQ(withFolders.indexOf(root + "/DIRKAVR3PRO.INI"), 3);
    EXPECT_EQ(objects.at(3), 1);
    EXPECT_EQ(withFolders.indexOf(root + "/sub"), -1);

    QStringList all;
    objects.clear();
    FindFiles(all, root, QStringLiteral("*.txt"), true, true, true, false, true, &objects);
    EXPECT_EQ(all, (QStringList{"DIRKAVR3PRO.INI", "notes", "Other", "sub", "deep", "readme"}));
    EXPECT_EQ(objects, (QVector<int>{1, 0, 1, 1, 1, 0}));
}

TEST_F(FindFilesTest, LinkLoopEnds)
{
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/sub/loop")));
    QStringList list;
    FindFiles(list, root, QStringLiteral("77*"), true, false, false, false, false);
    EXPECT_EQ(list, QStringList{"77KAVR3PRO.INI"});
}

TEST_F(FindFilesTest, MissingFolderFindsNothing)
{
    QStringList list;
    FindFiles(list, root + QStringLiteral("/none"), QStringLiteral("*"), false, false, false, false, false);
    FindFiles(list, root + QStringLiteral("/none"), QStringLiteral("*"), true, true, true, false, false);
    EXPECT_TRUE(list.isEmpty());
    // A name cut by a NUL character is no folder, even where the cut name is
    // one (the walk used to list it under ever longer names and never end).
    for (const bool recursive : {false, true})
        FindFiles(list, root + QStringLiteral("/sub") + QChar(u'\0') + QStringLiteral("x"), QStringLiteral("*"),
                  recursive, true, true, false, false);
    EXPECT_TRUE(list.isEmpty());
}

} // namespace
