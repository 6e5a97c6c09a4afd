// TFrmRS: the window, its texts and the EEPROM table. The window's side of the
// head link is in RS_Head.cpp, of the dial gauge in RS_Gauge.cpp; the protocols
// themselves in HeadProtocol.cpp and GaugeProtocol.cpp.
#include "RS.h"
#include "Pump.h"

#include "Application.h"
#include "Dialogs.h"
#include "IniLayout.h"
#include "Language.h"
#include "MeasureHost.h"
#include "Runtime.h"
#include "SysUtils.h"

#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

// The one interface-control window, cleared by its destructor only if it is still this instance.
TFrmRS *FrmRS = nullptr;

// ---- small controls ---------------------------------------------------------

void SelectPortItem(TRadioGroup *g, int item) { g->SetItemIndex(item >= 0 && item < g->Count() ? item : -1); }

// Loads the lines the log already holds, then registers as its view. From then on the log reports
// each change through the Log* calls below.
TRxMemo::TRxMemo(const QString &name, QWidget *parent, RxLog &log) : QPlainTextEdit(parent), log_(log)
{
    setObjectName(name);
    setReadOnly(true);
    QFont f(QStringLiteral("Liberation Mono"));
    f.setStyleHint(QFont::Monospace);
    setFont(f);
    LogReset(log_.Lines());
    log_.SetView(this);
}

// Unregisters from the log so it no longer reaches a destroyed view.
TRxMemo::~TRxMemo() { log_.SetView(nullptr); }

void TRxMemo::LogReset(const QStringList &lines)
{
    setPlainText(lines.join(QLatin1Char('\n')));
    moveCursor(QTextCursor::End);
}

// Selects from the start of the last block to its end and types over it, so the last line's text
// is replaced without adding a line.
void TRxMemo::LogLastChanged(const QString &line)
{
    QTextCursor c(document()->lastBlock());
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(line);
}

// Each new line becomes a new block at the end, and the view scrolls to it.
void TRxMemo::LogAppended(const QString &line)
{
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    c.insertBlock();
    c.insertText(line);
    moveCursor(QTextCursor::End);
}

// An index with no block is ignored.
void TRxMemo::LogRemoved(int index)
{
    QTextBlock block = document()->findBlockByNumber(index);
    if (!block.isValid())
        return;
    QTextCursor c(block);
    if (block.next().isValid()) {
        // A line followed by another is removed together with its own line break.
        c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    } else if (block.previous().isValid()) {
        // The last line: remove it with the line break before it.
        c.movePosition(QTextCursor::PreviousBlock);
        c.movePosition(QTextCursor::EndOfBlock);
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    } else {
        // The only line left: its text is cleared and one empty block remains.
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    }
    c.removeSelectedText();
}

// ---- the window ---------------------------------------------------------------

