// The main window as the page goals drive it: a program folder with the
// shipped data (so the window starts with its INI) and the window itself,
// withdrawn again when the benchmark ends.
#pragma once
#include "main.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace kbench {

class BenchWindow {
public:
    // Skips the benchmark with an error when the data cannot be laid out
    // (then Window() is null).
    explicit BenchWindow(benchmark::State &state);
    ~BenchWindow();
    BenchWindow(const BenchWindow &) = delete;
    BenchWindow &operator=(const BenchWindow &) = delete;
    TFrmMain *Window() const { return window_.get(); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<TFrmMain> window_;
};

} // namespace kbench
