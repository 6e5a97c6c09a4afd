// Analyse through the real main window on images the built-in device's
// scenes render, laid into the input image with the threshold map and the
// capture tags a capture leaves: the Transmission, Reflection and 4Color
// analyses, the alternatives, the FM assembly, the capture time-out, the
// result XML of each page and the report hand-over while the report window
// is closed.
#include "MainWindowFixture.h"

#include "Analyze.h"
#include "Myimage_Hist.h"
#include "Analyze_Dots.h"
#include "Controls.h"
#include "ImageBuilders.h"
#include "ImageControl.h"
#include "main_DisplayDraw.h"
#include "Myimage.h"
#include "RaisingDialogs.h"
#include "Reports.h"
#include "ResultTexts.h"
#include "Runtime.h"
#include "SimCameraRig.h"
#include "SimDevice.h"
#include "SysUtils.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QMouseEvent>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace {

// The XML file's elements in order (tag, text).
std::vector<std::pair<QString, QString>> ReadXml(const QByteArray &bytes)
{
    std::vector<std::pair<QString, QString>> out;
    QXmlStreamReader r(bytes);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement) {
            const QString tag = r.name().toString();
            out.push_back({tag, QString()});
            if (r.readNext() == QXmlStreamReader::Characters)
                out.back().second = r.text().toString();
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

double Number(const QString &text)
{
    return plat::ValReal(text.trimmed());
}

// Angles of a screen fold to 0..90.
double AngleDiff(double a, double b)
{
    double d = std::fmod(std::fabs(a - b), 90.0);
    return std::min(d, 90 - d);
}

// A press, or a press and release (a click), of the left button on a control.
void Mouse(QWidget *w, bool release)
{
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    if (!release)
        return;
    QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(w, &up);
}

class Analyse : public StillFixture {
protected:
    void switchTo(QWidget *page)
    {
        FrmMain->SetActivePage(page);
        FrmMain->ImgPageControlChange(nullptr);
        FrmPreview->VideoStatus = 4;
    }
    // The image in place as a capture leaves it: input image, its copy, the
    // threshold map and the capture tags.
    void place(const TBitmap &img, ImgTypes type, int colour = 0)
    {
        FrmMain->iBild = img;
        TFrmPreview::SetPPI(FrmMain->iBild, 15000, 10, 32, 0, 20, 100, 30, 0, type, colour);
        FrmMain->rBild = FrmMain->iBild;
        int c = 0, d = 0;
        AdaptiveThreshold(FrmMain->iBild, 35, 0, 170, c, d, false, false, 256);
    }
    QString text(QLabel *l) const { return l->text(); }
};

TEST_F(Analyse, TransmissionFilms)
{
    struct Case {
        double area, period, angle;
        int plateType; // 5 film negative, 6 film positive
        int units;
    };
    std::vector<Case> cases;
    for (const auto &[area, period, angle] : {std::tuple{0.30, 100.0, 15.0}, std::tuple{0.70, 60.0, 37.5}})
        for (int type : {6, 5})
            for (int units : {1, 0})
                cases.push_back({area, period, angle, type, units});
    const QString hot = dir.path() + "/hot";
    FrmSettings->XMLHotFolderOutput->setText(hot);
    const QCursor *cursor = QApplication::overrideCursor();
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.area << " " << k.period << " " << k.angle << " type " << k.plateType
                                        << " units " << k.units);
        FrmMain->Units = k.units;
        FrmMain->PlateTypeTrans->setCurrentIndex(k.plateType);
        place(testsupport::SceneBitmap(testsupport::HalftoneScene(k.area, k.period, k.angle), false), transmission);
        FrmMain->Analysebtn->click();

        ASSERT_NE(CurrentClass, nullptr);
        ASSERT_EQ(CurrentClass, DotClasses);
        const double truth = k.plateType == 6 ? 100 * k.area : 100 - 100 * k.area;
        const QString area = text(FrmMain->DotAreaResult);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^ ?\\d\\d\\.\\d\\d%$")).match(area).hasMatch()) << area.toStdString();
        EXPECT_NEAR(Number(area), truth, 1.5);
        const double ruling = 15000 / k.period * (k.units == 0 ? 10 / 25.4 : 1);
        const QString lcm = text(FrmMain->LcmResult);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^ *\\d+\\.\\d$")).match(lcm).hasMatch()) << lcm.toStdString();
        EXPECT_NEAR(Number(lcm), ruling, 0.005 * ruling);
        EXPECT_LT(AngleDiff(CurrentClass->alpha, k.angle), 0.5) << CurrentClass->alpha;
        EXPECT_EQ(CurrentClass->isBlack, k.area < 0.5);
        // The first alternative line: the shown class, its area and ruling.
        ASSERT_GT(FrmMain->AlternativeCBox->count(), 0);
        EXPECT_EQ(FrmMain->AlternativeCBox->currentIndex(), 0);
        EXPECT_EQ(FrmMain->AlternativeCBox->itemText(0),
                  AlternativeLine(CurrentClass->index, Number(area), Number(lcm), k.units));
        EXPECT_TRUE(FrmMain->File1->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), cursor);

        FrmMain->XMLbtnClick(FrmMain->XMLbtn);
        const auto xml = ReadXml(dir.readFile("hot/KAVR3PRO.xml"));
        ASSERT_EQ(xml.size(), 8u);
        EXPECT_EQ(xml[0].first, "TRANSMISSION");
        EXPECT_EQ(xml[1].second, FrmMain->PlateTypeTrans->currentText());
        EXPECT_EQ(xml[2].second, area);
        EXPECT_EQ(xml[3].second, lcm);
        EXPECT_EQ(xml[4].second, text(FrmMain->ResDotSize));
    }
}

