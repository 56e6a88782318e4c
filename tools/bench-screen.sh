#!/usr/bin/env bash
# On-screen benchmark of our screen-saver programs beside their nearest XScreenSaver hacks and
# beside the floor: each draws into a window of the screen's size on one Xvfb, interleaved and
# repeated, and the table gives CPU seconds per second (the program's process tree plus the X
# server, from /proc), frames per second (X Damage reports on the window, counted by
# build/bin/damage-count), CPU milliseconds per frame, and ours/peer per frame. The floor is
# build/bin/xshm-floor putting, frame for frame, only where the module's recorded frames change
# colour (its CPU and the server's per frame), plus the module's kernel time per frame from its
# benchmark (tools/bench.sh; "-" where no benchmark has the module's image size); ours/floor is
# also given for each round on its own, since runs of the same program differ. Then ours again
# on the background layer of a headless sway's output of the same size (-layer; CPU = program +
# sway, frames = the surface commits in its protocol log, which costs it a little), when sway is
# installed. A measurement,
# not a pass/fail test.
#
#   tools/bench-screen.sh [-b BUILD] [-g WxH] [-r ROUNDS] [-s SECONDS] [-w WARMUP] [MODULE...]
#     -b BUILD    build folder with bin/somnara-<module>, test-window, damage-count, xshm-floor
#                 and the benchmarks (default build)
#     -g WxH      screen size (default 1920x1080; 3840x2160 for a 4K screen)
#     -r ROUNDS   rounds, each running every program once (default 3)
#     -s SECONDS  measured seconds per run (default 4)
#     -w WARMUP   seconds between the start and the measurement (default 2)
#     MODULE      modules to compare (default all ten); about 4*(WARMUP+SECONDS) s per module and round
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build" rounds=3 seconds=4 warmup=2 screen=1920x1080
while getopts "b:g:r:s:w:" option; do
  case "$option" in
    b) build="$(cd "$OPTARG" && pwd)" ;;
    g) screen="$OPTARG" ;;
    r) rounds="$OPTARG" ;;
    s) seconds="$OPTARG" ;;
    w) warmup="$OPTARG" ;;
    *) sed -n '16,23p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
for number in "$rounds" "$seconds" "$warmup"; do
  [[ "$number" =~ ^[0-9]+$ && "$number" -gt 0 ]] || { echo "bench-screen: $number is no positive whole number" >&2; exit 2; }
done
[[ "$screen" =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "bench-screen: $screen is no screen size WxH" >&2; exit 2; }
screen_width="${BASH_REMATCH[1]}"
modules=("$@")
[ ${#modules[@]} -gt 0 ] || modules=(ambrel tarsel dastrel feltrix harnow jorvel kessith fluid lorimet blobs)
hacks=/usr/libexec/xscreensaver

peer_of() { # the XScreenSaver hack nearest to a module
  case "$1" in
    jorvel | kessith | fluid) echo interference ;;
    blobs) echo metaballs ;;
    harnow) echo ifs ;;
    lorimet) echo qix ;;
    ambrel | tarsel | dastrel | feltrix) echo fadeplot ;;
    *) echo "bench-screen: no peer known for $1" >&2; exit 2 ;;
  esac
}
for m in "${modules[@]}"; do
  [ -x "$build/bin/somnara-$m" ] || { echo "bench-screen: no $build/bin/somnara-$m" >&2; exit 2; }
  [ -x "$hacks/$(peer_of "$m")" ] || { echo "bench-screen: no $hacks/$(peer_of "$m")" >&2; exit 2; }
done

