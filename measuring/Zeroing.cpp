/*
 * Finds, for each LED colour, the power at which the paper's centre reaches a brightness target by
 * bisecting over the power, then takes two darker reference frames and blends them row by row.
 * ZeroPaperSearch drives ZeroChannel either for one white channel, keeping only its power, or for
 * blue, green and red in turn, copying each colour's byte into Result before smoothing it into
 * Reference. The camera and head are reached only through the TZeroCamera and TStainCamera
 * callbacks, and every optional callback is checked before it is called. StainSearch separately
 * steps the exposure and then the gain until the saturation count is at or below its limit.
 */
#include "Zeroing.h"

#include "Canvas.h"
#include "Myimage_Basic.h"
#include "Myimage_Corrections.h"
#include "Myimage_Filters.h"
#include "Myimage_Hist.h"
#include "PlateTables.h"
#include "Runtime.h"

#include <algorithm>
#include <cstdlib>

int ZeroTarget(int Index, int Channel)
{
    // Index is checked before Channel, so the calibration gets 210 even for a white channel; an
    // index above 2 falls back to the table's first entry.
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
    // An over-exposed reading gives 255 whatever the target, never the smaller real difference:
    // with b = 255 and target 200 it is 255, not 55. The positive sign sends the search darker,
    // and the large size keeps it from beating any in-range reading.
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
    // Example with power 34: first try 17; if too dark, lo = 18 and the next try is 26; if then
    // too bright, hi = 25 and the next is 21.
    int lo = 1, hi = power, p = (lo + hi) / 2;
    int b = 0;
    // A frame lost on the first try returns Power 0 and Deviation 255.
    if (!measure(p, b)) {
        r.FrameLost = true;
        return r;
    }
    int d = ZeroDeviation(b, target);
    r.Power = p;
    r.Deviation = d;
    if (step)
        step({p, b, r.Power, r.Deviation, d});
    // Stops on an exact hit or once the bounds cross. The try computed after the last update is
    // still measured before the check.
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
        // Strictly smaller, so on equal distances the earlier try stays the best.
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
    // At most 501 rows are blended, fewer when either frame is shorter; the smaller width bounds
    // the columns.
    const int rows = std::min({bright.Height(), dark.Height(), 501});
    const int w = std::min(bright.Width(), dark.Width());
    for (int y = 0; y < rows; ++y) {
        uint8_t *b = bright.ScanLine(y);
        const uint8_t *m = dark.ScanLine(y);
        // Row 0 takes dark alone and row 500 bright alone. At row 250 a dark 100 and a bright 200
        // give 150.
        const long double f = y / 500.0L;
        for (int x = 0; x < w; ++x) {
            // Pixels are three bytes each; only the given channel's byte is changed.
            uint8_t &v = b[3 * x + channel];
            v = plat::ClampByte((1 - f) * m[3 * x + channel] + f * v);
        }
    }
}

QString ZeroReferenceFile(const QString &HomeDir, int Index, int count, const QString &itemText)
{
    // A customised type's own file is used only when the index lies inside the combo's items and
    // the name built from it is not empty.
    if (Index >= 0 && Index < count) {
        const QString own = BKRGBFileName(HomeDir, Index, itemText);
        if (!own.isEmpty())
            return own;
    }
    return BKRGBDefaultFileName(HomeDir);
}

int ZeroBrightness(const TBitmap &frame, int channel)
{
    // For a 1280 x 1024 frame the rectangle runs from (490, 412) to (790, 612).
    const int l = frame.Width() / 2 - 150, t = frame.Height() / 2 - 100;
    return MeanChannelInRect(frame, Rect(l, t, l + 300, t + 200), channel);
}

namespace {

void Say(const TZeroCamera &cam, const QString &text)
{
    if (cam.Status)
        cam.Status(text);
}

void Advance(const TZeroCamera &cam, int by)
{
    if (cam.Advance)
        cam.Advance(by);
}

} // namespace

