# XScreenSaver runs our program from a programs: line: it draws in the daemon's window, a cycle
# to the next hack and back (-next, -prev) replaces and restarts it, deactivating ends it, and the
# daemon's verbose log has no complaint about it.
import os
import re
import sys

from harness import check, environment_of, expect_drawing, main, processes, wait_until

MODULE = "fluid"
PEER = "greynetic"  # a stock hack, second on the list, so that a cycle leaves ours
# The lines the daemon writes about a hack that behaves; anything else naming ours is a complaint
# (exited abnormally, did not die) or our own standard error.
GOOD_LINES = [r'forked "{program} --root" in pid \d+', r"killing pid \d+ \({program}\)",
              r"child pid \d+ \({program}\) exited normally with SIGTERM",
              r"child pid \d+ \({program}\) stopped with SIGSTOP"]  # the test stops it


def command(session, verb, expect):
    result = session.run_as_user(["xscreensaver-command", verb])
    return result.returncode == 0 and expect in result.stdout + result.stderr


def peer_running(session):
    return any(words[:1] == [PEER] and session.started_here(pid)
               for pid, (_, words) in processes().items())


def xscreensaver(session):
    program = session.program(MODULE)
    session.write_user_file(".xscreensaver", "\n".join([
        "mode: one", "selected: 0", "lock: False", "splash: False", "fade: False",
        "unfade: False", "timeout: 0:30:00", "cycle: 0:10:00",
        f"programs: {program} --root \\n\\", f"  {PEER} --root \\n", ""]))
    log = os.path.join(session.root, "xscreensaver.log")
    session.start_as_user(["xscreensaver", "-no-splash", "-verbose"], log=log)
    wait_until(lambda: command(session, "-activate", "blanking"), 15, "the daemon to blank")

    first = wait_until(lambda: session.ours(MODULE), 10, "our program under the daemon")[0]
    environment = environment_of(first)
    check(re.fullmatch(r"0x[0-9a-fA-F]+", environment.get("XSCREENSAVER_WINDOW", "")),
          f"XSCREENSAVER_WINDOW {environment.get('XSCREENSAVER_WINDOW')!r}")
    picture, _ = expect_drawing(session, "ours under xscreensaver", first)
    session.shot(picture, "xscreensaver-fluid")

    check(command(session, "-next", "cycling"), "xscreensaver-command -next")
    wait_until(lambda: not session.ours(MODULE), 10, "the cycle to end ours")
    wait_until(lambda: peer_running(session), 10, f"the cycle to start {PEER}")
    check(command(session, "-prev", "cycling"), "xscreensaver-command -prev, back to ours")
    again = wait_until(lambda: session.ours(MODULE), 10, "ours restarted by the cycle")
    check(first not in again, "the cycle did not restart our program")
    expect_drawing(session, "ours after the cycle", again[0])

    check(command(session, "-deactivate", "deactivating"), "xscreensaver-command -deactivate")
    wait_until(lambda: not session.ours(MODULE), 10, "deactivation to end ours")

    good = [re.compile(line.format(program=re.escape(program))) for line in GOOD_LINES]
    with open(log, errors="replace") as text:
        lines = text.read().splitlines()
    ours = [line for line in lines if program in line or f"somnara-{MODULE}:" in line]
    # On deactivation the daemon ends its graphics helper, which ends ours without logging it.
    check(any(f"pid {first} " in l and "exited normally with SIGTERM" in l for l in ours),
          "the log should show the cycle's SIGTERM ending ours:\n" + "\n".join(ours))
    for line in ours:
        check(any(g.search(line) for g in good), f"the daemon's log: {line}")


if __name__ == "__main__":
    sys.exit(main(xscreensaver, "xscreensaver"))
