#!/usr/bin/env python3
"""The title strip and resize edges that the page draws, with real X input and a window manager.

Usage: window_chrome.py <program built with BRINDMOOR_ALLOW_AUTOMATION=ON>

Run it under a virtual display and a private session bus (run_window_smoke does both);
it starts openbox on the display itself. Whatever is open (the first-run welcome, the
settings, a confirmation, the narrow window's sidebar panel), dragging the strip moves
the window, dragging an edge resizes it, the window buttons maximise and restore it
(and minimise it, with the welcome or the sidebar panel open), and the open dialog or
panel stays open throughout. The sidebar toggle is the page's, not the window's: with the
settings open, in a wide and in a narrow window, a press on it moves the window like the
rest of the strip and neither collapses the sidebar nor opens its panel. Close with the
welcome open ends the program and leaves the welcome unseen for the next start.
"""

import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from account_keyring import TONE, invoke, wait_until, wait_until_port_free, with_program  # noqa: E402
from window_smoke import IMPLICIT_WAIT_MS, use_home  # noqa: E402
from x_input import XInput, window_manager  # noqa: E402

NARROW_WIDTH = 764
WELCOME = "Welcome to Brindmoor"
MAXIMIZED = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}
# The titles of the open dialogs and panels.
OPEN_MODAL_TITLES = """
return [...document.querySelectorAll("[role=dialog][data-state=open], [role=alertdialog][data-state=open]")]
  .map((modal) => document.getElementById(modal.getAttribute("aria-labelledby"))?.textContent);
"""
MODALS = "return document.querySelectorAll('[role=dialog], [role=alertdialog]').length;"
STRIP = "[data-slot=top-bar]"
BUTTON = "[data-slot=window-button][aria-label='{}']"
SOUTH_EDGE = "[data-slot=resize-edge][data-direction=South]"
TOGGLE = "[data-slot=top-bar] [data-slot=sidebar-trigger]"
# The fixed sidebar's state, or "panel" for the narrow window's sliding panel.
SIDEBARS = "return [...document.querySelectorAll('[data-slot=sidebar]')].map((bar) => bar.dataset.narrow ? 'panel' : bar.dataset.state);"


def modal_open(driver, title):
    return title in driver.run(OPEN_MODAL_TITLES)


def wait_open(driver, title):
    wait_until(f"{title} open", lambda: driver.run(OPEN_MODAL_TITLES), lambda titles: title in titles)


def close_modal(driver, x):
    """Escape closes the open dialog; waits until it has left the page, closing motion and all."""
    x.key("Escape")
    wait_until("the dialog leaving", lambda: driver.run(MODALS), lambda count: count == 0)


def check_strip(driver, x, name):
    """Every control of the strip works with `name` open, and leaves it open."""
    # The drags below keep the window on the screen, and a taller window keeps the page as narrow as it is.
    x.place(100, 100, 730)
    start = x.geometry()
    grip = x.point(STRIP, at=(0.5, 0.5))
    x.drag(grip, (grip[0] + 60, grip[1] + 40), lambda now: now["x"] - start["x"] >= 30 and now["y"] - start["y"] >= 20)
    assert modal_open(driver, name), f"moving the window closed {name}"

    moved = x.geometry()
    edge = x.point(SOUTH_EDGE, at=(0.5, 0.5))
    x.drag(edge, (edge[0], edge[1] + 60), lambda now: now["height"] - moved["height"] >= 30)
    assert modal_open(driver, name), f"resizing the window closed {name}"

    width = driver.run("return innerWidth;")
    x.click(BUTTON.format("Maximize"))
    wait_until("the window maximised", x.states, lambda states: MAXIMIZED <= states)
    x.click(BUTTON.format("Restore"))
    wait_until("the window restored", x.states, lambda states: not MAXIMIZED & states)
    # The page follows the window manager's restore a little later: the narrow page's panel,
    # hidden while the page was wide, shows again once the page is as narrow as before.
    wait_until(f"{name} open in the page as wide as before maximising and restoring (width, open)",
               lambda: (driver.run("return innerWidth;"), modal_open(driver, name)), lambda seen: seen == (width, True))
    print(f"with {name} open: moved, resized, maximised and restored; {name} stays open")


