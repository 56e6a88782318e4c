#!/usr/bin/env bash
# Makes the README's pictures again: for every module but the stub, a strip of four frames that
# `somnara record` wrote (the module's own pixels and palettes, seeded so each run gives the same
# strip), as docs/pictures/<module>.png. Needs a build (build/bin/somnara) and python3.
#
#   tools/make-pictures.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
somnara="$build/bin/somnara"
out="$root/docs/pictures"
# A small off-screen desktop keeps the pictures small; the frames start once each effect has built
# up its picture, and lie far enough apart to show how it moves.
screen=256x192
frames=(100 200 300 400)
modules=(ambrel tarsel dastrel feltrix harnow jorvel kessith fluid lorimet blobs)

[ -x "$somnara" ] || { echo "make-pictures: no $somnara; build first (tools/demo.sh or cmake)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
for module in "${modules[@]}"; do
  # A fresh profile: every module at its defaults, whatever the user set.
  "$somnara" --profile "$work/profile.db" --screen "$screen" record "$module" \
    --frames $((frames[-1] + 1)) --seed 1 --out "$work/$module" >/dev/null
  picked=()
  for frame in "${frames[@]}"; do picked+=("$(printf '%s/frame-%06d.png' "$work/$module" "$frame")"); done
  python3 "$root/tools/png_strip.py" "$out/$module.png" "${picked[@]}"
  echo "$out/$module.png"
done
