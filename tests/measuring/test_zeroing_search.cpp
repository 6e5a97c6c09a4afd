// Zeroing to paper on a fake camera whose paper brightness follows a known
// curve of the LED power: the power search's branches and bounds, the two
// reference frames and their blend, the keys each channel stores, the white
// reference of the three colours and the errors that end a zeroing.
#include "Zeroing.h"

#include "PlateTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace {

TBitmap Uniform(int v)
{
    TBitmap b(1280, 1024);
    for (int y = 0; y < b.Height(); ++y)
        std::fill_n(b.ScanLine(y), 3 * b.Width(), uint8_t(v));
    return b;
}

// Paper whose brightness is Scale[mask] x power (at most 255), frames lost
// from the lostAt-th grab on.
struct FakeHead {
    std::map<int, double> Scale{{ledmask::Blue, 7}, {ledmask::Green, 7}, {ledmask::Red, 4}, {ledmask::Ring90, 2}};
    int LostAt = -1;
    struct Grab {
        int mask, power, gain;
    };
    std::vector<Grab> Grabs;
    std::vector<std::pair<int, int>> Exposures;
    int Gain = 0;

    int Brightness(int mask, int power) const
    {
        return std::min(255, int(std::lround(Scale.at(mask) * power)));
    }
    TZeroCamera Camera()
    {
        TZeroCamera cam;
        cam.Expose = [this](int shutter, int gain) {
            Exposures.push_back({shutter, gain});
            Gain = gain;
        };
        cam.SetGain = [this](int gain) { Gain = gain; };
        cam.Grab = [this](int mask, int power, TBitmap &frame) {
            if (LostAt >= 0 && int(Grabs.size()) >= LostAt)
                return false;
            Grabs.push_back({mask, power, Gain});
            frame = Uniform(Brightness(mask, power));
            return true;
        };
        return cam;
    }
};

} // namespace

TEST(ZeroingSearch, TargetsByCase)
{
    struct Row {
        int index, channel, target;
    } rows[] = {{-1, 4, 210}, {-1, 9, 210}, {0, 9, 250}, {1, 7, 50}, {2, 8, 50},
                {0, 4, 200},  {2, 4, 200},  {3, 4, 200}, {5, 6, 200}};
    for (const Row &r : rows)
        EXPECT_EQ(ZeroTarget(r.index, r.channel), r.target) << r.index << " " << r.channel;
}

TEST(ZeroingSearch, BisectionOnKnownCurves)
{
    struct Row {
        const char *name;
        double offset, scale; // brightness with the LED off, and per power step
        int upper, lostAt;
        bool lost;
        int power, deviation;
    } rows[] = {
        // 17 (102), 26, 30, 32, 33 (198), 34 (204), 33 again where the bounds
        // cross: the top bound is reached, 33 stays best.
        {"walks up to the bound", 0, 6, 34, -1, false, 33, -2},
        // 17 (170), 26 (over-exposed), 21 (+10), 19 (-10 is no better), 20 (exact) stops.
        {"exact hit stops", 0, 10, 34, -1, false, 20, 0},
        // Every step over-exposed, even with the LED off: the first power tried stays.
        {"over-exposed everywhere", 255, 0, 34, -1, false, 17, 255},
        // Over-exposed down to power 1: the walk ends with a try at power 0,
        // the LED off, which is dark and so nearer the target.
        {"over-exposed while lit", 0, 300, 34, -1, false, 0, -200},
        // Every step equally dark: no later step is strictly better.
        {"dark everywhere", 0, 0, 34, -1, false, 17, -200},
        {"first frame lost", 0, 6, 34, 0, true, 0, 255},
        {"a later frame lost", 0, 6, 34, 2, true, 26, -44},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        int tries = 0;
        auto measure = [&](int p, int &b) {
            if (r.lostAt >= 0 && tries >= r.lostAt)
                return false;
            ++tries;
            b = std::min(255, int(std::lround(r.offset + r.scale * p)));
            return true;
        };
        const TZeroSearchResult s = ZeroSearch(r.upper, 200, measure);
        EXPECT_EQ(s.FrameLost, r.lost);
        EXPECT_EQ(s.Power, r.power);
        EXPECT_EQ(s.Deviation, r.deviation);
    }
}

