#!/usr/bin/env bash
# Configures and builds into build/ (shared by run.sh and test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja "$@" >/dev/null
if ! cmake --build build --parallel "$(nproc)"; then
  # A build folder made before new Qt classes were added can keep stale
  # code-generator state; drop it once and build again.
  echo "build: retrying with fresh Qt code-generator state"
  find build -maxdepth 2 -type d -name '*_autogen' -exec rm -rf {} +
  cmake -S . -B build -G Ninja "$@" >/dev/null
  cmake --build build --parallel "$(nproc)"
fi
