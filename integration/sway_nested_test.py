# An output removed while ours runs: headless sway outputs cannot be unplugged, so a sway runs
# nested in the test's headless one, where its outputs are windows. Ours draws on both of the
# nested sway's outputs; once the first output's window is closed, it goes on drawing the other,
# full size at that output's new size, and still dies of SIGTERM with nothing on standard error.
import glob
import json
import os
import signal
import sys

from harness import check, main, wait_until
from wayland_harness import WaylandSession, ours_fraction, said

MODULE = "fluid"


def nested_outputs(session, ipc):
    listed = session.swaymsg("-t", "get_outputs", "-r", ipc=ipc)
    return [o["name"] for o in json.loads(listed.stdout)] if listed.returncode == 0 else []


def drawing(session, socket, output, what):
    def drawn():
        picture = session.grab(output, socket)
        return picture if ours_fraction(picture) > 0.9 else None

    first = wait_until(drawn, 10, f"{what}: {output} drawn")
    wait_until(lambda: session.grab(output, socket).rgb != first.rgb, 10,
               f"{what}: {output} changing")


def sway_nested(session):
    before = set(glob.glob(os.path.join(session.runtime, "*")))
    config = os.path.join(session.root, "nested.config")
    open(config, "w").close()
    os.chmod(config, 0o644)
    session.start_as_user(["sway", "-c", config], log=os.path.join(session.root, "nested.log"),
                          env=session.environment(WLR_BACKENDS="wayland",
                                                  WLR_LIBINPUT_NO_DEVICES="1",
                                                  WLR_RENDERER="pixman"))

    def new(pattern):
        found = set(glob.glob(os.path.join(session.runtime, pattern))) - before
        return sorted(p for p in found if not p.endswith(".lock"))

    socket = os.path.basename(wait_until(lambda: new("wayland-*"), 15, "the nested socket")[0])
    ipc = wait_until(lambda: new("sway-ipc.*"), 15, "the nested IPC socket")[0]
    wait_until(lambda: nested_outputs(session, ipc) == ["WL-1"], 15, "the nested output")
    check(session.swaymsg("create_output", ipc=ipc).returncode == 0, "create_output failed")
    wait_until(lambda: len(nested_outputs(session, ipc)) == 2, 10, "a second nested output")

    ours, log = session.start_ours(MODULE, "-layer", WAYLAND_DISPLAY=socket)
    for output in ("WL-1", "WL-2"):
        drawing(session, socket, output, "two outputs")

    # Closing the output's window in the outer sway unplugs it from the nested one. WL-1 came
    # first, so the desktop had its size: the desktop moves to WL-2.
    check(session.swaymsg('[title="WL-1$"]', "kill").returncode == 0, "closing WL-1 failed")
    wait_until(lambda: nested_outputs(session, ipc) == ["WL-2"], 10, "WL-1 to go")
    check(ours.poll() is None, f"ours ended with status {ours.returncode}: {said(log)}")
    drawing(session, socket, "WL-2", "after WL-1 went")

    ours.send_signal(signal.SIGTERM)
    check(ours.wait(timeout=10) == -signal.SIGTERM, f"status {ours.returncode}: {said(log)}")
    check(said(log) == "", f"ours wrote to standard error: {said(log)}")


if __name__ == "__main__":
    sys.exit(main(sway_nested, "sway_nested", session_class=WaylandSession))
