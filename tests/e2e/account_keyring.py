#!/usr/bin/env python3
"""The Parrow Gate sign-in of the real program, through the page bridge, with the real keyring.

Usage: account_keyring.py <program built with BRINDMOOR_ALLOW_AUTOMATION=ON>

Run it under a virtual display and a private session bus whose gnome-keyring-daemon has
an unlocked default keyring (run_account_keyring does both). A fake account service on
127.0.0.1 stands in for Parrow Gate. The program signs in (`pg_log_in` answers true and
`pg:auth` reaches "signedIn"), a second start restores "signedIn" from the keyring, and
`pg_log_out` leaves no entry in the keyring. Signed in, it browses the liked tones and
imports the ToneVault of a fake content service.
"""

import json
import os
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "parrow_gate"))

from fake_account_service import FakeAccountService  # noqa: E402
from fake_content_service import FakeContentService  # noqa: E402
from window_smoke import IMPLICIT_WAIT_MS, Driver, free_port, use_home  # noqa: E402

EMAIL = "ada@example.com"
PASSWORD = "correct horse"
SECRET_KEYS = ["pg_token", "access_token", "refresh_token"]
FRONT_END_PORT = 14701
TONE = json.dumps({"bpm": 120.0, "sigpath": [{"active": True, "dspId": "Twin", "params": [{"index": 0, "value": 0.5}]}],
                   "meta": {"name": "Clean", "icon": "icon.png", "description": "", "version": "1.0", "id": "m-1"}})
LIKED = {"_id": "liked-1", "name": "Liked lead", "category": "Rock", "active_effects": "Drive, Delay",
         "preset_data": TONE.replace("m-1", "m-liked"), "liked": True}
BANK = {"_id": "bank-1", "name": "Live set", "presets": [{"_id": "p-1", "name": "Verse", "preset_data": TONE}]}
PORT_WAIT_S = 300


def invoke(driver, command, args=None):
    answer = driver.run_async(
        "const [cmd, args, done] = arguments;"
        "window.webkit.messageHandlers.brindmoor.postMessage({ cmd, args })"
        ".then(done, (failure) => done({ thrown: String(failure) }));",
        command, args or {})
    assert isinstance(answer, dict) and answer.get("ok") is True, f"{command} answered {answer}"
    return json.loads(answer["json"])


def wait_until(description, read, done):
    """Reads until done(value) holds; fails with the last value after the deadline."""
    deadline = time.monotonic() + IMPLICIT_WAIT_MS / 1000
    value = read()
    while not done(value):
        if time.monotonic() >= deadline:
            raise AssertionError(f"{description} never came: {value}")
        value = read()
    return value


def wait_for_phase(driver, phase):
    return wait_until(f"the sign-in phase {phase}", lambda: invoke(driver, "pg_status"),
                      lambda status: status["phase"] == phase)


def listen_for(driver, event):
    """From now on keeps the payloads of `event` that reach the page, for heard()."""
    driver.run(
        "const [event] = arguments; const dispatch = window.__brindmoorEvent;"
        "window.__heard = window.__heard || {}; window.__heard[event] = [];"
        "window.__brindmoorEvent = (name, payload) => {"
        "  if (name === event) window.__heard[event].push(JSON.parse(payload));"
        "  dispatch(name, payload); };", event)


def heard(driver, event):
    return driver.run("return window.__heard[arguments[0]];", event)


def keyring_entries(key):
    """The keyring items stored under the account key, through the Secret Service."""
    found = subprocess.run(
        ["gdbus", "call", "--session", "--dest", "org.freedesktop.secrets",
         "--object-path", "/org/freedesktop/secrets",
         "--method", "org.freedesktop.Secret.Service.SearchItems", f"{{'account': '{key}'}}"],
        check=True, capture_output=True, text=True).stdout
    return found.count("/org/freedesktop/secrets/collection/")


def listens(port):
    """Whether something on 127.0.0.1 takes connections on the port."""
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1):
            return True
    except OSError:
        return False