work="$(mktemp -d)"
pids=()
cleanup() {
  # The servers, and whatever run was under way when the benchmark was stopped.
  for pid in "${pids[@]}" $(jobs -p); do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

Xvfb -displayfd 3 -screen 0 "${screen}x24" -br -nolisten tcp -noreset -s 0 3>"$work/display" \
  >/dev/null 2>&1 &
xvfb=$!
pids+=("$xvfb")
for _ in $(seq 100); do grep -q . "$work/display" && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
tick="$(getconf CLK_TCK)"

ticks_of_tree() { # utime+stime of a process and its children, in clock ticks
  local total=0 pid
  for pid in "$1" $(ps -o pid= --ppid "$1"); do
    [ -r "/proc/$pid/stat" ] || continue
    # the fields after the command name (which may hold spaces): utime is 14th, stime 15th
    set -- $(sed 's/.*) //' "/proc/$pid/stat")
    total=$((total + ${12} + ${13}))
  done
  echo "$total"
}

# Runs command... with -window-id in a fresh window of the screen's size, lets it warm up, then
# runs "probe label wid pid" on it and ends both.
in_window() { # probe label command...
  local probe="$1" label="$2"; shift 2
  coproc window { exec "$build/bin/test-window"; }
  local window_pid=$! wid
  read -r wid <&"${window[0]}"
  "$@" -window-id "$wid" >"$work/program.out" 2>&1 &
  local program=$!
  # The floor reads and compares its frames first and says when it starts putting them.
  if [[ "$label" == floor:* ]]; then
    for _ in $(seq 1200); do grep -q ready "$work/program.out" && break; sleep 0.05; done
  fi
  sleep "$warmup"
  "$probe" "$label" "$wid" "$program"
  kill "$program" "$window_pid"
  wait "$program" "$window_pid" 2>/dev/null || true
}

cpu_and_frames() { # label wid pid -> "label cpu_ticks frames"
  local before server_before frames
  before="$(ticks_of_tree "$3")" server_before="$(ticks_of_tree "$xvfb")"
  frames="$("$build/bin/damage-count" "$2" "$seconds")"
  echo "$1 $(($(ticks_of_tree "$3") - before + $(ticks_of_tree "$xvfb") - server_before)) $frames"
}

measure() { # label command... -> "label cpu_ticks frames" on stdout
  in_window cpu_and_frames "$@"
}

# The frames the floor puts: each module's own, recorded at the screen's size with the seed ours
# runs with, from where the measurement starts (the warm-up at 60 frames a second); a few
# seconds of them, fewer on large screens, played in a loop.
kept=120
[ "$screen_width" -le 1920 ] || kept=60
for m in "${modules[@]}"; do
  mkdir "$work/frames-$m"
  SDL_VIDEODRIVER=offscreen "$build/bin/somnara" --headless --screen "$screen" record "$m" \
    --frames $((warmup * 60 + kept)) --seed 1 --out "$work/frames-$m" >/dev/null
  for ((k = 0; k < warmup * 60; k++)); do rm "$work/frames-$m/$(printf 'frame-%06d.png' "$k")"; done
done

image_size() { # width and height of a module's recorded frames
  local first
  first="$(ls "$work/frames-$1" | head -n1)"
  od -An -tu1 -j16 -N8 "$work/frames-$1/$first" |
    awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}

kernel_ms() { # the module's kernel per frame at its image size, from its benchmark; "-" if none
  local m="$1" w h bench filter
  read -r w h < <(image_size "$m")
  case "$m" in
    ambrel | tarsel | dastrel | feltrix) bench=fade_fade_bench filter="^$m/$w/$h\$" ;;
    harnow) bench=harnow_ifs_bench filter="^harnow/w:$w/h:$h/points:20000\$" ;;
    *) bench=fluid_effects_bench filter="^$m/${w}x$h\$" ;;
  esac
  "$build/bin/$bench" --benchmark_filter="$filter" --benchmark_min_time=0.2 \
    --benchmark_out="$work/kernel-$m.csv" --benchmark_out_format=csv >/dev/null 2>&1 || true
  awk -F, '
    $1 ~ /^"/ { unit = $5; gsub(/"/, "", unit); scale = unit == "ns" ? 1e-6 : unit == "us" ? 1e-3 : unit == "ms" ? 1 : 1000
                printf "%.3f\n", $4 * scale; found = 1; exit }
    END { if (!found) print "-" }' "$work/kernel-$m.csv" 2>/dev/null || echo "-"
}

drawn_share() { # label wid pid -> "label share"
  echo "$1 $("$build/bin/xshm-damage-share" "$2" "$seconds" | cut -d' ' -f2)"
}

share() { # label command... -> "label share" on stdout: the window's share drawn per frame
  in_window drawn_share "$@"
}