TZeroChannelResult ZeroChannel(const TZeroCamera &cam, const TZeroColour &c, int Index, int target, TBitmap &frame,
                               TBitmap &darker)
{
    const QString name = ZeroColourName(c.Mask);
    // Shutter and gain are set once, before the search's first grab.
    cam.Expose(c.Shutter, c.Gain);
    bool first = true;
    auto measure = [&](int p, int &b) {
        Say(cam, QStringLiteral("Zero ") + name + QStringLiteral(" to Paper...."));
        if (!cam.Grab(c.Mask, p, frame))
            return false;
        // The first try advances the progress by 10 and each later one by 5.
        Advance(cam, first ? 10 : 5);
        first = false;
        b = ZeroBrightness(frame, c.Byte);
        return true;
    };
    auto step = [&](const TZeroStep &s) {
        // Shows the best power so far with the current try's deviation.
        Say(cam, name + QStringLiteral(" PWR:") + QString::number(s.Best) + QLatin1Char('/') +
                     QString::number(s.Deviation));
        if (cam.Tried)
            cam.Tried(s, frame);
    };
    const TZeroSearchResult search = ZeroSearch(c.Power, target, measure, step);
    TZeroChannelResult r;
    r.Deviation = search.Deviation;
    r.FrameLost = search.FrameLost;
    // The search's deviation is kept even when a frame was lost, so the caller can report it.
    if (r.FrameLost)
        return r;
    const int q = search.Power;
    // Indexed by the colour's byte, which is 0..2 for every colour ZeroPaperSearch passes.
    const int powerStep = ZeroPowerStep[c.Byte];
    // Two reference frames a little darker than the search's best.
    if (!cam.Grab(c.Mask, Index < 0 ? q : q - powerStep, frame)) {
        r.FrameLost = true;
        return r;
    }
    // Brightness is read from this first reference frame, not from the search's best try.
    r.Brightness = ZeroBrightness(frame, c.Byte);
    Say(cam, name + QStringLiteral(" PWR:") + QString::number(q) + QLatin1Char('/') + QString::number(r.Brightness));
    // For a print type, the gain is lowered by 2 before the second, darker frame, and this
    // function does not set it back.
    if (Index >= 0)
        cam.SetGain(c.Gain - 2);
    if (!cam.Grab(c.Mask, Index < 0 ? q - powerStep : q - 2 * powerStep, darker)) {
        r.FrameLost = true;
        return r;
    }
    if (cam.Captured)
        cam.Captured();
    // Frame (the brighter) and darker are blended so that the top rows come from the darker frame.
    BlendZeroRows(frame, darker, c.Byte);
    Say(cam, name + QStringLiteral(" Zero Image captured."));
    Advance(cam, 10);
    // Power is set only when all three grabs succeed.
    r.Power = q;
    return r;
}

QString TZeroPaperResult::Error() const
{
    // A lost frame reads "Brightness 255", since accepted stores 255 as its deviation.
    return QStringLiteral("ERROR: Invalid ") + ZeroColourWord(FailedMask) + QStringLiteral(" Brightness ") +
           QString::number(FailedDeviation);
}

int ZeroShutter(int print, int ch)
{
    return PrintShutterTable[print] + ChannelShutterAdd[ch];
}

TBitmap ZeroWhiteReference()
{
    TBitmap white(1280, 1024);
    white.Canvas().Brush.Color = clWhite;
    white.Canvas().FillRect(Rect(0, 0, 1280, 1024));
    return white;
}

