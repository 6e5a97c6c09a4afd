// The rows the copy commands put on the clipboard, without the window: per
// page and command, the localised captions, the colour letter, the undercut
// lengths and the copy-line fields.
#include "ClipboardLogic.h"

#include "LocaleGuard.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>

using namespace cliptext;

namespace {

// Gives every field a distinct value, so a field put in the wrong column or left out shows in the
// expected row. ColourItem 1 yields the letter M on the 4Color page.
TClipInputs Results(int page)
{
    TClipInputs in;
    in.Page = page;
    in.DotAreaResult = QStringLiteral("12.3%");
    in.LcmResult = QStringLiteral("150.0");
    in.ResDotSize = QStringLiteral("60.1 µm");
    in.ResFlaeche = QStringLiteral("2800.5");
    in.ResPerimeter = QStringLiteral("190.2");
    in.ResEdgeFactor = QStringLiteral("1.10");
    in.DotVoidRes = QStringLiteral("0.5%");
    in.SlurFaktorRes = QStringLiteral("3.0%");
    in.ResAlpha3D = QStringLiteral("3.2");
    in.ResDiameter10 = QStringLiteral("40.5");
    in.ResDiameter30 = QStringLiteral("50.5");
    in.ResDiameter60 = QStringLiteral("60.5");
    in.DiamText = QStringLiteral("D");
    in.HeightText = QStringLiteral("H");
    in.AngleText = QStringLiteral("A");
    in.MottleRes = QStringLiteral("4.5");
    in.MottleDensRes = QStringLiteral("0.02");
    in.MottleHueRes = QStringLiteral("1.5");
    in.ColourItem = 1;
    in.HoleHead0 = QStringLiteral("Ø µm");
    in.HoleHead1 = QStringLiteral("µm²");
    // The empty middle row is kept and copied as a lone tab between line ends.
    in.HoleRows = {{"101", "8012"}, {"", ""}, {"99", "7700"}};
    in.PixelPerInch3D = 25400;
    in.PixelPerInch = 15000;
    return in;
}

} // namespace

