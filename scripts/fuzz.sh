#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz/) with clang in build-fuzz and runs
# them: every target, or one, for the given seconds each (default 60).
#   scripts/fuzz.sh                  every target, 60 s each
#   scripts/fuzz.sh fuzz_ini 600     one target (the fuzz_ prefix may be left off)
#   scripts/fuzz.sh --ci             every target over its seed corpus, then a short bounded run
# A target's own libFuzzer flags (one a line, e.g. a larger -max_len) are in
# tests/fuzz/<target>.options; inputs too large for the tree are written by
# tests/fuzz/<target>.seeds.py into build-fuzz/seeds/<target>/ and run once
# before the target is fuzzed (mutating them would take the run's time). New inputs collect in build-fuzz/corpus/<target>/ (the seeds in
# the tree stay as they are); a finding is written to build-fuzz/findings/<target>/ and makes
# the script exit non-zero. Reproduce one with: build-fuzz/fuzz/<target> <file>
set -uo pipefail
cd "$(dirname "$0")/.."

ci=0
if [ "${1:-}" = "--ci" ]; then
  ci=1
  shift
fi
only="${1:-}"
seconds="${2:-60}"
[ "$ci" = 1 ] && seconds="${KAVR_FUZZ_CI_SECONDS:-10}"
if [ -n "$only" ] && [[ "$only" != fuzz_* ]]; then
  only="fuzz_$only"
fi

KAVR_WITH_FUZZ=1 bash scripts/setup.sh || exit 1
werror=()
if [ -n "${KAVR_WERROR:-}" ]; then
  werror=("-DKAVR_WERROR=${KAVR_WERROR}")
elif [ "${CI:-}" = "true" ]; then
  werror=(-DKAVR_WERROR=ON)
fi
if ! cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
     -DKAVR_BUILD_FUZZ=ON -DKAVR_BUILD_TESTS=OFF "${werror[@]}" >/dev/null; then
  echo "fuzz: configuring build-fuzz failed" >&2
  exit 1
fi
targets=()
for src in tests/fuzz/fuzz_*.cpp; do
  t="$(basename "$src" .cpp)"
  if [ -z "$only" ] || [ "$t" = "$only" ]; then
    targets+=("$t")
  fi
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no target named $only (have: $(cd tests/fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//' | tr '\n' ' '))" >&2
  exit 2
fi
if ! cmake --build build-fuzz --parallel "${KAVR_JOBS:-$(nproc)}" --target "${targets[@]}"; then
  echo "fuzz: build failed" >&2
  exit 1
fi

# Qt without a display; leaks are findings too.
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/fuzz/lsan.supp}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

status=0
summary=()
for t in "${targets[@]}"; do
  bin="build-fuzz/fuzz/$t"
  seeds="tests/fuzz/corpus/$t"
  work="build-fuzz/corpus/$t"
  found="build-fuzz/findings/$t"
  log="build-fuzz/findings/$t.log"
  mkdir -p "$work" "$found"
  made="build-fuzz/seeds/$t"
  opts=(-rss_limit_mb=2048 -timeout=10 -max_len=16384 -artifact_prefix="$found/" -print_final_stats=1)
  [ -f "tests/fuzz/$t.dict" ] && opts+=(-dict="tests/fuzz/$t.dict")
  if [ -f "tests/fuzz/$t.options" ]; then
    # Later flags win: the target's own replace the defaults above.
    while read -r flag; do
      [ -n "$flag" ] && [ "${flag#\#}" = "$flag" ] && opts+=("$flag")
    done <"tests/fuzz/$t.options"
  fi
  before=$(find "$found" -type f ! -name .started | wc -l)
  stamp="$found/.started"
  : >"$stamp"
  : >"$log"
  rc=0
  if [ -f "tests/fuzz/$t.seeds.py" ]; then
    rm -rf "$made"
    if ! python3 "tests/fuzz/$t.seeds.py" "$made"; then
      echo "fuzz: writing the large inputs of $t failed" >&2
      exit 1
    fi
    echo "fuzz: $t over its large inputs"
    "$bin" "${opts[@]}" "$made"/* >>"$log" 2>&1
    rc=$?
  fi
  if [ $rc -eq 0 ] && [ "$ci" = 1 ]; then
    # Every seed once: what the corpus shows must keep working.
    echo "fuzz: $t over its seed corpus"
    "$bin" "${opts[@]}" "$seeds"/* >>"$log" 2>&1
    rc=$?
  fi
  if [ $rc -eq 0 ]; then
    echo "fuzz: $t for $seconds s"
    "$bin" "${opts[@]}" -max_total_time="$seconds" "$work" "$seeds" >>"$log" 2>&1
    rc=$?
  fi
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{s += $2} END {print s + 0}')
  after=$(find "$found" -type f ! -name .started | wc -l)
  findings=$((after - before))
  if [ $rc -ne 0 ] && [ $findings -eq 0 ]; then
    findings=1 # a seed that fails is reproduced, not written anew
  fi
  line="$t: $execs executions, $findings finding(s)"
  if [ $findings -gt 0 ] || [ $rc -ne 0 ]; then
    status=1
    line="$line (exit $rc; log $log)"
    grep -m1 -E 'FUZZ FINDING|terminate called|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error' "$log" | sed 's/^/    /'
    find "$found" -type f ! -name .started -newer "$stamp" | sed 's/^/    /'
  fi
  summary+=("$line")
done

echo "fuzz: summary"
printf '  %s\n' "${summary[@]}"
exit $status
