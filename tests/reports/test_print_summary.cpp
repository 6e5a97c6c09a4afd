// The print pages drawn from other windows: the statistics window's sample
// and relief pages, and the main window's relief gauge page, as pdftotext
// finds them in the written PDF, and the printed statistics page on the
// print canvas.
#include "PrintFixture.h"

#include "Calibrate.h"
#include "Controls.h"
#include "FixedDate.h"
#include "ImageControl.h"
#include "ImgCompare.h"
#include "PdfText.h"
#include "PrintFrm.h"
#include "PrintFrm_Canvas.h"
#include "PrintFrm_Logic.h"
#include "Settings.h"
#include "statistic.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QTabWidget>

using testsupport::FindWord;
using testsupport::PdfWord;
using testsupport::PdfWords;

namespace {

class SummaryPages : public PrintFixture {
protected:
    // The words at (x, y) within 2 points, joined.
    static QString at(const std::vector<PdfWord> &words, double x, double y)
    {
        QStringList out;
        for (const PdfWord &w : words)
            if (std::abs(w.yMin - y) < 2 && w.xMin >= x - 2 && w.xMin < x + 30)
                out << w.text;
        return out.join(QLatin1Char(' '));
    }
};

TEST_F(SummaryPages, StatisticsSampleRowsFollowBothCurves)
{
    TFrmStatistics &s = *FrmStatistics;
    s.StatPageControl->setCurrentWidget(s.DotMessPage);
    s.ResMean->setText(QStringLiteral("47.25"));
    s.Series1->replace({{10, 11}, {30, 33}, {50, 52}, {70, 71}, {90, 91}});
    s.Series2->replace({{10, 10}, {50, 50}, {90, 90}});
    const auto words = PdfWords(pdfOf(piStatistics));
    EXPECT_EQ(at(words, 200, 110), QStringLiteral("47.25"));
    // Five rows from 125: each measured value (x 530) beside the nominal of
    // its own patch (x 450) and, where the reference curve has that patch,
    // the curve's value (x 490).
    const char *patch[5] = {"10.00%", "30.00%", "50.00%", "70.00%", "90.00%"};
    const char *refY[5] = {"10.00%", "", "50.00%", "", "90.00%"};
    const char *sampleY[5] = {"11.00%", "33.00%", "52.00%", "71.00%", "91.00%"};
    for (int i = 0; i < 5; ++i) {
        const double y = 125 + 10 * i;
        EXPECT_EQ(at(words, 450, y), QString::fromLatin1(patch[i])) << y;
        EXPECT_EQ(at(words, 490, y), QString::fromLatin1(refY[i])) << y;
        EXPECT_EQ(at(words, 530, y), QString::fromLatin1(sampleY[i])) << y;
    }
    EXPECT_TRUE(at(words, 450, 175).isEmpty());
    // The chart's picture at 400 points wide.
    EXPECT_FALSE(testsupport::PdfImages(pdfOf(piStatistics)).empty());
}

TEST_F(SummaryPages, StatisticsReliefColumns)
{
    TFrmStatistics &s = *FrmStatistics;
    s.StatPageControl->setCurrentWidget(s.ReliefMessPage);
    s.M100->setText(QStringLiteral("1.14000"));
    s.SDRelief->setText(QStringLiteral("0.00500"));
    const auto words = PdfWords(pdfOf(piStatistics));
    EXPECT_EQ(at(words, 175, 130), s.R100->text());
    EXPECT_EQ(at(words, 175, 140), QStringLiteral("1.14000"));
    EXPECT_EQ(at(words, 400, 160), QStringLiteral("0.00500"));
    EXPECT_EQ(at(words, 25, 140), s.MLabel->text());
}

TEST_F(SummaryPages, SelvoShortLayoutAndTable)
{
    TFrmMain &m = *FrmMain;
    m.Thickness->setText(QStringLiteral("1.140"));
    m.Relief->setText(QStringLiteral("0.620"));
    m.T100->SetRowCount(2);
    m.T100->SetCell(0, 0, QStringLiteral("1.140"));
    m.TRel->SetRowCount(2);
    m.TRel->SetCell(0, 0, QStringLiteral("0.620"));
    {
        SCOPED_TRACE("one reading: the current values");
        const auto words = PdfWords(pdfOf(piSelvo));
        EXPECT_EQ(at(words, 124, 300), QStringLiteral("1.140"));
        EXPECT_EQ(at(words, 124, 315), QStringLiteral("0.620"));
        EXPECT_TRUE(at(words, 350, 140).isEmpty());
    }
    {
        SCOPED_TRACE("three readings, relief list shorter: rows 140, 150, 160, empty past its end");
        m.T100->SetRowCount(4);
        m.T100->SetCell(0, 1, QStringLiteral("1.150"));
        m.T100->SetCell(0, 2, QStringLiteral("1.160"));
        m.M100->setText(QStringLiteral("1.15000"));
        const auto words = PdfWords(pdfOf(piSelvo));
        EXPECT_EQ(at(words, 350, 140), QStringLiteral("1.140"));
        EXPECT_EQ(at(words, 350, 160), QStringLiteral("1.160"));
        EXPECT_EQ(at(words, 450, 140), QStringLiteral("0.620"));
        EXPECT_TRUE(at(words, 450, 150).isEmpty());
        EXPECT_TRUE(at(words, 124, 300).startsWith(QStringLiteral("1.15000")));
    }
}

// The printed statistics page on the print canvas: the vector chart scaled
// to the largest x, its rows stopping 33 mm above the page's bottom; without
// an x above 0 the plain table instead of a division by it.
TEST_F(SummaryPages, PrintedStatisticsChartAndTable)
{
    TFrmStatistics &s = *FrmStatistics;
    s.StatPageControl->setCurrentWidget(s.DotMessPage);
    QImage page(300, 300, QImage::Format_RGB32);
    auto draw = [&](int hh) {
        QPainter p(&page);
        TPrintCanvas canvas(p, 0.1, 210, 297);
        TFrmPrint f;
        f.StatistikAusgabe(canvas, 1400, 1120, hh, 1.0);
        return canvas.Log();
    };
    auto textsAt = [](const std::vector<TPrintCanvas::Drawn> &log, int x) {
        QStringList out;
        for (const auto &d : log)
            if (d.kind == TPrintCanvas::Drawn::Text && d.rect.Left == x)
                out << d.text;
        return out;
    };
    QList<QPointF> points;
    for (int i = 0; i < 60; ++i)
        points << QPointF(i + 1, i);
    s.Series1->replace(points);
    s.Series2->replace({{1, 1}, {200, 200}});
    const auto log = draw(2970);
    // Rows while y > 330 - 2970: -450 - 45 i > -2640 gives i <= 48.
    EXPECT_EQ(textsAt(log, 1900).size(), 1 + 49); // caption + rows
    // The green curve leaves out the point beyond the sample's largest x.
    int lines = 0;
    for (const auto &d : log)
        lines += d.kind == TPrintCanvas::Drawn::Line ? 1 : 0;
    EXPECT_EQ(lines, 2 + 11 + 60 + 1);

    s.Series1->replace({{0, 10}, {0, 20}});
    s.MessTabelle->SetRowCount(3);
    s.MessTabelle->SetCell(1, 1, QStringLiteral("10.00%"));
    s.MessTabelle->SetCell(1, 2, QStringLiteral("20.00%"));
    const auto table = draw(2970);
    EXPECT_EQ(textsAt(table, 1350), (QStringList{s.MessTabelle->Cell(1, 0), "10.00%", "20.00%"}));

    // Each measured value beside the nominal of its own patch, the curve's
    // value only where the curve has that patch.
    s.Series1->replace({{10, 11}, {30, 33}, {50, 52}});
    s.Series2->replace({{10, 10}, {50, 50}});
    const auto paired = draw(2970);
    EXPECT_EQ(textsAt(paired, 1500), (QStringList{s.MessTabelle->Cell(0, 0), "10.00%", "30.00%", "50.00%"}));
    EXPECT_EQ(textsAt(paired, 1700), (QStringList{"10.00%", "50.00%"}));
    EXPECT_EQ(textsAt(paired, 1900), (QStringList{s.MessTabelle->Cell(1, 0), "11.00%", "33.00%", "52.00%"}));
}

} // namespace

