"""What the library scale benchmark does in the window, as a person would, with real X input.

Each step brings the page to where its input is sent, arms the page's probe with what the
input is to change, sends the input and answers the seconds until the change showed (or,
for the scroll, the 95th percentile of the frame times). Steps run in phases on one
program; a step that does not finish within the deadline ends its phase.
"""

import time
from statistics import median

import e2e_path  # noqa: F401  (the real-window tests' helpers)
import page_probe
from page_probe import arm, wait_shown
from scale_library_file import SEARCH_KEY, SET_LIST_MARK, SET_LIST_SIZE
from x_input import xdotool

NAV = "[data-slot=sidebar-menu-button][data-view={}]"
VIEW = "[data-slot=view][data-view={}]"
LIBRARY = VIEW.format("library")
CONTENT = "[data-slot=library-content]"
CARD = f"{LIBRARY} [data-slot=tone-card]"
ROW = f"{LIBRARY} [data-slot=tone-row]"
NAMES = f"{LIBRARY} [data-slot=tone-name]"
SEARCH = "[data-slot=library-header] input[type=search]"
SORT_MENU = "[data-slot=library-header] [data-slot=sort-menu]"
LAYOUT = "[data-slot=library-header] button[aria-label={}]"
MENU_ENTRY = "[role^=menuitem]"
DIALOGS = "return document.querySelectorAll('[role=dialog], [role=alertdialog]').length || null;"
FOUND_AMP = "[data-slot=scanning-card] > button:not([data-slot=button])"
BOARD = "[data-slot=board] [data-slot=tile-row]"
KNOB = "[data-slot=knob] [role=slider]"
SHELF = "[data-slot=tone-shelf]"
SHELF_CARD = f"{SHELF} [data-slot=shelf-card]"
CURRENT_TONE = "[data-slot=header-bar] button[aria-label^='Current tone:']"
RENAMED = "Renamed Lead"
# A single change is quick, so one figure of it is mostly noise: its median of a few is taken.
SINGLE_CHANGE_REPEATS = 3
SCROLL_CLICKS = 20
SCROLL_PACE_MS = 40
SCROLL_ENDED_MS = 500
WIDTH_CHANGE = 40
IDLE_BEFORE_MEMORY_S = 2

# The first shelf card on screen not named like the current tone, its centre and name; else the
# shelf moves along a screen and there is none yet.
OTHER_NAME = """
const [css, current] = arguments;
const cards = [...document.querySelectorAll(css)];
const scroller = cards[0]?.closest(".overflow-x-auto");
if (!scroller) return null;
const seen = scroller.getBoundingClientRect();
for (const card of cards) {
  const box = card.getBoundingClientRect();
  const x = box.x + box.width / 2;
  const text = card.innerText.split("\\n")[0].trim();
  if (x > seen.left && x < seen.right && `Current tone: ${text}` !== current) return { x, y: box.y + box.height / 2, text };
}
scroller.scrollLeft += scroller.clientWidth;
return null;
"""


