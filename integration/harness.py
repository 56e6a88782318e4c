# What every real-daemon test needs: an Xvfb of its own (-displayfd, so that tests run in
# parallel), our build installed in a folder an unprivileged user can read, a temporary HOME and
# runtime folder, processes run as that user, the screen read back, and a cleanup by process id that
# also runs when the test fails or runs out of time.
import os
import pwd
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

# When the tests run as root (CI), the daemons (which refuse root) and our programs run as this
# user; .ci/run creates it.
TEST_USER = "somnara-test"
TEST_DEADLINE_S = 90  # below CTest's timeout, so that the cleanup still runs
SCREEN = "800x600x24"  # small, so that reading it back stays quick; black root (-br)


class TestFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def wait_until(predicate, timeout_s, what):
    deadline = time.monotonic() + timeout_s
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TestFailure(f"timed out after {timeout_s} s waiting for {what}")
        time.sleep(0.05)


class Image:
    """An RGB picture read back from the X server."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def crop(self, x, y, width, height):
        rows = [self.rgb[((y + r) * self.width + x) * 3:((y + r) * self.width + x + width) * 3]
                for r in range(height)]
        return Image(width, height, b"".join(rows))

    def lit_fraction(self):
        """The share of pixels that are not black (of a sample: plenty, and keeps Python fast)."""
        sample = range(0, len(self.rgb), 3 * 5)
        black = sum(1 for i in sample if self.rgb[i:i + 3] == b"\0\0\0")
        return 1.0 - black / len(sample) if sample else 0.0

    def colours(self):
        return {self.rgb[i:i + 3] for i in range(0, len(self.rgb), 3)}

    def mean_difference(self, other):
        """Mean absolute difference per channel, 0..255."""
        check(len(self.rgb) == len(other.rgb), "pictures of different sizes")
        step = 7  # a sample of the pixels is plenty and keeps Python fast
        total = sum(abs(a - b) for a, b in zip(self.rgb[::step], other.rgb[::step]))
        return total / max(1, len(self.rgb[::step]))

    def write_png(self, path):
        raw = b"".join(b"\0" + self.rgb[r * self.width * 3:(r + 1) * self.width * 3]
                       for r in range(self.height))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                      chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def parse_xwd(data):
    """An XWD dump of a 24-bit TrueColor screen (what Xvfb -screen 0 WxHx24 serves)."""
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks, colours = fields[14:17], fields[19]
    check(bits_per_pixel == 32, f"xwd: {bits_per_pixel} bits per pixel, 32 expected")
    start = header_size + colours * 12
    pixels = b"".join(data[start + row * bytes_per_line:start + row * bytes_per_line + width * 4]
                      for row in range(height))
    rgb = bytearray(width * height * 3)
    for channel, mask in enumerate(masks):
        byte = ((mask & -mask).bit_length() - 1) // 8  # in a little-endian pixel
        rgb[channel::3] = pixels[(byte if byte_order == 0 else 3 - byte)::4]
    return Image(width, height, bytes(rgb))


def processes():
    """pid -> (parent pid, command line words), from /proc."""
    table = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                words = [w.decode(errors="replace") for w in cmdline.read().split(b"\0") if w]
        except (OSError, IndexError, ValueError):
            continue
        table[int(entry)] = (parent, words)
    return table


def descendants(root_pid):
    table = processes()
    found, frontier = [], [root_pid]
    while frontier:
        parent = frontier.pop()
        children = [pid for pid, (ppid, _) in table.items() if ppid == parent]
        found += children
        frontier += children
    return found


def process_state(pid):
    """The one-letter state from /proc (R, S, T stopped, Z zombie), None once gone."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return None


def alive(pid):
    return process_state(pid) not in (None, "Z")


def environment_of(pid):
    with open(f"/proc/{pid}/environ", "rb") as environ:
        pairs = [item.split(b"=", 1) for item in environ.read().split(b"\0") if b"=" in item]
    return {k.decode(): v.decode(errors="replace") for k, v in pairs}


