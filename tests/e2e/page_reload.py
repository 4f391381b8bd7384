#!/usr/bin/env python3
"""A reload of the page in the real program window, with a simulated amp connected and a held link.

Usage: page_reload.py <program built with BRINDMOOR_ALLOW_AUTOMATION=ON>

Run it under a virtual display, a private session bus and the simulated amp's private
system bus (run_window_smoke runs it under simulated_amp_host, whose fake BlueZ has one
adapter and the amp "Durud 40" behind it). A fake sharing service on 127.0.0.1 serves
two shared tones. The program starts with a link to the first, which is held for the
page and added to the library. With real X input the Durud view scans, connects and
shows the amp's board, and a knob is turned; then the page reloads. The reloaded Durud
view shows the same amp by its name and its tone, without a scan, with the knob's edit
unsaved: Save and Undo are enabled, and Undo brings back the amp's value. Disconnect,
Scan and connecting work as before; a reload while scanning keeps the amp found; and
the held link is not handed to the reloaded page again: a link from a second start is
added, the first is fetched once only.
"""

import glob
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support", "parrow_gate"))

from account_keyring import TONE, invoke, wait_until, with_program  # noqa: E402
from json_service import JsonService  # noqa: E402
from window_smoke import use_home  # noqa: E402
from x_input import XInput  # noqa: E402

SHARES = {"firstshare": ("First share", "Shared lead"), "secondshare": ("Second share", "Second lead")}
AMP_TONE = "Simulated Crunch"  # the tone simulated_amp_host's amp holds
AMP_NAME = "Durud 40"  # the name simulated_amp_host's amp advertises
DIALOGS = "return document.querySelectorAll('[role=dialog], [role=alertdialog]').length;"
AMP_VIEW = "[data-slot=sidebar-menu-button][data-view=amp]"
FOUND_AMP = "[data-slot=scanning-card] > button:not([data-slot=button])"
TONE_MENU = "button[aria-label^='Current tone:']"
KNOB = "[data-slot=knob] [role=slider]"
# What the page shows of the amp: its name in the navigation and in the header, the first
# knob of the selected slot, and whether Save and Undo are enabled.
AMP_AS_SHOWN = """
const header = document.querySelector("[data-slot=header-bar]");
const knob = document.querySelector("[data-slot=knob] [role=slider]");
const enabled = (text) => [...header.querySelectorAll("button")].some((button) => button.innerText.trim() === text && !button.disabled);
return {
  navigation: document.querySelector("[data-slot=sidebar-menu-button][data-view=amp]").innerText.trim(),
  header: header.querySelector(":scope > div > span").innerText.trim(),
  knob: knob.getAttribute("aria-valuenow"),
  save: enabled("Save"),
  undo: enabled("Undo"),
};
"""
# The title of the Durud view's card, or "board" once the amp's board shows.
DURUD_VIEW = """
if (document.querySelector("[data-slot=board]")) return "board";
const title = document.querySelector("[data-slot=view][data-view=amp] h2");
return title ? title.innerText.trim() : null;
"""


class FakeShareService(JsonService):
    """The maker's sharing service: each shared tone by its id."""

    def answer(self, method, target, headers, body):
        share = SHARES.get(target.removeprefix("/api/tones/"))
        if method != "GET" or share is None:
            return 404, {"error": "not found"}
        name, tone = share
        return 200, {"name": name, "tones": [{"name": tone, "payload": json.loads(TONE)}]}


def library_tone_names(driver):
    return sorted(tone["name"] for tone in invoke(driver, "library_status")["tones"])


def wait_for_view(driver, shown):
    return wait_until(f"the Durud view showing {shown}", lambda: driver.run(DURUD_VIEW), lambda now: now == shown)


def close_welcome(driver, x):
    x.key("Escape")
    wait_until("the welcome closing", lambda: driver.run(DIALOGS), lambda count: count == 0)


def scan_and_connect(driver, x):
    x.click("button", "Scan")
    x.click(FOUND_AMP)
    wait_for_view(driver, "board")


def show_amp_board(driver):
    """Waits for the amp's board and checks the header names the amp's tone."""
    wait_for_view(driver, "board")
    shown_tone = wait_until("the amp's tone in the header", lambda: driver.run(
        f"return document.querySelector(\"{TONE_MENU}\")?.getAttribute('aria-label');"), bool)
    assert shown_tone == f"Current tone: {AMP_TONE}", shown_tone
    return shown_tone


def disconnect_and_connect_again(driver, x):
    x.click(TONE_MENU)
    x.click("[role=menuitem]", "Disconnect")
    wait_for_view(driver, "No Amp Connected")
    scan_and_connect(driver, x)


