# What the Wayland tests need beside harness.py: a headless compositor of the test's own (sway,
# or weston), run as the test user in the session's runtime folder, its outputs' pictures through
# grim, sway's IPC through swaymsg, our program on the background layer, and the frames of
# `somnara record` to compare a picture with.
import glob
import os
import struct
import subprocess
import zlib

from harness import Image, Session, check, wait_until

OUTPUT_MODE = "640x480"  # small, so that reading it back stays quick
SWAY_EMPTY = b"\x3f\x3f\x3f"  # what sway shows where nothing is drawn


def ours_fraction(image):
    """The share of pixels that are neither black nor sway's empty grey (of a sample)."""
    sample = range(0, len(image.rgb), 3 * 5)
    ours = sum(1 for i in sample if image.rgb[i:i + 3] not in (b"\0\0\0", SWAY_EMPTY))
    return ours / len(sample) if sample else 0.0


class WaylandSession(Session):
    """A Session whose display is a headless sway (compositor="sway") or weston."""

    def __init__(self, build_dir, name, compositor="sway"):
        super().__init__(build_dir, name)
        self.compositor_kind = compositor
        self.compositor = None
        self.socket = None  # the compositor's socket in the runtime folder
        self.ipc = None  # sway's IPC socket

    def _start_display(self):
        config = os.path.join(self.root, "sway.config")
        with open(config, "w") as out:
            # No wallpaper of sway's own: ours is the only background surface.
            out.write(f"output * mode {OUTPUT_MODE}\n")
        os.chmod(config, 0o644)
        log = os.path.join(self.root, f"{self.compositor_kind}.log")
        if self.compositor_kind == "sway":
            args = ["sway", "-c", config]
        else:
            args = ["weston", "--backend=headless-backend.so", "--socket=wayland-test",
                    "--width=640", "--height=480", "--idle-time=0"]
        self.compositor = self.start_as_user(
            args, log=log, env=self.environment(
                WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman"))
        self.socket = wait_until(self._find_socket, 15, f"{self.compositor_kind}'s socket")
        if self.compositor_kind == "sway":
            self.ipc = wait_until(lambda: glob.glob(os.path.join(self.runtime, "sway-ipc.*")),
                                  15, "sway's IPC socket")[0]
            wait_until(lambda: self.swaymsg("-t", "get_outputs").returncode == 0, 15,
                       "sway's IPC")

    def restart_compositor(self):
        """A new compositor of the same kind, once the last one is gone."""
        self.end(self.compositor.pid)
        for stale in glob.glob(os.path.join(self.runtime, "*")):
            os.remove(stale)
        self.socket = self.ipc = None
        self._start_display()

    def _find_socket(self):
        sockets = [path for path in glob.glob(os.path.join(self.runtime, "wayland-*"))
                   if not path.endswith(".lock")]
        return os.path.basename(sockets[0]) if sockets else None

    def environment(self, **extra):
        env = super().environment(**extra)
        env.pop("DISPLAY")  # a Wayland session: no X display
        if self.socket:
            env["WAYLAND_DISPLAY"] = self.socket
        if self.ipc:
            env["SWAYSOCK"] = self.ipc
        env.update(extra)
        return {key: value for key, value in env.items() if value is not None}

    def swaymsg(self, *args, ipc=None):
        """swaymsg to the session's sway, or to the one listening at ipc."""
        return self.run_as_user(["swaymsg", *args], env=self.environment(SWAYSOCK=ipc or self.ipc))

    def grab(self, output=None, socket=None, scale=None):
        """The picture of one output (else all) of the session's compositor, or of the one at
        socket; at scale (default: the largest output scale, rounded up)."""
        args = (["grim", "-t", "ppm"] + (["-o", output] if output else []) +
                (["-s", str(scale)] if scale else []) + ["-"])
        user = {"user": self.user.pw_uid, "group": self.user.pw_gid,
                "extra_groups": []} if self.as_root else {}
        shot = subprocess.run(args, cwd=self.home,
                              env=self.environment(WAYLAND_DISPLAY=socket or self.socket),
                              capture_output=True, timeout=10, **user)
        check(shot.returncode == 0, f"grim failed: {shot.stderr.decode(errors='replace')}")
        return parse_ppm(shot.stdout)

    def start_ours(self, module, *args, pass_fds=(), **env):
        """Our program for module as the test user; env adds to the session's (None: unset)."""
        log = os.path.join(self.root, "ours.log")
        process = self.start_as_user([self.program(module), *args], log=log,
                                     env=self.environment(**env), pass_fds=pass_fds)
        return process, log

    def somnara(self):
        return os.path.join(self.tree, "bin", "somnara")


def parse_ppm(data):
    """A binary PPM (P6) of 8-bit channels, as grim writes it."""
    fields, position = [], 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    check(fields[0] == b"P6" and fields[3] == b"255", f"not an 8-bit PPM: {fields}")
    width, height = int(fields[1]), int(fields[2])
    return Image(width, height, data[position + 1:position + 1 + width * height * 3])


def read_indexed_png(path):
    """(width, height, rows of palette indices, palette as RGB triples) of an 8-bit indexed PNG
    as `somnara record` writes it (every row with filter type 0)."""
    with open(path, "rb") as png:
        data = png.read()
    position, compressed, palette = 8, b"", b""
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            check((depth, colour) == (8, 3), f"{path}: not 8-bit indexed")
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            compressed += body
    raw = zlib.decompress(compressed)
    stride = width + 1
    check(all(raw[r * stride] == 0 for r in range(height)), f"{path}: filtered rows")
    rows = [raw[r * stride + 1:(r + 1) * stride] for r in range(height)]
    colours = [palette[i * 3:i * 3 + 3] for i in range(len(palette) // 3)]
    return width, height, rows, colours


def scaled_frame(path, width, height):
    """The recorded frame as the blit shows it at width x height: nearest pixel, each
    destination column and row taking source column x * srcWidth / width."""
    source_width, source_height, rows, colours = read_indexed_png(path)
    columns = [x * source_width // width for x in range(width)]
    lines = {}
    picture = []
    for y in range(height):
        source_row = y * source_height // height
        if source_row not in lines:
            row = rows[source_row]
            lines[source_row] = b"".join(colours[row[c]] for c in columns)
        picture.append(lines[source_row])
    return Image(width, height, b"".join(picture))


def said(log):
    with open(log, errors="replace") as text:
        return text.read()


