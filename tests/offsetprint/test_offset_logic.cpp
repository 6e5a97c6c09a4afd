// The offset-print window's logic without widgets: patch names, folder
// scans, the batch spreadsheet records, result texts, the cut of row 512
// into stretches and the spectrum read-out.
#include "OffsetLogic.h"

#include "MyFFT.h"
#include "XLSDateiUnit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <set>

using namespace offset;

namespace {

// One BIFF record as read back: type, row and column (cells), the number or the text.
struct Rec {
    int type = 0, row = -1, col = -1;
    double number = 0;
    QString text;
};

std::vector<Rec> ParseBiff(const QByteArray &b)
{
    std::vector<Rec> out;
    qsizetype at = 0;
    const auto u16 = [&b](qsizetype i) { return int(qFromLittleEndian<quint16>(b.constData() + i)); };
    while (at + 4 <= b.size()) {
        Rec r;
        r.type = u16(at);
        const int len = u16(at + 2);
        const qsizetype body = at + 4;
        EXPECT_LE(body + len, b.size());
        if (r.type == 0x0203 || r.type == 0x0204) {
            r.row = u16(body);
            r.col = u16(body + 2);
        }
        if (r.type == 0x0203) {
            quint64 bits = qFromLittleEndian<quint64>(b.constData() + body + 6);
            std::memcpy(&r.number, &bits, 8);
        } else if (r.type == 0x0204) {
            // A 16-bit string: its character count, the option byte 1, the characters.
            const int units = u16(body + 6);
            EXPECT_EQ(len, 9 + 2 * units);
            EXPECT_EQ(b[body + 8], 1);
            for (int i = 0; i < units; ++i)
                r.text += QChar(char16_t(u16(body + 9 + 2 * i)));
        }
        out.push_back(r);
        at = body + len;
    }
    EXPECT_EQ(at, b.size());
    return out;
}


} // namespace

TEST(OffsetNames, PatchFileNames)
{
    struct Case {
        int kind, channel, index;
        const char *base, *name;
    };
    const Case cases[] = {
        {1, 0, 7, "sample.bmp", "T0007sample.bmp"},  {1, 0, 123, "sample.bmp", "T0123sample.bmp"},
        {0, 2, 5, "sample.bmp", "S2005sample.bmp"},  {2, 1, 0, "x.bmp", "L1000x.bmp"},
        {1, 1, 500, "sample.bmp", "T1500sample.bmp"},
    };
    for (const Case &c : cases) {
        const QString name = PatchFileName(c.kind, c.channel, c.index, QString::fromLatin1(c.base));
        EXPECT_EQ(name, QString::fromLatin1(c.name));
        EXPECT_EQ(PatchIndexOf(name), c.index % 1000);
        EXPECT_EQ(ChannelOfEntry(name, -1), c.channel);
    }
    // The folder is joined as a path, with or without its trailing separator.
    EXPECT_EQ(InFolder(QStringLiteral("/data/print"), QStringLiteral("T0007sample.bmp")),
              QStringLiteral("/data/print/T0007sample.bmp"));
    EXPECT_EQ(InFolder(QStringLiteral("/data/print/"), QStringLiteral("T0007sample.bmp")),
              QStringLiteral("/data/print/T0007sample.bmp"));
    EXPECT_EQ(BatchFileName(QStringLiteral("/data/print"), u'T', QStringLiteral("sample.bmp")),
              QStringLiteral("/data/print/Tsample.xls"));
}

