/*
 * Turns a page switch's inputs into a TPageSetup of control names with visible and enabled flags,
 * plus the LED, flap and caption changes the window applies. PageSetup first writes a common state
 * shared by every page and then that page's own case; because Builder only appends, a later entry
 * for the same name overrides an earlier one. The file also holds the per-page plate-type combo
 * contents, the screening-type cycle, the unit captions, the density label text and the rules that
 * correct a stored window rectangle.
 */
#include "PageTable.h"

#include "Runtime.h"

#include <algorithm>

namespace {

// The measuring buttons that a page shows or hides as a group.
const QStringList MeasureButtons = {QStringLiteral("Analysebtn"), QStringLiteral("Alternativebtn"),
                                    QStringLiteral("CalcManbtn"), QStringLiteral("LineWidthbtn"),
                                    QStringLiteral("CalcMultiLinebtn")};
// Brightness and contrast controls: some pages show them only in expert mode, and others always
// hide them.
const QStringList BrightnessControls = {QStringLiteral("BRGrayImage"), QStringLiteral("BRReflBar"),
                                        QStringLiteral("BRREFLValue"), QStringLiteral("TRUebernehmen"),
                                        QStringLiteral("BRLabTR"),     QStringLiteral("ContLabTR"),
                                        QStringLiteral("TrBrBar"),     QStringLiteral("TRContBar")};

// Writes into the TPageSetup it references. Each call appends pairs in call order, so whoever
// applies the lists in order lets the last entry for a name win.
class Builder {
public:
    explicit Builder(TPageSetup &s) : s_(s) {}
    Builder &show(std::initializer_list<const char *> names, bool on = true)
    {
        for (const char *n : names)
            s_.Visible.push_back({QString::fromLatin1(n), on});
        return *this;
    }
    Builder &hide(std::initializer_list<const char *> names) { return show(names, false); }
    Builder &show(const QStringList &names, bool on = true)
    {
        for (const QString &n : names)
            s_.Visible.push_back({n, on});
        return *this;
    }
    Builder &hide(const QStringList &names) { return show(names, false); }
    Builder &enable(std::initializer_list<const char *> names, bool on = true)
    {
        for (const char *n : names)
            s_.Enabled.push_back({QString::fromLatin1(n), on});
        return *this;
    }
    // Also records the flap the page expects. An expected flap '2' selects message 8, and any
    // other flap selects 9. Relief calls this with a null flap and then sets the message to 0
    // itself.
    void led(int mask, int power, QChar flap)
    {
        s_.SendLed = true;
        s_.LedMask = mask;
        s_.LedPower = power;
        s_.Flap = flap;
        s_.FlapMessage = flap == QLatin1Char('2') ? 8 : 9;
    }

private:
    TPageSetup &s_;
};

// The 4Color page's LED by colour channel.
void ColorLed(Builder &b, const TPageInputs &in, const TPageLedPowers &p)
{
    // Channels 1 and 3 share the green LED. Channel 7 takes the white ring only when UseWhiteLed
    // is set. Channel 5, -1 and any other value fall to the ring at the RGB power.
    switch (in.Channel) {
    case 0: b.led(0x2000, p.R, QLatin1Char('1')); break;
    case 1: b.led(0x4000, p.G, QLatin1Char('1')); break;
    case 2: b.led(0x8000, p.B, QLatin1Char('1')); break;
    case 3: b.led(0x4000, p.G, QLatin1Char('1')); break; // black is measured under green
    case 4: b.led(0x0700, p.White, QLatin1Char('1')); break;
    case 6: b.led(0x0040, 0, QLatin1Char('1')); break;
    case 7:
        if (in.UseWhiteLed)
            b.led(0x0700, p.W, QLatin1Char('1'));
        else
            b.led(0x4000, p.G, QLatin1Char('1'));
        break;
    case 8: b.led(0x0700, p.A, QLatin1Char('1')); break;
    default: b.led(0x0700, p.RGB, QLatin1Char('1')); break;
    }
}

} // namespace

