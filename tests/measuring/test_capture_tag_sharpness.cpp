// The sharpness a picture is tagged with reads back through a saved file up
// to the tag's top of 20; a byte above it is no sharpness and reads 0.
#include "CaptureTags.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CaptureTags, SharpnessReadsBackUpToTheTopThroughAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        uint8_t stored, read;
    } rows[] = {{0, 0}, {2, 2}, {19, 19}, {20, 20}, {21, 0}, {255, 0}};
    for (const auto &r : rows) {
        SCOPED_TRACE(int(r.stored));
        TBitmap b(64, 8);
        CaptureTags::SetPPI(b, 12700, 9, 40, 3, 23, 100, 30, r.stored, reflection, 0);
        const QString file = dir.filePath(QStringLiteral("tagged.bmp"));
        b.SaveToFile(file);
        TBitmap loaded;
        loaded.LoadFromFile(file);
        uint16_t ppi = 0;
        uint8_t scs = 0, gain = 0, ptype = 0, gbr = 0, br = 0, ct = 0, sh = 77;
        ImgTypes type = unknown;
        int colour = -1;
        ASSERT_TRUE(CaptureTags::GetPPI(loaded, ppi, scs, gain, ptype, gbr, br, ct, sh, type, colour));
        EXPECT_EQ(sh, r.read);
        EXPECT_EQ(ppi, 12700);
        EXPECT_EQ(scs, 9);
        EXPECT_EQ(type, reflection);
    }
}