TEST_F(Analyse, AlternativesStepAndWrap)
{
    FrmMain->PlateTypeTrans->setCurrentIndex(6);
    const SimSceneParams s = testsupport::HalftoneScene(0.30, 80, 15);
    place(testsupport::SceneBitmap(s, false), transmission);
    FrmMain->AnalysebtnClick(nullptr);
    const int n = FrmMain->AlternativeCBox->count();
    ASSERT_GT(n, 0);
    for (int step = 1; step <= n; ++step) {
        FrmMain->Alternative1->trigger();
        const int i = step % n;
        EXPECT_EQ(FrmMain->AlternativeCBox->currentIndex(), i);
        // The class whose number the line shows, whatever classes were skipped.
        ASSERT_NE(CurrentClass, nullptr);
        EXPECT_EQ(CurrentClass->index, FrmMain->AlternativeCBox->itemData(i).toInt());
        EXPECT_TRUE(FrmMain->AlternativeCBox->itemText(i).startsWith(plat::FormatFixed(CurrentClass->index, 2, 0)));
    }
    // Polarity buttons redraw the shown class with the other polarity.
    const QString before = text(FrmMain->DotAreaResult);
    FrmMain->NEGRBtnClick();
    EXPECT_FALSE(CurrentClass->isPos);
    EXPECT_NEAR(Number(text(FrmMain->DotAreaResult)), 100 - Number(before), 0.011);
}

// Analyse again, on the same picture or another, after stepping away from
// the first line: the list is what a fresh fill gives, on its first line.
TEST_F(Analyse, AnalyseAgainListsTheAlternativesAnew)
{
    FrmMain->PlateTypeTrans->setCurrentIndex(6);
    QComboBox *box = FrmMain->AlternativeCBox;
    const auto lines = [box] {
        QStringList l;
        for (int i = 0; i < box->count(); ++i)
            l << box->itemText(i) + QLatin1Char('#') + box->itemData(i).toString();
        return l;
    };
    for (const double area : {0.30, 0.30, 0.55, 0.55}) {
        SCOPED_TRACE(area);
        place(testsupport::SceneBitmap(testsupport::HalftoneScene(area, 80, 15), false), transmission);
        FrmMain->Alternative1->trigger();
        FrmMain->AnalysebtnClick(nullptr);
        EXPECT_EQ(box->currentIndex(), 0);
        const QStringList shown = lines();
        box->clear();
        FrmMain->FillAlternatives(true, false);
        EXPECT_EQ(shown, lines());
    }
}

TEST_F(Analyse, FixedWithoutRulingAnalysesAsAuto)
{
    FrmMain->PlateTypeTrans->setCurrentIndex(6);
    FrmMain->LockScreenRulingImgClick(nullptr); // Auto -> Fixed, no ruling typed
    ASSERT_EQ(FrmMain->LockScreenRuling, 1);
    ASSERT_LT(FrmMain->GScreenRuling, 0);
    const SimSceneParams s = testsupport::HalftoneScene(0.30, 100, 15);
    place(testsupport::SceneBitmap(s, false), transmission);
    FrmMain->AnalysebtnClick(nullptr);
    ASSERT_NE(CurrentClass, nullptr);
    EXPECT_NEAR(Number(text(FrmMain->LcmResult)), 150, 0.75);
    EXPECT_NEAR(Number(text(FrmMain->DotAreaResult)), 30, 1.5);
}

