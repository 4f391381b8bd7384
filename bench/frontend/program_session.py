"""The real program under WebKitWebDriver for the window benchmarks: started, measured, ended.

The program runs with the HOME given (its data folder under it) and the window environment
of the real-window tests. Start-up is timed from the launch to the page's first answered
command. Memory is read from /proc: the program, and the WebKit web processes whose parent
chain reaches it (WebKit may start them through helpers).
"""

import contextlib
import os
import signal
import subprocess
import time

import e2e_path  # noqa: F401  (the real-window tests' helpers)
from account_keyring import quit_program, wait_until_port_free  # noqa: E402
from startup_memory import FIRST_ANSWER, children_of  # noqa: E402
from window_smoke import Driver, free_port  # noqa: E402
from x_input import XInput  # noqa: E402

import page_probe  # noqa: E402

PORT_WAIT_S = 300
WEB_PROCESS = "WebKitWebProces"  # the kernel keeps 15 characters of a process name
POLL_PAUSE_S = 0.05
START_DEADLINE_S = 300  # a start with a large library on a busy machine takes minutes today
SCRIPT_TIMEOUT_MS = page_probe.WAIT_SLICE_MS + 20_000


class StartFailed(Exception):
    """The program did not start or its page never answered."""


def parent_of(pid):
    with open(f"/proc/{pid}/stat") as stat:
        return int(stat.read().rsplit(")", 1)[1].split()[1])


def descends_from(pid, ancestor):
    try:
        while pid > 1:
            if pid == ancestor:
                return True
            pid = parent_of(pid)
    except (OSError, IndexError, ValueError):
        pass
    return False


def process_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as comm:
            return comm.read().strip()
    except OSError:
        return None


def memory_kib(pid):
    """The process's resident and proportional set sizes in KiB: {"rss": …, "pss": …}."""
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        values = {line.split(":")[0]: int(line.split()[1]) for line in rollup if line.startswith(("Rss:", "Pss:"))}
    return {"rss": values["Rss"], "pss": values["Pss"]}


def summed(readings):
    return {key: sum(reading[key] for reading in readings) for key in ("rss", "pss")}


class ProgramSession:
    def __init__(self, program, deadline_s):
        self.program = program
        self.deadline_s = deadline_s
        self.service = None
        self.driver = None
        self.pid = None
        self.x = None

    def start(self, ready_css):
        """Starts the program and waits until its page shows `ready_css`; answers the seconds from the
        launch to the page's first answered command."""
        port = free_port()
        self.service = subprocess.Popen(["WebKitWebDriver", f"--port={port}"], stdout=subprocess.DEVNULL)
        self.driver = Driver(port)
        self.driver.wait_until_ready()
        wait_until_port_free(PORT_WAIT_S)
        launched = time.time()
        self.driver.start(self.program)
        self.driver.call("POST", self.driver.path("/timeouts"), {"script": SCRIPT_TIMEOUT_MS})
        first_answer = self.poll("the page's first answered command", FIRST_ANSWER, deadline_s=START_DEADLINE_S)
        self.pid = next(pid for pid in children_of(self.service.pid)
                        if os.path.realpath(f"/proc/{pid}/exe") == os.path.realpath(self.program))
        page_probe.install(self.driver)
        # A large first page may keep the page busy for long after it shows: input waits until it stands still.
        page_probe.arm(self.driver, "present", ready_css, still="body", fresh=False)
        page_probe.wait_shown(self.driver, time.time(), START_DEADLINE_S, f"{ready_css} standing still")
        self.x = XInput(self.driver)
        return first_answer / 1000 - launched

    def poll(self, description, script, *args, deadline_s=None):
        """Runs the script until it answers something other than null, within the deadline."""
        deadline_s = deadline_s or self.deadline_s
        deadline = time.monotonic() + deadline_s
        while time.monotonic() < deadline:
            try:
                answer = self.driver.run(script, *args)
            except (OSError, AssertionError):
                continue  # the page was busy past the driver's time-out
            if answer is not None:
                return answer
            time.sleep(POLL_PAUSE_S)  # polling at a pace that leaves the page its time, bounded by the deadline
        raise page_probe.NotShown(f"{description}: not within {deadline_s:.0f} s")

    def web_processes(self):
        return [int(pid) for pid in os.listdir("/proc")
                if pid.isdigit() and process_name(pid) == WEB_PROCESS and descends_from(int(pid), self.pid)]

    def memory(self):
        """The program's and its web processes' memory, in KiB."""
        return {"program": memory_kib(self.pid), "web": summed([memory_kib(pid) for pid in self.web_processes()])}

    def end(self):
        """Asks the program to exit; kills it when its page is too busy to hear."""
        try:
            if self.pid is not None:
                try:
                    quit_program(self.driver)
                except (OSError, AssertionError):
                    with contextlib.suppress(ProcessLookupError):
                        os.kill(self.pid, signal.SIGKILL)
                    wait_until_port_free(PORT_WAIT_S)
        finally:
            if self.driver:
                self.driver.stop()
            if self.service:
                self.service.terminate()
                self.service.wait(timeout=30)
