// The capture completion chains without a window: which filter chain each
// Reflection plate type takes, the indicators, the tags each page writes,
// and the page images of small synthetic frames whose right answer is known.
#include "Analyze_Model.h"
#include "CaptureChains.h"
#include "CaptureTags.h"
#include "ImageBuilders.h"
#include "PlateTables.h"
#include "Runtime.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace capture;

namespace {

// Grey frame of one level in the blue byte, other bytes set apart so a chain
// that reads the wrong byte shows.
TBitmap Frame(int w, int h, int blue, int green = 255, int red = 0)
{
    return testsupport::MakeUniform(w, h, TColor(blue << 16 | green << 8 | red));
}

bool SameBytes(const TBitmap &a, const TBitmap &b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), size_t(3 * a.Width())) != 0)
            return false;
    return true;
}

// The capture set-up the window gives the chains, with the frames of a test.
struct Rig {
    TMeasureState m;
    std::array<TBitmap, 19> scan;
    TBitmap cam;
    TCaptureInputs in;
    explicit Rig(const TBitmap &frame, int step = 5)
    {
        cam = frame;
        for (TBitmap &b : scan)
            b = frame;
        in.Cam = &cam;
        in.Scan = scan.data();
        int steps[19] = {};
        in.Series = SeriesFrom(cam, step, scan.data(), steps, 0, step);
        // The window's page images have the frame's size from earlier captures.
        m.iBild.Assign(cam);
        m.rBild.Assign(cam);
    }
};

TEST(CaptureChains, ReflectionFilterByPlateTypeAndRecipe)
{
    using F = TReflFilter;
    struct Row {
        int t, cap;
        bool ctrl, maxBR, hdrc;
        F want;
    } rows[] = {
        {3, 0, true, true, true, F::CtrlPlain},
        // Customised types (12 and on), an empty combo (-1) and a recipe of its own (below 0).
        {-1, 0, false, false, false, F::RecipeFrame},
        {12, 0, false, false, false, F::RecipeFrame},
        {12, 0, false, false, true, F::RecipeMerged},
        {13, 1, false, false, false, F::RecipeLadder},
        {12, 2, false, false, false, F::RecipeMetal},
        {3, -3, false, false, false, F::RecipeMetal},
        {12, 3, false, false, false, F::RecipeLadderEdges},
        {0, -4, false, false, false, F::RecipeLadderEdges},
        {12, 4, false, false, false, F::RecipeNone},
        // Types 0..4: over-exposed or recipe 1 first, then HDR, then recipe 2.
        {0, 0, false, true, true, F::Ladder},
        {4, 1, false, false, true, F::Ladder},
        {3, 0, false, false, true, F::Merged},
        {4, 2, false, false, true, F::Merged},
        {4, 2, false, false, false, F::ChannelThresholds},
        {3, 0, false, false, false, F::MeanOfFour},
        {4, 0, false, false, false, F::MeanOfFour},
        // Types 5..11 by type; the recipe and the boxes do not change them.
        {5, 1, false, true, true, F::BandFilter},
        {6, 0, false, false, false, F::BandFilter},
        {7, 0, false, false, false, F::SpectrumSharp},
        {8, 0, false, false, false, F::ZeroSpectrumSmooth},
        {9, 0, false, false, false, F::FusedChannels},
        {10, 0, false, false, false, F::LadderEdges},
        {11, 2, false, false, false, F::FlatFieldBlend},
    };
    for (const Row &r : rows)
        EXPECT_EQ(ReflectionFilterFor(r.t, r.cap, r.ctrl, r.maxBR, r.hdrc), r.want)
            << "type " << r.t << " recipe " << r.cap << " ctrl " << r.ctrl << " maxBR " << r.maxBR << " hdrc "
            << r.hdrc;
}

TEST(CaptureChains, TagShutterFromTableListOrWorkingRecord)
{
    const int table[3] = {11, 12, 13};
    TPlateTypeList list{};
    list[0].Shutter = 21;
    list[1].Shutter = 22;
    TPlatetype work;
    work.Shutter = 9;
    struct Row {
        int t, want;
    } rows[] = {{-1, 9}, {0, 11}, {2, 13}, {3, 21}, {4, 22}, {5, 9}, {40, 9}};
    for (const Row &r : rows)
        EXPECT_EQ(TagShutter(r.t, table, 3, list, 2, work), r.want) << "type " << r.t;
}

