#pragma once
// The processor level the analysis's fast paths may use.
//
// The level is detected once. Every fast path asks Has() before it runs, so
// one switch decides for all of them. A test lowers the level for a scope with
// ScopedLimit (restored when the scope ends); the environment variable
// KAVR_CPU_LEVEL (plain, sse2, ssse3, avx2) lowers it for a whole process, so
// CI can run the suite on the plain branches.
#include <vector>

namespace cpu {

enum class Level { Plain = 0, SSE2 = 1, SSSE3 = 2, AVX2 = 3 };

// What this processor has, detected once.
Level Detected();
// The level in force: the detected one, lowered by the environment and any
// active ScopedLimit.
Level Current();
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
