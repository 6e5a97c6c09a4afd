/*
 * Collects the goals that benchmarks register and prints Google Benchmark results as a table of
 * ratio against budget. AddGoal stores each goal under its benchmark name and registers the
 * benchmark with manual timing, which RunPaired feeds. ReportContext prints the machine header.
 * ReportRuns turns each iteration run into a Row and echoes a progress line to stderr. Finalize
 * prints the aligned table and the closing verdict. over_ and failed_ count what AllWithinBudget
 * reads.
 */
#include "TableReporter.h"
#include "CpuLevel.h"
#include "Paired.h"
#include "Runtime.h"

#include <opencv2/core.hpp>

#include <QString>

#include <fstream>
#include <iostream>
#include <map>
#include <thread>

namespace kbench {

namespace {

std::map<std::string, Goal> &Goals()
{
    // Built on first use, so it exists whenever the first AddGoal runs, whatever the order of
    // static initialisation.
    static std::map<std::string, Goal> goals;
    return goals;
}

std::string CpuName()
{
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        // rfind at position 0 tests for the prefix; the first matching line wins, and the value
        // after the colon is returned without its leading spaces.
        if (line.rfind("model name", 0) == 0) {
            const auto colon = line.find(':');
            if (colon != std::string::npos)
                return line.substr(line.find_first_not_of(' ', colon + 1));
        }
    }
    // Also the result when the file cannot be opened, as on a system without /proc.
    return "unknown CPU";
}

// The 1-, 5- and 15-minute load averages, as the kernel gives them.
std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    // A missing or non-numeric field gives "unknown" rather than partial figures.
    if (!(in >> one >> five >> fifteen))
        return "unknown";
    return plat::FormatFixed(one, 0, 2).toStdString() + ", " + plat::FormatFixed(five, 0, 2).toStdString() + ", " +
           plat::FormatFixed(fifteen, 0, 2).toStdString() + " (1, 5, 15 min)";
}

std::string Fixed(double v, int decimals) { return plat::FormatFixed(v, 0, decimals).toStdString(); }

// Widths count characters, not UTF-8 bytes.
size_t Chars(const std::string &s)
{
    size_t chars = 0;
    for (unsigned char c : s)
        chars += (c & 0xC0) != 0x80;
    return chars;
}

std::string Pad(const std::string &s, size_t width)
{
    const size_t chars = Chars(s);
    // A longer string is kept whole, so it pushes the rest of its row to the right instead of
    // being cut.
    return chars >= width ? s : s + std::string(width - chars, ' ');
}

} // namespace

benchmark::internal::Benchmark *AddGoal(const std::string &name, const Goal &goal, void (*fn)(benchmark::State &))
{
    Goals()[name] = goal;
    // With manual time the reported time is what RunPaired passes to SetIterationTime, the mean of
    // the two own runs, not the whole iteration's time.
    return benchmark::RegisterBenchmark(name.c_str(), fn)->UseManualTime()->Unit(benchmark::kMillisecond);
}

const Goal *FindGoal(const std::string &name)
{
    const auto it = Goals().find(name);
    return it == Goals().end() ? nullptr : &it->second;
}

bool TableReporter::ReportContext(const Context &context)
{
    auto &out = GetOutputStream();
    out << "Analysis speed beside the reference library (single thread on both sides)\n"
        << "CPU:        " << CpuName() << ", " << std::thread::hardware_concurrency() << " cores ("
        << context.cpu_info.num_cpus << " seen by the benchmark library)\n"
        << "Build:      " << KAVR_BENCH_BUILD_TYPE << ", " << KAVR_BENCH_FLAGS << "\n"
        << "Level:      " << cpu::Name(cpu::Current()) << " (the processor has " << cpu::Name(cpu::Detected())
        << "; KAVR_CPU_LEVEL lowers it)\n"
        << "Reference:  OpenCV " << cv::getVersionString() << ", " << cv::getNumThreads() << " thread\n"
        << "Load:       " << LoadAverage() << " at the start\n"
        << "Ratio:      median over the iterations of ours / reference, each iteration timed as\n"
        << "            reference, ours, ours, reference; the spread is the lowest and highest\n"
        << "            iteration\n\n"
        << std::flush;
    return true;
}

void TableReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        // Only plain iteration runs become rows; aggregates from repetitions (mean, median and the
        // like) are skipped.
        if (run.run_type != Run::RT_Iteration)
            continue;
        const std::string name = run.benchmark_name();
        // Looked up by function name, the name given to AddGoal. A benchmark registered otherwise
        // shows its full name, with no frame and no budget, and is always counted OVER.
        const Goal *goal = FindGoal(run.run_name.function_name);
        Row row{goal ? goal->what : name,       goal ? goal->frame : std::string(),
                std::string(1, '-'),             std::string(),
                goal ? Fixed(goal->budget, 1) : std::string(), std::string(), run.report_label};
        if (run.error_occurred) {
            row.verdict = std::string("FAILED");
            row.note = run.error_message;
            ++failed_;
        } else {
            const auto it = run.counters.find("ratio");
            const double ratio = it == run.counters.end() ? 0 : double(it->second);
            row.ratio = Fixed(ratio, 2);
            const auto lo = run.counters.find("ratio_min"), hi = run.counters.find("ratio_max");
            if (lo != run.counters.end() && hi != run.counters.end())
                row.spread = Fixed(lo->second, 2) + "-" + Fixed(hi->second, 2);
            // A ratio of 0 (no counter, or no iterations) counts as over; with budget 1.2, a ratio
            // of 1.12 is OK and 1.25 is OVER.
            const bool ok = goal && ratio > 0 && ratio <= goal->budget;
            row.verdict = ok ? "OK" : "OVER";
            over_ += !ok;
            const auto r = run.counters.find("ref_ms"), o = run.counters.find("ours_ms");
            if (r != run.counters.end() && o != run.counters.end()) {
                const std::string times =
                    "ours " + Fixed(o->second, 2) + " ms, reference " + Fixed(r->second, 2) + " ms";
                // The times come before any label set by Note, e.g. "ours 3.10 ms, reference 2.80
                // ms; stopped at the dot limit".
                row.note = row.note.empty() ? times : times + "; " + row.note;
            }
        }
        std::cerr << "  " << row.what << " [" << row.frame << "]: " << row.ratio << " (" << row.spread << ") "
                  << row.verdict << "\n";
        rows_.push_back(row);
    }
}

void TableReporter::Finalize()
{
    // The minimum widths are those of the headers "goal" and "frame".
    size_t wWhat = 4, wFrame = 5;
    for (const Row &r : rows_) {
        wWhat = std::max(wWhat, Chars(r.what));
        wFrame = std::max(wFrame, Chars(r.frame));
    }
    auto &out = GetOutputStream();
    out << "Processor: " << CpuName() << ", level " << cpu::Name(cpu::Current()) << "\n";
    out << "Load:      " << LoadAverage() << " at the end\n";
    out << Pad("goal", wWhat) << "  " << Pad("frame", wFrame) << "  " << Pad("ratio", 6) << "  " << Pad("spread", 11)
        << "  " << Pad("budget", 6) << "  " << Pad("", 4) << "  times and notes\n";
    // The two measured columns, the fixed widths 6, 11, 6 and 4, 10 for the five two-space gaps,
    // and a tail under the notes heading.
    out << std::string(wWhat + wFrame + 6 + 11 + 6 + 4 + 10 + 16, '-') << "\n";
    for (const Row &r : rows_)
        out << Pad(r.what, wWhat) << "  " << Pad(r.frame, wFrame) << "  " << Pad(r.ratio, 6) << "  "
            << Pad(r.spread, 11) << "  " << Pad(r.budget, 6) << "  " << Pad(r.verdict, 4) << "  " << r.note << "\n";
    // Over-budget and failed goals are reported as one count.
    out << "\n"
        << (AllWithinBudget() ? "Every goal is within its budget."
                              : std::to_string(over_ + failed_) + " goal(s) over budget or failed.")
        << "\n"
        << std::flush;
}

} // namespace kbench