echo "bench-screen: ${#modules[@]} modules, $rounds rounds of ${seconds} s after ${warmup} s, $DISPLAY" >&2
# sway refuses root: as root it runs (with ours) as the test user tools/test.sh makes.
as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid=somnara-test --regid=somnara-test --clear-groups)
sway_pid=""
if command -v sway >/dev/null && { [ ${#as_user[@]} -eq 0 ] || id -u somnara-test >/dev/null 2>&1; }; then
  chmod 755 "$work" # the test user's sway and ours reach their folder in it
  mkdir -m 755 "$work/sway" && mkdir -m 700 "$work/sway/run"
  [ ${#as_user[@]} -eq 0 ] || chown somnara-test "$work/sway/run"
  echo "output * mode $screen" >"$work/sway/config"
  chmod 644 "$work/sway/config"
  env -i PATH="$PATH" HOME="$work/sway" XDG_RUNTIME_DIR="$work/sway/run" WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman "${as_user[@]}" sway -c "$work/sway/config" \
    >/dev/null 2>&1 &
  sway_pid=$!
  pids+=("$sway_pid")
  for _ in $(seq 100); do [ -S "$work/sway/run/wayland-1" ] && break; sleep 0.05; done
fi

measure_layer() { # module -> "layer:module cpu_ticks frames" on stdout
  env -i PATH="$PATH" HOME="$work/sway" XDG_RUNTIME_DIR="$work/sway/run" WAYLAND_DISPLAY=wayland-1 \
    WAYLAND_DEBUG=1 "${as_user[@]}" "$build/bin/somnara-$1" -layer -seed 1 2>"$work/sway/protocol" &
  local program=$!
  sleep "$warmup"
  local before server_before commits
  commits_so_far() { grep -c 'wl_surface@[0-9]*\.commit()' "$work/sway/protocol" || true; }
  before="$(ticks_of_tree "$program")" server_before="$(ticks_of_tree "$sway_pid")"
  commits="$(commits_so_far)"
  sleep "$seconds"
  local ticks=$(($(ticks_of_tree "$program") - before + $(ticks_of_tree "$sway_pid") - server_before))
  echo "layer:$1 $ticks $(($(commits_so_far) - commits))"
  kill "$program"
  wait "$program" 2>/dev/null || true
}

for round in $(seq "$rounds"); do
  for m in "${modules[@]}"; do
    measure "ours:$m" "$build/bin/somnara-$m" -seed 1 >>"$work/samples"
    measure "peer:$m" "$hacks/$(peer_of "$m")" >>"$work/samples"
    [ -z "$sway_pid" ] || measure_layer "$m" >>"$work/samples"
    measure "floor:$m" "$build/bin/xshm-floor" --frames "$work/frames-$m" >>"$work/samples"
  done
  echo "bench-screen: round $round done" >&2
done
# What each sends, measured apart: the damage reports' rectangles load the server.
for m in "${modules[@]}"; do
  share "ours:$m" "$build/bin/somnara-$m" -seed 1 >>"$work/shares"
  share "floor:$m" "$build/bin/xshm-floor" --frames "$work/frames-$m" >>"$work/shares"
done

echo
echo "$screen window on Xvfb; $rounds rounds of $seconds s; CPU = program tree + X server;"
echo "floor = xshm-floor's puts of the recorded colour changes + the kernel's time per frame;"
echo "sent = share of the picture put per frame, measured in a pass of its own."
echo
echo "| module | peer | ours CPU s/s | peer CPU s/s | ours fps | peer fps | ours CPU ms/frame | peer CPU ms/frame | ours/peer per frame | puts ms/frame | kernel ms/frame | floor ms/frame | ours/floor | ours/floor by round | ours sent | floor sent |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for m in "${modules[@]}"; do
  awk -v m="$m" -v peer="$(peer_of "$m")" -v tick="$tick" -v time="$((rounds * seconds))" \
      -v kernel="$(kernel_ms "$m")" -v sent="$(awk -v m="$m" '$1 == "ours:" m { print $2 }' "$work/shares")" \
      -v floorSent="$(awk -v m="$m" '$1 == "floor:" m { print $2 }' "$work/shares")" '
    # CPU milliseconds per frame (0 without frames); the floor adds the kernel where one is known.
    function perFrame(ticks, frames) { return frames ? 1000 * ticks / tick / frames : 0 }
    function withKernel(ms) { return kernel == "-" ? ms : ms + kernel }
    $1 == "ours:" m { ct += $2; cf += $3; ++ours; ort[ours] = $2; orf[ours] = $3 }
    $1 == "peer:" m { pt += $2; pf += $3 }
    $1 == "floor:" m { ft += $2; ff += $3; ++floors; frt[floors] = $2; frf[floors] = $3 }
    END {
      # Each round on its own: how far apart the rounds are shows how far the table can be trusted.
      byRound = ""
      for (r = 1; r <= ours && r <= floors; ++r) {
        rf = frf[r] ? withKernel(perFrame(frt[r], frf[r])) : 0
        byRound = byRound (r > 1 ? " " : "") \
                  ((orf[r] && rf) ? sprintf("%.2f", perFrame(ort[r], orf[r]) / rf) : "-")
      }
      oc = ct / tick / time; pc = pt / tick / time; of = cf / time; pfps = pf / time
      om = perFrame(ct, cf); pm = perFrame(pt, pf); fm = perFrame(ft, ff)
      floor = withKernel(fm)
      printf "| %s | %s | %.2f | %.2f | %.1f | %.1f | %.2f | %.2f | %s | %.2f | %s | %s%.2f | %s | %s | %.1f%% | %.1f%% |\n",
             m, peer, oc, pc, of, pfps, om, pm, (om && pm) ? sprintf("%.2f", om / pm) : "-", fm,
             kernel, kernel == "-" ? ">" : "", floor, (om && floor) ? sprintf("%.2f", om / floor) : "-",
             byRound, 100 * sent, 100 * floorSent
    }' "$work/samples"
done

[ -n "$sway_pid" ] || { echo; echo "(sway is not installed: no Wayland figures)"; exit 0; }
echo
echo "Ours on a $screen output of a headless sway (-layer, pixman); CPU = program tree + sway."
echo
echo "| module | ours CPU s/s | ours fps | ours CPU ms/frame |"
echo "|---|---:|---:|---:|"
for m in "${modules[@]}"; do
  awk -v m="$m" -v tick="$tick" -v time="$((rounds * seconds))" '
    $1 == "layer:" m { lt += $2; lf += $3 }
    END { printf "| %s | %.2f | %.1f | %.2f |\n", m, lt / tick / time, lf / time, lf ? 1000 * lt / tick / lf : 0 }
  ' "$work/samples"
done
