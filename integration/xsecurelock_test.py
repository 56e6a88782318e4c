# xsecurelock runs XSECURELOCK_SAVER as `program -root` with XSCREENSAVER_WINDOW in decimal: ours
# draws in the locker's window, and when the locker ends (SIGTERM to the saver's process group,
# the window taken away) ours ends too, with nothing on standard error.
import os
import re
import signal
import sys

from harness import check, environment_of, expect_drawing, main, processes, wait_until

MODULE = "fluid"


def xsecurelock(session):
    program = session.program(MODULE)
    log = os.path.join(session.root, "xsecurelock.log")
    # The authentication helper only starts on a key press, which the test never makes.
    locker = session.start_as_user(
        ["xsecurelock"], log=log, env=session.environment(XSECURELOCK_SAVER=program))

    pid = wait_until(lambda: session.ours(MODULE), 10, "our program under the locker")[0]
    check(processes()[pid][1] == [program, "-root"], f"command line {processes()[pid][1]}")
    window = environment_of(pid).get("XSCREENSAVER_WINDOW", "")
    check(re.fullmatch(r"[1-9][0-9]*", window), f"XSCREENSAVER_WINDOW {window!r}")
    picture, _ = expect_drawing(session, "ours under xsecurelock", pid)
    session.shot(picture, "xsecurelock-fluid")

    locker.send_signal(signal.SIGTERM)
    locker.wait(timeout=10)
    wait_until(lambda: not session.ours(MODULE), 10, "the locker's end to end ours")
    with open(log, errors="replace") as text:
        said = [line for line in text.read().splitlines() if f"somnara-{MODULE}" in line]
    check(not said, "ours wrote to standard error:\n" + "\n".join(said))


if __name__ == "__main__":
    sys.exit(main(xsecurelock, "xsecurelock"))
