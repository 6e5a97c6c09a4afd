// The relief gauge page: zero, thickness and relief readings of the dial
// gauge, the unit button and the two reading lists with their statistics.
#include "main.h"

#include "Controls.h"
#include "GaugeRelief.h"
#include "Pump.h"
#include "RS.h"
#include "Runtime.h"
#include "Settings.h"
#include "statistic_Calc.h"
#include "main_Peers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

namespace {

// The system's hot-light colour, the colour of the running reading.
const QString HotLight = QStringLiteral("color: #0066cc");
const QString Black = QStringLiteral("color: black");
const QString Red = QStringLiteral("color: red");

// Relief values: 5 decimals in inch, 3 in mm, '.' whatever the locale.
QString ReliefText(double v, int units)
{
    return plat::FormatFixed(v, 0, units == 1 ? 5 : 3);
}

void ClearList(TStringGrid *g)
{
    for (int r = 0; r < g->RowCount(); ++r)
        g->SetCell(0, r, QString());
    g->SetRowCount(1);
}

// Rewrites every reading of a list in the other unit.
void ConvertList(TStringGrid *g, double factor, int units)
{
    for (int r = 0; r + 1 < g->RowCount(); ++r)
        g->SetCell(0, r, ReliefText(static_cast<double>(plat::ValReal(g->Cell(0, r))) * factor, units));
}

} // namespace

void TFrmMain::BuildReliefControls()
{
    // In a scroll box as the other pages' pictures, so the big buttons do not widen the window.
    auto *box = Named(new QScrollArea(Selvotab), "SelvoScrollBox");
    auto *buttons = Named(new QWidget, "SelvoButtons");
    auto *h = new QGridLayout(buttons);
    const struct {
        QPushButton **button;
        const char *name;
        const char *caption;
    } defs[] = {{&ZeroMessuhrbtn, "ZeroMessuhrbtn", "Zero"},
                {&MeasSolid, "MeasSolid", "Thickness"},
                {&DIReliefbtn, "DIReliefbtn", "Relief"}};
    int c = 0;
    for (const auto &d : defs) {
        *d.button = Named(new QPushButton(QString::fromLatin1(d.caption), buttons), d.name);
        (*d.button)->setFixedSize(150, 150);
        h->addWidget(*d.button, 0, c++);
    }
    InchCmbtn = Named(new QPushButton(QStringLiteral("->Inch"), buttons), "InchCmbtn");
    h->addWidget(InchCmbtn, 1, 0);
    box->setWidget(buttons);
    Selvotab->layout()->addWidget(box);

    auto *g = qobject_cast<QGridLayout *>(SelvoResPanel->layout());
    T100 = new TStringGrid(SelvoResPanel, QStringLiteral("T100"), 1, 1);
    TRel->SetColCount(1);
    TRel->SetRowCount(1);
    for (TStringGrid *grid : {T100, TRel}) {
        grid->SetFixedCols(0);
        grid->SetFixedRows(0);
    }
    M100 = Named(new QLabel(QStringLiteral("--"), SelvoResPanel), "M100");
    RG100 = Named(new QLabel(QStringLiteral("--"), SelvoResPanel), "RG100");
    SD100 = Named(new QLabel(QStringLiteral("--"), SelvoResPanel), "SD100");
    // The thickness column beside the relief list and its statistics.
    g->addWidget(T100, 3, 2);
    g->addWidget(M100, 4, 2);
    g->addWidget(RG100, 5, 2);
    g->addWidget(SD100, 6, 2);
    for (QLabel *l : {ZeroSelvo, Thickness, Relief})
        l->setText(QStringLiteral("0.000"));
    Relief->setStyleSheet(HotLight);

    connect(ZeroMessuhrbtn, &QPushButton::clicked, this, [this] { ZeroMessuhrbtnClick(ZeroMessuhrbtn); });
    connect(MeasSolid, &QPushButton::clicked, this, [this] { MeasSolidClick(MeasSolid); });
    connect(DIReliefbtn, &QPushButton::clicked, this, [this] { DIReliefbtnClick(DIReliefbtn); });
    connect(InchCmbtn, &QPushButton::clicked, this, [this] { InchCmbtnClick(InchCmbtn); });
    connect(SelvoTimer, &QTimer::timeout, this, [this] { SelvoTimerTimer(); });
    ShowGaugeButtons();
}

