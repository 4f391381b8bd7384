#!/usr/bin/env python3
"""The page's web process ends under the real program window: the page comes back.

Usage: web_process_crash.py <program built with BRINDMOOR_ALLOW_AUTOMATION=ON>

Run it under a virtual display, a private session bus and the simulated amp's private
system bus (run_window_smoke runs it under simulated_amp_host, whose fake BlueZ has one
adapter and the amp "Durud 40" behind it). With real X input the Durud view connects
the amp; then the WebKitWebProcess behind the page is killed, as a crash or the system
ending it for memory would. The window loads the page again: the Durud view shows the
amp's board and tone, Disconnect, Scan and connecting work, and the diagnostic log says
why the page was loaded again. A process that keeps ending is not loaded again without
end: the window gives up, says so in a dialog, and closing the dialog ends the program.

WebKit ends a WebDriver session when the page's process ends, so the program is started
here with its remote inspector on and WebKitWebDriver attaches to it, once before the
kill and once more after it.
"""

import os
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from account_keyring import PORT_WAIT_S, listens, wait_until, wait_until_port_free  # noqa: E402
from page_reload import AMP_VIEW, check_amp_on_new_page, close_welcome, scan_and_connect, wait_for_view  # noqa: E402
from window_smoke import IMPLICIT_WAIT_MS, Driver, free_port, use_home  # noqa: E402
from x_input import XInput, xdotool  # noqa: E402

RELOADED = "[app] the page's web process crashed; loading the page again"
GAVE_UP = "[app] the page's web process crashed after 3 reloads within a minute; not loading the page again"
GIVE_UP_SENTENCE = "The Brindmoor window stopped working and could not be restored. Please start Brindmoor again."
# More kills than the reloads allowed within a minute, however slowly they come.
MOST_KILLS = 8


def web_processes(program):
    listed = subprocess.run(["pgrep", "-P", str(program.pid), "-f", "/WebKitWebProcess "],
                            capture_output=True, text=True).stdout
    return {int(pid) for pid in listed.split()}


def kill_web_process(program):
    """Kills the web process behind the page; answers its id."""
    found = wait_until("the page's web process", lambda: web_processes(program), lambda pids: len(pids) == 1)
    pid = found.pop()
    os.kill(pid, signal.SIGKILL)
    return pid


def log_text(home):
    logs = [os.path.join(root, "brindmoor.log") for root, _, files in os.walk(os.path.join(home, ".local", "state"))
            if "brindmoor.log" in files]
    text = ""
    for path in logs:
        with open(path, errors="replace") as log:
            text += log.read()
    return text


def logged(home, line):
    return f" {line}\n" in log_text(home)


def session_ended(driver):
    """Whether the driver has ended the session; until then scripts fail or still run."""
    try:
        driver.run("return null;")
        return False
    except AssertionError as error:
        return "invalid session id" in str(error)


def attach(driver, program_path):
    """A new WebDriver session on the running program's window, once its page shows."""
    driver.start(program_path)
    driver.find_all("[data-slot=sidebar-menu-button]")


def attach_to_new_page(driver, program_path):
    """Once the driver ended the session of the page whose process ended, a new one."""
    wait_until("the driver ending the session of the page that ended", lambda: session_ended(driver), bool)
    attach(driver, program_path)


def check_page_comes_back(driver, program, program_path, home):
    attach(driver, program_path)
    x = XInput(driver)
    close_welcome(driver, x)
    x.click(AMP_VIEW)
    wait_for_view(driver, "No Amp Connected")
    scan_and_connect(driver, x)

    driver.run("window.__beforeKill = true;")
    print("killed the web process", kill_web_process(program))
    attach_to_new_page(driver, program_path)
    assert driver.run("return window.__beforeKill;") is None, "the page before the kill still runs"
    assert logged(home, RELOADED), "the log does not say why the page was loaded again"
    print("the page came back; the log reads:", RELOADED)
    check_amp_on_new_page(driver)
    return x.window


def check_window_gives_up(driver, program, program_path, main_window, home):
    for _ in range(MOST_KILLS):
        # Each kill waits for the page, and so its process, to be up: WebKit itself
        # cannot take a process killed while it starts.
        reloads = log_text(home).count(RELOADED)
        kill_web_process(program)
        wait_until("the page loaded again or the window giving up",
                   lambda: logged(home, GAVE_UP) or log_text(home).count(RELOADED) > reloads, bool)
        if logged(home, GAVE_UP):
            break
        attach_to_new_page(driver, program_path)
    else:
        raise AssertionError(f"the page was loaded again after {MOST_KILLS} kills in a row")
    wait_until("the dialog", lambda: logged(home, f"error shown: {GIVE_UP_SENTENCE}"), bool)
    assert not web_processes(program), "a web process started after the window gave up"
    print("after repeated kills the window gave up and shows:", GIVE_UP_SENTENCE)

    # The dialog is the one window besides the main window; closing it ends the program.
    windows = wait_until("the dialog's window",
                         lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Brindmoor$"],
                                                capture_output=True, text=True).stdout.split(),
                         lambda found: len(found) == 2)
    xdotool("windowfocus", "--sync", next(window for window in windows if window != main_window))
    xdotool("key", "Escape")
    assert program.wait(timeout=IMPLICIT_WAIT_MS / 1000) == 1, "the program did not end with a failure"
    print("closing the dialog ended the program")


def main():
    program_path = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="brindmoor-crash-") as home:
        use_home(home)
        # Another copy of the program (another test run) may hold the port for a while.
        wait_until_port_free(PORT_WAIT_S)
        inspector = free_port()
        program = subprocess.Popen([program_path],
                                   env=dict(os.environ, WEBKIT_INSPECTOR_SERVER=f"127.0.0.1:{inspector}"))
        port = free_port()
        service = subprocess.Popen(["WebKitWebDriver", f"--port={port}", f"--target=127.0.0.1:{inspector}"])
        driver = Driver(port)
        try:
            driver.wait_until_ready()
            wait_until("the program's inspector", lambda: listens(inspector), bool)
            main_window = check_page_comes_back(driver, program, program_path, home)
            check_window_gives_up(driver, program, program_path, main_window, home)
        finally:
            if program.poll() is None:
                program.kill()
                program.wait()
            service.terminate()
            service.wait(timeout=30)


if __name__ == "__main__":
    main()
