// The settings dialog's link to the companion measuring program (KAVR3HR
// tab): its buttons, the 500 ms poll of the answers and the waits of the
// report window's requests. The protocol is in CompanionLink.
#include "Settings.h"

#include "Application.h"
#include "CompanionLink.h"
#include "Controls.h"
#include "Dialogs.h"
#include "Graphics.h"
#include "IniLayout.h"
#include "Paths.h"
#include "Pump.h"
#include "SysUtils.h"
#include "SystemNames.h"
#include "main.h"

#include <QApplication>
#include <QGridLayout>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSysInfo>
#include <QTimer>


namespace {

// The interval of TCPIPTimer and the least gap CompanionPollDue leaves between two polls, so the
// timer and the polls run from inside waits keep the same pace.
constexpr int PollMs = 500;
// Exchange waits up to 50 s for an answer, then keeps polling for another second before it
// disconnects.
constexpr int AnswerWaitMs = 50000;
constexpr int AfterAnswerMs = 1000;

// The main window's home folder, or empty while there is no main window. Path requests tell the
// companion to save here, and the poll looks for the picture file here.
QString CompanionHome() { return FrmMain ? FrmMain->HomeDir : QString(); }

} // namespace

// Runs once: a null tab, or a link that already exists, returns at once, so a second call builds
// no second set of controls, link or timer.
void TFrmSettings::BuildCompanionTab(QWidget *tab)
{
    if (!tab || IdTCPClient1)
        return;
    auto *grid = new QGridLayout(tab);
    const auto button = [tab](const char *name, const QString &caption) {
        return Named(new QPushButton(caption, tab), name);
    };
    IPAddressEdit = Named(new QLineEdit(tab), "IPAddressEdit");
    IPAddressLabel = Named(new QLabel(tab), "IPAddressLabel");
    Flash = Named(new QRadioButton(QStringLiteral("KAVR3HR"), tab), "Flash");
    Flash->setAutoExclusive(false); // it shows a state: code also unchecks it
    TCPIPConnectbtn = button("TCPIPConnectbtn", QStringLiteral("Connect"));
    Disconnect = button("Disconnect", QStringLiteral("Disconnect"));
    TCPIPTest = button("TCPIPTest", QStringLiteral("TCP-IP Test"));
    SendID = button("SendID", QStringLiteral("Send ID"));
    KAVR3HRbtn = button("KAVR3HRbtn", QStringLiteral("Get Mess"));
    KAVR3HRObtn = button("KAVR3HRObtn", QStringLiteral("Get Img"));
    GetGraphbtn = button("GetGraphbtn", QStringLiteral("Get Graph"));
    GetKAVRHRImgbtn = button("GetKAVRHRImgbtn", QStringLiteral("Get Image"));
    ImgExchangeGrp = new TRadioGroup(tab, QStringLiteral("ImgExchangeGrp"), QStringLiteral("Exchange"));
    ImgExchangeGrp->SetItems({QStringLiteral("TCPIP"), QStringLiteral("Path")});
    TCPIPReceive = new TMemo(tab, QStringLiteral("TCPIPReceive"));
    TCPIPReceive->setReadOnly(true);
    TCPIPImage = Named(new QLabel(tab), "TCPIPImage");
    TCPIPImage->setMinimumSize(160, 120);
    TCPIPImage->setScaledContents(true);

    grid->addWidget(new QLabel(QStringLiteral("Host"), tab), 0, 0);
    grid->addWidget(IPAddressEdit, 0, 1);
    grid->addWidget(Flash, 0, 2);
    grid->addWidget(TCPIPConnectbtn, 1, 0);
    grid->addWidget(Disconnect, 1, 1);
    grid->addWidget(TCPIPTest, 1, 2);
    grid->addWidget(IPAddressLabel, 1, 3);
    grid->addWidget(SendID, 2, 0);
    grid->addWidget(KAVR3HRbtn, 2, 1);
    grid->addWidget(KAVR3HRObtn, 2, 2);
    grid->addWidget(GetGraphbtn, 2, 3);
    grid->addWidget(GetKAVRHRImgbtn, 3, 0);
    grid->addWidget(ImgExchangeGrp, 3, 1, 1, 3);
    grid->addWidget(TCPIPReceive, 4, 0, 1, 2);
    grid->addWidget(TCPIPImage, 4, 2, 1, 2);

    // The link and the timer belong to the dialog, not the tab. The timer is only set up here; a
    // successful connect starts it.
    IdTCPClient1 = new TCompanionLink(this);
    TCPIPTimer = Named(new QTimer(this), "TCPIPTimer");
    TCPIPTimer->setInterval(PollMs);

    connect(TCPIPConnectbtn, &QPushButton::clicked, this, [this] { TCPIPConnectbtnClick(); });
    connect(Disconnect, &QPushButton::clicked, this, [this] { DisconnectClick(); });
    connect(TCPIPTest, &QPushButton::clicked, this, [this] { TCPIPTestClick(); });
    connect(SendID, &QPushButton::clicked, this, [this] { SendIDClick(); });
    connect(KAVR3HRbtn, &QPushButton::clicked, this, [this] { KAVR3HRbtnClick(); });
    connect(KAVR3HRObtn, &QPushButton::clicked, this, [this] { KAVR3HRObtnClick(); });
    connect(GetGraphbtn, &QPushButton::clicked, this, [this] { GetGraphbtnClick(); });
    connect(GetKAVRHRImgbtn, &QPushButton::clicked, this, [this] { GetKAVRHRImgbtnClick(); });
    connect(Flash, &QRadioButton::clicked, this, [this] { FlashClick(); });
    connect(ImgExchangeGrp, &TRadioGroup::Click, this, [this] { ImgExchangeGrpClick(); });
    connect(TCPIPTimer, &QTimer::timeout, this, [this] { TCPIPTimerTimer(); });
    // This comes after the connections above, so the loadingCompanion guard is what keeps the
    // loaded choice from being written back.
    LoadCompanionDefaults();
}

