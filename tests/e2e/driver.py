"""Drives the real station on a virtual screen: Xvfb with openbox, xdotool for the mouse and the
keyboard, the station's UI probe (KARTBAS_UI_PROBE) to see what it shows, sqlite3 to read what it
stored, ImageMagick for screenshots. Everything started here is killed again, also when the test
runner dies (the children get SIGKILL with their parent) or is stopped with SIGTERM."""

import contextlib
import ctypes
import json
import os
import select
import shutil
import signal
import sqlite3
import subprocess
import tempfile
import time

# Paths of the programs under test; run.py sets them from its command line.
STATION = os.environ.get("KARTBAS_STATION", "")
CTL = os.environ.get("KARTBAS_CTL", "")
FAILURE_DIR = os.environ.get("KARTBAS_E2E_FAILURES", "")

CONSOLE_TITLE = "Korvane Kapı Kart Bas"
SIGN_IN_TITLE = "Sisteme Giriş"

_children = []


class DriverError(AssertionError):
    """The station did not get where the test expected it to; a failure of the test, not of Python."""


def _die_with_parent():
    # PR_SET_PDEATHSIG: a runner killed by a time-out must not leave screens behind.
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGKILL)


def spawn(args, **kwargs):
    process = subprocess.Popen(args, preexec_fn=_die_with_parent, **kwargs)
    _children.append(process)
    return process


def stop(process, grace=3.0):
    if process is None:
        return
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    if process in _children:
        _children.remove(process)


_folders = []


def temporary_folder():
    """A new folder under the system's temporary one, removed by remove_folders() and on SIGTERM."""
    path = tempfile.mkdtemp(prefix="kartbas-e2e-")
    _folders.append(path)
    return path


def remove_folders():
    while _folders:
        shutil.rmtree(_folders.pop(), ignore_errors=True)


def kill_all():
    for process in list(_children):
        if process.poll() is None:
            process.kill()
            process.wait()
    _children.clear()


def _on_sigterm(signum, frame):
    kill_all()
    remove_folders()
    os._exit(128 + signum)


signal.signal(signal.SIGTERM, _on_sigterm)


