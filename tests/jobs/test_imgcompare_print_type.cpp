// A stored four-colour picture opened in the image compare window is
// separated with the print type its tags name, by the rule the main window
// loads it with: the print-type tag while it names a type of the list, else
// the shutter it was taken at. Print type 2 is read with the linear density
// model, as on the 4Color page.
#include "ImgCompareLogic.h"

#include "Analyze_Model.h"
#include "BitmapCompare.h"
#include "CaptureChains.h"
#include "CaptureTags.h"
#include "MeasureState.h"
#include "PlateTables.h"
#include "SampleStage.h"
#include "SimCamera.h"
#include "SimDevice.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A four-colour print under the simulated head, captured by the 4Color
// page's chain as print type 2 (one frame) on the key channel.
TBitmap CaptureCmykPrint()
{
    SampleStage stage;
    SimSceneParams print;
    print.kind = SimSceneKind::CmykPrint;
    print.period = 60;
    stage.SetScene(print);
    auto settings = std::make_shared<SimCameraSettings>();
    settings->stage = &stage;
    settings->lighting = SimLighting{0x0700, 128}; // the 90 degree ring on paper
    SimCamera cam(settings);
    cam.SetGain(32);
    cam.SetShutter(PrintShutterTable[2]);
    TBitmap frame = testsupport::FrameBitmap(cam);
    TMeasureState m;
    m.iBild.Assign(frame);
    m.rBild.Assign(frame);
    capture::TCaptureInputs in;
    in.Cam = &frame;
    in.PlateType = 2;
    in.Channel = 3;
    in.CameraOpen = true;
    capture::ColorCapture(m, in);
    return TBitmap(m.iBild);
}

// The same picture with its print-type and shutter tags rewritten by the tag
// writer, every other tag kept.
TBitmap Retagged(const TBitmap &picture, uint8_t ptype, uint8_t scs)
{
    TBitmap b(picture);
    uint16_t ppi = 0;
    uint8_t s = 0, gain = 0, p = 0, gbr = 0, br = 0, ct = 0, sh = 0, r = 0, g = 0, bl = 0;
    ImgTypes type = unknown;
    int color = 0;
    EXPECT_TRUE(CaptureTags::GetPPI(b, ppi, s, gain, p, gbr, br, ct, sh, type, color));
    CaptureTags::GetTHRGB(b, r, g, bl);
    CaptureTags::SetPPI(b, ppi, scs, gain, ptype, gbr, br, ct, sh, type, color);
    CaptureTags::SetTHRGB(b, r, g, bl);
    return b;
}

struct ImgComparePrintTypeTest : ::testing::Test {
    QTemporaryDir dir;
    TImgCompareModel m;
    double ppi = CurPixelPerInch;
    void SetUp() override
    {
        CurPixelPerInch = 14500; // the head's scale, which the capture tags
        m.Start();
    }
    void TearDown() override
    {
        m.Finish();
        CurPixelPerInch = ppi;
    }
    // Opens picture as image 1; false when its tags were not read.
    bool open(const TBitmap &picture)
    {
        const QString f = dir.filePath(QStringLiteral("print.bmp"));
        picture.SaveToFile(f);
        return m.OpenImage(1, f, 0) != QStringLiteral("unknown");
    }
};

} // namespace

TEST_F(ImgComparePrintTypeTest, AFourColourPictureTakesThePrintTypeOfItsTags)
{
    const TBitmap capture = CaptureCmykPrint();
    uint16_t ppi = 0;
    uint8_t scs = 0, gain = 0, ptype = 0, gbr = 0, br = 0, ct = 0, sh = 0;
    ImgTypes type = unknown;
    int color = 0;
    ASSERT_TRUE(CaptureTags::GetPPI(capture, ppi, scs, gain, ptype, gbr, br, ct, sh, type, color));
    ASSERT_EQ(type, colorprint);
    ASSERT_EQ(ptype, 2);
    ASSERT_EQ(scs, PrintShutterTable[2]);

    // Print types 0, 1 and 3 are taken at shutter 2, type 2 at 1. A tag
    // beyond the print-type list leaves the shutter to decide: above type
    // 1's shutter type 0, at it or below type 1.
    const int boundary = PrintShutterTable[1];
    struct Row {
        uint8_t ptype, scs;
        int want;
    } rows[] = {
        {0, uint8_t(PrintShutterTable[0]), 0},
        {1, uint8_t(PrintShutterTable[1]), 1},
        {2, uint8_t(PrintShutterTable[2]), 2},
        {3, uint8_t(PrintShutterTable[3]), 3},
        {0, uint8_t(boundary + 1), 0},
        {PrintBuiltInCount, uint8_t(boundary - 1), 1},
        {PrintBuiltInCount, uint8_t(boundary), 1},
        {PrintBuiltInCount, uint8_t(boundary + 1), 0},
        {255, uint8_t(boundary + 1), 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << "ptype " << int(r.ptype) << " shutter " << int(r.scs));
        ASSERT_TRUE(open(Retagged(capture, r.ptype, r.scs)));
        EXPECT_EQ(m.PrintType1, r.want);
    }
    // A customised print type in the list is named by its tag.
    m.PrintTypeCount = PrintBuiltInCount + 1;
    ASSERT_TRUE(open(Retagged(capture, PrintBuiltInCount, uint8_t(boundary))));
    EXPECT_EQ(m.PrintType1, PrintBuiltInCount);
}

// Print types 0 and 1 share their ink tables, so their separations agree;
// print type 2 is read with the linear model and separates otherwise.
TEST_F(ImgComparePrintTypeTest, PrintTypeTwoIsSeparatedWithTheLinearModel)
{
    const TBitmap capture = CaptureCmykPrint();
    ASSERT_TRUE(open(capture));
    ASSERT_NE(m.MyDotList1, nullptr); // the key ink's dots were found
    const TBitmap linear(m.rbmp1);
    ASSERT_TRUE(open(Retagged(capture, 1, uint8_t(PrintShutterTable[2]))));
    const TBitmap type1(m.rbmp1);
    ASSERT_TRUE(open(Retagged(capture, 0, uint8_t(PrintShutterTable[2]))));
    EXPECT_TRUE(SamePixels(m.rbmp1, type1));
    EXPECT_FALSE(SamePixels(linear, type1));
}
