#include "BuiltInDevice.h"

#include "GaugeSimulator.h"
#include "HeadSimulator.h"
#include "IniLayout.h"
#include "SampleStage.h"
#include "Serial.h"

namespace {
TBuiltInDevice running;
int startCount = 0; // tells a later start from the one whose owner goes
}

bool SimulatorSwitchedOn(const QString &iniFile) { return ini::SIMULATOR::ON.Read(iniFile); }

TBuiltInDevice StartBuiltInDevice(const QString &iniFile, QObject *parent)
{
    TBuiltInDevice d;
    const int com = ini::KAVR3PRO::COM.Read(iniFile);
    const int comM = ini::KAVR3PRO::COM_M.Read(iniFile);

    d.GaugeItem = comM >= 0 && comM <= 7 ? comM : (comM < 0 ? 7 : -1);
    if (com >= 0 && com <= 7)
        d.HeadItem = com;
    else if (com < 0)
        d.HeadItem = d.GaugeItem == 0 ? 1 : 0;
    if (d.GaugeItem == d.HeadItem && comM < 0)
        d.GaugeItem = d.HeadItem == 7 ? 6 : 7;
    if (d.GaugeItem == d.HeadItem)
        d.GaugeItem = -1; // one port cannot carry both; the head wins

    if (d.HeadItem >= 0) {
        d.Head = new HeadSimulator(TheVirtualHead(), parent);
        if (d.Head->IsOpen())
            plat::SetComPortOverride(d.HeadItem, d.Head->SlavePath());
        else
            d.HeadItem = -1;
    }
    if (d.GaugeItem >= 0) {
        d.Gauge = new GaugeSimulator(parent);
        // The gauge reads the plate under it: base, solid or relief floor.
        d.Gauge->HeightMm = [] { return TheSampleStage().GaugeReadingMm(); };
        if (d.Gauge->IsOpen())
            plat::SetComPortOverride(d.GaugeItem, d.Gauge->SlavePath());
        else
            d.GaugeItem = -1;
    }
    d.Running = true;
    running = d;
    const int started = ++startCount;
    // The simulators die with their owner; the device then no longer runs.
    if (parent)
        QObject::connect(parent, &QObject::destroyed, [started] {
            if (started == startCount)
                running = TBuiltInDevice{};
        });
    return d;
}

const TBuiltInDevice &BuiltInDevice() { return running; }