// Relief shares number 0 with Transmission. The final return covers a value outside the
// enumerators.
int PageNumberOf(TPageKind kind)
{
    switch (kind) {
    case TPageKind::Transmission: return 0;
    case TPageKind::Reflection: return 1;
    case TPageKind::DotShape: return 2;
    case TPageKind::Color4: return 3;
    case TPageKind::QVD: return 4;
    case TPageKind::Morvane: return 5;
    case TPageKind::Hole: return 6;
    case TPageKind::Relief: return 0;
    }
    return 0;
}

int ResultPageOf(TPageKind kind)
{
    // Only Relief differs from PageNumberOf, taking 7 instead of 0.
    return kind == TPageKind::Relief ? ReliefResultPage : PageNumberOf(kind);
}

TPageSetup PageSetup(const TPageInputs &in, const TPageLedPowers &pwr)
{
    TPageSetup s;
    Builder b(s);
    const bool X = in.SettingsExpert;
    const bool I = in.IniExpert;
    // Screening types 0 and 1 make autoOrFixed true, and 2 and above make fm true, so exactly one
    // of the two holds.
    const bool autoOrFixed = in.LockScreenRuling < 2;
    const bool fm = in.LockScreenRuling > 1;

    // Common part: every page starts from the same state.
    b.enable({"Previewbtn", "Capturebtn", "Analysebtn", "Alternativebtn", "AlternativeCBox", "LineWidthbtn",
              "CalcMultiLinebtn", "ZeroPaperbtn", "Mottlebtn"});
    // Select picks a class: usable again wherever the screening has classes
    // (a 4Color channel without them, below, switches it off once more).
    b.enable({"CalcManbtn"}, autoOrFixed);
    // This common part hides controls that several page cases show again below.
    b.hide({"UnderCutbtn"}).show({"Previewbtn", "Zoombtn", "FileOpenBtn", "Savebtn", "PlateTypePanel"});
    b.hide({"FFTBx", "SuSTbx", "LineResPanel", "SelvoResPanel"}).show({"Bevel1"});
    b.show({"DotResPanel"}, in.Kind != TPageKind::QVD && in.Kind != TPageKind::Hole);
    b.show({"HolePanel"}, in.Kind == TPageKind::Hole);
    b.hide({"Mottlebtn", "Mottlepanel", "coldwarmshape"});
    b.hide({"StainLabel", "StainRes", "Zerobtn", "StainLevelBtn", "ZeroPaperbtn"}).show({"Capturebtn"});
    b.hide({"PercDot", "PercEdit", "DotVoidLabel", "DotVoidRes", "InvBWBtn", "Sharpbtn", "CMYKbtn", "TRBRShape"});
    b.hide({"OverExposeBx", "FFTBx", "SuSTbx", "SlurFaktorLabel", "SlurFaktorRes", "FMResultOK"});
    b.hide({"fuzzybx"});
    // Each "HDRC" box shows on the pages whose captures read it.
    b.hide({"ContrastCBX", "TRHDRCbx"});

    switch (in.Kind) {
    case TPageKind::Transmission:
        b.hide({"ShapeResPanel", "Denspanel"}).show({"TransResPanel"}).show(MeasureButtons);
        // Fokustestbtn is shown only for plate type 4; the stain branch below hides it again.
        b.show({"Fokustestbtn"}, in.PlateType == 4);
        b.show({"AlternativeCBox"}, autoOrFixed).show({"FMResultOK"}, fm);
        b.hide({"RGBGroup", "MaxLEDPwrbx"});
        b.show({"PlateTypeLabel"}).hide({"SubstrateLabel"});
        b.show({"BRGrayImage", "BRReflBar", "BRREFLValue"}, X);
        b.show({"OverExposeBx", "FFTBx"}, X);
        s.FFTCaption = QStringLiteral("SMOOTH");
        b.show({"SuSTbx", "TRUebernehmen", "BRLabTR", "ContLabTR", "TrBrBar", "TRContBar"}, X);
        b.show({"InvBWBtn", "Sharpbtn"}, I);
        b.show({"TRHDRCbx"});
        // Item 7 is the STAIN type, whose Capture and measuring buttons give way to the zero
        // button and the stain result.
        if (in.PlateType == 7) {
            // Stain density: only the zero and the level buttons measure.
            s.StainLayout = true;
            b.hide({"Capturebtn"}).hide(MeasureButtons).hide({"Fokustestbtn"});
            b.show({"Zerobtn", "StainLabel", "StainRes"});
            b.hide({"fuzzybx", "InvBWBtn", "Sharpbtn"});
        } else {
            b.show({"Capturebtn"}).show(MeasureButtons);
            b.show({"Fokustestbtn"}, in.PlateType == 4);
            b.hide({"Zerobtn", "StainLevelBtn", "StainLabel", "StainRes"});
            b.show({"fuzzybx"}, autoOrFixed);
            b.show({"InvBWBtn", "Sharpbtn"}, I);
        }
        // The transmission light from below, at power 0, with flap '1'.
        b.led(0x0040, 0, QLatin1Char('1'));
        break;

    case TPageKind::Reflection: {
        b.hide({"ShapeResPanel", "Denspanel"}).show({"InvBWBtn", "TransResPanel"}).show({"Sharpbtn"}, I);
        b.show(MeasureButtons).show({"AlternativeCBox", "TRHDRCbx"}).hide({"Fokustestbtn"});
        s.FFTCaption = QStringLiteral("SHARP");
        b.show({"FFTBx"}, X).hide({"SuSTbx"}).show({"OverExposeBx"}, X);
        b.hide({"RGBGroup", "MaxLEDPwrbx"}).show({"fuzzybx"}, autoOrFixed);
        b.show({"PlateTypeLabel"}).hide({"SubstrateLabel"}).show(BrightnessControls, X);
        // Plate types below 5 light at the truncated mean of the three black powers, and the
        // others at the offset power. Each brightness bar step adds 5. For example, Black 30,
        // BlackB 33 and BlackC 36 give a base of 33, and with BrReflPos 2 the power is 43.
        const int base = in.PlateType < 5 ? (pwr.Black + pwr.BlackB + pwr.BlackC) / 3 : pwr.Offset;
        b.led(0x0700, base + 5 * in.BrReflPos, QLatin1Char('1'));
        break;
    }

    case TPageKind::QVD:
        b.hide({"ShapeResPanel", "Denspanel", "Analysebtn", "Alternativebtn", "CalcManbtn", "Fokustestbtn",
                "AlternativeCBox", "fuzzybx", "DotResPanel", "Bevel1"});
        b.show({"InvBWBtn", "TransResPanel", "LineWidthbtn", "CalcMultiLinebtn", "LineResPanel"});
        b.hide({"RGBGroup", "MaxLEDPwrbx"}).show({"PlateTypeLabel"}).hide({"SubstrateLabel"});
        b.show(BrightnessControls, X);
        b.led(0x0700, pwr.Offset + 5 * in.BrReflPos, QLatin1Char('1'));
        break;

    case TPageKind::DotShape:
        // Hides the whole measuring group, including CalcManbtn, which the common part may have
        // enabled.
        b.hide({"TransResPanel"}).hide(MeasureButtons);
        b.hide({"Fokustestbtn", "AlternativeCBox", "RGBGroup", "MaxLEDPwrbx"}).show({"ShapeResPanel"});
        // The shape panel takes the plate-type panel's place: its own label
        // and list are the page's plate types.
        b.hide({"PlateTypePanel"});
        b.show({"InvBWBtn"}).show({"Sharpbtn"}, I).hide({"ImageZoom"}).hide(BrightnessControls);
        b.show({"ContrastCBX"}, X);
        // The 32-degree LED with flap '2', so a differing flap shows message 8.
        b.led(0x1000, pwr.Pwr3D + 5 * in.Br3DPos, QLatin1Char('2'));
        break;

    case TPageKind::Color4:
        b.hide({"InvBWBtn", "Sharpbtn", "ImageZoom", "ShapeResPanel", "Fokustestbtn", "MaxLEDPwrbx",
                "PlateTypeLabel"});
        b.hide(BrightnessControls);
        b.show({"Denspanel", "TransResPanel"}).show(MeasureButtons);
        b.show({"AlternativeCBox", "RGBGroup", "DotVoidLabel", "DotVoidRes", "ZeroPaperbtn", "CMYKbtn",
                "SubstrateLabel"});
        b.show({"FMResultOK"}, fm).show({"fuzzybx"}, autoOrFixed);
        if (X)
            b.show({"SlurFaktorLabel", "SlurFaktorRes"});
        // Channels 4 and 5 hide Mottle. An unset channel of -1 still shows it, because -1 is below
        // 4.
        b.show({"Mottlebtn"}, in.Channel < 4 || in.Channel > 5);
        // Only channels 0..3 keep the line and select buttons enabled. The entry overrides the
        // common enable, so -1 disables them.
        b.enable({"LineWidthbtn", "CalcMultiLinebtn", "CalcManbtn"}, in.Channel >= 0 && in.Channel < 4);
        ColorLed(b, in, pwr);
        break;

    case TPageKind::Hole:
        b.hide({"ShapeResPanel", "Sharpbtn", "Denspanel", "TransResPanel"}).hide(MeasureButtons);
        b.hide({"Fokustestbtn", "AlternativeCBox", "RGBGroup", "MaxLEDPwrbx", "SuSTbx", "Zerobtn", "StainLevelBtn",
                "StainLabel", "StainRes"});
        b.show({"Capturebtn"}).show({"PlateTypeLabel"}).hide({"SubstrateLabel"});
        b.show(BrightnessControls, X).show({"OverExposeBx", "FFTBx"}, X);
        s.FFTCaption = QStringLiteral("SMOOTH");
        b.show({"InvBWBtn"}, X).show({"fuzzybx"}, autoOrFixed);
        b.led(0x0040, 0, QLatin1Char('1'));
        break;

    case TPageKind::Relief:
        b.hide({"Sharpbtn", "ShapeResPanel", "TransResPanel", "Previewbtn", "DotResPanel"});
        b.hide(BrightnessControls);
        b.hide({"Zoombtn", "FileOpenBtn", "Savebtn", "Capturebtn"}).hide(MeasureButtons);
        b.hide({"Fokustestbtn", "AlternativeCBox", "RGBGroup", "MaxLEDPwrbx", "QuerSchnImg", "InvBWBtn",
                "ImageZoom", "Denspanel", "PlateTypePanel"});
        b.show({"SelvoResPanel"});
        // All LEDs off; the relief page expects no flap position.
        b.led(0, 0, QChar());
        s.FlapMessage = 0;
        s.PlateTypeSetup = false;
        break;

    // The page gets only the common part, with no LED command and with the plate-type set-up flag
    // left on.
    case TPageKind::Morvane:
        // The unused page keeps its number only.
        break;
    }
    return s;
}