// Settings OK sets the page up again for the new settings; the result on
// the panel stays, in the units just chosen.
TEST_F(Analyse, SettingsOkKeepsTheResult)
{
    FrmMain->PlateTypeTrans->setCurrentIndex(6);
    FrmMain->PlateTypeTransChange(FrmMain->PlateTypeTrans);
    FrmPreview->VideoStatus = 4; // the picture stands still
    FrmMain->Units = 1;
    place(testsupport::SceneBitmap(testsupport::HalftoneScene(0.30, 100, 15), false), transmission);
    FrmMain->AnalysebtnClick(nullptr);
    ASSERT_NE(CurrentClass, nullptr);
    const QString area = text(FrmMain->DotAreaResult);
    ASSERT_NEAR(Number(area), 30, 1.5);
    ASSERT_NEAR(Number(text(FrmMain->LcmResult)), 150, 0.75);
    QTimer::singleShot(0, FrmSettings, [] {
        FrmSettings->Screenrulinggrp->SetItemIndex(0); // L/cm
        FrmSettings->okbtn->click();
    });
    FrmMain->Settings1Click();
    ASSERT_NE(CurrentClass, nullptr);
    EXPECT_EQ(text(FrmMain->DotAreaResult), area);
    EXPECT_NEAR(Number(text(FrmMain->LcmResult)), 150 / 2.54, 0.3);
    EXPECT_GT(FrmMain->AlternativeCBox->count(), 0);
}

TEST_F(Analyse, ReflectionOffsetPlate)
{
    switchTo(FrmMain->ReflectionTab);
    FrmMain->PlateTypeTrans->setCurrentIndex(5);
    FrmMain->POSRbtn->setChecked(true);
    const SimSceneParams s = testsupport::HalftoneScene(0.30, 100, 15);
    place(testsupport::SceneBitmap(s, true), reflection);
    FrmMain->AnalysebtnClick(nullptr);
    ASSERT_NE(CurrentClass, nullptr);
    EXPECT_NEAR(Number(text(FrmMain->DotAreaResult)), 30, 1.5);
    EXPECT_NEAR(Number(text(FrmMain->LcmResult)), 150, 0.75);
    EXPECT_LT(AngleDiff(CurrentClass->alpha, 15), 0.5);

    // Untagged image: nothing analysed, the panel cleared.
    FrmMain->iBild = testsupport::SceneBitmap(s, true);
    FrmMain->AnalysebtnClick(nullptr);
    EXPECT_EQ(DotClasses, nullptr);
    EXPECT_EQ(text(FrmMain->DotAreaResult), "- -.-%");
}

TEST_F(Analyse, ReflectionElastomerLeavesFM)
{
    switchTo(FrmMain->ReflectionTab);
    FrmMain->PlateTypeTrans->setCurrentIndex(3);
    for (const auto &[from, to] : {std::pair{2, 1}, std::pair{3, 0}}) {
        FrmMain->LockScreenRuling = from;
        FrmMain->AnalysebtnClick(nullptr);
        EXPECT_EQ(FrmMain->LockScreenRuling, to) << from;
    }
}

