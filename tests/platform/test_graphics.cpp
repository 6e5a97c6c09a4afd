/*
 * Checks TBitmap, a 24-bit BGR bitmap: copies and handed-in images share no writable pixels with
 * anything, ScanLine gives a row's bytes in blue, green, red order and checks its row index,
 * SetSize keeps the top-left pixels, and BMP, other depths and PNG load as 24 bit. The layered
 * test sets a base and a patch, reads the pixels by each route, and expects the composed picture
 * every time, after which the bitmap reports no layers and the shared base is unchanged.
 */
#include "Graphics.h"
#include "SysUtils.h"

#include <QTemporaryDir>
#include <cstring>
#include <string>
#include <utility>
#include <gtest/gtest.h>

TEST(TBitmap, CopyIsDeepAndScanLineIsBGR)
{
    TBitmap a(5, 3);
    // Byte 3 of row 1 is the blue byte of pixel 1.
    a.ScanLine(1)[3] = 10;
    // Writing b must leave a unchanged, so the copy shares no pixels.
    TBitmap b = a;
    b.ScanLine(1)[3] = 20;
    EXPECT_EQ(a.ScanLine(1)[3], 10);
    EXPECT_EQ(b.ScanLine(1)[3], 20);
    // Height 3 allows rows 0 to 2; any other index raises ERangeError.
    EXPECT_THROW(a.ScanLine(3), ERangeError);
    EXPECT_THROW(a.ScanLine(-1), ERangeError);
}

// An image handed over, 24 bit or not, shared elsewhere or not: the bitmap
// holds its pixels as 24 bit, and writing them reaches no other image.
TEST(TBitmap, SetImageTakesThePixelsAndSharesThemWithNothing)
{
    // One format that needs conversion and one that already matches, each with and without another
    // QImage sharing its data.
    for (const QImage::Format format : {QImage::Format_BGR888, QImage::Format_RGB32})
        for (const bool sharedElsewhere : {false, true}) {
            SCOPED_TRACE(std::to_string(int(format)) + (sharedElsewhere ? " shared" : ""));
            QImage given(3, 2, format);
            given.fill(QColor(10, 20, 30));
            const QImage other = sharedElsewhere ? given : QImage();
            for (const bool moved : {false, true}) {
                TBitmap b;
                QImage handed = given;
                if (moved)
                    b.SetImage(std::move(handed));
                else
                    b.SetImage(handed);
                // Whatever is handed in is stored as BGR888, so byte 0 is blue (30) and byte 2 red
                // (10).
                ASSERT_EQ(b.Image().format(), QImage::Format_BGR888);
                EXPECT_EQ(b.ScanLine(1)[0], 30);
                EXPECT_EQ(b.ScanLine(1)[2], 10);
                // The write must show neither in the caller's image nor in an image sharing its
                // data.
                b.ScanLine(1)[0] = 99;
                EXPECT_EQ(given.pixelColor(0, 1), QColor(10, 20, 30));
                if (sharedElsewhere) {
                    EXPECT_EQ(other.pixelColor(0, 1), QColor(10, 20, 30));
                }
            }
        }
}

TEST(TBitmap, SetSizeKeepsTopLeft)
{
    TBitmap a(4, 4);
    a.ScanLine(0)[0] = 7;
    a.ScanLine(3)[9] = 9;
    // Shrinking to 2x2 keeps pixel (0,0); growing again fills the new area with zero bytes.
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
    // Width 13 gives 39 bytes per row; each byte gets a value from its row and column, so a row
    // shift or dropped padding shows.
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
    // A grayscale BMP and an RGB32 PNG must both come back as 24-bit BGR.
    QImage g(4, 2, QImage::Format_Grayscale8);
    g.fill(77);
    ASSERT_TRUE(g.save(dir.filePath("g.bmp"), "BMP"));
    QImage c(3, 3, QImage::Format_RGB32);
    c.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(c.save(dir.filePath("c.png"), "PNG"));
    TBitmap b;
    b.LoadFromFile(dir.filePath("g.bmp"));
    EXPECT_EQ(b.Width(), 4);
    // Gray 77 becomes equal blue, green and red, and byte 0 is the blue.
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
    // A file starting with BM that holds no image raises EInvalidGraphic.
    EXPECT_THROW(b.LoadFromFile(dir.filePath("junk.bmp")), EInvalidGraphic);
    EXPECT_EQ(b.Width(), 2); // untouched on failure
}