TPlateTypeItems PlateTypeListOf(TPageKind kind)
{
    TPlateTypeItems l;
    // The range is inclusive: range(2, 9) gives 8 offsets, one for each built-in Transmission
    // type.
    auto range = [&l](int from, int to) {
        for (int k = from; k <= to; ++k)
            l.Offsets.push_back(k);
    };
    switch (kind) {
    case TPageKind::Transmission:
        range(2, 9);
        l.CustomList = 0;
        l.IniKey = QStringLiteral("TRPLATETYPE");
        // Only Transmission remembers a non-zero default index.
        l.IniDefault = 1;
        break;
    case TPageKind::Reflection:
        range(12, 23);
        // Item 4 of the Reflection list is replaced by the separator line.
        l.SeparatorItem = 4;
        l.CustomList = 1;
        l.IniKey = QStringLiteral("RFPLATETYPE");
        break;
    case TPageKind::DotShape:
        l.Uses3DCombo = true;
        range(26, 32);
        l.CustomList = 2;
        l.IniKey = QStringLiteral("D3PLATETYPE");
        break;
    case TPageKind::Color4:
        range(36, 39);
        l.CustomList = 3;
        l.IniKey = QStringLiteral("C4PLATETYPE");
        break;
    case TPageKind::QVD:
        range(41, 43);
        l.IniKey = QStringLiteral("QVDPLATETYPE");
        break;
    case TPageKind::Hole:
        // Hole shows one built-in line and has no customised list or INI key, so its first item is
        // selected.
        l.Offsets = {7};
        break;
    case TPageKind::Morvane:
    case TPageKind::Relief:
        break;
    }
    return l;
}

