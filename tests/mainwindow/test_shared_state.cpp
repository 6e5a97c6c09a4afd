// What one action leaves behind never changes the next measurement. On the
// simulated device each page with a still picture is measured, one action of
// the operator's runs (a window, a measurement on another page, a zeroing, a
// change of page and back), and the page is measured again: every result it
// shows is what it showed the first time. The threshold map, the white
// reference, the tile histograms, the FFT buffer and the mottle picture are
// one for the whole program, so each action that fills them for images of
// its own is a row here. Each measurement runs every mode that reads the
// page's picture and state: Analyse, on the Transmission and Reflection
// pages the Select, Line width and multi-line clicks, on the 4Color pages
// the mottle with its spectrum view, whose answers (hover, brightness bar)
// stay those of the spectrum it shows whatever ran since.
#include "SampleStageFixture.h"

#include "Analyze.h"
#include "Application.h"
#include "Analyze_DotShape.h"
#include "Calibrate.h"
#include "Controls.h"
#include "DotShapeLogic.h"
#include "ImageBuilders.h"
#include "ImgCompare.h"
#include "IniLayout.h"
#include "MaterialTable.h"
#include "MatRefFrm.h"
#include "OffsetLogic.h"
#include "OffsetPrintFrm.h"
#include "PageTable.h"
#include "PlateTables.h"
#include "Reports.h"
#include "SampleStage.h"
#include "SimCamera.h"
#include "SimScene_DotShape.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <sstream>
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
// Field by field, so that a failure names the fields that differ.
void expectSame(const std::vector<Field> &now, const std::vector<Field> &before)
{
    const auto all = [](const std::vector<Field> &v) {
        std::ostringstream os;
        for (const Field &f : v)
            os << f << '\n';
        return os.str();
    };
    ASSERT_EQ(now.size(), before.size()) << all(now) << "before:\n" << all(before);
    for (size_t i = 0; i < now.size(); ++i)
        EXPECT_EQ(now[i], before[i]);
}

// One page of the table: where its picture comes from.
struct PageRow {
    const char *name;
    QWidget *TFrmMain::*page;
    int plateType;
    int channel = -1; // 4Color: the channel measured (after zeroing on paper); else -1
    // A stored picture instead of a capture: a 50 % halftone of 60 L/cm
    // tagged 14500 pixels per inch, loaded with 60 L/cm typed as the fixed
    // ruling at the camera's 15000. The known answer: what 60 L/cm typed at
    // the picture's own scale reads, about 50 %, at 60 L/cm.
    bool stored = false;
};
std::ostream &operator<<(std::ostream &os, const PageRow &p) { return os << p.name; }

