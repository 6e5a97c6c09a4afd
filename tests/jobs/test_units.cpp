// Values moved between the units choices: rulings L/cm (0) or L/Inch (1, 2),
// lengths mm (0, 2) or inch (1), diameters µm (0, 2) or mil (1).
#include "PageTable.h"

#include <gtest/gtest.h>

// UnitFactor(q, from, to) is the multiplier that takes a value from one units choice to another.
// Choices that share a unit give 1, for example Ruling 1 to 2, since both are L/Inch.
TEST(UnitFactor, EveryQuantityBetweenEveryPairOfChoices)
{
    using Q = TUnitQuantity;
    // A ruling is per length, so L/cm to L/Inch multiplies by 2.54: 40 L/cm is 101.6 L/Inch.
    const double cmToInch = 2.54, inchToCm = 1 / 2.54, mmToInch = 1 / 25.4, inchToMm = 25.4;
    struct Case {
        Q q;
        int from, to;
        double factor;
    } cases[] = {
        {Q::Ruling, 0, 0, 1},        {Q::Ruling, 0, 1, cmToInch}, {Q::Ruling, 0, 2, cmToInch},
        {Q::Ruling, 1, 0, inchToCm}, {Q::Ruling, 1, 2, 1},        {Q::Ruling, 2, 1, 1},
        {Q::Ruling, 2, 0, inchToCm}, {Q::Length, 0, 2, 1},        {Q::Length, 2, 0, 1},
        {Q::Length, 0, 1, mmToInch}, {Q::Length, 2, 1, mmToInch}, {Q::Length, 1, 0, inchToMm},
        {Q::Length, 1, 2, inchToMm}, {Q::Length, 1, 1, 1},        {Q::Micro, 0, 1, mmToInch},
        {Q::Micro, 1, 2, inchToMm},  {Q::Micro, 2, 0, 1},         {Q::Micro, 1, 1, 1},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(UnitFactor(c.q, c.from, c.to), c.factor)
            << int(c.q) << ": " << c.from << " -> " << c.to;
    // Micro uses the same factor as Length: 25.4 µm times 1/25.4 gives 1 mil.
    EXPECT_DOUBLE_EQ(25.4 * UnitFactor(Q::Micro, 0, 1), 1.0) << "25.4 µm is 1 mil";
    // Choice 2 counts as inch for rulings but not for lengths.
    EXPECT_TRUE(InchUnitsOf(Q::Ruling, 2));
    EXPECT_FALSE(InchUnitsOf(Q::Length, 2));
}