// Does nothing while the tab is unbuilt. Any stored IMGEXCHANGE other than 1 selects item 0
// ("TCPIP").
void TFrmSettings::LoadCompanionDefaults()
{
    if (!IPAddressEdit)
        return;
    const QString f = IniFile();
    IPAddressEdit->setText(ini::KAVR_TCPIP::HOST.Read(f));
    loadingCompanion = true;
    ImgExchangeGrp->SetItemIndex(ini::KAVR_TCPIP::IMGEXCHANGE.Read(f) == 1 ? 1 : 0);
    loadingCompanion = false;
}

// Stores the exchange form only when the operator picks it, not while LoadCompanionDefaults fills
// the group.
void TFrmSettings::ImgExchangeGrpClick()
{
    if (!loadingCompanion)
        ini::KAVR_TCPIP::IMGEXCHANGE.Write(IniFile(), ImgExchangeGrp->ItemIndex());
}

// The typed host is stored before connecting, so it is kept even when the attempt fails. An
// existing connection is reused. A failure stops the poll, clears Flash and records KAVR3HRREPORT
// as false.
void TFrmSettings::TCPIPConnectbtnClick()
{
    if (!IdTCPClient1)
        return;
    const QString f = IniFile();
    const QString host = IPAddressEdit->text();
    ini::KAVR_TCPIP::HOST.Write(f, host);
    if (!IdTCPClient1->Connected() && !IdTCPClient1->Connect(host)) {
        TCPIPTimer->stop();
        Flash->setChecked(false);
        MessageBox(QStringLiteral("NOT CONNECTED!"), Application.GetTitle(), MB_OK);
        ini::KAVR_TCPIP::KAVR3HRREPORT.Write(f, false);
        return;
    }
    TCPIPTimer->start();
    // The poll clock restarts here, so the first due poll comes 500 ms after the connect.
    lastCompanionPoll = GetTickCount();
    Flash->setChecked(IdTCPClient1->Connected());
    ini::KAVR_TCPIP::KAVR3HRREPORT.Write(f, IdTCPClient1->Connected());
}