TEST_F(Analyse, FourColourPrint)
{
    switchTo(FrmMain->ColorTab);
    FrmMain->PlateTypeTrans->setCurrentIndex(0);
    SimSceneParams s;
    s.kind = SimSceneKind::CmykPrint;
    s.period = 100;
    QLabel *const labels[4] = {FrmMain->CyanRes, FrmMain->MagentaRes, FrmMain->YellowRes, FrmMain->BlackRes};

    // The channel loop: 4C puts every ink's area into its label and clears
    // the panel at the end. Each ink is found on the smoothed separation (an
    // empty work copy once left every label without a class). Cyan and
    // yellow read within 3 points of the print; magenta and black take up
    // the black dots the separation cannot tell from them on this print.
    for (QLabel *l : labels)
        l->setText(QStringLiteral("x"));
    FrmMain->RGBGroup->setCurrentIndex(5);
    place(testsupport::SceneBitmap(s, true), colorprint, 5);
    FrmMain->AnalysebtnClick(nullptr);
    for (QLabel *l : labels)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^ ?\\d\\d?\\.\\d\\d%$")).match(text(l)).hasMatch())
            << l->objectName().toStdString() << " " << text(l).toStdString();
    EXPECT_NEAR(Number(text(FrmMain->CyanRes)), 100 * s.cmyk[0], 3.0);
    EXPECT_NEAR(Number(text(FrmMain->YellowRes)), 100 * s.cmyk[2], 3.0);
    EXPECT_EQ(text(FrmMain->DotAreaResult), "- -.-%");
    EXPECT_EQ(DotClasses, nullptr);

    // BAL: cyan, magenta and yellow; black "--.-%".
    for (QLabel *l : labels)
        l->setText(QStringLiteral("x"));
    FrmMain->RGBGroup->setCurrentIndex(4);
    FrmMain->AnalysebtnClick(nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(text(labels[i]), "x") << i;
    EXPECT_EQ(text(FrmMain->BlackRes), "--.-%");

    // An untagged image: nothing analysed.
    for (QLabel *l : labels)
        l->setText(QStringLiteral("x"));
    FrmMain->iBild = testsupport::SceneBitmap(s, true);
    FrmMain->AnalysebtnClick(nullptr);
    EXPECT_EQ(text(FrmMain->CyanRes), "x");
    EXPECT_EQ(DotClasses, nullptr);
}

TEST_F(Analyse, FMAssembly)
{
    FrmMain->PlateTypeTrans->setCurrentIndex(6);
    FrmMain->LockScreenRulingImgClick(nullptr);
    FrmMain->LockScreenRulingImgClick(nullptr);
    ASSERT_EQ(FrmMain->LockScreenRuling, 2);
    // Equal dots scattered without a lattice.
    TBitmap img = testsupport::MakeUniform(ImageWidth, ImageHeight, clWhite);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> ux(20, ImageWidth - 20), uy(20, ImageHeight - 20);
    for (int i = 0; i < 1500; ++i)
        testsupport::DrawDisc(img, ux(rng), uy(rng), 4);
    place(img, transmission);

    // Consolidate with nothing assembled: message 5, the plain image.
    FrmMain->AnalysebtnClick(nullptr);
    ASSERT_NE(DotClasses, nullptr);
    EXPECT_EQ(text(FrmMain->DotAreaResult), "- -.-%");
    EXPECT_TRUE(FrmMain->AddAlternativebtn->isEnabled());
    dialogs.clear();
    FrmMain->FMResultOKClick();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].startsWith("No FM result has been assembled")) << dialogs.messages()[0].toStdString();

    // Add the highlighted class: the FM area of the assembled class.
    FrmMain->AnalysebtnClick(nullptr);
    ASSERT_NE(CurrentClass, nullptr);
    PSortedDotList first = CurrentClass;
    FrmMain->AddAlternativebtnClick();
    ASSERT_NE(AltClass, nullptr);
    EXPECT_TRUE(first->FMSelected);
    EXPECT_GT(AltClass->Count, 0);
    EXPECT_EQ(text(FrmMain->LcmResult), "FM");
    EXPECT_TRUE(text(FrmMain->DotAreaResult).endsWith('%'));
    // The assembled discs (radius 4) over the measuring frame.
    const double frame = double(MeasFrame.Right - MeasFrame.Left) * (MeasFrame.Bottom - MeasFrame.Top);
    const double discs = AltClass->Count * std::numbers::pi * 16 * 100 / frame;
    EXPECT_NEAR(QString(text(FrmMain->DotAreaResult)).remove(QLatin1Char('%')).toDouble(), discs, 0.1 * discs)
        << text(FrmMain->DotAreaResult).toStdString();
    dialogs.clear();
    FrmMain->FMResultOKClick();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_FALSE(FrmMain->AddAlternativebtn->isEnabled());

    // Add with neither a class nor a clicked dot does nothing.
    ResetAnalysis();
    FrmMain->AddAlternativebtnClick();
    EXPECT_EQ(AltClass, nullptr);
}

