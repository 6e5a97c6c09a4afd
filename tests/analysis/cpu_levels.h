#pragma once
// The equivalence suites run once per processor level. A suite's fixture
// derives from LevelTest and KAVR_AT_EVERY_LEVEL instantiates it for every
// level: the level in force is limited to the parameter for the test and
// restored after it, and a level this run cannot reach (the processor lacks
// it, or KAVR_CPU_LEVEL holds the process lower) is skipped with the reason,
// so that no level passes by quietly running the plain branches.
#include "CpuLevel.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace testlevels {

// Why `level` cannot run here, or empty where it can.
inline std::string Unreachable(cpu::Level level)
{
    if (static_cast<int>(level) > static_cast<int>(cpu::Detected()))
        return std::string("this processor has no ") + cpu::Name(level);
    if (static_cast<int>(level) > static_cast<int>(cpu::Current()))
        return std::string("the level is held at ") + cpu::Name(cpu::Current()) + " (KAVR_CPU_LEVEL)";
    return {};
}

class LevelTest : public testing::TestWithParam<cpu::Level> {
protected:
    void SetUp() override
    {
        if (const std::string why = Unreachable(GetParam()); !why.empty())
            GTEST_SKIP() << why;
        limit_.emplace(GetParam());
    }
    void TearDown() override { limit_.reset(); }

private:
    std::optional<cpu::ScopedLimit> limit_;
};

inline std::string LevelName(const testing::TestParamInfo<cpu::Level> &info) { return cpu::Name(info.param); }

} // namespace testlevels

namespace cpu {
// The level by its name in test listings.
inline void PrintTo(Level level, std::ostream *out) { *out << Name(level); }
} // namespace cpu

// One instance of Suite's tests per level, named after it (Levels/Suite.Test/AVX2).
#define KAVR_AT_EVERY_LEVEL(Suite)                                                                                   \
    INSTANTIATE_TEST_SUITE_P(Levels, Suite, testing::ValuesIn(cpu::All()), testlevels::LevelName)
