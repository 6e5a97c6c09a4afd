// The program's fixed date and time formats.
#include "DateFormats.h"

#include <gtest/gtest.h>

namespace {

TEST(DateFormats, FixedFormatsIgnoreTheLocale)
{
    const plat::TFormatSettings saved = plat::FormatSettings();
    plat::FixProgramDateTimeFormats();
    const plat::TFormatSettings &f = plat::FormatSettings();
    EXPECT_EQ(f.DateSeparator, QLatin1Char('.'));
    EXPECT_EQ(f.ShortDateFormat, "dd.mm.yyyy");
    EXPECT_EQ(f.ShortTimeFormat, "hh:nn");
    EXPECT_FALSE(f.UpdateFromSystem);
    const TDateTime dt = plat::EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
    EXPECT_EQ(plat::DateToStr(dt), "05.03.2024");
    EXPECT_EQ(plat::TimeToStr(dt), "14:07:09");
    EXPECT_EQ(plat::DateTimeToStr(dt), "05.03.2024 14:07:09");
    // The separators stand in for "/" and ":"; single letters give no leading zero.
    EXPECT_EQ(plat::FormatDateTime(QStringLiteral("d/m/yy h:n"), dt), "5.3.24 14:7");
    EXPECT_EQ(plat::FormatDateTime(QStringLiteral("yyyy-mm-dd_hhnnss"), dt), "2024-03-05_140709");
    plat::FormatSettings() = saved;
}

} // namespace