TEST(CaptureChains, IndicatorsFromTheHistogram)
{
    auto hist = [](std::initializer_list<std::pair<int, int>> bins) {
        THist h;
        for (auto [level, n] : bins)
            h.Hist[level] = n;
        return h;
    };
    struct Row {
        THist h;
        int L;
        TColor trans, hole;
    } rows[] = {
        {hist({{128, 1000}}), 255, clSilver, clSilver},
        {hist({{25, 249}}), 255, clWhite, clBlack},
        {hist({{0, 250}}), 255, clBlack, clBlack},
        {hist({{0, 250}, {255, 1}}), 255, clLime, clLime},
        {hist({{26, 300}, {240, 5}}), 255, clWhite, clWhite},
        // The bright end: L - 25..L (Transmission), 230..255 (Hole).
        {hist({{0, 300}, {230, 5}}), 255, clLime, clLime},
        {hist({{0, 300}, {229, 5}}), 255, clBlack, clBlack},
        {hist({{0, 300}, {75, 5}}), 100, clLime, clBlack},
        {hist({{0, 300}, {74, 5}}), 100, clBlack, clBlack},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(TransmissionIndicator(r.h, r.L), r.trans);
        EXPECT_EQ(HoleIndicator(r.h), r.hole);
    }
}

TEST(CaptureChains, ReflectionMeanOfFourRingFrames)
{
    // Types 3 and 4 without HDR take the grey mean of the four ring frames'
    // blue bytes; the other bytes and the newest frame play no part.
    for (int t : {3, 4}) {
        Rig r(Frame(64, 48, 77, 200, 3));
        const int blue[4] = {10, 20, 30, 41};
        for (int i = 0; i < 4; ++i)
            r.scan[size_t(i)] = Frame(64, 48, blue[i], 250 - i, i);
        r.in.PlateType = t;
        ReflectionCapture(r.m, r.in);
        EXPECT_TRUE(SameBytes(r.m.iBild, Frame(64, 48, 25, 25, 25))) << "type " << t;
        EXPECT_TRUE(SameBytes(r.m.rBild, r.m.iBild));
    }
}

TEST(CaptureChains, ReflectionFrameKeptWhereTheTypeDoesNotFilterIt)
{
    // A customised type on a single capture takes the frame as it is and
    // keeps it as the spectrum's source; types 5 and 6 band-filter only the
    // 1024 x 1024 spectrum window.
    const TBitmap frame = testsupport::MakeGradient(200, 120, clBlack, clWhite);
    for (int t : {12, 5, 6}) {
        Rig r(frame);
        r.in.PlateType = t;
        ReflectionCapture(r.m, r.in);
        EXPECT_TRUE(SameBytes(r.m.iBild, frame)) << "type " << t;
        if (t == 12)
            EXPECT_TRUE(SameBytes(r.m.FFTBild, frame));
        else
            EXPECT_EQ(r.m.FFTBild.Width(), 1024);
    }
}

TEST(CaptureChains, ReflectionThresholdTagsOnlyFromTheFourLedSeries)
{
    // The per-channel thresholds go into the tags only on the four-LED
    // series (recipe 2); every other capture clears them, so a stored
    // picture never carries split levels it did not measure.
    TBitmap ring = testsupport::MakeUniform(1280, 1024, clWhite);
    testsupport::DrawDisc(ring, 400, 500, 60);
    testsupport::DrawDisc(ring, 800, 500, 40);
    for (int cap : {2, 0}) {
        Rig r(ring);
        r.in.PlateType = 4;
        r.in.CameraOpen = true;
        r.m.CapIndex = cap;
        r.m.THr = r.m.THg = r.m.Thb = 99;
        ReflectionCapture(r.m, r.in);
        uint8_t R = 1, G = 1, B = 1;
        CaptureTags::GetTHRGB(r.m.iBild, R, G, B);
        if (cap == 2) {
            EXPECT_EQ(R, r.m.THr);
            EXPECT_EQ(G, r.m.THg);
            EXPECT_EQ(B, r.m.Thb);
        } else {
            EXPECT_EQ(R | G | B, 0);
        }
    }
}

