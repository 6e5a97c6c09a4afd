// What one action leaves behind never changes the next measurement. On the
// simulated device each page with a still picture is measured, one action of
// the operator's runs (a window, a measurement on another page, a zeroing, a
// change of page and back), and the page is measured again: every result it
// shows is what it showed the first time. The threshold map, the white
// reference and the tile histograms are one for the whole program, so each
// action that fills them for images of its own is a row here.
#include "MainWindowFixture.h"

#include "Analyze.h"
#include "Analyze_DotShape.h"
#include "ImgCompare.h"
#include "PageTable.h"
#include "SampleStage.h"
#include "SimCamera.h"
#include "SimScene_DotShape.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

// A result field: its name and what it shows.
struct Field {
    QString name, text;
    bool operator==(const Field &) const = default;
};
std::ostream &operator<<(std::ostream &os, const Field &f)
{
    return os << f.name.toStdString() << "=\"" << f.text.toStdString() << '"';
}

class SharedState : public SimCameraFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Noiseless frames: a picture captured twice under the same light and
        // exposure is the same picture, so two measurements compare exactly.
        sim->Settings()->noiseAmplitude = 0;
        sim->Settings()->stage = &TheSampleStage();
        sim->Settings()->flapSource = [this] { return head.Flap(); };
        startOnLiveSimCamera(sim);
        FrmMain->LaySample = [this](TPageKind kind, int type) {
            TPageSample s;
            if (PageSample(PageNumberOf(kind), type, s))
                LaySample(s, TheSampleStage(), head);
        };
        FrmMain->LayCalib = [this](int mode) {
            TPageSample s;
            if (CalibSample(mode, s))
                LaySample(s, TheSampleStage(), head);
        };
        FrmMain->Units = 1;
        ASSERT_NO_FATAL_FAILURE(keepSideView());
    }
    void TearDown() override
    {
        TheSampleStage().SetScene(SimSceneParams{});
        SimCameraFixture::TearDown();
    }

    // A page and its plate type, as the operator chooses them.
    void choose(QWidget *page, int type)
    {
        FrmMain->ImgPageControl->setTabVisible(FrmMain->ImgPageControl->indexOf(page), true);
        FrmMain->SetActivePage(page);
        FrmMain->ImgPageControlChange(nullptr);
        QComboBox *combo = page == FrmMain->DotShapeTab ? FrmMain->PlateType3DCombo : FrmMain->PlateTypeTrans;
        combo->setCurrentIndex(type);
        FrmMain->PlateTypeTransChange(combo);
        dialogs.clear();
    }
    // The 4Color page's colour channel, as the operator picks it.
    static void channel(int c)
    {
        FrmMain->RGBGroup->setCurrentIndex(c);
        FrmMain->RGBGroupChange(FrmMain->RGBGroup);
    }
    // Preview, Capture and Analyse; the picture then stands still.
    void measure()
    {
        ASSERT_NO_FATAL_FAILURE(previewCaptureAnalyse());
        ASSERT_NE(FrmPreview->VideoStatus, 1);
        ASSERT_NE(FrmPreview->VideoStatus, 2);
    }
    // A Dot Shape side view the program captured, stored for the loads below.
    void keepSideView()
    {
        choose(FrmMain->DotShapeTab, 0);
        ASSERT_NO_FATAL_FAILURE(previewCaptureAnalyse());
        ASSERT_EQ(FrmMain->ibild3D.Width(), 1000);
        sideView = dir.filePath(QStringLiteral("side.bmp"));
        FrmMain->ibild3D.SaveToFile(sideView);
    }
    void loadSideView()
    {
        choose(FrmMain->DotShapeTab, 0);
        dialogs.FileNext(sideView);
        FrmMain->FileOpenBtnClick();
        ASSERT_TRUE(dialogs.messages().empty());
    }
    // Everything the result panels show after an Analyse, and the class behind it.
    static std::vector<Field> results()
    {
        std::vector<Field> r;
        for (QWidget *panel : {static_cast<QWidget *>(FrmMain->DotResPanel), static_cast<QWidget *>(FrmMain->Denspanel)})
            for (const QLabel *l : panel->findChildren<QLabel *>())
                if (!l->objectName().isEmpty())
                    r.push_back({l->objectName(), l->text()});
        for (int i = 0; i < FrmMain->AlternativeCBox->count(); ++i)
            r.push_back({QStringLiteral("alternative"), FrmMain->AlternativeCBox->itemText(i)});
        if (CurrentClass)
            r.push_back({QStringLiteral("class"), QStringLiteral("%1 %2 %3 %4")
                                                      .arg(CurrentClass->Count)
                                                      .arg(CurrentClass->area)
                                                      .arg(CurrentClass->distance, 0, 'g', 17)
                                                      .arg(CurrentClass->alpha, 0, 'g', 17)});
        return r;
    }

    QString sideView;
};

// One page of the table: where its picture comes from.
struct PageRow {
    const char *name;
    QWidget *TFrmMain::*page;
    int plateType;
    int channel; // 4Color: the channel measured (after zeroing on paper); else -1
};

