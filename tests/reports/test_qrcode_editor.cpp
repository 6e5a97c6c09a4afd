// The QR-code editor's code and sizes without its window: the module size at
// each resolution, the size texts, the code text of empty IDs, modes that
// cannot hold the text, and the 10 mm export square at a resolution so low
// that the code reaches past it.
#include "QRCodeEditorLogic.h"

#include "BarcodeReader.h"

#include <gtest/gtest.h>

namespace {

QString Decode(const TBitmap &code)
{
    // A white margin around the code, as on a label.
    TBitmap page(code.Width() + 80, code.Height() + 80);
    for (int y = 0; y < page.Height(); ++y)
        std::memset(page.ScanLine(y), 255, size_t(page.Width()) * 3);
    for (int y = 0; y < code.Height(); ++y)
        std::memcpy(page.ScanLine(y + 40) + 120, code.ScanLine(y), size_t(code.Width()) * 3);
    TBarcodeReader r;
    r.Picture.Assign(page);
    r.SetActive(true);
    return r.Scan() == 1 ? r.BarcodeText(0) : QString();
}

} // namespace

TEST(QRCodeEditorLogic, ModuleSizeAndTextsFollowTheResolution)
{
    const struct {
        int ppi, columns, zoom;
    } rows[] = {
        {4000, 27, 8}, {2400, 33, 4}, {2540, 27, 5}, {5080, 27, 10}, {100, 27, 1}, {0, 27, 1},
    };
    for (const auto &r : rows)
        EXPECT_EQ(QRZoom(r.ppi, r.columns), r.zoom) << r.ppi << " " << r.columns;

    const TQRSymbol s = EncodeQRCode(QStringLiteral("KAVR3PRO000001017"), qeAuto, 3);
    ASSERT_EQ(s.Columns, 27) << "17 characters fit version 1 at level L";
    const TQRSizeTexts t = QRSizeTexts(s, 8, 4000);
    EXPECT_EQ(t.Pixels, QStringLiteral("8 x 8"));
    EXPECT_EQ(t.DotMM, QStringLiteral("0.051 mm"));
    EXPECT_EQ(t.DotInch, QStringLiteral("0.002 Inch"));
    EXPECT_EQ(t.CodeSize, QStringLiteral("21 x 21"));
    EXPECT_EQ(t.SizeMM, QStringLiteral("1.37 x 1.37 mm "));
    EXPECT_EQ(t.SizeInch, QStringLiteral("0.054 x 0.054 Inch"));
    const TBitmap code = QRBitmapOf(s, 8);
    EXPECT_EQ(code.Width(), 216);
    EXPECT_EQ(Decode(code), QStringLiteral("KAVR3PRO000001017"));
}

TEST(QRCodeEditorLogic, EveryModeEncodesAndAModeThatCannotHoldTheTextFallsBack)
{
    EXPECT_EQ(QRCodeText(QString(), QString()), QString(17, QLatin1Char(' ')));
    EXPECT_EQ(QRCodeText(QStringLiteral("JOB"), QStringLiteral("7")), QStringLiteral("JOB           7  "));
    const struct {
        const char *text;
        int mode;
        const char *decoded;
    } rows[] = {
        {"KAVR3PRO000001017", qeAuto, "KAVR3PRO000001017"},
        {"12345678901234017", qeNumeric, "12345678901234017"},
        {"KAVR3PRO000001017", qeNumeric, "KAVR3PRO000001017"}, // letters: Auto
        {"KAVR3PRO000001017", qeAlphanumeric, "KAVR3PRO000001017"},
        {"kavr3pro000001017", qeAlphanumeric, "kavr3pro000001017"}, // lower case: Auto
        {"Kavr3pro000001017", qeLatin1, "Kavr3pro000001017"},
        {"Kavr3pro000001017", qeUtf8, "Kavr3pro000001017"},
        {"                 ", qeAuto, "                 "},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.text) + " " + std::to_string(r.mode));
        const TQRSymbol s = EncodeQRCode(QString::fromUtf8(r.text), r.mode, 3);
        ASSERT_FALSE(s.Empty());
        EXPECT_EQ(Decode(QRBitmapOf(s, 4)), QString::fromUtf8(r.decoded));
    }
    // With the byte-order mark the symbol holds three bytes more.
    EXPECT_FALSE(EncodeQRCode(QStringLiteral("KAVR3PRO000001017"), qeUtf8Bom, 3).Empty());
}

TEST(QRCodeEditorLogic, TheExportSquareDropsCodePixelsPastItsEdges)
{
    const TQRSymbol s = EncodeQRCode(QStringLiteral("KAVR3PRO000001017"), qeAuto, 3);
    const TBitmap code = QRBitmapOf(s, 1);
    TBitmap out;
    // 50 pixels per inch: a 20-pixel square for a 27-pixel code.
    QRExportPicture(out, code, 50, 1);
    ASSERT_EQ(out.Width(), 20);
    ASSERT_EQ(out.Height(), 20);
    // The square's pixel (0, 0) is the code's pixel (3, 3): the offset is 10 - 13.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(out.ScanLine(y)[3 * x] == 0, code.ScanLine(y + 3)[3 * (x + 3)] == 0) << x << " " << y;
    const QImage mono = MonochromeOf(out);
    EXPECT_EQ(mono.format(), QImage::Format_Mono);
    EXPECT_EQ(mono.pixelIndex(0, 0), out.ScanLine(0)[0] == 0 ? 0 : 1);
}
