// The whole-page outputs of the print items 16 and up: the calibration
// report and the QVD page here; the statistics, image-comparison and relief
// pages in PrintFrm_Summary.
#include "PrintFrm.h"

#include "CalCertificate.h"
#include "CalibLogic.h"
#include "Calibrate.h"
#include "PrintFrm_Canvas.h"
#include "PrintFrm_Logic.h"
#include "main.h"
#include "mymath.h"
#include "reports_Kit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {

QString text(const QLabel *l)
{
    // A missing label gives empty text, so the builders need not check each one.
    return l ? l->text() : QString();
}

bool shown(const QWidget *w)
{
    // A missing widget counts as hidden. isHidden reads only the widget's own hidden state, so a
    // verdict icon counts as shown even while the calibration window is off screen.
    return w && !w->isHidden();
}

QString validUntil(const TCalibFrm &c)
{
    return CalValidUntilText(c.LastCalDate->text());
}

QString mainCaption()
{
    return FrmMain ? FrmMain->windowTitle() : QString();
}

} // namespace

void TFrmPrint::CalibPDF(TPDFDocument &HPDF, TBitmap &abmp)
{
    if (!CalibFrm)
        return;
    const TCalibFrm &c = *CalibFrm;
    const QString until = validUntil(c);
    abmp.Assign(c.Calibbmp);
    // Positions are in points from the top left. The image fills 240 x 192 at (24, 150), and the
    // label/value pairs below run down from y 166, with labels at x 280 and values at x 420.
    HPDF.ShowImage(HPDF.AddImage(abmp.Image()), 24, 150, 240, 192);
    HPDF.SetRGBColor(Qt::black);
    HPDF.SetFont(PDFFontName, fsBold, 12);
    HPDF.UnicodeTextOut(280, 150, c.windowTitle());
    HPDF.SetFont(PDFFontName, fsNormal, 9);
    auto pair = [&](double y, const QString &label, const QString &value) {
        HPDF.UnicodeTextOut(280, y, label);
        HPDF.UnicodeTextOut(420, y, value);
    };
    pair(166, text(c.LastCalLabel), text(c.LastCalDate));
    pair(176, QStringLiteral("valid until:"), until);
    pair(186, text(c.LastVeryLabel), text(c.LastVeryDate));
    pair(206, text(c.RefLabel), text(c.DotAreaLabel));
    const QLineEdit *refs[4] = {c.DotRef1, c.DotRef2, c.DotRef3, c.DotRef4};
    const QLabel *results[4] = {c.DotAreaResult1, c.DotAreaResult2, c.DotAreaResult3, c.DotAreaResult4};
    for (int i = 0; i < 4; ++i)
        pair(216 + 10 * i, refs[i]->text() + QLatin1Char('%'), text(results[i]));
    pair(266, text(c.ScreenRulingLabel), text(c.LcmResult));
    // mid(4) drops the first four characters of the PPI label's text, whereas the printed page
    // shows the whole text.
    pair(276, QStringLiteral("PPI:"), text(c.PPILabel).mid(4));
    pair(286, text(c.Brightnesslabel), text(c.BSLabel));
    // The device line (the main window's caption) goes on under itself
    // rather than off the page's right edge.
    const QStringList device =
        FitLines(mainCaption(), kPDFPageWidth - 24 - 280, [&HPDF](const QString &t) { return HPDF.TextWidth(t); });
    for (int i = 0; i < device.size(); ++i)
        HPDF.UnicodeTextOut(280, 306 + 10 * i, device[i]);
    // Without a verdict no icon, as on the printed page (not the fail icon).
    const int icon = shown(c.ImgFail) ? 0 : shown(c.ImgWarning) ? 1 : shown(c.ImgOK) ? 2 : -1;
    if (icon >= 0)
        HPDF.ShowImage(HPDF.AddImage(ImageList1[icon]), 460, 360, 64, 64);
}

void TFrmPrint::CalibAusgabe(TPrintCanvas &Ziel, int ImgWidth, int ImgHeight)
{
    if (!CalibFrm)
        return;
    const TCalibFrm &c = *CalibFrm;
    const QString until = validUntil(c);
    // The fields are the same as in CalibPDF, in 0.1 mm with y going down as negative numbers; the
    // image gets half the body's image width and height.
    PrintBmp(Ziel, TRect{250, -400, 250 + ImgWidth / 2, -400 - ImgHeight / 2}, c.CalibImgPicture.Image());
    Ziel.SetFont(QStringLiteral("Arial"), 40, true);
    Ziel.TextOut(1000, -400, c.windowTitle());
    Ziel.SetFont(QStringLiteral("Arial"), 30, false);
    auto pair = [&](int y, const QString &label, const QString &value) {
        Ziel.TextOut(1000, y, label);
        Ziel.TextOut(1400, y, value);
    };
    pair(-460, text(c.LastCalLabel), text(c.LastCalDate));
    pair(-510, QStringLiteral("valid until:"), until);
    pair(-560, text(c.LastVeryLabel), text(c.LastVeryDate));
    pair(-610, text(c.RefLabel), text(c.DotAreaLabel));
    const QLineEdit *refs[4] = {c.DotRef1, c.DotRef2, c.DotRef3, c.DotRef4};
    const QLabel *results[4] = {c.DotAreaResult1, c.DotAreaResult2, c.DotAreaResult3, c.DotAreaResult4};
    for (int i = 0; i < 4; ++i)
        pair(-650 - 40 * i, refs[i]->text() + QLatin1Char('%'), text(results[i]));
    pair(-830, text(c.ScreenRulingLabel), text(c.LcmResult));
    Ziel.TextOut(1400, -870, text(c.PPILabel));
    pair(-910, text(c.Brightnesslabel), text(c.BSLabel));
    // The available width is the page width in 0.1 mm minus the x of 1400.
    const QStringList device = FitLines(mainCaption(), Ziel.WidthMm() * 10 - 1400,
                                        [&Ziel](const QString &t) { return Ziel.TextWidth(t); });
    for (int i = 0; i < device.size(); ++i)
        Ziel.TextOut(1400, -1010 - 40 * i, device[i]);
    const int icon = shown(c.ImgFail) ? 0 : shown(c.ImgWarning) ? 1 : shown(c.ImgOK) ? 2 : -1;
    if (icon >= 0)
        PrintBmp(Ziel, TRect{1400, -1110, 1550, -1260}, ImageList1[icon]);
}

void TFrmPrint::QVDPDF(TPDFDocument &HPDF, TBitmap &abmp)
{
    if (!FrmMain)
        return;
    TFrmMain &m = *FrmMain;
    if (!m.ImgQVDPicture.Empty()) {
        abmp.Assign(m.ImgQVDPicture);
        const QImage &pic = abmp.Image();
        // The picture is scaled to 400 points wide and keeps its ratio; for example, an 800 x 600
        // picture becomes 300 points tall.
        HPDF.ShowImage(HPDF.AddImage(pic), 24, 110, 400, std::nearbyint(pic.height() * 400.0 / pic.width()));
    }
    HPDF.SetFont(PDFFontName, fsBold, 9);
    HPDF.SetRGBColor(Qt::black);
    // The plate type is empty when its combo box is missing.
    HPDF.UnicodeTextOut(24, 450, m.PlateTypeTrans ? m.PlateTypeTrans->currentText() : QString());
    HPDF.UnicodeTextOut(24, 460, text(m.LineWidthLabel));
    HPDF.UnicodeTextOut(224, 460, text(m.ResLineWidth));
}
