// The picture dialogs of the measuring pages: a name typed without ".bmp"
// opens what Save wrote under the same typed name, and Open makes the page's
// images folder as Save does, so that the dialog starts there.
#include "MainWindowFixture.h"

#include "ImageBuilders.h"
#include "Preview.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace {

class OpenFindsSaved : public StillFixture {};

TEST_F(OpenFindsSaved, ANameTypedWithoutItsExtensionAndAMissingImagesFolder)
{
    struct Case {
        QWidget *TFrmMain::*page;
        const char *folder;
        ImgTypes type;
    };
    const Case cases[] = {{&TFrmMain::ReflectionTab, "/Images/REFL/", reflection},
                          {&TFrmMain::DotShapeTab, "/Images/DOTSH/", shapeimg}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        switchToStill(FrmMain->*c.page);
        testsupport::HalftoneLayout h;
        FrmMain->iBild = testsupport::MakeHalftone(1280, 1024, h);
        TFrmPreview::SetPPI(FrmMain->iBild, 15000, 10, 32, 0, 20, 90, 35, 2, c.type, 0);
        FrmMain->ibild3D = FrmMain->iBild;
        const int page = FrmMain->GetPageIndex(FrmMain->*c.page);
        FrmMain->DrawImg(FrmMain->iBild, page);

        const QString typed = dir.path() + QStringLiteral("/typed");
        dialogs.FileNext(typed);
        FrmMain->Savebtn->click();
        ASSERT_TRUE(QFileInfo::exists(typed + QStringLiteral(".bmp")));

        const QString folder = dir.path() + QString::fromLatin1(c.folder);
        ASSERT_TRUE(QDir(dir.path() + QStringLiteral("/Images")).removeRecursively());
        dialogs.clear();
        dialogs.FileNext(typed);
        FrmMain->LoadBitmap1->trigger();
        ASSERT_FALSE(dialogs.shown().empty());
        ASSERT_EQ(dialogs.shown()[0].kind, testsupport::ScriptedDialogs::Shown::File);
        EXPECT_EQ(dialogs.shown()[0].file.initialDir, folder);
        // Loaded: no message names the file (a picture's own settings may be told about).
        for (const QString &m : dialogs.messages())
            EXPECT_FALSE(m.contains(QStringLiteral("typed"))) << m.toStdString();
        EXPECT_TRUE(QDir(folder).exists());
        EXPECT_EQ(FrmMain->StatusPanel(7), QStringLiteral("typed.bmp"));
        QFile::remove(typed + QStringLiteral(".bmp"));
        dialogs.clear();
    }
}

} // namespace
