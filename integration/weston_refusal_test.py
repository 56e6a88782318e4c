# A compositor without layer surfaces (weston's headless backend): -layer is refused at once with
# status 2 and one line naming the protocol it lacks, and nothing is left running.
import sys

from harness import check, main
from wayland_harness import WaylandSession, said

MODULE = "fluid"


def weston_refusal(session):
    ours, log = session.start_ours(MODULE, "-layer")
    code = ours.wait(timeout=10)
    check(code == 2, f"status {code}: {said(log)}")
    check(said(log).count("\n") == 1 and "zwlr_layer_shell_v1" in said(log),
          f"said: {said(log)!r}")


if __name__ == "__main__":
    sys.exit(main(weston_refusal, "weston_refusal",
                  session_class=lambda build, name: WaylandSession(build, name, "weston")))
