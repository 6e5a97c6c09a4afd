// Loading a stored image without the window: what each page restores from the
// capture tags (plate type, channel thresholds, scale, brightness, the 4Color
// channel and its buttons), the settings warning, the notice for untagged
// images, the Offset POS band filter, the biggest hole, and files that cannot
// be read.
#include "LoadImageChain.h"

#include "BitmapCompare.h"
#include "Analyze_Model.h"
#include "CaptureTags.h"
#include "Canvas.h"
#include "ImageBuilders.h"
#include "MyFFT.h"
#include "Myimage_Basic.h"
#include "TempProgramDir.h"

#include <gtest/gtest.h>

#include <array>

#include <cmath>
#include <cstring>
#include <utility>

namespace {

struct Tags {
    uint16_t ppi = 15000;
    uint8_t scs = 11, ptype = 1, gbr = 23, br = 100, ct = 30;
    ImgTypes type = transmission;
    int colour = 0;
    uint8_t thr = 0, thg = 0, thb = 0;
};

// A capture as the pipeline leaves it: a coloured ramp with a dark disc, tagged.
TBitmap Capture(const Tags &t, int w = 1280, int h = 1024)
{
    TBitmap b = testsupport::MakeGradient(w, h, TColor(0x203040), TColor(0xE0C0A0));
    testsupport::DrawDisc(b, w / 3.0, h / 3.0, 90, TColor(0x101010));
    CaptureTags::SetPPI(b, t.ppi, t.scs, 32, t.ptype, t.gbr, t.br, t.ct, 0, t.type, t.colour);
    CaptureTags::SetTHRGB(b, t.thr, t.thg, t.thb);
    return b;
}

TBitmap Untagged()
{
    TBitmap b = Capture(Tags{});
    std::memset(b.ScanLine(1023), 128, 3 * 1280);
    return b;
}

// The window's pictures and capture values, as a capture left them.
struct Pages {
    TBitmap iBild{1280, 1024}, rBild{1280, 1024}, ibild3D{1024, 1024}, rBild3D{1024, 1024}, FFTBild, mBild;
    uint8_t scs = 4, gain = 40, thr = 1, thg = 2, thb = 3;
    TLoadImageState state()
    {
        return {.iBild = iBild, .rBild = rBild, .ibild3D = ibild3D, .rBild3D = rBild3D, .FFTBild = FFTBild,
                .mBild = mBild, .g_scs = scs, .g_gain = gain, .THr = thr, .THg = thg, .Thb = thb};
    }
};

// The plate-type items of each page's combo in a default set-up.
int ItemsOf(TPageKind kind)
{
    switch (kind) {
    case TPageKind::Reflection: return 12;
    case TPageKind::DotShape: return 7;
    case TPageKind::Color4: return 4;
    case TPageKind::QVD: return 3;
    default: return 8;
    }
}

TLoadImageSettings Settings(TPageKind kind, int items = -1)
{
    TLoadImageSettings s;
    s.Kind = kind;
    for (int i = 0, n = items < 0 ? ItemsOf(kind) : items; i < n; ++i)
        s.PlateTypes << QStringLiteral("Type %1").arg(i);
    s.ChannelCount = 10;
    s.Channel = 0;
    s.PixelPerInch = 14500.4;
    s.PixelPerInch3D = 24000;
    return s;
}

TLoadImageResult Load(TStoredFile file, const TLoadImageSettings &s, Pages &p)
{
    TLoadImageState st = p.state();
    return LoadStoredImage(std::move(file), s, st, nullptr);
}
TLoadImageResult Load(const TBitmap &image, const TLoadImageSettings &s, Pages &p)
{
    return Load(TStoredFile{image}, s, p);
}

const char *Name(TPageKind k)
{
    static const char *names[] = {"Transmission", "Reflection", "DotShape", "Color4", "QVD", "Morvane", "Hole", "Relief"};
    return names[int(k)];
}

} // namespace

