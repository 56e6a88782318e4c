# A live wallpaper the way xwinwrap makes it (`xwinwrap -fs -ov -- somnara-fluid --window-id WID`):
# an override-redirect window the screen's size, lowered below every other window. Ours draws in
# it, leaves a normal window above it untouched, and dies of SIGTERM with nothing on stderr.
import os
import signal
import subprocess
import sys

from harness import check, expect_drawing, main

MODULE = "fluid"
NORMAL = (100, 100, 200, 150)  # x, y, width, height of the window above the wallpaper
RED = b"\xff\x00\x00"


def window_maker(session, *args):
    helper = os.path.join(session.build_dir, "bin", "test-window")
    process = session.start_helper([helper, *args], stdout=subprocess.PIPE, text=True)
    window = process.stdout.readline().strip()
    check(window.startswith("0x"), f"test-window {' '.join(args)} made no window")
    return window


def xwinwrap(session):
    wallpaper = window_maker(session, "--override-redirect", "--lower")
    x, y, width, height = NORMAL
    window_maker(session, "--geometry", f"{width}x{height}+{x}+{y}", "--background", "ff0000")
    log = os.path.join(session.root, "ours.log")
    ours = session.start_as_user([session.program(MODULE), "--window-id", wallpaper], log=log)

    # The right half of the screen is wallpaper only.
    expect_drawing(session, "ours as wallpaper", ours.pid, region=(400, 0, 400, 600))
    session.shot(session.grab(), "xwinwrap-fluid")
    above = session.grab().crop(*NORMAL)
    check(above.colours() == {RED}, "the window above the wallpaper was drawn over")

    ours.send_signal(signal.SIGTERM)
    check(ours.wait(timeout=10) == -signal.SIGTERM,
          f"ours should die of SIGTERM, status {ours.returncode}")
    with open(log, errors="replace") as said:
        text = said.read()
    check(text == "", f"ours wrote to standard error: {text}")


if __name__ == "__main__":
    sys.exit(main(xwinwrap, "xwinwrap"))
