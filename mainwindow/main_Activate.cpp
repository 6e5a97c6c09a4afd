// TFrmMain: activation and the first activation (placement, head, serial
// number, gauge, menus, plate types, camera choice); the status bar panels the
// head link writes.
#include "main.h"

#include "AboutDlg.h"

#include "Application.h"
#include "Dialogs.h"
#include "IniLayout.h"
#include "JobStat.h"
#include "Language.h"
#include "LongLivedWindows.h"
#include "RS.h"
#include "Preview.h"
#include "Settings.h"
#include "main_Peers.h"
#include "SysUtils.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>

namespace {
// [KAVR3] SERIAL as a number; the start-up default "N.D." reads as 0.
int ReadSerialNo(const QString &iniFile)
{
    return ini::KAVR3::SERIAL.Read(iniFile).toInt();
}

// First activations begun so far: a device file chosen from the serial-number
// warning runs one of its own, which the warning's loop and the activation
// that asked it see by this count.
int ActivationsBegun = 0;
} // namespace

namespace {

// Runs its action when the watched widget is clicked.
class ClickHook : public QObject {
public:
    ClickHook(QObject *parent, std::function<void()> onClick) : QObject(parent), onClick_(std::move(onClick)) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonRelease)
            onClick_();
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> onClick_;
};

} // namespace

void TFrmMain::CreateStatusPanels()
{
    static const int widths[StatusPanelCount] = {80, 80, 80, 80, 80, 80, 80, 80, 160, 80, 30, 120};
    for (int i = 0; i < StatusPanelCount; ++i) {
        StatusPanels[i] = new TPanelLabel(statusBar());
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel") + QString::number(i));
        StatusPanels[i]->setMinimumWidth(widths[i]);
        // Each panel framed, its text kept off the frame: the texts of
        // neighbouring panels (a file name, the head's state) never run together.
        StatusPanels[i]->setFrameShape(QFrame::Panel);
        StatusPanels[i]->setFrameShadow(QFrame::Sunken);
        StatusPanels[i]->setMargin(2);
        // The notice panel takes the room the others leave.
        statusBar()->addWidget(StatusPanels[i], i == 8 ? 1 : 0);
    }
    // A click on a notice cut short shows the whole of it.
    StatusPanels[8]->installEventFilter(new ClickHook(StatusPanels[8], [this] {
        auto *panel = qobject_cast<TPanelLabel *>(StatusPanels[8]);
        if (panel && panel->ShownText() != panel->text())
            ShowMessage(panel->text());
    }));
}

void TFrmMain::SetStatusPanel(int i, const QString &text)
{
    if (i >= 0 && i < StatusPanelCount && StatusPanels[i])
        StatusPanels[i]->setText(text);
}

void TFrmMain::SetStatusNotice(const QString &text)
{
    // The panel is narrower than a notice: its tip holds the whole text, and
    // a click on it shows it in a box. A sentence keeps its beginning (cut
    // in the middle, its two ends read as two notices); a file written keeps
    // its name.
    SetStatusPanel(8, text);
    if (auto *panel = qobject_cast<TPanelLabel *>(StatusPanels[8])) {
        panel->setToolTip(text);
        const bool path = QString(text).remove(QRegularExpression(QStringLiteral("^[A-Z]+: "))).startsWith(
            QLatin1Char('/'));
        panel->ElideMode = path ? Qt::ElideMiddle : Qt::ElideRight;
        panel->update();
    }
}

QString TFrmMain::StatusPanel(int i) const
{
    return i >= 0 && i < StatusPanelCount && StatusPanels[i] ? StatusPanels[i]->text() : QString();
}

bool TFrmMain::event(QEvent *e)
{
    // The first show counts as the first activation too: a display without a
    // window manager may never activate the window. Run it from the event
    // loop, since it waits for the head.
    if (e->type() == QEvent::WindowActivate || (e->type() == QEvent::Show && onstart))
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    return QMainWindow::event(e);
}

