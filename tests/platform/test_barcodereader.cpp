// The barcode reader over zbar: a picture loaded from a bitmap file, Scan,
// the symbol texts as UTF-8 and the detection event that runs inside Scan.
#include "BarcodeReader.h"
#include "SysUtils.h"
#include "TempProgramDir.h"

#include <gtest/gtest.h>
#include <qrencode.h>

#include <memory>

namespace {

// A QR code of the text, black modules of 6 pixels on white with a quiet zone.
TBitmap QrPicture(const QByteArray &utf8, int module = 6)
{
    // The deleter frees the encoding on every exit; version 0 lets libqrencode pick the smallest
    // version that fits the data at error level M.
    std::unique_ptr<QRcode, void (*)(QRcode *)> code(
        QRcode_encodeData(int(utf8.size()), reinterpret_cast<const unsigned char *>(utf8.constData()), 0,
                          QR_ECLEVEL_M),
        QRcode_free);
    EXPECT_NE(code, nullptr);
    // For a 21-module code the picture is (21 + 2 * 4) * 6 = 174 pixels square.
    const int n = code->width, quiet = 4, size = (n + 2 * quiet) * module;
    TBitmap b(size, size);
    for (int y = 0; y < size; ++y) {
        uint8_t *row = b.ScanLine(y);
        for (int x = 0; x < size; ++x) {
            // Subtracting the quiet zone makes the first four modules on each side negative, and
            // these stay white.
            const int mx = x / module - quiet, my = y / module - quiet;
            // Bit 0 of each libqrencode data byte marks a dark module.
            const bool dark = mx >= 0 && my >= 0 && mx < n && my < n && (code->data[my * n + mx] & 1);
            // Each pixel takes three equal bytes, black or white.
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = dark ? 0 : 255;
        }
    }
    return b;
}

// Each test gets a fresh temporary folder, reader and counters.
struct BarcodeReaderTest : ::testing::Test {
    testsupport::TempProgramDir dir{false};
    TBarcodeReader reader;
    int events = 0;
    int countInEvent = -1;
    QString textInEvent;

    void SetUp() override
    {
        // The handler takes the count and the first text while it runs, so the test can see what
        // the reader held during Scan, not only afterwards.
        reader.OnBarcodeDetected = [this](TBarcodeReader *r) {
            ++events;
            countInEvent = r->BarcodeCount();
            textInEvent = r->BarcodeText(0);
        };
    }
    // Writes the bitmap into the temporary folder and returns its path for LoadFromFile.
    QString save(const TBitmap &b, const char *name)
    {
        const QString f = dir.filePath(QString::fromLatin1(name));
        b.SaveToFile(f);
        return f;
    }
};

} // namespace

TEST_F(BarcodeReaderTest, ReadsTheCodeOfABitmapFileAndReportsItsUtf8TextInsideScan)
{
    // The text has characters beyond ASCII and beyond Latin-1, so the checks of BarcodeText and
    // BarcodeData show that the symbol's bytes are read as UTF-8.
    const QString text = QStringLiteral("Plate 15µm Größe <b>№7</b>");
    reader.Picture.LoadFromFile(save(QrPicture(text.toUtf8()), "code.bmp"));
    reader.SetActive(true);
    EXPECT_EQ(reader.Scan(), 1);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(countInEvent, 1); // the count is known while the event runs
    EXPECT_EQ(textInEvent, text);
    EXPECT_EQ(reader.BarcodeData(0), text.toUtf8());
    EXPECT_EQ(reader.BarcodeType(0), QStringLiteral("QR-Code"));
    // Outside the symbols there is nothing.
    EXPECT_TRUE(reader.BarcodeData(1).isEmpty());
    EXPECT_TRUE(reader.BarcodeText(-1).isEmpty());
}

TEST_F(BarcodeReaderTest, FindsNothingWhenInactiveOnABlankPictureOrWithoutOne)
{
    const QString code = save(QrPicture("KAVR3PRO000001017"), "code.bmp");
    reader.Picture.LoadFromFile(code);
    // The picture is loaded, but an inactive reader reports no symbols.
    EXPECT_EQ(reader.Scan(), 0); // not active
    reader.SetActive(true);
    TBitmap white(300, 300);
    white.Canvas();
    // 900 bytes are the 300 pixels of a row at three bytes each.
    for (int y = 0; y < 300; ++y)
        std::fill_n(white.ScanLine(y), 900, uint8_t(255));
    reader.Picture.Assign(white);
    EXPECT_EQ(reader.Scan(), 0);
    reader.Picture.Clear();
    EXPECT_EQ(reader.Scan(), 0);
    EXPECT_EQ(events, 0);

    // Switching the reader off forgets the last scan.
    reader.Picture.LoadFromFile(code);
    ASSERT_EQ(reader.Scan(), 1);
    // Switching off drops the symbol the previous Scan found.
    reader.SetActive(false);
    EXPECT_EQ(reader.BarcodeCount(), 0);
}

TEST_F(BarcodeReaderTest, AFileThatIsNoPictureRaisesTheLoadersErrorAndLeavesNoPicture)
{
    // A valid picture is loaded first, so the emptiness check below shows that a failed load drops
    // the old picture.
    reader.Picture.LoadFromFile(save(QrPicture("A"), "code.bmp"));
    dir.writeFile(QStringLiteral("bad.bmp"), QByteArray("BM this is no bitmap"));
    // The file starts with "BM" but holds no bitmap; any Exception from the loader passes.
    EXPECT_THROW(reader.Picture.LoadFromFile(dir.filePath(QStringLiteral("bad.bmp"))), Exception);
    EXPECT_TRUE(reader.Picture.Bitmap().Empty());
    // A missing file raises the more specific EFOpenError.
    EXPECT_THROW(reader.Picture.LoadFromFile(dir.filePath(QStringLiteral("missing.bmp"))), EFOpenError);
    reader.SetActive(true);
    EXPECT_EQ(reader.Scan(), 0);
}
