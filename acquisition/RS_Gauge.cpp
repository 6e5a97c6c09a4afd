// The dial gauge link of TFrmRS: the window hands its port, speed and trigger
// time to the gauge protocol (GaugeProtocol.cpp) and converts to the relief unit.
#include "RS.h"
#include "MeasureHost.h"
#include "Pump.h"

#include "Runtime.h"

#include <QCheckBox>
#include <QSpinBox>

void TFrmRS::ConnectRS2()
{
    Gauge.Connect(plat::ComPortPath(ComGrp2->ItemIndex(), IniFile()),
                  BaudGrp2->ItemIndex() >= 0 ? BaudOfItem(BaudGrp2) : 0);
}

void TFrmRS::MessbntClick() { Gauge.Trigger(TriggerEdit->value()); }

QString TFrmRS::GetMessuhr(double &v, bool resetrs, TGaugeAsker asker)
{
    v = 0;
    // The line is not closed under a reading that waits for its reply.
    if (!Gauge.Admits(asker)) {
        Gauge.Outcome = TGaugeOutcome::Busy;
        return {};
    }
    Gauge.Outcome = TGaugeOutcome::NoReply;
    if (resetrs)
        RS2->Disconnect();
    if (!RS2->Connected()) {
        ConnectRS2();
        if (!RS2->Connected())
            return {};
    }
    return Gauge.Reading(v, TriggerEdit->value(), MeasureHost() && MeasureHost()->ReliefInInch(), asker);
}

bool TFrmRS::GaugeRefused() const { return Gauge.Outcome == TGaugeOutcome::Busy; }

QString TFrmRS::GaugeBusyText()
{
    return QStringLiteral("The dial gauge is still reading for another window; press again once its value is shown.");
}