// The timer stops only if the link really reports itself closed. KAVR3HRREPORT is written false in
// either case.
void TFrmSettings::DisconnectClick()
{
    if (!IdTCPClient1)
        return;
    IdTCPClient1->Disconnect();
    if (!IdTCPClient1->Connected())
        TCPIPTimer->stop();
    Flash->setChecked(IdTCPClient1->Connected());
    ini::KAVR_TCPIP::KAVR3HRREPORT.Write(IniFile(), false);
}

// Flash only shows the state: a click just sets it back to whether the link is connected.
void TFrmSettings::FlashClick()
{
    Flash->setChecked(IdTCPClient1 && IdTCPClient1->Connected());
}

void TFrmSettings::TCPIPTestClick()
{
    // Sockets are part of every system this program runs on; the test shows
    // the first IPv4 address of the computer's own name.
    QString address = QStringLiteral("127.0.0.1");
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            address = a.toString();
            break;
        }
    IPAddressLabel->setText(address);
}

// Sends two lines, the machine name and then the user name; nothing is sent while disconnected.
void TFrmSettings::SendIDClick()
{
    if (!IdTCPClient1 || !IdTCPClient1->Connected())
        return;
    IdTCPClient1->SendLine(QStringLiteral("Networkname:") + QSysInfo::machineHostName());
    IdTCPClient1->SendLine(QStringLiteral("User:") + plat::GetUserNameStr());
}

// Clears the ready flag before sending, so only an answer after this request counts. Example:
// version 2 with "Path" chosen sends "SaveGraph:" plus the home folder, and with "TCPIP" sends
// "GetGraph". Any version other than 1 or 2 asks for "Img".
void TFrmSettings::SendCompanionRequest(int version)
{
    if (!IdTCPClient1 || !IdTCPClient1->Connected())
        return;
    KAVR3HRImgReady = false;
    const bool path = ImgExchangeGrp->ItemIndex() == 1;
    const char *what = version == 1 ? "Mess" : version == 2 ? "Graph" : "Img";
    IdTCPClient1->SendLine(path ? QStringLiteral("Save%1:%2").arg(QLatin1String(what), CompanionHome())
                                : QStringLiteral("Get%1").arg(QLatin1String(what)));
}

void TFrmSettings::KAVR3HRbtnClick() { SendCompanionRequest(1); }
void TFrmSettings::KAVR3HRObtnClick() { SendCompanionRequest(0); }
void TFrmSettings::GetGraphbtnClick() { SendCompanionRequest(2); }

// Unlike the three buttons above, this runs the whole connect–wait–disconnect exchange and reports
// its outcome.
void TFrmSettings::GetKAVRHRImgbtnClick()
{
    ShowMessage(GetKAVR3HRImg(0) ? QStringLiteral("OK") : QStringLiteral("Fail"));
}

// A load failure is shown and turned into false, so the poll never marks an unreadable picture as
// an answer.
bool TFrmSettings::ShowCompanionPicture(const QString &path)
{
    try {
        TBitmap bmp;
        bmp.LoadFromFile(path);
        TCPIPImage->setPixmap(QPixmap::fromImage(bmp.Image()));
        TCPIPImage->repaint();
        return true;
    } catch (const Exception &e) {
        Application.ShowException(e);
        return false;
    }
}

