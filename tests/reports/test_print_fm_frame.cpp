// The FM measuring frame on the single-result page is a size, width by
// height, in the length unit of the units choice: µm, or mil under L/Inch
// with inch lengths.
#include "PrintFixture.h"

#include "Controls.h"
#include "PdfText.h"

#include <QLabel>

namespace {

class FmFramePdf : public PrintFixture {};

TEST_F(FmFramePdf, TheFrameIsASizeInTheLengthUnit)
{
    TFrmMain &m = *FrmMain;
    m.ImgTransPicture.SetSize(1280, 1024);
    m.DotAreaResult->setText(QStringLiteral("45.67%"));
    m.LockScreenRuling = 2;
    const double fmx = FMX, fmy = FMY;
    const struct Row {
        int units;
        double x, y; // frame in mm
        const char *text;
    } rows[] = {
        {0, 1.4, 1.0, "1400 x 1000µm"},
        {2, 1.4, 1.0, "1400 x 1000µm"},
        {1, 1.4, 1.0, "55.1 x 39.4mil"},
        {1, 2.0, 1.6, "78.7 x 63.0mil"},
        {0, 2.0, 1.6, "2000 x 1600µm"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        m.Units = r.units;
        m.SetUnitsText();
        FMX = r.x;
        FMY = r.y;
        const QString text = testsupport::PdfText(pdfOf(piDotArea));
        EXPECT_TRUE(text.contains(QString::fromUtf8(r.text))) << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromUtf8("²"))) << text.toStdString();
    }
    FMX = fmx;
    FMY = fmy;
    m.LockScreenRuling = 0;
}

} // namespace