TEST(CaptureChains, CtrlCaptureIsOnlyStraightened)
{
    // Ctrl at the click: the frame straightened, no filter; both pages draw
    // it and tag it with the exposure of its type, so Analyse reads it.
    for (bool qvd : {false, true}) {
        Rig r(Frame(100, 80, 140));
        r.m.CaptureCtrl = true;
        r.in.CameraOpen = true;
        r.in.PlateType = 1;
        r.in.Sharpness = 0.5;
        int draws = 0;
        r.in.Draw = [&](TBitmap &, int) { ++draws; };
        qvd ? QVDCapture(r.m, r.in) : ReflectionCapture(r.m, r.in);
        if (!qvd) {
            EXPECT_TRUE(SameBytes(r.m.iBild, r.m.rBild));
        }
        EXPECT_EQ(std::memcmp(r.m.iBild.ScanLine(40) + 150, r.cam.ScanLine(40) + 150, 3), 0);
        EXPECT_EQ(draws, 1);
        EXPECT_EQ(r.m.g_scs, qvd ? QVDShutterTable[1] : ReflShutterTable[1]);
        uint16_t ppi = 0;
        uint8_t scs = 0, gain = 0, ptype = 0, gbr = 0, br = 0, ct = 0, sh = 0;
        ImgTypes type = unknown;
        int colour = 0;
        EXPECT_TRUE(CaptureTags::GetPPI(r.m.iBild, ppi, scs, gain, ptype, gbr, br, ct, sh, type, colour));
        EXPECT_EQ(scs, r.m.g_scs) << "the picture carries its tags";
        EXPECT_EQ(type, reflection);
    }
}

// The tags each page writes: shutter from its table, gain, type, sliders, page.
TEST(CaptureChains, EachPageTagsItsCapture)
{
    TPlateTypeList list{};
    list[0].Shutter = 17;
    struct Row {
        const char *page;
        TCaptureOutcome (*chain)(TMeasureState &, const TCaptureInputs &);
        int t;
        int scs;
        ImgTypes type;
        int br, ct; // the brightness and contrast tags
    } rows[] = {
        {"Transmission 3", TransmissionCapture, 3, TRShutterTable[3], transmission, 90, 35},
        {"Transmission 8 (customised)", TransmissionCapture, 8, 17, transmission, 90, 35},
        {"Reflection 4", ReflectionCapture, 4, ReflShutterTable[4], reflection, 100, 30},
        {"Reflection 11", ReflectionCapture, 11, ReflShutterTable[11], reflection, 100, 30},
        {"Reflection 12 (customised)", ReflectionCapture, 12, 17, reflection, 100, 30},
        {"QVD 2", QVDCapture, 2, QVDShutterTable[2], reflection, 100, 30},
        {"QVD 3", QVDCapture, 3, 0, reflection, 100, 30},
        {"Morvane 5", MorvaneCapture, 5, TRShutterTable[5], transmission, 90, 35},
        {"Hole 6", HoleCapture, 6, TRShutterTable[6], hole, 90, 35},
    };
    for (const Row &row : rows) {
        Rig r(Frame(200, 120, 128, 128, 128));
        r.in.PlateType = row.t;
        r.in.CameraOpen = true;
        r.in.Brightness = -10;
        r.in.Contrast = 5;
        r.in.ReflBrightness = 2;
        r.in.Gain = 7;
        r.in.Custom = {&list, 1, TPlatetype{}};
        row.chain(r.m, r.in);
        uint16_t ppi = 0;
        uint8_t scs = 0, gain = 0, ptype = 0, gbr = 0, br = 0, ct = 0, sh = 0;
        ImgTypes type = unknown;
        int colour = -1;
        ASSERT_TRUE(CaptureTags::GetPPI(r.m.iBild, ppi, scs, gain, ptype, gbr, br, ct, sh, type, colour)) << row.page;
        EXPECT_EQ(scs, row.scs) << row.page;
        EXPECT_EQ(r.m.g_scs, row.scs) << row.page;
        EXPECT_EQ(gain, 7) << row.page;
        EXPECT_EQ(ptype, row.t) << row.page;
        EXPECT_EQ(gbr, 22) << row.page;
        EXPECT_EQ(br, row.br) << row.page;
        EXPECT_EQ(ct, row.ct) << row.page;
        EXPECT_EQ(type, row.type) << row.page;
    }
}