namespace {

// The calibration page: valid two years from the calibration date (29
// February gives 28 February), the verdict's icon only with a verdict, and a
// date that is none ends the output with its message and no file.
TEST_F(SummaryPages, CalibrationValidityIconAndBadDate)
{
    CalibFrm = new TCalibFrm;
    TCalibFrm &c = *CalibFrm;
    const int item = [] {
        TFrmPrint f;
        f.SetLanguage();
        return f.PrintList->count() - 1;
    }();
    for (QLabel *l : {c.ImgOK, c.ImgWarning, c.ImgFail})
        l->hide();
    struct Case {
        const char *date, *until;
    };
    for (const Case &k : {Case{"13.09.2024", "13.09.2026"}, Case{"29.02.2024", "28.02.2026"}}) {
        c.LastCalDate->setText(QString::fromLatin1(k.date));
        const QString file = pdfOf(item);
        const auto words = PdfWords(file);
        EXPECT_EQ(at(words, 280, 176), QStringLiteral("valid until:"));
        EXPECT_EQ(at(words, 420, 176), QString::fromLatin1(k.until));
    }
    const size_t without = testsupport::PdfImages(pdfOf(item)).size();
    c.ImgOK->show();
    EXPECT_EQ(testsupport::PdfImages(pdfOf(item)).size(), without + 1);

    dialogs.clear();
    c.LastCalDate->setText(QStringLiteral("never"));
    const QStringList before = QDir(dir.filePath(QStringLiteral("Reports/PRINT"))).entryList(QDir::Files);
    TFrmPrint f;
    f.SetLanguage();
    for (int i = 0; i < f.PrintList->count(); ++i)
        f.SetItem(i, true, i == item);
    now.Set(2024, 9, 13, 9, 0, 0);
    f.PDFbtnClick();
    EXPECT_TRUE(f.LastPDF.isEmpty());
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Reports/PRINT"))).entryList(QDir::Files), before);
    delete CalibFrm;
    CalibFrm = nullptr;
}

} // namespace