TEST(OffsetNames, BaseNameMustBeAPlainBitmapName)
{
    struct Case {
        QString name;
        bool valid;
    };
    const Case cases[] = {
        {QStringLiteral("sample.bmp"), true},    {QStringLiteral("Sample.BMP"), true},
        {QString(), false},                      {QStringLiteral(".bmp"), false},
        {QStringLiteral("sample.png"), false},   {QStringLiteral("sample"), false},
        {QStringLiteral("../x.bmp"), false},     {QStringLiteral("sub/x.bmp"), false},
        {QStringLiteral("sub\\x.bmp"), false},   {QStringLiteral("a\tb.bmp"), false},
        {QStringLiteral("a\nb.bmp"), false},     {QStringLiteral("a") + QChar(0x7f) + QStringLiteral(".bmp"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ValidBaseName(c.name), c.valid) << c.name.toStdString();
}

TEST(OffsetNames, ForeignChannelCharacterKeepsTheChannel)
{
    EXPECT_EQ(ChannelOfEntry(QStringLiteral("T2004x.bmp"), 0), 2);
    EXPECT_EQ(ChannelOfEntry(QStringLiteral("T7004x.bmp"), 1), 1);
    EXPECT_EQ(ChannelOfEntry(QStringLiteral("Tx004x.bmp"), 0), 0);
    EXPECT_EQ(ChannelOfEntry(QStringLiteral("T"), 2), 2);
    EXPECT_EQ(PatchIndexOf(QStringLiteral("readme.bmp")), -1);
    EXPECT_EQ(PatchIndexOf(QStringLiteral("T0-1x.bmp")), -1);
}

TEST(OffsetFolder, ScanSortsListsAndFindsTheNextIndex)
{
    struct Case {
        QStringList files;
        int next;
        QStringList solid, tint, line;
    };
    const Case cases[] = {
        {{"T0012x.bmp", "S0005x.bmp", "readme.bmp"}, 13, {"S0005x.bmp"}, {"T0012x.bmp"}, {}},
        {{"L2099x.bmp"}, 100, {}, {}, {"L2099x.bmp"}},
        // Lower-case letters join no list but their index counts; other files are not bitmaps.
        {{"T0003b.bmp", "T0001a.bmp", "t0040x.bmp", "T0400x.txt"}, 41, {}, {"T0001a.bmp", "T0003b.bmp"}, {}},
        {{}, 0, {}, {}, {}},
        // An index equal to the one reached so far counts too: consecutive
        // patches give the next free one, a lone patch 0 gives 1.
        {{"T0000x.bmp", "T0001x.bmp", "T0002x.bmp"}, 3, {}, {"T0000x.bmp", "T0001x.bmp", "T0002x.bmp"}, {}},
        {{"S1000x.bmp"}, 1, {"S1000x.bmp"}, {}, {}},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        for (const QString &f : c.files) {
            QFile file(QDir(dir.path()).filePath(f));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        QDir(dir.path()).mkdir(QStringLiteral("S0900dir.bmp")); // a folder, not a patch
        const TPatchFolder f = ScanPatchFolder(dir.path(), 0);
        EXPECT_EQ(f.NextIndex, c.next) << c.files.join(' ').toStdString();
        EXPECT_EQ(f.Solid, c.solid);
        EXPECT_EQ(f.Tint, c.tint);
        EXPECT_EQ(f.Line, c.line);
    }
}

TEST(OffsetBatch, LabelGoldenBytesAndNoLabelForEmptyText)
{
    const QByteArray golden = QByteArray::fromHex("04020d00" "0100" "0000" "0f00" "0200" "01" "61006200");
    EXPECT_EQ(LabelRecord(1, 0, QStringLiteral("ab")), golden);
    EXPECT_TRUE(LabelRecord(3, 4, QString()).isEmpty());
}

TEST(OffsetBatch, TintFileOfTwoEntries)
{
    // A result grid as the sweep leaves it: header and eleven steps.
    const auto cell = [](int c, int r) {
        if (r == 0)
            return c == 0 ? QStringLiteral("TH") : QStringLiteral("H%1").arg(c);
        if (c == 0)
            return QString::number(r);
        if (c == 1)
            return QStringLiteral("%1.5%").arg(r);
        return c == 6 ? QString() : QStringLiteral("x%1").arg(r);
    };
    QStringList header;
    for (int c = 0; c < 7; ++c)
        header << cell(c, 0);
    QByteArray file = BatchHeader(header, true);
    file += GridBlock(16 * 0 + 1, 7, 12, cell, QStringLiteral("T0000sample.bmp"));
    file += GridBlock(16 * 1 + 1, 7, 12, cell, QStringLiteral("T0001sample.bmp"));
    file += MakeXlsEof();
    const std::vector<Rec> recs = ParseBiff(file);
    ASSERT_FALSE(recs.empty());
    EXPECT_EQ(recs.front().type, 0x0809);
    EXPECT_EQ(recs.back().type, 0x000A);
    // The header row: the cells hold the texts without the export decoration.
    EXPECT_EQ(recs[1].text, QStringLiteral("Imagefile"));
    EXPECT_EQ(recs[2].text, QStringLiteral("TH"));
    EXPECT_EQ(recs[2].col, 1);
    std::set<int> rows;
    int names = 0;
    for (const Rec &r : recs) {
        if (r.row <= 0)
            continue;
        if (r.col == 0) {
            // Plain names at the block's first row.
            EXPECT_TRUE(r.row == 1 || r.row == 17) << r.row;
            EXPECT_EQ(r.text, r.row == 1 ? QStringLiteral("T0000sample.bmp") : QStringLiteral("T0001sample.bmp"));
            ++names;
            continue;
        }
        rows.insert(r.row);
        if (r.col == 1) { // step number
            EXPECT_EQ(r.number, double(r.row < 17 ? r.row : r.row - 16));
        }
        if (r.col == 2) { // the percent taken off, a number: "3.5%" is 3.5
            EXPECT_EQ(r.type, 0x0203);
            EXPECT_DOUBLE_EQ(r.number, (r.row < 17 ? r.row : r.row - 16) + 0.5);
        }
        if (r.col == 3) {
            EXPECT_EQ(r.type, 0x0204);
            EXPECT_EQ(r.text, QStringLiteral("x%1").arg(r.row < 17 ? r.row : r.row - 16));
        }
        EXPECT_NE(r.col, 7); // an empty cell has no record
    }
    std::set<int> expected;
    for (int r = 1; r <= 11; ++r) {
        expected.insert(r);
        expected.insert(16 + r);
    }
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(names, 2 * 11);
}

TEST(OffsetBatch, LineHeaderPlainWithoutEmptyCellsAndBlockSpacing)
{
    const QStringList header = {QString(), QString(), QStringLiteral("µm"), QStringLiteral("L%"),
                                QStringLiteral("L µm"), QStringLiteral("R %"), QStringLiteral("R µm")};
    const std::vector<Rec> recs = ParseBiff(BatchHeader(header, false));
    ASSERT_EQ(recs.size(), 1u + 1 + 5);
    EXPECT_EQ(recs[1].text, QStringLiteral("Imagefile"));
    for (size_t i = 2; i < recs.size(); ++i) {
        EXPECT_EQ(recs[i].col, int(i) + 1);
        EXPECT_EQ(recs[i].text, header[int(i)]);
    }
    EXPECT_EQ(NextBlockRow(1, 25, 25), 26);
    EXPECT_EQ(NextBlockRow(26, 25, 25), 51);
    // A grid that grew past 24 stretches: the next block starts after its last row.
    EXPECT_EQ(NextBlockRow(1, 40, 25), 40);
}

TEST(OffsetBatch, MottleRowHoldsEightNumbers)
{
    const std::vector<double> v = {1.25, 2, 3, 4, 5, 6, 7, 8.5};
    const std::vector<Rec> recs = ParseBiff(MottleRow(2, QStringLiteral("S0003s.bmp"), v));
    ASSERT_EQ(recs.size(), 9u);
    EXPECT_EQ(recs[0].text, QStringLiteral("S0003s.bmp"));
    EXPECT_EQ(recs[0].row, 3);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(recs[k + 1].type, 0x0203);
        EXPECT_EQ(recs[k + 1].row, 3);
        EXPECT_EQ(recs[k + 1].col, k + 1);
        EXPECT_EQ(recs[k + 1].number, v[k]);
    }
}

TEST(OffsetTexts, ResultTexts)
{
    EXPECT_EQ(LineWidthText(6, 1, 600), QStringLiteral("10.0mil "));
    EXPECT_EQ(LineWidthText(6, 0, 600), QStringLiteral("254.0µm"));
    EXPECT_EQ(LineWidthText(0.06, 0, 600), QStringLiteral("2.5µm"));
    EXPECT_EQ(RatioText(0.0123), QStringLiteral("1.2"));
    EXPECT_EQ(DeviationText(3, 600), QStringLiteral("254.0µm"));
    EXPECT_EQ(MottleText(2.125), QStringLiteral("M: 2.13"));
    EXPECT_EQ(WidthUnit(1), QStringLiteral("mil"));
    EXPECT_EQ(WidthUnit(0), QStringLiteral("µm"));
    EXPECT_EQ(ExportName(QStringLiteral("14.12.2026 05:10:33"), 2), QStringLiteral("DOT_14_12_2026 05_10_33"));
    EXPECT_EQ(ExportName(QStringLiteral("12/14/2026 5:10:33 AM"), 3), QStringLiteral("LINE_12_14_2026 5_10_33 AM"));
    EXPECT_EQ(ExportName(QStringLiteral("a_b\\c"), 1), QStringLiteral("a_b_c"));
}

TEST(OffsetSweep, RadiiGreysThresholdsAndPeriod)
{
    EXPECT_EQ(SweepRadius(100, 0), 50);
    EXPECT_EQ(SweepRadius(100.0 / 25.4, 1), 50);
    EXPECT_EQ(CircleGrey(1), 230);
    EXPECT_EQ(CircleGrey(10), 5);
    EXPECT_EQ(CircleGrey(11), 0); // the eleventh step's circle is black, not wrapped
    EXPECT_EQ(RaisedThreshold(100), 120);
    EXPECT_EQ(RaisedThreshold(212), 254);
    EXPECT_EQ(RaisedThreshold(213), 255);
    EXPECT_EQ(RaisedThreshold(255), 255);
    EXPECT_DOUBLE_EQ(ScreenPeriodPixels(15000, 150, 1), 100);
    EXPECT_DOUBLE_EQ(ScreenPeriodPixels(2540, 10, 0), 100);
}

TEST(OffsetLine, RowCutIntoStretches)
{
    // Runs of 40 pixels with their own labels, every other one dark.
    const auto label = [](int x) { return x / 40 + 1; };
    const auto dark = [](int x) { return (x / 40) % 2 == 1; };
    std::vector<int> bounds;
    const std::vector<TStretch> s = CutRow(label, dark, &bounds);
    // The first run only sets the first boundary; the last one reaches 1270.
    ASSERT_EQ(s.size(), 30u);
    for (size_t i = 0; i < s.size(); ++i) {
        const int begin = 40 * int(i + 1), end = begin + 40;
        EXPECT_EQ(s[i].Begin, begin);
        EXPECT_EQ(s[i].End, end);
        EXPECT_EQ(s[i].Middle, (begin + end) / 2);
        EXPECT_EQ(s[i].Dark + s[i].Bright, 38); // two columns skipped after each boundary
        EXPECT_EQ(s[i].Dark > s[i].Bright, i % 2 == 0);
    }
    ASSERT_FALSE(bounds.empty());
    EXPECT_EQ(bounds.front(), 40);
}

TEST(OffsetSpectrum, SignedFrequenciesAndPeriod)
{
    std::memset(FFTBuffer, 0, sizeof(FFTBuffer));
    // The component (5, -5) and, in its axis-mirrored quadrant (5, 5), a weaker one.
    FFTBuffer[1019][5] = {3, 4};
    FFTBuffer[5][5] = {1, 0};
    TSpectrumPick p = ReadSpectrum(FFTBuffer, 210, 190, 600);
    EXPECT_EQ(p.U, 5);
    EXPECT_EQ(p.V, -5);
    EXPECT_EQ(p.AmplitudeText, QStringLiteral("A:  5.00"));
    EXPECT_EQ(p.PeriodText, QStringLiteral("P: 6130.5µm"));
    EXPECT_TRUE(p.HasPeriod);
    EXPECT_EQ(p.OrientationText, QStringLiteral("O: 45.0°"));

    // Near the centre the zero frequency wins: no period, orientation kept.
    FFTBuffer[0][0] = {10, 0};
    p = ReadSpectrum(FFTBuffer, 200, 200, 600);
    EXPECT_EQ(p.PeriodText, QStringLiteral("P: --"));
    EXPECT_FALSE(p.HasPeriod);
    EXPECT_TRUE(p.OrientationText.isEmpty());

    // A click near the view's corner searches across the buffer's wrap.
    FFTBuffer[924][925] = {0, 7};
    p = ReadSpectrum(FFTBuffer, 1, 1, 600);
    EXPECT_EQ(p.U, -99);
    EXPECT_EQ(p.V, -100);
    std::memset(FFTBuffer, 0, sizeof(FFTBuffer));
}