// The time is taken first, even when the poll then returns early, so CompanionPollDue waits
// another full interval. With Flash unchecked nothing is read, even while connected.
void TFrmSettings::TCPIPTimerTimer()
{
    lastCompanionPoll = GetTickCount();
    if (!IdTCPClient1 || !Flash->isChecked() || !IdTCPClient1->Connected())
        return;
    // The wait cursor is shown only while a picture transfer is open, since this Poll may then
    // read picture bytes.
    const bool picture = IdTCPClient1->PictureOpen();
    if (picture)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    const TCompanionStep step = IdTCPClient1->Poll(CompanionHome());
    if (picture)
        QApplication::restoreOverrideCursor();
    if (step.hasLine)
        TCPIPReceive->Lines.Add(step.line);
    const QString file = plat::JoinPath(CompanionHome(), TCompanionReplyReader::PictureFileName());
    switch (step.kind) {
    case TCompanionStep::Quit:
        IdTCPClient1->Disconnect();
        TCPIPTimer->stop();
        Flash->setChecked(false);
        break;
    case TCompanionStep::SaveMessOK:
    case TCompanionStep::Picture:
        // A saved measurement and a received picture are both read from the home folder's picture
        // file; the answer counts as ready only when it loads.
        if (ShowCompanionPicture(plat::FindFileCaseless(file)))
            KAVR3HRImgReady = true;
        break;
    case TCompanionStep::Data:
        KAVR3HRImgReady = true;
        break;
    case TCompanionStep::PictureRefused:
        Application.ShowException(step.error);
        break;
    case TCompanionStep::StreamBroken:
        // The announced bytes cannot be skipped safely: the connection ends.
        IdTCPClient1->Disconnect();
        TCPIPTimer->stop();
        Flash->setChecked(false);
        Application.ShowException(step.error);
        break;
    default:
        break;
    }
}

// Polls only while the timer runs, that is while connected. Example: last poll at 1000 and now
// 1600 gives 600 ≥ 500, so it polls; at 1400 it does not.
void TFrmSettings::CompanionPollDue()
{
    if (TCPIPTimer && TCPIPTimer->isActive() && GetTickCount() - lastCompanionPoll >= static_cast<uint32_t>(PollMs))
        TCPIPTimerTimer();
}

namespace {
// Connects when needed, sends, waits for the answer on the pump, lets the
// poll run one more second and disconnects; true when the answer came.
template <class Send> bool Exchange(TFrmSettings &s, Send send)
{
    // A missing connection is made through the Connect button's handler, which also stores HOST
    // and may show "NOT CONNECTED!". The exchange fails if that leaves the link closed.
    if (!s.IdTCPClient1)
        return false;
    if (!s.IdTCPClient1->Connected())
        s.TCPIPConnectbtnClick();
    if (!s.IdTCPClient1->Connected())
        return false;
    s.KAVR3HRImgReady = false;
    send();
    // Each check of the wait runs a due poll itself, so answers arrive through TCPIPTimerTimer and
    // set KAVR3HRImgReady.
    const bool ready = plat::WaitUntil(
        [&s] {
            s.CompanionPollDue();
            return s.KAVR3HRImgReady;
        },
        AnswerWaitMs);
    // This wait never ends early: it polls for the full second, so lines after the answer (or
    // after a timeout) are still read before the disconnect.
    plat::WaitUntil(
        [&s] {
            s.CompanionPollDue();
            return false;
        },
        AfterAnswerMs);
    // Disconnects whether or not the answer came, which also records KAVR3HRREPORT as false.
    s.DisconnectClick();
    return ready;
}
} // namespace

bool TFrmSettings::GetKAVR3HRImg(int version)
{
    // Versions other than 1 or 2 ask for a picture; the request clears the ready flag again
    // itself.
    return Exchange(*this, [this, version] { SendCompanionRequest(version == 1 || version == 2 ? version : 0); });
}

bool TFrmSettings::GetKAVR3HRData()
{
    // "GetData" is sent as it stands, whatever IMGEXCHANGE says. Only a Data step sets the flag,
    // and its line is then the memo's last.
    return Exchange(*this, [this] {
        KAVR3HRImgReady = false;
        IdTCPClient1->SendLine(QStringLiteral("GetData"));
    });
}