TEST(CaptureChains, NoTagsWithoutACamera)
{
    Rig r(Frame(200, 120, 128, 128, 128));
    r.in.PlateType = 3;
    QVDCapture(r.m, r.in);
    EXPECT_TRUE(SameBytes(r.m.iBild, r.cam));
    EXPECT_EQ(r.m.g_scs, 0);
}

TEST(CaptureChains, DotShapeTopViewIsTheTurnedCrop)
{
    // The top view is the 1000 x 1000 area x 140..1139, y 0..999, turned by 180 degrees.
    TBitmap frame(1200, 1010);
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x) {
            uint8_t *p = frame.ScanLine(y) + 3 * x;
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x / 256 + 8 * (y / 256));
        }
    Rig r(frame);
    r.in.PlateType = 3;
    r.in.CameraOpen = true;
    r.in.D3Gain = 4;
    DotShapeCapture(r.m, r.in);
    ASSERT_EQ(r.m.ibild3D.Width(), 1000);
    ASSERT_EQ(r.m.ibild3D.Height(), 1000);
    for (auto [x, y] : {std::pair{0, 0}, {999, 0}, {0, 998}, {500, 400}, {999, 998}}) {
        const uint8_t *want = frame.ScanLine(999 - y) + 3 * (1139 - x);
        EXPECT_EQ(std::memcmp(r.m.ibild3D.ScanLine(y) + 3 * x, want, 3), 0) << x << "," << y;
    }
    uint16_t ppi = 0;
    uint8_t scs = 0, gain = 0, ptype = 0, gbr = 0, br = 0, ct = 0, sh = 0;
    ImgTypes type = unknown;
    int colour = -1;
    ASSERT_TRUE(CaptureTags::GetPPI(r.m.ibild3D, ppi, scs, gain, ptype, gbr, br, ct, sh, type, colour));
    EXPECT_EQ(scs, D3ShutterTable[3]);
    EXPECT_EQ(gain, D3GainOffsetTable[3] + 4);
    EXPECT_EQ(type, shapeimg);
}

TEST(CaptureChains, ColorChannelChoosesTheRgbSeries)
{
    // Channels 0..5, and 7 without the white LED, combine the RGB series
    // and set the channel; the others, and print type 2, work on the newest
    // frame. Every capture tags the channel flags of its own channel, never
    // those an earlier capture left (9 here).
    struct Row {
        int t, c;
        bool whiteLed, rgb;
        uint8_t r, g, b;
    } rows[] = {{0, 0, false, true, 1, 0, 0},  {0, 3, false, true, 1, 1, 0},   {0, 5, false, true, 1, 1, 1},
                {0, 6, false, false, 0, 0, 0}, {0, 7, false, true, 1, 1, 1},   {0, 7, true, false, 1, 1, 1},
                {0, 8, false, false, 0, 0, 0}, {1, 9, false, false, 0, 0, 0},  {2, 0, false, false, 1, 0, 0},
                {2, 2, false, false, 0, 0, 1}, {2, 4, false, false, 1, 1, 1},  {2, 8, false, false, 0, 0, 0},
                {3, 1, false, true, 0, 1, 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "print type " << row.t << " channel " << row.c);
        Rig r(Frame(1280, 1024, 120, 120, 120));
        r.m.bRGBBild = Frame(1280, 1024, 200, 200, 200);
        r.m.THr = r.m.THg = r.m.Thb = 9;
        r.m.MyColor = 42;
        r.in.PlateType = row.t;
        r.in.Channel = row.c;
        r.in.UseWhiteLed = row.whiteLed;
        r.in.CameraOpen = true;
        ColorCapture(r.m, r.in);
        EXPECT_EQ(r.m.MyColor, row.rgb ? row.c : 42);
        EXPECT_EQ(r.m.THr, row.r);
        EXPECT_EQ(r.m.THg, row.g);
        EXPECT_EQ(r.m.Thb, row.b);
        uint8_t tr = 7, tg = 7, tb = 7;
        CaptureTags::GetTHRGB(r.m.iBild, tr, tg, tb);
        EXPECT_EQ(tr, row.r);
        EXPECT_EQ(tg, row.g);
        EXPECT_EQ(tb, row.b);
        // The mottle picture is the page picture without its tag row, on
        // every print type: the mottle of print type 2 reads it too.
        TBitmap untagged(r.m.iBild);
        std::memcpy(untagged.ScanLine(1023), r.m.mBild.ScanLine(1023), 3 * 1280);
        EXPECT_TRUE(SameBytes(r.m.mBild, untagged));
    }
}