// The cycle length is 4 on Transmission, 2 on Reflection unless plate type 5 or 6 is chosen, and 3
// otherwise. For example, current 1 on Reflection type 0 gives (1+1)%2 = 0.
int NextScreeningType(int current, TPageKind kind, int plateType)
{
    int n = 3;
    if (kind == TPageKind::Transmission)
        n = 4;
    else if (kind == TPageKind::Reflection && plateType != 5 && plateType != 6)
        n = 2;
    return (current + 1) % n;
}

TUnitsText UnitsText(int units)
{
    // Any choice other than 0 or 1 is treated as the mixed choice.
    switch (units) {
    case 0: return {QStringLiteral("L/cm"), QStringLiteral("L/cm"), QStringLiteral("mm")};
    case 1: return {QStringLiteral("L/Inch"), QStringLiteral("L/Inch"), QStringLiteral("Inch")};
    default: return {QStringLiteral("MIXED"), QStringLiteral("L/Inch"), QStringLiteral("mm")};
    }
}

QString DensLabelText(int position)
{
    // Negative positions step 0.01 and the others step 0.025, both from 0.05. Position 4 gives
    // 0.150, and position -5 gives 0.000.
    const long double v = position < 0 ? position * 0.01L + 0.05L : position * 0.025L + 0.05L;
    return QStringLiteral("D +") + plat::FormatFixed(v, 0, 3);
}