void TFrmMain::FormActivate()
{
    if (onstart && !firstActivateRunning) {
        firstActivateRunning = true;
        {
            // Start-up goes on past a setting it cannot store, and says so once.
            ini::TStartWrites startWrites;
            plat::RunHandler([this] { DoFirstActivate(); });
            // Rows the last end kept out of their shift are named now, to an
            // operator who sees the box.
            if (JobStatFrm && !ProgramEndsOnSignal())
                JobStatFrm->TellKeptRows();
            if (const QString failure = startWrites.Failure(); !failure.isEmpty())
                ShowMessage(failure);
        }
        firstActivateRunning = false;
        // A close asked for during start-up's waits is carried out now.
        if (closeAfterStart_) {
            closeAfterStart_ = false;
            QTimer::singleShot(0, this, [this] { close(); });
        }
    }
    if (firstActivateRunning)
        return; // an activation inside the first one's waits
    onstart = false;
    QApplication::restoreOverrideCursor();
}

void TFrmMain::DoFirstActivate()
{
    const int begun = ++ActivationsBegun;
    SetActivePage(TransmissionTab);
    if (!(FrmSettings && FrmSettings->DefaultWindow->isChecked()))
        RestorePlacement();
    ContrastCBX->setChecked(ini::KAVR3::HDRC.Read(cf_inifile));
    TRHDRCbx->setChecked(ini::KAVR3::TRHDRC.Read(cf_inifile));
    if (ini::MAIN::GDIHandles.Read(cf_inifile))
        Timer3->start();
    else
        Timer3->stop();

    const QString serialText = ini::KAVR3::SERIAL.Read(cf_inifile);
    SerialNo = ReadSerialNo(cf_inifile);
    QString captionSerial = serialText;

    if (FrmRS) {
        FrmRS->AUTOConnectbtnClick();
        if (FrmRS->DeviceReady) {
            CheckHeadSerialNo();
            // A device file chosen from the warning ran the whole activation
            // with its own settings: this one, of the file replaced, ends here.
            if (ActivationsBegun != begun)
                return;
            captionSerial = QString::number(SerialNo).rightJustified(5, QLatin1Char('0'));
            if (FrmRS->GetKlappe() != QLatin1Char('1'))
                ShowMessage(LangMessage(9));
            FrmRS->SetLED(0x0040, 0);
        }
    }
    QString caption = QStringLiteral("KAVR³") + QStringLiteral("PRO") + QStringLiteral(" v") + VersionText +
                      QStringLiteral(" SN ") + captionSerial;
    setWindowTitle(caption);
    ImgPageControl->setTabVisible(ImgPageControl->indexOf(QVDtab), brand == 4);

    if (FrmRS) {
        FrmRS->TriggerEdit->setValue(ini::KAVR3PRO::M_DELAY.Read(cf_inifile));
        FrmRS->Response2.clear();
        const int comM = ini::KAVR3PRO::COM_M.Read(cf_inifile);
        if (comM >= 0) {
            SelectPortItem(FrmRS->ComGrp2, comM);
            FrmRS->ConnectRS2();
        }
    }

    // Menus and pages.
    Reports1->menuAction()->setVisible(true);
    Reports1->setEnabled(true);
    for (QAction *a : {LaserCheckReport1, Platecheckreport1, ReportReference1})
        a->setVisible(true);
    OffsetSpecial1->setVisible(true);
    OffsetSpecial1->setEnabled(true);
    Tintorra1->setEnabled(true);
    ImgPageControl->setTabVisible(ImgPageControl->indexOf(Selvotab), brand != 6);
    if (FrmStatistics) {
        QTabWidget *tabs = FrmStatistics->StatPageControl;
        tabs->setTabVisible(tabs->indexOf(FrmStatistics->PCPage), true);
        tabs->setTabVisible(tabs->indexOf(FrmStatistics->ReliefMessPage), true);
    }
    if (FrmSettings)
        FrmSettings->PageControl1->setTabVisible(FrmSettings->PageControl1->indexOf(FrmSettings->TintorraPage), true);

    // QR controls.
    QRCodePanel->show();
    for (QWidget *w : std::initializer_list<QWidget *>{FrmReports ? FrmReports->QRCodebtn : nullptr,
                                                       FrmMatRef ? FrmMatRef->QRCodebtn : nullptr,
                                                       JobStatFrm ? JobStatFrm->QRCodebtn : nullptr,
                                                       FrmSettings ? FrmSettings->QRCodebx : nullptr})
        if (w)
            w->show();
    CreateQRCodeTIFF1->setVisible(true);

    LoadCustomizedPT();
    SetPlateTypes(PlateTypeTrans, PlateType3DCombo);
    ImgPageControl->setTabVisible(ImgPageControl->indexOf(Holepage), brand != 6);

    if (!caption.contains(QStringLiteral("VOZAZuzev")))
        caption += QStringLiteral(" VOZAZuzev");
    if (ini::SIMULATOR::ON.Read(cf_inifile))
        caption += QStringLiteral(" SIMULATED");
    setWindowTitle(caption);

    if (FrmSettings)
        FrmSettings->LoadDefaults();
    AllShapes = false;
    DistancebarChange(Distancebar);
    Fusstime = 0;
    // The report page starts empty; a device chosen later keeps what the
    // operator measured there (the results, the job picture).
    if (FrmReports && onstart)
        FrmReports->ClearbtnClick();

    drvindex = -1;
    if (FrmPreview) {
        FrmPreview->MyDrvIndex = -1;
        FrmPreview->camera.clear();
    }
    if (FrmDriverList)
        FrmDriverList->GetDriverName();

    isqrCode = false;
    invQRcode = ini::VOZAZUZEV::INVQRCODE.Read(cf_inifile);
    PlateTypeTransChange(PlateTypeTrans);

    QApplication::restoreOverrideCursor();
    onstart = false;
}