class Steps:
    def __init__(self, session, size):
        self.s = session
        self.driver = session.driver
        self.size = size

    # -- helpers ---------------------------------------------------------------------------

    def timed(self, send, *condition, still=None, sampler=None):
        """Arms the probe, sends the input and answers the seconds until the condition showed."""
        arm(self.driver, *condition, still=still, sampler=sampler)
        started = time.time()
        send()
        return wait_shown(self.driver, started, self.s.deadline_s, described(condition))

    def settle(self, *condition, still=None):
        """Waits, within the deadline, until the condition shows (it may have already)."""
        arm(self.driver, *condition, still=still, fresh=False)
        wait_shown(self.driver, time.time(), self.s.deadline_s, described(condition))

    def click(self):
        xdotool("click", 1)

    def aim(self, css, text=None):
        self.s.x.move_to(css, text)

    def first_card(self):
        tone = self.s.poll("a tone card", "return document.querySelector(arguments[0])?.dataset.tone ?? null;", CARD)
        return f'{CARD}[data-tone="{tone}"]'

    # -- start -----------------------------------------------------------------------------

    def close_welcome(self):
        if self.driver.run(DIALOGS):
            self.s.x.key("Escape")
            self.s.poll("the welcome closing", "return document.querySelector('[role=dialog]') ? null : true;")

    # -- the Library -----------------------------------------------------------------------

    def library_shown(self):
        self.aim(NAV.format("amp"))
        self.timed(self.click, "present", VIEW.format("amp"))
        self.aim(NAV.format("library"))
        return self.timed(self.click, "present", CARD, still=CONTENT)

    def search_keystroke(self):
        self.s.x.click(SEARCH)
        shown = self.timed(lambda: self.s.x.key(SEARCH_KEY), "allInclude", NAMES, SEARCH_KEY, still=CONTENT)
        self.clear_search(SEARCH_KEY)
        return shown

    def clear_search(self, text):
        self.s.x.click(SEARCH)
        self.timed(lambda: (self.s.x.key("ctrl+a"), self.s.x.key("BackSpace")), "notAllInclude", NAMES, text,
                   still=CONTENT)

    def rename(self):
        """The median of a few renames of the first tone, each to a name of its own."""
        return median(self.rename_to(f"{RENAMED} {n}") for n in range(1, SINGLE_CHANGE_REPEATS + 1))

    def rename_to(self, name):
        card = self.first_card()
        self.s.x.click(card, button="right")
        self.s.x.click(MENU_ENTRY, "Rename…")
        self.s.poll("the rename field", "return document.activeElement?.matches('[role=dialog] input') || null;")
        self.s.x.key("ctrl+a")
        xdotool("type", "--delay", 20, name)
        return self.timed(lambda: self.s.x.key("Return"), "textIs", f"{card} [data-slot=tone-name]", name,
                          still=CONTENT)

    def favourite(self):
        """The median of a few favourite toggles of the first tone."""
        return median(self.toggle_favourite() for _ in range(SINGLE_CHANGE_REPEATS))

    def toggle_favourite(self):
        card = self.first_card()
        heart = f'{card} button[aria-label="Favorite" i], {card} button[aria-label="Remove favorite" i]'
        pressed = self.driver.run("return document.querySelector(arguments[0]).getAttribute('aria-pressed');", heart)
        self.aim(heart)
        return self.timed(self.click, "attributeNot", heart, "aria-pressed", pressed, still=CONTENT)

    def sort_by_name(self):
        self.s.x.click(SORT_MENU)
        self.aim(MENU_ENTRY, "Name")
        return self.timed(self.click, "sorted", NAMES, still=CONTENT)

    def to_list(self):
        self.aim(LAYOUT.format("List"))
        return self.timed(self.click, "presentNot", ROW, CARD, still=CONTENT)

    def to_grid(self):
        self.aim(LAYOUT.format("Grid"))
        return self.timed(self.click, "presentNot", CARD, ROW, still=CONTENT)

    def scroll_frame_p95(self):
        self.aim(CONTENT)
        self.driver.run("window.__scale.record();")
        for button in (5, 4):  # down, then back up
            xdotool("click", "--repeat", SCROLL_CLICKS, "--delay", SCROLL_PACE_MS, button)
        self.s.poll("the scroll ending", page_probe.SCROLL_ENDED, SCROLL_ENDED_MS)
        return page_probe.percentile(self.driver.run(page_probe.FRAME_TIMES), 0.95) / 1000

    def idle_memory(self):
        time.sleep(IDLE_BEFORE_MEMORY_S)  # the memory of the page at rest is what is read
        return self.s.memory()

    def undo_deletion(self):
        """Deletes the 100 tones a search finds and times their undo; notes what showed progress meanwhile."""
        self.s.x.click(SEARCH)
        self.timed(lambda: xdotool("type", SET_LIST_MARK), "allInclude", NAMES, SET_LIST_MARK, still=CONTENT)
        self.s.x.click(f'{self.first_card()} button[aria-label="Select tone"]')
        self.driver.run("document.querySelector(arguments[0]).scrollTop = 1e9;", CONTENT)
        last = self.s.poll("the last card", "const all = document.querySelectorAll(arguments[0]);"
                           "return all.length ? all[all.length - 1].dataset.tone : null;", CARD)
        self.aim(f'{CARD}[data-tone="{last}"] button[aria-label^="Open "]')
        xdotool("keydown", "shift")
        self.click()
        xdotool("keyup", "shift")
        self.settle("textIs", "[data-slot=bulk-bar] span", f"{SET_LIST_SIZE} selected")
        self.s.x.click("[data-slot=bulk-bar] button", "Delete")
        self.s.x.click("[role=alertdialog] button", "Delete")
        self.settle("railCount", "All Tones", self.size - SET_LIST_SIZE)
        self.aim("[data-slot=undo-bar] button", "Undo")
        seconds = self.timed(self.click, "railCount", "All Tones", self.size, sampler="progress")
        shown = page_probe.samples(self.driver)
        self.clear_search(SET_LIST_MARK)
        return seconds, progress_shown(shown)

    def width_change(self):
        width = self.driver.run("return innerWidth;") + WIDTH_CHANGE
        geometry = self.s.x.geometry()
        return self.timed(lambda: xdotool("windowsize", "--sync", self.s.x.window, geometry["width"] + WIDTH_CHANGE,
                                          geometry["height"]), "innerWidth", width, still=CONTENT)

    # -- the Durud view --------------------------------------------------------------------

    def connect_with_shelf_on_uncategorized(self):
        self.aim(NAV.format("amp"))
        self.timed(self.click, "present", VIEW.format("amp"))
        self.s.x.click("button", "Scan")
        self.s.x.click(FOUND_AMP)
        self.settle("present", BOARD)
        self.s.x.click(f'{SHELF} button[aria-label="Expand tone shelf"]')
        # The shelf's header rises as its body opens: its buttons are aimed at once it stands still.
        self.settle("attributeIs", f"{SHELF} button[aria-expanded]", "aria-expanded", "true")
        self.settle("standingStill", SHELF)
        self.s.x.click(f"{SHELF} button", "Favorites")
        self.s.x.click(MENU_ENTRY, "Uncategorized")
        self.settle("someTextIs", f"{SHELF} button", "Uncategorized", still=SHELF)

    def knob_step(self):
        self.s.x.click(KNOB)
        value = self.driver.run("return document.querySelector(arguments[0]).getAttribute('aria-valuenow');", KNOB)
        return self.timed(lambda: self.s.x.key("Up"), "attributeNot", KNOB, "aria-valuenow", value)

    def shelf_tone_played(self):
        """Plays a shelf card whose name is not the amp's current tone (names repeat in a large library,
        sorted by name the same names stand together, and the simulated amp keeps the tone an earlier
        run sent it): the shelf is scrolled along until one is drawn."""
        current = self.driver.run("return document.querySelector(arguments[0])?.getAttribute('aria-label');", CURRENT_TONE)
        card = self.s.poll("a shelf card of another name than the current tone", OTHER_NAME, SHELF_CARD, current)
        self.s.x.move(round(card["x"]), round(card["y"]))
        return self.timed(self.click, "attributeIs", CURRENT_TONE, "aria-label", f"Current tone: {card['text']}")

    def to_browse(self):
        self.aim(NAV.format("browse"))
        return self.timed(self.click, "present", VIEW.format("browse"))

    def back_to_durud(self):
        self.aim(NAV.format("amp"))
        return self.timed(self.click, "present", BOARD)


def described(condition):
    return " ".join(map(str, condition))


def progress_shown(samples):
    """Whether a progress bar or a status text with a number changed while the tones came back."""
    marks = [" | ".join(part for part in sample.split(" | ") if not part.startswith("count ")) for sample in samples]
    return len({mark for mark in marks if mark}) >= 2
