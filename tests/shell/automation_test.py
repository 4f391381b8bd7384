#!/usr/bin/env python3
"""WebDriver sessions on a program whose window appears after the session asked for it.

Usage: automation_test.py <automation_window program> <path of tests/e2e>

Run it under a virtual display and a private session bus. The session must get the
main window's view (not a refusal because the window did not exist yet), and asking
for a new window must be refused, leaving one window.
"""

import os
import sys

sys.path.insert(0, sys.argv[2])
from window_smoke import with_program_session  # noqa: E402


def expect_refused(driver, method, path, body):
    try:
        driver.call(method, path, body)
    except AssertionError as refusal:
        return str(refusal)
    raise AssertionError(f"{method} {path} was answered, not refused")


def check_one_window(driver):
    url = driver.call("GET", driver.path("/url"))
    assert url.startswith("http://localhost:") and url.endswith("/index.html"), f"the session drives {url}"
    print("the session drives", url)
    refusal = expect_refused(driver, "POST", driver.path("/window/new"), {"type": "window"})
    print("a second window was refused:", refusal[:120])
    handles = driver.call("GET", driver.path("/window/handles"))
    assert len(handles) == 1, f"the session sees {handles}"
    assert driver.call("GET", driver.path("/url")) == url, "the main window was replaced"


if __name__ == "__main__":
    with_program_session(os.path.abspath(sys.argv[1]), check_one_window)