def check_toggle_under(driver, x, name):
    """With `name` open, a press on the sidebar toggle moves the window and leaves the sidebar as it is."""
    x.place(100, 100, 730)
    sidebars = driver.run(SIDEBARS)
    start = x.geometry()
    toggle = x.point(TOGGLE)
    x.drag(toggle, (toggle[0] + 60, toggle[1] + 40), lambda now: now["x"] - start["x"] >= 30 and now["y"] - start["y"] >= 20)
    assert driver.run(SIDEBARS) == sidebars, f"the toggle under {name} changed the sidebar from {sidebars} to {driver.run(SIDEBARS)}"
    assert modal_open(driver, name), f"a press on the toggle closed {name}"
    print(f"with {name} open in a window {driver.run('return innerWidth;')} px wide: the toggle moves the window, the sidebar stays {sidebars}")


def check_minimise(driver, x, name):
    """Minimise works with `name` open and leaves it open.

    Only pointer input follows: once shown again under this window manager, the window
    takes no more keys."""
    x.click(BUTTON.format("Minimize"))
    wait_until("the window minimised", x.states, lambda states: "_NET_WM_STATE_HIDDEN" in states)
    x.activate()
    wait_until("the window shown again", x.states, lambda states: "_NET_WM_STATE_HIDDEN" not in states)
    assert modal_open(driver, name), f"minimising the window closed {name}"
    print(f"with {name} open: minimised and shown again; {name} stays open")


def narrow_window(driver):
    """Sizes the window so that its page is NARROW_WIDTH px wide."""
    def fit():
        inner = driver.run("return window.innerWidth;")
        if inner != NARROW_WIDTH:
            outer = driver.call("GET", driver.path("/window/rect"))["width"]
            driver.call("POST", driver.path("/window/rect"), {"width": outer + NARROW_WIDTH - inner, "height": 720})
        return inner
    wait_until(f"a page {NARROW_WIDTH} px wide", fit, lambda inner: inner == NARROW_WIDTH)


def with_everything_open(driver):
    x = XInput(driver)
    wait_open(driver, WELCOME)
    check_strip(driver, x, WELCOME)
    close_modal(driver, x)

    x.key("ctrl+comma")
    wait_open(driver, "Settings")
    check_strip(driver, x, "Settings")
    check_toggle_under(driver, x, "Settings")
    close_modal(driver, x)

    invoke(driver, "library_save_tone", {"name": "Warm lead", "payload": json.loads(TONE), "sourceMetaId": ""})
    x.click("[data-slot=tone-card]", button="right", at=(0.3, 0.5))
    x.click("[data-slot=context-menu-content] [role=menuitem]", "Delete Tone")
    wait_open(driver, "Delete this tone?")
    check_strip(driver, x, "Delete this tone?")
    close_modal(driver, x)

    narrow_window(driver)
    x.key("ctrl+comma")
    wait_open(driver, "Settings")
    check_toggle_under(driver, x, "Settings")
    close_modal(driver, x)
    x.key("ctrl+b")
    wait_open(driver, "Sidebar")
    check_strip(driver, x, "Sidebar")
    check_minimise(driver, x, "Sidebar")


def close_with_welcome_open(driver):
    x = XInput(driver)
    wait_open(driver, WELCOME)
    check_minimise(driver, x, WELCOME)
    x.click(BUTTON.format("Close"))
    wait_until_port_free(IMPLICIT_WAIT_MS / 1000)
    print("Close with the welcome open ends the program")


def welcome_shows_again(driver):
    wait_open(driver, WELCOME)
    print("the welcome shows again at the next start")


def main():
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="brindmoor-chrome-") as home, window_manager():
        use_home(home)
        with_program(program, close_with_welcome_open)
        with_program(program, welcome_shows_again)
        with_program(program, with_everything_open)


if __name__ == "__main__":
    main()
