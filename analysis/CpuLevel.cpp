#include "CpuLevel.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace cpu {
namespace {

Level Detect()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return Level::AVX2;
    if (__builtin_cpu_supports("ssse3"))
        return Level::SSSE3;
    if (__builtin_cpu_supports("sse2"))
        return Level::SSE2;
#endif
    return Level::Plain;
}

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

std::atomic<int> &Limit()
{
    static std::atomic<int> limit{FromEnvironment()};
    return limit;
}

}

Level Detected()
{
    static const Level level = Detect();
    return level;
}

Level Current()
{
    const int d = static_cast<int>(Detected());
    const int l = Limit().load(std::memory_order_relaxed);
    return static_cast<Level>(l < d ? l : d);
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

ScopedLimit::ScopedLimit(Level max) : previous_(Limit().load())
{
    const int m = static_cast<int>(max);
    Limit().store(m < previous_ ? m : previous_);
}

ScopedLimit::~ScopedLimit() { Limit().store(previous_); }

}
