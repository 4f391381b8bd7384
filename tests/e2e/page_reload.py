#!/usr/bin/env python3
"""A reload of the page in the real program window, with a simulated amp connected and a held link.

Usage: page_reload.py <program built with BRINDMOOR_ALLOW_AUTOMATION=ON>

Run it under a virtual display, a private session bus and the simulated amp's private
system bus (run_window_smoke runs it under simulated_amp_host, whose fake BlueZ has one
adapter and the amp "Durud 40" behind it). A fake sharing service on 127.0.0.1 serves
two shared tones. The program starts with a link to the first, which is held for the
page and added to the library. With real X input the Durud view scans, connects and
shows the amp's board; then the page reloads. The reloaded Durud view shows the same
amp and its tone, without a scan; Disconnect, Scan and connecting work as before; and
the held link is not handed to the reloaded page again: a link from a second start is
added, the first is fetched once only.
"""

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
DIALOGS = "return document.querySelectorAll('[role=dialog], [role=alertdialog]').length;"
AMP_VIEW = "[data-slot=sidebar-menu-button][data-view=amp]"
FOUND_AMP = "[data-slot=scanning-card] > button:not([data-slot=button])"
TONE_MENU = "button[aria-label^='Current tone:']"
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


def check_amp_on_new_page(driver):
    """A new page of the window, with the amp connected all along, shows its board and tone
    without a scan, and Disconnect, Scan and connecting work as before."""
    x = XInput(driver)
    close_welcome(driver, x)
    x.click(AMP_VIEW)
    wait_for_view(driver, "board")
    shown_tone = wait_until("the amp's tone in the header", lambda: driver.run(
        f"return document.querySelector(\"{TONE_MENU}\")?.getAttribute('aria-label');"), bool)
    assert shown_tone == f"Current tone: {AMP_TONE}", shown_tone
    print("on the new page the Durud view shows the amp's board with", shown_tone)

    x.click(TONE_MENU)
    x.click("[role=menuitem]", "Disconnect")
    wait_for_view(driver, "No Amp Connected")
    scan_and_connect(driver, x)
    print("disconnected, scanned and connected again on the new page")


def check_reload(driver, program):
    x = XInput(driver)
    close_welcome(driver, x)
    wait_until("the held link's tone in the library", lambda: library_tone_names(driver),
               lambda names: names == ["Shared lead"])
    x.click(AMP_VIEW)
    wait_for_view(driver, "No Amp Connected")
    scan_and_connect(driver, x)
    print("connected before the reload:", driver.run(f"return document.querySelector(\"{TONE_MENU}\").innerText;"))

    driver.call("POST", driver.path("/refresh"), {})
    driver.find_all("[data-slot=sidebar-menu-button]")
    check_amp_on_new_page(driver)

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
        with_program(program, lambda driver: check_reload(driver, program), args=["brindmoor://tone/firstshare"])
        fetched = shares.paths()
        assert fetched.count("/api/tones/firstshare") == 1, f"the held link was fetched again: {fetched}"
        print("the held link was fetched once:", fetched)


if __name__ == "__main__":
    main()
