#include "CpuLevel.h"

#include <cstdlib>
#include <strings.h>

namespace cpu {
namespace {

Level Detect()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    // (the AVX2 paths may count bits with the population count instruction,
    // which every processor with AVX2 has)
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"))
        return Level::AVX2;
    if (__builtin_cpu_supports("ssse3"))
        return Level::SSSE3;
    if (__builtin_cpu_supports("sse2"))
        return Level::SSE2;
#endif
    return Level::Plain;
}

// The highest level the environment allows (an unknown name allows all).
int FromEnvironment()
{
    const char *v = std::getenv("KAVR_CPU_LEVEL");
    if (!v || !*v)
        return static_cast<int>(Level::AVX2);
    for (Level l : All())
        if (strcasecmp(v, Name(l)) == 0)
            return static_cast<int>(l);
    return static_cast<int>(Level::AVX2);
}

int Lower(int a, int b) { return a < b ? a : b; }

// Settled before main, so that the fast paths find the level already known.
[[maybe_unused]] const Level settled = Current();

}

namespace detail {

constinit std::atomic<int> current{-1};

Level Resolve()
{
    const int level = Lower(static_cast<int>(Detected()), FromEnvironment());
    int expected = -1;
    // A limit set meanwhile stays.
    current.compare_exchange_strong(expected, level);
    return static_cast<Level>(current.load());
}

}

Level Detected()
{
    static const Level level = Detect();
    return level;
}

const char *Name(Level l)
{
    switch (l) {
    case Level::Plain: return "plain";
    case Level::SSE2: return "SSE2";
    case Level::SSSE3: return "SSSE3";
    case Level::AVX2: return "AVX2";
    }
    return "plain";
}

std::vector<Level> All() { return {Level::Plain, Level::SSE2, Level::SSSE3, Level::AVX2}; }

std::vector<Level> Available()
{
    std::vector<Level> out;
    for (Level l : All())
        if (static_cast<int>(l) <= static_cast<int>(Detected()))
            out.push_back(l);
    return out;
}

ScopedLimit::ScopedLimit(Level max) : previous_(static_cast<int>(Current()))
{
    detail::current.store(Lower(static_cast<int>(max), previous_));
}

ScopedLimit::~ScopedLimit() { detail::current.store(previous_); }

}
