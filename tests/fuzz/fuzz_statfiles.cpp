// Statistics files: any bytes read as a page table (series, production
// control, sample rows) or a reference curve without harm; a table read from
// a file writes back as lines that read as the same table.
#include "FuzzSupport.h"

#include "statistic_Files.h"

#include <algorithm>
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureApp();
    const QString path = fuzz::WriteScratch(QStringLiteral("stat.txt"), fuzz::Bytes(data, size));
    QStringList lines;
    QString error;
    if (!LoadStatLines(path, lines, &error))
        fuzz::Fail("a readable file was refused", error);

    TStatTable series(7, 2);
    const int current = FillTableFromLines(series, lines);
    if (current != lines.size() || series.RowCount() != current + 1)
        fuzz::Fail("the loaded rows do not match the lines");
    for (const QStringList &row : series.Rows)
        if (row.size() != 7)
            fuzz::Fail("a row lost its width");
    TStatTable again(7, 2);
    FillTableFromLines(again, GridFileLines(series));
    again.SetRowCount(series.RowCount());
    if (again.Rows != series.Rows)
        fuzz::Fail("a saved table reads back differently", lines.value(0).left(40));

    TStatTable pc(18, 3);
    QVector<double> ref, tol;
    const int last = LoadPCTable(pc, lines, ref, tol);
    if (pc.RowCount() < 3 || last != pc.RowCount() - 1 || ref.size() != 14 || tol.size() != 14)
        fuzz::Fail("the production-control table lost its shape");

    const QList<TSampleFileRow> samples = ReadSampleLines(lines);
    for (const TSampleFileRow &r : samples)
        if (r.Ref.contains(QLatin1Char('\t')) || r.Value.contains(QLatin1Char('\t')))
            fuzz::Fail("a sample field holds a TAB");
    // Loaded into the sample page, the rows stop at the page's bound.
    TStatTable sample(3, 2);
    int at = 1;
    const int bound = 1 + int(size % 7);
    const int taken = InsertSampleRows(sample, at, samples, bound);
    if (taken > samples.size() || sample.RowCount() - 1 > std::max(bound, 1) || at >= sample.RowCount() ||
        (taken < samples.size() && sample.RowCount() - 1 != bound))
        fuzz::Fail("the sample rows passed the page's bound");
    for (const QStringList &row : sample.Rows)
        if (row.size() != 3)
            fuzz::Fail("a sample row lost its width");

    for (const TRefCurvePoint &p : ReadRefCurveLines(lines)) {
        if (p.Patch.isEmpty() || p.Ref.isEmpty() || !p.Patch.contains(QLatin1Char('%')))
            fuzz::Fail("a reference point without its cells");
        if (std::isnan(p.X) || std::isnan(p.Y))
            fuzz::Fail("a reference point is not a number");
    }
    return 0;
}
