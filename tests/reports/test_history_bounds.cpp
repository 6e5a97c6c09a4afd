// The archive and the history pages agree on how large a history file may
// grow: a line that would take a file past what the pages read first moves
// the full file aside, so neither file is ever refused.
#include "Reports_HistoryLogic.h"

#include "Runtime.h"
#include "TextFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(HistoryBounds, AFullHistoryIsKeptAsideBeforeTheNextLine)
{
    const QString line = QStringLiteral("FC20240913_081502.pdf\t50.00%\t150.0\tL/Inch\t49.00%\t151.0\tL/Inch\t0.91\t"
                                        "1.840\t-0.060\t0.500\t1.840\tCDI\tMatP\t13.09.2024-08:15:02\tAB123\t");
    const qint64 added = plat::ToAnsi(line).size() + 2;
    const TDateTime now = plat::EncodeDateTime(2024, 9, 13, 8, 15, 2, 0);
    const qsizetype maxLines = HistoryFileBound.MaxLines;
    const qint64 maxBytes = HistoryFileBound.MaxBytes;
    const struct {
        const char *what;
        QByteArray bytes; // the file before the line; null: no file
        bool kept;
    } cases[] = {
        {"no file yet", QByteArray(), false},
        {"one line short of the lines", QByteArray("x\t\r\n").repeated(maxLines - 1), false},
        {"at the lines", QByteArray("x\t\r\n").repeated(maxLines), true},
        {"a last line without its break", QByteArray("x\t\r\n").repeated(maxLines - 1) + "x\t", true},
        {"lines ended by LF and CR alone", QByteArray("x\t\n").repeated(maxLines / 2) + QByteArray("x\t\r").repeated(maxLines / 2), true},
        {"the line fills the bytes", QByteArray(maxBytes - added - 2, 'x') + "\r\n", false},
        {"one byte more", QByteArray(maxBytes - added - 1, 'x') + "\r\n", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString fc = dir.filePath(QStringLiteral("FC.txt"));
        const QString aside = dir.filePath(QStringLiteral("FC-20240913_081502.txt"));
        if (!c.bytes.isNull()) {
            ASSERT_TRUE(WriteBytes(fc, c.bytes));
        }
        QString keptAs, error;
        ASSERT_TRUE(MakeRoomInHistoryFile(fc, line, now, keptAs, error)) << error.toStdString();
        EXPECT_EQ(keptAs, c.kept ? aside : QString());
        if (c.kept) {
            EXPECT_EQ(ReadBytes(aside), c.bytes);
        }
        ASSERT_TRUE(plat::AppendTextLines(fc, {line}));
        // The history pages read every file the archive leaves.
        for (const QString &file : c.kept ? QStringList{fc, aside} : QStringList{fc}) {
            QString text, why;
            EXPECT_TRUE(plat::ReadTextFile(file, text, HistoryFileBound, nullptr, &why)) << why.toStdString();
        }
    }
}

// A full history that cannot be moved aside takes no line: it stays as it
// is, and the reason names the file it would have been kept as.
TEST(HistoryBounds, AFullHistoryThatCannotBeKeptTakesNoLine)
{
    QTemporaryDir dir;
    const QString fc = dir.filePath(QStringLiteral("FC.txt"));
    const QByteArray full = QByteArray("x\t\r\n").repeated(HistoryFileBound.MaxLines);
    ASSERT_TRUE(WriteBytes(fc, full));
    const QString aside = dir.filePath(QStringLiteral("FC-20240913_081502.txt"));
    ASSERT_TRUE(WriteBytes(aside, "an earlier one"));
    QString keptAs, error;
    EXPECT_FALSE(MakeRoomInHistoryFile(fc, QStringLiteral("line\t"), plat::EncodeDateTime(2024, 9, 13, 8, 15, 2, 0),
                                       keptAs, error));
    EXPECT_TRUE(error.contains(aside)) << error.toStdString();
    EXPECT_TRUE(keptAs.isEmpty());
    EXPECT_EQ(ReadBytes(fc), full);
    EXPECT_EQ(ReadBytes(aside), QByteArray("an earlier one"));
}

} // namespace
