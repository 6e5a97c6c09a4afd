// The calibration report's device line (the main window's caption) is broken
// into lines that fit beside the picture instead of running off the page.
#include "PrintFrm_Logic.h"

#include <gtest/gtest.h>

namespace {

TEST(FitLines, BreaksAtBlanksWithinTheWidth)
{
    const auto measure = [](const QString &t) { return double(t.size()); };
    EXPECT_EQ(FitLines(QStringLiteral("aa bb cc"), 5, measure), (QStringList{"aa bb", "cc"}));
    EXPECT_EQ(FitLines(QStringLiteral("aa bb cc"), 8, measure), (QStringList{"aa bb cc"}));
    EXPECT_EQ(FitLines(QStringLiteral("toolongword x"), 4, measure), (QStringList{"toolongword", "x"}));
    EXPECT_TRUE(FitLines(QString(), 4, measure).isEmpty());
}

} // namespace