// Reflection and QVD restore each channel's threshold from its own tag byte;
// the other pages leave the thresholds alone.
TEST(LoadImageChain, ChannelThresholdsFromTheTags)
{
    struct Case {
        TPageKind kind;
        uint8_t r, g, b;    // tagged
        uint8_t er, eg, eb; // THr, THg, Thb after loading (before: 1, 2, 3)
    };
    using K = TPageKind;
    const Case cases[] = {
        {K::Reflection, 90, 0, 0, 90, 0, 0},    // red only
        {K::Reflection, 0, 91, 0, 0, 91, 0},    // green only
        {K::Reflection, 0, 0, 92, 0, 0, 92},    // blue only
        {K::Reflection, 40, 80, 120, 40, 80, 120},
        {K::QVD, 41, 81, 121, 41, 81, 121},
        {K::Transmission, 40, 80, 120, 1, 2, 3},
        {K::Color4, 40, 80, 120, 1, 2, 3},
        {K::DotShape, 40, 80, 120, 1, 2, 3},
        {K::Morvane, 40, 80, 120, 1, 2, 3},
        {K::Hole, 40, 80, 120, 1, 2, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.kind) << " " << int(c.r) << "/" << int(c.g) << "/" << int(c.b));
        Pages p;
        Tags t;
        t.thr = c.r;
        t.thg = c.g;
        t.thb = c.b;
        Load(Capture(t), Settings(c.kind), p);
        EXPECT_EQ(p.thr, c.er);
        EXPECT_EQ(p.thg, c.eg);
        EXPECT_EQ(p.thb, c.eb);
    }
}

// A red threshold stored as green (or any other swap) once passed every window
// test: the thresholds of a stored Reflection capture, saved as BMP and as
// PNG and read back from the file, land each in its own channel.
TEST(LoadImageChainFault, SwappedChannelThreshold)
{
    testsupport::TempProgramDir dir(false);
    Tags t;
    t.type = reflection;
    t.ptype = 2;
    t.thr = 31;
    t.thg = 62;
    t.thb = 93;
    const TBitmap capture = Capture(t);
    const QString bmp = dir.filePath(QStringLiteral("refl.bmp")), png = dir.filePath(QStringLiteral("refl.PNG"));
    capture.SaveToFile(bmp);
    SaveBitmapAsPng(capture, png);
    for (const QString &file : {bmp, png}) {
        SCOPED_TRACE(file.toStdString());
        for (const TPageKind kind : {TPageKind::Reflection, TPageKind::QVD}) {
            Pages p;
            const TLoadImageResult r = Load(ReadStoredFile(file), Settings(kind), p);
            EXPECT_EQ(p.thr, 31);
            EXPECT_EQ(p.thg, 62);
            EXPECT_EQ(p.thb, 93);
            EXPECT_EQ(r.PlateType.value_or(-1), 2);
        }
    }
}

// The plate type: the tagged index when the page's combo holds it, else the
// one the shutter tag suggests, by each page's bounds.
TEST(LoadImageChain, PlateTypeOfTheTags)
{
    struct Case {
        TPageKind kind;
        int items;
        uint8_t ptype, scs;
        int type; // -1: the combo is left as it is
        bool byShutter; // and the status bar says so
    };
    using K = TPageKind;
    const Case cases[] = {
        {K::Transmission, 8, 3, 2, 3, false},
        {K::Transmission, 10, 9, 2, 9, false},  // a customised type
        {K::Transmission, 8, 8, 12, 0, true},   // a customised type the list lacks
        {K::Transmission, 8, 255, 13, 0, true},
        {K::Transmission, 8, 255, 12, 0, true},
        {K::Transmission, 8, 255, 11, 1, true},
        {K::Transmission, 8, 255, 8, 1, true},
        {K::Transmission, 8, 255, 7, 2, true},
        {K::Transmission, 8, 255, 0, 2, true},
        {K::Relief, 8, 255, 10, 1, true},
        {K::Morvane, 8, 255, 12, 0, true},
        {K::Morvane, 8, 255, 7, 2, true},
        {K::Hole, 8, 255, 8, 1, true},
        {K::Hole, 8, 5, 8, 5, false},
        // A page whose list lacks the type the shutter gives says nothing.
        {K::Hole, 1, 2, 8, 1, false},
        {K::Morvane, 0, 255, 12, 0, false},
        {K::Reflection, 12, 11, 0, 11, false},
        {K::Reflection, 12, 12, 1, 0, true},
        {K::Reflection, 12, 255, 2, 1, true},
        {K::Reflection, 12, 255, 3, 1, true},
        {K::Reflection, 12, 255, 4, 2, true},
        {K::Reflection, 12, 255, 6, 2, true},
        {K::Reflection, 12, 255, 7, 3, true},
        {K::QVD, 3, 2, 9, 2, false},
        {K::QVD, 3, 255, 1, 0, true},
        {K::Color4, 4, 3, 0, 3, false},
        {K::Color4, 4, 4, 9, 0, true},
        {K::Color4, 4, 255, 3, 0, true},
        {K::Color4, 4, 255, 2, 1, true},
        {K::DotShape, 7, 6, 0, 6, false},
        {K::DotShape, 7, 7, 0, -1, false}, // Dot Shape never guesses
        {K::DotShape, 7, 255, 12, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.kind) << " ptype " << int(c.ptype) << " shutter " << int(c.scs));
        Pages p;
        Tags t;
        t.ptype = c.ptype;
        t.scs = c.scs;
        const TLoadImageResult r = Load(Capture(t), Settings(c.kind, c.items), p);
        EXPECT_EQ(r.PlateType.value_or(-1), c.type);
        EXPECT_EQ(r.Notice, c.byShutter ? QStringLiteral("No plate type tag: \"Type %1\" by its shutter").arg(c.type)
                                        : QString());
        EXPECT_EQ(p.scs, c.scs);
    }
}

