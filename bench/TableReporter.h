// Prints the machine, build and processor level at the top and, at the end,
// the level and one table of every goal: goal, frame, ratio ours /
// reference, budget, OK or OVER.
#pragma once
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace kbench {

class TableReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context &context) override;
    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

    // True when every goal that ran is within its budget.
    bool AllWithinBudget() const { return over_ == 0 && failed_ == 0; }

private:
    struct Row {
        std::string what, frame, ratio, spread, budget, verdict, note;
    };
    std::vector<Row> rows_;
    int over_ = 0;
    int failed_ = 0;
};

} // namespace kbench