namespace {

// The comparison page: the compare window's result picture at 500 points wide.
TEST_F(SummaryPages, ImageComparisonPicture)
{
    auto *cmp = new TFrmImgCompare;
    QImage pic(640, 512, QImage::Format_RGB888);
    pic.fill(Qt::red);
    cmp->ResPicture.SetImage(pic);
    FrmImgCompare = cmp;
    const QString file = pdfOf(piImageCompare);
    FrmImgCompare = nullptr;
    delete cmp;
    const auto images = testsupport::PdfImages(file);
    EXPECT_TRUE(std::any_of(images.begin(), images.end(),
                            [](const testsupport::PdfImage &i) { return i.width == 640 && i.height == 512; }));
}

} // namespace

namespace {

// The printed pages on a margin-free A4 PDF printer: the statistics relief
// columns right-aligned at 75 mm, the gauge page's list rows 3.8 mm apart.
TEST_F(SummaryPages, PrintedReliefPagesOnAPdfPrinter)
{
    auto printItem = [&](int item, const QString &file) {
        TFrmPrint f;
        f.SetLanguage();
        for (int i = 0; i < f.PrintList->count(); ++i)
            f.SetItem(i, true, i == item);
        dialogs.PrinterNext(file);
        f.PrintbtnClick();
        return PdfWords(file);
    };
    const double pt = 72 / 25.4;
    TFrmStatistics &s = *FrmStatistics;
    s.StatPageControl->setCurrentWidget(s.ReliefMessPage);
    s.M100->setText(QStringLiteral("1.14000"));
    const auto words = printItem(piStatistics, dir.filePath(QStringLiteral("stat.pdf")));
    const PdfWord *mean = FindWord(words, QStringLiteral("1.14000"));
    ASSERT_NE(mean, nullptr);
    EXPECT_NEAR(mean->xMax, 75 * pt, 3);
    EXPECT_NEAR(mean->yMin, 55 * pt, 4);

    TFrmMain &m = *FrmMain;
    m.T100->SetRowCount(4);
    m.TRel->SetRowCount(4);
    const char *th[3] = {"1.141", "1.152", "1.163"};
    for (int r = 0; r < 3; ++r) {
        m.T100->SetCell(0, r, QString::fromLatin1(th[r]));
        m.TRel->SetCell(0, r, QStringLiteral("0.6%1").arg(r));
    }
    const auto selvo = printItem(piSelvo, dir.filePath(QStringLiteral("selvo.pdf")));
    const PdfWord *first = FindWord(selvo, QStringLiteral("1.141"));
    const PdfWord *third = FindWord(selvo, QStringLiteral("1.163"));
    ASSERT_TRUE(first && third);
    EXPECT_NEAR(first->xMin, 75 * pt, 3);
    EXPECT_NEAR(third->yMin - first->yMin, 2 * 3.8 * pt, 1);
}

} // namespace