TEST(ZeroingSearch, ReferenceFramesAndTheirBlend)
{
    struct Row {
        int index;
        int first, second; // the two reference powers
        bool gainDown;
    } rows[] = {{1, 29 - 3, 29 - 6, true}, {-1, 30, 30 - 3, false}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.index);
        FakeHead head;
        TBitmap frame, darker;
        const TZeroColour blue{ledmask::Blue, 34, 7, 40, 0};
        const TZeroChannelResult c =
            ZeroChannel(head.Camera(), blue, r.index, ZeroTarget(r.index, 4), frame, darker);
        ASSERT_FALSE(c.FrameLost);
        ASSERT_GE(head.Grabs.size(), 2u);
        const auto &g1 = head.Grabs[head.Grabs.size() - 2], &g2 = head.Grabs.back();
        EXPECT_EQ(c.Power, r.index < 0 ? 30 : 29); // 7 x 30 = 210 exactly; 7 x 29 = 203 is nearest 200
        EXPECT_EQ(g1.power, r.first);
        EXPECT_EQ(g2.power, r.second);
        EXPECT_EQ(g1.gain, 40);
        EXPECT_EQ(g2.gain, r.gainDown ? 38 : 40);
        const int bright = head.Brightness(ledmask::Blue, r.first), dark = head.Brightness(ledmask::Blue, r.second);
        EXPECT_EQ(c.Brightness, bright);
        // Row 0 is the darker frame, row 500 and below the brighter, row 250 halfway.
        EXPECT_EQ(frame.ScanLine(0)[300], dark);
        EXPECT_NEAR(frame.ScanLine(250)[300], (bright + dark) / 2.0, 0.5);
        EXPECT_EQ(frame.ScanLine(500)[300], bright);
        EXPECT_EQ(frame.ScanLine(1023)[300], bright);
    }
}

TEST(ZeroingSearch, ChannelsStoreTheirKeys)
{
    struct Row {
        int index, channel;
        bool useWhiteLed;
        int whiteUpper;
        std::vector<QString> keys;
        std::vector<int> firstPowers; // the first try of each search: (1 + upper) / 2
        int shutter;
    } rows[] = {
        {1, 4, false, 0, {"LEDPWRBL1", "LEDPWRGL1", "LEDPWRRL1"}, {17, 17, 30}, ZeroShutter(1, 4)},
        {2, 4, false, 0, {"LEDPWRBL2", "LEDPWRGL2", "LEDPWRRL2"}, {17, 17, 30}, ZeroShutter(2, 4)},
        {-1, 4, false, 0, {"LEDPWRB", "LEDPWRG", "LEDPWRR"}, {17, 17, 30}, ZeroShutter(0, 4)},
        {1, 7, true, 40, {"LEDPWRWL1"}, {100}, ZeroShutter(1, 7)},
        {1, 7, false, 40, {"LEDPWRWL1"}, {20}, ZeroShutter(1, 7)},
        {0, 8, false, 0, {"LEDPWRAL0"}, {100}, ZeroShutter(0, 8)},
        {3, 9, false, 0, {"LEDPWRKL3"}, {130}, ZeroShutter(3, 9) + 2},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.keys[0].toStdString());
        FakeHead head;
        TZeroPaperSetup setup;
        setup.Index = r.index;
        setup.Print = std::max(0, r.index);
        setup.Channel = r.channel;
        setup.UseWhiteLed = r.useWhiteLed;
        setup.WhiteUpper = r.whiteUpper;
        TBitmap frame, result, darker, reference = ZeroWhiteReference();
        const TZeroPaperResult z = ZeroPaperSearch(head.Camera(), setup, {frame, result, darker, reference});
        ASSERT_TRUE(z.Ok) << z.Error().toStdString();
        ASSERT_EQ(z.Powers.size(), r.keys.size());
        const int target = ZeroTarget(r.index, r.channel);
        for (size_t k = 0; k < r.keys.size(); ++k) {
            EXPECT_EQ(z.Powers[k].Key, r.keys[k]);
            const int mask = r.channel == 4 ? (k == 0 ? ledmask::Blue : k == 1 ? ledmask::Green : ledmask::Red)
                                            : ledmask::Ring90;
            EXPECT_LT(std::abs(head.Brightness(mask, z.Powers[k].Value) - target), ZeroMaxDeviation);
        }
        std::vector<int> firsts;
        for (size_t i = 0; i < head.Grabs.size(); ++i)
            if (i == 0 || head.Grabs[i].mask != head.Grabs[i - 1].mask)
                firsts.push_back(head.Grabs[i].power);
        EXPECT_EQ(firsts, r.firstPowers);
        for (const auto &e : head.Exposures)
            EXPECT_EQ(e.first, r.shutter);
        EXPECT_EQ(z.Colours, r.channel == 4);
        if (!z.Colours) {
            EXPECT_EQ(reference.ScanLine(300)[0], 255); // a white channel leaves the reference white
            continue;
        }
        // The reference: each colour's paper in its own byte, the three
        // brightnesses found in pixel (0, 255).
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(reference.ScanLine(255)[k], z.Found[k]) << k;
            EXPECT_EQ(reference.ScanLine(700)[3 * 640 + k], z.Found[k]) << k;
        }
    }
}

