// TFrmReports: the report page builder: the frame, the verdict icon, and the
// body of the page the index names (ReportChecks.h draws the check pages).
#include "Reports.h"

#include "Reports_Pages.h"
#include "Settings.h"
#include "main.h"
#include "reports_Kit.h"

#include <QCheckBox>
#include <QLineEdit>

bool ReportPreviewDeferred = false;

void ReportSummaryBody(TFrmReports &r, TPageWriter &p);
void ReportJobStatBody(TPageWriter &p);

void TFrmReports::CreateJPPDF(const QString &fn, const QString &subtitle, int Index)
{
    // Only the check pages print the checks.
    CreateJPPDF(fn, subtitle, Index, Index == 0 || Index == 1 ? Checks() : TReportChecks());
}

void TFrmReports::CreateJPPDF(const QString &fn, const QString &subtitle, int Index, const TReportChecks &checks)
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
        PrintWT = PrintWT && (Index == 0 ? checks.Laser.Material : checks.Plate.Material).Record.has_value();
    }
    switch (Index) {
    case 0: LaserReportBody(checks.Laser, PrintWT, p); break;
    case 1: PlateReportBody(checks.Plate, PrintWT, p); break;
    case 2: ReportSummaryBody(*this, p); break;
    case 3: ReportJobStatBody(p); break;
    default: break;
    }
    pdf.EndDoc();
}
