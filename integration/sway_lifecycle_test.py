# Ours on sway's layer surfaces as lockers and wallpaper tools run it: only the output named by
# -output or $SWAYLOCK_PLUGIN_OUTPUT_NAME; through a connection handed over in $WAYLAND_SOCKET
# with no $WAYLAND_DISPLAY (as swaylock-plugin hands it); ended by SIGTERM, SIGINT and SIGHUP,
# dying of each (SIGTERM within 200 ms); the compositor going away: status 1 within 1 s and one
# line, but silence when a stop signal follows at once (a locker's teardown).
import os
import signal
import socket
import sys
import time

from harness import check, main, wait_until
from wayland_harness import SWAY_EMPTY, WaylandSession, ours_fraction, said

MODULE = "fluid"
STOP_BOUND_S = 0.2
LOST_BOUND_S = 1.0


def lit(session, output):
    return ours_fraction(session.grab(output)) > 0.9


def drawn_on(session, output, ours):
    wait_until(lambda: lit(session, output) or ours.poll() is not None, 10, f"{output} drawn")
    check(ours.poll() is None, f"ours ended with status {ours.returncode}")


def only_on(session, wanted, other, *args, **env):
    ours, log = session.start_ours(MODULE, "-layer", *args, **env)
    drawn_on(session, wanted, ours)
    time.sleep(0.5)
    check(session.grab(other).colours() == {SWAY_EMPTY}, f"{other} drawn as well ({args}, {env})")
    ours.send_signal(signal.SIGTERM)
    ours.wait(timeout=10)
    check(said(log) == "", f"ours wrote to standard error: {said(log)}")


def dies_of(ours, log, signal_number, bound_s=None):
    sent = time.monotonic()
    ours.send_signal(signal_number)
    code = ours.wait(timeout=10)
    took = time.monotonic() - sent
    name = signal.Signals(signal_number).name
    check(code == -signal_number, f"{name}: status {code}, {said(log)}")
    check(bound_s is None or took < bound_s, f"{name}: died after {took:.3f} s")
    check(said(log) == "", f"{name}: ours wrote to standard error: {said(log)}")


def sway_lifecycle(session):
    check(session.swaymsg("create_output").returncode == 0, "swaymsg create_output failed")
    only_on(session, "HEADLESS-2", "HEADLESS-1", "-output", "HEADLESS-2")
    only_on(session, "HEADLESS-1", "HEADLESS-2", SWAYLOCK_PLUGIN_OUTPUT_NAME="HEADLESS-1")

    # A connection handed over as swaylock-plugin hands it: an open socket, no display name.
    connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    connection.connect(os.path.join(session.runtime, session.socket))
    fd = connection.fileno()
    os.set_inheritable(fd, True)
    ours, log = session.start_ours(MODULE, "-layer", "-output", "HEADLESS-1",
                                   WAYLAND_SOCKET=str(fd), WAYLAND_DISPLAY=None,
                                   pass_fds=(fd,))
    connection.close()
    drawn_on(session, "HEADLESS-1", ours)
    dies_of(ours, log, signal.SIGTERM, STOP_BOUND_S)

    for signal_number in (signal.SIGINT, signal.SIGHUP):
        ours, log = session.start_ours(MODULE, "-layer")
        drawn_on(session, "HEADLESS-1", ours)
        dies_of(ours, log, signal_number)

    # The compositor killed: one line, status 1, within the bound.
    ours, log = session.start_ours(MODULE, "-layer")
    drawn_on(session, "HEADLESS-1", ours)
    killed = time.monotonic()
    os.kill(session.compositor.pid, signal.SIGKILL)
    code = ours.wait(timeout=10)
    took = time.monotonic() - killed
    check(code == 1, f"status {code} after the compositor was killed: {said(log)}")
    check(took < LOST_BOUND_S, f"ended {took:.3f} s after the compositor was killed")
    check(said(log).count("\n") == 1 and "Wayland" in said(log), f"said: {said(log)!r}")

    # A locker's teardown: the connection goes, the stop signal follows at once.
    session.restart_compositor()
    ours, log = session.start_ours(MODULE, "-layer")
    drawn_on(session, "HEADLESS-1", ours)
    os.kill(session.compositor.pid, signal.SIGKILL)
    time.sleep(0.05)
    dies_of(ours, log, signal.SIGTERM)


if __name__ == "__main__":
    sys.exit(main(sway_lifecycle, "sway_lifecycle", session_class=WaylandSession))
