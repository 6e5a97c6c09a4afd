#include "Zeroing.h"

#include "PlateTables.h"
#include "Runtime.h"

#include <algorithm>
#include <cstdlib>

int ZeroTarget(int Index, int Channel)
{
    if (Index < 0)
        return 210;
    if (Channel == 9)
        return 250;
    if (Channel == 7 || Channel == 8)
        return 50;
    return Index <= 2 ? ZeroTargetTable[Index] : ZeroTargetTable[0];
}

int ZeroDeviation(int b, int target)
{
    return b > 254 ? 255 : b - target;
}

QString ZeroColourName(int mask)
{
    switch (mask) {
    case 0x8000: return QStringLiteral("BLUE");
    case 0x4000: return QStringLiteral("GREEN");
    case 0x2000: return QStringLiteral("RED");
    default: return QStringLiteral("RGB");
    }
}

QString ZeroColourWord(int mask)
{
    switch (mask) {
    case 0x8000: return QStringLiteral("Blue");
    case 0x4000: return QStringLiteral("Green");
    case 0x2000: return QStringLiteral("Red");
    default: return QStringLiteral("White");
    }
}

TZeroSearchResult ZeroSearch(int power, int target, const std::function<bool(int, int &)> &measure,
                             const std::function<void(const TZeroStep &)> &step)
{
    TZeroSearchResult r;
    int lo = 1, hi = power, p = (lo + hi) / 2;
    int b = 0;
    if (!measure(p, b)) {
        r.FrameLost = true;
        return r;
    }
    int d = ZeroDeviation(b, target);
    r.Power = p;
    r.Deviation = d;
    if (step)
        step({p, b, r.Power, r.Deviation, d});
    while (hi >= lo && d != 0) {
        if (d < 0)
            lo = p + 1; // too dark
        else
            hi = p - 1;
        p = (lo + hi) / 2;
        if (!measure(p, b)) {
            r.FrameLost = true;
            return r;
        }
        d = ZeroDeviation(b, target);
        if (std::abs(d) < std::abs(r.Deviation)) {
            r.Power = p;
            r.Deviation = d;
        }
        if (step)
            step({p, b, r.Power, r.Deviation, d});
    }
    return r;
}

void BlendZeroRows(TBitmap &bright, const TBitmap &dark, int channel)
{
    const int rows = std::min({bright.Height(), dark.Height(), 501});
    const int w = std::min(bright.Width(), dark.Width());
    for (int y = 0; y < rows; ++y) {
        uint8_t *b = bright.ScanLine(y);
        const uint8_t *m = dark.ScanLine(y);
        const long double f = y / 500.0L;
        for (int x = 0; x < w; ++x) {
            uint8_t &v = b[3 * x + channel];
            v = plat::ClampByte((1 - f) * m[3 * x + channel] + f * v);
        }
    }
}

QString ZeroReferenceFile(const QString &HomeDir, int Index, int count, const QString &itemText)
{
    if (Index >= 0 && Index < count) {
        const QString own = BKRGBFileName(HomeDir, Index, itemText);
        if (!own.isEmpty())
            return own;
    }
    return BKRGBDefaultFileName(HomeDir);
}