// FM screening with the report window showing: Analyse finds the dots but
// has no result yet, so the panel waiting in the report keeps what it held
// while the operator assembles; the consolidated FM result is what the
// report receives, on the laser page and on the plate page alike.
TEST_F(Analyse, TheReportReceivesTheConsolidatedFMResult)
{
    TBitmap img = testsupport::MakeUniform(ImageWidth, ImageHeight, clWhite);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> ux(20, ImageWidth - 20), uy(20, ImageHeight - 20);
    for (int i = 0; i < 1500; ++i)
        testsupport::DrawDisc(img, ux(rng), uy(rng), 4);
    TFrmReports &r = *FrmReports;
    struct Case {
        const char *page;
        QWidget *tab;
        int ispix, plateType;
        QLabel *area, *ruling;
    } cases[] = {{"laser", r.LaserCheck, 1, 6, r.DotAreaResult, r.LcmResult},
                 {"plate", r.PlateCheck, 0, 1, r.DLDotAreaRes, r.DLLCMRes}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        r.Reportspages->setCurrentWidget(c.tab);
        r.show();
        r.ispix = c.ispix;
        switchTo(FrmMain->TransmissionTab);
        FrmMain->PlateTypeTrans->setCurrentIndex(c.plateType);
        while (FrmMain->LockScreenRuling != 2)
            FrmMain->LockScreenRulingImgClick(nullptr);
        place(img, transmission);
        c.area->setText("12.34%");
        c.ruling->setText("60.0");

        FrmMain->AnalysebtnClick(nullptr);
        ASSERT_NE(CurrentClass, nullptr);
        FrmMain->AddAlternativebtnClick();
        ASSERT_NE(AltClass, nullptr);
        EXPECT_EQ(text(c.area), "12.34%");
        EXPECT_EQ(text(c.ruling), "60.0");

        dialogs.clear();
        FrmMain->FMResultOKClick();
        EXPECT_TRUE(dialogs.messages().empty());
        EXPECT_NE(text(FrmMain->DotAreaResult), "- -.-%");
        EXPECT_EQ(text(c.area), text(FrmMain->DotAreaResult));
        EXPECT_EQ(text(c.ruling), "FM");
        EXPECT_TRUE(r.isVisible());
    }
    r.hide();
}

TEST_F(Analyse, CaptureTimeOutAnalysesNothingAndRestores)
{
    FrmMain->PlateTypeTrans->setCurrentIndex(6);
    const SimSceneParams s = testsupport::HalftoneScene(0.30, 100, 45);
    place(testsupport::SceneBitmap(s, false), transmission);
    // A live picture on a camera that is never triggered: the capture Analyse
    // starts is still waiting for its frame when Analyse's wait ends.
    VirtualHead head;
    SimCameraRig rig(head, SimSceneKind::Halftone);
    QCoreApplication::processEvents(); // what opening the camera posted
    FrmPreview->VideoStatus = 2;
    FrmMain->DotAreaResult->setText(QStringLiteral("12.34%"));
    FrmMain->AnalysebtnClick(nullptr);
    EXPECT_EQ(DotClasses, nullptr);
    EXPECT_EQ(text(FrmMain->DotAreaResult), "- -.-%");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains("Nothing was analysed"));
    // A step that raises still leaves the window usable.
    const QCursor *cursor = QApplication::overrideCursor();
    {
        RaisingMessages raising;
        FrmPreview->VideoStatus = 2;
        EXPECT_THROW(FrmMain->AnalysebtnClick(nullptr), EConvertError);
    }
    EXPECT_TRUE(FrmMain->File1->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), cursor);
    FrmMain->Capturing = false;
}