class SharedState : public SampleStageFixture, public testing::WithParamInterface<PageRow> {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Noiseless frames: a picture captured twice under the same light and
        // exposure is the same picture, so two measurements compare exactly.
        sim->Settings()->noiseAmplitude = 0;
        lookAtTheSampleStage();
        startOnLiveSimCamera(sim);
        laySamplesWhenAsked(true);
        FrmMain->Units = 1;
        // The mottle shows its spectrum.
        FrmSettings->ExpertMode->setChecked(true);
        ASSERT_NO_FATAL_FAILURE(keepSideView());
        ASSERT_NO_FATAL_FAILURE(keepReference());
    }
    void TearDown() override
    {
        delete FrmOffset;
        SampleStageFixture::TearDown();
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
    // The page's picture: Preview and Capture, or the stored picture loaded;
    // the picture then stands still.
    void take(const PageRow &p)
    {
        if (p.stored) {
            dialogs.FileNext(storedPicture);
            FrmMain->FileOpenBtnClick();
            ASSERT_TRUE(dialogs.messages().empty());
            dialogs.clear(); // the picture dialog
        } else {
            FrmMain->Previewbtn->click();
            ASSERT_TRUE(plat::WaitUntil([] { return FrmPreview->VideoStatus == 2; }, 2000));
            plat::WaitFor(3 * kSimFrameMs);
            FrmMain->Capturebtn->click();
            ASSERT_TRUE(plat::WaitUntil([] { return !FrmMain->Capturing; }, 20000));
        }
        ASSERT_NE(FrmPreview->VideoStatus, 1);
        ASSERT_NE(FrmPreview->VideoStatus, 2);
    }
    // A 3-D reference at depths other than the settings' (15, 35, 70 µm),
    // and a plate material of the report window that names it.
    // A stored 3-D reference of plate type 0 with its index, its three
    // diameters and the depths they were measured at; its file's path.
    static QString writeReference(const QString &name, int index, std::array<int, 3> diameter,
                                  std::array<int, 3> depth)
    {
        TBitmap ref(200, 200);
        ref.Image().fill(Qt::white);
        dotshape::TRefValues v;
        v.HasIndex = true;
        v.Index = index;
        v.PlateType = 0;
        for (int i = 0; i < 3; ++i) {
            v.Diameter[i] = diameter[size_t(i)];
            v.Depth[i] = depth[size_t(i)];
        }
        dotshape::WriteRefPixels(ref, v);
        QDir().mkpath(dotshape::RefFolder(FrmMain->HomeDir));
        const QString refFile = dotshape::RefPath(FrmMain->HomeDir, name);
        ref.SaveToFile(refFile);
        FrmMain->LoadIndexRefList();
        return refFile;
    }
    void keepReference()
    {
        const QString refFile = writeReference(QStringLiteral("SHARED"), 40, {40, 60, 90}, {15, 35, 70});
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
    // The page's picture (of the page other, when given) saved and loaded again.
    void saveAndLoad(QWidget *TFrmMain::*other, const std::function<void()> &back)
    {
        const QString file = dir.filePath(QStringLiteral("saved.bmp"));
        if (other) {
            choose(FrmMain->*other, 0);
            FrmPreview->VideoStatus = 4;
        }
        dialogs.FileNext(file);
        FrmMain->Savebtn->click();
        back();
        FrmPreview->VideoStatus = 4;
        dialogs.FileNext(file);
        FrmMain->FileOpenBtnClick();
        ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages().front().toStdString();
    }
    // A calibration run that passes, its window then closed.
    void calibrate()
    {
        setIni("KAVR3", "CALON", QStringLiteral("YES"));
        bool ran = false;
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
    }
    // The plate material with the 3-D reference chosen in the report window.
    static void chooseKeptMaterial()
    {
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
    }
    static void zoomThrice()
    {
        for (int i = 0; i < 3; ++i)
            FrmMain->Zoombtn->click();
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
    // The stored picture of the known-answer row, its known answer, and the
    // ruling typed for it at the camera's scale.
    void storeKnownPicture(const PageRow &p)
    {
        FrmMain->Units = 0;
        testsupport::HalftoneLayout h;
        h.area = 50;
        h.period = 14500 * 10 / (60 * 25.4);
        h.originX = h.originY = 0.5 * h.period;
        TBitmap b = testsupport::MakeHalftone(1280, 1024, h);
        TFrmPreview::SetPPI(b, 14500, 10, 32, 0, 20, 100, 30, 0, transmission, 0);
        storedPicture = dir.filePath(QStringLiteral("stored.bmp"));
        b.SaveToFile(storedPicture);
        FrmMain->LockScreenRulingImgClick();
        ASSERT_EQ(FrmMain->LockScreenRuling, 1);
        const auto type60 = [] {
            FrmMain->LcmEdit->setText(QStringLiteral("60"));
            QTest::keyClick(FrmMain->LcmEdit, Qt::Key_Return);
            ASSERT_EQ(FrmMain->LcmResult->text(), QStringLiteral("60.0"));
        };
        // Typed at the picture's own scale: the known answer. The analysis
        // reads this halftone's dots about 0.3 pixel inside their rims (its
        // own ruling gives 50.7 %), so the answer is within a point of 50 %.
        ASSERT_NO_FATAL_FAILURE(take(p));
        ASSERT_EQ(CurPixelPerInch, 14500);
        ASSERT_NO_FATAL_FAILURE(type60());
        FrmMain->Analysebtn->click();
        knownArea = FrmMain->DotAreaResult->text();
        EXPECT_NEAR(knownArea.remove(QLatin1Char('%')).toDouble(), 50, 1.0) << knownArea.toStdString();
        knownArea = FrmMain->DotAreaResult->text();
        // Typed at the camera's scale (after a capture), as the operator
        // typically does before loading the picture.
        FrmMain->Previewbtn->click();
        ASSERT_TRUE(plat::WaitUntil([] { return FrmPreview->VideoStatus == 2; }, 2000));
        FrmMain->Capturebtn->click();
        ASSERT_TRUE(plat::WaitUntil([] { return !FrmMain->Capturing; }, 20000));
        ASSERT_EQ(CurPixelPerInch, 15000);
        ASSERT_NO_FATAL_FAILURE(type60());
    }
    // Everything the result panels show after an Analyse, and the class behind it.
    static std::vector<Field> results(const QString &mode)
    {
        std::vector<Field> r;
        for (QWidget *panel : {static_cast<QWidget *>(FrmMain->DotResPanel), static_cast<QWidget *>(FrmMain->Denspanel)})
            for (const QLabel *l : panel->findChildren<QLabel *>())
                if (!l->objectName().isEmpty())
                    r.push_back({mode + l->objectName(), l->text()});
        // The alternatives are Analyse's (a mode leaves them as they are).
        for (int i = 0; mode.isEmpty() && i < FrmMain->AlternativeCBox->count(); ++i)
            r.push_back({QStringLiteral("alternative"), FrmMain->AlternativeCBox->itemText(i)});
        if (CurrentClass)
            r.push_back({mode + QStringLiteral("class"), QStringLiteral("%1 %2 %3 %4")
                                                             .arg(CurrentClass->Count)
                                                             .arg(CurrentClass->area)
                                                             .arg(CurrentClass->distance, 0, 'g', 17)
                                                             .arg(CurrentClass->alpha, 0, 'g', 17)});
        return r;
    }
    // The page's image widget.
    static TImage *image(const PageRow &p)
    {
        QWidget *page = FrmMain->*p.page;
        return page == FrmMain->TransmissionTab ? FrmMain->ImgTrans
                                               : page == FrmMain->ReflectionTab ? FrmMain->ImgRefl : FrmMain->Img4Color;
    }
    // The centres of the dots the mode's analysis found around the middle of
    // the picture, nearest first.
    static std::vector<QPoint> dotsNearTheMiddle(size_t n)
    {
        std::vector<std::pair<int, QPoint>> dots;
        for (PDot d = AllDots; d; d = d->next) {
            const QPoint c((d->Outrect.Left + d->Outrect.Right) / 2, (d->Outrect.Top + d->Outrect.Bottom) / 2);
            if (d->area > 100)
                dots.push_back({(c - QPoint(640, 512)).manhattanLength(), c});
        }
        std::stable_sort(dots.begin(), dots.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        std::vector<QPoint> r;
        for (size_t i = 0; i < dots.size() && i < n; ++i)
            r.push_back(dots[i].second);
        return r;
    }
    static void clickAt(QWidget *w, QPoint p)
    {
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, p);
    }
    // What the spectrum view answers: the amplitude under the cursor at a
    // few points and the view drawn at another brightness.
    static std::vector<Field> spectrumAnswers()
    {
        std::vector<Field> r;
        TImage *view = FrmMain->MottleImg;
        for (const QPoint p : {QPoint(98, 103), QPoint(112, 100), QPoint(130, 70), QPoint(61, 152)}) {
            const QPointF at(p);
            QMouseEvent e(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view, &e);
            r.push_back({QStringLiteral("spectrum amplitude"), FrmMain->StatusPanel(2)});
        }
        const int kept = FrmMain->FFTamplitude->Position();
        FrmMain->FFTamplitude->SetPosition(kept == 5 ? 6 : 5);
        const QImage shown = FrmMain->MottleImgPicture.Image();
        r.push_back({QStringLiteral("spectrum view"),
                     QString::fromLatin1(QCryptographicHash::hash(
                                             QByteArrayView(shown.constBits(), shown.sizeInBytes()),
                                             QCryptographicHash::Sha1)
                                             .toHex())});
        FrmMain->FFTamplitude->SetPosition(kept);
        return r;
    }
    // Every measuring mode of the page on its still picture.
    // The modes run before Analyse, which puts the page's own state back
    // for itself: each mode reads what the action left.
    std::vector<Field> readings(const PageRow &p)
    {
        FrmPreview->VideoStatus = 4;
        std::vector<Field> r;
        QWidget *page = FrmMain->*p.page;
        TImage *img = image(p);
        const auto analyse = [&r] {
            FrmMain->Analysebtn->click();
            for (const Field &f : results(QString()))
                r.push_back(f);
            return r;
        };
        if (page == FrmMain->ColorTab) {
            FrmMain->Mottlebtn->click();
            r.push_back({QStringLiteral("mottle"), FrmMain->MottleRes->text()});
            for (const Field &f : spectrumAnswers())
                r.push_back(f);
            return analyse();
        }
        // Select: without an analysis present the mode prepares the page itself.
        ResetAnalysis();
        FrmMain->CalcManbtn->click();
        EXPECT_EQ(FrmMain->MessMode, MANMODE);
        for (const QPoint d : dotsNearTheMiddle(6))
            clickAt(img, d);
        FrmMain->CalcManbtn->click();
        for (const Field &f : results(QStringLiteral("Select ")))
            r.push_back(f);
        // One line width.
        FrmMain->LineWidthbtn->click();
        EXPECT_EQ(FrmMain->MessMode, STRIPMODE);
        const std::vector<QPoint> lines = dotsNearTheMiddle(2);
        EXPECT_EQ(lines.size(), 2u);
        if (!lines.empty())
            clickAt(img, lines[0]);
        r.push_back({QStringLiteral("line width"), FrmMain->ResLineWidth->text()});
        if (FrmMain->MessMode == STRIPMODE)
            FrmMain->LineWidthbtn->click();
        // The mean of two.
        FrmMain->CalcMultiLinebtn->click();
        EXPECT_EQ(FrmMain->MessMode, MULTISTRIPMODE);
        for (const QPoint d : dotsNearTheMiddle(2))
            clickAt(img, d);
        FrmMain->CalcMultiLinebtn->click();
        r.push_back({QStringLiteral("multi-line"), FrmMain->ResLineWidth->text()});
        return analyse();
    }

    QString sideView, storedPicture, knownArea;
};

// One action; recapture: the action itself replaces the page's picture (as a
// zeroing and a QR read do), so the page takes its picture again.
struct Action {
    const char *name;
    std::function<void()> run;
    bool recapture = false;
    std::function<bool(const PageRow &)> applies = [](const PageRow &) { return true; };
};

TEST_P(SharedState, EveryModeMeasuresTheSameAfterEachAction)
{
    const PageRow &row = GetParam();
    const auto on = [](QWidget *TFrmMain::*page) {
        return [page](const PageRow &p) { return p.page == page; };
    };
    const auto back = [this, &row] {
        choose(FrmMain->*row.page, row.plateType);
        if (row.channel >= 0)
            channel(row.channel);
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
         false, on(&TFrmMain::TransmissionTab)},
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
        {"the mottle measured", [] { FrmMain->Mottlebtn->click(); }, false, on(&TFrmMain::ColorTab)},
        {"a white channel zeroed",
         [this] {
             channel(9);
             FrmMain->ZeroPaperbtn->click();
             EXPECT_TRUE(dialogs.messages().empty());
             channel(5);
         },
         true, on(&TFrmMain::ColorTab)},
        {"a QR code read",
         [] {
             FrmMain->QRCodeTestbtn->click(); // arms the read, starts the live picture
             ASSERT_TRUE(plat::WaitUntil([] { return FrmPreview->VideoStatus == 2; }, 2000));
             FrmMain->QRCodeTestbtn->click(); // takes the series and reads it
             ASSERT_TRUE(plat::WaitUntil([] { return !FrmMain->isqrCode; }, 20000));
         },
         true, on(&TFrmMain::TransmissionTab)},

        // The Preview of the next plate, the service test of the QR code and
        // a patch of the offset window.
        {"a Preview", [] {
             FrmMain->Previewbtn->click();
             ASSERT_TRUE(plat::WaitUntil([] { return FrmPreview->VideoStatus == 2; }, 2000));
         },
         true},
        {"the QR code tested on the stored frames", [] { FrmMain->TestQRCodebtn->click(); }, true,
         on(&TFrmMain::TransmissionTab)},
        {"the page's picture loaded as an offset patch, its mottle measured",
         [&] {
             const QString folder = dir.filePath(QStringLiteral("patches"));
             ASSERT_TRUE(QDir().mkpath(folder));
             const QString patch = offset::PatchFileName(0, 0, 1, QStringLiteral("page.bmp"));
             FrmMain->iBild.SaveToFile(offset::InFolder(folder, patch));
             FrmMain->OffsetSpecial1Click();
             ASSERT_NE(FrmOffset, nullptr);
             FrmOffset->DirEdit->setText(folder + QLatin1Char('/'));
             FrmOffset->FileName->setText(QStringLiteral("page.bmp"));
             dialogs.FileNext(offset::InFolder(folder, QStringLiteral("page.bmp")));
             FrmOffset->SavebtnClick();
             ASSERT_EQ(FrmOffset->SolidList->count(), 1);
             FrmOffset->SolidList->setCurrentRow(0);
             FrmOffset->SolidListClick();
             FrmOffset->MottlebtnClick();
             delete FrmOffset;
             back();
         },
         false, on(&TFrmMain::ColorTab)},

        // A picture saved from another page and loaded again, a calibration,
        // a material chosen in the report window and a zoom.
        {"a picture saved from another page and loaded again",
         [&] {
             saveAndLoad(row.page == &TFrmMain::TransmissionTab ? &TFrmMain::ReflectionTab : &TFrmMain::TransmissionTab,
                         back);
         },
         false, [](const PageRow &p) { return !p.stored && p.plateType == 0; }},
        {"a calibration",
         [&] {
             ASSERT_NO_FATAL_FAILURE(calibrate());
             back();
         },
         true},
        {"a plate material chosen in the report window",
         [&] {
             ASSERT_NO_FATAL_FAILURE(chooseKeptMaterial());
             back();
         },
         true},
        {"three presses of the zoom button", [] { zoomThrice(); }},
    };

    choose(FrmMain->*row.page, row.plateType);
    if (row.stored) {
        ASSERT_NO_FATAL_FAILURE(storeKnownPicture(row));
    }
    if (row.channel >= 0) {
        // Prints are measured against the paper's white reference.
        channel(4);
        FrmMain->ZeroPaperbtn->click();
        ASSERT_TRUE(dialogs.messages().empty());
    }
    for (const Action &a : actions) {
        if (!a.applies(row))
            continue;
        SCOPED_TRACE(a.name);
        choose(FrmMain->*row.page, row.plateType);
        if (row.channel >= 0)
            channel(row.channel);
        ASSERT_NO_FATAL_FAILURE(take(row));
        const std::vector<Field> first = readings(row);
        if (row.channel < 0)
            ASSERT_NE(CurrentClass, nullptr) << "the page measured nothing";
        else
            ASSERT_NE(FrmMain->CyanRes->text(), QStringLiteral("--.-%")) << "the page measured nothing";
        if (row.stored) {
            // Analyse reads the ruling typed at the camera's scale at the
            // picture's scale: the known answer.
            const auto shown = [&](const char *name) {
                for (const Field &f : first)
                    if (f.name == QLatin1String(name))
                        return f.text;
                return QString();
            };
            EXPECT_EQ(shown("LcmResult"), QStringLiteral("60.0"));
            EXPECT_EQ(shown("DotAreaResult"), knownArea);
        }
        std::vector<Field> spectrum;
        if (FrmMain->*row.page == FrmMain->ColorTab)
            spectrum = spectrumAnswers();
        ASSERT_NO_FATAL_FAILURE(a.run());
        dialogs.clear();
        // The spectrum view still shows the mottle measured above: it
        // answers from that spectrum, whatever ran since.
        if (!spectrum.empty()) {
            expectSame(spectrumAnswers(), spectrum);
        }
        if (a.recapture) {
            ASSERT_NO_FATAL_FAILURE(take(row));
        }
        // Otherwise the picture stands still, as a stored one does: the modes
        // read the page's picture in place (a page's set-up may have started
        // the live picture again).
        expectSame(readings(row), first);
        expectNoBoxShown();
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, SharedState,
                         testing::Values(PageRow{"Transmission", &TFrmMain::TransmissionTab, 0},
                                         PageRow{"Reflection", &TFrmMain::ReflectionTab, 0},
                                         PageRow{"FourColor", &TFrmMain::ColorTab, 0, 5},
                                         PageRow{"FourColorPrintType2", &TFrmMain::ColorTab, 2, 5},
                                         PageRow{"TransmissionStoredAtAnotherScale", &TFrmMain::TransmissionTab, 0,
                                                 -1, true}),
                         [](const testing::TestParamInfo<PageRow> &i) { return std::string(i.param.name); });

// The Dot Shape page: a dot clicked on the stored side view is judged against
// a chosen 3-D reference measured at depths of its own, and reads the same
// after each action that keeps a picture, a reference or a scale of its own.
class SharedStateDotShape : public SharedState {
protected:
    // A reference chosen from the page's list, as the operator does (a
    // refusal is shown as the running program shows it).
    static void fromList(const char *name)
    {
        FrmMain->IndexRefList->setCurrentIndex(FrmMain->IndexRefList->findText(QLatin1String(name)));
        plat::RunHandler([] { FrmMain->IndexRefListChange(); });
    }
    // The simulated dot clicked on the page's still picture.
    void clickTheDot()
    {
        dialogs.clear();
        const SimDotShape dot = SimDotShapeOf(1280, 1024, TheSampleStage().Scene().period);
        clickAt(FrmMain->Imgshape, QPoint(int(dot.acrossY) - 1, int(dot.depthX) - Offset3DLed()));
        ASSERT_EQ(DotShapeCircles.Count, 4) << "no dot measured";
    }
    // What the page shows of the dot, of its reference and of its plate
    // type, and what it keeps for the next start.
    static std::vector<Field> dotShown()
    {
        std::vector<Field> r;
        for (QLabel *l : {FrmMain->ResDiameter10, FrmMain->ResDiameter30, FrmMain->ResDiameter60, FrmMain->ResAlpha3D,
                          FrmMain->DI1Label, FrmMain->DI2Label, FrmMain->DI3Label, FrmMain->DI4Label,
                          FrmMain->Diameter10, FrmMain->Diameter30, FrmMain->Diameter60})
            r.push_back({l->objectName(), l->text()});
        for (QLabel *l : {FrmMain->Index3DOK, FrmMain->Index3DWarning, FrmMain->Index3DFail})
            r.push_back({l->objectName(), l->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown")});
        r.push_back({QStringLiteral("list"), FrmMain->IndexRefList->currentText()});
        r.push_back({QStringLiteral("type"), FrmMain->PlateType3DCombo->currentText()});
        r.push_back({QStringLiteral("D3PLATETYPE"), QString::number(ini::KAVR3::D3PLATETYPE.Read(FrmMain->cf_inifile))});
        r.push_back({QStringLiteral("D3INDEXREF"), QString::number(ini::KAVR3::D3INDEXREF.Read(FrmMain->cf_inifile))});
        return r;
    }
    static QString shownText(const std::vector<Field> &r, const char *name)
    {
        for (const Field &f : r)
            if (f.name == QLatin1String(name))
                return f.text;
        return QString();
    }
    // The stored side view loaded and its dot clicked: what the page shows.
    std::vector<Field> measureLoaded()
    {
        [&] {
            ASSERT_NO_FATAL_FAILURE(loadSideView());
            ASSERT_NO_FATAL_FAILURE(clickTheDot());
        }();
        return dotShown();
    }
};
TEST_F(SharedStateDotShape, TheDotJudgedAgainstAReferenceIsTheSameAfterEachAction)
{
    const auto back = [this] { choose(FrmMain->DotShapeTab, 0); };
    const auto measureDot = [this] {
        choose(FrmMain->DotShapeTab, 0);
        FrmMain->IndexRefList->setCurrentIndex(FrmMain->IndexRefList->findText(QStringLiteral("SHARED")));
        FrmMain->IndexRefListChange();
        dialogs.clear();
        ASSERT_NO_FATAL_FAILURE(loadSideView());
        const SimDotShape dot = SimDotShapeOf(1280, 1024, TheSampleStage().Scene().period);
        clickAt(FrmMain->Imgshape, QPoint(int(dot.acrossY) - 1, int(dot.depthX) - Offset3DLed()));
        ASSERT_EQ(DotShapeCircles.Count, 4) << "no dot measured";
    };
    // What the page shows of the dot and of its reference.
    const auto dotResults = [] { return dotShown(); };
    const Action actions[] = {
        {"the picture saved and loaded again", [&] { saveAndLoad(nullptr, back); }},
        {"a calibration",
         [&] {
             ASSERT_NO_FATAL_FAILURE(calibrate());
             back();
         }},
        {"a plate material chosen in the report window",
         [&] {
             ASSERT_NO_FATAL_FAILURE(chooseKeptMaterial());
             back();
         }},
        {"three presses of the zoom button", [] { zoomThrice(); }},
    };
    for (const Action &a : actions) {
        SCOPED_TRACE(a.name);
        ASSERT_NO_FATAL_FAILURE(measureDot());
        const std::vector<Field> first = dotResults();
        ASSERT_NO_FATAL_FAILURE(a.run());
        dialogs.clear();
        ASSERT_NO_FATAL_FAILURE(measureDot());
        expectSame(dotResults(), first);
    }
}


// The light, the armed QR read and the offset window's edge sweep: each
// action leaves the head, the Capture button and the main page's results as
// the operator had them. The page is measured again without choosing it
// (its channel, its type) anew, since choosing it would set the light, the
// camera and the results back and hide what the action left.
class SharedStateLightAndResults : public SharedState {
protected:
    // What the Hole page's capture measured: its last row of the hole table.
    static std::vector<Field> holeReadings()
    {
        const int r = FrmMain->HoleCounter - 1;
        EXPECT_GE(r, 0) << "no hole measured";
        return {{QStringLiteral("hole diameter"), FrmMain->HoleGrid->Cell(0, std::max(r, 0))},
                {QStringLiteral("hole area"), FrmMain->HoleGrid->Cell(1, std::max(r, 0))}};
    }
    static QString copied()
    {
        FrmMain->CopyData1Click(nullptr);
        return QGuiApplication::clipboard()->text();
    }
};

TEST_F(SharedStateLightAndResults, TheNextMeasurementIsTheOperatorsAfterEachAction)
{
    // How the page takes its picture again after the action.
    enum class Again { None, CaptureOnly, PreviewAndCapture };
    struct Row {
        const char *name;
        PageRow page;
        std::function<void()> act;
        Again again;
        bool copy = false; // Copy right after the action gives what it gave before
    };
    const Row rows[] = {
        {"a zeroing, then Capture without Preview (print type 2, the three colours zeroed)",
         {"FourColorPrintType2", &TFrmMain::ColorTab, 2, 4},
         [this] {
             FrmMain->ZeroPaperbtn->click();
             EXPECT_TRUE(dialogs.messages().empty());
         },
         Again::CaptureOnly},
        {"a zeroing, then Capture without Preview (channel WK)",
         {"FourColorWK", &TFrmMain::ColorTab, 0, 9},
         [this] {
             FrmMain->ZeroPaperbtn->click();
             EXPECT_TRUE(dialogs.messages().empty());
         },
         Again::CaptureOnly},
        {"the Hole page's brightness bar, then Capture without Preview",
         {"Hole", &TFrmMain::Holepage, 0},
         [this] {
             ASSERT_FALSE(FrmMain->BRReflBar->isHidden());
             const uint16_t light = head.LedMask();
             FrmMain->BRReflBar->SetPosition(FrmMain->BRReflBar->Position() + 6);
             // The page is lit from below, as before.
             EXPECT_EQ(head.LedMask(), light);
         },
         Again::CaptureOnly},
        {"a QR read armed, a page change and back, Preview and Capture",
         {"Transmission", &TFrmMain::TransmissionTab, 0},
         [this] {
             FrmMain->QRCodeTestbtn->click(); // arms the read, starts the live picture
             ASSERT_TRUE(FrmMain->isqrCode);
             choose(FrmMain->ReflectionTab, 0);
             // Disarmed: Capture and Analyse measure this page.
             EXPECT_FALSE(FrmMain->isqrCode);
             choose(FrmMain->TransmissionTab, 0);
         },
         Again::PreviewAndCapture},
        {"an edge sweep of the offset window, then Copy",
         {"FourColorOffset", &TFrmMain::ColorTab, OffsetPrintType, 0},
         [] {
             ASSERT_NE(FrmOffset, nullptr);
             FrmOffset->AnalysebtnClick();
         },
         Again::None, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const PageRow &p = row.page;
        if (row.copy) {
            FrmMain->OffsetSpecial1Click(); // the offset window, on the 4Color page
            ASSERT_NE(FrmOffset, nullptr);
        }
        choose(FrmMain->*p.page, p.plateType);
        if (p.channel >= 0) {
            // Prints are measured against the paper's white reference.
            channel(4);
            FrmMain->ZeroPaperbtn->click();
            ASSERT_TRUE(dialogs.messages().empty());
            channel(p.channel);
            // A white channel measured at the power its own zeroing finds
            // (a zeroing in the row then finds that power again).
            if (p.channel >= 7) {
                FrmMain->ZeroPaperbtn->click();
                ASSERT_TRUE(dialogs.messages().empty());
                channel(p.channel);
            }
        }
        ASSERT_NO_FATAL_FAILURE(take(p));
        const bool hole = p.page == &TFrmMain::Holepage;
        const std::vector<Field> first = hole ? holeReadings() : readings(p);
        const QString copy = row.copy ? copied() : QString();
        ASSERT_NO_FATAL_FAILURE(row.act());
        dialogs.clear();
        if (row.copy) {
            EXPECT_EQ(copied(), copy);
        }
        switch (row.again) {
        case Again::None: break;
        case Again::CaptureOnly:
            FrmMain->Capturebtn->click();
            ASSERT_TRUE(plat::WaitUntil([] { return !FrmMain->Capturing; }, 20000));
            break;
        case Again::PreviewAndCapture: ASSERT_NO_FATAL_FAILURE(take(p)); break;
        }
        expectSame(hole ? holeReadings() : readings(p), first);
        expectNoBoxShown();
        delete FrmOffset;
        dialogs.clear();
    }
}

// The 3-D reference in force, never chosen again before the dot is measured:
// whichever path chose it (the list, a plate material of the report window,
// the material editor), the dot is measured at its depths, judged against its
// index, and the page shows its captions and texts, after a page change and
// after the calibration window closed too, as when it is chosen from the list.
TEST_F(SharedStateDotShape, TheReferenceInForceIsTheOneTheDotIsMeasuredAt)
{
    // A second reference at depths and index of its own.
    writeReference(QStringLiteral("OTHER"), 90, {30, 50, 80}, {12, 28, 55});
    const auto fromList = [](const char *name) {
        FrmMain->IndexRefList->setCurrentIndex(FrmMain->IndexRefList->findText(QLatin1String(name)));
        FrmMain->IndexRefListChange();
    };
    const auto shown = [] { return dotShown(); };
    // The side view loaded on the Dot Shape tab and its dot clicked.
    const auto measure = [&] {
        ASSERT_NO_FATAL_FAILURE(loadSideView());
        dialogs.clear();
        const SimDotShape dot = SimDotShapeOf(1280, 1024, TheSampleStage().Scene().period);
        clickAt(FrmMain->Imgshape, QPoint(int(dot.acrossY) - 1, int(dot.depthX) - Offset3DLed()));
        ASSERT_EQ(DotShapeCircles.Count, 4) << "no dot measured";
    };
    // What each reference chosen from the list gives: the known answers.
    std::map<QString, std::vector<Field>> known;
    for (const char *name : {"OTHER", "SHARED"}) {
        ASSERT_NO_FATAL_FAILURE(measure());
        fromList(name);
        ASSERT_NO_FATAL_FAILURE(measure());
        known[QLatin1String(name)] = shown();
    }
    ASSERT_NE(known["OTHER"], known["SHARED"]);

    const auto closeCalibrationWindow = [] {
        bool closed = false;
        auto *t = new QTimer(FrmMain);
        t->setInterval(0);
        QObject::connect(t, &QTimer::timeout, [t, &closed] {
            if (!CalibFrm || !CalibFrm->isVisible())
                return;
            t->stop();
            t->deleteLater();
            CalibFrm->close();
            closed = true;
        });
        t->start();
        FrmMain->Calibrate1->trigger();
        ASSERT_TRUE(closed);
    };
    struct Row {
        const char *name, *inForce;
        std::function<void()> run;
    };
    const Row rows[] = {
        {"a material chosen in the report window, then the Dot Shape tab", "SHARED",
         [&] {
             fromList("OTHER");
             ASSERT_NO_FATAL_FAILURE(chooseKeptMaterial());
         }},
        {"a material chosen, then the calibration window closed on the Dot Shape page", "SHARED",
         [&] {
             fromList("OTHER");
             ASSERT_NO_FATAL_FAILURE(chooseKeptMaterial());
             choose(FrmMain->DotShapeTab, 0);
             ASSERT_NO_FATAL_FAILURE(closeCalibrationWindow());
         }},
        {"a reference chosen in the material editor, then the edit cancelled", "SHARED",
         [&] {
             fromList("SHARED");
             ASSERT_NO_FATAL_FAILURE(measure());
             TMaterialTable &t = *FrmMatRef->MatTable;
             ASSERT_TRUE(t.Locate(QStringLiteral("Name"), QStringLiteral("Kept")));
             FrmMatRef->SetPlateTypes();
             FrmMatRef->IndexRefCombo->setCurrentIndex(FrmMatRef->IndexRefCombo->findText(QStringLiteral("OTHER")));
             FrmMatRef->IndexRefComboChange();
             // The dot shown is measured and judged by the reference chosen.
             expectSame(shown(), known["OTHER"]);
             // Cancel gives back the reference in force before the edit.
             FrmMatRef->NavigatorClick(TFrmMatRef::nbCancel);
         }},
        {"a reference chosen in the material editor, then the record posted", "OTHER",
         [&] {
             fromList("SHARED");
             TMaterialTable &t = *FrmMatRef->MatTable;
             ASSERT_TRUE(t.Locate(QStringLiteral("Name"), QStringLiteral("Kept")));
             FrmMatRef->SetPlateTypes();
             FrmMatRef->IndexRefCombo->setCurrentIndex(FrmMatRef->IndexRefCombo->findText(QStringLiteral("OTHER")));
             FrmMatRef->IndexRefComboChange();
             FrmMatRef->NavigatorClick(TFrmMatRef::nbPost);
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(row.run());
        dialogs.clear();
        ASSERT_NO_FATAL_FAILURE(measure());
        expectSame(shown(), known[QLatin1String(row.inForce)]);
        // Kept for the next start.
        EXPECT_EQ(ini::KAVR3::D3INDEXREF.Read(FrmMain->cf_inifile),
                  FrmMain->IndexRefList->findText(QLatin1String(row.inForce)));
    }
}

// The Dot Shape plate type in force: the material's when a material is
// chosen, the operator's when chosen afterwards; entering the page changes
// neither. The page is entered and its dot captured and measured without
// choosing the type again, and reads what the type chosen by hand reads.
TEST_F(SharedStateDotShape, ThePlateTypeInForceIsTheLastOneChosen)
{
    writeReference(QStringLiteral("OTHER"), 90, {30, 50, 80}, {12, 28, 55});
    const auto enter = [](QWidget *page) {
        FrmMain->SetActivePage(page);
        FrmMain->ImgPageControlChange(nullptr);
    };
    const auto typeByHand = [](int type) {
        FrmMain->PlateType3DCombo->setCurrentIndex(type);
        FrmMain->PlateTypeTransChange(FrmMain->PlateType3DCombo);
    };
    // The page as it stands: its dot captured and clicked; what it shows.
    const auto measure = [this] {
        [&] {
            ASSERT_NO_FATAL_FAILURE(previewCaptureAnalyse());
            ASSERT_NO_FATAL_FAILURE(clickTheDot());
        }();
        return dotShown();
    };
    const auto setMaterialType = [](int type) {
        TMaterialTable &t = *FrmMatRef->MatTable;
        ASSERT_TRUE(t.Locate(QStringLiteral("Name"), QStringLiteral("Kept")));
        t.Edit();
        t.FieldByName(QStringLiteral("D3Type")).SetAsInteger(type);
        t.Post();
    };
    // The known answers: the reference chosen from the list, then the type by hand.
    std::map<int, std::vector<Field>> known;
    for (int type : {0, 3}) {
        choose(FrmMain->DotShapeTab, 0);
        fromList("SHARED");
        typeByHand(type);
        known[type] = measure();
    }
    ASSERT_NE(known[0], known[3]);
    ASSERT_EQ(shownText(known[3], "type"), QStringLiteral("Dark Plates 3D"));

    struct Row {
        const char *name;
        int type;
        std::function<void()> run;
    };
    const Row rows[] = {
        {"a material of type 3 chosen in the report window, then the tab", 3,
         [&] {
             ASSERT_NO_FATAL_FAILURE(setMaterialType(3));
             fromList("OTHER");
             ASSERT_NO_FATAL_FAILURE(chooseKeptMaterial());
             enter(FrmMain->DotShapeTab);
         }},
        {"a material of type 0 chosen in the report window, then the tab", 0,
         [&] {
             ASSERT_NO_FATAL_FAILURE(setMaterialType(0));
             choose(FrmMain->DotShapeTab, 3);
             fromList("OTHER");
             typeByHand(3);
             ASSERT_NO_FATAL_FAILURE(chooseKeptMaterial());
             enter(FrmMain->DotShapeTab);
         }},
        {"the operator's type after the reference, then a page change and back", 3,
         [&] {
             choose(FrmMain->DotShapeTab, 0);
             fromList("SHARED");
             typeByHand(3);
             enter(FrmMain->TransmissionTab);
             enter(FrmMain->DotShapeTab);
         }},
        {"the operator's type after a material, then a page change and back", 3,
         [&] {
             ASSERT_NO_FATAL_FAILURE(setMaterialType(0));
             ASSERT_NO_FATAL_FAILURE(chooseKeptMaterial());
             enter(FrmMain->DotShapeTab);
             typeByHand(3);
             enter(FrmMain->TransmissionTab);
             enter(FrmMain->DotShapeTab);
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(row.run());
        dialogs.clear();
        expectSame(measure(), known[row.type]);
    }
}

// A Dot Shape picture, top view and side view, reads the same diameter after
// Save and Open as after its capture: its file carries the scale it is
// measured at. The next capture, without Preview, measures at the page's own
// scale again.
TEST_F(SharedStateDotShape, APictureReadsTheSameDiameterAfterSaveAndOpen)
{
    FrmMain->Units = 0;
    // A 40-pixel drag of the ruler on the still picture: its Ø in µm.
    const auto diameter = [] {
        FrmPreview->VideoStatus = 4;
        const auto send = [](QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons bs) {
            TImage *img = FrmMain->Imgshape;
            QMouseEvent e(type, QPointF(p), img->mapToGlobal(QPointF(p)), b, bs, Qt::NoModifier);
            QCoreApplication::sendEvent(img, &e);
        };
        send(QEvent::MouseButtonPress, QPoint(300, 300), Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, QPoint(320, 300), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, QPoint(340, 300), Qt::NoButton, Qt::LeftButton);
        const QString text = FrmMain->DiamText->text();
        send(QEvent::MouseButtonRelease, QPoint(340, 300), Qt::LeftButton, Qt::NoButton);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Ø:")) && text.endsWith(QStringLiteral("µm")))
            << text.toStdString();
        return text.mid(2, text.size() - 4).toDouble();
    };
    for (const char flap : {'1', '2'}) {
        SCOPED_TRACE(flap == '1' ? "top view" : "side view");
        choose(FrmMain->DotShapeTab, 0);
        head.SetFlap(flap);
        FrmMain->Previewbtn->click();
        ASSERT_TRUE(plat::WaitUntil([] { return FrmPreview->VideoStatus == 2; }, 2000));
        plat::WaitFor(3 * kSimFrameMs);
        FrmMain->Capturebtn->click();
        ASSERT_TRUE(plat::WaitUntil([] { return !FrmMain->Capturing; }, 20000));
        dialogs.clear();
        const double captured = diameter();
        ASSERT_GT(captured, 0);
        ASSERT_NO_FATAL_FAILURE(saveAndLoad(nullptr, [] {}));
        EXPECT_NEAR(diameter(), captured, 0.5);
        FrmMain->Capturebtn->click();
        ASSERT_TRUE(plat::WaitUntil([] { return !FrmMain->Capturing; }, 20000));
        dialogs.clear();
        EXPECT_NEAR(diameter(), captured, 0.5);
    }
}

// The depths in force: a reference's when it carries them, the operator's
// when typed in Settings; a reference without depths keeps those in force.
// A Preview, which reads the settings again, changes none of them: the dot
// reads the same before and after it, at the depths its captions name.
TEST_F(SharedStateDotShape, TheDepthsInForceStayThroughAPreview)
{
    writeReference(QStringLiteral("NODEPTHS"), 90, {30, 50, 80}, {0, 0, 0});
    const auto measure = [this] { return measureLoaded(); };
    const auto preview = [] {
        FrmMain->Previewbtn->click();
        ASSERT_TRUE(plat::WaitUntil([] { return FrmPreview->VideoStatus == 2; }, 2000));
    };
    const auto depthCaption = [](const std::vector<Field> &r) { return shownText(r, "Diameter10"); };
    struct Row {
        const char *name;
        std::function<void()> run;
        const char *caption10; // the first depth the dot is measured at
    };
    const Row rows[] = {
        {"a reference without depths after one with", [&] {
             fromList("SHARED");
             fromList("NODEPTHS");
         }, "15µm"},
        {"a depth typed in Settings while a reference with depths is in force", [&] {
             fromList("SHARED");
             QTimer::singleShot(0, FrmSettings, [] {
                 FrmSettings->Spin10->SetValue(-20);
                 FrmSettings->okbtn->click();
             });
             FrmMain->Settings1Click();
         }, "20µm"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(row.run());
        dialogs.clear();
        const std::vector<Field> first = measure();
        EXPECT_TRUE(depthCaption(first).endsWith(QString::fromUtf8(row.caption10))) << depthCaption(first).toStdString();
        ASSERT_NO_FATAL_FAILURE(preview());
        dialogs.clear();
        expectSame(measure(), first);
    }
}

// A file that is no 3-D reference, chosen in the page's list or in the
// material editor, changes nothing and says so: the list names the
// reference in force, the record keeps its reference, and the dot is
// measured and judged as before.
TEST_F(SharedStateDotShape, AFileThatIsNoReferenceChangesNothing)
{
    const QString folder = dotshape::RefFolder(FrmMain->HomeDir);
    const auto picture = [&](const char *name, int w, int h) {
        TBitmap b(w, h);
        b.Image().fill(Qt::white);
        b.SaveToFile(folder + QStringLiteral("/DSR_") + QLatin1String(name) + QStringLiteral(".bmp"));
    };
    const auto bytes = [&](const char *name, const QByteArray &content) {
        QFile f(folder + QStringLiteral("/DSR_") + QLatin1String(name) + QStringLiteral(".bmp"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    QFile shared(dotshape::RefPath(FrmMain->HomeDir, QStringLiteral("SHARED")));
    ASSERT_TRUE(shared.open(QIODevice::ReadOnly));
    const QByteArray good = shared.readAll();
    ASSERT_NO_FATAL_FAILURE(bytes("EMPTY", QByteArray()));
    ASSERT_NO_FATAL_FAILURE(bytes("GARBAGE", QByteArray("not a picture at all")));
    ASSERT_NO_FATAL_FAILURE(bytes("HEADERONLY", good.left(54)));
    picture("TENBYTEN", 10, 10);
    picture("WIDER", 201, 200);
    {
        QImage grey(200, 200, QImage::Format_Indexed8);
        grey.setColorCount(256);
        for (int i = 0; i < 256; ++i)
            grey.setColor(i, qRgb(i, i, i));
        grey.fill(255);
        const QString file = folder + QStringLiteral("/DSR_GREY.bmp");
        ASSERT_TRUE(grey.save(file, "BMP"));
        ASSERT_EQ(QImage(file).depth(), 8);
    }
    {
        QFile huge(folder + QStringLiteral("/DSR_HUGE.bmp"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        huge.write(good);
        ASSERT_TRUE(huge.resize(qint64(300) << 20));
    }
    FrmMain->LoadIndexRefList();
    FrmMatRef->SetPlateTypes();

    const auto measure = [this] { return measureLoaded(); };
    fromList("SHARED");
    const std::vector<Field> known = measure();
    TMaterialTable &t = *FrmMatRef->MatTable;
    for (const char *name : {"EMPTY", "GARBAGE", "HEADERONLY", "TENBYTEN", "WIDER", "GREY", "HUGE"}) {
        SCOPED_TRACE(name);
        const QString file = QStringLiteral("DSR_") + QLatin1String(name);
        // In the list.
        dialogs.clear();
        fromList(name);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialogs.messages().front().contains(file)) << dialogs.messages().front().toStdString();
        expectSame(measure(), known);
        // In the material editor.
        ASSERT_TRUE(t.Locate(QStringLiteral("Name"), QStringLiteral("Kept")));
        FrmMatRef->IndexRefCombo->setCurrentIndex(FrmMatRef->IndexRefCombo->findText(QLatin1String(name)));
        dialogs.clear();
        plat::RunHandler([] { FrmMatRef->IndexRefComboChange(); });
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialogs.messages().front().contains(file)) << dialogs.messages().front().toStdString();
        EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
        EXPECT_EQ(t.FieldByName(QStringLiteral("D3Ref")).AsString(), QStringLiteral("SHARED"));
        EXPECT_EQ(t.FieldByName(QStringLiteral("D3Structure")).AsFloat(), 40);
        EXPECT_EQ(t.FieldByName(QStringLiteral("D3_10")).AsFloat(), 40);
        EXPECT_EQ(FrmMatRef->IndexRefCombo->currentText(), QStringLiteral("SHARED"));
        expectSame(measure(), known);
    }
}

} // namespace
