// TFrmReports: the results the main window pushes, clearing the pages, the
// job picture and the operator's page switch.
#include "Reports.h"

#include "DateFormats.h"
#include "Dialogs.h"
#include "Language.h"
#include "Paths.h"
#include "Runtime.h"
#include "SysUtils.h"
#include "main.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The w x h area of src whose top-left corner is (x, y); what lies outside src stays black.
TBitmap Cut(const TBitmap &src, int x, int y, int w, int h)
{
    TBitmap out(w, h);
    for (int r = 0; r < h; ++r) {
        const int sy = y + r;
        if (sy < 0 || sy >= src.Height())
            continue;
        const int x0 = std::max(0, x), x1 = std::min(src.Width(), x + w);
        if (x1 > x0)
            std::copy(src.ScanLine(sy) + 3 * x0, src.ScanLine(sy) + 3 * x1, out.ScanLine(r) + 3 * (x0 - x));
    }
    return out;
}

TBitmap White(int w, int h)
{
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        std::fill(b.ScanLine(y), b.ScanLine(y) + 3 * w, uint8_t(255));
    return b;
}

// A placeholder picture of the program folder; white when it is missing or
// cannot be read (a page is cleared whole either way).
TBitmap Placeholder(const QString &name, int w, int h)
{
    if (FrmMain) {
        const QString path = plat::FindFileCaseless(plat::JoinPath(FrmMain->HomeDir, name));
        if (FileExists(path)) {
            try {
                TBitmap b;
                b.LoadFromFile(path);
                if (!b.Empty())
                    return b;
            } catch (const Exception &) {
            }
        }
    }
    return White(w, h);
}

void Show(TReportPicture *p, const TBitmap &b)
{
    p->Picture = b;
    p->Refresh();
}

QString TimeNow()
{
    return plat::TimeToStr(plat::Now());
}

// The unit the main window measures rulings in now: a pushed ruling keeps it.
QString MainRulingUnit()
{
    return FrmMain ? FrmMain->ScreenRulingLabel->text() : QStringLiteral("L/Inch");
}

} // namespace

// ---- pushes ---------------------------------------------------------------------------------

void TFrmReports::SetLaserData(const TBitmap &rbild, const TBitmap &ibild, const QString &dr, const QString &lcm,
                               const QString &pt)
{
    const TBitmap centre = Cut(rbild, 480, 384, 320, 256);
    if (ispix <= 0) {
        Show(LaserMinDotImg, centre);
        LMinDotImg = ibild;
        MinDotAreaResult->setText(dr);
        MinDotLLcm->setText(lcm);
        ScreenRulingMinDot->setText(MainRulingUnit());
        LMinDotTime->setText(TimeNow());
    } else {
        Show(Patch50Img, centre);
        LLinImg = ibild;
        DotAreaResult->setText(dr);
        LcmResult->setText(lcm);
        ScreenRulingLabel->setText(MainRulingUnit());
        Lintime->setText(TimeNow());
        Patch50PlateTypeLabel->setText(pt);
    }
    LMinDotType->setText(pt);
    CheckTolLaser();
}

void TFrmReports::SetPlateData(const TBitmap &rbild, const TBitmap &ibild, const QString &dr, const QString &lcm,
                               const QString &pt, const QString &dd)
{
    // The result goes to the panel ispix names, shown or not: a hidden panel
    // takes no click, so only a change of the patch count between the click
    // and the result lands one there, and no shown result is overwritten.
    TReportPicture *pic = TDotLossImg;
    TBitmap *copy = &TLinImg;
    QLabel *area = TDLAreaRes, *ruling = TDLLCMRes, *unit = TLcmLabel, *diam = TDotDiamRes, *time = TDLTime,
           *type = TDLType;
    if (ispix == 0) {
        pic = DotLossImg;
        copy = &PLinImg;
        area = DLDotAreaRes, ruling = DLLCMRes, unit = LcmShadowLabel, diam = DotDiamRes, time = DLTime, type = DLType;
    } else if (ispix == 1) {
        pic = VDotLossImg;
        copy = &VLinImg;
        area = VDLAreaRes, ruling = VDLLCMRes, unit = VLcmLabel, diam = VDotDiamRes, time = VDLTime, type = VDLType;
    }
    Show(pic, rbild);
    *copy = ibild;
    area->setText(dr);
    ruling->setText(lcm);
    unit->setText(MainRulingUnit());
    diam->setText(dd);
    time->setText(TimeNow());
    type->setText(pt);
    if (FrmMain)
        tabpage = FrmMain->TransmissionTab;
}

// ---- clearing -------------------------------------------------------------------------------

void TFrmReports::ClearbtnClick()
{
    QWidget *page = Reportspages->currentWidget();
    if (page == LaserCheck)
        ClearLCReport();
    else if (page == PlateCheck) {
        ClearPCReport();
        MyJobImg = TBitmap();
    }
}

