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
#include <QTemporaryDir>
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
    // Folders outside the program folder that the settings name for outputs.
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString out = outside.path();
    setIni("VOZAZUZEV", "PATH", out + "\\copies");
    setIni("VOZAZUZEV", "XMLPATHOUTPUT", out + "/hot");
    setIni("VOZAZUZEV", "STATPATH", out + "/shifts");
    setIni("VOZAZUZEV", "LASTSHIFT", out + "/open/SHIFT 1.txt");
    setIni("STATISTIC", "STATISTICPATH", out + "/stat/");
    // A write cut off (kill -9) between its temporary and the rename, at
    // every depth the program writes.
    const QString stale[] = {plat::AtomicTempName(dir.filePath("Mottle1.bmp")),
                             plat::AtomicTempName(dir.filePath("DSREF/DSR_flexo.bmp")),
                             plat::AtomicTempName(dir.filePath("Reports/NPLATECHECK/FC.pdf")),
                             plat::AtomicTempName(dir.filePath("Reports/N3PLATECHECK/IMAGES/FC3x.bmp")),
                             plat::AtomicTempName(dir.filePath("Reports/NPLATECHECK/" + QString(250, u'j') + ".pdf")),
                             plat::AtomicTempName(out + "/copies/JOB12.pdf"),
                             plat::AtomicTempName(out + "/hot/KAVR3PRO.xml"),
                             plat::AtomicTempName(out + "/shifts/SHIFT 2.txt"),
                             plat::AtomicTempName(out + "/open/SHIFT 1.txt"),
                             plat::AtomicTempName(out + "/stat/series.txt")};
    auto plant = [](const QString &file, const QByteArray &bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    for (const QString &f : stale)
        plant(f, "half a file");
    // Files that only look alike are the operator's own, and so is what
    // lies below the folders the program writes into.
    const QString kept[] = {dir.filePath(".notes.txt"), dir.filePath("Mottle1.bmp.kavr-tmp"),
                            dir.filePath(".x.kavr-tmp.txt"), out + "/hot/archive/.KAVR3PRO.xml.kavr-tmp",
                            out + "/.elsewhere.txt.kavr-tmp"};
    for (const QString &k : kept)
        plant(k, "mine");
    start();
    for (const QString &f : stale)
        EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    for (const QString &k : kept) {
        QFile f(k);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly) && f.readAll() == "mine") << k.toStdString();
    }
}