TEST_F(Analyse, XmlPerPage)
{
    const QString hot = dir.path() + "/hot";
    FrmSettings->XMLHotFolderOutput->setText(QString());
    // No folder: the memo only, and the operator is told why no file came.
    dialogs.clear();
    FrmMain->XMLbtnClick(nullptr);
    EXPECT_FALSE(QFile::exists(hot + "/KAVR3PRO.xml"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains("no output folder")) << dialogs.messages()[0].toStdString();
    dialogs.clear();
    EXPECT_EQ(FrmSettings->XMLMemo->Lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
    EXPECT_EQ(FrmSettings->XMLMemo->Lines[1], "<TRANSMISSION>");

    FrmSettings->XMLHotFolderOutput->setText(hot);
    // The status bar names the file written.
    switchTo(FrmMain->TransmissionTab);
    FrmMain->OutputXML1->trigger();
    EXPECT_EQ(ReadXml(dir.readFile("hot/KAVR3PRO.xml"))[0].first, "TRANSMISSION");
    EXPECT_EQ(FrmMain->StatusPanel(8), "XML: " + hot + "/KAVR3PRO.xml");
    EXPECT_TRUE(dialogs.messages().empty());

    // The hole table: one group per row, measured or not.
    switchTo(FrmMain->Holepage);
    FrmMain->HoleCounter = 0;
    FrmMain->HoleGrid->SetRow(0);
    CurPixelPerInch = 2540;
    PDot big = dotpool::Alloc();
    big->fsize = 1000;
    BiggestDot = big;
    FrmMain->SetHoleValues();
    BiggestDot = nullptr;
    EXPECT_EQ(FrmMain->HoleCounter, 1);
    EXPECT_EQ(FrmMain->HoleCount->text(), QStringLiteral("1/%1").arg(FrmMain->HoleGrid->RowCount()));
    FrmMain->XMLbtnClick(nullptr);
    const auto holes = ReadXml(dir.readFile("hot/KAVR3PRO.xml"));
    EXPECT_EQ(holes[0].first, "MICROPERFORATION");
    EXPECT_EQ(holes.size(), size_t(1 + 3 * FrmMain->HoleGrid->RowCount()));
    EXPECT_EQ(holes[2].second, plat::FormatFixed(2 * std::sqrt(1000 / M_PI) * 10, 5, 1));

    // 4Color: the print block with its channel; "µm" as UTF-8 bytes.
    switchTo(FrmMain->ColorTab);
    FrmMain->ResDotSize->setText(QStringLiteral(" 36.3µm"));
    FrmMain->XMLbtnClick(nullptr);
    const QByteArray bytes = dir.readFile("hot/KAVR3PRO.xml");
    EXPECT_TRUE(bytes.contains("<PRINT>\r\n<PRINTANALYSIS>\r\n"));
    EXPECT_TRUE(bytes.contains("<DOTSIZE> 36.3\xC2\xB5m</DOTSIZE>"));

    // An unwritable folder: the error box, the earlier file whole.
    QFile::setPermissions(hot, QFile::ReadOwner | QFile::ExeOwner);
    if (!QFileInfo(hot).isWritable()) {
        dialogs.clear();
        switchTo(FrmMain->TransmissionTab);
        FrmMain->XMLbtn->click();
        EXPECT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dir.readFile("hot/KAVR3PRO.xml"), bytes);
        EXPECT_EQ(FrmSettings->XMLMemo->Lines[1], "<TRANSMISSION>");
    }
    QFile::setPermissions(hot, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Dense overprints on generated frames of known coverage: MakeCmykPrint
// lays each ink's round-dot screen (holes above 50 %) at its own angle, so
// every ink covers exactly its share of whole cells; the inks are filters
// over the paper, with the simulated device's paper (0.88) and what its
// inks let through of blue, green and red; blurred (sigma 1 pixel) and
// noisy (3 levels) as a capture is. The rows run at 150, 120 and 100 L/inch
// (100, 125 and 150 pixels on the 15000 ppi tags), yellow under dense cyan
// and magenta. Black is read, not held to the truth: the key takes the
// neutral spots where the three coloured inks overprint for black, and
// misses black over a coloured ink (see DenseFourColourPrints).
TEST_F(Analyse, GeneratedDenseFourColourPrints)
{
    switchTo(FrmMain->ColorTab);
    FrmMain->PlateTypeTrans->setCurrentIndex(0);
    FrmMain->RGBGroup->setCurrentIndex(5); // 4C: every ink
    QLabel *const labels[3] = {FrmMain->CyanRes, FrmMain->MagentaRes, FrmMain->YellowRes};
    struct Print {
        double period, cmyk[4];
    };
    const Print prints[] = {{100, {70, 60, 30, 20}}, {125, {55, 30, 45, 5}}, {150, {50, 50, 50, 10}}};
    const double filter[4][3] = {{0.95, 0.65, 0.15}, {0.55, 0.15, 0.90}, {0.15, 0.95, 1.0}, {0.1, 0.1, 0.1}};
    for (const Print &p : prints) {
        SCOPED_TRACE(testing::Message() << p.period << " px " << p.cmyk[0] << "/" << p.cmyk[1] << "/" << p.cmyk[2]
                                        << "/" << p.cmyk[3]);
        testsupport::CmykPrintLayout layout;
        layout.period = p.period;
        layout.blur = 1;
        layout.noise = 3;
        std::copy(std::begin(p.cmyk), std::end(p.cmyk), layout.coverage);
        for (int i = 0; i < 4; ++i)
            std::copy(std::begin(filter[i]), std::end(filter[i]), layout.filter[i]);
        std::fill(std::begin(layout.paper), std::end(layout.paper), 0.88);
        place(testsupport::MakeCmykPrint(960, 768, layout), colorprint, 5);
        FrmMain->AnalysebtnClick(nullptr);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(Number(text(labels[i])), p.cmyk[i], 2.0) << labels[i]->objectName().toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^ *\\d+\\.\\d\\d%$")).match(text(FrmMain->BlackRes)).hasMatch())
            << text(FrmMain->BlackRes).toStdString();
    }
}

TEST_F(Analyse, ReportChecksWhileTheReportWindowIsClosed)
{
    ASSERT_FALSE(FrmReports->isVisible());
    FrmMain->PlateTypeTrans->setCurrentIndex(5);
    for (auto check : {&TFrmMain::SetLaserCheck, &TFrmMain::SetFocusTestCheck, &TFrmMain::SetStainCheck,
                       &TFrmMain::SetPlateCheck, &TFrmMain::SetMinDotCheck})
        (FrmMain->*check)();
    EXPECT_FALSE(FrmReports->isVisible());
    EXPECT_TRUE(FrmMain->ReportImg->isHidden());
    // Parked as the icon: the plate check shows the window even without data.
    FrmMain->ReportImg->show();
    FrmMain->SetPlateCheck();
    EXPECT_TRUE(FrmReports->isVisible());
    EXPECT_TRUE(FrmMain->ReportImg->isHidden());
    FrmReports->hide();
}

TEST_F(Analyse, InkSelectorsAndSliderLabels)
{
    switchTo(FrmMain->ColorTab);
    Mouse(FrmMain->MagentaRes, true);
    EXPECT_EQ(FrmMain->RGBGroup->currentIndex(), 1);
    Mouse(FrmMain->KResShape, false);
    EXPECT_EQ(FrmMain->RGBGroup->currentIndex(), 3);
    Mouse(FrmMain->BShape, false);
    EXPECT_EQ(CyanInkType, 2);
    EXPECT_TRUE(FrmMain->BShape->styleSheet().contains("black"));
    EXPECT_TRUE(FrmMain->CShape->styleSheet().contains("white"));
    Mouse(FrmMain->MRShape, false);
    EXPECT_EQ(MagentaInkType, 1);
    CyanInkType = 1;
    FrmMain->TrBrBar->SetPosition(5);
    Mouse(FrmMain->BRLabTR, true);
    EXPECT_EQ(FrmMain->TrBrBar->Position(), 0);
}

} // namespace

// The result picture: with a class found, the class drawn over the analysed
// image, the same whatever the result image held before (nothing of the
// detection's edges shows); with none, the detection's edges over the image,
// as the detection itself paints them.
TEST_F(Analyse, ClassDrawnOverThePictureWhateverItHeldBefore)
{
    struct Case {
        const char *name;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"transmission film",
         [this] {
             switchTo(FrmMain->TransmissionTab);
             FrmMain->PlateTypeTrans->setCurrentIndex(6);
             place(testsupport::SceneBitmap(testsupport::HalftoneScene(0.30, 100, 15), false), transmission);
         }},
        {"offset plate",
         [this] {
             switchTo(FrmMain->ReflectionTab);
             FrmMain->PlateTypeTrans->setCurrentIndex(5);
             FrmMain->POSRbtn->setChecked(true);
             place(testsupport::SceneBitmap(testsupport::HalftoneScene(0.30, 100, 15), true), reflection);
         }},
        {"black elastomer",
         [this] {
             switchTo(FrmMain->ReflectionTab);
             FrmMain->PlateTypeTrans->setCurrentIndex(3);
             FrmMain->LockScreenRuling = 0;
             FrmMain->POSRbtn->setChecked(true);
             place(testsupport::SceneBitmap(testsupport::HalftoneScene(0.40, 100, 15), true), reflection);
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        k.setUp();
        FrmMain->AnalysebtnClick(nullptr);
        ASSERT_NE(CurrentClass, nullptr);
        const TBitmap shown = FrmMain->rBild;
        EXPECT_FALSE(shown.Image() == FrmMain->iBild.Image());
        k.setUp();
        FrmMain->rBild.Canvas().Brush.Color = clRed;
        FrmMain->rBild.Canvas().FillRect(TRect{0, 0, ImageWidth, ImageHeight});
        FrmMain->AnalysebtnClick(nullptr);
        ASSERT_NE(CurrentClass, nullptr);
        EXPECT_TRUE(FrmMain->rBild.Image() == shown.Image());
    }
}

TEST_F(Analyse, EdgesShownWhenNoClassIsFound)
{
    switchTo(FrmMain->TransmissionTab);
    FrmMain->PlateTypeTrans->setCurrentIndex(6);
    TBitmap img = testsupport::MakeUniform(ImageWidth, ImageHeight, RGB(200, 200, 200));
    testsupport::DrawDisc(img, 300, 300, 40, clBlack);
    testsupport::DrawDisc(img, 900, 650, 25, clBlack);
    testsupport::AddNoise(img, 4, 5);
    place(img, transmission);
    FrmMain->AnalysebtnClick(nullptr);
    ASSERT_EQ(DotClasses, nullptr);
    const TBitmap shown = FrmMain->rBild;

    TBitmap expected = FrmMain->iBild;
    ResetAnalysis();
    AllDots = FindDots(FrmMain->iBild, expected, LabelMap, ThresholdMap, 0, MinObjSize, 0, 0,
                       TRect{0, 0, ImageWidth, ImageHeight});
    EXPECT_FALSE(expected.Image() == FrmMain->iBild.Image());
    EXPECT_TRUE(shown.Image() == expected.Image());
}

// The Transmission page's picture after Analyse is the result picture with
// the logo and the scale bar, as drawing the result on the page shows it,
// and the page image shows that picture: whatever the picture held before,
// whether the page image still showed it, and at every zoom. Unzoomed the
// page image holds the result's pixels and paints the corner with the logo
// and the bar over them, so what it shows is compared, not its pixmap.
TEST_F(Analyse, PagePictureIsTheResultAsThePageDrawsIt)
{
    switchTo(FrmMain->TransmissionTab);
    FrmMain->PlateTypeTrans->setCurrentIndex(6);
    const TBitmap film = testsupport::SceneBitmap(testsupport::HalftoneScene(0.30, 100, 15), false);
    for (int zoom : {0, 0, 1}) {
        SCOPED_TRACE(zoom);
        FrmMain->zoomon = zoom;
        place(film, transmission);
        TBitmap &picture = FrmMain->ImgTransPicture;
        picture.Canvas().Brush.Color = clRed;
        picture.Canvas().FillRect(TRect{0, 0, picture.Width(), picture.Height()});
        FrmMain->AnalysebtnClick(nullptr);
        ASSERT_NE(CurrentClass, nullptr);
        const TBitmap shown = picture;
        EXPECT_TRUE(FrmMain->ImgTrans->Shown().convertToFormat(QImage::Format_BGR888) == shown.Image());
        FrmMain->DrawImg(FrmMain->rBild, 0);
        EXPECT_TRUE(picture.Image() == shown.Image());
    }
    FrmMain->zoomon = 0;
}

// Each Analyse writes the result picture into a buffer of its own: the
// page image shown after one Analyse keeps its pixels through the next
// ones, wherever it is still held, and the result picture, the page's
// picture and what the page shows agree after each.
TEST_F(Analyse, EarlierPageImagesKeepTheirPixelsThroughLaterAnalyses)
{
    switchTo(FrmMain->TransmissionTab);
    FrmMain->PlateTypeTrans->setCurrentIndex(6);
    std::vector<std::pair<QPixmap, QImage>> held;
    for (double area : {0.30, 0.55, 0.30, 0.70}) {
        SCOPED_TRACE(area);
        place(testsupport::SceneBitmap(testsupport::HalftoneScene(area, 100, 15), false), transmission);
        FrmMain->AnalysebtnClick(nullptr);
        ASSERT_NE(CurrentClass, nullptr);
        TBitmap drawn(FrmMain->ImgTransPicture.Width(), FrmMain->ImgTransPicture.Height());
        display::DrawPage2D(drawn, FrmMain->rBild, 0, display::TDisplayScale{CurPixelPerInch, CurPixelPerInch3D, XYRatio, 0},
                            FrmMain->KAVR3PROLOGOPicture, 1280, 1024);
        EXPECT_TRUE(FrmMain->ImgTrans->Shown().convertToFormat(QImage::Format_BGR888) == drawn.Image());
        const QPixmap shown = FrmMain->ImgTrans->pixmap();
        held.emplace_back(shown, shown.toImage().copy());
        for (const auto &[pixmap, pixels] : held)
            EXPECT_TRUE(pixmap.toImage() == pixels);
    }
    EXPECT_TRUE(FrmMain->ImgTransPicture.Image() == FrmMain->ImgTrans->Shown().convertToFormat(QImage::Format_BGR888));
}