def front_end_served():
    return listens(FRONT_END_PORT)


def wait_until_port_free(seconds):
    deadline = time.monotonic() + seconds
    while front_end_served():
        assert time.monotonic() < deadline, f"port {FRONT_END_PORT} stayed in use"
        time.sleep(0.05)  # polling the port, bounded by the deadline


def quit_program(driver):
    """Asks the program to exit and waits until its front-end port is free again."""
    try:
        driver.run("window.webkit.messageHandlers.brindmoor.postMessage({ cmd: 'plugin:process|exit', args: { code: 0 } });")
    except AssertionError as error:
        print("the program left during the call:", error)
    wait_until_port_free(IMPLICIT_WAIT_MS / 1000)


def with_program(program, check, args=()):
    """Starts the program with `args` under WebKitWebDriver, runs check(driver) once its page shows, then quits it."""
    port = free_port()
    service = subprocess.Popen(["WebKitWebDriver", f"--port={port}"])
    driver = Driver(port)
    try:
        driver.wait_until_ready()
        # Another copy of the program (another test run) may hold the port for a while.
        wait_until_port_free(PORT_WAIT_S)
        driver.start(program, args)
        driver.find_all("[data-slot=sidebar-menu-button]")
        check(driver)
        quit_program(driver)
    finally:
        driver.stop()
        service.terminate()
        service.wait(timeout=30)


def sign_in(driver):
    listen_for(driver, "pg:auth")
    wait_for_phase(driver, "signedOut")
    assert invoke(driver, "pg_log_in", {"email": f"  {EMAIL}\n", "password": PASSWORD}) is True
    status = wait_for_phase(driver, "signedIn")
    assert status["accountEmail"] == EMAIL and status["fullName"] == "Ada Lovelace", status
    phases = [auth["phase"] for auth in heard(driver, "pg:auth")]
    assert phases and phases[-1] == "signedIn", f"pg:auth carried {phases}"
    print("signed in; pg:auth carried", phases)
    page = invoke(driver, "browse_scope", {"scope": "liked", "page": 1})
    assert [tone["id"] for tone in page["tones"]] == ["liked-1"], page
    assert page["tones"][0]["activeEffects"] == ["Drive", "Delay"], page
    imported = invoke(driver, "library_import_from_tonevault")
    # Once signed in the page moves liked tones in by itself, so the import may find this one there already.
    assert imported["favorites"] in (0, 1), imported
    assert imported == {"kind": "imported", "vault": 1, "alreadyInLibrary": 0, "favorites": imported["favorites"]}, imported
    liked = [tone for tone in invoke(driver, "library_status")["tones"] if tone["cloudId"] == "liked-1"]
    assert len(liked) == 1, liked
    print("browsed the liked tones and imported:", imported)


def restored_then_signed_out(driver):
    status = wait_for_phase(driver, "signedIn")
    print("restored:", status)
    assert invoke(driver, "pg_log_out") is None
    assert invoke(driver, "pg_status")["phase"] == "signedOut"


def main():
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="brindmoor-account-") as home, \
            FakeAccountService(EMAIL, PASSWORD) as account, \
            FakeContentService(account.holds_pg_token, tones=[LIKED], banks=[BANK]) as content:
        use_home(home, BRINDMOOR_PG_USER_API_URL=account.base_url,
                 BRINDMOOR_PG_CONTENT_API_URL=content.base_url, no_proxy="127.0.0.1,localhost")
        with_program(program, sign_in)
        assert all(keyring_entries(key) == 1 for key in SECRET_KEYS), "the session is not in the keyring"
        with_program(program, restored_then_signed_out)
        assert all(keyring_entries(key) == 0 for key in SECRET_KEYS), "signing out left entries in the keyring"
        assert "/logout" in account.paths(), account.paths()
        print("signed out; the keyring holds no entry")


if __name__ == "__main__":
    main()
