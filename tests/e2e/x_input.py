"""Real pointer and key input to the program's window through the X server.

WebKitWebDriver finds the elements and reads their boxes; xdotool sends the presses,
releases and keys at those places, so the page sees the events a person's mouse and
keyboard make (a right click's `contextmenu` comes on the press, as on any Linux
desktop). Places are viewport positions in CSS pixels; the page is drawn at a device
pixel ratio of 1, and where the viewport lies inside the X window is measured once by
moving the pointer and reading where the page saw it.
"""

import contextlib
import itertools
import subprocess
import tempfile

from account_keyring import wait_until

BUTTONS = {"left": 1, "right": 3}

# The viewport box of the first element that matches the selector and, when a text is
# given, whose rendered text is exactly that text; null while there is none on screen.
BOX_SCRIPT = """
const [css, text] = arguments;
const found = [...document.querySelectorAll(css)].find((element) => text === null || element.innerText.trim() === text);
if (!found) return null;
const box = found.getBoundingClientRect();
return box.width > 0 && box.height > 0 ? { x: box.x, y: box.y, width: box.width, height: box.height } : null;
"""

HEAR_POINTER = """
window.__pointerSeenAt = null;
addEventListener("mousemove", (event) => { window.__pointerSeenAt = [event.clientX, event.clientY]; }, true);
"""


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True, text=True).stdout


def program_window(title):
    """The id of the one visible X window with this title."""
    found = wait_until(f"a visible window named {title}",
                       lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                                              capture_output=True, text=True).stdout.split(),
                       lambda windows: len(windows) == 1)
    return found[0]


class XInput:
    """The program's window under the pointer and keyboard of the X server."""

    def __init__(self, driver, title="Brindmoor"):
        self.driver = driver
        self.window = program_window(title)
        self.offset = self._measure_offset()

    def _measure_offset(self):
        self.driver.run(HEAR_POINTER)
        probes = [(40, 80), (70, 110)]
        seen = []
        for x, y in probes:
            xdotool("mousemove", "--window", self.window, "--sync", x, y)
            # A late event of the first move cannot pass: the second is the one that moved the pointer by the probes' distance.
            seen.append(wait_until("the page seeing the pointer", lambda: self.driver.run("return window.__pointerSeenAt;"),
                                   lambda at: at is not None and (not seen or [at[0] - seen[0][0], at[1] - seen[0][1]] == [30, 30])))
        return probes[1][0] - seen[1][0], probes[1][1] - seen[1][1]

    def box(self, css, text=None):
        """The element's viewport box, once it is on screen."""
        try:
            return wait_until(f"{css} {text or ''} on screen", lambda: self.driver.run(BOX_SCRIPT, css, text),
                              lambda box: box is not None)
        except AssertionError as missing:
            # What the page shows instead tells a slow page from a wrong one.
            shown = self.driver.run("return document.body.innerText.slice(0, 2000);")
            raise AssertionError(f"{missing}; the page shows:\n{shown}") from None

    def point(self, css, text=None, at=(0.5, 0.5)):
        """The viewport position at the fractions `at` of the element's box."""
        box = self.box(css, text)
        return round(box["x"] + box["width"] * at[0]), round(box["y"] + box["height"] * at[1])

    def move(self, x, y):
        xdotool("mousemove", "--window", self.window, "--sync", x + self.offset[0], y + self.offset[1])

    def move_to(self, css, text=None, at=(0.5, 0.5)):
        self.move(*self.point(css, text, at))

    def press(self, button="left"):
        xdotool("mousedown", BUTTONS[button])

    def release(self, button="left"):
        xdotool("mouseup", BUTTONS[button])

    def click(self, css, text=None, button="left", at=(0.5, 0.5)):
        self.move_to(css, text, at)
        xdotool("click", BUTTONS[button])

    def drag(self, start, end, done):
        """Drags with the left button from `start` to `end`, the window manager moving or resizing the window.

        Positions are taken on the screen before the press, as the window moves under the
        pointer. The window manager starts from wherever the pointer is when the page's
        request reaches it, so the pointer stays by `start`, a pixel either way, until the
        window follows it, then goes to `end` until done(geometry) holds.
        """
        origin = self.geometry()

        def to(place, nudge=0):
            xdotool("mousemove", "--sync", origin["x"] + self.offset[0] + place[0] + nudge,
                    origin["y"] + self.offset[1] + place[1] + nudge)

        to(start)
        self.press()
        nudges = itertools.cycle((1, 0))
        try:
            wait_until("the window manager taking the drag over",
                       lambda: (to(start, next(nudges)), self.geometry())[1], lambda now: now != origin)
            to(end)
            wait_until("the drag taking effect", self.geometry, done)
        finally:
            self.release()

    def key(self, name):
        """A key press and release, sent to the window that has the keyboard focus."""
        xdotool("key", name)

    def geometry(self):
        """The window's position and size on the screen: {x, y, width, height}."""
        values = dict(line.split("=", 1) for line in xdotool("getwindowgeometry", "--shell", self.window).split())
        return {name.lower(): int(values[name]) for name in ("X", "Y", "WIDTH", "HEIGHT")}

    def states(self):
        """The window manager's _NET_WM_STATE atoms of the window, such as "_NET_WM_STATE_HIDDEN"."""
        answer = subprocess.run(["xprop", "-id", self.window, "_NET_WM_STATE"], check=True, capture_output=True,
                                text=True).stdout
        return {atom.strip() for atom in answer.partition("=")[2].split(",") if atom.strip()}

    def place(self, x, y, height):
        """Moves the window to a screen position and gives it a height, keeping its width."""
        xdotool("windowmove", "--sync", self.window, x, y)
        xdotool("windowsize", "--sync", self.window, self.geometry()["width"], height)

    def activate(self):
        """Brings the window back from minimised and gives it the keyboard focus."""
        xdotool("windowactivate", "--sync", self.window)


WINDOW_MANAGER_STARTS = 3


def start_window_manager():
    """Starts openbox and waits until it manages the display; None when it ended first (it then
    says why on its standard error, which is printed)."""
    with tempfile.TemporaryFile(mode="w+") as errors:
        manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=errors)

        def state():
            if manager.poll() is not None:
                return "ended"
            return subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout

        if "window id" in wait_until("the window manager", state, lambda answer: answer == "ended" or "window id" in answer):
            return manager
        errors.seek(0)
        print(f"openbox ended with {manager.returncode} before it managed the display: {errors.read().strip()}")
        return None


@contextlib.contextmanager
def window_manager():
    """Runs openbox on the display, so that the window can be moved, resized, maximised and minimised.
    Openbox once ended at once, silently, under a fresh virtual display (1 start in some 20): then
    it is started again, and what it said is printed."""
    manager = None
    for _ in range(WINDOW_MANAGER_STARTS):
        manager = start_window_manager()
        if manager:
            break
    assert manager, f"openbox did not start in {WINDOW_MANAGER_STARTS} tries"
    try:
        yield
    finally:
        manager.terminate()
        manager.wait(timeout=30)
