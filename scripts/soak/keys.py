"""Keys for the program's window through xdotool, as a person presses them.
Both the check presser and the draft writer use it; a lock file keeps one
hand on the keyboard at a time, so that a Command-M never falls in the
middle of a typed address.

The alerts are known by the program's own log of them (TOVANO_LOG_ALERTS:
a line "tovano: alert: ..." on its standard error, program.err beside the
lock file, for every alert, note and question it puts up, once), whatever
their size, place or text: the alerts up are those logged since the
program's last start less those answered.  Both hands keep that count in
the file "alerts" beside the lock (the offset in program.err where the
running instance's lines begin, and how many of its alerts were answered),
read and written only while holding the keys."""
import contextlib
import fcntl
import os
import subprocess
import sys
import time


ALERT_LINE = b"tovano: alert: "


def alerts_started(lock, errors):
    """A new instance of the program starts writing to `errors` (its
    program.err): none of its alerts is up yet."""
    with open(os.path.join(os.path.dirname(lock), "alerts"), "w") as f:
        f.write("%d 0\n" % (os.path.getsize(errors) if os.path.exists(errors) else 0))


class Keyboard:
    def __init__(self, display, lock):
        self.display = display
        self.env = {"DISPLAY": display, "PATH": "/usr/bin:/bin"}
        self.lock = lock
        folder = os.path.dirname(lock)
        self.errors = os.path.join(folder, "program.err")
        self.state = os.path.join(folder, "alerts")

    def _alerts(self):
        """(offset, answered, logged) of the running instance."""
        try:
            with open(self.state) as f:
                offset, answered = (int(x) for x in f.read().split())
        except (OSError, ValueError):
            offset, answered = 0, 0
        logged = 0
        try:
            with open(self.errors, "rb") as f:
                f.seek(offset)
                logged = sum(1 for line in f if line.startswith(ALERT_LINE))
        except OSError:
            pass
        return offset, answered, logged

    def alerts_up(self):
        """How many alerts the program has up (put up and not answered)."""
        _, answered, logged = self._alerts()
        return max(0, logged - answered)

    def answered(self):
        """One alert was answered (by a key or a click)."""
        offset, answered, _ = self._alerts()
        with open(self.state, "w") as f:
            f.write("%d %d\n" % (offset, answered + 1))

    def _run(self, *args):
        return subprocess.run(["xdotool"] + list(args), env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, timeout=60).stdout.decode()

    def window(self):
        """The program's window (it has one X window on a display of its own)."""
        out = self._run("search", "--name", ".").split()
        return out[0] if out else ""

    @contextlib.contextmanager
    def hands(self):
        with open(self.lock, "a") as f:
            fcntl.flock(f, fcntl.LOCK_EX)
            try:
                yield
            finally:
                fcntl.flock(f, fcntl.LOCK_UN)

    def key(self, *keys):
        w = self.window()
        if not w:
            return False
        self._run("windowfocus", "--sync", w)
        self._run("key", "--window", w, *keys)
        return True

    def dismiss_alert(self, record=None):
        """The alert in front (a note such as "There is no new mail.", a
        caution, a stop alert or a question) is answered with Return, as a
        person answers it: the front one of those up, each alert being in
        front of every other window and taking the keys.  Its screenshot is
        kept as `record` first.  Whether there was one.  An alert that lets
        the screen stay as it was after Return did not take the key: that
        is said on standard error, and counted answered all the same (the
        run's screenshot shows it)."""
        if not self.alerts_up():
            return False
        if record:
            xwd = record + ".xwd"
            if subprocess.run(["xwd", "-silent", "-root", "-out", xwd], env=self.env).returncode == 0:
                subprocess.run(["/usr/bin/convert", "xwd:" + xwd, "png:" + record], env=self.env)
                os.unlink(xwd)
        before = screen_dump(self.display)
        self.key("Return")
        taken = False
        for _ in range(30):
            time.sleep(0.1)
            if screen_dump(self.display) != before:
                taken = True
                break
        if not taken:
            print("soak: an alert did not take Return (%s)" % (record or "no screenshot"), file=sys.stderr,
                  flush=True)
        self.answered()
        return True

    def click(self, h, v, times=2):
        """A click of the left button at (h, v) of the screen, given twice
        by default: a window that a progress window came in front of takes
        the first click to come forward, and only the second one to the
        field."""
        # Without --sync: a pointer already at (h, v) sends no motion, and
        # --sync would wait for one until the time-out.
        self._run("mousemove", str(h), str(v))
        for _ in range(times):
            time.sleep(0.3)
            self._run("click", "1")

    def type(self, text):
        w = self.window()
        if not w:
            return False
        self._run("windowfocus", "--sync", w)
        self._run("type", "--window", w, "--delay", "40", text)
        return True


