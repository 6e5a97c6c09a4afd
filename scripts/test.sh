#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
#
#   bash scripts/test.sh [ctest arguments]        the normal build in build/
#   bash scripts/test.sh --sanitize [--core] [ctest arguments]
#       the sanitizer leg: builds build-asan/ with AddressSanitizer and
#       UndefinedBehaviorSanitizer (leak checking on) and runs the tests there;
#       --core runs only the platform, analysis, acquisition and simulator tests.
#   bash scripts/test.sh --clang [ctest arguments]
#       builds build-clang/ with clang instead of g++ and runs the tests there,
#       so the tree stays free of warnings and passing with both compilers.
# KAVR_JOBS sets the number of compile jobs and of tests run at once (default:
# the number of processors); KAVR_WERROR=ON (or CI=true) makes warnings errors.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
export QT_QPA_PLATFORM=offscreen
jobs="${KAVR_JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "test: KAVR_JOBS must be a whole number above 0, not '$jobs'" >&2
  exit 2
fi
werror=()
if [ -n "${KAVR_WERROR:-}" ]; then
  werror=("-DKAVR_WERROR=${KAVR_WERROR}")
elif [ "${CI:-}" = "true" ]; then
  werror=(-DKAVR_WERROR=ON)
fi

sanitize=0
core=0
clang=0
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) sanitize=1 ;;
    --core) core=1 ;;
    --clang) clang=1 ;;
    *) break ;;
  esac
  shift
done
if [ "$clang" = 1 ] && [ "$sanitize" = 1 ]; then
  echo "test: --clang and --sanitize do not go together" >&2
  exit 2
fi

if [ "$clang" = 1 ]; then
  KAVR_WITH_CLANG=1 bash "$here/setup.sh"
  cmake -S "$root" -B "$root/build-clang" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
    "${werror[@]}" >/dev/null
  cmake --build "$root/build-clang" --parallel "$jobs"
  cd "$root/build-clang"
  exec ctest --output-on-failure --parallel "$jobs" "$@"
fi

bash "$here/setup.sh"

if [ "$sanitize" = 0 ]; then
  bash "$here/build.sh"
  cd "$root/build"
  exec ctest --output-on-failure --parallel "$jobs" "$@"
fi

core_tests=(test_platform test_analysis test_acquisition test_sim)
cmake -S "$root" -B "$root/build-asan" -G Ninja -DKAVR_SANITIZE=ON "${werror[@]}" >/dev/null
if [ "$core" = 1 ]; then
  cmake --build "$root/build-asan" --parallel "$jobs" --target "${core_tests[@]}"
else
  cmake --build "$root/build-asan" --parallel "$jobs"
fi

# Any report fails the test that caused it. Leaks are checked at every exit;
# the suppression file lists only leaks inside system libraries.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"

cd "$root/build-asan"
if [ "$core" = 1 ]; then
  echo "sanitizer leg: platform, analysis, acquisition and simulator tests only"
  exec ctest --output-on-failure --parallel "$jobs" -L '^(platform|analysis|acquisition|sim)$' "$@"
fi
echo "sanitizer leg: every test"
exec ctest --output-on-failure --parallel "$jobs" "$@"