// What each page takes from a tagged capture (PPI 15000, brightness bar 3)
// and from an untagged one (the configured scale; shutter and gain kept).
TEST(LoadImageChain, WhatEachPageRestores)
{
    struct Case {
        TPageKind kind;
        int scale, scaleUntagged; // 0: the page keeps its scale
        bool brightness, inkButtons;
    };
    using K = TPageKind;
    const Case cases[] = {
        {K::Transmission, 15000, 14500, true, false}, {K::Relief, 15000, 14500, true, false},
        {K::Reflection, 15000, 14500, true, false},   {K::DotShape, 15000, 24000, true, false},
        {K::Color4, 15000, 14500, false, true},       {K::Morvane, 0, 0, true, false},
        {K::QVD, 15000, 14500, false, false},         {K::Hole, 15000, 14500, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Name(c.kind));
        Pages p;
        const TBitmap capture = Capture(Tags{});
        TLoadImageResult r = Load(capture, Settings(c.kind), p);
        EXPECT_EQ(r.Scale.value_or(0), c.scale);
        EXPECT_EQ(r.Brightness.has_value(), c.brightness);
        if (c.brightness) {
            EXPECT_EQ(*r.Brightness, 3);
        }
        EXPECT_EQ(r.InkButtons.has_value(), c.inkButtons);
        EXPECT_EQ(r.HoleAnalysed, c.kind == K::Hole);
        EXPECT_FALSE(r.Histogram.has_value());
        EXPECT_EQ(p.scs, 11);
        EXPECT_EQ(p.gain, 32);
        // The page's input is the capture; the result picture starts as it.
        const TBitmap &input = c.kind == K::DotShape ? p.ibild3D : p.iBild;
        const TBitmap &result = c.kind == K::DotShape ? p.rBild3D : p.rBild;
        EXPECT_EQ(input.Width(), c.kind == K::DotShape ? 1024 : 1280);
        EXPECT_EQ(input.Height(), 1024);
        EXPECT_EQ(std::memcmp(input.ScanLine(700), capture.ScanLine(700), 3 * 1024), 0);
        if (c.kind != K::Hole) {
            EXPECT_TRUE(SamePixels(result, input));
        }
        if (c.kind == K::Color4) {
            EXPECT_TRUE(SamePixels(p.mBild, p.iBild));
        }

        Pages q;
        r = Load(Untagged(), Settings(c.kind), q);
        EXPECT_FALSE(r.Tags.Tagged);
        EXPECT_EQ(r.Scale.value_or(0), c.scaleUntagged);
        EXPECT_EQ(q.scs, 4);
        EXPECT_EQ(q.gain, 40);
        if (c.brightness) {
            EXPECT_EQ(*r.Brightness, 0);
        }
    }
}