class Session:
    """One test's world. Use as a context manager; everything it started ends on exit."""

    def __init__(self, build_dir, name):
        self.name = name
        self.build_dir = os.path.abspath(build_dir)
        self.started = []  # pids, each ended with its descendants
        self.as_root = os.geteuid() == 0
        try:
            self.user = pwd.getpwnam(TEST_USER) if self.as_root else pwd.getpwuid(os.geteuid())
        except KeyError:
            raise TestFailure(f"no user {TEST_USER} to run the daemons as: create it with "
                              f"useradd --system --create-home {TEST_USER} (as tools/test.sh does)")
        self.root = tempfile.mkdtemp(prefix=f"somnara-{name}.")
        os.chmod(self.root, 0o755)  # mkdtemp makes it private; the test user must reach the tree
        self.tree = os.path.join(self.root, "tree")
        self.home = os.path.join(self.root, "home")
        self.runtime = os.path.join(self.root, "run")
        self.display = None

    def __enter__(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGALRM):
            signal.signal(sig, self._interrupted)
        signal.alarm(TEST_DEADLINE_S)
        try:
            self._install()
            for folder, mode in ((self.home, 0o755), (self.runtime, 0o700)):
                os.mkdir(folder, mode)
                if self.as_root:
                    os.chown(folder, self.user.pw_uid, self.user.pw_gid)
            self._start_display()
        except BaseException:
            self.__exit__(None, None, None)  # a failed start is cleaned up as well
            raise
        return self

    def __exit__(self, *exc):
        signal.alarm(0)
        for pid in reversed(self.started):
            self.end(pid)
        for pid in processes():  # what a daemon left behind (ours, bus-activated services)
            if pid != os.getpid() and self.started_here(pid):
                self.end(pid)
        shutil.rmtree(self.root, ignore_errors=True)
        return False

    def _interrupted(self, signum, _frame):
        raise TestFailure(f"{self.name}: ended by signal {signum} (deadline {TEST_DEADLINE_S} s)")

    def _install(self):
        """Our build installed as a user would, in a folder the test user can read."""
        install = subprocess.run(["cmake", "--install", self.build_dir, "--prefix", self.tree],
                                 capture_output=True, text=True, timeout=60)
        check(install.returncode == 0, f"cmake --install failed: {install.stderr}")
        for base, folders, files in os.walk(self.tree):  # whatever the umask
            for entries, readable in ((folders, 0o755), (files, 0o444)):
                for path in (os.path.join(base, entry) for entry in entries):
                    if not os.path.islink(path):
                        os.chmod(path, os.stat(path).st_mode | readable)

    def program(self, module):
        return os.path.join(self.tree, "libexec", "xscreensaver", f"somnara-{module}")

    def _start_display(self):
        self._start_xvfb()

    def _start_xvfb(self):
        reader, writer = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writer), "-screen", "0", SCREEN, "-br", "-nolisten",
             "tcp", "-noreset"],
            pass_fds=(writer,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        self.started.append(xvfb.pid)
        os.close(writer)
        with os.fdopen(reader) as numbers:
            number = numbers.readline().strip()
        check(number.isdigit(), "Xvfb did not report a display")
        self.display = ":" + number

    def environment(self, **extra):
        env = {
            "HOME": self.home,
            "USER": self.user.pw_name,
            "LOGNAME": self.user.pw_name,
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "DISPLAY": self.display,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_STATE_HOME": os.path.join(self.home, ".local", "state"),
            "XDG_DATA_DIRS": "/usr/local/share:/usr/share",
            "LANG": "C.UTF-8",
            "NO_AT_BRIDGE": "1",  # no accessibility bus for GTK daemons
            "GIO_USE_VFS": "local",  # nor a file-system service
        }
        env.update(extra)
        return env

    def start_as_user(self, args, log=None, env=None, as_user=True, **popen):
        """Starts a process as the test user (as_user=False: as whoever runs the test) in its own
        session, in HOME, output to log."""
        out = open(log, "wb") if log else subprocess.DEVNULL
        user = {"user": self.user.pw_uid, "group": self.user.pw_gid,
                "extra_groups": []} if self.as_root and as_user else {}
        process = subprocess.Popen(args, cwd=self.home, env=env or self.environment(),
                                   stdout=out, stderr=subprocess.STDOUT if log else out,
                                   stdin=subprocess.DEVNULL, start_new_session=True, **user,
                                   **popen)
        self.started.append(process.pid)
        return process

    def run_as_user(self, args, timeout_s=10, env=None):
        user = {"user": self.user.pw_uid, "group": self.user.pw_gid,
                "extra_groups": []} if self.as_root else {}
        return subprocess.run(args, cwd=self.home, env=env or self.environment(),
                              capture_output=True, text=True, timeout=timeout_s, **user)

    def start_helper(self, args, **popen):
        """A process of the test's own (window makers), as whoever runs the test."""
        process = subprocess.Popen(args, env=self.environment(), start_new_session=True, **popen)
        self.started.append(process.pid)
        return process

    def write_user_file(self, relative, text):
        path = os.path.join(self.home, relative)
        folder = os.path.dirname(path)
        os.makedirs(folder, exist_ok=True)
        with open(path, "w") as out:
            out.write(text)
        if self.as_root:
            for base, folders, files in os.walk(self.home):
                for entry in folders + files + [""]:
                    os.chown(os.path.join(base, entry), self.user.pw_uid, self.user.pw_gid)
        return path

    def started_here(self, pid):
        """By the folders in its environment (daemons give their savers a few variables only)."""
        try:
            environment = environment_of(pid)
            return (environment.get("XDG_RUNTIME_DIR") == self.runtime or
                    environment.get("HOME") == self.home)
        except OSError:
            return False

    def print_logs(self):
        for entry in sorted(os.listdir(self.root)):
            if entry.endswith(".log"):
                with open(os.path.join(self.root, entry), errors="replace") as log:
                    print(f"--- {entry} (last 40 lines)\n" + "".join(log.readlines()[-40:]))

    def end(self, pid):
        """Ends pid and everything it started: SIGTERM, then SIGKILL to what is left."""
        family = [pid] + descendants(pid)
        for member in family:
            try:
                os.kill(member, signal.SIGTERM)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline and any(alive(m) for m in family):
            self._reap()
            time.sleep(0.05)
        for member in family:
            if alive(member):
                try:
                    os.kill(member, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        self._reap()

    @staticmethod
    def _reap():
        try:
            while os.waitpid(-1, os.WNOHANG)[0] > 0:
                pass
        except ChildProcessError:
            pass

    def ours(self, module):
        """Pids of our program for module, run from our copy."""
        return self.ours_by_path(self.program(module))

    def ours_by_path(self, path):
        """Pids of the program at path that this test's daemons run (not another test's)."""
        return sorted(pid for pid, (_, words) in processes().items()
                      if words and words[0] == path and alive(pid) and self.started_here(pid))

    def grab(self, window=None):
        args = ["xwd", "-silent"] + (["-id", str(window)] if window else ["-root"])
        dump = subprocess.run(args, env=self.environment(), capture_output=True, timeout=10)
        check(dump.returncode == 0, f"xwd failed: {dump.stderr.decode(errors='replace')}")
        return parse_xwd(dump.stdout)

    def shot(self, image, name):
        """Keeps a picture for people to look at, beside the test's build folder."""
        folder = os.path.join(os.getcwd(), "shots")
        os.makedirs(folder, exist_ok=True)
        image.write_png(os.path.join(folder, f"{name}.png"))


def expect_drawing(session, what, pid, region=None, window=None):
    """Our program pid draws: the picture is lit, changes from one read to the next, and holds
    still while pid is stopped (so that the change is its doing)."""
    def read():
        image = session.grab(window)
        return image.crop(*region) if region else image

    def lit():
        image = read()
        return image if image.lit_fraction() > 0.02 else None

    first = wait_until(lit, 10, f"{what}: a lit picture")
    second = wait_until(lambda: (lambda i: i if i.mean_difference(first) > 0 else None)(read()),
                        10, f"{what}: the picture to change")
    os.kill(pid, signal.SIGSTOP)
    try:
        time.sleep(0.3)  # a frame already sent reaches the screen
        still = read()
        time.sleep(0.3)
        check(read().rgb == still.rgb, f"{what}: the picture changes while pid {pid} is stopped")
    finally:
        os.kill(pid, signal.SIGCONT)
    return first, second


def main(test, name, session_class=Session):
    """Runs test(session) with the build folder from the command line; exit status for CTest."""
    build_dir = sys.argv[1]
    started = time.monotonic()
    try:
        with session_class(build_dir, name) as session:
            try:
                test(session)
            except TestFailure:
                session.print_logs()
                raise
    except TestFailure as failure:
        print(f"FAIL {name}: {failure}")
        return 1
    print(f"PASS {name} in {time.monotonic() - started:.1f} s")
    return 0