def screen_dump(display):
    """The screen as xwd dumps the root window."""
    return subprocess.run(["xwd", "-silent", "-root"], env={"DISPLAY": display, "PATH": "/usr/bin:/bin"},
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60).stdout


def screen_pixels(display, points):
    """The colours (r, g, b) of the screen at `points`, read from an xwd dump
    of the root window (32 bits a pixel, as Xvfb at depth 24 gives it)."""
    dump = screen_dump(display)
    if len(dump) < 100:
        return []
    header, bpp, per_line, colours = (int.from_bytes(dump[o:o + 4], "big") for o in (0, 44, 48, 76))
    if bpp != 32:
        return []
    base = header + colours * 12
    out = []
    for h, v in points:
        at = base + v * per_line + h * 4
        out.append((dump[at + 2], dump[at + 1], dump[at]) if at + 3 < len(dump) else (0, 0, 0))
    return out


# A compose window opens at the top left, and each one opened while others
# stay open 20 pixels right of and 18 below the one before: its place 0, 1,
# ...  Its ruler shows a red block past the wrap margin, at (550, 92) in
# place 0, whether the window is active or not; its close button, at
# (18, 36) and (24, 36) in place 0, is red only while the window is the
# active one (grey when a job's progress window came in front of it).  The
# question whether to save a window being closed stands in the middle of the
# screen, its "Don't Save" button 23 pixels above its bottom edge, at
# DONT_SAVE_H.
PLACES = 12
DONT_SAVE_H = 555


def _place_points(place):
    h, v = 20 * place, 18 * place
    return [(550 + h, 92 + v), (18 + h, 36 + v), (24 + h, 36 + v)]


def title_bar(place):
    """A point of the title bar of the compose window at `place`, clear of
    its buttons and of its title."""
    return (120 + 20 * place, 36 + 18 * place)


def dont_save(display):
    """Where the question's "Don't Save" button is: its height follows the
    document's name, which may take a line more.  The bottom edge is found
    down the column at x 845, inside the question and right of every
    compose window; None when no question stands there."""
    column = [(845, v) for v in range(300, 520)]
    pixels = screen_pixels(display, column)
    bottom = None
    for (h, v), p in zip(column, pixels):
        if min(p) > 200 and max(p) - min(p) < 12:
            bottom = v
    return (DONT_SAVE_H, bottom - 23) if bottom else None


def compose_front(display):
    """(place, active) of the compose window in front of the other compose
    windows, or None when none shows.  Each window covers the ruler of
    those at lower places, so the highest place whose ruler shows is it."""
    points = [p for place in range(PLACES) for p in _place_points(place)]
    pixels = screen_pixels(display, points)
    if not pixels:
        return None

    def red(p):
        return p[0] > 225 and 70 <= p[1] <= 110 and 60 <= p[2] <= 100

    for place in reversed(range(PLACES)):
        ruler, close_left, close_right = pixels[3 * place:3 * place + 3]
        if red(ruler):
            return place, red(close_left) and red(close_right)
    return None

