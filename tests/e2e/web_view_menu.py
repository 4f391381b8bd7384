#!/usr/bin/env python3
"""The web view's own right-click menu in the real program window, with real X input.

Usage: web_view_menu.py <program built with BRINDMOOR_ALLOW_AUTOMATION=ON>

Run it under a virtual display and a private session bus (run_window_smoke does both).
A desktop program shows no browser menu: a right click on the Library's heading opens no
native popup window (WebKit's own menu would offer Back, Forward, Stop, Reload and, in a
debug build, Inspect Element), while a right click in the search field after it still
opens the editing menu there, as a native popup window that Escape closes. The X server
tells every window it maps, in order: the editing menu is the only one.
"""

import contextlib
import os
import re
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from account_keyring import wait_until, with_program  # noqa: E402
from window_smoke import use_home  # noqa: E402
from x_input import XInput  # noqa: E402

HEADING = "[data-slot=library-header] h1"
SEARCH_FIELD = "[data-slot=library-header] input[aria-label=Search]"
DIALOGS = "return document.querySelectorAll('[role=dialog], [role=alertdialog]').length;"
# Keeps the elements that the page's `contextmenu` events went to.
HEAR_CONTEXT_MENUS = """
window.__contextMenus = [];
addEventListener("contextmenu", (event) => { window.__contextMenus.push(event.target.tagName); }, true);
"""
READY_PROPERTY = "_BRINDMOOR_TEST_LISTENING"


class MappedWindows:
    """The windows the X server maps right under the screen's root from now on, in order, as xev reports them."""

    def __init__(self):
        self.lock = threading.Lock()
        self.mapped = []
        self.properties = []
        self.process = subprocess.Popen(["stdbuf", "-oL", "xev", "-root", "-event", "substructure", "-event", "property"],
                                        stdout=subprocess.PIPE, text=True)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        # A root property set once xev listens comes back: set until it does.
        wait_until("xev listening", self._touch_root, lambda names: READY_PROPERTY in names)

    def _touch_root(self):
        subprocess.run(["xprop", "-root", "-f", READY_PROPERTY, "8s", "-set", READY_PROPERTY, "yes"], check=True)
        return self.seen_properties()

    def _read(self):
        event = None
        for line in self.process.stdout:
            if not line.startswith(" "):
                event = line.split(" ", 1)[0]
                continue
            with self.lock:
                if event == "MapNotify" and (found := re.search(r"window (0x[0-9a-f]+), override", line)):
                    self.mapped.append(int(found.group(1), 16))
                if event == "PropertyNotify" and (found := re.search(r"atom 0x[0-9a-f]+ \((\w+)\)", line)):
                    self.properties.append(found.group(1))

    def seen_properties(self):
        with self.lock:
            return list(self.properties)

    def seen_maps(self):
        with self.lock:
            return list(self.mapped)

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=30)


def shown_windows():
    """The viewable windows right under the screen's root: the program's window and its popups."""
    found = subprocess.run(["xdotool", "search", "--maxdepth", "1", "--onlyvisible", "--name", ""],
                           capture_output=True, text=True).stdout
    return {int(window) for window in found.split()}


def right_click(driver, x, css, tag):
    """A right button press and release on the element; answers once the page has had its `contextmenu`."""
    heard = len(driver.run("return window.__contextMenus;"))
    x.move_to(css)
    x.press("right")
    x.release("right")
    # A menu left open by an earlier click takes the press, and the page hears nothing.
    got = wait_until(f"the page hearing a right click on {css} (no menu holding the pointer)",
                     lambda: driver.run("return window.__contextMenus;"), lambda menus: len(menus) > heard)
    assert got[heard:] == [tag], got


def check_menus(driver):
    x = XInput(driver)
    x.key("Escape")  # the first-run welcome
    wait_until("the welcome closing", lambda: driver.run(DIALOGS), lambda count: count == 0)
    driver.run(HEAR_CONTEXT_MENUS)
    before = shown_windows()
    with contextlib.closing(MappedWindows()) as maps:
        right_click(driver, x, HEADING, "H1")
        right_click(driver, x, SEARCH_FIELD, "INPUT")
        popup = wait_until("the editing menu", lambda: shown_windows() - before, bool)
        wait_until("the X server reporting the editing menu", maps.seen_maps, lambda mapped: popup <= set(mapped))
        assert maps.seen_maps() == list(popup), f"mapped {maps.seen_maps()}; the editing menu is {popup}"
        print("right click on the heading: no menu; in the search field: the editing menu", popup)
    x.key("Escape")
    wait_until("the editing menu closing", lambda: shown_windows() - before, lambda left: not left)


def main():
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="brindmoor-menu-") as home:
        use_home(home)
        with_program(program, check_menus)


if __name__ == "__main__":
    main()
