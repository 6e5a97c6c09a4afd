// TFrmMain: activation and the first activation's head, serial number and
// dial-gauge set-up; the status bar panels the head link writes.
#include "main.h"

#include "Application.h"
#include "Dialogs.h"
#include "IniLayout.h"
#include "Language.h"
#include "RS.h"
#include "SysUtils.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>

namespace {
const QString ProgramVersion = QStringLiteral("6.2.2.0");
}

void TFrmMain::CreateStatusPanels()
{
    static const int widths[StatusPanelCount] = {80, 80, 80, 80, 80, 80, 80, 80, 160, 80, 30};
    for (int i = 0; i < StatusPanelCount; ++i) {
        StatusPanels[i] = new QLabel(statusBar());
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel") + QString::number(i));
        StatusPanels[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(StatusPanels[i]);
    }
}

void TFrmMain::SetStatusPanel(int i, const QString &text)
{
    if (i >= 0 && i < StatusPanelCount && StatusPanels[i])
        StatusPanels[i]->setText(text);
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
        plat::RunHandler([this] { DoFirstActivate(); });
        firstActivateRunning = false;
    }
    if (firstActivateRunning)
        return; // an activation inside the first one's waits
    onstart = false;
    QApplication::restoreOverrideCursor();
}

void TFrmMain::DoFirstActivate()
{
    ImgPageControl->setCurrentWidget(TransmissionTab);

    const QString serialText = ini::KAVR3::SERIAL.Read(cf_inifile);
    SerialNo = serialText.toInt(); // "N.D." reads as 0
    QString captionSerial = serialText;

    if (FrmRS) {
        FrmRS->AUTOConnectbtnClick();
        if (FrmRS->DeviceReady) {
            // The head's own serial number: word 1 tells whether word 3 holds one.
            FrmRS->RSSendString(QStringLiteral("\x1b") + QStringLiteral("DR0001\r\n"));
            if (FrmRS->RSWaitResponse(QStringLiteral("ADR"), 2500)) {
                const QString r = FrmRS->Response;
                const int hw = HexStrToInt(r.mid(r.indexOf(QLatin1String("ADR")) + 3, 4));
                if (hw > 256) {
                    FrmRS->RSSendString(QStringLiteral("\x1b") + QStringLiteral("DR0003\r\n"));
                    if (FrmRS->RSWaitResponse(QStringLiteral("ADR"), 1500)) {
                        const QString r3 = FrmRS->Response;
                        HeadSerialNo = HexStrToInt(r3.mid(r3.indexOf(QLatin1String("ADR")) + 3, 4));
                    }
                }
            }
            captionSerial = QString::number(SerialNo).rightJustified(5, QLatin1Char('0'));
            if (FrmRS->GetKlappe() != QLatin1Char('1'))
                ShowMessage(LangMessage(9));
            FrmRS->SetLED(0x0040, 0);
        }
    }
    QString caption = QStringLiteral("KAVR³") + QStringLiteral("PRO") + QStringLiteral(" v") + ProgramVersion +
                      QStringLiteral(" SN ") + captionSerial;

    if (FrmRS) {
        FrmRS->TriggerEdit->setValue(ini::KAVR3PRO::M_DELAY.Read(cf_inifile));
        FrmRS->Response2.clear();
        const int comM = ini::KAVR3PRO::COM_M.Read(cf_inifile);
        if (comM >= 0) {
            SelectPortItem(FrmRS->ComGrp2, comM);
            FrmRS->ConnectRS2();
        }
    }
    if (ini::SIMULATOR::ON.Read(cf_inifile))
        caption += QStringLiteral(" SIMULATED");
    setWindowTitle(caption);
    QApplication::restoreOverrideCursor();
    onstart = false;
}
