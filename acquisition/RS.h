// TFrmRS: the interface-control window. It owns the serial line to the head
// controller (RS: LEDs, flap, version, EEPROM) and the line to the dial gauge
// (RS2: DTR-triggered readings). Other windows set the LEDs, read the flap,
// connect at start-up and read the gauge through it. Everything runs on the
// GUI thread; waits for replies pump messages.
#pragma once
#include "Controls.h"
#include "Serial.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimer;

// A receive log: its lines, shown in a read-only text view.
class TRxMemo : public QPlainTextEdit {
public:
    TRxMemo(const QString &name, QWidget *parent);
    QStringList Lines;
    // The line being received: the log's last line (empty for an empty log).
    QString CurrentLine() const { return Lines.isEmpty() ? QString() : Lines.last(); }
    // Stores the line being received as the log's last line.
    void SetCurrentLine(const QString &line);
    // Stores a complete line, keeps the log at 10,000 lines and starts a new one.
    void FinishLine(const QString &line);
    // Shows Lines (coalesced: the view follows once control is back in the event loop).
    void Changed();
    void Clear();

private:
    bool pending_ = false;
};

class TFrmRS : public QWidget {
public:
    explicit TFrmRS(QWidget *parent = nullptr);
    ~TFrmRS() override;

    // Serial components: the head controller and the dial gauge.
    plat::CommPort *RS = nullptr;
    plat::CommPort *RS2 = nullptr;

    // Head link.
    bool WaitResponse = false;
    bool DeviceReady = false;
    QString Response;
    QString Light;
    QChar Klappe = QLatin1Char('a');

    // Dial gauge.
    QString Response2;
    double MahrVal = 0;
    bool Mahrmm = true;

    // Controls.
    QTabWidget *PageControl1 = nullptr;
    QWidget *HeadPage = nullptr, *DirectPage = nullptr, *MessUhrPage = nullptr, *TestPage = nullptr;
    QLabel *HeaderImg = nullptr, *LogoImg = nullptr;
    QWidget *HeaderPanel = nullptr;
    TRadioGroup *Comgrp = nullptr, *Baudgrp = nullptr, *ComGrp2 = nullptr, *BaudGrp2 = nullptr;
    TRxMemo *RxMemo = nullptr, *RxMemo2 = nullptr;
    QProgressBar *RSProgressbar = nullptr;
    QGroupBox *IlluminationGrp = nullptr;
    QCheckBox *BlueBx = nullptr, *GreenBx = nullptr, *RedBx = nullptr, *IRBx = nullptr, *D32Bx = nullptr,
              *D90aBx = nullptr, *D90bBx = nullptr, *D90cBx = nullptr, *TransBx = nullptr;
    QSpinBox *KavrPwrEdit = nullptr;
    QPushButton *SETLEDbtn = nullptr, *GetIDbtn = nullptr, *Switchbtn = nullptr, *EEREADbtn = nullptr;
    QTableWidget *EETable = nullptr;
    QPushButton *AUTOConnectbtn = nullptr, *Connectbtn = nullptr, *Exitbtn = nullptr;
    QPushButton *Messbnt = nullptr;
    QCheckBox *DTRbx = nullptr, *RTSBx = nullptr;
    QSpinBox *TriggerEdit = nullptr;
    QTimer *ConnectTimer = nullptr, *CheckKeyTimer = nullptr;
    QLabel *StatusPanels[2] = {nullptr, nullptr};

    // Head link operations.
    void RSSendString(const QString &s);
    void RSWait(int TimeOut);
    bool RSWaitResponse(const QString &s, int TimeOut);
    void SetLED(int v, int p);
    QString GetLEDString(int v, int p);
    void SetLEDString(const QString &s);
    QString GetLight(int Default, int defpwr);
    QChar GetKlappe() const { return Klappe; }
    QChar ReadKlappe();
    void CheckKlappe();
    void ParseString(const QString &s);
    void EE2INI();
    void SetLanguage();
    void ConnectbtnClick();
    void AUTOConnectbtnClick();
    void EEREADClick();

    // Dial gauge operations.
    void ConnectRS2();
    void MessbntClick();
    bool RS2WaitResponse(int TimeOut);
    void ParseString2(const QString &s);
    QString GetMessuhr(double &v, bool resetrs);

    // Status bar of the window.
    void SetStatusText(int panel, const QString &text);
    QString StatusText(int panel) const;

private:
    void FormCreate();
    void BuildHeadPage();
    void BuildDirectPage();
    void BuildGaugePage();
    void FillEETable();
    void RSReceiveData(const QByteArray &data);
    void RS2ReceiveData(const QByteArray &data);
    void CheckKeyTimerTimer();
    void ConnectHead();
    void SendVersionQuery(bool reopen);
    void ShowFlap(QChar k);
    void SetMainStatus(int panel, const QString &text);
    bool WaitUntil(int TimeOut, const std::function<bool()> &done);
    QString IniFile() const;
    int BaudOfItem(const TRadioGroup *g) const;

    bool mahrValid_ = false;      // the last gauge line held a reading
    bool versionPending_ = false; // a version request awaits its reply...
    uint32_t versionSent_ = 0;    // ...sent at this tick
    uint32_t flapQuerySent_ = 0;  // tick of the last flap query
};

extern TFrmRS *FrmRS;

// A flap query has been sent and its reply not yet parsed (it expires after
// the flap time-out, so a lost reply does not block the flap for ever).
extern bool FlapQueryBusy;
// CONNECT got the version reply; cleared by AUTO before its port scan.
extern bool HeadAnswered;

// Chooses a port item from a stored number; a number outside the items chooses none.
void SelectPortItem(TRadioGroup *g, int item);

// Reads a text as hexadecimal digit by digit; other characters count as 0.
int HexStrToInt(const QString &s);