void TFrmReports::ClearLCReport()
{
    const TBitmap empty = Placeholder(QStringLiteral("empty.bmp"), 320, 256);
    for (TReportPicture *v : {LStainOTImg, LDotOTImg, LScreenOTImg, LMinOTImg, LMinOTLLImg})
        DrawIcon(v, 0);
    // The laser page's own verdicts; the plate page keeps its bytes with its icons.
    std::fill(CheckTol, CheckTol + 5, uint8_t(0));
    Show(Patch50Img, empty);
    DotAreaResult->setText(QStringLiteral(" --.-"));
    LcmResult->setText(QStringLiteral(" --.-"));
    Lintime->setText(QStringLiteral("--"));
    Show(LaserMinDotImg, empty);
    MinDotAreaResult->setText(QStringLiteral(" --.-"));
    MinDotLLcm->setText(QStringLiteral(" --.-"));
    LMinDotTime->setText(QStringLiteral("--"));
    Show(LaserWSIImg, empty);
    WSIAreaResult->setText(QStringLiteral("--.-"));
    WSILLcm->setText(QStringLiteral("--"));
    Show(StainImg, empty);
    StainRes->setText(QStringLiteral("-.---"));
    Staintime->setText(QStringLiteral("--"));
    MaterialComboChange();
    if (FrmMain)
        for (QLabel *l : {ScreenRulingLabel, ScreenRulingMinDot, ScreenRulingWSI})
            l->setText(FrmMain->ScreenRulingLabel->text());
    Show(FocusTestImg, empty);
    ResFocusLine->setText(QStringLiteral("--"));
    FocusTestTime->setText(QStringLiteral("--"));
    FocusPlateTypeLabel->setText(QStringLiteral("-"));
}

void TFrmReports::ClearPCReport()
{
    const TBitmap empty = Placeholder(QStringLiteral("empty.bmp"), 320, 256);
    Show(DotLossImg, empty);
    PLinImg = empty;
    VLinImg = empty;
    TLinImg = empty;
    PPlatestr = TBitmap();
    PPlateGraph = TBitmap();
    DLDotAreaRes->setText(QStringLiteral("--.-"));
    for (QLabel *l : {DotDiamRes, VDotDiamRes, TDotDiamRes})
        l->setText(QStringLiteral("---"));
    DLLCMRes->setText(QStringLiteral("--.-"));
    DLTime->setText(QStringLiteral("--"));
    DLType->setText(QStringLiteral("--"));
    Show(VDotLossImg, empty);
    for (QLabel *l : {VDLAreaRes, TDLAreaRes, VDLLCMRes, TDLLCMRes})
        l->setText(QStringLiteral("--.-"));
    // Every patch's time and plate type go with its values.
    for (QLabel *l : {VDLTime, VDLType, TDLTime, TDLType})
        l->setText(QStringLiteral("--"));
    Show(TDotLossImg, empty);
    Show(MinDotLeft, Placeholder(QStringLiteral("empty3d.bmp"), 200, 200));
    for (QLabel *l : {DotStructureIndex, DSTime, DSType})
        l->setText(QStringLiteral("--"));
    for (QLineEdit *e : {P100_Edit, P50_Edit, TO_Edit, ReliefdepthEdit})
        e->clear();
    MaterialCombo2Change();
    if (FrmMain)
        for (QLabel *l : {LcmShadowLabel, VLcmLabel, TLcmLabel})
            l->setText(FrmMain->ScreenRulingLabel->text());
    Show(StructImg, Placeholder(QStringLiteral("emptys.bmp"), 320, 128));
    StructureEdit->clear();
}

// ---- job picture ----------------------------------------------------------------------------

void TFrmReports::AddJobImgClick()
{
    TOpenDialog dlg(this);
    dlg.Filter = QStringLiteral("All (*.jpg;*.bmp)|*.jpg;*.bmp;|JPEG Image File (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp");
    if (!dlg.Execute())
        return;
    // The old picture stays when the new one cannot be read; the error reaches the operator.
    TBitmap b;
    b.LoadFromFile(dlg.FileName);
    JobPictureAspect(b);
    MyJobImg = std::move(b);
}

void TFrmReports::DelJobImgClick()
{
    MyJobImg = White(150, 150);
}

// ---- page switch ----------------------------------------------------------------------------

void TFrmReports::MainToPage(QWidget *page)
{
    if (!FrmMain || FrmMain->ImgPageControl->currentWidget() == page)
        return;
    FrmMain->SetActivePage(page);
    FrmMain->ImgPageControlChange(nullptr);
}

void TFrmReports::ReportspagesChange()
{
    ShowStatus(QString());
    Excelbtn->setEnabled(false);
    PDFbtn->setEnabled(false);
    PDFInternbtn->setEnabled(false);
    QWidget *page = Reportspages->currentWidget();
    if (!FrmMain)
        return;
    TFrmMain &m = *FrmMain;
    if (page == LaserCheck) {
        MainToPage(m.TransmissionTab);
        m.PlateTypeTrans->setCurrentIndex(4);
        m.PlateTypeTransChange(nullptr);
        m.PreviewbtnClick(nullptr);
        PDFbtn->setEnabled(true);
        // The page keeps the operator's material; the main window is set up for it.
        MaterialComboChange();
    } else if (page == PlateCheck) {
        MaterialCombo2Change();
        QWidget *shown = m.ImgPageControl->currentWidget();
        if (shown != m.TransmissionTab && shown != m.DotShapeTab)
            MainToPage(m.TransmissionTab);
        if (m.ImgPageControl->currentWidget() == m.TransmissionTab && m.PlateTypeTrans->currentIndex() > 3) {
            m.PlateTypeTrans->setCurrentIndex(1);
            m.PlateTypeTransChange(nullptr);
        }
        m.PreviewbtnClick(nullptr);
        PDFbtn->setEnabled(true);
    } else {
        Excelbtn->setEnabled(true);
    }
}