TEST(CaptureChains, MorvaneLinePanelsKeepTheirCapture)
{
    for (int panel : {3, 4, 5}) {
        Rig r(Frame(64, 48, 90, 90, 90));
        r.in.MVActivePanel = panel;
        const TCaptureOutcome out = MorvaneCapture(r.m, r.in);
        EXPECT_EQ(out.MorvaneLine, panel == 5 ? -1 : panel);
        EXPECT_EQ(SameBytes(r.m.MVLineH, r.m.iBild), panel == 3);
        EXPECT_EQ(SameBytes(r.m.MVLineV, r.m.iBild), panel == 4);
    }
}

TEST(CaptureChains, HoleIndicatorAndBiggestDot)
{
    TBitmap frame = testsupport::MakeUniform(300, 200, clWhite);
    testsupport::DrawDisc(frame, 150, 100, 40);
    Rig r(frame);
    const TCaptureOutcome out = HoleCapture(r.m, r.in);
    ASSERT_TRUE(out.Indicator);
    EXPECT_EQ(*out.Indicator, clLime);
    EXPECT_EQ(r.m.rBild.Width(), r.m.iBild.Width());

    Rig grey(Frame(300, 200, 128, 128, 128));
    EXPECT_EQ(*HoleCapture(grey.m, grey.in).Indicator, clSilver);
}

TEST(CaptureChains, DotShapeTagsByPlateTypeAndView)
{
    // Built-in types add their gain offset, customised ones take the list's
    // shutter and the plain gain; type 6 with an undercut angle is an
    // undercut picture. Both views are measured at the 3-D scale, whatever
    // scale a picture opened before set, and their tags carry it.
    TPlateTypeList list{};
    list[0].Shutter = 17;
    struct Row {
        int t;
        QChar flap;
        double angle;
        int scs, gain;
        ImgTypes type;
    } rows[] = {
        {3, QLatin1Char('1'), 0, D3ShutterTable[3], D3GainOffsetTable[3] + 4, shapeimg},
        {6, QLatin1Char('1'), 0, D3ShutterTable[6], D3GainOffsetTable[6] + 4, shapeimg},
        {6, QLatin1Char('1'), 5, D3ShutterTable[6], D3GainOffsetTable[6] + 4, ucimg},
        {5, QLatin1Char('1'), 5, D3ShutterTable[5], D3GainOffsetTable[5] + 4, shapeimg},
        {7, QLatin1Char('1'), 0, 17, 4, shapeimg},
        {5, QLatin1Char('0'), 0, D3ShutterTable[5], D3GainOffsetTable[5] + 4, shapeimg},
    };
    // A capture sets the current 3-D scale; both scales are put back however the test ends.
    struct Scales {
        double ppi3D = PixelPerInch3D, cur3D = CurPixelPerInch3D;
        ~Scales() { PixelPerInch3D = ppi3D, CurPixelPerInch3D = cur3D; }
    } keep;
    const double ppi = CurPixelPerInch;
    PixelPerInch3D = 2 * ppi + 100;
    for (const Row &row : rows) {
        Rig r(Frame(1200, 1010, 128, 128, 128));
        r.in.PlateType = row.t;
        r.in.Flap = row.flap;
        r.in.UCAngle = row.angle;
        r.in.CameraOpen = true;
        r.in.D3Gain = 4;
        r.in.Brightness3D = 3;
        r.in.Custom = {&list, 1, TPlatetype{}};
        CurPixelPerInch3D = ppi; // as a picture opened at another scale leaves it
        DotShapeCapture(r.m, r.in);
        EXPECT_EQ(CurPixelPerInch3D, PixelPerInch3D) << "type " << row.t;
        uint16_t tagPpi = 0;
        uint8_t scs = 0, gain = 0, ptype = 0, gbr = 0, br = 0, ct = 0, sh = 0;
        ImgTypes type = unknown;
        int colour = -1;
        ASSERT_TRUE(CaptureTags::GetPPI(r.m.ibild3D, tagPpi, scs, gain, ptype, gbr, br, ct, sh, type, colour));
        EXPECT_EQ(scs, row.scs) << "type " << row.t;
        EXPECT_EQ(gain, row.gain) << "type " << row.t;
        EXPECT_EQ(type, row.type) << "type " << row.t;
        EXPECT_EQ(gbr, 23) << "type " << row.t;
        EXPECT_EQ(tagPpi, plat::RoundInt(PixelPerInch3D)) << "type " << row.t;
    }
}

