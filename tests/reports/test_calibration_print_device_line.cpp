// The calibration report's device line (the main window's caption) is printed
// whole: a caption longer than the room beside the picture goes on under
// itself instead of off the page's right edge.
#include "PrintFixture.h"

#include "Calibrate.h"
#include "PdfText.h"
#include "PrintFrm.h"
#include "PrintFrm_Logic.h"

#include <QListWidget>

namespace {

class CalibrationPrintDeviceLine : public PrintFixture {};

TEST_F(CalibrationPrintDeviceLine, TheCaptionIsPrintedWhole)
{
    const QString caption =
        QStringLiteral("KAVR³PRO v6.2.2.0 SN 01234 VOZAZuzev Flexo Laboratory Station Nord-West SIMULATED");
    FrmMain->setWindowTitle(caption);
    CalibFrm = new TCalibFrm;
    CalibFrm->SetLanguage();
    const auto f = window({});
    f->SetItem(f->PrintList->count() - 1, true, true);
    f->PDFbtnClick();
    delete CalibFrm;
    CalibFrm = nullptr;
    ASSERT_FALSE(f->LastPDF.isEmpty());
    const std::vector<testsupport::PdfWord> words = testsupport::PdfWords(f->LastPDF);
    for (const QString &word : caption.split(QLatin1Char(' '))) {
        const testsupport::PdfWord *w = testsupport::FindWord(words, word);
        ASSERT_NE(w, nullptr) << word.toStdString();
        EXPECT_LE(w->xMax, 595) << word.toStdString();
    }
}

TEST(FitLines, BreaksAtBlanksWithinTheWidth)
{
    const auto measure = [](const QString &t) { return double(t.size()); };
    EXPECT_EQ(FitLines(QStringLiteral("aa bb cc"), 5, measure), (QStringList{"aa bb", "cc"}));
    EXPECT_EQ(FitLines(QStringLiteral("aa bb cc"), 8, measure), (QStringList{"aa bb cc"}));
    EXPECT_EQ(FitLines(QStringLiteral("toolongword x"), 4, measure), (QStringList{"toolongword", "x"}));
    EXPECT_TRUE(FitLines(QString(), 4, measure).isEmpty());
}

} // namespace