// The brightness-and-contrast warning: a customised type is checked against
// its own record (Transmission's list from type 8, Reflection's from type
// 12), every other type against sliders at zero; a customised type beyond the
// list and the pages without the check never warn.
TEST(LoadImageChain, SettingsWarningByPlateType)
{
    TPlateTypeList trans{}, refl{};
    trans[0].BR = 5;
    trans[0].CONT = -3;
    refl[0].BR = -4;
    refl[0].CONT = 2;
    struct Case {
        TPageKind kind;
        int items;
        uint8_t ptype, br, ct;
        const char *warning; // nullptr: none
    };
    using K = TPageKind;
    const Case cases[] = {
        {K::Transmission, 10, 0, 100, 30, nullptr},
        {K::Transmission, 10, 0, 105, 27, "5/-3"},
        {K::Transmission, 10, 7, 100, 31, "0/1"},
        {K::Transmission, 10, 8, 105, 27, nullptr},
        {K::Transmission, 10, 8, 100, 30, "0/0"},
        {K::Transmission, 8, 8, 100, 30, nullptr}, // beyond the list
        {K::Transmission, 10, 255, 99, 30, nullptr}, // no plate type tag
        {K::Morvane, 10, 8, 105, 27, nullptr},
        {K::Morvane, 10, 8, 96, 32, "-4/2"},
        {K::Reflection, 14, 8, 105, 27, "5/-3"}, // built in on Reflection
        {K::Reflection, 14, 11, 96, 32, "-4/2"},
        {K::Reflection, 14, 12, 96, 32, nullptr},
        {K::Reflection, 14, 12, 105, 27, "5/-3"},
        {K::QVD, 3, 0, 105, 27, nullptr},
        {K::Color4, 4, 0, 105, 27, nullptr},
        {K::DotShape, 7, 0, 105, 27, nullptr},
        {K::Hole, 8, 0, 105, 27, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.kind) << " ptype " << int(c.ptype) << " " << int(c.br) << "/"
                                        << int(c.ct));
        Pages p;
        Tags t;
        t.ptype = c.ptype;
        t.br = c.br;
        t.ct = c.ct;
        TLoadImageSettings s = Settings(c.kind, c.items);
        s.CustomTrans = &trans;
        s.CustomRefl = &refl;
        const TLoadImageResult r = Load(Capture(t), s, p);
        EXPECT_EQ(r.SettingsWarning.value_or(QStringLiteral("(none)")),
                  c.warning ? QString::fromLatin1(c.warning) : QStringLiteral("(none)"));
    }
}

