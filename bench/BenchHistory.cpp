// The report window's history at the reader's bound: Draw on the Statistics
// page over a laser history of HistoryFileBound.MaxLines report lines (ten
// years of 30 reports a day), then the chart and the data grid painted as
// the operator sees them, beside reading the same file and cutting every
// line into its fields, the least any reader must do. The note gives the
// time of each step and what the window holds afterwards.
#include "BenchWindow.h"
#include "HistoryGrid.h"
#include "mymath.h"
#include "Paired.h"
#include "ReportHistoryLines.h"
#include "Reports.h"
#include "Reports_HistoryLogic.h"
#include "TextFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace kbench {
namespace {

// The resident memory of the process in MiB (0 when unknown).
double ResidentMiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> v = f.readAll().split(' ');
    return v.size() > 1 ? v[1].toDouble() * 4096.0 / (1 << 20) : 0;
}

// A laser history as the archive writes it: one report every 53 minutes
// over ten years, values that vary as measurements do.
QByteArray LaserHistory(int lines)
{
    QStringList out;
    out.reserve(lines);
    const TDateTime first = plat::EncodeDateTime(2015, 1, 1, 7, 0, 0, 0);
    for (int i = 0; i < lines; ++i) {
        const TDateTime at = first + i * (53.0 / 1440.0);
        history::TLaserHistory h;
        h.File = history::LaserPdfName(history::ArchiveStamp(at));
        // Areas with two decimals over 20 points, rulings over a few tenths,
        // spread as measurements are.
        const int n = (i * 7919) % 2003;
        h.Stain = QString::number(1.05 + (n % 17) * 0.01, 'f', 2);
        h.DotArea = QString::number(40.0 + n * 0.01, 'f', 2) + QLatin1Char('%');
        h.Ruling = QString::number(59.5 + (i % 7) * 0.1, 'f', 1);
        h.MinDotArea = QString::number(2.0 + (n % 301) * 0.01, 'f', 2) + QLatin1Char('%');
        h.MinDotRuling = h.Ruling;
        h.RulingUnit = QStringLiteral("L/cm");
        h.ImageSetter = QStringLiteral("CDI Spark 4835");
        h.Material = QStringLiteral("Flexo plate %1").arg(i % 5);
        h.Power = QString::number(20 + i % 3);
        h.Speed = QString::number(800 + (i % 4) * 50);
        h.DateTime = DateTimeToStampText(true, at);
        h.WSIArea = QStringLiteral("- - -.-%");
        h.WSIRuling = QStringLiteral("- -  L/cm");
        out << history::LaserHistoryLine(h);
    }
    return plat::ToAnsi(out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

double Seconds(const std::chrono::steady_clock::time_point &since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void FullHistory(benchmark::State &state)
{
    BenchWindow bench(state);
    TFrmMain *const w = bench.Window();
    if (!w)
        return;
    const int lines = HistoryFileBound.MaxLines;
    const QByteArray bytes = LaserHistory(lines);
    const QString folder = w->HomeDir + QStringLiteral("/Reports/NLASERCHECK");
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/LC.txt");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        state.SkipWithError("the history file could not be written");
        return;
    }
    out.close();
    const double before = ResidentMiB();
    std::unique_ptr<TFrmReports> reports = std::make_unique<TFrmReports>();
    FrmReports = reports.get();
    reports->resize(1366, 768);
    reports->Reportspages->setCurrentWidget(reports->StatTab);
    QCoreApplication::processEvents();
    const double windowMiB = ResidentMiB() - before;
    double drawS = 0, chartS = 0, gridS = 0, heldMiB = 0;
    qsizetype sink = 0;
    RunPaired(
        state,
        [&] {
            QStringList l;
            QString error;
            plat::ReadTextLines(file, l, HistoryFileBound, nullptr, &error);
            for (const QString &line : l)
                sink += line.split(QLatin1Char('\t')).size();
        },
        [&] {
            auto t = std::chrono::steady_clock::now();
            reports->DrawbtnClick();
            drawS = Seconds(t);
            heldMiB = std::max(heldMiB, ResidentMiB() - before - windowMiB);
            // What the operator sees: the chart, then the grid's page.
            t = std::chrono::steady_clock::now();
            reports->Reportspages->setCurrentWidget(reports->StatTab);
            sink += reports->Chart1->grab().width();
            chartS = Seconds(t);
            t = std::chrono::steady_clock::now();
            reports->Reportspages->setCurrentWidget(reports->DataTAb);
            sink += reports->ChartGrid->grab().width();
            gridS = Seconds(t);
            sink += reports->Series1->count();
        });
    benchmark::DoNotOptimize(sink);
    char note[200];
    std::snprintf(note, sizeof note, "%d lines, %.1f MB; Draw %.2f s, chart %.2f s, grid %.2f s; %.0f MiB held",
                  lines, bytes.size() / 1e6, drawS, chartS, gridS, heldMiB);
    Note(state, note);
    FrmReports = nullptr;
    reports.reset();
}

const bool registered = [] {
    AddGoal("history_draw",
            {"Draw and paint a full history vs reading its lines into fields alone", "100000 laser lines", 12.0},
            FullHistory)
        ->Iterations(3);
    return true;
}();

} // namespace
} // namespace kbench
