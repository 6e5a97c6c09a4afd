#!/usr/bin/env bash
# Installs what the benchmarks need, builds them in build-bench and runs them:
# the analysis core beside OpenCV, one table of ratios at the end. Release, the
# build type scripts/build.sh gives the program, so the numbers are the
# program's.
# Extra arguments go to the benchmark program (e.g. --benchmark_filter=fft).
set -euo pipefail
cd "$(dirname "$0")/.."

KAVR_WITH_BENCH=1 bash scripts/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVR_BUILD_BENCH=ON -DKAVR_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --parallel "${KAVR_JOBS:-$(nproc)}" --target kavr_bench
exec build-bench/bench/kavr_bench "$@"