// A layered bitmap is its base with the patch laid in, through every way
// its pixels are reached, and the base it shares stays as it was.
TEST(TBitmap, LayeredBitmapIsItsBaseWithThePatchWhereverItsPixelsAreReached)
{
    QImage base(40, 30, QImage::Format_BGR888);
    for (int y = 0; y < base.height(); ++y)
        for (int x = 0; x < base.width(); ++x)
            base.setPixelColor(x, y, QColor(x * 6, y * 8, 100));
    QImage patch(12, 9, QImage::Format_BGR888);
    patch.fill(QColor(250, 10, 20));
    // A deep copy, to check later that the shared base was never written.
    const QImage untouched = base.copy();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("layered.bmp"));
    using Read = QImage (*)(TBitmap &, const QString &);
    const struct {
        const char *route;
        Read read;
    } routes[] = {
        {"const image", [](TBitmap &b, const QString &) { return std::as_const(b).Image(); }},
        {"image", [](TBitmap &b, const QString &) { return b.Image(); }},
        {"copy", [](TBitmap &b, const QString &) { return TBitmap(b).Image(); }},
        {"assign", [](TBitmap &b, const QString &) {
             // Assign into a bitmap that already holds pixels of the same size.
             TBitmap other(40, 30);
             other.Assign(b);
             return other.Image();
         }},
        {"moved", [](TBitmap &b, const QString &) { return TBitmap(std::move(b)).Image(); }},
        {"rows", [](TBitmap &b, const QString &) {
             QImage out(b.Width(), b.Height(), QImage::Format_BGR888);
             for (int y = 0; y < b.Height(); ++y)
                 std::memcpy(out.scanLine(y), std::as_const(b).ScanLine(y), size_t(3 * b.Width()));
             return out;
         }},
        {"written row", [](TBitmap &b, const QString &) {
             // Flips the first byte through the writable ScanLine and flips it back on a copy, so
             // the result matches only if the write went to the composed picture.
             b.ScanLine(0)[0] ^= 0xFF;
             QImage out = b.Image().copy();
             out.scanLine(0)[0] ^= 0xFF;
             return out;
         }},
        {"file", [](TBitmap &b, const QString &f) {
             b.SaveToFile(f);
             TBitmap loaded;
             loaded.LoadFromFile(f);
             return loaded.Image();
         }},
    };
    // Inside, and over the right and bottom edges (what lies outside is dropped).
    for (const QPoint at : {QPoint(5, 4), QPoint(34, 25)}) {
        QImage expected = base.copy();
        for (int y = 0; y < patch.height(); ++y)
            for (int x = 0; x < patch.width(); ++x)
                if (expected.rect().contains(at + QPoint(x, y)))
                    expected.setPixelColor(at + QPoint(x, y), patch.pixelColor(x, y));
        for (const auto &r : routes) {
            SCOPED_TRACE(testing::Message() << r.route << " at " << at.x() << "," << at.y());
            TBitmap b;
            b.SetLayered(base, patch, at);
            const auto layers = b.Layered();
            ASSERT_TRUE(layers.has_value());
            // Layered returns the very base given, compared by pixel address.
            EXPECT_EQ(layers->Base.constBits(), base.constBits()); // shared, not copied
            EXPECT_EQ(r.read(b, file), expected);
            // After any route, the moved one included, the bitmap no longer reports layers.
            EXPECT_FALSE(b.Layered().has_value());
            EXPECT_EQ(base, untouched);
        }
    }
}