TEST(ZeroingSearch, ErrorsEndTheZeroingWithoutPowers)
{
    struct Row {
        const char *name;
        double blueScale;
        int lostAt;
        bool ok;
        const char *error;
    } rows[] = {
        // Blue's best is 7 x 34 x scale: 180 is 20 off (kept), 179 is 21 off.
        {"deviation 20 is kept", 180.0 / 34, -1, true, ""},
        {"deviation 21 ends it", 179.0 / 34, -1, false, "ERROR: Invalid Blue Brightness -21"},
        // Blue takes 6 tries (the last one where the bounds cross) and 2
        // reference frames; green's first frame is lost.
        {"a lost frame", 7, 8, false, "ERROR: Invalid Green Brightness 255"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        FakeHead head;
        head.Scale[ledmask::Blue] = r.blueScale;
        head.LostAt = r.lostAt;
        TZeroPaperSetup setup;
        setup.Index = 0;
        TBitmap frame, result, darker, reference = ZeroWhiteReference();
        const TZeroPaperResult z = ZeroPaperSearch(head.Camera(), setup, {frame, result, darker, reference});
        EXPECT_EQ(z.Ok, r.ok);
        if (r.ok)
            continue;
        EXPECT_EQ(z.Error(), QString::fromLatin1(r.error));
        EXPECT_TRUE(z.Powers.empty());
        EXPECT_EQ(reference.ScanLine(255)[0], 255); // the reference is not replaced
    }
}

namespace {

// A plate that is saturated (white over the whole rectangle) or far from it
// (grey 100) as a known function of the shutter index and the gain offset.
struct FakeStain {
    std::function<bool(int shutter, int gainOffset)> Saturated;
    int LostAfter = -1; // waits that succeed, then none
    int Shutter = 0, GainOffset = 0, Waits = 0;
    std::vector<int> Shutters, Gains;
    TBitmap Frame;

    TStainCamera Camera()
    {
        TStainCamera cam;
        cam.Set = [this](int shutter, int gainOffset) {
            Shutter = shutter;
            GainOffset = gainOffset;
            Shutters.push_back(shutter);
            Gains.push_back(gainOffset);
        };
        cam.Pause = [](int) {};
        cam.Wait = [this](int) { return LostAfter < 0 || Waits++ < LostAfter; };
        cam.Take = [this]() -> const TBitmap & {
            Frame = Uniform(Saturated(Shutter, GainOffset) ? 255 : 100);
            return Frame;
        };
        return cam;
    }
};

} // namespace

TEST(ZeroingSearch, StainExposureThenGain)
{
    struct Row {
        const char *name;
        std::function<bool(int, int)> saturated;
        int lostAfter;
        TStainSearch found;
        int offset, gainOffset;
        std::vector<int> shutters; // each shutter set, in order
    } rows[] = {
        {"dark plate: all six exposures", [](int, int) { return false; }, -1, TStainSearch::Exposed, 3, 20,
         {17, 16, 15, 14, 13, 12, 11}},
        // Saturated from shutter 14 on: the exposure loop stops there and the
        // gain goes down from 19 until 10, then is set once more.
        {"saturated at shutter 14", [](int sh, int g) { return sh <= 14 && g > 10; }, -1,
         TStainSearch::GainSet, 0, 10, {17, 16, 15, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14}},
        {"saturated at every setting: the gain runs out", [](int, int) { return true; }, -1, TStainSearch::GainSet,
         -2, -11, {}},
        {"no frame", [](int, int) { return false; }, 3, TStainSearch::FrameLost, 0, 20, {17, 16, 15, 14}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        FakeStain plate;
        plate.Saturated = r.saturated;
        plate.LostAfter = r.lostAfter;
        int offset = 9, gainOffset = 9;
        EXPECT_EQ(StainSearch(plate.Camera(), offset, gainOffset), r.found);
        EXPECT_EQ(offset, r.offset);
        EXPECT_EQ(gainOffset, r.gainOffset);
        if (!r.shutters.empty()) {
            EXPECT_EQ(plate.Shutters, r.shutters);
        }
    }
}
