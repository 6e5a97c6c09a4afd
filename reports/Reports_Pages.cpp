// TFrmReports: the report page builder (the frame, the verdict icon and the
// references a page may print) and the laser-check page.
#include "Reports.h"

#include "Reports_Pages.h"
#include "Settings.h"
#include "TextFiles.h"
#include "main.h"
#include "reports_Kit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

QStringList MemoLines(const QPlainTextEdit *m, int most)
{
    QStringList l = plat::SplitLines(m->toPlainText());
    if (l.size() > most)
        l = l.mid(0, most);
    return l;
}

} // namespace

bool ReportPreviewDeferred = false;

void ReportPlateBody(TFrmReports &r, TPageWriter &p);
void ReportSummaryBody(TFrmReports &r, TPageWriter &p);
void ReportJobStatBody(TPageWriter &p);

void TFrmReports::CreateJPPDF(const QString &fn, const QString &subtitle, int Index)
{
    TPDFDocument pdf;
    TBitmap bmp;
    TReportOpening o;
    o.FileName = fn;
    o.Subtitle = subtitle;
    o.Footer = fn;
    if (FrmSettings) {
        o.Lines = {FrmSettings->MaskEdit1->text(), FrmSettings->MaskEdit2->text(), FrmSettings->MaskEdit3->text(),
                   FrmSettings->MaskEdit4->text(), FrmSettings->MaskEdit5->text()};
        o.AutoLaunch = FrmSettings->PreviewReport->isChecked() && !ReportPreviewDeferred;
    }
    o.Compression = usePDFCompr;
    OpenReportDocument(pdf, bmp, o);
    TPageWriter p(pdf);

    if (Index == 0 || Index == 1) {
        const int icon = ReportIcon(PrintWT, CheckTol, Index);
        if (FrmMain && icon < FrmMain->TolIcons.size())
            p.Image(ReportIconPicture(FrmMain->TolIcons[icon].Image()), 520, 680, 50, 50);
        // References only with a real material of the tab's box.
        PrintWT = PrintWT && (Index == 0 ? LaserMaterial() : PlateMaterial()).has_value();
    }
    switch (Index) {
    case 0: {
        const bool a = KAVR3HRImport->isVisibleTo(this);
        const std::optional<TReportMaterial> m = PrintWT ? LaserMaterial() : std::nullopt;
        const double g = m ? RulingFactor(m->Units, FrmMain ? FrmMain->Units : 1) : 1;
        auto shown = [&](QWidget *w, double ref, int decimals, const char *closing) {
            const QString t = w->property("text").toString();
            return m ? ResultWithDeviation(t, ref, decimals, QString::fromLatin1(closing)) : t;
        };
        const QString stain = shown(StainRes, m ? m->LStain : 0, 3, ")");
        const QString dot = shown(DotAreaResult, m ? m->LD50 : 0, 2, "%)");
        const QString lcm = shown(LcmResult, m ? m->LScreen * g : 0, 1, ")");
        const QString minDot = shown(MinDotAreaResult, m ? m->LDMin : 0, 2, "%)");
        const QString minLcm = shown(MinDotLLcm, m ? m->LMScreen * g : 0, 1, ")");
        const QStringList memo = MemoLines(MoreInfoMemo, 10);
        if (!a) {
            p.Image(StainImg->Picture.Image(), 24, 150, 240, 192);
            p.Image(FocusTestImg->Picture.Image(), 24, 400, 240, 192);
            p.Image(Patch50Img->Picture.Image(), 300, 150, 240, 192);
            p.Image(LaserMinDotImg->Picture.Image(), 300, 400, 240, 192);
            p.Font(fsBold, 11);
            p.Text(24, 100, LaserPower->title());
            p.Text(300, 100, LaserLinearity->title());
            p.Text(24, 360, LaserFocusGrp->title());
            p.Text(300, 360, LaserMinDotGrp->title());
            p.Font(fsNormal, 8);
            p.Text(24, 114, StainLabel->text());
            p.Text(24, 374, FocusLineLabel->text());
            p.Text(300, 114, DotAreaLabel->text());
            p.Text(300, 126, ScreenRulingLabel->text());
            p.Text(300, 374, DotAreaLabel->text());
            p.Text(300, 386, ScreenRulingLabel->text());
            p.Text(24, 610, DeviceLabel->text());
            p.Text(300, 610, WattLabel->text());
            p.Right(540, 610, RPMLabel->text());
            p.Font(fsBold, 8);
            p.Text(24, 622, DeviceEdit->text());
            p.Text(300, 622, WattEdit->text());
            p.Right(540, 622, RPMEdit->text());
            if (m) {
                p.Font(fsBold, 11);
                p.Right(500, 700, MaterialCombo->currentText());
                p.Font(fsBold, 8);
            }
            p.Right(264, 114, stain);
            p.Right(540, 114, dot);
            p.Right(540, 126, lcm);
            p.Right(540, 374, minDot);
            p.Right(540, 386, minLcm);
            p.Right(264, 374, ResFocusLine->text());
            p.Font(fsNormal, 8);
            p.Text(24, 344, StainPlateTypeLabel->text());
            p.Right(264, 344, Staintime->text());
            p.Text(300, 344, Patch50PlateTypeLabel->text());
            p.Right(540, 344, Lintime->text());
            p.Text(24, 594, FocusPlateTypeLabel->text());
            p.Right(264, 594, FocusTestTime->text());
            p.Text(300, 594, LMinDotType->text());
            p.Right(540, 594, LMinDotTime->text());
            for (int i = 0; i < memo.size(); ++i)
                p.Text(24, 640 + 10 * i, memo[i]);
        } else {
            p.Image(StainImg->Picture.Image(), 24, 100, 200, 160);
            p.Image(FocusTestImg->Picture.Image(), 24, 310, 200, 160);
            p.Image(LaserWSIImg->Picture.Image(), 24, 520, 200, 160);
            p.Image(Patch50Img->Picture.Image(), 310, 100, 200, 160);
            p.Image(LaserMinDotImg->Picture.Image(), 310, 310, 200, 160);
            p.Font(fsBold, 9);
            p.Text(24, 262, LaserPower->title());
            p.Text(24, 472, LaserFocusGrp->title());
            p.Text(24, 682, KAVR3HRImport->title());
            p.Text(310, 262, LaserLinearity->title());
            p.Text(310, 472, LaserMinDotGrp->title());
            p.Font(fsNormal, 8);
            p.Text(24, 274, StainLabel->text());
            p.Text(24, 484, FocusLineLabel->text());
            p.Text(24, 694, WSIDotAreaLabel->text());
            p.Text(24, 704, ScreenRulingWSI->text());
            p.Text(310, 274, DotAreaLabel->text());
            p.Text(310, 284, ScreenRulingLabel->text());
            p.Text(310, 484, DotAreaLabel->text());
            p.Text(310, 494, ScreenRulingLabel->text());
            p.Text(310, 520, DeviceLabel->text());
            p.Text(310, 530, WattLabel->text());
            p.Text(310, 540, RPMLabel->text());
            const double left = 540 - pdf.TextWidth(RPMLabel->text());
            p.Text(left, 520, DeviceEdit->text());
            p.Text(left, 530, WattEdit->text());
            p.Text(left, 540, RPMEdit->text());
            if (m) {
                p.Font(fsBold, 8);
                p.Text(310, 560, MaterialCombo->currentText());
            }
            p.Right(224, 274, stain);
            p.Right(510, 274, dot);
            p.Right(510, 284, lcm);
            p.Right(510, 484, minDot);
            p.Right(510, 494, minLcm);
            p.Right(224, 484, ResFocusLine->text());
            p.Right(224, 694, WSIAreaResult->text());
            p.Right(224, 704, WSILLcm->text());
            for (int i = 0; i < memo.size(); ++i)
                p.Text(310, 550 + 10 * i, memo[i]);
        }
        break;
    }
    case 1: ReportPlateBody(*this, p); break;
    case 2: ReportSummaryBody(*this, p); break;
    case 3: ReportJobStatBody(p); break;
    default: break;
    }
    pdf.EndDoc();
}