def check_amp_on_new_page(driver):
    """A new page of the window, with the amp connected all along, shows its board and tone
    without a scan, and Disconnect, Scan and connecting work as before."""
    x = XInput(driver)
    close_welcome(driver, x)
    x.click(AMP_VIEW)
    print("on the new page the Durud view shows the amp's board with", show_amp_board(driver))
    disconnect_and_connect_again(driver, x)
    print("disconnected, scanned and connected again on the new page")


def amp_as_shown(driver, description, expected):
    return wait_until(description, lambda: driver.run(AMP_AS_SHOWN), lambda shown: shown == expected)


def reload_page(driver):
    driver.call("POST", driver.path("/refresh"), {})
    driver.find_all("[data-slot=sidebar-menu-button]")
    x = XInput(driver)
    close_welcome(driver, x)
    x.click(AMP_VIEW)
    return x


def turn_first_knob_up(driver, x):
    """The amp's value of the first knob, and the value after one step up by the keyboard."""
    before = driver.run(f"return document.querySelector(\"{KNOB}\").getAttribute('aria-valuenow');")
    x.click(KNOB)
    x.key("Up")
    after = wait_until("the knob turning", lambda: driver.run(
        f"return document.querySelector(\"{KNOB}\").getAttribute('aria-valuenow');"), lambda now: now != before)
    return before, after


def contact_and_phase_lines(home):
    """The diagnostic log's lines of the amp answering and of link phases, without their times."""
    [log] = glob.glob(os.path.join(home, ".local", "state", "*", "logs", "brindmoor.log"))
    with open(log, encoding="utf-8") as lines:
        return [line.split(" ", 1)[1] for line in lines if "[durud] amp contact" in line or "[durud] phase=" in line]


def check_reload(driver, program, home):
    x = XInput(driver)
    close_welcome(driver, x)
    wait_until("the held link's tone in the library", lambda: library_tone_names(driver),
               lambda names: names == ["Shared lead"])
    x.click(AMP_VIEW)
    wait_for_view(driver, "No Amp Connected")
    scan_and_connect(driver, x)
    print("connected before the reload:", driver.run(f"return document.querySelector(\"{TONE_MENU}\").innerText;"))
    amps_value, edited_value = turn_first_knob_up(driver, x)
    edited = {"navigation": AMP_NAME, "header": AMP_NAME, "knob": edited_value, "save": True, "undo": True}
    amp_as_shown(driver, "the edit unsaved before the reload", edited)
    logged = contact_and_phase_lines(home)

    x = reload_page(driver)
    shown_tone = show_amp_board(driver)
    amp_as_shown(driver, "the amp's name and the unsaved edit after the reload", edited)
    print("after the reload the Durud view shows the amp's board with", shown_tone, "and the edit unsaved")
    assert contact_and_phase_lines(home) == logged, "the reload logged the amp as reached again"

    x.click("[data-slot=header-bar] button", "Undo")
    amp_as_shown(driver, "the amp's own value back after Undo",
                 {"navigation": AMP_NAME, "header": AMP_NAME, "knob": amps_value, "save": False, "undo": False})
    print("Undo after the reload brought back the amp's value", amps_value)

    disconnect_and_connect_again(driver, x)
    print("disconnected, scanned and connected again after the reload")

    x.click(TONE_MENU)
    x.click("[role=menuitem]", "Disconnect")
    wait_for_view(driver, "No Amp Connected")
    x.click("button", "Scan")
    x.box(FOUND_AMP)
    x = reload_page(driver)
    x.click(FOUND_AMP)
    wait_for_view(driver, "board")
    print("a reload while scanning kept the amp found, and connecting to it worked")

    # A link from a second start reaches the reloaded page: by the time its tone is in,
    # the page has read its held links, and the first link would have been fetched again.
    subprocess.run([program, "brindmoor://tone/secondshare"], check=True, timeout=120)
    wait_until("the second link's tone in the library", lambda: library_tone_names(driver),
               lambda names: "Second lead" in names)
    assert library_tone_names(driver) == ["Second lead", "Shared lead"], library_tone_names(driver)


def main():
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="brindmoor-reload-") as home, FakeShareService() as shares:
        use_home(home, BRINDMOOR_WEB_API_URL=shares.base_url, no_proxy="127.0.0.1,localhost")
        with_program(program, lambda driver: check_reload(driver, program, home), args=["brindmoor://tone/firstshare"])
        fetched = shares.paths()
        assert fetched.count("/api/tones/firstshare") == 1, f"the held link was fetched again: {fetched}"
        print("the held link was fetched once:", fetched)


if __name__ == "__main__":
    main()
