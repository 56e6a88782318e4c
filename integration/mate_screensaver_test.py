# mate-screensaver (standing in for xfce4-screensaver, which works the same way) finds our saver by
# its desktop entry under ~/.local/share/applications/screensavers/ and runs it in its window; while
# its unlock dialog is up it stops the saver with SIGSTOP and resumes it with SIGCONT when the
# dialog goes. Ours must survive the stop and carry on where it was instead of jumping ahead by the
# time it stood still.
#
# mate-screensaver runs only savers that live in the hack folder /usr/libexec/xscreensaver, so the
# test mounts a folder holding ours there, in a mount namespace of the daemon's own (root only;
# skipped elsewhere).
import os
import subprocess
import sys
import time

from harness import check, environment_of, expect_drawing, main, process_state, wait_until

MODULE = "tarsel"  # a fade whose triangle bounces steadily across the picture, so a jump shows
HACK_FOLDER = "/usr/libexec/xscreensaver"
STOP_S = 3  # how long the unlock dialog stands
SKIP = 77  # CTest's SKIP_RETURN_CODE for this test


def start_daemon(session, env):
    hacks = os.path.join(session.root, "hacks")
    os.mkdir(hacks, 0o755)
    os.symlink(session.program(MODULE), os.path.join(hacks, f"somnara-{MODULE}"))
    user = session.user
    mount_then_run = 'mount --bind "$1" "$2" && shift 2 && exec "$@"'
    session.start_as_user(
        ["unshare", "--mount", "--propagation", "private", "sh", "-c", mount_then_run, "sh",
         hacks, HACK_FOLDER, "setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}",
         "--init-groups", "--", "mate-screensaver", "--no-daemon", "--debug"],
        log=os.path.join(session.root, "mate-screensaver.log"), env=env, as_user=False)


def press(session, key):
    """A key as a person types it, through the X server's test extension."""
    typed = subprocess.run(["xdotool", "key", key], env=session.environment(), timeout=10)
    check(typed.returncode == 0, f"xdotool key {key}")


def mate_screensaver(session):
    session.write_user_file(f".local/share/applications/screensavers/somnara-{MODULE}.desktop",
                            "\n".join(["[Desktop Entry]", "Type=Application", "Name=Tarsel",
                                       f"Exec={HACK_FOLDER}/somnara-{MODULE} --root",
                                       "Categories=Screensaver;", ""]))
    # GSettings in a key file of the temporary HOME: no settings service needed.
    session.write_user_file(".config/glib-2.0/settings/keyfile", "\n".join([
        "[org/mate/screensaver]", "mode='single'", f"themes=['screensavers-somnara-{MODULE}']",
        "lock-enabled=true", "idle-activation-enabled=false", ""]))
    bus = os.path.join(session.runtime, "bus")
    env = session.environment(GSETTINGS_BACKEND="keyfile",
                              DBUS_SESSION_BUS_ADDRESS=f"unix:path={bus}")
    session.start_as_user(["dbus-daemon", "--session", "--nofork", f"--address=unix:path={bus}"],
                          log=os.path.join(session.root, "dbus.log"), env=env)
    wait_until(lambda: os.path.exists(bus), 10, "the session bus")
    start_daemon(session, env)
    wait_until(lambda: session.run_as_user(["mate-screensaver-command", "--lock"],
                                           env=env).returncode == 0 and session.ours_by_path(
        f"{HACK_FOLDER}/somnara-{MODULE}"), 15, "the daemon to run ours")

    pid = session.ours_by_path(f"{HACK_FOLDER}/somnara-{MODULE}")[0]
    window = environment_of(pid).get("XSCREENSAVER_WINDOW", "")
    check(window.startswith("0x"), f"XSCREENSAVER_WINDOW {window!r}")
    expect_drawing(session, "ours under mate-screensaver", pid)

    one_frame = session.grab()
    time.sleep(0.2)
    step = session.grab().mean_difference(one_frame)  # how far 0.2 s of animation goes
    # A key brings up the unlock dialog, and the daemon stops ours while it stands; Escape takes
    # it down, and the daemon lets ours go on.
    before = session.grab()
    press(session, "a")
    wait_until(lambda: process_state(pid) == "T", 10, "the daemon to stop ours for its dialog")
    time.sleep(STOP_S)
    press(session, "Escape")
    wait_until(lambda: process_state(pid) not in ("T", None), 10, "the daemon to resume ours")
    # The daemon clears its window as the dialog goes, and ours paints it again at its next
    # frame: the first lit picture that differs is ours again.
    after = wait_until(lambda: (lambda i: i if i.rgb != before.rgb and i.lit_fraction() > 0.02
                                else None)(session.grab()), 10, "ours to draw again after the dialog")
    check(session.ours_by_path(f"{HACK_FOLDER}/somnara-{MODULE}") == [pid],
          "ours did not survive the stop")
    time.sleep(STOP_S)
    later = session.grab()
    session.shot(later, f"mate-screensaver-{MODULE}")
    span = later.mean_difference(after)  # how far the stop's length of animation goes
    resumed = after.mean_difference(before)
    print(f"after the stop: {resumed:.2f} from the last picture; {span:.2f} over {STOP_S} s "
          f"of running; {step:.2f} over 0.2 s")
    check(span > 2 * step, f"the animation barely moves ({step:.2f} in 0.2 s, {span:.2f} in "
          f"{STOP_S} s): the jump test would prove nothing")
    check(resumed < span / 2, f"ours jumped ahead after the stop: {resumed:.2f} from the last "
          f"picture, {span:.2f} over {STOP_S} s of running")
    with open(os.path.join(session.root, "mate-screensaver.log"), errors="replace") as log:
        said = [line for line in log.read().splitlines() if f"somnara-{MODULE}:" in line]
    check(not said, "ours wrote to standard error:\n" + "\n".join(said))


if __name__ == "__main__":
    if os.geteuid() != 0 or subprocess.run(["unshare", "--mount", "true"]).returncode != 0:
        print("SKIP mate-screensaver: mounting ours into its hack folder needs root (and a "
              "machine that lets root mount)")
        sys.exit(SKIP)
    sys.exit(main(mate_screensaver, "mate-screensaver"))
