// Paired timing: the reference and ours run alternately inside one iteration
// (reference, ours, ours, reference), so drifting clocks, caches and
// neighbours on the machine hit both sides alike. What counts is the median
// over the iterations of ours / reference.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace kbench {

// One line of the result table.
struct Goal {
    std::string what;  // ours beside the reference
    std::string frame; // the input
    double budget;     // ratio ours / reference at most
};

// Registers a benchmark of a goal; the table reads the goal back by name.
benchmark::internal::Benchmark *AddGoal(const std::string &name, const Goal &goal,
                                        void (*fn)(benchmark::State &));
const Goal *FindGoal(const std::string &name);

// A note for the table (for example that detection stopped at the dot limit).
inline void Note(benchmark::State &state, const std::string &text) { state.SetLabel(text); }

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs one paired benchmark; Ref and Ours are callables that do the whole
// work once. Reports ratio (median of ours / reference over the paired
// repetitions), its spread (ratio_min, ratio_max), and the medians of the
// single times in milliseconds.
template <class Ref, class Ours>
void RunPaired(benchmark::State &state, Ref &&ref, Ours &&ours)
{
    using clock = std::chrono::steady_clock;
    const auto timed = [](auto &&f) {
        benchmark::ClobberMemory();
        const auto t0 = clock::now();
        f();
        benchmark::ClobberMemory();
        return std::chrono::duration<double>(clock::now() - t0).count();
    };
    std::vector<double> ratios, refTimes, ourTimes;
    for (auto _ : state) {
        const double r1 = timed(ref);
        const double o1 = timed(ours);
        const double o2 = timed(ours);
        const double r2 = timed(ref);
        ratios.push_back((o1 + o2) / (r1 + r2));
        refTimes.push_back((r1 + r2) / 2);
        ourTimes.push_back((o1 + o2) / 2);
        state.SetIterationTime((o1 + o2) / 2);
    }
    state.counters["ratio"] = Median(ratios);
    if (!ratios.empty()) {
        state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    }
    state.counters["ref_ms"] = Median(refTimes) * 1e3;
    state.counters["ours_ms"] = Median(ourTimes) * 1e3;
}

} // namespace kbench
