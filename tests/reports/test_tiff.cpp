// The 1-bit TIFF writer: golden bytes, a QR-sized picture read back by Qt's
// TIFF plugin and by tiffinfo, and what it refuses without touching a file.
#include "Bmp2Tiff.h"
#include "FileSizeLimit.h"
#include "PdfText.h"
#include "SysUtils.h"
#include "TestPrinters.h"

#include <QBuffer>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Turns a hex string written in spaced groups into raw bytes, so the golden files below stay
// readable.
QByteArray hex(const char *h)
{
    return QByteArray::fromHex(QByteArray(h).replace(' ', ""));
}

// The directory of a W x H picture whose data take n bytes.
QByteArray directory(int w, int h, uint32_t n, int unit)
{
    // Little-endian helpers: starting from an empty QByteArray lets the two char appends build a
    // two-byte array.
    auto le16 = [](uint32_t v) { return QByteArray::fromRawData("", 0) + char(v & 0xFF) + char(v >> 8); };
    auto le32 = [&](uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); };
    // The entry count, 14, comes first; each entry is a tag, a type, a count and a four-byte value
    // field, where a SHORT (type 3) fills the first two bytes and pads with zero.
    QByteArray d = le16(14);
    auto e = [&](int tag, int type, uint32_t count, uint32_t value) {
        d += le16(uint32_t(tag)) + le16(uint32_t(type)) + le32(count) + (type == 3 ? le16(value) + le16(0) : le32(value));
    };
    e(254, 4, 1, 0);
    e(256, 3, 1, uint32_t(w));
    e(257, 3, 1, uint32_t(h));
    e(258, 3, 1, 1);
    e(259, 3, 1, 1);
    e(262, 3, 1, 1);
    e(273, 4, 1, 8);
    e(277, 3, 1, 1);
    e(278, 4, 1, uint32_t(h));
    // The offsets follow the writer's layout: the 8-byte header, then n pixel bytes at 8, the two
    // 8-byte rationals at 8+n and 16+n, and the 11-byte Software text at 24+n, so the directory
    // starts at 35+n.
    e(279, 4, 1, n);
    e(282, 5, 1, 8 + n);
    e(283, 5, 1, 16 + n);
    e(296, 3, 1, uint32_t(unit));
    e(305, 2, 11, 24 + n);
    // A zero next-directory offset ends the chain. The directory takes 2 + 14*12 + 4 = 174 bytes,
    // so every file is 209 + n bytes.
    return d + le32(0);
}

// A 1-bit image filled with index 1, which is white with the usual table and black when
// whiteIsZero puts white at index 0.
QImage mono(int w, int h, bool whiteIsZero = false)
{
    QImage img(w, h, QImage::Format_Mono);
    img.setColorTable(whiteIsZero ? QList<QRgb>{qRgb(255, 255, 255), qRgb(0, 0, 0)}
                                  : QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)});
    img.fill(1);
    return img;
}

} // namespace

TEST(TiffWriter, GoldenBytes)
{
    // 8 x 3: one byte a row, the directory at offset 38.
    QImage a = mono(8, 3);
    // Tag 262 is 1 (BlackIsZero), so black pixels become 0 bits: row 0 gives 7f, row 1 ff and row
    // 2 fe.
    a.setPixel(0, 0, 0);
    a.setPixel(7, 2, 0);
    // 1000 ppi is stored as 10000/10 for both X and Y.
    const QByteArray ga = hex("4949 2a00 26000000") + hex("7f ff fe") + hex("10270000 0a000000 10270000 0a000000") +
                          QByteArray("DARI RAZOZ", 11) + directory(8, 3, 3, 2);
    EXPECT_EQ(BitmapTiffBytes(a, kTiffResInch, 1000, 1000), ga);
    EXPECT_EQ(ga.size(), 209 + 3);

    // 16 x 2 in centimetres at 2540 / 0.25 (one decimal kept, half to even: 2.5 gives 2).
    QImage b = mono(16, 2, true); // a table with white at index 0: black still becomes 0
    b.fill(0);
    b.setPixel(15, 0, 1);
    // 2540 is stored as 25400/10, and 0.25 keeps one decimal as 2/10. The four data bytes put the
    // directory at 35 + 4 = 39, an odd offset.
    const QByteArray gb = hex("4949 2a00 27000000") + hex("fffe ffff") + hex("38630000 0a000000 02000000 0a000000") +
                          QByteArray("DARI RAZOZ", 11) + directory(16, 2, 4, 3);
    EXPECT_EQ(BitmapTiffBytes(b, kTiffResCentimetre, 2540, 0.25), gb);
}

