// Analyse end to end on the simulated device: a sample of known dot area,
// period and angle lies under the head, the operator presses Preview,
// Capture and Analyse in the real window, and the camera delivers its frames
// at its own pace on the pump's fake clock. The result panel, the first
// alternative line and the result XML must tell the sample's truth.
#include "MainWindowFixture.h"

#include "Analyze.h"
#include "Controls.h"
#include "Pump.h"
#include "Runtime.h"
#include "SampleStage.h"
#include "SimCamera.h"
#include "SimDevice.h"
#include "StoredImage.h"
#include "SysUtils.h"
#include "VCap.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

using testsupport::HalftoneScene;

namespace {

// The frame period of the simulated camera on the fake clock (25 frames a second).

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

// The XML file's elements in order (tag, text).
std::vector<std::pair<QString, QString>> ReadXml(const QByteArray &bytes)
{
    std::vector<std::pair<QString, QString>> out;
    QXmlStreamReader r(bytes);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement) {
            out.push_back({r.name().toString(), QString()});
            if (r.readNext() == QXmlStreamReader::Characters)
                out.back().second = r.text().toString();
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

class AnalyseCapture : public SimCameraFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startOnLiveSimCamera(sim);
        FrmSettings->XMLHotFolderOutput->setText(dir.path() + "/hot");
        dialogs.clear();
    }

    // Preview, Capture and Analyse on a page with the sample and plate type.
    void measure(QWidget *page, const SimSceneParams &sample, int plateType, int channel = -1)
    {
        sim->Settings()->scene = sample;
        FrmMain->SetActivePage(page);
        FrmMain->ImgPageControlChange(nullptr);
        FrmMain->PlateTypeTrans->setCurrentIndex(plateType);
        ASSERT_EQ(FrmMain->PlateTypeTrans->currentIndex(), plateType);
        if (channel >= 0)
            FrmMain->RGBGroup->setCurrentIndex(channel);
        ASSERT_NO_FATAL_FAILURE(previewCaptureAnalyse());
        expectNoBoxShown();
    }
    QString text(QLabel *l) const { return l->text(); }
    // The panel's area and ruling against the truth; the shown class's angle.
    void expectClassResult(double area, double period, double angle, int units)
    {
        ASSERT_NE(CurrentClass, nullptr);
        const QString shownArea = text(FrmMain->DotAreaResult);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^ ?\\d\\d\\.\\d\\d%?$")).match(shownArea).hasMatch())
            << shownArea.toStdString();
        EXPECT_NEAR(Number(shownArea), area, 1.5);
        const double ruling = 15000 / period * (units == 0 ? 10 / 25.4 : 1);
        const QString lcm = text(FrmMain->LcmResult);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^ *\\d+\\.\\d$")).match(lcm).hasMatch()) << lcm.toStdString();
        EXPECT_NEAR(Number(lcm), ruling, 0.005 * ruling);
        EXPECT_LT(AngleDiff(CurrentClass->alpha, angle), 0.5) << CurrentClass->alpha;
        // The first alternative line is the shown class.
        ASSERT_GT(FrmMain->AlternativeCBox->count(), 0);
        EXPECT_EQ(FrmMain->AlternativeCBox->currentIndex(), 0);
        // Index width 2, area with one decimal, ruling width 3 and its unit.
        const QString line = FrmMain->AlternativeCBox->itemText(0);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^([ \\d]\\d): ([ \\d]\\d\\.\\d)% ([ \\d]{2}\\d)(L/cm|LPI)$")).match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        EXPECT_EQ(m.captured(1).trimmed().toInt(), CurrentClass->index);
        EXPECT_NEAR(Number(m.captured(2)), Number(shownArea), 0.051) << line.toStdString();
        EXPECT_NEAR(m.captured(3).trimmed().toInt(), Number(lcm), 0.51) << line.toStdString();
        EXPECT_EQ(m.captured(4), units == 0 ? "L/cm" : "LPI");
    }
    // Output XML through its menu item, read back.
    std::vector<std::pair<QString, QString>> outputXml()
    {
        FrmMain->OutputXML1->trigger();
        return ReadXml(dir.readFile("hot/KAVR3PRO.xml"));
    }
};

