#!/usr/bin/env python3
"""What WebKit draws in the real program window, with real X input and a window manager.

Usage: webkit_drawing.py <program built with BRINDMOOR_ALLOW_AUTOMATION=ON>

Run it under a virtual display, a private session bus and the simulated amp's private
system bus (run_window_smoke runs it under simulated_amp_host); it starts openbox itself.
In a page 980 px wide:
- After the Library's "More tone actions" menu closes by Escape, and the Sort menu by a
  chosen entry, the focus is back on the menu's button and no tooltip shows: nothing lies
  over the window's Minimize, Maximize and Close, and a click on Maximize maximises.
- The names of the Library's cards and of the board's tiles, on one line or two, are drawn
  as they would be without any ellipsis wherever they fit; a name that runs on past two
  lines ends in one. Each name is compared, as drawn, with its drawing under a style that
  turns every ellipsis and line clamp off but keeps it two lines high. The screenshots of
  both views go to build/screenshots/names-*-980.png.
"""

import base64
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from account_keyring import TONE, invoke, wait_until, with_program  # noqa: E402
from window_smoke import use_home  # noqa: E402
from x_input import XInput, window_manager  # noqa: E402

PAGE_WIDTH = 980
PAGE_HEIGHT = 720
SCREENSHOTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "build", "screenshots")
MAXIMIZED = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}
DIALOGS = "return document.querySelectorAll('[role=dialog], [role=alertdialog]').length;"
WINDOW_BUTTON = "[data-slot=window-button][aria-label='{}']"
MORE_ACTIONS = "[data-slot=library-header] button[aria-label='More tone actions']"
SORT_MENU = "[data-slot=library-header] [data-slot=sort-menu]"
MENU_ENTRY = "[data-slot=dropdown-menu-content] [role^=menuitem]"
AMP_VIEW = "[data-slot=sidebar-menu-button][data-view=amp]"
FOUND_AMP = "[data-slot=scanning-card] > button:not([data-slot=button])"
# Two lines at 980 px in a card ("Harbor Tone 10" is the one the cards cut), one line,
# and one name that runs on past two lines.
TONE_NAMES = ["Harbor Tone 10", "Acoustic Strum", "Digital Delay", "Blue", "Warm Round Jazz Box",
              "Glassy Ambient Swell With Long Shimmering Tails"]

# Whether the focus rests on the element and the page shows no menu.
FOCUS_BACK = """
const [css] = arguments;
return document.activeElement === document.querySelector(css) && !document.querySelector("[role=menu]");
"""
TOOLTIPS = "return [...document.querySelectorAll('[data-slot=tooltip-content]')].map((tip) => tip.textContent);"
# What the page's hit test finds at the centre of the window's button: the button's label, or what covers it.
HIT = """
const [css] = arguments;
const box = document.querySelector(css).getBoundingClientRect();
const found = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
const button = found?.closest("[data-slot=window-button]");
return button ? button.getAttribute("aria-label") : `${found?.tagName} ${found?.getAttribute("data-slot")} "${found?.textContent}"`;
"""
VIEW_ANIMATIONS = "return document.querySelector('[data-slot=view]').getAnimations({ subtree: true }).length;"
# WebKit takes a screenshot at its next drawing of the page, which a still page never has:
# a pixel in the corner, away from every name, changes while one is taken.
KEEP_DRAWING = """
const pixel = document.createElement("div");
pixel.style.cssText = "position:fixed;left:0;bottom:0;width:1px;height:1px;pointer-events:none";
document.body.append(pixel);
let frame = 0;
window.__keepDrawing = setInterval(() => { pixel.style.opacity = String(++frame % 2 ? 0.99 : 1); }, 16);
"""
# Every ellipsis and line clamp off; a name's box stays two lines high.
WITHOUT_ELLIPSES = """
const [css] = arguments;
const style = document.createElement("style");
style.id = "without-ellipses";
style.textContent = `:is(${css}), :is(${css}) * { text-overflow: clip !important; -webkit-line-clamp: unset !important; }
  :is(${css}) { max-height: 2lh !important; overflow: hidden !important; }`;
document.head.append(style);
"""
# For each name in turn: whether all of its text lies inside its box, and on how many lines it lies.
FITS = """
const [css] = arguments;
return [...document.querySelectorAll(css)].map((name) => {
  const box = name.getBoundingClientRect();
  const rects = [];
  const texts = document.createTreeWalker(name, NodeFilter.SHOW_TEXT);
  for (let text = texts.nextNode(); text; text = texts.nextNode()) {
    const range = document.createRange();
    range.selectNodeContents(text);
    rects.push(...[...range.getClientRects()].filter((rect) => rect.width > 0 && text.textContent.trim()));
  }
  const lines = new Set(rects.map((rect) => Math.round(rect.top))).size;
  const inside = rects.every((rect) => rect.left >= box.left - 0.5 && rect.right <= box.right + 0.5 && rect.bottom <= box.bottom + 0.5);
  return { name: name.textContent, fits: inside, lines };
});
"""


def size_page(driver, width, height):
    """Sizes the window so that its page is `width` × `height` px."""
    def fit():
        inner = driver.run("return [innerWidth, innerHeight];")
        if inner != [width, height]:
            outer = driver.call("GET", driver.path("/window/rect"))
            driver.call("POST", driver.path("/window/rect"),
                        {"width": outer["width"] + width - inner[0], "height": outer["height"] + height - inner[1]})
        return inner
    wait_until(f"a page {width}×{height} px", fit, lambda inner: inner == [width, height])