namespace {
// Enough of the window to grab it lies on the screen.
bool OnScreen(const QRect &r, const QRect &screen)
{
    // A screen counts when the overlap is at least 100 by 30, or the whole window when it is
    // smaller: an 80-wide window needs all 80 on screen.
    const QRect i = r.intersected(screen);
    return i.width() >= std::min(100, r.width()) && i.height() >= std::min(30, r.height());
}

// Keeps the window on one screen: not beyond its right or bottom edge, not at
// or left of (above) its origin.
QRect KeepOn(QRect r, const QRect &s)
{
    // The right and bottom clamps run first, so a window larger than the screen ends one pixel
    // past the origin. For example, a 500-wide window at left 1800 on a 1920-wide screen moves to
    // left 1420.
    int left = r.left(), top = r.top();
    if (left > s.left() + s.width() - r.width())
        left = s.left() + s.width() - r.width();
    if (left <= s.left())
        left = s.left() + 1;
    if (top > s.top() + s.height() - r.height())
        top = s.top() + s.height() - r.height();
    if (top <= s.top())
        top = s.top() + 1;
    r.moveTo(left, top);
    return r;
}
} // namespace

QRect CorrectPlacement(const QRect &stored, const TPlacementRules &rules)
{
    // The minimum size is applied before any screen test, so the tests see the enlarged rectangle.
    QRect r(stored.left(), stored.top(), std::max(stored.width(), rules.Minimum.width()),
            std::max(stored.height(), rules.Minimum.height()));
    // With no screens known, only the size is corrected.
    if (rules.Screens.isEmpty())
        return r;
    if (rules.Screens.size() == 1)
        return KeepOn(r, rules.Screens.first());
    // With several screens, the rectangle stays where it is if enough of it lies on any one of
    // them; otherwise it moves onto the first.
    for (const QRect &s : rules.Screens)
        if (OnScreen(r, s))
            return r;
    return KeepOn(r, rules.Screens.first());
}

QRect PlacementToStore(const QRect &frame, QSize minimum)
{
    int left = frame.left(), width = frame.width();
    // The part off the left edge is cut from the width. For example, left -50 and width 800 store
    // left 0 and width 750.
    if (left <= 0) {
        width -= std::abs(left);
        left = 0;
    }
    int top = frame.top(), height = frame.height();
    if (top <= 0) {
        height -= std::abs(top);
        top = 0;
    }
    // A window moved past its own width would store a size it can never have.
    return QRect(left, top, std::max(width, minimum.width()), std::max(height, minimum.height()));
}
