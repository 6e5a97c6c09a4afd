// The built-in device: with [SIMULATOR] ON=1 in the program INI the head and
// gauge simulators start on pseudo-terminals and take the port items that
// [KAVR3PRO] COM and COM_M name, so the program's serial code talks to them.
#pragma once
#include <QString>

class QObject;
class HeadSimulator;
class GaugeSimulator;

struct TBuiltInDevice {
    HeadSimulator *Head = nullptr;   // null when no head port is configured
    GaugeSimulator *Gauge = nullptr; // null when the gauge has no free port item
    int HeadItem = -1;
    int GaugeItem = -1;
    bool Running = false; // started and its owner still alive
};

// [SIMULATOR] ON is set.
bool SimulatorSwitchedOn(const QString &iniFile);

// Starts the simulators (owned by parent) on TheVirtualHead() and points the
// port items at them. COM below 0 (never found) puts the head on the first
// item the gauge does not use, so the port scan finds it; COM above 7 starts
// no head. COM_M below 0 puts the gauge on item 7, the gauge page's default.
TBuiltInDevice StartBuiltInDevice(const QString &iniFile, QObject *parent);

// The running built-in device (empty when it was not started, or once the
// owner given to StartBuiltInDevice is gone).
const TBuiltInDevice &BuiltInDevice();
