#include "Graphics.h"
#include "SysUtils.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TBitmap, CopyIsDeepAndScanLineIsBGR)
{
    TBitmap a(5, 3);
    a.ScanLine(1)[3] = 10;
    TBitmap b = a;
    b.ScanLine(1)[3] = 20;
    EXPECT_EQ(a.ScanLine(1)[3], 10);
    EXPECT_EQ(b.ScanLine(1)[3], 20);
    EXPECT_THROW(a.ScanLine(3), ERangeError);
    EXPECT_THROW(a.ScanLine(-1), ERangeError);
}

TEST(TBitmap, SetSizeKeepsTopLeft)
{
    TBitmap a(4, 4);
    a.ScanLine(0)[0] = 7;
    a.ScanLine(3)[9] = 9;
    a.SetSize(2, 2);
    EXPECT_EQ(a.ScanLine(0)[0], 7);
    a.SetSize(6, 6);
    EXPECT_EQ(a.ScanLine(0)[0], 7);
    EXPECT_EQ(a.ScanLine(5)[17], 0);
}

TEST(TBitmap, BmpRoundTripsEveryByte)
{
    QTemporaryDir dir;
    TBitmap a(13, 7); // odd width: rows padded on disk
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 39; ++x)
            a.ScanLine(y)[x] = uint8_t(y * 31 + x * 7);
    const QString fn = dir.filePath("a.bmp");
    a.SaveToFile(fn);
    TBitmap b;
    b.LoadFromFile(fn);
    ASSERT_EQ(b.Width(), 13);
    ASSERT_EQ(b.Height(), 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 39; ++x)
            ASSERT_EQ(b.ScanLine(y)[x], a.ScanLine(y)[x]);
}

TEST(TBitmap, OtherDepthsAndPngLoadAs24Bit)
{
    QTemporaryDir dir;
    QImage g(4, 2, QImage::Format_Grayscale8);
    g.fill(77);
    ASSERT_TRUE(g.save(dir.filePath("g.bmp"), "BMP"));
    QImage c(3, 3, QImage::Format_RGB32);
    c.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(c.save(dir.filePath("c.png"), "PNG"));
    TBitmap b;
    b.LoadFromFile(dir.filePath("g.bmp"));
    EXPECT_EQ(b.Width(), 4);
    EXPECT_EQ(b.ScanLine(1)[0], 77);
    b.LoadFromFile(dir.filePath("c.png"));
    EXPECT_EQ(b.ScanLine(2)[6], 30); // blue
    EXPECT_EQ(b.ScanLine(2)[8], 10); // red
}

TEST(TBitmap, BadFilesRaiseClearErrors)
{
    QTemporaryDir dir;
    TBitmap b(2, 2);
    EXPECT_THROW(b.LoadFromFile(dir.filePath("missing.bmp")), EFOpenError);
    QFile f(dir.filePath("junk.bmp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BMnot really an image");
    f.close();
    EXPECT_THROW(b.LoadFromFile(dir.filePath("junk.bmp")), EInvalidGraphic);
    EXPECT_EQ(b.Width(), 2); // untouched on failure
}