TEST_F(AnalyseCapture, TransmissionFilms)
{
    struct Film {
        double area, period, angle;
    };
    for (const Film f : {Film{0.30, 100, 15}, Film{0.70, 60, 37.5}})
        for (const int type : {6, 5}) // FILM POS, FILM NEG
            for (const int units : {1, 0}) {
                SCOPED_TRACE(testing::Message() << f.area << " " << f.period << " " << f.angle << " type " << type
                                                << " units " << units);
                FrmMain->Units = units;
                ASSERT_NO_FATAL_FAILURE(measure(FrmMain->TransmissionTab, HalftoneScene(f.area, f.period, f.angle), type));
                const double truth = type == 6 ? 100 * f.area : 100 - 100 * f.area;
                ASSERT_NO_FATAL_FAILURE(expectClassResult(truth, f.period, f.angle, units));
                EXPECT_EQ(CurrentClass->isBlack, f.area < 0.5);
                const auto xml = outputXml();
                ASSERT_EQ(xml.size(), 8u);
                EXPECT_EQ(xml[0].first, "TRANSMISSION");
                EXPECT_EQ(xml[1].second, FrmMain->PlateTypeTrans->currentText());
                EXPECT_EQ(xml[2].second, text(FrmMain->DotAreaResult));
                EXPECT_EQ(xml[3].second, text(FrmMain->LcmResult));
                EXPECT_EQ(xml[4].second, text(FrmMain->ResDotSize));
            }
}

TEST_F(AnalyseCapture, ReflectionOffsetPlate)
{
    FrmMain->Units = 1;
    // Dark dots covering 30 % of the paper under the ring. Offset NEG is a
    // negative type: like FILM NEG, the panel shows 100 minus the dark share;
    // Offset POS the dark share. The alternatives list gives each class's
    // area as the panel does.
    for (const auto &[type, area] : {std::pair{5, 70.0}, {6, 30.0}}) { // Offset NEG, Offset POS
        SCOPED_TRACE(type);
        ASSERT_NO_FATAL_FAILURE(measure(FrmMain->ReflectionTab, HalftoneScene(0.30, 100, 15), type));
        EXPECT_EQ(FrmMain->POSRbtn->isChecked(), type == 6);
        ASSERT_NO_FATAL_FAILURE(expectClassResult(area, 100, 15, 1));
    }
    // The other polarity, chosen by hand: the panel and the line turn together.
    FrmMain->NEGRBtn->click();
    ASSERT_FALSE(CurrentClass->isPos);
    ASSERT_NO_FATAL_FAILURE(expectClassResult(70, 100, 15, 1));
    const auto xml = outputXml();
    ASSERT_FALSE(xml.empty());
    EXPECT_EQ(xml[0].first, "REFLECTION");
}

TEST_F(AnalyseCapture, FourColourPrint)
{
    SimSceneParams print;
    print.kind = SimSceneKind::CmykPrint;
    print.period = 96;
    const double truth[4] = {print.cmyk[0], print.cmyk[1], print.cmyk[2], print.cmyk[3]}; // cyan, magenta, yellow, black
    QLabel *const labels[4] = {FrmMain->CyanRes, FrmMain->MagentaRes, FrmMain->YellowRes, FrmMain->BlackRes};
    ASSERT_NO_FATAL_FAILURE(measure(FrmMain->ColorTab, print, 0, 5)); // 4C
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(labels[i]->objectName().toStdString());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^ *\\d+\\.\\d\\d%$")).match(text(labels[i])).hasMatch())
            << text(labels[i]).toStdString();
    }
    // Each ink within 3 points. Black dots touching magenta dots once made
    // magenta read 34.6 %, and spots where cyan, magenta and yellow overlap
    // bent black's lattice (14.1 %).
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(Number(text(labels[i])), 100 * truth[i], 3.0) << labels[i]->objectName().toStdString();
    EXPECT_EQ(text(FrmMain->DotAreaResult), "- -.-%");
}

// HDRC merges seven exposures of the plate into one picture: its dots read
// the outline one frame shows. The merge's sharpening once put a bright ring
// inside every dot and a dark one around it (Medium Flexo: 16 mil and
// 124.8 % from one frame, 21 mil and 162 % from HDRC).
TEST_F(AnalyseCapture, HdrcReadsAPlatesEdgesAsOneFrameDoes)
{
    constexpr int MediumFlexo = 1;
    TPageSample plate;
    ASSERT_TRUE(PageSample(0, MediumFlexo, plate));
    sim->Settings()->scene = plate.Scene;
    FrmMain->SetActivePage(FrmMain->TransmissionTab);
    FrmMain->ImgPageControlChange(nullptr);
    FrmMain->PlateTypeTrans->setCurrentIndex(MediumFlexo);
    FrmMain->PlateTypeTransChange(FrmMain->PlateTypeTrans);
    ASSERT_NO_FATAL_FAILURE(previewCaptureAnalyse());
    const QString perimeter = text(FrmMain->ResPerimeter), edge = text(FrmMain->ResEdgeFactor);
    const double area = Number(text(FrmMain->DotAreaResult));
    FrmMain->TRHDRCbx->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(previewCaptureAnalyse());
    FrmMain->TRHDRCbx->setChecked(false);
    expectNoBoxShown();
    EXPECT_EQ(FrmMain->scam[6], 12); // the HDRC set was merged
    EXPECT_EQ(text(FrmMain->ResPerimeter), perimeter);
    EXPECT_NEAR(Number(QString(text(FrmMain->ResEdgeFactor)).remove(QLatin1Char('%'))),
                Number(QString(edge).remove(QLatin1Char('%'))), 1.0);
    EXPECT_NEAR(Number(text(FrmMain->DotAreaResult)), area, 1.0);
}

