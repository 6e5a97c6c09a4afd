/*
 * Checks a fresh VirtualHead's start-up state, its parsing of LED strings, and that Light()
 * snapshots stay consistent while another thread writes. A refused LED string must leave the mask
 * and the light generation unchanged.
 */
#include "Profile.h"
#include "VirtualHead.h"

#include <gtest/gtest.h>

#include <thread>

// The serial number is the shipped INI's, so start-up asks no device
// question; word 1 above 256 and flap '1' are what start-up checks.
TEST(VirtualHead, StartsAsTheDeviceTheDefaultIniAndStartUpExpect)
{
    VirtualHead h;
    EXPECT_EQ(h.SerialNumber(), 1234);
    EXPECT_EQ(GetPrivateProfileInt("KAVR3", "SERIAL", -1, QStringLiteral(KAVR_DATA_DIR "/KAVR3PRO.ini")),
              h.SerialNumber());
    EXPECT_GT(h.ReadWord(1), 256);
    EXPECT_EQ(h.Flap(), '1');
    EXPECT_EQ(h.LedString(), QStringLiteral("00000000"));
    EXPECT_EQ(h.ReadWord(5), 0x3035); // 05.03.2024
    EXPECT_EQ(h.ReadWord(6), 0x778F); // 14:30:15
    EXPECT_EQ(h.ReadWord(64), 0xFFFF);
}

TEST(VirtualHead, LedStringSetsMaskAndPowerOrIsRefused)
{
    VirtualHead h;
    ASSERT_TRUE(h.SetLedString(QStringLiteral("070000ff")));
    EXPECT_EQ(h.LedMask(), 0x0700);
    EXPECT_EQ(h.LedPower(), 0x00FF);
    EXPECT_EQ(h.LedString(), QStringLiteral("070000FF"));
    // The generation is captured here so the test can show that refused strings change nothing.
    const uint64_t gen = h.LightGeneration();
    for (const char *bad : {"", "0700", "070000FF0", "07000GFF", "0700 0FF"})
        EXPECT_FALSE(h.SetLedString(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(h.LedMask(), 0x0700);
    EXPECT_EQ(h.LightGeneration(), gen);
}

TEST(VirtualHead, LightIsReadSafelyFromAnotherThread)
{
    VirtualHead h;
    // The reader fails if one snapshot mixes two writes, since its mask would then differ from the
    // first four hex digits of its string.
    std::thread reader([&] {
        for (int i = 0; i < 2000; ++i) {
            const THeadLight l = h.Light();
            // Mask and string always belong together.
            ASSERT_EQ(l.LedString.left(4).toUInt(nullptr, 16), l.Mask);
        }
    });
    for (int i = 0; i < 2000; ++i)
        h.SetLedString(i % 2 ? QStringLiteral("80000010") : QStringLiteral("00400020"));
    reader.join();
}
