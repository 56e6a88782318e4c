# Ours as a live wallpaper under a headless sway (`exec somnara-fluid -layer`): each output drawn
# full size and changing, the module's frames exactly (as `somnara record` writes them at the
# same size, scaled the same way), beneath an ordinary window (idle under a full-screen one), on an
# output added while it runs (within 2 s) and on one whose scale turns to 2, then 1.25, while it
# runs (one whose logical size is a whole number of pixels); only what changed is damaged.
import json
import os
import re
import signal
import subprocess
import sys
import time

from harness import check, main, wait_until
from wayland_harness import WaylandSession, ours_fraction, read_indexed_png, scaled_frame

MODULE = "fluid"
WIDTH, HEIGHT = 640, 480
MAX_FPS = 20  # lowered, so that few frames hold what it shows
RECORD_S = 60  # for the frames that hold what it showed
SWAY_TITLE_BAR = b"\x28\x55\x77"  # sway's colour for the focused window's title bar
HIDDEN_S = 2
HIDDEN_CPU_SHARE = 0.1  # of one core; drawing takes several times that, idling a small part


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def find_among_recorded(session, pictures, limit):
    """Each picture (what -> Image) is one of the frames `somnara record` writes, pixel for pixel.
    The frames are read as the record writes them and it stops once all are found (at most
    limit): its render thread runs at idle time, which a busy machine may give few frames a
    second. A few pixels pick the candidates; each candidate is then compared whole."""
    folder = os.path.join(session.root, "frames")
    recorder = subprocess.Popen(
        [session.somnara(), "--headless", "--screen", f"{WIDTH}x{HEIGHT}", "record", MODULE,
         "--frames", str(limit), "--out", folder], stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE, text=True)
    missing = dict(pictures)
    probes = {what: [(x, y) for x in range(3, picture.width, 97)
                     for y in range(5, picture.height, 89)] for what, picture in missing.items()}
    shown = {what: [picture.rgb[(y * picture.width + x) * 3:(y * picture.width + x) * 3 + 3]
                    for x, y in probes[what]] for what, picture in missing.items()}
    deadline = time.monotonic() + RECORD_S
    try:
        for k in range(limit):
            path = os.path.join(folder, f"frame-{k:06d}.png")  # each appears whole (renamed)
            while not os.path.exists(path) and recorder.poll() is None:
                check(time.monotonic() < deadline, f"somnara record: {k} frames in {RECORD_S} s")
                time.sleep(0.02)
            if not os.path.exists(path):
                break
            width, height, rows, colours = read_indexed_png(path)
            for what, picture in list(missing.items()):
                probed = [colours[rows[y * height // picture.height][x * width // picture.width]]
                          for x, y in probes[what]]
                if (probed == shown[what] and
                        scaled_frame(path, picture.width, picture.height).rgb == picture.rgb):
                    del missing[what]
            if not missing:
                break
    finally:
        recorder.terminate()
        _, errors = recorder.communicate(timeout=30)
    check(recorder.returncode in (0, -signal.SIGTERM), f"somnara record: {errors}")
    check(not missing,
          f"{', '.join(missing)}: not among the {k + 1} recorded frames")


def still_picture(session, pid, output, scale=None):
    """The output's picture while ours is stopped, once the last frame sent is on screen."""
    os.kill(pid, signal.SIGSTOP)
    try:
        time.sleep(0.3)
        return session.grab(output, scale=scale)
    finally:
        os.kill(pid, signal.SIGCONT)


def expect_drawn(session, output, what):
    def lit():
        picture = session.grab(output)
        return picture if ours_fraction(picture) > 0.9 else None

    first = wait_until(lit, 10, f"{what}: the whole output lit")
    wait_until(lambda: session.grab(output).rgb != first.rgb, 10, f"{what}: the picture to change")
    return first


def output_names(session):
    listed = session.swaymsg("-t", "get_outputs", "-r")
    check(listed.returncode == 0, f"swaymsg get_outputs: {listed.stderr}")
    return [o["name"] for o in json.loads(listed.stdout)]


def damages_only_changes(session):
    """A module that draws a few lines a frame (lorimet; this seed draws no whole frame early
    on) sends only those: after each surface's commit that asks for its size, the window's
    painting and the module's first frame, no commit damages the whole output."""
    ours, log = session.start_ours("lorimet", "-layer", "-seed", "2", WAYLAND_DEBUG="1")
    time.sleep(1.5)
    ours.send_signal(signal.SIGTERM)
    ours.wait(timeout=10)
    with open(log, errors="replace") as protocol:
        requests = re.findall(r"-> wl_surface@(\d+)\.(damage_buffer\((\d+), (\d+), (\d+), (\d+)\)"
                              r"|commit\(\))", protocol.read())
    rects, commits, late_whole = [], {}, 0
    for surface, request, *numbers in requests:
        if request == "commit()":
            commits[surface] = commits.get(surface, 0) + 1
            continue
        rect = tuple(map(int, numbers))
        rects.append(rect)
        if rect == (0, 0, WIDTH, HEIGHT) and commits.get(surface, 0) >= 3:
            late_whole += 1
    check(len(rects) > 10, f"{len(rects)} damaged rectangles in 1.5 s")
    check(late_whole == 0, f"{late_whole} of {len(rects)} damaged rectangles are a whole output")
    check(all(x + w <= WIDTH and y + h <= HEIGHT for x, y, w, h in rects),
          "damage beyond the output")


def sway_layer(session):
    # What it shows at each step, to be found among the recorded frames at the end.
    pictures = {}
    started = time.monotonic()
    ours, log = session.start_ours(MODULE, "-layer", "-max-fps", str(MAX_FPS))
    first = expect_drawn(session, "HEADLESS-1", "HEADLESS-1")
    check((first.width, first.height) == (WIDTH, HEIGHT), f"{first.width}x{first.height} shot")
    session.shot(first, "sway-layer-fluid")
    pictures["HEADLESS-1"] = still_picture(session, ours.pid, "HEADLESS-1")

    # An ordinary window lies above the background layer: sway's title bar over ours.
    flower = session.start_as_user(["weston-flower"])
    wait_until(lambda: b"weston.flower" in session.swaymsg("-t", "get_tree").stdout.encode(), 10,
               "the window in sway's tree")
    title_bar = wait_until(
        lambda: (lambda strip: strip if strip.colours() <= {SWAY_TITLE_BAR} else None)(
            session.grab("HEADLESS-1").crop(WIDTH // 2 - 40, 2, 80, 4)), 10,
        "sway's title bar above ours")
    check(title_bar, "no title bar")
    # Under a full-screen window sway asks ours for no frames: it draws none and idles.
    check(session.swaymsg('[app_id="org.freedesktop.weston.flower"]', "fullscreen",
                          "enable").returncode == 0, "swaymsg fullscreen failed")
    time.sleep(0.5)
    before = cpu_seconds(ours.pid)
    time.sleep(HIDDEN_S)
    used = cpu_seconds(ours.pid) - before
    check(used < HIDDEN_CPU_SHARE * HIDDEN_S, f"{used:.2f} s of CPU in {HIDDEN_S} s hidden")
    session.end(flower.pid)

    # An output added while it runs is drawn within 2 s.
    check(session.swaymsg("create_output").returncode == 0, "swaymsg create_output failed")
    added = wait_until(lambda: [n for n in output_names(session) if n != "HEADLESS-1"], 10,
                       "the new output")[0]
    created = time.monotonic()
    wait_until(lambda: ours_fraction(session.grab(added)) > 0.9, 2, f"{added} drawn")
    check(time.monotonic() - created < 2.5, f"{added} took more than 2 s")
    expect_drawn(session, added, added)
    # Both show the same picture: the output whose refresh comes later gets the newest frame too.
    os.kill(ours.pid, signal.SIGSTOP)
    try:
        time.sleep(0.3)
        check(session.grab("HEADLESS-1").rgb == session.grab(added).rgb,
              f"HEADLESS-1 and {added} show different pictures")
    finally:
        os.kill(ours.pid, signal.SIGCONT)

    # Scale 2 while it runs: the output has the same pixels, half the logical size; the picture
    # stays the module's frame at full resolution.
    check(session.swaymsg("output", "HEADLESS-1", "scale", "2").returncode == 0,
          "swaymsg output scale failed")
    time.sleep(0.5)
    scaled = expect_drawn(session, "HEADLESS-1", "HEADLESS-1 at scale 2")
    check((scaled.width, scaled.height) == (WIDTH, HEIGHT),
          f"{scaled.width}x{scaled.height} at scale 2")
    pictures["HEADLESS-1 at scale 2"] = still_picture(session, ours.pid, "HEADLESS-1")

    # A fractional scale: the output's own pixels are drawn, one for one (the compositor's
    # viewport maps them onto the smaller surface), not a larger picture scaled down.
    check(session.swaymsg("output", "HEADLESS-1", "scale", "1.25").returncode == 0,
          "swaymsg output scale 1.25 failed")
    time.sleep(0.5)
    pictures["HEADLESS-1 at scale 1.25"] = still_picture(session, ours.pid, "HEADLESS-1",
                                                         scale=1.25)
    # It has drawn at most MAX_FPS frames a second since it started (a second more for margin).
    drawn = int((time.monotonic() - started + 1) * MAX_FPS)

    ours.send_signal(signal.SIGTERM)
    check(ours.wait(timeout=10) == -signal.SIGTERM, f"status {ours.returncode}")
    with open(log, errors="replace") as said:
        text = said.read()
    check(text == "", f"ours wrote to standard error: {text}")
    find_among_recorded(session, pictures, drawn)
    damages_only_changes(session)


if __name__ == "__main__":
    sys.exit(main(sway_layer, "sway_layer", session_class=WaylandSession))