// Dense overprints: all four inks between 5 and 70 %, yellow under heavy
// cyan and magenta; light prints where black dots are as large as the
// coloured ones beside them. Every cell of the simulated print holds each ink's dot
// of its coverage exactly, and an ink's reading is its dots' mean over their
// cells, so the coverage is the truth. Heavy cyan and magenta once pushed
// yellow's density threshold to its floor (yellow 4.5 points low), black
// dots of a light print joined a coloured ink's class (10 % read 35), and
// black dots that the key misses, interleaved with cyan's, shortened cyan's
// period (5 % under 70 % magenta read 12.2, 15/15/15/15 read 18.8).
TEST_F(AnalyseCapture, DenseFourColourPrints)
{
    QLabel *const labels[4] = {FrmMain->CyanRes, FrmMain->MagentaRes, FrmMain->YellowRes, FrmMain->BlackRes};
    const double prints[][4] = {
        {0.55, 0.30, 0.30, 0.05}, {0.70, 0.60, 0.45, 0.20}, {0.60, 0.45, 0.40, 0.10}, {0.65, 0.55, 0.35, 0.15},
        {0.50, 0.50, 0.50, 0.10}, {0.20, 0.40, 0.60, 0.05}, {0.10, 0.10, 0.10, 0.00}, {0.10, 0.10, 0.10, 0.10},
        {0.05, 0.05, 0.05, 0.05}, {0.05, 0.10, 0.70, 0.05}, {0.70, 0.05, 0.20, 0.05}, {0.05, 0.70, 0.20, 0.05},
        {0.15, 0.15, 0.15, 0.15}};
    for (const auto &cmyk : prints) {
        SCOPED_TRACE(testing::Message() << cmyk[0] << "/" << cmyk[1] << "/" << cmyk[2] << "/" << cmyk[3]);
        SimSceneParams print;
        print.kind = SimSceneKind::CmykPrint;
        print.period = 96;
        std::copy(std::begin(cmyk), std::end(cmyk), print.cmyk);
        ASSERT_NO_FATAL_FAILURE(measure(FrmMain->ColorTab, print, 0, 5)); // 4C: every ink
        // Black within 2 points of its ink, as the coloured inks. Where cyan,
        // magenta and yellow overprint the print is as dark and neutral as
        // black ink in every light (the screens lie at their own angles, so
        // those spots cover c m y of the print); on a dense print whose
        // overprint hides black beyond that tolerance, the field says so
        // instead of a number. (Black was let up to those spots' share
        // above its truth, and 70/60/45/20 read 36.5 %.)
        const double overprint = cmyk[0] * cmyk[1] * cmyk[2];
        const bool hidden = text(FrmMain->BlackRes) == QStringLiteral("--.-%");
        if (hidden) {
            EXPECT_GE(overprint, 0.1);
            EXPECT_TRUE(FrmMain->StatusPanel(8) == BlackHiddenText() || FrmMain->StatusPanel(8) == InkHiddenText(2))
                << FrmMain->StatusPanel(8).toStdString();
        } else {
            EXPECT_NEAR(Number(text(FrmMain->BlackRes)), 100 * cmyk[3], 2.0);
        }
        // A coloured ink the overprint hides (yellow's dots over dense cyan
        // and magenta) says so too, and black with it.
        for (int i = 0; i < 3; ++i) {
            if (text(labels[i]) == QStringLiteral("--.-%")) {
                EXPECT_TRUE(hidden) << labels[i]->objectName().toStdString();
                continue;
            }
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^ *\\d+\\.\\d\\d%$")).match(text(labels[i])).hasMatch())
                << text(labels[i]).toStdString();
            EXPECT_NEAR(Number(text(labels[i])), 100 * cmyk[i], 2.0) << labels[i]->objectName().toStdString();
        }
        if (!hidden) {
            EXPECT_TRUE(
                QRegularExpression(QStringLiteral("^ *\\d+\\.\\d\\d%$")).match(text(FrmMain->BlackRes)).hasMatch());
        }
    }
}

} // namespace
