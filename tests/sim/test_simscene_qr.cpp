// The QR label scene: what the simulated camera delivers must be readable by
// the barcode reader (zbar) the way the program hands it a QR frame, and the
// scene stays deterministic.
#include "SimCamera.h"

#include <gtest/gtest.h>
#include <zbar.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zbar; // its C interface lives in this namespace under C++

// Every text the reader found in a grey image, in its order.
std::vector<std::string> ReadQrCodes(const std::vector<uint8_t> &grey, int width, int height)
{
    std::unique_ptr<zbar_image_scanner_t, void (*)(zbar_image_scanner_t *)> scanner(zbar_image_scanner_create(),
                                                                                  zbar_image_scanner_destroy);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    std::unique_ptr<zbar_image_t, void (*)(zbar_image_t *)> image(zbar_image_create(), zbar_image_destroy);
    zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image.get(), unsigned(width), unsigned(height));
    zbar_image_set_data(image.get(), grey.data(), grey.size(), nullptr);
    std::vector<std::string> out;
    if (zbar_scan_image(scanner.get(), image.get()) > 0)
        for (const zbar_symbol_t *s = zbar_image_first_symbol(image.get()); s; s = zbar_symbol_next(s))
            out.emplace_back(zbar_symbol_get_data(s), zbar_symbol_get_data_length(s));
    return out;
}

// The picture the program scans from a 1280 x 1024 QR frame: the rectangle
// 1000 x 800 at (100, 100), copied at (100, 100) into a white 1200 x 1000 image.
// Channel 0 (blue) stands for the grey value, as the program's binarisations use it.
std::vector<uint8_t> PaddedCrop(const std::vector<uint8_t> &frame, const plat::FrameFormat &f)
{
    const int cw = 1000, ch = 800, pad = 100;
    std::vector<uint8_t> grey(size_t(cw + 2 * pad) * size_t(ch + 2 * pad), 255);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x)
            grey[size_t(y + pad) * size_t(cw + 2 * pad) + size_t(x + pad)] =
                frame[size_t(y + 100) * size_t(f.Stride()) + size_t(3 * (x + 100))];
    return grey;
}

struct QrFrame {
    std::vector<uint8_t> pixels;
    plat::FrameFormat format;
};

QrFrame Capture(const std::string &text, SimLighting light, int shutter)
{
    auto settings = std::make_shared<SimCameraSettings>();
    settings->scene.kind = SimSceneKind::QrLabel;
    settings->scene.qrText = text;
    settings->lighting = light;
    SimCamera cam(settings);
    cam.SetShutter(uint32_t(shutter));
    cam.SetGain(32);
    QrFrame f{{}, cam.Format()};
    cam.RenderFrame(f.pixels);
    return f;
}

} // namespace

TEST(SimSceneQr, TheReaderDecodesTheLabelUnderEitherLight)
{
    const std::string longText(180, 'x');
    struct Case {
        const char *what;
        std::string text;
        SimLighting light;
        int shutter;
    };
    const Case cases[] = {
        {"default label, light from above", SimSceneParams{}.qrText, SimLighting{0x0700, 255}, 12},
        {"mixed case and blanks", "Plate 4711 Job\tA-17", SimLighting{0x0700, 255}, 12},
        {"long text, smaller modules", longText, SimLighting{0x0700, 255}, 12},
        // The program reads its QR series with the transmission light.
        {"light from below", SimSceneParams{}.qrText, SimLighting{0x0040, 255}, 10},
    };
    for (const Case &c : cases) {
        const QrFrame f = Capture(c.text, c.light, c.shutter);
        ASSERT_EQ(f.format.width, 1280);
        ASSERT_EQ(f.format.height, 1024);
        const auto found = ReadQrCodes(PaddedCrop(f.pixels, f.format), 1200, 1000);
        ASSERT_EQ(found.size(), 1u) << c.what;
        EXPECT_EQ(found[0], c.text) << c.what;
    }
}

TEST(SimSceneQr, LabelReflectsAndBarelyTransmits)
{
    SimSceneParams p;
    p.kind = SimSceneKind::QrLabel;
    const auto px = RenderSimScene(p, 1280, 1024);
    // The corner is blank label, the centre of the symbol is crossed by modules.
    const SimScenePixel &paper = px[10 * 1280 + 10];
    EXPECT_GT(paper.r[1], 200);
    EXPECT_LT(paper.t[1], 50);
    int black = 0;
    for (const auto &q : px)
        if (q.r[1] < 40) {
            ++black;
            EXPECT_LT(q.t[1], 10);
        }
    EXPECT_GT(black, 20000); // a 21-module symbol at 16 pixels holds about 50 000 black pixels
}

TEST(SimSceneQr, SameSeedSameBytesAndTheTextChangesThem)
{
    auto render = [](uint32_t seed, const std::string &text) {
        SimSceneParams p;
        p.kind = SimSceneKind::QrLabel;
        p.seed = seed;
        p.qrText = text;
        return RenderSimScene(p, 640, 512);
    };
    auto same = [](const std::vector<SimScenePixel> &a, const std::vector<SimScenePixel> &b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(SimScenePixel)) == 0;
    };
    const auto a = render(7, "ABCDEFGHIJKLMN017");
    EXPECT_TRUE(same(a, render(7, "ABCDEFGHIJKLMN017")));
    EXPECT_FALSE(same(a, render(8, "ABCDEFGHIJKLMN017")));
    EXPECT_FALSE(same(a, render(7, "ABCDEFGHIJKLMN018")));

    // Delivered frames too: same scene and noise seed, same bytes.
    const SimLighting above{0x0700, 255};
    EXPECT_EQ(Capture("ABCDEFGHIJKLMN017", above, 12).pixels, Capture("ABCDEFGHIJKLMN017", above, 12).pixels);
}

TEST(SimSceneQr, AnEmptyTextLeavesABlankLabel)
{
    SimSceneParams p;
    p.kind = SimSceneKind::QrLabel;
    p.qrText.clear();
    for (const auto &q : RenderSimScene(p, 320, 256))
        ASSERT_GT(q.r[1], 180);
    const QrFrame f = Capture("", SimLighting{0x0700, 255}, 12);
    EXPECT_TRUE(ReadQrCodes(PaddedCrop(f.pixels, f.format), 1200, 1000).empty());
}

TEST(SimSceneQr, ThePropertyPageOffersTheLabelAndItsText)
{
    auto settings = std::make_shared<SimCameraSettings>();
    SimCameraPropertyPage page(settings);
    // Scenes added later follow the label in the list.
    ASSERT_GT(page.SceneCombo->count(), int(SimSceneKind::QrLabel));
    EXPECT_EQ(page.SceneCombo->itemText(int(SimSceneKind::QrLabel)), QStringLiteral("QR label"));
    EXPECT_EQ(page.QrTextEdit->text(), QString::fromStdString(SimSceneParams{}.qrText));
    EXPECT_EQ(SimSceneParams::KindOf(int(SimSceneKind::QrLabel)), SimSceneKind::QrLabel);
    EXPECT_EQ(SimSceneParams::KindOf(page.SceneCombo->count()), SimSceneKind::Halftone);
    page.SceneCombo->setCurrentIndex(int(SimSceneKind::QrLabel));
    page.QrTextEdit->setText(QStringLiteral("Jöb 42 017"));
    page.Apply();
    EXPECT_EQ(settings->scene.kind, SimSceneKind::QrLabel);
    EXPECT_EQ(settings->scene.qrText, "J\xc3\xb6"
                                      "b 42 017");
}
