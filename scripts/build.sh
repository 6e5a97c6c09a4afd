#!/usr/bin/env bash
# Configures and builds into build/ (shared by run.sh and test.sh). The build
# type is Release, the same as the benchmark build (scripts/bench.sh): the
# program users run is the code the benchmark numbers were measured on.
#
#   bash scripts/build.sh [--target NAME]... [CMake arguments]
#
# With --target only those targets (and what they need) are built; without it
# everything, the test programs included. KAVR_JOBS sets how many compile jobs
# run at once (default: the number of processors). KAVR_WERROR=ON (or CI=true)
# turns every compiler warning in the project's own code into an error.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --target)
      [ $# -ge 2 ] || { echo "build: --target needs a name" >&2; exit 2; }
      targets+=(--target "$2")
      shift 2
      ;;
    *) break ;;
  esac
done

jobs="${KAVR_JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "build: KAVR_JOBS must be a whole number above 0, not '$jobs'" >&2
  exit 2
fi

options=(-DCMAKE_BUILD_TYPE=Release)
if [ -n "${KAVR_WERROR:-}" ]; then
  options+=("-DKAVR_WERROR=${KAVR_WERROR}")
elif [ "${CI:-}" = "true" ]; then
  options+=(-DKAVR_WERROR=ON)
fi

configure() { cmake -S . -B build -G Ninja "${options[@]}" "$@" >/dev/null; }
configure "$@"
if ! cmake --build build --parallel "$jobs" "${targets[@]}"; then
  # A build folder made before new Qt classes were added can keep stale
  # code-generator state; drop it once and build again.
  echo "build: retrying with fresh Qt code-generator state"
  find build -maxdepth 2 -type d -name '*_autogen' -exec rm -rf {} +
  configure "$@"
  cmake --build build --parallel "$jobs" "${targets[@]}"
fi
