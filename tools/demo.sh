#!/usr/bin/env bash
# Builds everything and runs the demo: every module in turn, on screen when there is a display,
# else as short recordings in ./demo/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-packages.sh"
# The options of tools/test.sh's first pass, so that the two share build/ without rebuilding.
cmake -S "$root" -B "$root/build" -G Ninja -DSOMNARA_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$(nproc)"
exec "$root/build/bin/somnara" demo "$@"
