#!/usr/bin/env bash
# Builds with warnings as errors and runs every test; then builds again with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test once more.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$root/tools/install-packages.sh"

run_suite() { # build-dir, label of the tests to leave out (or ""), extra cmake options...
  local dir="$1" leave_out="$2"; shift 2
  cmake -S "$root" -B "$dir" -G Ninja -DSOMNARA_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    ctest --test-dir "$dir" -j"$jobs" --output-on-failure --timeout 300 \
    ${leave_out:+--label-exclude "$leave_out"}
}

run_suite "$root/build" "" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The real-daemon tests (label integration) test other programs with ours: once is enough.
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite "$root/build-sanitize" integration -DCMAKE_BUILD_TYPE=Debug -DSOMNARA_SANITIZE=ON
