"""A desktop of its own for a test: a virtual X server with a window manager
that moves the focus on each click, as most desktops do, the game running on
it, and a player's hands: pointer moves, buttons held for a while, keys.

Nothing here depends on a desktop of the machine the test runs on, and every
process it starts is gone when the `with` block ends. Nothing waits a flat
time for the game either: each step waits for what the game shows (a line it
printed, its windows, the keyboard's place, its picture), so a busy machine
only makes the test slower. Every wait, and every run of a tool, ends within
WAIT seconds, or fails the test naming what it waited for.
"""

import contextlib
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import threading
import time

WAIT = 60.0  # the longest any one step may take on a loaded machine (seconds)

# The programs the desktop needs, and the Debian packages that bring them
# (scripts/deps.sh installs them).
TOOLS = {"Xvfb": "xvfb", "openbox": "openbox", "xprop": "x11-utils", "xwininfo": "x11-utils",
         "xmessage": "x11-utils", "xev": "x11-utils", "xdotool": "xdotool", "wmctrl": "wmctrl", "ffmpeg": "ffmpeg",
         "trayer": "trayer"}


class Failure(Exception):
    """What the test found wrong."""


def wait_until(what, check, timeout=WAIT, interval=0.05):
    """Polls `check` until it answers something true, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        answer = check()
        if answer:
            return answer
        if time.monotonic() > deadline:
            raise Failure(f"waited {timeout:.0f} s in vain for {what}")
        time.sleep(interval)


def run(command, what, **options):
    """`command` run to its end, which must come within WAIT seconds."""
    try:
        return subprocess.run(command, capture_output=True, timeout=WAIT, **options)
    except subprocess.TimeoutExpired:
        raise Failure(f"{what} did not end within {WAIT:.0f} s")


def read_line(fd, what):
    """The first line written to the pipe `fd`, which must come within WAIT
    seconds; empty when the writer closed it first."""
    deadline = time.monotonic() + WAIT
    line = b""
    while not line.endswith(b"\n"):
        if not select.select([fd], [], [], max(deadline - time.monotonic(), 0))[0]:
            raise Failure(f"waited {WAIT:.0f} s in vain for {what}")
        chunk = os.read(fd, 64)
        if not chunk:
            break
        line += chunk
    return line.decode().strip()


class Desktop:
    """Xvfb on a free display with openbox managing its windows."""

    def __init__(self, width=1600, height=1200):
        self.width = width
        self.height = height
        self.display = None
        self._processes = []

    def __enter__(self):
        missing = [f"{tool} (Debian package {package})" for tool, package in TOOLS.items() if not shutil.which(tool)]
        if missing:
            raise Failure(f"missing: {', '.join(missing)}; scripts/deps.sh installs them")
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _start(self):
        read, write = os.pipe()
        self._processes.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{self.width}x{self.height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True))
        os.close(write)
        try:
            number = read_line(read, "Xvfb to tell its display number")
        finally:
            os.close(read)
        if not number:
            raise Failure("Xvfb did not start")
        self.display = f":{number}"
        openbox = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        self._processes.append(openbox)

        def managing():
            if openbox.poll() is not None:
                raise Failure(f"openbox ended ({openbox.returncode}) before it managed the windows")
            return "window id" in self._run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        wait_until("openbox to manage the windows", managing)

    def __exit__(self, *exception):
        for process in reversed(self._processes):
            _stop(process)
        self._processes.clear()

    def env(self, **more):
        env = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb")
        env.pop("WAYLAND_DISPLAY", None)
        env.update(more)
        return env

    def _run(self, command, check=True):
        done = run(command, " ".join(command), env=self.env(), text=True)
        if check and done.returncode != 0:
            raise Failure(f"{' '.join(command)} failed: {done.stderr.strip()}")
        return done.stdout

    # The player's hands.

    def xdotool(self, *arguments):
        return self._run(["xdotool", *map(str, arguments)])

    def wmctrl(self, *arguments):
        """A request to the window manager, as a task bar or pager makes one."""
        return self._run(["wmctrl", *map(str, arguments)])

    def move(self, x, y):
        self.xdotool("mousemove", x, y)

    def click(self, button=1, hold=0.0, at=None):
        """A press, held `hold` seconds, then its release."""
        if at is not None:
            self.move(*at)
        self.xdotool("mousedown", button)
        time.sleep(hold)
        self.xdotool("mouseup", button)

    def key(self, *names):
        self.xdotool("key", *names)

    def key_down(self, name):
        self.xdotool("keydown", name)

    def key_up(self, name):
        self.xdotool("keyup", name)

    def type(self, text):
        self.xdotool("type", "--delay", 60, text)

    def pointer(self):
        """Where the pointer is on the screen."""
        location = self.xdotool("getmouselocation", "--shell")
        return tuple(int(re.search(axis + r"=(-?\d+)", location).group(1)) for axis in ("X", "Y"))

    def windows(self, name):
        """The visible windows whose title is `name` exactly."""
        found = self._run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(name)}$"], check=False)
        return found.split()

    def popups(self, program):
        """The visible pop-up windows (menus: kept out of the window
        manager's hands) of the program named `program`."""
        found = self._run(["xdotool", "search", "--onlyvisible", "--classname", f"^{re.escape(program)}$"],
                          check=False).split()
        return [window for window in found
                if "Override Redirect State: yes" in self._run(["xwininfo", "-id", window], check=False)]

    def geometry(self, window):
        """(x, y, width, height) of a window on the screen, its frame left
        out (xdotool counts the frame's offset twice)."""
        info = self._run(["xwininfo", "-id", window])
        return tuple(int(re.search(pattern + r":\s+(-?\d+)", info).group(1))
                     for pattern in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def properties(self, window, *names):
        """The values of a window's X properties `names` as xprop prints
        them (None for one the window lacks)."""
        values = dict.fromkeys(names)
        for line in self._run(["xprop", "-id", window, *names], check=False).splitlines():
            found = re.match(r"(\w+)\([\w ]+\) = (.*)", line)
            if found and found.group(1) in values:
                values[found.group(1)] = found.group(2)
        return values

    def states(self, window):
        """The window manager's states of a window (_NET_WM_STATE), as xprop
        lists them."""
        return self.properties(window, "_NET_WM_STATE")["_NET_WM_STATE"] or ""

    def shown(self, window):
        """Whether a window is on the screen: mapped, and not minimised."""
        mapped = "Map State: IsViewable" in self._run(["xwininfo", "-id", window], check=False)
        return mapped and "_NET_WM_STATE_HIDDEN" not in self.states(window)

    def activate(self, window):
        self.xdotool("windowactivate", "--sync", window)

    def active_window(self):
        """The window the window manager calls active, as a decimal id."""
        return self._run(["xdotool", "getactivewindow"], check=False).strip()

    def focus_window(self):
        """The X window that has the keyboard, as a decimal id."""
        return self._run(["xdotool", "getwindowfocus"], check=False).strip()

    def ancestors(self, window):
        """The windows above `window` up to the root, as decimal ids."""
        found = []
        while True:
            parent = re.search(r"Parent window id: (0x[0-9a-f]+)", self._run(["xwininfo", "-tree", "-id", window],
                                                                             check=False))
            if parent is None or int(parent.group(1), 16) == 0:
                return found
            window = str(int(parent.group(1), 16))
            found.append(window)

    def children(self, window):
        """The windows right inside `window`, as decimal ids."""
        tree = self._run(["xwininfo", "-children", "-id", window], check=False)
        return [str(int(child, 16)) for child in re.findall(r"^\s+(0x[0-9a-f]+) ", tree, re.M)]

    @contextlib.contextmanager
    def frame_places(self, window):
        """Records where the window manager puts the frame around `window`
        while the block runs; yields a list that holds, once the block has
        ended, each (x, y, width, height) the frame took, in order. The
        block must wait until the window manager has done what it asked."""
        frame = self.ancestors(window)[-2]  # the root's child
        xev = subprocess.Popen(["xev", "-id", frame, "-event", "structure", "-event", "property"], env=self.env(),
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, start_new_session=True)
        lines = []

        def read():
            for line in xev.stdout:
                lines.append(line)
        reader = threading.Thread(target=read, daemon=True)
        reader.start()

        # A property set on the frame reaches xev after every event the X
        # server sent it before.
        def mark():
            self._run(["xprop", "-id", frame, "-f", "TAMARO_TEST_MARK", "32c", "-set", "TAMARO_TEST_MARK", "1"])

        def marks():
            return "".join(lines).count("PropertyNotify")
        places = []
        try:
            # xev watches the frame some time after it starts: marked until
            # it reports a mark.
            wait_until("xev to watch the frame", lambda: marks() or mark(), interval=0.2)
            watched_from = len(lines)
            yield places
            seen = marks()
            mark()
            wait_until("xev to catch up with the frame", lambda: marks() > seen)
            places += [tuple(map(int, found)) for found in re.findall(
                r"ConfigureNotify event.*\n\s+event \w+, window \w+, \((-?\d+),(-?\d+)\), width (\d+), height (\d+)",
                "".join(lines[watched_from:]))]
        finally:
            _stop(xev)
            reader.join(WAIT)

    def start(self, command):
        """Another program on this desktop, stopped with the desktop."""
        process = subprocess.Popen(command, env=self.env(), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        self._processes.append(process)
        return process

    @contextlib.contextmanager
    def tray(self):
        """A notification area (trayer, 100 x 24 at the screen's top right,
        its icons at its right end) for the `with` block."""
        process = self.start(["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "100",
                              "--height", "24"])

        def shown():
            if process.poll() is not None:
                raise Failure(f"trayer ended ({process.returncode}) before it showed its panel")
            return self._tray_panels()
        try:
            # trayer takes the tray's selection before it shows its panel.
            wait_until("the notification area", shown)
            yield
        finally:
            _stop(process)

    def _tray_panels(self):
        return self._run(["xdotool", "search", "--onlyvisible", "--class", "^trayer$"], check=False).split()

    def tray_icons(self, program):
        """The icons that the program named `program` shows in the
        notification area, as window ids (none without one)."""
        icons = []
        for panel in self._tray_panels():
            tree = self._run(["xwininfo", "-tree", "-id", panel], check=False)
            icons += re.findall(rf'(0x[0-9a-f]+) .*\("{re.escape(program)}" ', tree)
        return icons

    # What the screen shows.

    def grab(self):
        """The whole screen as rows of RGB bytes."""
        done = run(["ffmpeg", "-loglevel", "error", "-f", "x11grab", "-video_size", f"{self.width}x{self.height}",
                    "-i", self.display, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                   "ffmpeg's grab of the screen")
        if done.returncode != 0 or len(done.stdout) != self.width * self.height * 3:
            raise Failure(f"ffmpeg's grab of the screen failed: {done.stderr.decode(errors='replace').strip()}")
        return Picture(done.stdout, self.width, self.height)


class Picture:
    def __init__(self, pixels, width, height):
        self.pixels = pixels
        self.width = width
        self.height = height

    def at(self, x, y):
        start = (y * self.width + x) * 3
        return tuple(self.pixels[start:start + 3])

    def differing(self, other, box, threshold=60):
        """How many pixels of `box` (left, top, right, bottom) differ by more
        than `threshold` in any channel."""
        left, top, right, bottom = box
        count = 0
        for y in range(max(top, 0), min(bottom, self.height)):
            for x in range(max(left, 0), min(right, self.width)):
                a, b = self.at(x, y), other.at(x, y)
                if max(abs(a[i] - b[i]) for i in range(3)) > threshold:
                    count += 1
        return count


def _stop(process):
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    _reap(process)


def _reap(process):
    """Waits for a process sent SIGKILL to end."""
    try:
        process.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        raise Failure(f"{process.args[0]} did not end within {WAIT:.0f} s of SIGKILL")


# What each game a test ran printed, kept to follow the test's verdict: a
# failed test's output then starts with what it found, however long the
# logs after it.
GAME_LOGS = []


class Game:
    """The game on a desktop, with a home of its own (the test's XDG
    folders), started with the settings given (registry values: a number is
    a DWORD, bytes a binary value) and read through what it prints (its log
    lines and the scripts' prints)."""

    TITLE = "Tamaro"

    @staticmethod
    def data_folder():
        """Where the game keeps its documents: the log, the memo, saves."""
        return os.path.join(os.environ["XDG_DATA_HOME"], "SorawataWorks", "Tamaro")

    def __init__(self, desktop, program, settings=()):
        """`program` is the game's path and a library to preload into it, or
        None."""
        self.desktop = desktop
        self.program, self.preload = program
        self.settings = settings
        self.config_folder = os.path.join(os.environ["XDG_CONFIG_HOME"], "SorawataWorks", "Tamaro")
        self.process = None
        self._output = None
        self._window = None  # the main window, once known

    def __enter__(self):
        os.makedirs(self.config_folder, exist_ok=True)
        # Settings as a player's launcher left them: the network question is
        # answered no unless the settings say otherwise.
        settings = dict((("ConnectNetwork", 0), ("AutoUpdate", 0)) + tuple(self.settings))
        lines = ["[HKEY_CURRENT_USER\\Software\\SorawataWorks\\Tamaro\\main]"]
        lines += [f'"{name}"=hex:{value.hex(",")}' if isinstance(value, bytes) else f'"{name}"=dword:{value:08x}'
                  for name, value in settings.items() if value is not None]
        with open(os.path.join(self.config_folder, "registry.txt"), "w", encoding="utf-8") as registry:
            registry.write("\n".join(lines) + "\n")
        self._output = tempfile.TemporaryFile()
        env = self.desktop.env(TAMARO_DEBUG_OUTPUT="1")
        if self.preload:
            # Ahead of the sanitizer's runtime, which must be told it may be.
            env["LD_PRELOAD"] = self.preload
            env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
        self.process = subprocess.Popen([self.program], env=env, stdout=self._output, stderr=subprocess.STDOUT)
        return self

    def __exit__(self, *exception):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGCONT)  # a test may have stopped it
            self.process.kill()
            _reap(self.process)
        GAME_LOGS.append(self.output())

    def registry(self):
        with open(os.path.join(self.config_folder, "registry.txt"), encoding="utf-8") as registry:
            return registry.read()

    def output(self):
        """What the game printed: its log lines and the scripts' prints."""
        self._output.seek(0)
        return self._output.read().decode("utf-8", "replace")

    def mark(self):
        """Where the output stands now, to look only at what comes after."""
        return len(self.output())

    def count(self, pattern, after=0):
        return len(re.findall(pattern, self.output()[after:]))

    def wait_log(self, pattern, count=1, timeout=WAIT, after=0):
        """Waits until the game has printed `pattern` (a regular expression)
        at least `count` times after the mark `after`; answers how often it
        has."""
        def enough():
            found = self.count(pattern, after)
            if self.process.poll() is not None and found < count:
                raise Failure(f"the game ended ({self.process.returncode}) before it printed {pattern!r}")
            return found if found >= count else 0
        return wait_until(f"{pattern!r} in the output", enough, timeout)

    def wait_for(self, pattern, after=0, timeout=WAIT):
        """Waits for the first line matching `pattern` after the mark
        `after`; answers the match, whose end() is a mark."""
        def found():
            if self.process.poll() is not None:
                raise Failure(f"the game ended ({self.process.returncode}) before it printed {pattern!r}")
            return re.compile(pattern).search(self.output(), after)
        return wait_until(f"{pattern!r} in the output", found, timeout)

    def window(self):
        """The game's main window (its title changes under the boss key)."""
        if self._window is None:
            self._window = wait_until("the game's window", lambda: self.desktop.windows(self.TITLE))[-1]
        return self._window

    def has_keyboard(self):
        """Whether X gives the keyboard to the game's window (or a window
        inside it): keys sent now reach the game, whose view takes them
        from its window."""
        window = self.window()
        focus = self.desktop.focus_window()
        return focus == window or window in self.desktop.ancestors(focus)

    def wait_keyboard(self, after_what):
        try:
            wait_until("the keyboard on the game's window", self.has_keyboard)
        except Failure:
            raise Failure(f"after {after_what} the keyboard did not come back to the game's window")

    def start_from_launcher(self):
        """Presses the launcher's start button (its default button) once the
        data is read and it is enabled, and waits for the title screen."""
        launcher = wait_until("the launcher", lambda: self.desktop.windows(self.TITLE))[0]
        self.wait_log("Launcher: the data is read")
        self.desktop.activate(launcher)
        self.desktop.key("Return")
        self.wait_log(r"\[DirectSound\]")
        self.wait_log("タイトル画面")
        wait_until("the launcher to close", lambda: launcher not in self.desktop.windows(self.TITLE))

    def client_origin(self):
        """Where the game's client area (under the menu bar) starts on the
        screen: its pixels end at the window's bottom right."""
        x, y, width, height = self.desktop.geometry(self.window())
        client_width, client_height = self.client_size()
        return x + width - client_width, y + height - client_height

    def client_size(self):
        settings = dict(self.settings)
        return settings.get("ScreenWidth", 800), settings.get("ScreenHeight", 600)

    def quit_by_signal(self):
        """SIGTERM ends the game as its own quit does; fails unless it did."""
        self.process.send_signal(signal.SIGTERM)
        self.wait_end("SIGTERM")

    def wait_end(self, what):
        """The game must end with status 0 after `what`."""
        try:
            status = self.process.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise Failure(f"the game did not end on {what}")
        if status != 0:
            raise Failure(f"the game ended with status {status} on {what}")
