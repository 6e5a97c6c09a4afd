// The processor level switch: limits nest and restore, Has follows the level
// in force, and KAVR_CPU_LEVEL holds a whole process down.
#include "CpuLevel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include <cstdlib>
#include <string>

namespace {

using cpu::Level;

bool Below(Level a, Level b) { return static_cast<int>(a) < static_cast<int>(b); }

TEST(CpuLevel, LimitsNestAndRestoreAndHasFollowsThem)
{
    const Level start = cpu::Current();
    EXPECT_FALSE(Below(cpu::Detected(), start));
    {
        cpu::ScopedLimit outer(Level::SSSE3);
        const Level underOuter = cpu::Current();
        EXPECT_EQ(underOuter, Below(start, Level::SSSE3) ? start : Level::SSSE3);
        {
            cpu::ScopedLimit inner(Level::Plain);
            EXPECT_EQ(cpu::Current(), Level::Plain);
            EXPECT_TRUE(cpu::Has(Level::Plain));
            EXPECT_FALSE(cpu::Has(Level::SSE2));
            EXPECT_FALSE(cpu::Has(Level::AVX2));
            {
                // A limit never raises the level an outer one set.
                cpu::ScopedLimit wider(Level::AVX2);
                EXPECT_EQ(cpu::Current(), Level::Plain);
            }
            EXPECT_EQ(cpu::Current(), Level::Plain);
        }
        EXPECT_EQ(cpu::Current(), underOuter);
        EXPECT_FALSE(cpu::Has(Level::AVX2));
        EXPECT_EQ(cpu::Has(Level::SSSE3), !Below(underOuter, Level::SSSE3));
    }
    EXPECT_EQ(cpu::Current(), start);
    for (Level l : cpu::All())
        EXPECT_EQ(cpu::Has(l), !Below(start, l)) << cpu::Name(l);
}

TEST(CpuLevel, AvailableLevelsRunFromPlainToTheDetectedOne)
{
    const auto available = cpu::Available();
    ASSERT_FALSE(available.empty());
    EXPECT_EQ(available.front(), Level::Plain);
    EXPECT_EQ(available.back(), cpu::Detected());
    EXPECT_EQ(cpu::All().size(), 4u);
    EXPECT_STREQ(cpu::Name(Level::Plain), "plain");
    EXPECT_STREQ(cpu::Name(Level::AVX2), "AVX2");
}

// The child's side: this test program, started again by the test below with
// KAVR_CPU_LEVEL_CHILD set, prints the level in force there. The case exists
// only in that process, so a test run never lists it.
class ChildLevel : public ::testing::Test {
public:
    void TestBody() override { std::printf("level=%s\n", cpu::Name(cpu::Current())); }
};

[[maybe_unused]] const bool childLevelRegistered = [] {
    if (!std::getenv("KAVR_CPU_LEVEL_CHILD"))
        return false;
    ::testing::RegisterTest("CpuLevel", "ChildPrintsItsLevel", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test * { return new ChildLevel; });
    return true;
}();

TEST(CpuLevel, EnvironmentHoldsTheProcessDown)
{
    const struct {
        const char *value;
        Level want;
    } cases[] = {{"plain", Level::Plain}, {"SSE2", Level::SSE2}, {"ssse3", Level::SSSE3},
                 {"avx2", Level::AVX2},   {"bogus", Level::AVX2}, {"", Level::AVX2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KAVR_CPU_LEVEL", c.value);
        env.insert("KAVR_CPU_LEVEL_CHILD", "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=CpuLevel.ChildPrintsItsLevel"});
        ASSERT_TRUE(child.waitForFinished(30000));
        const std::string out = child.readAllStandardOutput().toStdString();
        // An unknown or empty value leaves the detected level.
        const Level want = Below(cpu::Detected(), c.want) ? cpu::Detected() : c.want;
        EXPECT_NE(out.find(std::string("level=") + cpu::Name(want) + "\n"), std::string::npos) << out;
    }
}

} // namespace