namespace {

// The eight port names the Port groups offer; an item's position is the port index stored in the
// INI.
const char *const ComItems[] = {"com1", "com2", "com3", "com4", "com5", "com6", "com7", "com8"};

QStringList list(std::initializer_list<const char *> items)
{
    QStringList l;
    for (const char *s : items)
        l << QString::fromUtf8(s);
    return l;
}

QStringList comItems() { return list({ComItems[0], ComItems[1], ComItems[2], ComItems[3], ComItems[4], ComItems[5], ComItems[6], ComItems[7]}); }

// Every port and baud group is laid out in two columns.
TRadioGroup *radioGroup(QWidget *parent, const char *name, const QString &caption, const QStringList &items)
{
    auto *g = new TRadioGroup(parent, QString::fromLatin1(name), caption);
    g->SetItems(items);
    g->SetColumns(2);
    return g;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QCheckBox(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

TFrmRS::TFrmRS(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmRS"));
    // Both links wait through the window's WaitUntil, which takes a time and a completion test.
    Head.Wait = Gauge.Wait = [this](int t, const std::function<bool()> &done) { return WaitUntil(t, done); };
    Head.OnLine = [this](const QString &line) { SetStatusText(1, line); };
    Head.OnReady = [this] {
        SetStatusText(0, QStringLiteral("connected - Device ready"));
        SetMainStatus(8, LangMessage(6));
        // The port is written to the INI only once the head reported ready, so a port that never
        // answered is not saved.
        ini::KAVR3PRO::COM.Write(IniFile(), Comgrp->ItemIndex());
    };
    Head.OnFlap = [this](QChar k) { ShowFlap(k); };
    // The links are bound before the controls exist. They use Comgrp and the status panels only
    // when they fire, after FormCreate has built them.
    FormCreate();
}

TFrmRS::~TFrmRS()
{
    if (FrmRS == this)
        FrmRS = nullptr;
    // The log views go before the protocols whose logs they show.
    delete RxMemo;
    delete RxMemo2;
}

void TFrmRS::FormCreate()
{
    setWindowTitle(QStringLiteral("Interface Control"));
    resize(640, 560);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // Header: banner picture, the three buttons, the brand logo at the right.
    HeaderPanel = new QWidget(this);
    HeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
    HeaderPanel->setFixedHeight(79);
    HeaderImg = new QLabel(HeaderPanel);
    HeaderImg->setObjectName(QStringLiteral("HeaderImg"));
    HeaderImg->setScaledContents(true);
    // The banner fills the header; the buttons lie on it at the left, the
    // logo at the right, so neither covers the other at any width.
    auto *headerRow = new QWidget(HeaderPanel);
    headerRow->setObjectName(QStringLiteral("HeaderRow"));
    // The banner and the button row share cell 0,0 of one grid, so the row lies on top of the
    // banner.
    auto *header = new QGridLayout(HeaderPanel);
    header->setContentsMargins(0, 0, 0, 0);
    // The Ignored policy lets the scaled banner take any size, so its pixmap never widens the
    // header.
    HeaderImg->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    header->addWidget(HeaderImg, 0, 0);
    header->addWidget(headerRow, 0, 0);
    auto *row = new QHBoxLayout(headerRow);
    row->setContentsMargins(8, 3, 3, 3);
    row->setSpacing(8);
    LogoImg = new QLabel(headerRow);
    LogoImg->setObjectName(QStringLiteral("LogoImg"));
    LogoImg->setFixedSize(144, 73);
    AUTOConnectbtn = button(headerRow, "AUTOConnectbtn", QStringLiteral("AUTO"));
    Connectbtn = button(headerRow, "Connectbtn", QStringLiteral("CONNECT"));
    Exitbtn = button(headerRow, "Exitbtn", QStringLiteral("EXIT"));
    for (QPushButton *b : {AUTOConnectbtn, Connectbtn, Exitbtn}) {
        b->setFixedSize(90, 34);
        row->addWidget(b);
    }
    row->addStretch(1);
    row->addWidget(LogoImg);
    layout->addWidget(HeaderPanel);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1, 1);
    BuildHeadPage();
    BuildDirectPage();
    BuildGaugePage();
    TestPage = new QWidget(PageControl1);
    TestPage->setObjectName(QStringLiteral("TestPage"));
    {
        auto *l = new QVBoxLayout(TestPage);
        auto *devices = new QListWidget(TestPage);
        devices->setObjectName(QStringLiteral("DeviceList"));
        l->addWidget(devices);
        l->addWidget(button(TestPage, "CheckDriverbtn", QStringLiteral("Check KAVR3PRO Driver")));
    }
    PageControl1->addTab(TestPage, QStringLiteral("TEST"));
    // The TEST page exists with its driver list but stays hidden from the tab bar.
    PageControl1->setTabVisible(PageControl1->indexOf(TestPage), false);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    // Panel 0 carries the connection state and panel 1 the head's last line, the ones Head.OnLine
    // and Head.OnReady write.
    for (int i = 0; i < 2; ++i) {
        StatusPanels[i] = new QLabel(status);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel") + QString::number(i));
        StatusPanels[i]->setMinimumWidth(i == 0 ? 200 : 300);
        status->addWidget(StatusPanels[i], i);
    }
    layout->addWidget(status);

    ConnectTimer = new QTimer(this);
    ConnectTimer->setObjectName(QStringLiteral("ConnectTimer"));
    ConnectTimer->setInterval(1000);
    // Each second the timer adds a dot to the host's panel 8. It is not started here, and without
    // a host it does nothing.
    connect(ConnectTimer, &QTimer::timeout, this, [] {
        if (TMeasureHost *host = MeasureHost())
            host->SetStatusPanel(8, host->StatusPanel(8) + QLatin1Char('.'));
    });
    CheckKeyTimer = new QTimer(this);
    CheckKeyTimer->setObjectName(QStringLiteral("CheckKeyTimer"));
    CheckKeyTimer->setInterval(1000);
    connect(CheckKeyTimer, &QTimer::timeout, this, [this] { CheckKeyTimerTimer(); });

    connect(AUTOConnectbtn, &QPushButton::clicked, this, [this] { AUTOConnectbtnClick(); });
    connect(Connectbtn, &QPushButton::clicked, this, [this] { ConnectbtnClick(); });
    connect(Exitbtn, &QPushButton::clicked, this, [this] { close(); });

    FlapQueryBusy = false;
    SetLanguage();
    PageControl1->setCurrentIndex(0);
    SetMainStatus(8, LangMessage(7));
    FillEETable();
    // The banner and logo are taken only for a brand index inside each picture list; a list
    // shorter than the brand leaves that label empty.
    if (const TMeasureHost *host = MeasureHost(); host && host->Brand() >= 0) {
        const int brand = host->Brand();
        if (brand < host->Banners().size())
            HeaderImg->setPixmap(QPixmap::fromImage(host->Banners()[brand]));
        if (brand < host->Logos().size())
            LogoImg->setPixmap(QPixmap::fromImage(host->Logos()[brand]));
    }
    // The key check runs every second from window creation on.
    CheckKeyTimer->start();
}

void TFrmRS::BuildHeadPage()
{
    HeadPage = new QWidget(PageControl1);
    HeadPage->setObjectName(QStringLiteral("HeadPage"));
    auto *l = new QGridLayout(HeadPage);
    Comgrp = radioGroup(HeadPage, "Comgrp", QStringLiteral("Port"), comItems());
    // Port defaults to the second item, com2, until a stored port is selected.
    Comgrp->SetItemIndex(1);
    Baudgrp = radioGroup(HeadPage, "Baudgrp", QStringLiteral("Baud Rate"),
                         list({"19200", "38400", "56000", "57600", "115200", "128000", "256000", "500000", "625000",
                               "1Mbit", "1.25Mbit"}));
    Baudgrp->SetItemIndex(0);
    Baudgrp->hide();
    // The memo shows and follows the head protocol's log.
    RxMemo = new TRxMemo(QStringLiteral("RxMemo"), HeadPage, Head.Log);
    RSProgressbar = new QProgressBar(HeadPage);
    RSProgressbar->setObjectName(QStringLiteral("RSProgressbar"));
    RSProgressbar->setRange(0, 100);
    RSProgressbar->setValue(0);
    l->addWidget(Comgrp, 0, 0);
    l->addWidget(Baudgrp, 1, 0);
    l->addWidget(RxMemo, 0, 1, 2, 1);
    l->addWidget(RSProgressbar, 2, 0, 1, 2);
    l->setColumnStretch(1, 1);
    PageControl1->addTab(HeadPage, QStringLiteral("KAVR³PRO Interface"));
}

void TFrmRS::BuildDirectPage()
{
    DirectPage = new QWidget(PageControl1);
    DirectPage->setObjectName(QStringLiteral("DirectPage"));
    auto *l = new QGridLayout(DirectPage);
    IlluminationGrp = new QGroupBox(QStringLiteral("Illumination"), DirectPage);
    IlluminationGrp->setObjectName(QStringLiteral("IlluminationGrp"));
    auto *g = new QGridLayout(IlluminationGrp);
    BlueBx = checkBox(IlluminationGrp, "BlueBx", QStringLiteral("BLUE"));
    GreenBx = checkBox(IlluminationGrp, "GreenBx", QStringLiteral("GREEN"));
    RedBx = checkBox(IlluminationGrp, "RedBx", QStringLiteral("RED"));
    IRBx = checkBox(IlluminationGrp, "IRBx", QStringLiteral("IR"));
    D32Bx = checkBox(IlluminationGrp, "D32Bx", QStringLiteral("32°"));
    D90aBx = checkBox(IlluminationGrp, "D90aBx", QStringLiteral("90°a"));
    D90bBx = checkBox(IlluminationGrp, "D90bBx", QStringLiteral("90°b"));
    D90cBx = checkBox(IlluminationGrp, "D90cBx", QStringLiteral("90°c"));
    TransBx = checkBox(IlluminationGrp, "TransBx", QStringLiteral("Transmission"));
    int i = 0;
    // Rows are i % 5 and columns i / 5, so the first five boxes fill column 0 and the last four
    // fill rows 0 to 3 of column 1.
    for (QCheckBox *b : {BlueBx, GreenBx, RedBx, IRBx, D32Bx, D90aBx, D90bBx, D90cBx, TransBx}) {
        g->addWidget(b, i % 5, i / 5);
        ++i;
    }
    KavrPwrEdit = new QSpinBox(IlluminationGrp);
    KavrPwrEdit->setObjectName(QStringLiteral("KavrPwrEdit"));
    KavrPwrEdit->setRange(0, 1023);
    KavrPwrEdit->setValue(0);
    // The power edit takes the free cell below TransBx in column 1.
    g->addWidget(KavrPwrEdit, 4, 1);
    SETLEDbtn = button(DirectPage, "SETLEDbtn", QStringLiteral("SETLED"));
    GetIDbtn = button(DirectPage, "GetIDbtn", QStringLiteral("GetID"));
    Switchbtn = button(DirectPage, "Switchbtn", QStringLiteral("Switch"));
    EEREADbtn = button(DirectPage, "EEREADbtn", QStringLiteral("EEREAD"));
    EEREADbtn->hide();
    // 65 rows, one header row and one for each EEPROM word 0 to 63, in four columns.
    EETable = new QTableWidget(65, 4, DirectPage);
    EETable->setObjectName(QStringLiteral("EETable"));
    EETable->horizontalHeader()->hide();
    EETable->verticalHeader()->hide();
    EETable->hide();
    l->addWidget(IlluminationGrp, 0, 0, 4, 1);
    l->addWidget(SETLEDbtn, 0, 1);
    l->addWidget(GetIDbtn, 1, 1);
    l->addWidget(Switchbtn, 2, 1);
    l->addWidget(EEREADbtn, 3, 1);
    l->addWidget(EETable, 4, 0, 1, 2);
    l->setRowStretch(5, 1);
    PageControl1->addTab(DirectPage, QStringLiteral("Direct Commands"));

    connect(SETLEDbtn, &QPushButton::clicked, this, [this] {
        // The set-LED command is ESC "SL", the light string GetLight(0, 0) builds, and CR LF.
        RSSendString(QStringLiteral("\x1bSL") + GetLight(0, 0) + QStringLiteral("\r\n"));
    });
    connect(GetIDbtn, &QPushButton::clicked, this, [this] { Head.SendVersionQuery(true); });
    connect(Switchbtn, &QPushButton::clicked, this, [this] { RSSendString(QStringLiteral("\x1bGK\r\n")); });
    connect(EEREADbtn, &QPushButton::clicked, this, [this] { plat::RunHandler([this] { EEREADClick(); }); });
}

void TFrmRS::BuildGaugePage()
{
    MessUhrPage = new QWidget(PageControl1);
    MessUhrPage->setObjectName(QStringLiteral("MessUhrPage"));
    auto *l = new QGridLayout(MessUhrPage);
    ComGrp2 = radioGroup(MessUhrPage, "ComGrp2", QStringLiteral("Port"), comItems());
    // The gauge port defaults to the eighth item, com8, and the baud group to 4800.
    ComGrp2->SetItemIndex(7);
    BaudGrp2 = radioGroup(MessUhrPage, "BaudGrp2", QStringLiteral("Baud Rate"),
                          list({"1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000", "57600", "115200",
                                "128000", "256000", "500000", "625000", "1Mbit", "1.25Mbit"}));
    BaudGrp2->SetItemIndex(2);
    BaudGrp2->hide();
    RxMemo2 = new TRxMemo(QStringLiteral("RxMemo2"), MessUhrPage, Gauge.Log);
    Messbnt = button(MessUhrPage, "Messbnt", QStringLiteral("Trigger"));
    DTRbx = checkBox(MessUhrPage, "DTRbx", QStringLiteral("DTR low"));
    RTSBx = checkBox(MessUhrPage, "RTSBx", QStringLiteral("RTS high"));
    RTSBx->hide();
    TriggerEdit = new QSpinBox(MessUhrPage);
    TriggerEdit->setObjectName(QStringLiteral("TriggerEdit"));
    TriggerEdit->setRange(50, 1000);
    TriggerEdit->setSingleStep(10);
    TriggerEdit->setValue(100);
    l->addWidget(ComGrp2, 0, 0, 4, 1);
    l->addWidget(BaudGrp2, 4, 0);
    l->addWidget(Messbnt, 0, 1);
    l->addWidget(DTRbx, 1, 1);
    l->addWidget(RTSBx, 2, 1);
    l->addWidget(TriggerEdit, 3, 1);
    l->addWidget(RxMemo2, 0, 2, 5, 1);
    l->setColumnStretch(2, 1);
    PageControl1->addTab(MessUhrPage, QStringLiteral("MessUhr"));

    connect(Messbnt, &QPushButton::clicked, this, [this] { MessbntClick(); });
    // Both line toggles act on the gauge port RS2 and not on the head's RS.
    connect(DTRbx, &QCheckBox::toggled, this, [this](bool on) { RS2->ToggleDTR(on); });
    connect(RTSBx, &QCheckBox::toggled, this, [this](bool on) { RS2->ToggleRTS(on); });
    // Only a change the user makes is stored; the value the first activation sets is already the INI's.
    connect(TriggerEdit, &QSpinBox::valueChanged, this, [this](int v) {
        if (MeasureHost() && !MeasureHost()->Starting())
            ini::KAVR3PRO::M_DELAY.Write(IniFile(), v);
    });
}

void TFrmRS::FillEETable()
{
    // Column 1 holds the INI key and column 2 the value, first the default and after EEREAD the
    // word read. Column 3 shows what DecodeEEPROM made of the row.
    const QStringList header = {QStringLiteral("EEPROM"), QStringLiteral("INI KEY"), QStringLiteral("Default"), QString()};
    for (int c = 0; c < 4; ++c)
        EETable->setItem(0, c, new QTableWidgetItem(header[c]));
    // Row r describes EEPROM word r - 1.
    for (int r = 1; r <= 64; ++r) {
        EETable->setItem(r, 0, new QTableWidgetItem(QString::number(r - 1)));
        for (int c = 1; c < 4; ++c)
            EETable->setItem(r, c, new QTableWidgetItem());
    }
    // Each EEKeys word must lie in 0..63, because item() of a row outside the table gives no item
    // to write to.
    for (const EEKey &k : EEKeys) {
        EETable->item(k.word + 1, 1)->setText(QString::fromLatin1(k.key));
        EETable->item(k.word + 1, 2)->setText(QString::fromLatin1(k.def));
    }
}

void TFrmRS::SetLanguage()
{
    // The texts are read at fixed offsets after the RSFORM section. Without that section the
    // built-in English captions stay.
    const int r = LangSection(QStringLiteral("RSFORM"));
    if (r >= 0) {
        setWindowTitle(LangText(r + 1));
        AUTOConnectbtn->setText(LangText(r + 2));
        Connectbtn->setText(LangText(r + 3));
        Exitbtn->setText(LangText(r + 5));
        PageControl1->setTabText(PageControl1->indexOf(HeadPage), QStringLiteral("KAVR³PRO ") + LangText(r + 6));
        Comgrp->setTitle(LangText(r + 7));
        Baudgrp->setTitle(LangText(r + 8));
        PageControl1->setTabText(PageControl1->indexOf(DirectPage), LangText(r + 9));
        IlluminationGrp->setTitle(LangText(r + 10));
        // The gauge tab is named from text 18 followed by the same word the head tab uses (text
        // 6).
        PageControl1->setTabText(PageControl1->indexOf(MessUhrPage), LangText(r + 18) + QLatin1Char(' ') + LangText(r + 6));
    }
    // The host's panel 8 is refreshed in the current language whether or not the section was
    // found.
    SetMainStatus(8, DeviceReady ? LangMessage(6) : LangMessage(7));
}

void TFrmRS::SetStatusText(int panel, const QString &text)
{
    // Only panels 0 and 1 exist; other indexes are ignored.
    if (panel >= 0 && panel < 2)
        StatusPanels[panel]->setText(text);
}

QString TFrmRS::StatusText(int panel) const
{
    return panel >= 0 && panel < 2 ? StatusPanels[panel]->text() : QString();
}

// Writes to the measuring window's status bar; without a host the text is dropped.
void TFrmRS::SetMainStatus(int panel, const QString &text)
{
    if (TMeasureHost *host = MeasureHost())
        host->SetStatusPanel(panel, text);
}

QString TFrmRS::IniFile() const { return HostIniFile(); }

// ---- EEPROM -------------------------------------------------------------------

void TFrmRS::EEREADClick()
{
    // Reopens the head port chosen in Comgrp, mapped to a device path through the INI, with DTR
    // low and RTS high.
    RS->Disconnect();
    RS->Port = plat::ComPortPath(Comgrp->ItemIndex(), IniFile());
    RS->Connect();
    RS->ToggleDTR(false);
    RS->ToggleRTS(true);
    SetStatusText(0, RS->Connected() ? QStringLiteral("connected") : QStringLiteral("not connected"));
    // Events are processed 31 times so the port can settle before the version query.
    for (int i = 0; i < 31; ++i)
        plat::ProcessMessages();
    Head.SendVersionQuery(true);
    // The words are read only after the head answered with KAVR3PRO within 5000 ms. Otherwise
    // column 2 keeps its defaults.
    if (RSWaitResponse(QStringLiteral("KAVR3PRO"), 5000)) {
        for (int r = 1; r <= 64; ++r) {
            // Only rows with an INI key are read. The first failed read stops the loop and leaves
            // the later rows at their defaults.
            if (EETable->item(r, 1)->text().isEmpty())
                continue;
            bool ok = false;
            EETable->item(r, 2)->setText(Head.ReadWord(r - 1, &ok));
            if (!ok)
                break;
        }
    }
    RS->Disconnect();
    // The decode runs whether or not the read succeeded, so column 3 then reflects the defaults.
    EE2INI();
}

void TFrmRS::EE2INI()
{
    // One row per EEPROM word, holding key, value and the shown text. DecodeEEPROM fills the shown
    // text, which then goes back into column 3.
    std::vector<EERow> rows(64);
    for (int r = 1; r <= 64; ++r)
        rows[r - 1] = {EETable->item(r, 1)->text(), EETable->item(r, 2)->text(), EETable->item(r, 3)->text()};
    DecodeEEPROM(rows);
    for (int r = 1; r <= 64; ++r)
        EETable->item(r, 3)->setText(rows[r - 1].shown);
}
