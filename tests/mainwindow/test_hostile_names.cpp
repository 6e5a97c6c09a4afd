// Names typed or read from files that would become paths: one table of
// hostile names walked through every entry point that turns a name into a
// file. Each refuses the name (with a message where the operator typed it),
// and nothing is written beside or above the folders.
#include "OffsetFixture.h"

#include "CalibLogic.h"
#include "Language.h"
#include "OffsetLogic.h"
#include "PlateTables.h"
#include "Settings.h"
#include "main_CaptureSteps.h"

#include <QDir>
#include <QListWidget>

namespace {

class HostileNames : public OffsetFixture {};

// Files whose name holds "esc" anywhere in the folders a hostile name could reach.
QStringList Escaped(const QStringList &folders)
{
    QStringList found;
    for (const QString &f : folders)
        for (const QString &name : QDir(f).entryList({QStringLiteral("*esc*")}, QDir::Files))
            found << QDir(f).filePath(name);
    return found;
}

} // namespace

TEST_F(HostileNames, NoTypedOrImportedNameLeavesItsFolder)
{
    const QString names[] = {QStringLiteral("x/../../esc_e.bmp"),
                             QStringLiteral("../esc.bmp"),
                             QStringLiteral("..\\esc.bmp"),
                             QStringLiteral("/tmp/esc.bmp"),
                             QStringLiteral("sub/esc.bmp"),
                             QStringLiteral("C:esc.bmp"),
                             QStringLiteral(".."),
                             QStringLiteral("esc\tb.bmp"),
                             QStringLiteral("esc") + QChar(0x7f) + QStringLiteral(".bmp"),
                             QString()};
    open();
    const QString home = FrmMain->HomeDir;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        // The offset window: a capture and the three batch sheets named after the base name.
        useFolder(name);
        w().TintList->addItem(QStringLiteral("T0000sample.bmp"));
        w().LineList->addItem(QStringLiteral("L0000sample.bmp"));
        w().SolidList->addItem(QStringLiteral("S0000sample.bmp"));
        dialogs.clear();
        w().CapturebtnClick();
        w().AnalyzeAllbtnClick();
        w().LineAllbtnClick();
        w().MottleAllbtnClick();
        EXPECT_FALSE(FrmMain->Capturing);
        EXPECT_EQ(dialogs.messages(), std::vector<QString>(4, offset::BaseNameRefusal(name)));
        w().TintList->clear();
        w().LineList->clear();
        w().SolidList->clear();

        // A 3-D reference saved or loaded by name.
        dialogs.clear();
        EXPECT_FALSE(FrmMain->SaveDSRef(name));
        EXPECT_FALSE(FrmMain->Load3DRef(name));
        EXPECT_EQ(dialogs.messages().size(), name.isEmpty() ? 1u : 2u);

        // A customised plate type: its name becomes a list line and file names.
        dialogs.clear();
        const int count = FrmMain->CTRPlateTypesCount;
        dialogs.InputNext(name);
        FrmSettings->AddCustomPlateType(0);
        EXPECT_EQ(FrmMain->CTRPlateTypesCount, count);
        EXPECT_EQ(dialogs.messages().size(), 1u);

        // Names read from files: a print type's white reference, a language,
        // the serial number a device file brings (zero references).
        EXPECT_TRUE(BKRGBFileName(home, PrintBuiltInCount, name).isEmpty());
        EXPECT_FALSE(LoadLanguage(name));
        if (!name.isEmpty()) {
            EXPECT_TRUE(CalibZeroFile(home, name, QStringLiteral("_TRBKR.bmp")).isEmpty());
            setIni("KAVR3", "SERIAL", name);
            EXPECT_TRUE(capture::ZeroFile(*FrmMain, QStringLiteral("_TRBKR.bmp")).isEmpty());
        }
    }
    EXPECT_EQ(Escaped({folder.path(), folder.path() + QStringLiteral("/.."), home, home + QStringLiteral("/.."),
                       QStringLiteral("/tmp")}),
              QStringList());
}
