// TFrmMain: the Reports menu commands that open the report window on one of
// its pages (F10 laser check, F11 plate check, Report Statistic) and the
// report icon that brings the parked window back.
#include "main.h"

#include "Controls.h"
#include "main_Peers.h"
#include "WindowRules.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

namespace {

class TReportImgHook : public QObject {
public:
    explicit TReportImgHook(QLabel *l) : QObject(l) { l->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonPress)
            return true;
        if (e->type() == QEvent::MouseButtonRelease) {
            FrmMain->ReportImgClick();
            return true;
        }
        return false;
    }
};

// The report icon: a sheet with result lines and a tick, on the banner.
QPixmap ReportIconPicture()
{
    QPixmap p(90, 64);
    p.fill(Qt::transparent);
    QPainter c(&p);
    c.setRenderHint(QPainter::Antialiasing);
    c.setPen(QPen(Qt::darkGray, 1));
    c.setBrush(Qt::white);
    c.drawRect(28, 4, 34, 54);
    c.setPen(QPen(Qt::gray, 2));
    for (int y = 14; y <= 38; y += 8)
        c.drawLine(33, y, 57, y);
    c.setPen(QPen(QColor(0, 128, 0), 4));
    c.drawLine(40, 47, 45, 53);
    c.drawLine(45, 53, 56, 41);
    return p;
}

} // namespace

// The steps every opener shares: the page, the place beside the main window,
// the lists, and a fresh gauge zero.
void TFrmMain::OpenReportWindow(QWidget *page)
{
    ReportImg->hide();
    if (!FrmReports)
        return;
    TFrmReports &r = *FrmReports;
    r.Reportspages->setCurrentWidget(page);
    plat::PlaceWindow(&r, plat::Placement(this).topLeft() + QPoint(30, 300)); // kept whole on the screen
    // Moved up to fit, it still leaves the main window's menus within reach.
    plat::KeepMenuBarFree(&r, this);
    r.LoadLists();
    r.DepthRef = 0;
    r.SolidRef = 0;
}

void TFrmMain::LaserCheckReport1Click()
{
    if (!FrmReports)
        return;
    OpenReportWindow(FrmReports->LaserCheck);
    if (ImgPageControl->currentWidget() != TransmissionTab) {
        SetActivePage(TransmissionTab);
        ImgPageControlChange(nullptr);
    }
    PlateTypeTrans->setCurrentIndex(7);
    PlateTypeTransChange(nullptr);
    TFrmReports &r = *FrmReports;
    r.PDFbtn->setEnabled(true);
    r.ShowPDFInternbtn();
    r.show();
    PreviewbtnClick(nullptr);
}

void TFrmMain::Platecheckreport1Click()
{
    if (!FrmReports)
        return;
    ApplyReliefUnits(ReliefUnitsOf(Units));
    OpenReportWindow(FrmReports->PlateCheck);
    QWidget *shown = ImgPageControl->currentWidget();
    if (shown != TransmissionTab && shown != DotShapeTab) {
        SetActivePage(TransmissionTab);
        ImgPageControlChange(nullptr);
    }
    if (ImgPageControl->currentWidget() == TransmissionTab && PlateTypeTrans->currentIndex() > 2)
        PlateTypeTrans->setCurrentIndex(1);
    PlateTypeTransChange(nullptr);
    TFrmReports &r = *FrmReports;
    r.tabpage = TransmissionTab;
    r.PDFbtn->setEnabled(true);
    r.ShowPDFInternbtn();
    r.show();
}

void TFrmMain::ReportStatistic1Click()
{
    if (!FrmReports)
        return;
    ApplyReliefUnits(ReliefUnitsOf(Units));
    OpenReportWindow(FrmReports->StatTab);
    TFrmReports &r = *FrmReports;
    r.PDFbtn->setEnabled(false);
    r.PDFInternbtn->setEnabled(false);
    r.Excelbtn->setEnabled(true);
    r.show();
}

void TFrmMain::ReportImgClick()
{
    if (FrmReports)
        FrmReports->show();
    ReportImg->hide();
}

void TFrmMain::ConnectReportOpeners()
{
    connect(LaserCheckReport1, &QAction::triggered, this, [this] { LaserCheckReport1Click(); });
    connect(Platecheckreport1, &QAction::triggered, this, [this] { Platecheckreport1Click(); });
    connect(ReportStatistic1, &QAction::triggered, this, [this] { ReportStatistic1Click(); });
    // The Reports menu is hidden until the first activation.
    MenuKey(LaserCheckReport1, Reports1, QKeySequence(Qt::Key_F10), "LaserCheckReport1Key");
    MenuKey(Platecheckreport1, Reports1, QKeySequence(Qt::Key_F11), "Platecheckreport1Key");
    new TReportImgHook(ReportImg);
    ReportImg->setPixmap(ReportIconPicture());
    ReportImg->setToolTip(QStringLiteral("Report"));
    ReportImg->setCursor(Qt::PointingHandCursor);
}
