// TFrmReports: the plate-check page, the history summary and the
// job-statistics page.
#include "Reports.h"

#include "Controls.h"
#include "DateFormats.h"
#include "Reports_Pages.h"
#include "TextFiles.h"
#include "main.h"
#include "main_Peers.h"
#include "mymath.h"
#include "reports_Kit.h"

#include <QChartView>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

// A picker's date in the program's date format (the time of day is not printed).
QString DateShown(const QDateTimeEdit *d)
{
    const QDate v = d->date();
    return plat::DateToStr(plat::EncodeDate(v.year(), v.month(), v.day()));
}

// A chart as it is drawn on the screen.
QImage ChartPicture(QWidget *chart)
{
    return chart ? chart->grab().toImage() : QImage();
}

} // namespace

void ReportPlateBody(TFrmReports &r, TPageWriter &p)
{
    const int n = r.use3patches;
    const std::optional<TReportMaterial> m = r.PrintWT ? r.PlateMaterial() : std::nullopt;

    // 1. The two grey rules.
    QImage grey(81, 81, QImage::Format_RGB888);
    grey.fill(QColor(128, 128, 128));
    p.Image(grey, 250, 260, 321, 1);
    p.Image(grey, 250, 320, 321, 1);

    // 2. Pictures.
    p.Image(r.DotLossImg->Picture.Image(), 24, 100, 200, 160);
    if (n > 1)
        p.Image(r.VDotLossImg->Picture.Image(), 24, 310, 200, 160);
    if (n > 2)
        p.Image(r.TDotLossImg->Picture.Image(), 24, 520, 200, 160);
    p.Image(r.MinDotRef->Picture.Image(), 250, 100, 120, 120);
    p.Image(r.MinDotLeft->Picture.Image(), 380, 100, 120, 120);

    struct Patch {
        QLabel *time, *type, *nominal, *area, *areaLabel, *lcm, *lcmLabel, *diam, *diamLabel;
        double y, ref;
    };
    std::vector<Patch> patches{{r.DLTime, r.DLType, r.DANRef, r.DLDotAreaRes, r.DotAreaShadowlabel, r.DLLCMRes,
                                r.LcmShadowLabel, r.DotDiamRes, r.DotDiamLabel, 264, m ? m->PD0 : 0}};
    if (n > 1)
        patches.push_back({r.VDLTime, r.VDLType, r.DAVRef, r.VDLAreaRes, r.VDotAreaLabel, r.VDLLCMRes, r.VLcmLabel,
                           r.VDotDiamRes, r.VDotDiamlabel, 474, m ? m->PD1 : 0});
    if (n > 2)
        patches.push_back({r.TDLTime, r.TDLType, r.DATRef, r.TDLAreaRes, r.TDotAreaLabel, r.TDLLCMRes, r.TLcmLabel,
                           r.TDotDiamRes, r.TDotDiamLabel, 684, m ? m->PD2 : 0});

    // 3. Times, plate types, nominal lines.
    p.Font(fsNormal, 8);
    for (const Patch &q : patches) {
        p.Right(224, q.y + 30, q.time->text());
        p.Text(24, q.y, q.type->text());
        p.Text(24, q.y + 10, QStringLiteral("N:") + q.nominal->text());
    }
    p.Right(500, 235, r.DSTime->text());

    // 4. Structure block.
    const bool structure = r.StructureLabel->isVisibleTo(&r);
    if (structure) {
        p.Text(250, 694, r.StructureLabel->text());
        if (r.PPlatestr.Width() > 0) {
            p.Image(r.PPlatestr.Image(), 250, 520, 200, 160);
            if (r.PPlateGraph.Width() > 0)
                p.Image(r.PPlateGraph.Image(), 452, 520, 100, 80);
        }
        if (r.MyJobImg.Width() > 1 || r.MyJobImg.Height() > 1)
            p.Image(r.MyJobImg.Image(), 452, 600, 100, 80);
    } else if (r.MyJobImg.Width() > 1 || r.MyJobImg.Height() > 1) {
        p.Image(r.MyJobImg.Image(), 250, 500, 200, 200);
    }

    // 5. Relief captions.
    p.Text(250, 270, r.ReliefDepthGrp->title());
    p.Text(250, 280, r.SolidLabel->text());
    p.Text(250, 290, r.ReliefDepthLabel->text());
    p.Text(380, 270, r.Trocknunglabel->text());
    p.Text(380, 280, r.D50Label->text());
    p.Text(380, 290, r.TOLabel->text());

    // 6. Reference and deviation lines: the material's or the nominal values.
    if (m) {
        p.Font(fsBold, 11);
        p.Right(500, 700, r.MaterialCombo2->currentText());
    }
    p.Font(fsNormal, 8);
    for (const Patch &q : patches) {
        if (m) {
            p.Text(24, q.y + 20, QStringLiteral("R:") + FixedText(q.ref, 2) + QStringLiteral("%"));
            p.Text(24, q.y + 30, QStringLiteral("D:") + DeviationText(q.area->text(), q.ref, 2) + QStringLiteral("%"));
        } else {
            p.Text(24, q.y + 20, QStringLiteral("R:") + q.nominal->text());
            const QString d = HasValueText(q.nominal->text())
                                  ? DeviationText(q.area->text(), ParseValueText(q.nominal->text()), 2)
                                  : QStringLiteral("- -");
            p.Text(24, q.y + 30, QStringLiteral("D:") + d + QStringLiteral("%"));
        }
    }

    // 7. Results.
    p.Font(fsBold, 8);
    for (const Patch &q : patches) {
        p.Right(224, q.y, q.areaLabel->text() + QStringLiteral(": ") + q.area->text());
        p.Right(224, q.y + 10, q.lcmLabel->text() + QStringLiteral(": ") + q.lcm->text());
        p.Right(224, q.y + 20, q.diamLabel->text() + QStringLiteral(": ") + q.diam->text());
    }

    // 8. Minimum dot and structure value.
    p.Text(250, 225, r.DSRef->text());
    p.Right(370, 225, r.DotStructureIndexRef->text());
    p.Text(380, 225, r.DotStructureIndexLabel->text());
    p.Right(500, 225, r.DotStructureIndex->text());
    if (structure)
        p.Right(400, 694, r.StructureEdit->text());

    // 9. Relief values in their boxes' colours.
    auto relief = [&](QLineEdit *e, double edge, double y) {
        p.Pdf.SetRGBColor(ReliefTextColor(e->styleSheet()));
        p.Right(edge, y, e->text());
    };
    relief(r.P100_Edit, 370, 280);
    relief(r.ReliefdepthEdit, 370, 290);
    relief(r.P50_Edit, 571, 280);
    relief(r.TO_Edit, 571, 290);
    p.Pdf.SetRGBColor(Qt::black);

    // 10. Job information.
    const std::pair<QLabel *, QLineEdit *> job[] = {
        {r.JobIDLabel, r.JobIDEdit}, {r.FarbauszugLabel, r.FarbauszugEdit}, {r.DeviceLabel2, r.DeviceEdit2}};
    for (int i = 0; i < 3; ++i) {
        p.Font(fsNormal, 11);
        p.Text(250, 350 + 14 * i, job[i].first->text());
        p.Font(fsBold, 11);
        p.Text(380, 350 + 14 * i, job[i].second->text());
    }
    p.Text(380, 392, r.Antriebsseite->isChecked() ? r.Antriebsseite->text() : r.Bedienerseite->text());
    p.Font(fsNormal, 11);
    p.Text(250, 406, r.MoreInfo2->text());
    p.Font(fsBold, 11);
    QStringList memo = plat::SplitLines(r.MoreInfoMemo2->toPlainText());
    for (int i = 0; i < memo.size() && i < 5; ++i)
        p.Text(380, 406 + 14 * i, memo[i]);
}