TEST(CaptureChains, TransmissionMergesTheLadderOnlyWhereAsked)
{
    // Over-exposure merges the ladder into a density image on type 4 only;
    // a stored series (a recipe other than 0) merges it on any type.
    const TBitmap frame = testsupport::MakeGradient(200, 120, clBlack, clWhite);
    auto run = [&](int t, bool maxBR, int cap, int count) {
        Rig r(frame);
        int steps[19] = {4, 5, 6};
        r.in.Series = SeriesFrom(r.cam, 4, r.scan.data(), steps, count, 4);
        r.m.CapIndex = cap;
        r.in.PlateType = t;
        r.in.MaxBR = maxBR;
        TransmissionCapture(r.m, r.in);
        return r.m.iBild;
    };
    const TBitmap plain = run(3, false, 0, 0);
    EXPECT_TRUE(SameBytes(run(3, true, 0, 0), plain));
    EXPECT_TRUE(SameBytes(run(4, false, 0, 0), plain));
    EXPECT_TRUE(SameBytes(run(12, false, 1, 0), plain)) << "a recipe without stored frames keeps the frame";
    EXPECT_FALSE(SameBytes(run(4, true, 0, 0), plain));
    // Three stored frames of the black-to-white ladder merge into a grey
    // image of the light's logarithm: the darkest part lies below its range
    // and reads 0, and it grows with the light across the frame to nearly
    // full scale. The last column, 255 in every frame, is the brightest
    // light of all and reads 255.
    const TBitmap merged = run(3, false, 1, 3);
    ASSERT_EQ(merged.Width(), 200);
    const uint8_t *row = merged.ScanLine(60);
    EXPECT_EQ(row[3 * 10], 0);
    EXPECT_GT(row[3 * 30], 0);
    EXPECT_GT(row[3 * 198], 240);
    EXPECT_EQ(row[3 * 199], 255);
    for (int x = 1; x < 200; ++x) {
        ASSERT_GE(row[3 * x], row[3 * (x - 1)]) << x;
        ASSERT_EQ(row[3 * x], row[3 * x + 2]) << x;
    }
}

TEST(CaptureChains, SpectrumTypesMakeTheWindowThePageImage)
{
    // QVD types 0..2 and Reflection types 7 and 8: the band filter and the
    // sharp filter without sharpness leave the frame as the page image; the
    // other spectrum filters make the filtered 1024 x 1024 window the page image.
    struct Row {
        bool qvd;
        int t;
        double sharpness;
        bool keepsFrame;
    } rows[] = {{true, 0, 0.5, true},  {true, 1, 0.0, false},  {true, 2, 0.0, true}, {true, 2, 0.5, false},
                {false, 7, 0.0, true}, {false, 7, 0.5, false}, {false, 8, 0.0, false}};
    const TBitmap frame = testsupport::MakeGradient(1280, 1024, clBlack, clWhite);
    for (const Row &row : rows) {
        Rig r(frame);
        r.in.PlateType = row.t;
        r.in.Sharpness = row.sharpness;
        row.qvd ? QVDCapture(r.m, r.in) : ReflectionCapture(r.m, r.in);
        const char *page = row.qvd ? "QVD " : "Reflection ";
        if (row.keepsFrame) {
            EXPECT_TRUE(SameBytes(r.m.iBild, frame)) << page << row.t << " at " << row.sharpness;
        } else {
            EXPECT_EQ(r.m.iBild.Width(), 1024) << page << row.t << " at " << row.sharpness;
            EXPECT_EQ(r.m.iBild.Height(), 1024) << page << row.t << " at " << row.sharpness;
            EXPECT_TRUE(SameBytes(r.m.iBild, r.m.FFTBild)) << page << row.t << " at " << row.sharpness;
        }
    }
}

} // namespace
