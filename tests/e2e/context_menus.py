#!/usr/bin/env python3
"""Right clicks on tone cards and conversation rows in the real program window, with real X input.

Usage: context_menus.py <program built with BRINDMOOR_ALLOW_AUTOMATION=ON>

Run it under a virtual display and a private session bus whose gnome-keyring-daemon has
an unlocked default keyring (run_account_keyring does both). Fakes on 127.0.0.1 stand in
for the Parrow Gate account and content services and the maker's conversation history.
On Linux the `contextmenu` event comes with the press of the right button, so a menu
that opens then must not take the release as a choice: for a Library card, a Browse card
and a conversation row, the right click leaves the same menu open as the row's or card's
actions button, with nothing chosen and nothing changed, whether the button comes up at
once or only once the menu is showing. A right click inside the open actions menu leaves
that menu as it is and opens no other; Shift+F10 and the Menu key on the focused card or
row open its actions menu, in place of WebKitGTK's own editing menu, and the menu then
takes the keys.
"""

import json
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support", "parrow_gate"))
sys.path.insert(0, os.path.join(HERE, "..", "support", "mellix_services"))

from account_keyring import TONE, invoke, wait_for_phase, wait_until, with_program  # noqa: E402
from fake_account_service import FakeAccountService  # noqa: E402
from fake_content_service import FakeContentService  # noqa: E402
from fake_conversation_service import FIRST_ID, FakeConversationService  # noqa: E402
from window_smoke import use_home  # noqa: E402
from x_input import XInput  # noqa: E402

EMAIL = "ada@example.com"
PASSWORD = "correct horse"
CATALOGUE = [{"_id": f"cat-{n}", "name": f"Catalogue tone {n}", "category": "Rock", "active_effects": "Drive",
              "num_likes": 3, "num_downloads": 40, "preset_data": TONE.replace("m-1", f"m-cat-{n}")}
             for n in range(1, 4)]
CONVERSATION = "Smoky club blues"

ANY_MENU = "[role=menu][data-state=open]"
# Hears the release of the right button, so a test knows the page has handled it.
HEAR_RELEASE = """
window.__rightReleases = 0;
addEventListener("mouseup", (event) => { if (event.button === 2) window.__rightReleases += 1; }, true);
"""
MENU_ITEMS = """
const menu = document.querySelector(arguments[0]);
return menu && [...menu.querySelectorAll("[role=menuitem]")].map((item) => item.innerText.trim());
"""
DIALOGS = "return document.querySelectorAll('[role=dialog], [role=alertdialog]').length;"

OPEN_MENUS = "return [...document.querySelectorAll('[role=menu][data-state=open]')].map((menu) => menu.dataset.slot);"
ACTIONS_MENU = "[data-slot=dropdown-menu-content]"
FOCUS = "document.querySelector(arguments[0]).focus();"
FOCUSED_ENTRY = "return document.activeElement.closest(arguments[0]) && document.activeElement.innerText.trim();"

# Where the right click lands, what opens the same menu from a button, and what the keyboard focus rests on.
TARGETS = [
    {"view": "library", "target": "[data-slot=tone-card]", "button": "[aria-label='Tone actions']", "at": (0.3, 0.5),
     "focus": "[data-slot=tone-card] button[aria-label^='Open ']"},
    {"view": "browse", "target": "[data-slot=cloud-card]", "button": "[aria-label='Tone actions']", "at": (0.3, 0.5),
     "focus": "[data-slot=cloud-card]"},
    {"view": "mellix", "target": "[data-slot=conversation-row]", "button": "[aria-label='Chat actions']", "at": (0.5, 0.5),
     "focus": "[data-slot=conversation-row] button"},
]
RELEASES = ["at once", "once the menu shows"]
MENU_KEYS = ["shift+F10", "Menu"]


def is_open(driver, css):
    return driver.run("return document.querySelector(arguments[0]) !== null;", css)


def close_menus(driver, x):
    """Escape closes the menu; waits until it has left the page, closing motion and all."""
    x.key("Escape")
    wait_until("the menu leaving", lambda: is_open(driver, "[role=menu]"), lambda shown: not shown)


def right_click(driver, x, target, at, release):
    driver.run("window.__rightReleases = 0;")
    x.move_to(target, at=at)
    x.press("right")
    if release == "once the menu shows":
        wait_until("the menu opening on the press", lambda: is_open(driver, ANY_MENU), bool)
    x.release("right")
    wait_until("the page handling the release", lambda: driver.run("return window.__rightReleases;"), bool)


