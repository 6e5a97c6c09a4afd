// Every writer of the operator's files on a disk that fills while it writes:
// the old file stays byte for byte, no temporary is left beside it, and the
// failure is reported naming the file (never a truncated file taken as saved);
// the temporaries a crash leaves are removed at the next start.
#include "MainWindowFixture.h"

#include "AtomicFile.h"
#include "FileSizeLimit.h"
#include "Graphics.h"
#include "ImageBuilders.h"
#include "Myimage_Basic.h"
#include "Profile.h"
#include "ResultTexts.h"
#include "SaveImageLogic.h"
#include "SysUtils.h"
#include "TempProgramDir.h"
#include "TextFiles.h"
#include "main.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What a writer reports: the text the operator sees ("" when it claims success).
using TWriter = std::function<QString(const QString &file)>;

QString Raising(const std::function<void()> &write)
{
    try {
        write();
    } catch (const EFCreateError &e) {
        return e.Message();
    }
    return QString();
}

} // namespace

TEST(FullDisk, EveryWriterKeepsTheOldFileAndNamesIt)
{
    // Small pictures: their bytes fit the file's write buffer, where a missing
    // flush before the commit hid the failure.
    const TBitmap picture = testsupport::MakeGradient(48, 40, clBlack, clWhite);
    struct Case {
        const char *name;
        const char *file;
        TWriter write;
        bool raises; // reports by EFCreateError naming the file, else by its result
    };
    const std::vector<Case> cases = {
        {"BMP", "a.bmp", [&](const QString &f) { return Raising([&] { picture.SaveToFile(f); }); }, true},
        {"PNG", "a.png", [&](const QString &f) { return Raising([&] { SaveBitmapAsPng(picture, f); }); }, true},
        {"JPEG", "a.jpg", [&](const QString &f) { return Raising([&] { saveimage::SaveJpeg(picture, f); }); }, true},
        {"text list", "a.txt",
         [](const QString &f) {
             TStringList l;
             l << "a line longer than the room left on the disk";
             return Raising([&] { l.SaveToFile(f); });
         },
         true},
        {"result XML", "KAVR3PRO.xml",
         [](const QString &f) {
             return Raising([&] { SaveResultXml(QFileInfo(f).path(), {"<B>a text longer than the room left</B>"}); });
         },
         true},
        {"plate-type list", "TRPLATETYPES.txt",
         [](const QString &f) {
             TPlateTypeList list{};
             list[0].Name = QStringLiteral("Film A");
             QString why;
             return TFrmMain::SavePlateTypeList(f, list, 1, 32, &why) ? QString() : why;
         },
         false},
        {"INI", "a.ini",
         [](const QString &f) {
             return WritePrivateProfileString("SECTION", "KEY", "a value longer than the room left", f)
                        ? QString()
                        : QStringLiteral("refused");
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempProgramDir dir(false);
        const QString file = dir.filePath(c.file);
        const QByteArray old = "[OLD]\r\n";
        dir.writeFile(c.file, old);
        QString message;
        {
            FileSizeLimit limit(old.size() + 2);
            ASSERT_TRUE(limit.ok());
            message = c.write(file);
        }
        if (c.raises)
            EXPECT_TRUE(message.startsWith("Cannot create file \"" + file + "\".")) << message.toStdString();
        else
            EXPECT_FALSE(message.isEmpty());
        EXPECT_EQ(dir.readFile(c.file), old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{c.file}); // no temporary left
        // With room again the same writer stores its file.
        EXPECT_EQ(c.write(file), QString());
        EXPECT_GT(dir.readFile(c.file).size(), old.size() + 2);
    }
}

namespace {
class StartUp : public MainWindowFixture {};
} // namespace

TEST_F(StartUp, RemovesTheTemporariesACrashLeftBehind)
{
    // A write cut off (kill -9) between its temporary and the rename.
    const QString stale[] = {plat::AtomicTempName(dir.filePath("Mottle1.bmp")),
                             plat::AtomicTempName(dir.filePath("DSREF/DSR_flexo.bmp"))};
    for (const QString &f : stale)
        dir.writeFile(QDir(dir.path()).relativeFilePath(f), "half a bitmap");
    // Files that only look alike are the operator's own.
    const char *kept[] = {".notes.txt", "Mottle1.bmp.kavr-tmp", ".x.kavr-tmp.txt"};
    for (const char *k : kept)
        dir.writeFile(k, "mine");
    start();
    for (const QString &f : stale)
        EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    for (const char *k : kept)
        EXPECT_EQ(dir.readFile(k), QByteArray("mine")) << k;
}