// 4Color: the tagged channel when the combo has it, else the one chosen; the
// measuring buttons follow the channel (inks 0..3, mottle also for 6..9, the
// manual ruling only while the ruling is not FM).
TEST(LoadImageChain, FourColourChannelAndButtons)
{
    struct Case {
        int colour, before, lock;
        int channel; // -1: left as it is
        TInkButtons buttons;
    };
    const Case cases[] = {
        {2, 5, 0, 2, {true, true, true, true}},
        {0, 5, 1, 0, {true, true, true, true}},
        {3, 5, 2, 3, {true, true, false, true}},
        {4, 0, 0, 4, {false, false, false, false}},
        {5, 0, 0, 5, {false, false, false, false}},
        {6, 0, 0, 6, {false, false, false, true}},
        {9, 0, 0, 9, {false, false, false, true}},
        {10, 4, 0, -1, {false, false, false, false}}, // beyond the combo
        {12, 1, 0, -1, {true, true, true, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "colour " << c.colour << " before " << c.before << " lock " << c.lock);
        Pages p;
        Tags t;
        t.type = colorprint;
        t.colour = c.colour;
        TLoadImageSettings s = Settings(TPageKind::Color4);
        s.Channel = c.before;
        s.LockScreenRuling = c.lock;
        const TLoadImageResult r = Load(Capture(t), s, p);
        EXPECT_EQ(r.Channel.value_or(-1), c.channel);
        ASSERT_TRUE(r.InkButtons.has_value());
        EXPECT_EQ(r.InkButtons->LineWidth, c.buttons.LineWidth);
        EXPECT_EQ(r.InkButtons->MultiLine, c.buttons.MultiLine);
        EXPECT_EQ(r.InkButtons->Manual, c.buttons.Manual);
        EXPECT_EQ(r.InkButtons->Mottle, c.buttons.Mottle);
    }
}

// An image without any tag says which plate type the last shutter chose; the
// Dot Shape page, which never guesses a type, says nothing.
TEST(LoadImageChain, UntaggedImageNotice)
{
    Pages p;
    TLoadImageResult r = Load(Untagged(), Settings(TPageKind::Transmission), p);
    EXPECT_EQ(r.PlateType.value_or(-1), 2); // shutter 4
    EXPECT_EQ(r.Notice, QStringLiteral("No tags: plate type \"Type 2\" assumed from the last shutter"));
    r = Load(Untagged(), Settings(TPageKind::Reflection), p);
    EXPECT_EQ(r.Notice, QStringLiteral("No tags: plate type \"Type 2\" assumed from the last shutter"));
    r = Load(Untagged(), Settings(TPageKind::DotShape), p);
    EXPECT_EQ(r.Notice, QString());
    EXPECT_FALSE(r.PlateType.has_value());
}

// The Transmission histogram, when the analysis window shows, is the one of
// the centre 640 x 480, kept before the threshold map rebuilds the tiles.
TEST(LoadImageChain, TransmissionHistogramOfTheCentre)
{
    TBitmap img = testsupport::MakeUniform(1280, 1024, TColor(0xC8C8C8));
    for (int y = 240; y < 760; ++y)
        for (int x = 300; x < 980; ++x)
            std::memset(img.ScanLine(y) + 3 * x, 50, 3);
    CaptureTags::SetPPI(img, 15000, 11, 32, 1, 20, 100, 30, 0, transmission, 0);
    Pages p;
    TLoadImageSettings s = Settings(TPageKind::Transmission);
    s.Histogram = true;
    const TLoadImageResult r = Load(img, s, p);
    ASSERT_TRUE(r.Histogram.has_value());
    EXPECT_EQ(r.Histogram->Hist.Hist[200], 0);
    EXPECT_GT(r.Histogram->Hist.Hist[50], 640 * 470);
}

// An Offset POS plate (Reflection type 6) is band-filtered from column 128 on
// loading; other types keep the plain left 1024 columns.
TEST(LoadImageChain, OffsetPosPictureIsBandFilteredFromColumn128)
{
    testsupport::HalftoneLayout hs;
    hs.area = 30;
    hs.period = 9;
    hs.angle = 15;
    TBitmap img = testsupport::MakeHalftone(1280, 1024, hs);
    for (int y = 0; y < 1024; ++y) // columns left of 128 differ from the rest
        std::memset(img.ScanLine(y), 0, 3 * 128);
    CaptureTags::SetPPI(img, 15000, 3, 32, 6, 20, 100, 30, 0, reflection, 0);

    TBitmap cut(1024, 1024), plain(1024, 1024);
    TBitmap src(img);
    cut.Canvas().CopyRect(Rect(0, 0, 1024, 1024), src.Canvas(), Rect(128, 0, 1152, 1024));
    plain.Canvas().CopyRect(Rect(0, 0, 1024, 1024), src.Canvas(), Rect(0, 0, 1024, 1024));
    FFTBandFilter(cut, cut, 1024, 0, 200, 0, 0.0, true);

    for (const TPageKind kind : {TPageKind::Reflection, TPageKind::QVD}) {
        SCOPED_TRACE(Name(kind));
        Pages p;
        TLoadImageResult r = Load(img, Settings(kind, 12), p);
        EXPECT_TRUE(r.BandFiltered);
        EXPECT_TRUE(SamePixels(p.FFTBild, cut));
        r = Load(img, Settings(kind, 6), p); // type 6 beyond the list: by the shutter
        EXPECT_FALSE(r.BandFiltered);
        EXPECT_TRUE(SamePixels(p.FFTBild, plain));
    }
}

// The Hole page finds the biggest bright region and marks it in rBild.
TEST(LoadImageChain, HolePageFindsTheBiggestHole)
{
    TBitmap img = testsupport::MakeUniform(1280, 1024, TColor(0x282828));
    testsupport::DrawDisc(img, 500, 400, 60, clWhite);
    testsupport::DrawDisc(img, 900, 600, 25, clWhite);
    CaptureTags::SetPPI(img, 15000, 11, 32, 1, 20, 100, 30, 0, hole, 0);
    Pages p;
    const TLoadImageResult r = Load(img, Settings(TPageKind::Hole), p);
    EXPECT_TRUE(r.HoleAnalysed);
    ASSERT_NE(BiggestDot, nullptr);
    // The disc of radius 60, its anti-aliased rim counted in part.
    EXPECT_GT(BiggestDot->fsize, M_PI * 58 * 58);
    EXPECT_LE(BiggestDot->fsize, M_PI * 60 * 60);
    EXPECT_NEAR(BiggestDot->swp.X, 500, 2);
    EXPECT_NEAR(BiggestDot->swp.Y, 400, 2);
    // rBild: the biggest hole painted cyan, its rim red or magenta; the
    // smaller hole and the plate as loaded.
    const auto px = [&](int x, int y) {
        const uint8_t *q = p.rBild.ScanLine(y) + 3 * x;
        return std::array<int, 3>{q[0], q[1], q[2]}; // blue, green, red
    };
    EXPECT_EQ(px(500, 400), (std::array<int, 3>{255, 255, 0}));
    EXPECT_EQ(px(530, 420), (std::array<int, 3>{255, 255, 0}));
    bool rim = false; // an edge pixel where the disc ends to the right
    for (int x = 550; x <= 565; ++x)
        rim = rim || (px(x, 400)[1] == 0 && px(x, 400)[2] == 255);
    EXPECT_TRUE(rim);
    EXPECT_EQ(px(900, 600), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(px(100, 100), (std::array<int, 3>{0x28, 0x28, 0x28}));
    EXPECT_EQ(px(700, 900), (std::array<int, 3>{0x28, 0x28, 0x28}));
}

// A PNG is placed as a bitmap is, at its own size with its own scale: a
// 1000 x 1000 side view stays 1000 pixels across in the 1024 x 1024 page
// picture, whatever size that picture had, so its diameters read at the scale
// of its tag. A file that cannot be read changes nothing.
TEST(LoadImageChain, FilesKeepTheirSizeOrAreRefused)
{
    testsupport::TempProgramDir dir(false);
    Tags t;
    t.ppi = 16000;
    t.scs = 9;
    const QString png = dir.filePath(QStringLiteral("small.png"));
    const TBitmap small = Capture(t, 640, 512);
    SaveBitmapAsPng(small, png);
    Pages p;
    const TLoadImageResult r = Load(ReadStoredFile(png), Settings(TPageKind::Transmission), p);
    EXPECT_EQ(r.Scale.value_or(0), 16000);
    EXPECT_EQ(p.scs, 9);
    EXPECT_EQ(p.iBild.Width(), 1280);
    EXPECT_EQ(p.iBild.Height(), 1024);
    for (int y : {0, 200, 510})
        EXPECT_EQ(0, std::memcmp(p.iBild.ScanLine(y), small.ScanLine(y), 3 * 640)) << y;

    t.type = shapeimg;
    t.ppi = 24000;
    const TBitmap side = Capture(t, 1000, 1000);
    const QString bmp = dir.filePath(QStringLiteral("side.bmp")), sidePng = dir.filePath(QStringLiteral("side.png"));
    side.SaveToFile(bmp);
    SaveBitmapAsPng(side, sidePng);
    for (const QString &file : {bmp, sidePng}) {
        SCOPED_TRACE(file.toStdString());
        for (int before : {1000, 1024}) {
            Pages q;
            q.ibild3D.SetSize(before, before);
            const TLoadImageResult d = Load(ReadStoredFile(file), Settings(TPageKind::DotShape), q);
            EXPECT_EQ(d.Scale.value_or(0), 24000);
            EXPECT_EQ(q.ibild3D.Width(), 1024);
            EXPECT_EQ(q.ibild3D.Height(), 1024);
            EXPECT_EQ(q.iBild.Width(), 1280);
            for (int y : {0, 333, 998})
                EXPECT_EQ(0, std::memcmp(q.ibild3D.ScanLine(y), side.ScanLine(y), 3 * 1000)) << before << " " << y;
        }
    }

    // A bitmap named .png and a file of garbage: an error, the page as it was.
    const QString fake = dir.filePath(QStringLiteral("fake.png"));
    QFile::copy(bmp, fake);
    dir.writeFile(QStringLiteral("broken.bmp"), QByteArray("BM\x10\x00 not really a bitmap", 24));
    Pages k;
    const TBitmap before(k.iBild);
    EXPECT_ANY_THROW(Load(ReadStoredFile(fake), Settings(TPageKind::Transmission), k));
    EXPECT_ANY_THROW(ReadStoredFile(dir.filePath(QStringLiteral("broken.bmp"))));
    EXPECT_TRUE(SamePixels(k.iBild, before));
    EXPECT_EQ(k.scs, 4);
    EXPECT_EQ(k.gain, 40);
}
