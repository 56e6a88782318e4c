#!/usr/bin/env bash
# Builds and runs every benchmark: each effect's frame time beside a copy of the same bytes, the
# smoothing pass, the attractor and the video blit. Pass Google Benchmark options through, e.g.
# --benchmark_repetitions=5.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-packages.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$(nproc)"
for bench in "$root"/build/bin/*_bench; do
  echo "== $(basename "$bench")"
  "$bench" "$@"
done
