// The benchmark program: every goal timed beside its reference, then one table.
#include "TableReporter.h"

#include <opencv2/core.hpp>

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    // Both sides run on one thread: the analysis runs on the GUI thread.
    cv::setNumThreads(1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    kbench::TableReporter table;
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    return table.AllWithinBudget() ? 0 : 1;
}