TEST(ClipboardText, RowsPerPageAndCommand)
{
    // Pins the C locale so the expected rows keep '.' as the decimal sign.
    const testsupport::LocaleGuard c(QLocale::c());
    struct Case {
        const char *name;
        TClipInputs in;
        const char *data, *all;
    };
    // Variants of page 3: the mottle panel copies mottle values, ColourItem 4 copies '#', and
    // ColourItem 8 leaves the letter field empty.
    TClipInputs mottle = Results(3);
    mottle.MottlePanel = true;
    TClipInputs balance = Results(3);
    balance.ColourItem = 4;
    TClipInputs wa = Results(3);
    wa.ColourItem = 8; // no letter for the selector's later items
    TClipInputs undercut = Results(2);
    undercut.PlateType3D = 6;
    undercut.UCMean = 0.969244397826356 * 10; // 10 µm at 25400 ppi
    // Only the first four UCValues are set, and at this scale they read 2.5, 5.0, 7.5 and 10.0 µm.
    for (int i = 0; i < 4; ++i)
        undercut.UCValues[i] = 0.969244397826356 * (i + 1) * 2.5;
    // Units 2 prints µm and Units 1 prints mil. In mil, 10 µm is 10 / 25.4 = 0.39 and prints as
    // 0.4; 2.5, 5.0 and 7.5 µm give 0.098, 0.197 and 0.295, which print as 0.1, 0.2 and 0.3.
    undercut.Units = 2;
    TClipInputs undercutMil = undercut;
    undercutMil.Units = 1;
    // Each case pairs the CopyData row with the CopyAllData row. QVD copies nothing, and Hole
    // copies the same rows for both commands.
    const Case cases[] = {
        {"transmission", Results(0), "12.3%\t150.0\r\n", "12.3%\t150.0\t60.1 µm\t2800.5\t190.2\t1.10\r\n"},
        {"reflection", Results(1), "12.3%\t150.0\r\n", "12.3%\t150.0\t60.1 µm\t2800.5\t190.2\t1.10\r\n"},
        {"dot shape", Results(2), "3.2\tD\tH\tA\r\n", "3.2\t40.5\t50.5\t60.5\tD\tH\tA\r\n"},
        {"undercut µm", undercut, "10.0\tµm\r\n", "10.0\tµm\t2.5\t5.0\t7.5\t10.0\r\n"},
        // One decimal is stricter than three significant digits below 1 mil.
        {"undercut mil", undercutMil, "0.4\tmil\r\n", "0.4\tmil\t0.1\t0.2\t0.3\t0.4\r\n"},
        {"4color", Results(3), "12.3%\t150.0\tM\r\n",
         "12.3%\t150.0\t60.1 µm\t2800.5\t190.2\t1.10\t0.5%\t3.0%\tM\r\n"},
        {"4color BAL", balance, "12.3%\t150.0\t#\r\n",
         "12.3%\t150.0\t60.1 µm\t2800.5\t190.2\t1.10\t0.5%\t3.0%\t#\r\n"},
        {"4color WA", wa, "12.3%\t150.0\t\r\n", "12.3%\t150.0\t60.1 µm\t2800.5\t190.2\t1.10\t0.5%\t3.0%\t\r\n"},
        {"mottle", mottle, "4.5\tM\r\n", "4.5\t0.02\t1.5\tM\r\n"},
        {"qvd", Results(4), "", ""},
        {"hole", Results(6), "Ø µm\tµm²\r\n101\t8012\r\n\t\r\n99\t7700\r\n",
         "Ø µm\tµm²\r\n101\t8012\r\n\t\r\n99\t7700\r\n"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(CopyDataText(k.in), QString::fromUtf8(k.data));
        EXPECT_EQ(CopyAllDataText(k.in), QString::fromUtf8(k.all));
    }
}

TEST(ClipboardText, GermanSeparatorInLocalFieldsOnly)
{
    const testsupport::LocaleGuard de(QLocale(QLocale::German, QLocale::Germany));
    TClipInputs in = Results(0);
    // With the German locale, "12.3%" and "150.0" come out as "12,3%" and "150,0".
    EXPECT_EQ(CopyDataText(in), QStringLiteral("12,3%\t150,0\r\n"));
    // A caption with both signs: the first "." and the first "," each become ",".
    in.LcmResult = QStringLiteral("1.234,5");
    EXPECT_EQ(CopyDataText(in), QStringLiteral("12,3%\t1,234,5\r\n"));
    // The Dot Shape texts go as they are; the diameters are localised.
    EXPECT_EQ(CopyAllDataText(Results(2)), QStringLiteral("3.2\t40,5\t50,5\t60,5\tD\tH\tA\r\n"));
    TClipInputs uc = Results(2);
    uc.PlateType3D = 6;
    uc.UCMean = 0.969244397826356 * 10;
    uc.Units = 0;
    // Units 0 gives the same µm caption as Units 2 in the C-locale case, with a comma as the
    // decimal sign.
    EXPECT_EQ(CopyDataText(uc), QStringLiteral("10,0\tµm\r\n"));
    uc.UCMean = std::nan(""); // no stretch counted
    // A NaN mean prints the "- -" placeholder in place of a number, and the unit field stays.
    EXPECT_EQ(CopyDataText(uc), QStringLiteral("- -\tµm\r\n"));
}

TEST(ClipboardText, CopyLineFields)
{
    const testsupport::LocaleGuard c(QLocale::c());
    TClipInputs in = Results(0);
    in.LineWidthShown = true;
    in.ResLineWidth = QStringLiteral("25.4µm");
    // Gll 0.123 prints as 12.3% and Glr 0.0456 as 4.6%. The lengths round to one decimal, 5.08 to
    // 5.1 and -10.16 to -10.2.
    in.Gll = 0.123;
    in.Glr = 0.0456;
    in.Gll1 = 1.5;  // 1.5 x 25.4 x 2000 / 15000 = 5.08 µm
    in.Glr1 = -3.0; // -10.16 µm
    const QString row = QStringLiteral("25.4\tµm\t12.3%\t5.1\tµm\t4.6%\t-10.2\tµm\r\n");
    // Transmission, reflection and 4Color give the same row.
    for (int page : {0, 1, 3}) {
        in.Page = page;
        EXPECT_EQ(CopyLineText(in), row) << page;
    }
    // A width that ends in '%' splits into the number and a '%' unit field.
    in.ResLineWidth = QStringLiteral("81.2%");
    in.Page = 0;
    EXPECT_TRUE(CopyLineText(in).startsWith(QStringLiteral("81.2\t%\t")));
    in.ResLineWidth = QStringLiteral("- -  "); // neither unit: both fields empty
    EXPECT_TRUE(CopyLineText(in).startsWith(QStringLiteral("\t\t12.3%")));

    // Empty where no line width is shown, on the mottle panel and on other pages.
    TClipInputs none = in;
    none.LineWidthShown = false;
    EXPECT_EQ(CopyLineText(none), QString());
    TClipInputs mottle = in;
    mottle.Page = 3;
    mottle.MottlePanel = true;
    EXPECT_EQ(CopyLineText(mottle), QString());
    // Dot Shape, QVD and Hole copy no line even while a line width is shown.
    for (int page : {2, 4, 6}) {
        in.Page = page;
        EXPECT_EQ(CopyLineText(in), QString()) << page;
    }
}