void TFrmMain::CheckHeadSerialNo()
{
    // The head's own serial number: word 1 tells whether word 3 holds one.
    FrmRS->RSSendString(QStringLiteral("\x1b") + QStringLiteral("DR0001\r\n"));
    if (!FrmRS->RSWaitResponse(QStringLiteral("ADR"), 2500))
        return;
    const QString r = FrmRS->Response;
    const int hw = HexStrToInt(r.mid(r.indexOf(QLatin1String("ADR")) + 3, 4));
    if (hw <= 256)
        return;
    FrmRS->RSSendString(QStringLiteral("\x1b") + QStringLiteral("DR0003\r\n"));
    if (!FrmRS->RSWaitResponse(QStringLiteral("ADR"), 1500))
        return;
    const QString r3 = FrmRS->Response;
    HeadSerialNo = HexStrToInt(r3.mid(r3.indexOf(QLatin1String("ADR")) + 3, 4));
    if (HeadSerialNo < 50 || HeadSerialNo >= 6500)
        return;
    while (HeadSerialNo != SerialNo) {
        const QString text = QStringLiteral("Connected KAVR3PRO hardware serial number     ") +
                             QString::number(HeadSerialNo) + QStringLiteral("\r\n\r\n") +
                             QStringLiteral("Calibration file KAVR3PRO.INI for serial number  ") +
                             QString::number(SerialNo) + QStringLiteral("\r\n\r\n") +
                             QStringLiteral("Select correct *.INI file?");
        if (MessageBox(text, QStringLiteral("W A R N I N G! Software configuration does not match connected hardware"),
                       MB_YESNO | MB_ICONWARNING) != IDYES) {
            // Kept until the program ends; the INI is not changed.
            SerialNo = HeadSerialNo;
            return;
        }
        const QString com = ini::KAVR3PRO::COMText.Read(cf_inifile);
        const int begun = ActivationsBegun;
        ConnectClick();
        ini::KAVR3PRO::COMText.Write(cf_inifile, com);
        // The chosen file's activation checked its serial number itself and
        // asked what was left to ask.
        if (ActivationsBegun != begun)
            return;
        SerialNo = ReadSerialNo(cf_inifile);
    }
}
