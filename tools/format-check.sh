#!/usr/bin/env bash
# Fails, naming each one, when a C or C++ file of the tree is not as clang-format (with the
# checked-in .clang-format) would write it. `clang-format -i FILE` mends one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.c' '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build\* -prune -o \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print)
fi
# clang-format names each place that would change as FILE:LINE:COLUMN: error: ...
report="$(clang-format --dry-run --Werror "${files[@]}" 2>&1)" || true
mapfile -t unformatted < <(grep -oP '^[^:]+(?=:[0-9]+:[0-9]+: error)' <<<"$report" | sort -u)
if [[ ${#unformatted[@]} -gt 0 ]]; then
  printf 'not formatted (clang-format -i FILE mends it): %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "format check: ${#files[@]} files as clang-format writes them"
