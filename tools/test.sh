#!/usr/bin/env bash
# Checks the tree's formatting; builds with warnings as errors and runs every test; builds with
# clang and its warnings as errors (a build only); then builds again with AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer and runs every test once more; then once more with
# ThreadSanitizer. Every pass runs whatever the one before gave; the end says which passed and
# which failed, and the status is 1 when any failed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$root/tools/install-packages.sh"
# The daemons refuse root: run as root, the daemon tests run them (and ours) as this user.
if [ "$(id -u)" -eq 0 ] && ! id -u somnara-test >/dev/null 2>&1; then
  useradd --system --create-home somnara-test
fi

run_suite() { # build-dir, ctest options..., --, extra cmake options...
  local dir="$1"; shift
  local ctest_options=()
  while [[ $# -gt 0 && "$1" != "--" ]]; do ctest_options+=("$1"); shift; done
  shift
  cmake -S "$root" -B "$dir" -G Ninja -DSOMNARA_WERROR=ON "$@" >/dev/null || return 1
  # The build runs the programs too (they print their files for the daemons).
  ${SOMNARA_TEST_WRAPPER:-} cmake --build "$dir" -j"$jobs" || return 1
  # Tests on a real X server with a window manager or a daemon depend on other programs' timing
  # on a loaded machine: a test that fails is run once more (its first output is still shown), and
  # one that fails twice fails the run.
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ${SOMNARA_TEST_WRAPPER:-} \
    ctest --test-dir "$dir" -j"$jobs" --output-on-failure --timeout 300 --repeat until-pass:2 \
    "${ctest_options[@]}"
}

passed=() failed=()
step() { # name, command...: runs the command as one step, whatever the steps before it gave
  local name="$1"; shift
  echo "=== test.sh: $name"
  if "$@"; then passed+=("$name"); else failed+=("$name"); fi
}
pass() { # name, what run_suite takes...
  local name="$1"; shift
  step "the $name pass" run_suite "$@"
}
# Clang's warnings beside gcc's, unoptimised since nothing runs from this build.
clang_build() {
  CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-clang" -G Ninja -DSOMNARA_WERROR=ON \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 >/dev/null &&
    cmake --build "$root/build-clang" -j"$jobs"
}

step "the format check" "$root/tools/format-check.sh"

pass plain "$root/build" -- -DCMAKE_BUILD_TYPE=RelWithDebInfo
step "the clang build" clang_build
export UBSAN_OPTIONS=print_stacktrace=1
# The real-daemon tests (label integration) test other programs with ours: once is enough.
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$root/tools/lsan.supp print_suppressions=0" \
  pass "address and undefined-behaviour sanitizer" "$root/build-sanitize" \
  --label-exclude integration -- -DCMAKE_BUILD_TYPE=Debug -DSOMNARA_SANITIZE=ON
# ThreadSanitizer maps its shadow memory at fixed addresses, which address-space randomisation may
# already have taken: setarch -R turns it off for the build and the tests. Faults are the subject
# of the crash tests, so TSan leaves the fatal signals to them. Left out:
# the stack-size test, since TSan's per-thread state lives in static TLS, which glibc carves from
# the thread's own stack.
TSAN_OPTIONS="suppressions=$root/tools/tsan.supp handle_segv=0 handle_sigbus=0 handle_sigfpe=0 second_deadlock_stack=1" \
  SOMNARA_TEST_WRAPPER="setarch -R" \
  pass "thread sanitizer" "$root/build-tsan" --label-exclude integration \
  -E '^Threads\.HaveAStackOfAtLeastASaneSize$' \
  -- -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOMNARA_TSAN=ON

echo "=== test.sh: ${#passed[@]} of $((${#passed[@]} + ${#failed[@]})) steps passed"
for name in "${passed[@]}"; do echo "passed: $name"; done
for name in "${failed[@]}"; do echo "FAILED: $name"; done
[ "${#failed[@]}" -eq 0 ]
