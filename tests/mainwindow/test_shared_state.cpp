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
#include "Calibrate.h"
#include "DotShapeLogic.h"
#include "ImgCompare.h"
#include "MatRefFrm.h"
#include "MaterialTable.h"
#include "PageTable.h"
#include "Reports.h"
#include "SampleStage.h"
#include "SimCamera.h"
#include "SimScene_DotShape.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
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

// ---- the actions that keep pictures, references and scales of their own ----
//
// A picture saved (from another page) and loaded again, a calibration, a
// material chosen in the report window and a zoom: after each, every page
// measures as before, the Dot Shape page included, whose click is judged
// against a chosen 3-D reference measured at depths of its own.

namespace {

class SharedStateKept : public SharedState {
protected:
    void SetUp() override
    {
        SharedState::SetUp();
        if (HasFailure())
            return;
        // A 3-D reference at depths other than the settings' (15, 35, 70 µm).
        TBitmap ref(200, 200);
        ref.Image().fill(Qt::white);
        dotshape::TRefValues v;
        v.HasIndex = true;
        v.Index = 40;
        v.Diameter[0] = 40;
        v.Diameter[1] = 60;
        v.Diameter[2] = 90;
        v.PlateType = 0;
        v.Depth[0] = 15;
        v.Depth[1] = 35;
        v.Depth[2] = 70;
        dotshape::WriteRefPixels(ref, v);
        QDir().mkpath(dotshape::RefFolder(FrmMain->HomeDir));
        refFile = dotshape::RefPath(FrmMain->HomeDir, QStringLiteral("SHARED"));
        ref.SaveToFile(refFile);
        FrmMain->LoadIndexRefList();
        // A plate material of the report window with that reference.
        TMaterialTable &t = *FrmMatRef->MatTable;
        t.Append();
        t.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Kept"));
        t.FieldByName(QStringLiteral("QRCodeID")).SetAsString(QStringLiteral("077"));
        t.FieldByName(QStringLiteral("Units")).SetAsInteger(0);
        t.FieldByName(QStringLiteral("PTIndex")).SetAsInteger(1);
        t.FieldByName(QStringLiteral("D3Ref")).SetAsString(QStringLiteral("SHARED"));
        QFile f(refFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        t.FieldByName(QStringLiteral("D3Img")).SetAsBytes(f.readAll());
        t.FieldByName(QStringLiteral("D3Structure")).SetAsFloat(40);
        t.FieldByName(QStringLiteral("D3Tol")).SetAsFloat(5);
        t.FieldByName(QStringLiteral("D3_10")).SetAsFloat(40);
        t.FieldByName(QStringLiteral("D3_30")).SetAsFloat(60);
        t.FieldByName(QStringLiteral("D3_60")).SetAsFloat(90);
        t.FieldByName(QStringLiteral("D3L1")).SetAsInteger(15);
        t.FieldByName(QStringLiteral("D3L2")).SetAsInteger(35);
        t.FieldByName(QStringLiteral("D3L3")).SetAsInteger(70);
        t.Post();
    }
    // The Dot Shape page with the reference chosen.
    void chooseReference()
    {
        choose(FrmMain->DotShapeTab, 0);
        FrmMain->IndexRefList->setCurrentIndex(FrmMain->IndexRefList->findText(QStringLiteral("SHARED")));
        FrmMain->IndexRefListChange();
        dialogs.clear();
    }
    // A click on the top of the stored side view's dot.
    void clickDot()
    {
        ASSERT_NO_FATAL_FAILURE(loadSideView());
        const SimDotShape dot = SimDotShapeOf(1280, 1024, TheSampleStage().Scene().period);
        const QPoint top(int(dot.acrossY) - 1, int(dot.depthX) - Offset3DLed());
        QTest::mousePress(FrmMain->Imgshape, Qt::LeftButton, Qt::NoModifier, top);
        QTest::mouseRelease(FrmMain->Imgshape, Qt::LeftButton, Qt::NoModifier, top);
    }
    // What the Dot Shape page shows of the dot and of its reference.
    static std::vector<Field> dotResults()
    {
        std::vector<Field> r;
        for (QLabel *l : {FrmMain->ResDiameter10, FrmMain->ResDiameter30, FrmMain->ResDiameter60, FrmMain->ResAlpha3D,
                          FrmMain->DI1Label, FrmMain->DI2Label, FrmMain->DI3Label, FrmMain->DI4Label,
                          FrmMain->Diameter10, FrmMain->Diameter30, FrmMain->Diameter60})
            r.push_back({l->objectName(), l->text()});
        for (QLabel *l : {FrmMain->Index3DOK, FrmMain->Index3DWarning, FrmMain->Index3DFail})
            r.push_back({l->objectName(), l->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown")});
        return r;
    }

    QString refFile;
};

TEST_F(SharedStateKept, EveryPageMeasuresTheSameAfterEachAction)
{
    struct Row {
        const char *name;
        QWidget *TFrmMain::*page;
        int plateType;
        int channel;    // 4Color: the channel measured (after zeroing on paper); else -1
        QWidget *TFrmMain::*other; // the page a picture is saved from
    };
    const Row rows[] = {
        {"Transmission", &TFrmMain::TransmissionTab, 0, -1, &TFrmMain::ReflectionTab},
        {"Reflection", &TFrmMain::ReflectionTab, 0, -1, &TFrmMain::TransmissionTab},
        {"4Color", &TFrmMain::ColorTab, 0, 5, &TFrmMain::TransmissionTab},
        {"Dot Shape", &TFrmMain::DotShapeTab, 0, -1, nullptr},
    };
    const Row *current = nullptr;
    const auto back = [this, &current] {
        if (current->page == &TFrmMain::DotShapeTab) {
            choose(FrmMain->DotShapeTab, 0);
            return;
        }
        choose(FrmMain->*current->page, current->plateType);
        if (current->channel >= 0)
            channel(current->channel);
    };
    const Action actions[] = {
        {"a picture saved from another page and loaded again",
         [&] {
             const QString file = dir.filePath(QStringLiteral("saved.bmp"));
             if (current->other) {
                 choose(FrmMain->*current->other, 0);
                 FrmPreview->VideoStatus = 4;
             }
             dialogs.FileNext(file);
             FrmMain->Savebtn->click();
             back();
             FrmPreview->VideoStatus = 4;
             dialogs.FileNext(file);
             FrmMain->FileOpenBtnClick();
             ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages().front().toStdString();
         }},
        {"a calibration",
         [&] {
             setIni("KAVR3", "CALON", QStringLiteral("YES"));
             bool ran = false;
             // Once the modal window shows: a stored calibration run, then closed.
             auto *t = new QTimer(FrmMain);
             t->setInterval(0);
             QObject::connect(t, &QTimer::timeout, [t, &ran] {
                 TCalibFrm *cf = CalibFrm;
                 if (!cf || !cf->isVisible())
                     return;
                 t->stop();
                 t->deleteLater();
                 cf->Previewbtn->click();
                 cf->Checkbtn->click();
                 ran = !cf->ImgOK->isHidden();
                 cf->close();
             });
             t->start();
             FrmMain->Calibrate1->trigger();
             ASSERT_TRUE(ran) << "the calibration did not pass";
             back();
         },
         true},
        {"a plate material chosen in the report window",
         [&] {
             {
                 const QSignalBlocker quiet(FrmReports->Reportspages);
                 FrmReports->Reportspages->setCurrentWidget(FrmReports->PlateCheck);
             }
             FrmReports->show();
             FrmReports->LoadLists();
             const int i = FrmReports->MaterialCombo2->findText(QStringLiteral("Kept"));
             ASSERT_GE(i, 0);
             FrmReports->MaterialCombo2->setCurrentIndex(i);
             emit FrmReports->MaterialCombo2->activated(i);
             FrmReports->hide();
             back();
         },
         true},
        {"three presses of the zoom button", [] {
             for (int i = 0; i < 3; ++i)
                 FrmMain->Zoombtn->click();
         }},
    };

    for (const Row &p : rows) {
        current = &p;
        const bool dotShape = p.page == &TFrmMain::DotShapeTab;
        const auto measureDot = [&] { clickDot(); };
        for (const Action &a : actions) {
            SCOPED_TRACE(testing::Message() << p.name << ", " << a.name);
            std::vector<Field> first;
            if (dotShape) {
                ASSERT_NO_FATAL_FAILURE(chooseReference());
                ASSERT_NO_FATAL_FAILURE(measureDot());
                first = dotResults();
                ASSERT_EQ(DotShapeCircles.Count, 4) << "no dot measured";
            } else {
                choose(FrmMain->*p.page, p.plateType);
                if (p.channel >= 0) {
                    channel(4);
                    FrmMain->ZeroPaperbtn->click();
                    ASSERT_TRUE(dialogs.messages().empty());
                    channel(p.channel);
                }
                ASSERT_NO_FATAL_FAILURE(measure());
                first = results();
            }
            ASSERT_NO_FATAL_FAILURE(a.run());
            dialogs.clear();
            if (dotShape) {
                ASSERT_NO_FATAL_FAILURE(measureDot());
                EXPECT_EQ(dotResults(), first);
                continue;
            }
            if (a.recapture) {
                ASSERT_NO_FATAL_FAILURE(measure());
            } else {
                FrmPreview->VideoStatus = 4;
                FrmMain->Analysebtn->click();
            }
            expectNoBoxShown();
            EXPECT_EQ(results(), first);
        }
    }
}

} // namespace
