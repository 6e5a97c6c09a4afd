// The offset-print window's analyses on images of the offset-print scene:
// the edge-sharpness sweep, line quality, mottle and its spectrum, and the
// batch exports over a folder of patches.
#include "OffsetFixture.h"

#include "Analyze.h"
#include "Dialogs.h"
#include "ImageBuilders.h"
#include "MyFFT.h"
#include "OffsetLogic.h"
#include "RaisingDialogs.h"
#include "Runtime.h"
#include "SysUtils.h"
#include "XLSDateiUnit.h"
#include "XlsRead.h"
#include "mymath.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QtEndian>

#include <cmath>

namespace {

class OffsetAnalyses : public OffsetFixture {
protected:
    void SetUp() override
    {
        OffsetFixture::SetUp();
        if (HasFailure())
            return;
        open();
    }
    QString cell(TStringGrid *g, int c, int r) const { return g->Cell(c, r); }
};

// Every point of every series of the chart lies within its axes, and the
// axes show something: a chart left on 0..1 around points far outside shows
// nothing.
testing::AssertionResult ShowsEveryPoint(QChartView *view)
{
    QChart *chart = view->chart();
    const auto axes = [chart](Qt::Orientation o) {
        const QList<QAbstractAxis *> a = chart->axes(o);
        return a.size() == 1 ? qobject_cast<QValueAxis *>(a[0]) : nullptr;
    };
    QValueAxis *x = axes(Qt::Horizontal), *y = axes(Qt::Vertical);
    if (!x || !y)
        return testing::AssertionFailure() << "not one value axis each way";
    int points = 0;
    for (QAbstractSeries *a : chart->series()) {
        const auto *s = qobject_cast<QLineSeries *>(a);
        for (const QPointF &p : s->points()) {
            ++points;
            if (p.x() < x->min() || p.x() > x->max() || p.y() < y->min() || p.y() > y->max())
                return testing::AssertionFailure() << "point (" << p.x() << ", " << p.y() << ") outside x "
                                                   << x->min() << ".." << x->max() << ", y " << y->min() << ".."
                                                   << y->max();
        }
    }
    if (points == 0)
        return testing::AssertionFailure() << "no points";
    return testing::AssertionSuccess();
}

} // namespace

TEST_F(OffsetAnalyses, EdgeSweepOnATaggedTint)
{
    SimSceneParams s = Patch(1, 0);
    s.dotArea = 0.40;
    s.period = 100;
    s.angleDeg = 15;
    place(Capture(s, 0));
    FrmMain->LockScreenRuling = 0;
    FrmMain->DensTHbar->SetPosition(4); // the operator's density offset
    w().Offsetpages->setCurrentIndex(2);
    w().AnalysebtnClick();
    EXPECT_TRUE(dialogs.messages().empty());
    int read = 0;
    for (int r = 1; r <= 11; ++r) {
        EXPECT_EQ(cell(w().Resgrid, 0, r), QString::number(r));
        EXPECT_FALSE(cell(w().Resgrid, 1, r).isEmpty()) << r;
        read += HasValueText(cell(w().Resgrid, 1, r));
    }
    // A point for every step that read a dot area (a step that read none has none).
    EXPECT_GT(read, 0);
    EXPECT_EQ(w().DotSeries->count(), read);
    EXPECT_TRUE(ShowsEveryPoint(w().ResChart));
    EXPECT_EQ(FrmMain->DensTHbar->Position(), 4);
    EXPECT_EQ(FrmMain->LockScreenRuling, 0);
    EXPECT_EQ(FrmMain->GScreenRuling, -1.0);
    EXPECT_TRUE(w().Analysebtn->isEnabled());
}