TEST(TiffWriter, QrSizedPictureReadsBackAtItsResolution)
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("qr.tif"));
    // 1575 pixels take 197 bytes a row, because 1575/8 is rounded up.
    QImage img = mono(1575, 1575);
    for (int y = 0; y < 1575; y += 3)
        for (int x = y % 7; x < 1575; x += 5)
            img.setPixel(x, y, 0);
    SaveBitmapAsTiff(file, img, kTiffResInch, 4000, 4000);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.size(), 209 + 197 * 1575);
    // The directory right after the Software text (no alignment byte).
    const uint32_t ifd = uint8_t(bytes[4]) | uint8_t(bytes[5]) << 8 | uint8_t(bytes[6]) << 16 | uint32_t(uint8_t(bytes[7])) << 24;
    EXPECT_EQ(ifd, 35u + 197u * 1575u);
    // 35 + 310275 = 310310 happens to be even, so odd.tif below covers the odd case.
    EXPECT_EQ(ifd % 2, 0u);

    QImageReader reader(file);
    const QImage back = reader.read();
    ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(back.size(), img.size());
    // Comparing in RGB32 checks the pixel colours whatever format the reader chooses.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), img.convertToFormat(QImage::Format_RGB32));
    const QString info = testsupport::ToolOutput(QStringLiteral("tiffinfo"), {file});
    EXPECT_TRUE(info.contains(QStringLiteral("Resolution: 4000, 4000 pixels/inch"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Image Width: 1575 Image Length: 1575"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Software: DARI RAZOZ\n"))) << info.toStdString();

    // Readers take the file without a word: tiffinfo warns about nothing.
    for (const QString &name : {file, tmp.filePath(QStringLiteral("odd.tif"))}) {
        // A 9 x 3 picture takes 2 bytes a row, 6 in all, so its directory sits at the odd offset
        // 41.
        if (name != file)
            SaveBitmapAsTiff(name, mono(9, 3), kTiffResCentimetre, 100, 100);
        QProcess p;
        p.start(QStringLiteral("tiffinfo"), {name});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(p.readAllStandardError().toStdString(), "") << name.toStdString();
    }
}

TEST(TiffWriter, RefusesWithoutTouchingTheOlderFile)
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("qr.tif"));
    // This is the older file that every refusal below must leave as it was: 9 rows of 2 bytes.
    SaveBitmapAsTiff(file, mono(9, 9), kTiffResInch, 2540, 2540);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray old = f.readAll();
    f.close();
    EXPECT_EQ(old.size(), 209 + 2 * 9);

    // Each row must raise an EFCreateError that names the file. The rows cover no pixels, a
    // non-mono format, resolutions of 7000 and 0 ppi, and a width too large for the 16-bit SHORT
    // the directory stores.
    const struct {
        const char *what;
        QImage img;
        double res;
    } rows[] = {
        {"empty", QImage(), 2540},
        {"colour", QImage(8, 8, QImage::Format_RGB32), 2540},
        {"7000 ppi", mono(8, 8), 7000},
        {"0 ppi", mono(8, 8), 0},
        {"too wide", mono(65536, 1), 2540},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        try {
            SaveBitmapAsTiff(file, r.img, kTiffResInch, r.res, r.res);
            ADD_FAILURE() << "no error";
        } catch (const EFCreateError &e) {
            EXPECT_TRUE(e.Message().contains(file)) << e.what();
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), old);
        f.close();
    }
    // 6553.5 is accepted, and with one decimal kept it is stored as 65535/10.
    EXPECT_NO_THROW(BitmapTiffBytes(mono(8, 8), kTiffResInch, 6553.5, 6553.5));

    // A full disk.
    {
        // This caps the file size at 100 bytes, below the 209 + 512 bytes that a 64 x 64 picture
        // needs.
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.ok());
        EXPECT_THROW(SaveBitmapAsTiff(file, mono(64, 64), kTiffResInch, 2540, 2540), EFCreateError);
    }
    // Once the cap is lifted, the older file must still match byte for byte.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
}
