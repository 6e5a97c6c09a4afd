#pragma once
// The processor level the analysis's fast paths may use.
//
// The level is detected once. Every fast path asks Has() before it runs, so
// one switch decides for all of them. A test lowers the level for a scope with
// ScopedLimit (restored when the scope ends); the environment variable
// KAVR_CPU_LEVEL (plain, sse2, ssse3, avx2) lowers it for a whole process, so
// CI can run the suite on the plain branches.
//
// Plain is the reference: at that level every fast path takes its plain
// twin, the arithmetic shortcuts that need no special instructions
// (division by reciprocals, rows written back early) included, so a test
// that compares a level against plain checks the whole fast route.
#include <atomic>
#include <vector>

// The vector bodies are compiled where the architecture has them: every
// x86-64, and 32-bit x86 where the compiler may emit SSE2. Elsewhere only the
// plain branches exist. Which body runs is decided at run time by Has().
#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__))
#define KAVR_CPU_X86 1
#endif

namespace cpu {

enum class Level { Plain = 0, SSE2 = 1, SSSE3 = 2, AVX2 = 3 };

namespace detail {
// The level in force, -1 until it is first asked for.
extern std::atomic<int> current;
Level Resolve();
}

// What this processor has, detected once.
Level Detected();
// The level in force: the detected one, lowered by the environment and any
// active ScopedLimit. Cheap (one load): fast paths may ask once per call.
inline Level Current()
{
    const int c = detail::current.load(std::memory_order_relaxed);
    return c >= 0 ? static_cast<Level>(c) : detail::Resolve();
}
// Whether a path needing level l may run now.
inline bool Has(Level l) { return static_cast<int>(Current()) >= static_cast<int>(l); }
// "plain", "SSE2", "SSSE3", "AVX2".
const char *Name(Level l);
// Plain .. Detected(), in that order: the levels a test can run here.
std::vector<Level> Available();
// Every level, Plain .. AVX2.
std::vector<Level> All();

// Lowers the level in force to at most `max` until destroyed. Limits nest;
// each restores the one before it.
class ScopedLimit {
public:
    explicit ScopedLimit(Level max);
    ~ScopedLimit();
    ScopedLimit(const ScopedLimit &) = delete;
    ScopedLimit &operator=(const ScopedLimit &) = delete;

private:
    int previous_;
};

}