def close_welcome(driver, x):
    x.key("Escape")
    wait_until("the welcome closing", lambda: driver.run(DIALOGS), lambda count: count == 0)


def check_window_buttons(driver, x, after):
    """No tooltip shows, nothing covers the window's buttons, and Maximize maximises and restores the window."""
    labels = ("Minimize", "Maximize", "Close")
    seen = {"tooltips": driver.run(TOOLTIPS), "hits": [driver.run(HIT, WINDOW_BUTTON.format(label)) for label in labels]}
    assert seen == {"tooltips": [], "hits": list(labels)}, f"after {after}: {seen}"
    x.click(WINDOW_BUTTON.format("Maximize"))
    wait_until(f"the window maximised after {after}", x.states, lambda states: MAXIMIZED <= states)
    x.click(WINDOW_BUTTON.format("Restore"))
    wait_until(f"the window restored after {after}", x.states, lambda states: not MAXIMIZED & states)
    wait_until("the page as wide as before", lambda: driver.run("return innerWidth;"), lambda width: width == PAGE_WIDTH)
    print(f"after {after}: the focus is back on the menu's button, no tooltip shows, the window's buttons work")


def open_menu(driver, x, trigger):
    """Opens the menu with a click on its button, once the pointer resting there has opened the button's
    tooltip (the press closes it; a tooltip still opening when the press comes would stay)."""
    x.move_to(trigger)
    wait_until("the button's tooltip", lambda: driver.run(TOOLTIPS), lambda tips: len(tips) == 1)
    x.press()
    x.release()
    wait_until("the menu open, without a tooltip",
               lambda: (driver.run("return document.querySelectorAll('[role=menu]').length;"), driver.run(TOOLTIPS)),
               lambda seen: seen == (1, []))


def close_menu(driver, x, trigger, close, after):
    open_menu(driver, x, trigger)
    close()
    wait_until(f"the focus back on the menu's button after {after}", lambda: driver.run(FOCUS_BACK, trigger), bool)
    check_window_buttons(driver, x, after)


def check_menus(driver, x):
    def escape():
        x.move_to(MENU_ENTRY)  # off the button, whose tooltip the pointer would open
        x.key("Escape")
    close_menu(driver, x, MORE_ACTIONS, escape, "Escape in More tone actions")
    close_menu(driver, x, SORT_MENU, lambda: x.click(MENU_ENTRY, "Name"), "choosing Name in the Sort menu")


def element_screenshot(driver, element):
    return driver.call("GET", driver.path(f"/element/{element}/screenshot"))


def drawings(driver, css):
    return [element_screenshot(driver, element) for element in driver.find_all(css)]


def check_names(driver, css, view):
    """Each name that fits is drawn as without ellipses; one that does not shows something else there."""
    # The board fades in and its selected tile grows: the names are drawn once that has ended.
    wait_until(f"the {view} standing still", lambda: driver.run(VIEW_ANIMATIONS), lambda running: running == 0)
    driver.run(KEEP_DRAWING)
    try:
        os.makedirs(SCREENSHOTS, exist_ok=True)
        shot = os.path.join(SCREENSHOTS, f"names-{view}-{PAGE_WIDTH}.png")
        with open(shot, "wb") as file:
            file.write(base64.b64decode(driver.call("GET", driver.path("/screenshot"))))
        drawn = drawings(driver, css)
        driver.run(WITHOUT_ELLIPSES, css)
        layouts = driver.run(FITS, css)
        plain = drawings(driver, css)
        driver.run("document.getElementById('without-ellipses').remove();")
    finally:
        driver.run("clearInterval(window.__keepDrawing);")
    assert len(drawn) == len(plain) == len(layouts) > 0, (len(drawn), len(plain), len(layouts))
    wrong = [layout for layout, as_drawn, without in zip(layouts, drawn, plain) if layout["fits"] != (as_drawn == without)]
    assert not wrong, f"{view}: names that fit drawn with an ellipsis, or cut without one: {wrong}"
    print(f"{view} names at {PAGE_WIDTH} px ({shot}):", json.dumps(layouts))
    return layouts


def check_library_names(driver):
    for name in TONE_NAMES:
        invoke(driver, "library_save_tone", {"name": name, "payload": json.loads(TONE), "sourceMetaId": ""})
    wait_until("the tones' cards", lambda: driver.run("return document.querySelectorAll('[data-slot=tone-card]').length;"),
               lambda count: count == len(TONE_NAMES))
    layouts = check_names(driver, "[data-slot=tone-name]", "library")
    by_name = {layout["name"]: layout for layout in layouts}
    assert by_name["Harbor Tone 10"] == {"name": "Harbor Tone 10", "fits": True, "lines": 2}, by_name["Harbor Tone 10"]
    assert not by_name[TONE_NAMES[-1]]["fits"], by_name[TONE_NAMES[-1]]


def check_board_names(driver, x):
    x.click(AMP_VIEW)
    x.click("button", "Scan")
    x.click(FOUND_AMP)
    driver.find_all("[data-slot=tile-row]")
    layouts = check_names(driver, "[data-slot=tile-name]", "board")
    assert any(layout["lines"] == 2 for layout in layouts), layouts


def check_drawing(driver):
    x = XInput(driver)
    close_welcome(driver, x)
    size_page(driver, PAGE_WIDTH, PAGE_HEIGHT)
    check_menus(driver, x)
    check_library_names(driver)
    check_board_names(driver, x)


def main():
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="brindmoor-drawing-") as home, window_manager():
        use_home(home)
        with_program(program, check_drawing)


if __name__ == "__main__":
    main()