void ReportSummaryBody(TFrmReports &r, TPageWriter &p)
{
    p.Font(fsNormal, 11);
    p.Text(24, 100, r.StatMaterialLabel->text());
    p.Text(24, 114, r.StatJobIDLabel->text());
    p.Text(24, 128, r.Label16->text());
    p.Text(24, 142, r.Label17->text());
    p.Font(fsBold, 11);
    p.Text(150, 100, r.SMaterialList->currentText());
    p.Text(150, 114, r.SJobID->text());
    p.Text(150, 128, DateShown(r.FromDT));
    p.Text(150, 142, DateShown(r.ToDT));
    p.Image(ChartPicture(r.Chart1), 24, 200, 547, SummaryChartHeight(r.Chart1->width(), r.Chart1->height()));
}

void ReportJobStatBody(TPageWriter &p)
{
    const TFrmJobStatView *view = FrmJobStatView;
    if (!view)
        return;
    auto chart = [&](QWidget *c, double y) {
        const QSizeF s = JobStatChartSize(c->width(), c->height());
        p.Image(ChartPicture(c), 24, y, s.width(), s.height());
    };
    chart(view->DotAreaChart, 100);
    chart(view->THChart, 390);
    p.Font(fsNormal, 8);
    auto grid = [&](const TStringGrid *g, int rows, double y) {
        for (int c = 0; c <= 5; ++c)
            for (int row = 0; row < rows; ++row)
                p.Text(24 + 50 * c, y + 9 * row, g->Cell(c, row));
    };
    grid(view->DotGrid, 6, 310);
    grid(view->ReliefGrid, 11, 600);
}
