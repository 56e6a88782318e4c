# The host on Wayland: with only WAYLAND_DISPLAY set, `somnara run` opens SDL's wayland driver and
# its window appears in sway (a view in the tree, its picture on the output), then ends with 0.
import json
import os
import sys

from harness import check, main, wait_until
from wayland_harness import WaylandSession, ours_fraction, said


def views(session):
    tree = session.swaymsg("-t", "get_tree", "-r")
    check(tree.returncode == 0, f"swaymsg get_tree: {tree.stderr}")
    found, nodes = [], [json.loads(tree.stdout)]
    while nodes:
        node = nodes.pop()
        if node.get("app_id"):
            found.append(node["app_id"])
        nodes += node.get("nodes", []) + node.get("floating_nodes", [])
    return found


def sway_run(session):
    log = os.path.join(session.root, "run.log")
    run = session.start_as_user([session.somnara(), "run", "fluid", "--seconds", "4"], log=log,
                                env=session.environment(SDL_AUDIODRIVER="dummy"))
    wait_until(lambda: "somnara" in views(session), 10, "somnara's window in sway's tree")
    wait_until(lambda: ours_fraction(session.grab("HEADLESS-1")) > 0.9, 10,
               "somnara's picture on the output")
    code = run.wait(timeout=20)
    check(code == 0, f"somnara run: status {code}: {said(log)}")


if __name__ == "__main__":
    sys.exit(main(sway_run, "sway_run", session_class=WaylandSession))