TZeroPaperResult ZeroPaperSearch(const TZeroCamera &cam, const TZeroPaperSetup &setup, const TZeroImages &img)
{
    TZeroPaperResult res;
    const int Index = setup.Index, ch = setup.Channel;
    const int target = ZeroTarget(Index, ch);
    // A customised type's shutter replaces the table row; the channel's addition is applied either
    // way.
    const auto shutter = [&setup](int c) {
        return setup.PrintShutter >= 0 ? setup.PrintShutter + ChannelShutterAdd[c] : ZeroShutter(setup.Print, c);
    };
    const QString n = QString::number(Index);
    // A lost frame or a colour that stays off its target gives no reference.
    auto accepted = [&](int mask, const TZeroChannelResult &r) {
        // The limit is exclusive: a deviation of -20 passes and -21 fails.
        if (r.FrameLost || std::abs(r.Deviation) >= ZeroMaxDeviation) {
            res.FailedMask = mask;
            res.FailedDeviation = r.FrameLost ? 255 : r.Deviation;
            // Powers already found for earlier colours are dropped, so a failed zeroing stores
            // none.
            res.Powers.clear(); // nothing of a failed zeroing is stored
            return false;
        }
        return true;
    };
    if (ch >= 7 && ch <= 9) {
        // The white channels search the 90 degree LEDs and store only their power.
        struct White {
            int power, shutterAdd;
            TZeroLed led;
            QString key;
        };
        // WT searches up to 200 or WhiteUpper; WK searches up to 260 at two shutter steps more.
        // WA's key carries no print-type index, unlike the other two.
        const White w = ch == 7   ? White{setup.UseWhiteLed ? 200 : setup.WhiteUpper, 0, TZeroLed::WT,
                                        QStringLiteral("LEDPWRWL") + n}
                        : ch == 8 ? White{200, 0, TZeroLed::WA, QStringLiteral("LEDPWRAL0")}
                                  : White{260, 2, TZeroLed::WK, QStringLiteral("LEDPWRKL") + n};
        // All white channels use the 90 degree ring mask and byte 2.
        const TZeroColour c{ledmask::Ring90, w.power, shutter(ch) + w.shutterAdd,
                            ChannelGainAdd[ch] + setup.RGBGain, 2};
        const TZeroChannelResult r = ZeroChannel(cam, c, Index, target, img.Frame, img.Darker);
        if (!accepted(c.Mask, r))
            return res;
        res.Powers.push_back({w.key, w.led, r.Power});
        res.Ok = true;
        return res;
    }
    // Blue, green and red in turn, each into its own byte of the result.
    struct Colour {
        int mask, power, gainChannel, byte;
        TZeroLed led;
        const char *key;
    };
    // The gain channel runs red 0, green 1, blue 2, while the byte runs blue 0, green 1, red 2.
    const Colour colours[3] = {{ledmask::Blue, 34, 2, 0, TZeroLed::Blue, "LEDPWRB"},
                               {ledmask::Green, 34, 1, 1, TZeroLed::Green, "LEDPWRG"},
                               {ledmask::Red, 60, 0, 2, TZeroLed::Red, "LEDPWRR"}};
    // The calibration's keys have no suffix; print type 2 gives keys such as "LEDPWRBL2".
    const QString suffix = Index < 0 ? QString() : QStringLiteral("L") + n;
    for (int k = 0; k < 3; ++k) {
        const Colour &c = colours[k];
        // All three colours use channel 4's shutter addition.
        const TZeroColour colour{c.mask, c.power, shutter(4),
                                 ChannelGainAdd[c.gainChannel] + setup.RGBGain + setup.GainOffset[c.gainChannel],
                                 c.byte};
        const TZeroChannelResult r = ZeroChannel(cam, colour, Index, target, img.Frame, img.Darker);
        if (!accepted(c.mask, r))
            return res;
        res.Powers.push_back({QString::fromLatin1(c.key) + suffix, c.led, r.Power});
        res.Found[k] = r.Brightness;
        // Blue's frame is copied whole into Result; green and red then overwrite only their own
        // bytes.
        if (k == 0)
            img.Result.Assign(img.Frame);
        // The reference is still white, so this copies the colour's byte.
        FlatFieldCorrect(img.Frame, img.Result, img.Reference, c.byte, c.byte, 0, 255);
        if (k == 0)
            Say(cam, QStringLiteral("BLUE zeroing finished."));
        // ColoursDone is called with 1 after blue and 2 after green, not after red.
        if (k < 2 && cam.ColoursDone)
            cam.ColoursDone(k + 1);
    }
    Say(cam, QStringLiteral("Save Zero Settings...."));
    TBitmap &rBild = img.Result, &iBild = img.Frame;
    if (Index == 2) {
        // This print type's paper is evened out more: through a quarter-size picture.
        TBitmap small(320, 256);
        small.Canvas().StretchDraw(Rect(0, 0, 320, 256), rBild);
        rBild.Canvas().StretchDraw(Rect(0, 0, rBild.Width(), rBild.Height()), small);
        iBild.Assign(rBild);
    } else {
        // Two 5x5 passes back and forth between the two bitmaps.
        Smooth5x5(rBild, iBild);
        Smooth5x5(iBild, rBild);
    }
    img.Reference.Assign(iBild);
    // Pixel (0, 255) receives the blue, green and red brightnesses, each clamped to a byte, only
    // when the reference is tall and wide enough.
    if (img.Reference.Height() > 255 && img.Reference.Width() > 0) {
        uint8_t *px = img.Reference.ScanLine(255);
        for (int k = 0; k < 3; ++k)
            px[k] = plat::ClampByte(res.Found[k]);
    }
    res.Colours = true;
    res.Ok = true;
    return res;
}