void TFrmMain::ShowGaugeButtons()
{
    const struct {
        QPushButton *button;
        int mode;
        const char *start, *take, *needs;
        bool ready;
    } buttons[] = {
        {ZeroMessuhrbtn, 1, "Zero", "Set zero", "", true},
        {MeasSolid, 2, "Thickness", "Record\nthickness", "Thickness\n(zero first)", SelvoZeroTaken},
        {DIReliefbtn, 3, "Relief", "Record\nrelief", "Relief\n(thickness first)", SelvoSolidTaken},
    };
    for (const auto &b : buttons) {
        QString text;
        bool enabled = true;
        if (SelvoMesstype > 0) {
            // A press stops the reading running; only its own button keeps it.
            text = QString::fromLatin1(b.mode == SelvoMesstype ? b.take : (b.mode == 1 ? "Stop,\nclear lists" : "Stop"));
        } else {
            text = QString::fromLatin1(b.ready ? b.start : b.needs);
            enabled = b.ready;
        }
        b.button->setText(text);
        b.button->setEnabled(enabled);
    }
}

void TFrmMain::ShowReliefStats(TStringGrid *list, QLabel *mean, QLabel *range, QLabel *deviation)
{
    QStringList column;
    for (int r = 0; r < list->RowCount(); ++r)
        column << list->Cell(0, r);
    const TStatTexts t = CalcStatTexts(column, RUnits == 1 ? 5 : 3);
    mean->setText(t.Mean);
    range->setText(t.Range);
    deviation->setText(t.StdDev);
}

void TFrmMain::GaugeButtonPress(int mode)
{
    // No reading is started against a zero or a solid that was never read:
    // the press (a key or a foot panel's too) does nothing, and the button
    // says what comes first.
    if (SelvoMesstype <= 0 && ((mode == 2 && !SelvoZeroTaken) || (mode == 3 && !SelvoSolidTaken))) {
        ShowGaugeButtons();
        return;
    }
    // The foot panel bounces: presses within 2 s of the last accepted one are dropped.
    const uint32_t now = GetTickCount();
    if (FrmSettings && FrmSettings->Footpanel && FrmSettings->Footpanel->isChecked() && now - Fusstime <= 2000)
        return;
    Fusstime = now;
    ++SelvoGeneration;
    SelvoTimer->stop();
    QLabel *const labels[] = {ZeroSelvo, Thickness, Relief};
    for (QLabel *l : labels)
        l->setStyleSheet(Black);

    if (SelvoMesstype <= 0) {
        // On the built-in device the operator's plate moves under the gauge.
        if (LayGauge)
            LayGauge(mode);
        SelvoMesstype = mode;
        SelvoRead = false;
        labels[mode - 1]->setStyleSheet(HotLight);
        SelvoTimer->start();
    } else {
        const int was = SelvoMesstype;
        SelvoMesstype = 0;
        if (was == mode) {
            switch (mode) {
            case 1:
                // The zero in use, in the page's unit.
                ZeroSelvo->setText(ReliefText(SelvoZero, RUnits));
                break;
            case 2:
            case 3: {
                TStringGrid *list = mode == 2 ? T100 : TRel;
                // A list holds at most 15 readings and the empty entry row;
                // a gauge that never answered in this run gave no reading.
                if (SelvoRead && list->RowCount() < 16) {
                    list->SetCell(0, list->RowCount() - 1, (mode == 2 ? Thickness : Relief)->text());
                    list->SetRowCount(list->RowCount() + 1);
                    if (mode == 2)
                        ShowReliefStats(T100, M100, RG100, SD100);
                    else
                        ShowReliefStats(TRel, MRel, RGRel, SDRel);
                }
                break;
            }
            }
        }
    }
    if (mode == 1) {
        ClearList(T100);
        ClearList(TRel);
        for (QLabel *l : {M100, RG100, SD100, MRel, RGRel, SDRel})
            l->setText(QStringLiteral("--"));
    }
    ShowGaugeButtons();
}

void TFrmMain::ZeroMessuhrbtnClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    GaugeButtonPress(1);
}

void TFrmMain::MeasSolidClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    GaugeButtonPress(2);
}

void TFrmMain::DIReliefbtnClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    GaugeButtonPress(3);
}

