#!/usr/bin/env bash
# Configures and builds into build/ (shared by run.sh and test.sh). The build
# type is Release, the same as the benchmark build (scripts/bench.sh): the
# program users run is the code the benchmark numbers were measured on.
# Arguments after the script name go to CMake and may choose another type.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
if ! cmake --build build --parallel "$(nproc)"; then
  # A build folder made before new Qt classes were added can keep stale
  # code-generator state; drop it once and build again.
  echo "build: retrying with fresh Qt code-generator state"
  find build -maxdepth 2 -type d -name '*_autogen' -exec rm -rf {} +
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build build --parallel "$(nproc)"
fi
