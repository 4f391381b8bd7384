#!/usr/bin/env python3
"""Smoke test of the real program window through WebKitWebDriver.

Usage: window_smoke.py <program built with BRINDMOOR_ALLOW_AUTOMATION=ON> <screenshot.png>

Run it under a virtual display (xvfb-run with a 24-bit screen) and a private
session bus. The
program starts with a temporary HOME. Native input actions are not supported
by the driver, so clicks are DOM events dispatched from executed scripts; every
wait is the driver's implicit wait or polling with a deadline.
"""

import base64
import json
import os
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

IMPLICIT_WAIT_MS = 30_000
DRIVER_START_S = 30
NAVIGATION = ["Durud", "Library", "Browse", "Mellix"]
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Driver:
    def __init__(self, port):
        self.base = f"http://127.0.0.1:{port}"
        self.session = None

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=IMPLICIT_WAIT_MS / 1000 + 30) as response:
                return json.loads(response.read() or b"{}").get("value")
        except urllib.error.HTTPError as error:
            raise AssertionError(f"{method} {path} failed: {error.read().decode(errors='replace')}") from None

    def wait_until_ready(self):
        deadline = time.monotonic() + DRIVER_START_S
        while time.monotonic() < deadline:
            try:
                if self.call("GET", "/status").get("ready"):
                    return
            except (urllib.error.URLError, ConnectionError):
                pass
            time.sleep(0.05)  # polling the driver's start, bounded by the deadline
        raise AssertionError("WebKitWebDriver did not start")

    def start(self, program, args=()):
        capabilities = {"webkitgtk:browserOptions": {"binary": program, "args": list(args)}}
        answer = self.call("POST", "/session", {"capabilities": {"alwaysMatch": capabilities}})
        self.session = answer["sessionId"]
        self.call("POST", self.path("/timeouts"), {"implicit": IMPLICIT_WAIT_MS})

    def path(self, suffix):
        return f"/session/{self.session}{suffix}"

    def find_all(self, css):
        # The implicit wait applies until at least one element matches.
        return [e[ELEMENT] for e in self.call("POST", self.path("/elements"), {"using": "css selector", "value": css})]

    def run(self, script, *args):
        return self.call("POST", self.path("/execute/sync"), {"script": script, "args": list(args)})

    def run_async(self, script, *args):
        return self.call("POST", self.path("/execute/async"), {"script": script, "args": list(args)})

    def screenshot(self, target):
        png = base64.b64decode(self.call("GET", self.path("/screenshot")))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as file:
            file.write(png)

    def stop(self):
        # The program may have closed its window already; that is no failure of the test.
        if self.session:
            try:
                self.call("DELETE", self.path(""))
            except AssertionError as error:
                print("ending the session:", error)


def check_window(driver, screenshot):
    driver.find_all("[data-slot=sidebar-menu-button]")
    # The driver's element text comes back empty for these buttons; the page's own rendered text does not.
    labels = driver.run("return [...document.querySelectorAll('[data-slot=sidebar-menu-button]')].map((item) => item.innerText.trim());")
    assert labels == NAVIGATION, f"navigation reads {labels}"
    print("navigation:", ", ".join(labels))

    driver.run("document.querySelector('[data-slot=sidebar-menu-button][data-view=browse]').click();")
    assert driver.find_all("[data-slot=view][data-view=browse]"), "Browse did not open"
    print("Browse is open")
    # Let the view's change reach the screen before the picture is taken.
    driver.run_async("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(null)));")
    driver.screenshot(screenshot)
    print("screenshot:", screenshot)

    answer = driver.run_async(
        "const done = arguments[arguments.length - 1];"
        "window.webkit.messageHandlers.brindmoor.postMessage({ cmd: 'library_status', args: {} })"
        ".then(done, (failure) => done({ thrown: String(failure) }));")
    assert isinstance(answer, dict) and isinstance(answer.get("ok"), bool), f"library_status was not answered: {answer}"
    if answer["ok"]:
        assert "tones" in json.loads(answer["json"]), f"library_status answered {answer}"
    print("library_status answered:", json.dumps(answer)[:200])

    check_resize_event(driver)


def check_resize_event(driver):
    driver.run(
        "const dispatch = window.__brindmoorEvent; window.__heardResizes = [];"
        "window.__brindmoorEvent = (name, payload) => {"
        "  if (name === 'window:resized') window.__heardResizes.push(JSON.parse(payload));"
        "  dispatch(name, payload); };")
    driver.call("POST", driver.path("/window/rect"), {"width": 900, "height": 700})
    deadline = time.monotonic() + IMPLICIT_WAIT_MS / 1000
    while time.monotonic() < deadline:
        heard = driver.run("return window.__heardResizes;")
        if heard:
            print("window:resized heard:", heard[-1])
            return
    raise AssertionError("the page heard no window:resized event")


# How the program under test draws under Xvfb: with cairo and without OpenGL (there is no
# GPU, and the GL driver's start-up allocations would read as leaks in the sanitized build).
WINDOW_ENVIRONMENT = {"GSK_RENDERER": "cairo", "WEBKIT_DISABLE_COMPOSITING_MODE": "1", "GDK_DEBUG": "gl-disable"}


def use_home(home, **settings):
    """Gives programs started from here a fresh HOME, none of the caller's XDG folders, the
    window environment and the given settings."""
    os.environ.update(HOME=home, **WINDOW_ENVIRONMENT, **settings)
    for name in ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"):
        os.environ.pop(name, None)


def with_program_session(program, check):
    """Starts WebKitWebDriver, opens a session on the program under a temporary HOME and runs check(driver)."""
    with tempfile.TemporaryDirectory(prefix="brindmoor-smoke-") as home:
        environment = {k: v for k, v in os.environ.items() if not k.startswith("XDG_") or k == "XDG_RUNTIME_DIR"}
        environment.update(HOME=home, **WINDOW_ENVIRONMENT)
        port = free_port()
        service = subprocess.Popen(["WebKitWebDriver", f"--port={port}"], env=environment)
        driver = Driver(port)
        try:
            driver.wait_until_ready()
            driver.start(program)
            check(driver)
        finally:
            driver.stop()
            service.terminate()
            service.wait(timeout=30)


def main():
    program, screenshot = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with_program_session(program, lambda driver: check_window(driver, screenshot))


if __name__ == "__main__":
    main()