int StainSaturation(const TBitmap &frame)
{
    THist h;
    // The rectangle spans (320, 255) to (960, 767) of byte 0.
    CalcHist(frame, h, Rect(320, 255, 320 + 640, 255 + 512), 0, 256);
    long long s = 0;
    for (int l = 250; l <= 255; ++l)
        s += h.Hist[l];
    // Integer division: 5100 pixels at 250..255 give 20, which equals the limit and is not yet too
    // bright.
    return int(s / 255);
}

TStainSearch StainSearch(const TStainCamera &cam, int &Offset, int &GainOffset)
{
    // Shutter 14 is the STAIN type's own; the loops step from it.
    constexpr int StainShutter = 14;
    auto status = [&](const QString &text) {
        if (cam.Status)
            cam.Status(text);
    };
    auto advance = [&] {
        if (cam.Advance)
            cam.Advance(50);
    };
    auto set = [&] { cam.Set(StainShutter - Offset, GainOffset); };
    Offset = -3;
    GainOffset = 20;
    // The first setting uses the STAIN type's table shutter at offset -3, before the stepped loop
    // takes over.
    cam.Set(TRShutterTable[TRStainType] - Offset, GainOffset);
    cam.Pause(200);
    if (!cam.Wait(1))
        return TStainSearch::FrameLost;
    int s = 0;
    do {
        // Offset rises before each try, so the tries run from -2 to at most 3, shutter index 16
        // down to 11.
        ++Offset;
        set();
        if (!cam.Wait(5))
            return TStainSearch::FrameLost;
        s = StainSaturation(cam.Take());
        status(QStringLiteral("SH:") + QString::number(Offset) + QLatin1Char('/') + QString::number(s));
        advance();
    } while (Offset <= 2 && s <= StainSaturationLimit);
    if (cam.Progress)
        cam.Progress(100);
    // No try went over the limit: Offset is left at the last value tried.
    if (s <= StainSaturationLimit)
        return TStainSearch::Exposed;
    // Far too bright: one shutter step back and the gain search from higher up.
    if (s > 8160) {
        --Offset;
        GainOffset = 30;
    }
    auto gainStatus = [&] {
        status(QStringLiteral("SHG:") + QString::number(Offset) + QLatin1Char('/') + QString::number(GainOffset) +
               QLatin1Char('/') + QString::number(s));
    };
    do {
        // Lowered before each try, so the first gain offset tried is 19, or 29 after the step
        // back.
        --GainOffset;
        set();
        if (!cam.Wait(5))
            return TStainSearch::FrameLost;
        s = StainSaturation(cam.Take());
        gainStatus();
        advance();
    } while (GainOffset >= -10 && s > StainSaturationLimit);
    set();
    cam.Take();
    gainStatus();
    if (!cam.Wait(1))
        return TStainSearch::FrameLost;
    return TStainSearch::GainSet;
}
