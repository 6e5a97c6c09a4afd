// TFrmRS: the interface-control window. It shows and drives the serial line
// to the head controller (RS: LEDs, flap, version, EEPROM) and the line to the
// dial gauge (RS2: DTR-triggered readings); the protocols themselves live in
// HeadProtocol and GaugeProtocol, which tests reach without the window. Other
// windows set the LEDs, read the flap, connect at start-up and read the gauge
// through it. Everything runs on the GUI thread; waits for replies pump messages.
#pragma once
#include "Controls.h"
#include "GaugeProtocol.h"
#include "HeadProtocol.h"
#include "Serial.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPointer>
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

// A receive log's view: a read-only text that follows an RxLog change by
// change (appending and replacing single lines, never redrawing it whole).
class TRxMemo : public QPlainTextEdit, public RxLogView {
public:
    TRxMemo(const QString &name, QWidget *parent, RxLog &log);
    ~TRxMemo() override;
    const QStringList &Lines() const { return log_.Lines(); }

    void LogReset(const QStringList &lines) override;
    void LogLastChanged(const QString &line) override;
    void LogAppended(const QString &line) override;
    void LogRemoved(int index) override;

private:
    RxLog &log_;
};

class TFrmRS : public QWidget {
public:
    explicit TFrmRS(QWidget *parent = nullptr);
    ~TFrmRS() override;

    // The protocols the window drives; the fields below are theirs, under
    // the names the window's callers use.
    HeadProtocol Head;
    GaugeProtocol Gauge{Head.WaitResponse};

    // Serial components: the head controller and the dial gauge.
    plat::CommPort *const RS = &Head.Port;
    plat::CommPort *const RS2 = &Gauge.Port;

    // Head link.
    bool &WaitResponse = Head.WaitResponse;
    bool &DeviceReady = Head.DeviceReady;
    QString &Response = Head.Response;
    QString &Light = Head.Light;
    QChar &Klappe = Head.Klappe;

    // Dial gauge.
    QString &Response2 = Gauge.Response2;
    double &MahrVal = Gauge.MahrVal;
    bool &Mahrmm = Gauge.Mahrmm;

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
    void SetLEDString(const QString &s);
    QString GetLight(int Default, int defpwr);
    QChar GetKlappe() const { return Klappe; }
    QChar ReadKlappe();
    void CheckKlappe();
    void ParseString(const QString &s) { Head.ParseString(s); }
    void EE2INI();
    void SetLanguage();
    void ConnectbtnClick();
    void AUTOConnectbtnClick();
    void EEREADClick();

    // Dial gauge operations.
    void ConnectRS2();
    void MessbntClick();
    void ParseString2(const QString &s) { Gauge.ParseString2(s); }
    // A reading in the relief unit; a periodic poll asks as TGaugeAsker::Poll.
    QString GetMessuhr(double &v, bool resetrs, TGaugeAsker asker = TGaugeAsker::Press);
    // The last reading was refused: another press's reading still waits.
    bool GaugeRefused() const;
    // What a window shows when its press was refused.
    static QString GaugeBusyText();

    // The program's main window: closing it ends the program and switches the
    // LEDs off, so a close asked for while a reply is awaited waits for the
    // wait to end, as does the close of a window freed on closing; every
    // other window closes at once.
    QPointer<QWidget> ProgramWindow;

    // Status bar of the window.
    void SetStatusText(int panel, const QString &text);
    QString StatusText(int panel) const;

private:
    void FormCreate();
    void BuildHeadPage();
    void BuildDirectPage();
    void BuildGaugePage();
    void FillEETable();
    void CheckKeyTimerTimer();
    void ConnectHead();
    void ShowFlap(QChar k);
    void SetMainStatus(int panel, const QString &text);
    bool WaitUntil(int TimeOut, const std::function<bool()> &done);
    QString IniFile() const;
    int BaudOfItem(const TRadioGroup *g) const;
};

extern TFrmRS *FrmRS;

// Chooses a port item from a stored number; a number outside the items chooses none.
void SelectPortItem(TRadioGroup *g, int item);