def wait_until(condition, timeout, what, interval=0.05):
    """Calls condition() until it gives something true and returns that; fails after timeout seconds."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= end:
            raise DriverError("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def centre(rect):
    x, y, w, h = rect
    return x + w // 2, y + h // 2


class Screen:
    """A virtual X screen with a window manager."""

    def __init__(self, width=1400, height=900):
        self.size = (width, height)
        self.display = None
        self.xvfb = None
        self.wm = None
        self.clipboard = None

    def start(self):
        read_end, write_end = os.pipe()
        try:
            self.xvfb = spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                               "%dx%dx24" % self.size, "-nolisten", "tcp", "-noreset"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_end)
            write_end = None
            number = b""
            end = time.monotonic() + 15
            while not number.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], max(0.0, end - time.monotonic()))
                if not ready:
                    raise DriverError("Xvfb did not report its display")
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise DriverError("Xvfb ended before reporting its display")
                number += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.display = ":" + number.decode().strip()
        self.wm = spawn(["openbox", "--sm-disable"], env=self.env(),
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # openbox announces itself on the root window once it manages the screen.
        wait_until(lambda: b"window id" in self._run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]),
                   10, "openbox on " + self.display)

    def stop(self):
        stop(self.clipboard)
        stop(self.wm)
        stop(self.xvfb)
        self.wm = self.xvfb = self.clipboard = None

    def env(self, **extra):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env.update(extra)
        return env

    def _run(self, args, check=False):
        result = subprocess.run(args, env=self.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=20)
        if check and result.returncode != 0:
            raise DriverError("%s failed: %s" % (" ".join(args), result.stderr.decode(errors="replace")))
        return result.stdout

    def xdotool(self, *args):
        self._run(["xdotool"] + [str(a) for a in args], check=True)

    def click(self, x, y):
        # The server takes the move before the press; "--sync" would wait 15 s when the pointer is there already.
        self.xdotool("mousemove", x, y, "click", 1)

    def key(self, *keys):
        self.xdotool("key", "--delay", 60, *keys)

    def type(self, text):
        self.xdotool("type", "--delay", 40, text)

    def set_clipboard(self, text):
        """Puts text on the clipboard as another program would copy it (xclip holds it meanwhile)."""
        stop(self.clipboard)
        self.clipboard = spawn(["xclip", "-selection", "clipboard", "-quiet", "-i"], env=self.env(),
                               stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.clipboard.stdin.write(text.encode())
        self.clipboard.stdin.close()
        wait_until(lambda: self._run(["xclip", "-selection", "clipboard", "-o"]) == text.encode(), 10,
                   "the text on the clipboard")

    def screenshot(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self._run(["import", "-window", "root", path], check=True)


class Station:
    """The station program on a screen, with its own home."""

    def __init__(self, screen, folder, station=None, ctl=None):
        """folder holds the new home and, beside it, what the test reads: the probe file and the output."""
        self.screen = screen
        self.folder = folder
        self.home = os.path.join(folder, "home")
        self.exe = station or STATION
        self.ctl_exe = ctl or CTL
        self.probe_path = os.path.join(folder, "ui-probe.json")
        self.out_path = os.path.join(folder, "station.out")
        self.process = None
        self.last = None

    # ---- the process ----

    def start(self, *args):
        """Starts the station on its home; args are further command-line options."""
        os.makedirs(self.home, exist_ok=True)
        # A probe file of an earlier start would be taken for this one's (and its signal would kill it).
        with contextlib.suppress(FileNotFoundError):
            os.remove(self.probe_path)
        env = self.screen.env(LANG="C.UTF-8", LC_ALL="C.UTF-8", KARTBAS_UI_PROBE=self.probe_path,
                              QT_QPA_PLATFORM="xcb", TMPDIR=self.folder, XDG_RUNTIME_DIR=self.runtime_dir(),
                              # Freed memory filled with a pattern: a use after free fails every time.
                              MALLOC_PERTURB_="165")
        env.pop("KARTBAS_HOME", None)
        with open(self.out_path, "ab") as out:
            self.process = spawn([self.exe, "--home", self.home] + list(args), env=env, stdout=out, stderr=subprocess.STDOUT,
                                 cwd=self.folder)

    def stop(self):
        stop(self.process)

    def runtime_dir(self):
        path = os.path.join(self.folder, "runtime")
        os.makedirs(path, mode=0o700, exist_ok=True)
        return path

    def alive(self):
        return self.process is not None and self.process.poll() is None

    def wait_exit(self, timeout):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise DriverError("the station still runs %.1f s later" % timeout) from None

    def output(self):
        try:
            with open(self.out_path, encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def ctl(self, *args, check=True):
        # In the station's session: its runtime folder holds the socket of reservation requests.
        result = subprocess.run([self.ctl_exe, "--home", self.home] + list(args), stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=60,
                                env=dict(os.environ, LANG="C.UTF-8", XDG_RUNTIME_DIR=self.runtime_dir()))
        text = result.stdout.decode(errors="replace")
        if check and result.returncode != 0:
            raise DriverError("kartbasctl %s failed (%d): %s" % (" ".join(args), result.returncode, text))
        return text

    # ---- what it shows ----

    def _read_probe(self):
        try:
            with open(self.probe_path, encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError):
            return None

    def snapshot(self):
        """A snapshot taken after this call: the probe is asked for one and its number awaited."""
        if not self.alive():
            raise DriverError("the station is not running (exit code %s); output:\n%s"
                              % (self.process and self.process.poll(), self.output()[-3000:]))
        before = self._read_probe()
        seen = before["sequence"] if before else -1
        # The probe's first file says its signal handler is in place; before that SIGUSR1 would kill.
        if before is not None:
            self.process.send_signal(signal.SIGUSR1)

        def fresh():
            snap = self._read_probe()
            if snap and snap["sequence"] > seen:
                return snap
            if not self.alive():
                raise DriverError("the station ended (exit code %s); output:\n%s"
                                  % (self.process.poll(), self.output()[-3000:]))
            return None
        # A modal loop or a long query may hold the probe back; its timer writes again after that.
        self.last = wait_until(fresh, 10, "a fresh UI snapshot", interval=0.02)
        return self.last

    def wait_for(self, condition, timeout=10, what="a condition"):
        """Waits until condition(snapshot) gives something true and returns that."""
        def check():
            return condition(self.snapshot())
        return wait_until(check, timeout, what, interval=0.1)

    @staticmethod
    def windows_of(snap, title=None):
        return [w for w in snap["windows"] if title is None or w["title"] == title]

    def wait_window(self, title, timeout=15, active=True):
        def found(snap):
            for w in self.windows_of(snap, title):
                if not active or w["active"]:
                    return w
            return None
        return self.wait_for(found, timeout, "window %r%s" % (title, " to be active" if active else ""))

    def activate(self, title):
        """Brings a window of this station to the front (another station's may cover it)."""
        w = self.wait_window(title, active=False)
        self.screen.xdotool("windowactivate", "--sync", w["id"])
        return self.wait_window(title)

    def wait_no_window(self, title, timeout=10):
        return self.wait_for(lambda s: not self.windows_of(s, title), timeout, "window %r to close" % title)

    @staticmethod
    def widgets_of(snap, name, window=None, path=None):
        return [w for w in snap["widgets"]
                if w["objectName"] == name and (window is None or w["window"] == window)
                and (path is None or path in w["path"].split("/"))]

    def widget(self, name, window=None, path=None, timeout=10):
        def found(snap):
            hits = self.widgets_of(snap, name, window, path)
            return hits[0] if len(hits) == 1 else None
        return self.wait_for(found, timeout, "one visible widget %r%s" % (name, " in " + window if window else ""))

    def action(self, text=None, name=None, container=None, window=None, timeout=10):
        """A visible menu or toolbar entry, found by its text without '&' or its action's name."""
        def found(snap):
            for a in snap["actions"]:
                if window is not None and a["window"] != window:
                    continue
                if name is not None and a["objectName"] != name:
                    continue
                if text is not None and a["text"].replace("&", "").strip() != text:
                    continue
                if container is not None and container not in a["container"].split("/"):
                    continue
                return a
            return None
        return self.wait_for(found, timeout, "menu or toolbar entry %r" % (text or name))

    def grid(self, name="DBG", window=None, timeout=10):
        def found(snap):
            for g in snap["grids"]:
                if g["objectName"] == name and (window is None or g["window"] == window):
                    return g
            return None
        return self.wait_for(found, timeout, "grid %r" % name)

    # ---- what a clerk does ----

    def click(self, rect):
        self.screen.click(*centre(rect))

    def settled_widget(self, name, window=None, path=None, timeout=10):
        """The widget once it stands still: a window may still be placed on the screen just after it
        shows, and a click on its old place would miss."""
        last = [None]

        def still(snap):
            found = self.widgets_of(snap, name, window, path)
            rect = found[0]["rect"] if len(found) == 1 else None
            steady = rect is not None and rect == last[0]
            last[0] = rect
            return found[0] if steady else None
        return self.wait_for(still, timeout, "widget %r to stand still" % name)

    def x_origin(self, window_id):
        """Where the X server has a window (the station's own idea may be stale, see click_widget)."""
        out = self.screen._run(["xdotool", "getwindowgeometry", "--shell", str(window_id)])
        values = dict(line.split("=", 1) for line in out.decode(errors="replace").split() if "=" in line)
        try:
            return int(values["X"]), int(values["Y"])
        except (KeyError, ValueError):
            return None

    def click_widget(self, name, window=None, path=None):
        self.widget(name, window, path)
        w = self.settled_widget(name, window, path)
        # A frameless window the window manager placed itself (the sign-in) may still think it stands
        # at 0,0: the click goes where the X server shows it.
        owner = next((x for x in (self.last or {}).get("windows", []) if x["title"] == w.get("window")), None)
        if owner is not None and owner["rect"][:2] == [0, 0]:
            origin = self.x_origin(owner["id"])
            if origin is not None and origin != (0, 0):
                x, y, width, height = w["rect"]
                w = dict(w, rect=[x + origin[0], y + origin[1], width, height])
        if not w["enabled"]:
            raise DriverError("%r is disabled" % name)
        if w["class"] in ("QCheckBox", "QRadioButton"):
            # Only the box and its caption take the click, not the rest of the widget's width.
            x, y, _, h = w["rect"]
            self.screen.click(x + 8, y + h // 2)
        else:
            self.click(w["rect"])
        return w

    def click_action(self, text=None, name=None, container=None, window=None, require_enabled=True):
        """Clicks a menu or toolbar entry; gives its entry as it was before the click."""
        a = self.action(text, name, container, window)
        if require_enabled and not a["enabled"]:
            raise DriverError("%r is disabled" % (text or name))
        self.click(a["rect"])
        return a

    def key(self, *keys):
        self.screen.key(*keys)

    def type(self, text):
        self.screen.type(text)

    def sign_in(self, user="S", console_title=CONSOLE_TITLE):
        """Signs in on the first start: user code, Enter to the password, Enter to sign in. An English
        user's console has its English title."""
        self.wait_window(SIGN_IN_TITLE, timeout=30)
        self.wait_for(lambda s: s["focus"].get("objectName") == "EUserKodu", 10, "the user-code box to have the focus")
        self.type(user)
        self.key("Return")
        self.wait_for(lambda s: s["focus"].get("objectName") == "ESifre", 10, "the password box to have the focus")
        self.key("Return")
        # A new home tells that its first user was made; such notes are answered with Return.
        def console_or_note(snap):
            for w in snap["windows"]:
                if w["active"] and w["title"] == console_title and not any(x["activeModal"] for x in snap["windows"]):
                    return "console"
                if w["active"] and w["activeModal"] and w["title"] != SIGN_IN_TITLE:
                    return "note"
            return None
        while self.wait_for(console_or_note, 30, "the console after signing in") == "note":
            self.key("Return")
            self.wait_for(lambda s: console_or_note(s) != "note", 10, "the note to close")
        return self.wait_console(console_title=console_title)

    def wait_console(self, timeout=30, console_title=CONSOLE_TITLE):
        self.wait_window(console_title, timeout=timeout)
        return self.grid("DBG", window=console_title, timeout=timeout)

    def wait_message(self, timeout=15):
        """The modal box that is in front (a message box or the station's own message form)."""
        def found(snap):
            for w in snap["windows"]:
                if not w["activeModal"]:
                    continue
                labels = [x.get("text", "") for x in snap["widgets"]
                          if x["window"] == w["title"] and x["objectName"] == "LblMsg"]
                # A box, not a form that happens to be in front (message boxes may carry the console's title).
                if w["class"] != "QMessageBox" and not labels:
                    continue
                text = w.get("text")
                if text is None:
                    text = labels[0] if labels else ""
                return dict(w, text=text)
            return None
        return self.wait_for(found, timeout, "a message box")

    # ---- what it stored ----

    def db(self):
        path = os.path.join(self.home, "DB", "KORVANE.sqlite")
        return sqlite3.connect("file:%s?mode=ro" % path, uri=True, timeout=10)

    def execute(self, sql, *params):
        """Changes the database as an administrator's tool would (the station keeps running)."""
        connection = sqlite3.connect(os.path.join(self.home, "DB", "KORVANE.sqlite"), timeout=10)
        try:
            connection.execute(sql, params)
            connection.commit()
        finally:
            connection.close()

    def query(self, sql, *params):
        connection = self.db()
        try:
            connection.row_factory = sqlite3.Row
            return [dict(r) for r in connection.execute(sql, params).fetchall()]
        finally:
            connection.close()


def missing_tools():
    return [t for t in ("Xvfb", "openbox", "xdotool", "xprop", "import", "xclip") if shutil.which(t) is None]