TEST_F(OffsetAnalyses, EdgeSweepWithoutTagsOrInkChannel)
{
    // Nothing is analysed; the results of the patch before go, so that no
    // export shows them under this picture's name.
    struct Case {
        const char *what;
        TBitmap picture;
        bool told;
    };
    SimSceneParams tint = Patch(1, 0);
    tint.dotArea = 0.40;
    tint.period = 100;
    const Case cases[] = {{"without tags", testsupport::SceneBitmap(Patch(1, 0)), true},
                          {"channel 5", Capture(Patch(1, 0), 5), false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        place(Capture(tint, 0));
        w().AnalysebtnClick();
        ASSERT_FALSE(cell(w().Resgrid, 1, 1).isEmpty());
        dialogs.clear();
        place(k.picture);
        FrmMain->DensTHbar->SetPosition(6);
        w().AnalysebtnClick();
        ASSERT_EQ(dialogs.messages().size(), k.told ? 1u : 0u);
        if (k.told) {
            EXPECT_EQ(dialogs.messages()[0], LangMessage(4));
        }
        EXPECT_EQ(w().DotSeries->count(), 0);
        for (int r = 1; r < w().Resgrid->RowCount(); ++r)
            for (int c = 0; c < w().Resgrid->ColCount(); ++c)
                EXPECT_EQ(cell(w().Resgrid, c, r), QString()) << r << "," << c;
        EXPECT_EQ(FrmMain->DensTHbar->Position(), 6) << "the operator's slider is kept";
    }
}

TEST_F(OffsetAnalyses, EdgeSweepRestoresSliderAndScreeningAfterAnException)
{
    place(Capture(Patch(1, 0), 0));
    FrmMain->LockScreenRuling = 1;
    FrmMain->GScreenRuling = 42;
    FrmMain->DensTHbar->SetPosition(8);
    // The main Analyse captures first while the picture is live; no frame
    // comes, and its time-out message raises.
    FrmPreview->VideoStatus = 2;
    FrmMain->AnalyseCaptureWaitMs = 10;
    bool raised = false;
    {
        RaisingMessages raising;
        try {
            w().AnalysebtnClick();
        } catch (const Exception &) {
            raised = true;
        }
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(FrmMain->DensTHbar->Position(), 8);
    EXPECT_EQ(FrmMain->LockScreenRuling, 1);
    EXPECT_EQ(FrmMain->GScreenRuling, 42);
    EXPECT_FALSE(w().Busy());
    EXPECT_TRUE(w().Capturebtn->isEnabled());
}

// A coarse screen of bright dots (paper showing through an 80 % tint): the
// sweep runs at the screen's ruling held fixed on the picture with white grid
// lines drawn between the dots (through the ink, not across the paper holes)
// and its tags written with the page's brightness; afterwards the picture is
// the capture again, as a Save or an export then stores it.
TEST_F(OffsetAnalyses, EdgeSweepOnACoarseBrightScreen)
{
    SimSceneParams s = Patch(1, 0);
    s.dotArea = 0.80;
    s.period = 100;
    s.angleDeg = 15;
    const TBitmap before = Capture(s, 0);
    place(before);
    FrmMain->Units = 1;
    FrmMain->LockScreenRuling = 0;
    FrmMain->BRReflBar->SetPosition(5);
    w().Offsetpages->setCurrentIndex(2);
    // The picture each step of the sweep analyses.
    TBitmap swept;
    const QMetaObject::Connection spy = QObject::connect(w().DotSeries, &QXYSeries::pointAdded, [&swept] {
        if (swept.Empty())
            swept = FrmMain->iBild;
    });
    w().AnalysebtnClick();
    QObject::disconnect(spy);
    EXPECT_TRUE(dialogs.messages().empty());
    ASSERT_FALSE(swept.Empty());

    // Paper reads about 224 in the red byte, the cyan ink about 34.
    int white = 0, onInk = 0;
    for (int y = 0; y + 1 < ImageHeight; ++y) {
        const uint8_t *p = swept.ScanLine(y), *q = before.ScanLine(y);
        for (int x = 0; x < ImageWidth; ++x)
            if (p[3 * x] == 255 && p[3 * x + 1] == 255 && p[3 * x + 2] == 255) {
                ++white;
                onInk += q[3 * x + 2] < 129;
            }
    }
    EXPECT_GT(white, 10 * ImageWidth);
    EXPECT_GT(onInk, 0.95 * white);

    uint16_t ppi = 0;
    uint8_t scs, gain, ptype, gbr, br, ct, sh;
    ImgTypes type = unknown;
    int colour = -1;
    ASSERT_TRUE(TFrmPreview::GetPPI(swept, ppi, scs, gain, ptype, gbr, br, ct, sh, type, colour));
    EXPECT_EQ(ppi, Ppi);
    EXPECT_EQ(scs, 10);
    EXPECT_EQ(gain, 32);
    EXPECT_EQ(ptype, 2);
    EXPECT_EQ(gbr, 25);
    EXPECT_EQ(br, 100);
    EXPECT_EQ(ct, 30);
    EXPECT_EQ(type, colorprint);
    EXPECT_EQ(colour, 0);
    // Afterwards the capture as it was, every pixel and tag.
    EXPECT_TRUE(FrmMain->iBild.Image() == before.Image());

    // Every step measured at the one ruling the coarse pass found, which is
    // the screen's own to the text's last digit (its lattice fit lands a few
    // hundredths of a line off 150.0, on either side of the text's rounding
    // depending on the threshold); the screening restored.
    const QString held = cell(w().Resgrid, 2, 2).trimmed();
    EXPECT_NEAR(ParseValueText(held), 150.0, 0.1 + 1e-9);
    for (int r = 2; r <= 11; ++r) {
        EXPECT_EQ(cell(w().Resgrid, 2, r).trimmed(), held) << r;
        EXPECT_NEAR(ParseValueText(cell(w().Resgrid, 1, r)), 80, 3) << r;
    }
    EXPECT_FALSE(w().DotImage->pixmap().isNull());
    EXPECT_EQ(FrmMain->LockScreenRuling, 0);
    EXPECT_EQ(FrmMain->GScreenRuling, -1.0);
}

TEST_F(OffsetAnalyses, SimulatedDotOfEqualSteps)
{
    // A 100 µm dot at every step: every circle 100 pixels in radius.
    int r[21] = {};
    for (int j = 1; j <= 11; ++j)
        r[j] = offset::SweepRadius(100, 0);
    struct Case {
        bool dark;
        TColor inside, outside;
    };
    // Bright dots draw the circles outwards in (the eleventh, black, on top);
    // dark dots inwards out (the first on top).
    for (const Case c : {Case{false, RGB(0, 0, 0), clWhite}, Case{true, RGB(230, 230, 230), clBlack}}) {
        w().DrawDotSim(r, 11, c.dark);
        TCanvas &pic = w().DotSimPicture.Canvas();
        EXPECT_EQ(TColor(pic.Pixels(101, 200)), c.inside) << c.dark;
        EXPECT_EQ(TColor(pic.Pixels(200, 101)), c.inside) << c.dark;
        EXPECT_EQ(TColor(pic.Pixels(98, 200)), c.outside) << c.dark;
        EXPECT_EQ(TColor(pic.Pixels(200, 98)), c.outside) << c.dark;
    }
}

TEST_F(OffsetAnalyses, LineQualityOnBars)
{
    // Black bars: dark in every channel, so also on the Transmission page.
    SimSceneParams s = Patch(2, 3);
    s.offset.lineWidth = 59.055; // 100 µm at 15000 ppi
    s.period = 4 * 59.055;
    s.angleDeg = 0;
    place(Capture(s, 0));
    FrmMain->Units = 0;
    FrmMain->RGBGroup->setCurrentIndex(0);
    w().Offsetpages->setCurrentIndex(3);
    w().LineWidthbtnClick();
    int lines = 0, spaces = 0;
    for (int r = 1; r < w().LWGrid->RowCount() && !cell(w().LWGrid, 0, r).isEmpty(); ++r) {
        const QString kind = cell(w().LWGrid, 1, r);
        const double width = ParseValueText(cell(w().LWGrid, 2, r));
        EXPECT_TRUE(cell(w().LWGrid, 2, r).endsWith(QStringLiteral("µm")));
        if (kind == QStringLiteral("Line")) {
            ++lines;
            EXPECT_NEAR(width, 100, 3) << r;
        } else {
            ASSERT_EQ(kind, QStringLiteral("Space"));
            ++spaces;
            EXPECT_NEAR(width, 300, 9) << r;
        }
    }
    EXPECT_GE(lines, 4);
    EXPECT_GE(spaces, 3);
    EXPECT_EQ(w().LineSeries->count(), 2 * lines);
    EXPECT_EQ(w().WhiteSeries->count(), 2 * spaces);
    EXPECT_TRUE(ShowsEveryPoint(w().Linechart));
    EXPECT_EQ(cell(w().LWGrid, 2, 0), QStringLiteral("µm"));

    // The same picture on the Transmission page: dark stretches read "Space".
    FrmMain->SetActivePage(FrmMain->TransmissionTab);
    w().LineWidthbtnClick();
    FrmMain->SetActivePage(FrmMain->ColorTab);
    bool sawSpace = false;
    for (int r = 1; r < w().LWGrid->RowCount() && !cell(w().LWGrid, 0, r).isEmpty(); ++r)
        if (ParseValueText(cell(w().LWGrid, 2, r)) < 200)
            sawSpace |= cell(w().LWGrid, 1, r) == QStringLiteral("Space");
    EXPECT_TRUE(sawSpace);
}

// On the Transmission page the line run reads the threshold map of the
// picture it analyses, whatever filled the map since (here a Dot Shape
// picture loaded on its page).
TEST_F(OffsetAnalyses, LineQualityReadsThePicturesOwnMap)
{
    SimSceneParams s = Patch(2, 3);
    s.offset.lineWidth = 59.055;
    s.period = 4 * 59.055;
    s.angleDeg = 0;
    place(Capture(s, 0));
    FrmMain->SetActivePage(FrmMain->TransmissionTab);
    // The Surface box makes the page's map of its picture.
    FrmMain->SuSTbx->setChecked(true);
    FrmMain->SuSTbx->setChecked(false);
    w().Offsetpages->setCurrentIndex(3);
    const auto grid = [&] {
        w().LineWidthbtnClick();
        QStringList rows;
        for (int r = 1; r < w().LWGrid->RowCount(); ++r)
            for (int c = 0; c < w().LWGrid->ColCount(); ++c)
                rows << cell(w().LWGrid, c, r);
        return rows;
    };
    const QStringList first = grid();
    ASSERT_FALSE(first[0].isEmpty());

    const QString side = inFolder(QStringLiteral("side.bmp"));
    testsupport::MakeGradient(1000, 1000, clBlack, clWhite).SaveToFile(side);
    FrmMain->SetActivePage(FrmMain->DotShapeTab);
    dialogs.FileNext(side);
    FrmMain->FileOpenBtnClick();
    FrmMain->SetActivePage(FrmMain->TransmissionTab);
    EXPECT_EQ(grid(), first);
}

TEST_F(OffsetAnalyses, LineQualityListsEveryStretch)
{
    SimSceneParams s = Patch(2, 0);
    s.offset.lineWidth = 20;
    s.period = 40;
    s.angleDeg = 0;
    place(Capture(s, 0));
    FrmMain->RGBGroup->setCurrentIndex(0);
    w().LineWidthbtnClick();
    int rows = 0;
    for (int r = 1; r < w().LWGrid->RowCount(); ++r)
        rows += !cell(w().LWGrid, 0, r).isEmpty();
    EXPECT_GE(rows, 30);
    EXPECT_EQ(w().LWGrid->RowCount(), std::max(25, rows + 1));
}

TEST_F(OffsetAnalyses, MottleRisesWithTheSceneAmplitude)
{
    w().Offsetpages->setCurrentIndex(1);
    double last = -1;
    for (double m : {0.0, 0.05, 0.2}) {
        SimSceneParams s = Patch(0, 2);
        s.offset.mottle = m;
        place(Capture(s, 2));
        w().MottlebtnClick();
        EXPECT_GT(w().myMottle, last) << m;
        EXPECT_EQ(w().MottleRes->text(), offset::MottleText(w().myMottle));
        last = w().myMottle;
    }
    EXPECT_EQ(w().mybit.Width(), 1024);
    EXPECT_EQ(w().mybit.Height(), 1024);
    EXPECT_FALSE(w().MottleImg->pixmap().isNull());
}

TEST_F(OffsetAnalyses, SpectrumClickReadsThePeakItLandsOn)
{
    constexpr double period = 64;
    for (double angle : {30.0, 150.0}) {
        SimSceneParams s = Patch(0, 2);
        s.offset.streakAmplitude = 0.3;
        s.offset.streakPeriod = period;
        s.offset.streakAngleDeg = angle;
        place(Capture(s, 2));
        w().ImgGrp->SetItemIndex(0);
        w().MottlebtnClick();
        const double a = angle * M_PI / 180;
        const int u = plat::RoundInt(1024 / period * std::cos(a)), v = plat::RoundInt(1024 / period * std::sin(a));
        // The strongest component near the expected one.
        double peak = 0;
        for (int dv = -2; dv <= 2; ++dv)
            for (int du = -2; du <= 2; ++du) {
                const TFFTComplex &e = FFTBuffer[offset::BufferIndex(v + dv)][offset::BufferIndex(u + du)];
                peak = std::max(peak, std::hypot(e.re, e.im));
            }
        // What lies at the axis-mirrored spot is noise beside it.
        const TFFTComplex &m = FFTBuffer[offset::BufferIndex(std::abs(v))][offset::BufferIndex(std::abs(u))];
        if (u < 0) {
            EXPECT_LT(std::hypot(m.re, m.im) * 10, peak) << angle;
        }
        QTest::mouseClick(w().MottleImg, Qt::LeftButton, Qt::NoModifier, QPoint(200 + 2 * u + 1, 200 + 2 * v + 1));
        EXPECT_EQ(w().Amplitude->text(), QStringLiteral("A: ") + plat::FormatFixed(peak, 5, 2)) << angle;
        const double um = ParseValueText(w().Periode->text().mid(3));
        EXPECT_NEAR(um, period * 25400 / Ppi, 0.02 * period * 25400 / Ppi) << angle;
    }
    // At the centre the zero frequency is the strongest: no period, the orientation kept.
    const QString orientation = w().OrientationLabel->text();
    QTest::mouseClick(w().MottleImg, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    EXPECT_EQ(w().Periode->text(), QStringLiteral("P: --"));
    EXPECT_EQ(w().OrientationLabel->text(), orientation);

    // The gain slider redraws the spectrum it keeps.
    const QImage before = w().MottleImg->pixmap().toImage();
    w().FFTamplitude->SetPosition(0);
    EXPECT_NE(w().MottleImg->pixmap().toImage(), before);

    // A click on a component of the colour group runs the mottle of that component.
    w().MottleRes->setText(QStringLiteral("x"));
    w().ImgGrp->Button(3)->click();
    EXPECT_EQ(w().ImgGrp->ItemIndex(), 3);
    EXPECT_EQ(w().MottleRes->text(), offset::MottleText(w().myMottle));
}

// The spectrum view answers from the spectrum it shows: the main window's
// mottle (a transform of another picture) in between changes neither a
// click's read-out nor a redraw at another gain.
TEST_F(OffsetAnalyses, SpectrumAnswersFromItsOwnPicture)
{
    SimSceneParams s = Patch(0, 2);
    s.offset.streakAmplitude = 0.3;
    s.offset.streakPeriod = 64;
    s.offset.streakAngleDeg = 30;
    place(Capture(s, 2));
    w().Offsetpages->setCurrentIndex(1);
    w().ImgGrp->SetItemIndex(0);
    w().MottlebtnClick();
    const QPoint at(200 + 2 * 14 + 1, 200 + 2 * 8 + 1); // near the streaks' peak
    QTest::mouseClick(w().MottleImg, Qt::LeftButton, Qt::NoModifier, at);
    const QString amplitude = w().Amplitude->text(), period = w().Periode->text();
    w().FFTamplitude->SetPosition(3);
    const QImage view = w().MottleImg->pixmap().toImage();

    FrmSettings->ExpertMode->setChecked(true);
    place(Capture(Patch(0, 0), 0));
    FrmPreview->VideoStatus = 4;
    FrmMain->Mottlebtn->click();
    ASSERT_FALSE(FrmMain->MottleImg->isHidden()) << "the main window's spectrum was transformed";

    QTest::mouseClick(w().MottleImg, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(w().Amplitude->text(), amplitude);
    EXPECT_EQ(w().Periode->text(), period);
    // Nor does another scale coming into force: the period stays in the
    // scale of the picture the spectrum was taken from.
    CurPixelPerInch = 2 * CurPixelPerInch;
    QTest::mouseClick(w().MottleImg, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(w().Periode->text(), period);
    w().FFTamplitude->SetPosition(4);
    w().FFTamplitude->SetPosition(3);
    EXPECT_EQ(w().MottleImg->pixmap().toImage(), view);
}

namespace {

// Each batch export is a test of its own, so that they run side by side.
class OffsetBatchFiles : public OffsetAnalyses {
protected:
    // Two patches of one kind (0 solid, 1 tint, 2 line) in the folder, listed by Save.
    void layPatches(int kind)
    {
        useFolder();
        for (int i = 0; i < 2; ++i) {
            SimSceneParams s = Patch(kind, 0);
            if (kind == 1) {
                s.dotArea = 0.4;
                s.period = 100;
                s.angleDeg = 15;
            } else if (kind == 0) {
                s.offset.mottle = 0.05 * (i + 1);
            }
            Capture(s, 0).SaveToFile(inFolder(offset::PatchFileName(kind, 0, i, QStringLiteral("sample.bmp"))));
        }
        dialogs.FileNext(inFolder(QStringLiteral("sample.bmp")));
        w().SavebtnClick();
        FrmPreview->VideoStatus = 4;
        QListWidget *const lists[] = {w().SolidList, w().TintList, w().LineList};
        ASSERT_EQ(lists[kind]->count(), 2);
    }
};

} // namespace

TEST_F(OffsetBatchFiles, Tints)
{
    ASSERT_NO_FATAL_FAILURE(layPatches(1));
    w().AnalyzeAllbtnClick();
    QFile t(inFolder(QStringLiteral("Tsample.xls")));
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const QByteArray tBytes = t.readAll();
    t.close();
    EXPECT_EQ(w().Gauge1->value(), w().Gauge1->maximum());
    EXPECT_EQ(w().Gauge1->maximum(), 2);
    // As a spreadsheet reader sees it: the headings, each entry's name at its
    // block's first row, the percent of the tint column a number.
    const testsupport::XlsBook tBook = testsupport::ReadXls(inFolder(QStringLiteral("Tsample.xls")));
    ASSERT_TRUE(tBook.error.isEmpty()) << tBook.error.toStdString();
    const testsupport::XlsSheet &tSheet = tBook.sheets.at(0);
    EXPECT_EQ(tSheet.name, QStringLiteral("Tsample"));
    EXPECT_EQ(tSheet.at(0, 0).text, QStringLiteral("Imagefile"));
    EXPECT_EQ(tSheet.at(0, 1).text, cell(w().Resgrid, 0, 0));
    EXPECT_EQ(tSheet.at(1, 0).text, QStringLiteral("T0000sample.bmp"));
    EXPECT_EQ(tSheet.at(17, 0).text, QStringLiteral("T0001sample.bmp"));
    for (int r = 1; r < w().Resgrid->RowCount(); ++r)
        for (int c = 0; c < w().Resgrid->ColCount(); ++c) {
            const TXlsCell x = XlsCellFromText(cell(w().Resgrid, c, r));
            const testsupport::XlsCell got = tSheet.at(16 + r, c + 1);
            EXPECT_EQ(got.isNumber, x.IsNumber) << r << "," << c;
            EXPECT_EQ(got.isNumber ? got.number : 0.0, x.Value) << r << "," << c;
            EXPECT_EQ(got.text, x.IsNumber ? QString() : cell(w().Resgrid, c, r)) << r << "," << c;
        }

    // A corrupt second patch: a message, the old sheet as it was, the gauge full.
    QFile bad(inFolder(QStringLiteral("T0001sample.bmp")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("BM broken");
    bad.close();
    dialogs.clear();
    w().AnalyzeAllbtnClick();
    EXPECT_EQ(dialogs.messages().size(), 1u);
    QFile again(inFolder(QStringLiteral("Tsample.xls")));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), tBytes);
    EXPECT_EQ(w().Gauge1->value(), w().Gauge1->maximum());
    EXPECT_FALSE(w().Busy());
}

// A tint the sweep cannot analyse (no tags, or a channel beyond the inks)
// has its name in the sheet and no values: none of the patch before it.
TEST_F(OffsetBatchFiles, TintsThatCannotBeAnalysedExportNoValues)
{
    useFolder();
    SimSceneParams s = Patch(1, 0);
    s.dotArea = 0.4;
    s.period = 100;
    s.angleDeg = 15;
    Capture(s, 0).SaveToFile(inFolder(offset::PatchFileName(1, 0, 0, QStringLiteral("sample.bmp"))));
    testsupport::SceneBitmap(s).SaveToFile(inFolder(offset::PatchFileName(1, 0, 1, QStringLiteral("sample.bmp"))));
    Capture(s, 5).SaveToFile(inFolder(offset::PatchFileName(1, 0, 2, QStringLiteral("sample.bmp"))));
    dialogs.FileNext(inFolder(QStringLiteral("sample.bmp")));
    w().SavebtnClick();
    FrmPreview->VideoStatus = 4;
    ASSERT_EQ(w().TintList->count(), 3);
    dialogs.clear();
    w().AnalyzeAllbtnClick();
    EXPECT_EQ(dialogs.messages(), std::vector<QString>{LangMessage(4)});
    const testsupport::XlsBook book = testsupport::ReadXls(inFolder(QStringLiteral("Tsample.xls")));
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    const testsupport::XlsSheet &sheet = book.sheets.at(0);
    EXPECT_TRUE(sheet.at(1, 2).isNumber); // the first patch's dot area
    EXPECT_EQ(sheet.at(17, 0).text, QStringLiteral("T0001sample.bmp"));
    EXPECT_EQ(sheet.at(33, 0).text, QStringLiteral("T0002sample.bmp"));
    for (const auto &[at, c] : sheet.cells)
        if (at.first >= 17) {
            EXPECT_EQ(at.second, 0) << at.first << "," << at.second << ": " << c.text.toStdString();
        }
}

TEST_F(OffsetBatchFiles, Solids)
{
    ASSERT_NO_FATAL_FAILURE(layPatches(0));
    // 'S': the eight values of each entry are the mottle the window shows for that component.
    w().MottleAllbtnClick();
    EXPECT_EQ(w().Gauge1->maximum(), 16);
    const testsupport::XlsBook sBook = testsupport::ReadXls(inFolder(QStringLiteral("Ssample.xls")));
    ASSERT_TRUE(sBook.error.isEmpty()) << sBook.error.toStdString();
    const testsupport::XlsSheet &sSheet = sBook.sheets.at(0);
    EXPECT_EQ(sSheet.name, QStringLiteral("Ssample"));
    EXPECT_EQ(sSheet.at(2, 0).text, QStringLiteral("S0001sample.bmp"));
    EXPECT_EQ(sSheet.at(2, 8).number, w().myMottle); // entry 2, component 8: the last run
    EXPECT_EQ(w().ImgGrp->ItemIndex(), 7);
}

TEST_F(OffsetBatchFiles, Lines)
{
    ASSERT_NO_FATAL_FAILURE(layPatches(2));
    w().LineAllbtnClick();
    const testsupport::XlsBook lBook = testsupport::ReadXls(inFolder(QStringLiteral("Lsample.xls")));
    ASSERT_TRUE(lBook.error.isEmpty()) << lBook.error.toStdString();
    EXPECT_EQ(lBook.sheets.at(0).at(0, 0).text, QStringLiteral("Imagefile"));
    EXPECT_EQ(lBook.sheets.at(0).at(1, 0).text, QStringLiteral("L0000sample.bmp"));
}
