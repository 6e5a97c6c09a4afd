/*
 * Sends the gauge's reading to the program over a pty as a sign and zero-padded magnitude ended by
 * CR. The PtyPeer timer calls Poll, which paces the sends by PeriodMs on Now().
 */
#include "GaugeSimulator.h"

#include "Runtime.h"

#include <cmath>

namespace {

// Sign, then the magnitude with the given decimals, zero-padded to `digits` characters.
QString gaugeText(double v, int digits, int decimals)
{
    const QString mag = plat::FormatFixed(std::fabs(v), 0, decimals);
    // For 1.25 mm with three decimals, mag is 1.250, padded to 001.250, giving +001.250; a longer
    // magnitude is not cut.
    return (v < 0 ? QStringLiteral("-") : QStringLiteral("+")) + mag.rightJustified(digits, QLatin1Char('0'));
}

} // namespace

GaugeSimulator::GaugeSimulator(QObject *parent) : PtyPeer(parent) {}

void GaugeSimulator::SetMillimetres(double mm) { Reading = gaugeText(mm, 7, 3); }

void GaugeSimulator::SetInches(double inch) { Reading = gaugeText(inch, 7, 5); }

void GaugeSimulator::Poll()
{
    const qint64 now = Now();
    // last_ starts at -1, so the first Poll sends at once.
    if (last_ >= 0 && now - last_ < PeriodMs)
        return;
    last_ = now;
    switch (ReplyMode) {
    case Mode::Silent: return;
    case Mode::Garbage: Send(QByteArray("\x13?E-\xFE\r")); return;
    case Mode::Normal:
        if (HeightMm)
            SetMillimetres(HeightMm());
        Send(Reading.toLatin1() + '\r');
        return;
    }
}