// One action; recapture: the action itself replaces the page's picture (as a
// zeroing and a QR read do), so the page is measured again with a capture.
struct Action {
    const char *name;
    std::function<void()> run;
    bool recapture = false;
    std::function<bool(const PageRow &)> applies = [](const PageRow &) { return true; };
};

TEST_F(SharedState, EveryPageMeasuresTheSameAfterEachAction)
{
    const PageRow pages[] = {
        {"Transmission", &TFrmMain::TransmissionTab, 0, -1},
        {"Reflection", &TFrmMain::ReflectionTab, 0, -1},
        {"4Color", &TFrmMain::ColorTab, 0, 5},
    };
    const auto on = [](const char *name) {
        return [name](const PageRow &p) { return QByteArray(p.name) == name; };
    };
    // The page the row measures on, for the actions that leave it.
    const PageRow *current = nullptr;
    const auto back = [this, &current] {
        choose(FrmMain->*current->page, current->plateType);
        if (current->channel >= 0)
            channel(current->channel);
    };

    const Action actions[] = {
        {"Image Compare opened on the page's picture and closed",
         [this] {
             const QString file = dir.filePath(QStringLiteral("page.bmp"));
             FrmMain->iBild.SaveToFile(file);
             bool ran = false;
             QTimer::singleShot(0, [&] {
                 TFrmImgCompare *f = FrmImgCompare;
                 ASSERT_TRUE(f && QApplication::activeModalWidget() == f);
                 dialogs.FileNext(file);
                 f->Img1Openbtn->click();
                 dialogs.FileNext(file);
                 f->Img2Openbtn->click();
                 ran = true;
                 f->exitbtn->click();
             });
             FrmMain->ImageCompare1->trigger();
             ASSERT_TRUE(ran);
         }},
        {"Surface ticked and unticked",
         [] {
             FrmMain->SuSTbx->setChecked(true);
             FrmMain->SuSTbx->setChecked(false);
         },
         false, on("Transmission")},
        {"a page change and back", [&] {
             choose(FrmMain->Holepage, 0);
             back();
         }},
        {"a Dot Shape image loaded",
         [&] {
             ASSERT_NO_FATAL_FAILURE(loadSideView());
             back();
         }},
        {"a dot shape measured",
         [&] {
             ASSERT_NO_FATAL_FAILURE(loadSideView());
             const SimDotShape dot = SimDotShapeOf(1280, 1024, TheSampleStage().Scene().period);
             const QPoint top(int(dot.acrossY) - 1, int(dot.depthX) - Offset3DLed());
             QTest::mousePress(FrmMain->Imgshape, Qt::LeftButton, Qt::NoModifier, top);
             QTest::mouseRelease(FrmMain->Imgshape, Qt::LeftButton, Qt::NoModifier, top);
             EXPECT_EQ(DotShapeCircles.Count, 4);
             back();
         }},
        {"the undercut measured",
         [&] {
             ASSERT_NO_FATAL_FAILURE(loadSideView());
             FrmMain->UnderCutbtnClick();
             back();
         }},
        {"the mottle measured", [] { FrmMain->Mottlebtn->click(); }, false, on("4Color")},
        {"a white channel zeroed",
         [this] {
             channel(9);
             FrmMain->ZeroPaperbtn->click();
             EXPECT_TRUE(dialogs.messages().empty());
             channel(5);
         },
         true, on("4Color")},
        {"a QR code read",
         [] {
             FrmMain->QRCodeTestbtn->click(); // arms the read, starts the live picture
             ASSERT_TRUE(plat::WaitUntil([] { return FrmPreview->VideoStatus == 2; }, 2000));
             FrmMain->QRCodeTestbtn->click(); // takes the series and reads it
             ASSERT_TRUE(plat::WaitUntil([] { return !FrmMain->isqrCode; }, 20000));
         },
         true, on("Transmission")},
    };

    for (const PageRow &p : pages) {
        current = &p;
        for (const Action &a : actions) {
            if (!a.applies(p))
                continue;
            SCOPED_TRACE(testing::Message() << p.name << ", " << a.name);
            choose(FrmMain->*p.page, p.plateType);
            if (p.channel >= 0) {
                // Prints are measured against the paper's white reference.
                channel(4);
                FrmMain->ZeroPaperbtn->click();
                ASSERT_TRUE(dialogs.messages().empty());
                channel(p.channel);
            }
            ASSERT_NO_FATAL_FAILURE(measure());
            const std::vector<Field> first = results();
            if (p.channel < 0)
                ASSERT_NE(CurrentClass, nullptr) << "the page measured nothing";
            else
                ASSERT_NE(FrmMain->CyanRes->text(), QStringLiteral("--.-%")) << "the page measured nothing";
            ASSERT_NO_FATAL_FAILURE(a.run());
            dialogs.clear();
            if (a.recapture) {
                ASSERT_NO_FATAL_FAILURE(measure());
            } else {
                // The picture stands still, as a stored one does: Analyse
                // reads the page's picture in place (a page's set-up may
                // have started the live picture again).
                FrmPreview->VideoStatus = 4;
                FrmMain->Analysebtn->click();
            }
            expectNoBoxShown();
            EXPECT_EQ(results(), first);
        }
    }
}

} // namespace