def check_right_click(driver, x, case, release, state):
    before = state()
    right_click(driver, x, case["target"], case["at"], release)
    # An entry chosen by the release closes the menu before the page is done with the release.
    items = driver.run(MENU_ITEMS, ANY_MENU)
    assert items, f"a right click on {case['target']} ({release}) left no menu open"
    assert driver.run(DIALOGS) == 0, f"a right click on {case['target']} ({release}) opened a dialog"
    assert state() == before, f"a right click on {case['target']} ({release}) changed {before} to {state()}"
    close_menus(driver, x)
    print(f"right click on {case['view']} ({release}): the menu stays open with", items)
    return items


def check_same_as_button(driver, x, case, items):
    x.move_to(case["target"], at=case["at"])  # the actions button shows while the pointer is over its card or row
    x.click(case["button"])
    shown = wait_until("the actions menu", lambda: driver.run(MENU_ITEMS, "[data-slot=dropdown-menu-content]"), bool)
    assert shown == items, f"the actions button of {case['target']} shows {shown}, the right click {items}"
    close_menus(driver, x)


def check_right_click_inside(driver, x, case, items):
    """A right click on an entry of the open actions menu leaves that menu as it is and opens no other."""
    x.move_to(case["target"], at=case["at"])
    x.click(case["button"])
    wait_until("the actions menu", lambda: driver.run(MENU_ITEMS, ACTIONS_MENU), bool)
    driver.run("window.__rightReleases = 0;")
    x.click(f"{ACTIONS_MENU} [role=menuitem]", items[0], button="right")
    wait_until("the page handling the release", lambda: driver.run("return window.__rightReleases;"), bool)
    assert driver.run(OPEN_MENUS) == ["dropdown-menu-content"], f"a right click inside {case['view']}'s menu left {driver.run(OPEN_MENUS)}"
    assert driver.run(MENU_ITEMS, ACTIONS_MENU) == items
    close_menus(driver, x)
    print(f"right click inside {case['view']}'s actions menu: that menu stays, alone")


def check_menu_key(driver, x, case, key, items):
    """The key on the focused card or row opens its actions menu at its first entry; Escape, taken by the page, closes it."""
    driver.run(FOCUS, case["focus"])
    x.key(key)
    wait_until(f"{key} opening the actions menu", lambda: driver.run(OPEN_MENUS), lambda menus: menus == ["dropdown-menu-content"])
    assert driver.run(MENU_ITEMS, ACTIONS_MENU) == items
    wait_until("the first entry focused", lambda: driver.run(FOCUSED_ENTRY, ACTIONS_MENU), lambda entry: entry == items[0])
    close_menus(driver, x)
    print(f"{key} on {case['view']}'s focused item opens its actions menu")


def check_menus(driver, conversations):
    x = XInput(driver)
    x.key("Escape")  # the first-run welcome
    wait_until("the welcome closing", lambda: driver.run(DIALOGS), lambda count: count == 0)
    driver.run(HEAR_RELEASE)
    wait_for_phase(driver, "signedOut")
    assert invoke(driver, "pg_log_in", {"email": EMAIL, "password": PASSWORD}) is True
    wait_for_phase(driver, "signedIn")
    invoke(driver, "library_save_tone", {"name": "Warm lead", "payload": json.loads(TONE), "sourceMetaId": ""})

    def state():
        return invoke(driver, "library_status")["tones"], conversations.stored()

    for case in TARGETS:
        x.click(f"[data-slot=sidebar-menu-button][data-view={case['view']}]")
        items = [check_right_click(driver, x, case, release, state) for release in RELEASES]
        assert items[0] == items[1], items
        check_same_as_button(driver, x, case, items[0])
        check_right_click_inside(driver, x, case, items[0])
        for key in MENU_KEYS:
            check_menu_key(driver, x, case, key, items[0])


def main():
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="brindmoor-menus-") as home, \
            FakeAccountService(EMAIL, PASSWORD) as account, \
            FakeContentService(account.holds_pg_token, tones=CATALOGUE) as content, \
            FakeConversationService(account.holds_pg_token) as conversations:
        conversations.conversations[FIRST_ID] = {"title": CONVERSATION, "messages": []}
        use_home(home, BRINDMOOR_PG_USER_API_URL=account.base_url,
                 BRINDMOOR_PG_CONTENT_API_URL=content.base_url, BRINDMOOR_WEB_API_URL=conversations.base_url,
                 no_proxy="127.0.0.1,localhost")
        with_program(program, lambda driver: check_menus(driver, conversations))


if __name__ == "__main__":
    main()
