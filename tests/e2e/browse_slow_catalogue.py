#!/usr/bin/env python3
"""Browse in the real program while the ToneHarbor catalogue hangs, and after it is back.

Usage: browse_slow_catalogue.py <program built with BRINDMOOR_ALLOW_AUTOMATION=ON>

Run it under a virtual display and a private session bus whose gnome-keyring-daemon has
an unlocked default keyring (run_account_keyring does both). Fakes on 127.0.0.1 stand in
for the Parrow Gate account and content services; the content service holds every
catalogue request unanswered until the test lets it answer.

Signed in, the page opens Browse: its first catalogue call and the three retries each
fail only at the client's time limit, long after WebKit let go of the script context the
call came in, and the page shows the failure with Retry. The program then stays up past
the moment WebKit lets go of its next idle context, the catalogue comes back, and Retry
shows its tones. WebKit's allocator is switched to the system's (Malloc=1), so that in a
sanitized build the sanitizer sees WebKit's memory too and a script value read across
two JavaScriptCore machines fails at once instead of some time later.
"""

import os
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support", "parrow_gate"))

from account_keyring import EMAIL, PASSWORD, TONE, invoke, wait_for_phase, with_program  # noqa: E402
from fake_account_service import FakeAccountService  # noqa: E402
from fake_content_service import FakeContentService  # noqa: E402
from window_smoke import use_home  # noqa: E402

CATALOGUE = "/v2/preset"
CATALOGUE_TONE = {"_id": "cat-1", "name": "Harbor Crunch", "category": "Rock", "active_effects": "Drive",
                  "preset_data": TONE.replace("m-1", "m-cat")}
# The page's first call and its three retries, each failing at the client's 15 s limit,
# with the page's pauses of 2, 4 and 8 s between them.
CALLS = 4
FAILURE_SHOWN_S = 150
# WebKit lets go of its shared script context 10 s after its last use; the program must
# live through that release after the last late answer, so the watch lasts longer.
WATCH_AFTER_FAILURE_S = 20


class HangingCatalogue(FakeContentService):
    """Holds every catalogue request until `open_catalogue`; the account's own lists answer at once."""

    def __init__(self, token_ok):
        super().__init__(token_ok, tones=[CATALOGUE_TONE])
        self.available = threading.Event()
        self.held_lock = threading.Lock()
        self.held = 0
        # The program gave up on a held request long before it is answered; writing to the
        # closed connection then fails, as expected.
        self.server.handle_error = lambda request, client_address: None

    def open_catalogue(self):
        self.available.set()

    def catalogue_requests(self):
        with self.held_lock:
            return self.held

    def _serve(self, method, target, headers, body):
        # Held before the service's own lock, so that other requests are answered meanwhile.
        if target.startswith(CATALOGUE + "?"):
            with self.held_lock:
                self.held += 1
            self.available.wait()
        return super()._serve(method, target, headers, body)

    def __exit__(self, *exc):
        self.available.set()  # no request thread outlives the test
        return super().__exit__(*exc)


def wait_for(driver, description, script, seconds):
    """Polls the page until `script` answers a true value; every poll also shows the program is up."""
    deadline = time.monotonic() + seconds
    while True:
        value = driver.run(script)
        if value:
            return value
        assert time.monotonic() < deadline, f"{description} did not happen within {seconds} s"
        time.sleep(0.2)  # polling the page, bounded by the deadline


def click(driver, css, text=None):
    driver.run(
        "const [css, text] = arguments;"
        "[...document.querySelectorAll(css)].find((e) => text === null || e.innerText.trim() === text).click();",
        css, text)


def browse_while_the_catalogue_hangs(driver, content):
    wait_for_phase(driver, "signedOut")
    assert invoke(driver, "pg_log_in", {"email": EMAIL, "password": PASSWORD}) is True
    wait_for_phase(driver, "signedIn")

    click(driver, "[data-slot=sidebar-menu-button][data-view=browse]")
    started = time.monotonic()
    error = wait_for(driver, "the catalogue's failure",
                     "const shown = document.querySelector('[data-slot=browse-error]');"
                     "return shown && !shown.querySelector('button').disabled ? shown.innerText : null;",
                     FAILURE_SHOWN_S)
    print(f"after {time.monotonic() - started:.0f} s the page shows: {error!r}")
    assert "Could not reach ToneHarbor" in error and "Retry" in error, error
    assert content.catalogue_requests() == CALLS, content.catalogue_requests()

    watched_until = time.monotonic() + WATCH_AFTER_FAILURE_S
    while time.monotonic() < watched_until:
        assert driver.run("return document.querySelector('[data-slot=browse-error]') !== null;")
        time.sleep(0.5)  # watching the program stay up, bounded by the watch
    print(f"the program stayed up for {WATCH_AFTER_FAILURE_S} s after the last failure")

    content.open_catalogue()
    click(driver, "[data-slot=browse-error] button", "Retry")
    names = wait_for(driver, "the catalogue's tones",
                     "const names = [...document.querySelectorAll('[data-slot=cloud-name]')].map((n) => n.innerText);"
                     "return names.length ? names : null;", 30)
    assert names == [CATALOGUE_TONE["name"]], names
    print("after Retry the page shows", names)
    assert invoke(driver, "pg_log_out") is None  # leaves no session in the shared keyring


def main():
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="brindmoor-browse-") as home, \
            FakeAccountService(EMAIL, PASSWORD) as account, \
            HangingCatalogue(account.holds_pg_token) as content:
        use_home(home, BRINDMOOR_PG_USER_API_URL=account.base_url,
                 BRINDMOOR_PG_CONTENT_API_URL=content.base_url, no_proxy="127.0.0.1,localhost", Malloc="1")
        with_program(program, lambda driver: browse_while_the_catalogue_hangs(driver, content))


if __name__ == "__main__":
    main()