void TFrmMain::SelvoTimerTimer()
{
    // The reading pumps messages while it waits: a tick then must not start a second one.
    if (SelvoMesstype <= 0 || SelvoReading)
        return;
    if (SelvoMesstype > 3) {
        SelvoTimer->stop();
        ShowGaugeButtons();
        return;
    }
    // Values kept in another unit than the one read in are brought over first.
    if (SelvoValuesUnit != (RUnits == 1 ? 1 : 0))
        ApplyReliefUnits(RUnits);
    const int state = SelvoMesstype;
    const unsigned generation = SelvoGeneration;
    double v = 0;
    SelvoReading = true;
    const QString text = FrmRS ? FrmRS->GetMessuhr(v, false, TGaugeAsker::Poll) : QString();
    SelvoReading = false;
    // A reading that a press or a unit change overtook belongs to nothing;
    // nor does a tick that found the gauge reading for another window (it
    // reads again at the next tick).
    if (generation != SelvoGeneration || state != SelvoMesstype)
        return;
    if (text.isEmpty() && FrmRS && FrmRS->Gauge.Outcome != TGaugeOutcome::NoReply)
        return;
    QLabel *const labels[] = {ZeroSelvo, Thickness, Relief};
    if (text.isEmpty()) {
        // No reply is no reading: the value shown is not live.
        labels[state - 1]->setStyleSheet(Black);
        SelvoRead = false;
        return;
    }
    SelvoRead = true;
    switch (state) {
    case 1:
        ZeroSelvo->setText(text);
        SelvoZero = v;
        // A new zero: a thickness read against the one before is no solid for it.
        SelvoZeroTaken = true;
        SelvoSolidTaken = false;
        break;
    case 2: {
        const double d = ReliefValue(TReliefReading::Solid, v, SelvoZero, 0);
        SelvoSolid = d;
        SelvoSolidTaken = true;
        Thickness->setText(ReliefText(d, RUnits));
        Thickness->setStyleSheet(d <= 0 ? Red : HotLight);
        break;
    }
    case 3: {
        const double r =
            ReliefValue(TReliefReading::Depth, v, SelvoZero, SelvoSolid + SelvoZero, TSolidTaken::Always);
        SelvoActual = r;
        Relief->setText(ReliefText(r, RUnits));
        Relief->setStyleSheet(r < 0 ? Red : HotLight);
        break;
    }
    }
}

void TFrmMain::ApplyReliefUnits(int units)
{
    const int unit = units == 1 ? 1 : 0;
    RUnits = unit;
    const bool inch = unit == 1;
    // The values and lists are kept in one unit: a change converts them all,
    // so a reading is never set against a zero or a solid in another unit.
    if (SelvoValuesUnit != unit) {
        const double f = inch ? 1.0 / 25.4 : 25.4;
        SelvoZero *= f;
        SelvoSolid *= f;
        SelvoActual *= f;
        ConvertList(T100, f, unit);
        ConvertList(TRel, f, unit);
        if (T100->RowCount() > 1)
            ShowReliefStats(T100, M100, RG100, SD100);
        if (TRel->RowCount() > 1)
            ShowReliefStats(TRel, MRel, RGRel, SDRel);
        SelvoValuesUnit = unit;
        // A reading on its way was taken in the old unit.
        ++SelvoGeneration;
        if (SelvoMesstype == 1)
            ZeroSelvo->setText(ReliefText(SelvoZero, unit));
    }
    InchCmbtn->setText(inch ? QStringLiteral("->mm") : QStringLiteral("->Inch"));
    for (QLabel *l : {Selvomm1, Selvomm2, Selvomm3})
        l->setText(inch ? QStringLiteral("Inch") : QStringLiteral("mm"));
    Thickness->setText(ReliefText(SelvoSolid, unit));
    Relief->setText(ReliefText(SelvoActual, unit));
    // The zero label shows the zero in use (while zeroing, the live reading).
    if (SelvoMesstype != 1)
        ZeroSelvo->setText(ReliefText(SelvoZero, unit));
}

void TFrmMain::SelvotabShow()
{
    ApplyReliefUnits(RUnits);
    ++SelvoGeneration;
    SelvoMesstype = 0;
    // The zero in use, in the unit shown (a unit switch converted it).
    ZeroSelvo->setText(ReliefText(SelvoZero, RUnits));
    ShowGaugeButtons();
}

double TFrmMain::SelvoZeroIn(int units) const
{
    const int want = units == 1 ? 1 : 0;
    if (want == SelvoValuesUnit)
        return SelvoZero;
    return want == 1 ? SelvoZero / 25.4 : SelvoZero * 25.4;
}

bool TFrmMain::TakeGaugeZero()
{
    if (!FrmRS)
        return false;
    if (SelvoValuesUnit != (RUnits == 1 ? 1 : 0))
        ApplyReliefUnits(RUnits);
    // On the built-in device the base moves under the gauge.
    if (LayGauge && FrmRS->Gauge.Admits(TGaugeAsker::Press))
        LayGauge(1);
    double v = 0;
    const QString text = FrmRS->GetMessuhr(v, true);
    if (text.isEmpty())
        return false;
    SelvoZero = v;
    SelvoZeroTaken = true;
    SelvoSolidTaken = false;
    // A live zeroing of the relief page would write over the zero just taken.
    if (SelvoMesstype == 1) {
        ++SelvoGeneration;
        SelvoMesstype = 0;
        SelvoTimer->stop();
        ZeroSelvo->setStyleSheet(Black);
    }
    if (SelvoMesstype <= 0)
        ZeroSelvo->setText(ReliefText(SelvoZero, RUnits));
    ShowGaugeButtons();
    return true;
}

void TFrmMain::InchCmbtnClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    ApplyReliefUnits(RUnits == 1 ? 0 : 1);
    SelvotabShow();
}
