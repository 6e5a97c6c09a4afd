// Several keys of one section written in one replacement of the file: every
// key that changes changes, in its own line and spelling, a new key follows
// the section's last line, and the other sections stay as they were.
#include "ProfileWriteMany.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ProfileWriteMany, EveryKeyThatChangesIsWrittenInItsPlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("KAVR3PRO.ini"));
    const struct {
        const char *name;
        QByteArray before, after;
    } rows[] = {
        {"every key changes", "[A]\r\nx=1\r\ny=2\r\nz=3\r\n[B]\r\nx=7\r\n",
         "[A]\r\nx=10\r\ny=20\r\nz=30\r\nw=40\r\n[B]\r\nx=7\r\n"},
        {"some keys keep their value", "[B]\r\nx=7\r\n[A]\r\nz=30\r\nx=1\r\n",
         "[B]\r\nx=7\r\n[A]\r\nz=30\r\nx=10\r\ny=20\r\nw=40\r\n"},
        {"no file yet", "", "[a]\r\nX=10\r\ny=20\r\nZ=30\r\nw=40\r\n"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        QFile::remove(ini);
        if (!r.before.isEmpty()) {
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(r.before);
        }
        QString why;
        ASSERT_TRUE(WritePrivateProfileStrings(QStringLiteral("a"),
                                               {{QStringLiteral("X"), QStringLiteral("10")},
                                                {QStringLiteral("y"), QStringLiteral("20")},
                                                {QStringLiteral("Z"), QStringLiteral("30")},
                                                {QStringLiteral("w"), QStringLiteral("40")}},
                                               ini, &why))
            << why.toStdString();
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), r.after);
    }
}
