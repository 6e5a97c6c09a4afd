// The result statistics lines of synthetic dot classes.
#include "ResStatLogic.h"

#include <gtest/gtest.h>

namespace {
// Builds one dot class with EdgeLen, AltPercent, AltArea, the resolution and the captions fixed,
// so the expected lines below change only with the dots, the distance and the units.
TResStatInput cls(QVector<TResStatDot> dots, double distance, int units)
{
    TResStatInput in;
    in.Dots = dots;
    in.Distance = distance;
    in.EdgeLen = 20;
    in.AltPercent = 27.5;
    in.AltArea = 110;
    in.PixelPerInch = 25400; // one pixel is 1 µm
    in.Units = units;
    in.SizeCaption = QStringLiteral("Dot size");
    in.PerimeterCaption = QStringLiteral("Perimeter");
    in.AreaCaption = QStringLiteral("Dot area");
    return in;
}
} // namespace

// Every expected list has ten lines in one order: size with its deviation, blank, maximum,
// minimum, blank, perimeter, blank, area, blank, population count.
TEST(ResStat, SyntheticClasses)
{
    struct Case {
        const char *what;
        TResStatInput in;
        QStringList lines;
    } cases[] = {
        {"one dot prints zeros but its count",
         cls({{100, 20}}, 20, 0),
         {"Dot size : 0.0µm StdDev(0.00)", "", "MAX Dot size : 0.0µm", "MIN Dot size : 0.0µm", "",
          "Perimeter : 0.0µm StdDev(0.00)", "", "Dot area : 0.0% StdDev(0.00)", "", "POPULATION SIZE: 1"}},
        {"two equal dots deviate by 0; units 2 is µm",
         cls({{100, 20}, {100, 20}}, 20, 2),
         {"Dot size : 11.8µm StdDev(0.00)", "", "MAX Dot size : 11.8µm", "MIN Dot size : 11.8µm", "",
          "Perimeter : 20.0µm StdDev(0.00)", "", "Dot area : 27.5% StdDev(0.00)", "", "POPULATION SIZE: 2"}},
        {"mil; distance 0 adds no percentage deviation",
         cls({{90, 20}, {130, 20}}, 0, 1),
         {"Dot size : 0.5mil StdDev(0.06)", "", "MAX Dot size : 0.5mil", "MIN Dot size : 0.4mil", "",
          "Perimeter : 0.8mil StdDev(0.00)", "", "Dot area : 27.5% StdDev(0.00)", "", "POPULATION SIZE: 2"}},
        {"areas summing to 0 print zeros",
         cls({{0, 0}, {0, 0}}, 20, 0),
         {"Dot size : 11.8µm StdDev(0.00)", "", "MAX Dot size : 0.0µm", "MIN Dot size : 0.0µm", "",
          "Perimeter : 20.0µm StdDev(0.00)", "", "Dot area : 27.5% StdDev(0.00)", "", "POPULATION SIZE: 2"}},
    };
    // Joined with '|' into one string, a mismatch prints both whole outputs with their blank
    // lines, so a shifted or missing line shows where it differs.
    for (const Case &c : cases)
        EXPECT_EQ(ResStatLines(c.in).join(QLatin1Char('|')).toStdString(),
                  c.lines.join(QLatin1Char('|')).toStdString())
            << c.what;
    // An empty class still yields the population line at index 9. QList::value returns an empty
    // string when the list is shorter, so a short output fails here instead of reading past its
    // end.
    EXPECT_EQ(ResStatLines(cls({}, 20, 0)).value(9), QStringLiteral("POPULATION SIZE: 0"));
}
