#!/usr/bin/env python3
"""Front-end start-up and idle-memory benchmark (run by hand, not in CI).

Measures, for the program and for a bare GTK 4 + WebKitGTK window that loads
the same built page:
- start-up: from launching the process to the page's first answered command
  (the page marks that moment as the performance mark "brindmoor:first-answer");
- idle memory: the proportional set size of the whole process tree (WebKit's
  helper processes included) 10 s after the launch.
Both are launched and driven the same way, through WebKitWebDriver, so its
cost falls on both sides. Prints medians and the ratios program / bare window;
the targets are start <= 1.3 and memory <= 1.2.

Usage, on a build that allows automation without the sanitizers' cost:
  cmake -S . -B build/automation -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRINDMOOR_ALLOW_AUTOMATION=ON \\
    -DBRINDMOOR_BUILD_TESTS=OFF -DBRINDMOOR_BUILD_BENCHMARKS=OFF
  cmake --build build/automation --target brindmoor
  WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1 dbus-run-session -- \\
    xvfb-run -a -s "-screen 0 1280x1024x24" python3 bench/frontend/startup_memory.py [rounds]
"""

import functools
import http.server
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

REPOSITORY = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(REPOSITORY, "tests", "e2e"))
from window_smoke import Driver, free_port  # noqa: E402  (shared WebDriver client)

PROGRAM = os.path.join(REPOSITORY, "build/automation/src/app/brindmoor")
DIST = os.path.join(REPOSITORY, "build/automation/src/adapters/web_server/front_end/dist")
IDLE_AFTER_S = 10
FIRST_ANSWER_TIMEOUT_S = 60
FIRST_ANSWER = (
    "const mark = performance.getEntriesByName('brindmoor:first-answer')[0];"
    "return mark ? performance.timeOrigin + mark.startTime : null;")


def build_bare_window(directory):
    binary = os.path.join(directory, "bare_window")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "gtk4", "webkitgtk-6.0"],
                           check=True, capture_output=True, text=True).stdout.split()
    subprocess.run(["gcc", "-O2", "-o", binary, os.path.join(os.path.dirname(__file__), "bare_window.c"), *flags],
                   check=True)
    return binary


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve_page():
    handler = functools.partial(QuietHandler, directory=DIST)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def children_of(pid):
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        if parent == pid:
            found.append(int(entry))
    return found


def tree_pss_kib(root):
    total, pending = 0, [root]
    while pending:
        pid = pending.pop()
        pending.extend(children_of(pid))
        try:
            with open(f"/proc/{pid}/smaps_rollup") as rollup:
                total += next(int(line.split()[1]) for line in rollup if line.startswith("Pss:"))
        except (OSError, StopIteration):
            pass
    return total


def measure(binary, args, home):
    environment = dict(os.environ, HOME=home, GSK_RENDERER="cairo")
    port = free_port()
    service = subprocess.Popen(["WebKitWebDriver", f"--port={port}"], env=environment)
    driver = Driver(port)
    try:
        driver.wait_until_ready()
        launched = time.time()
        driver.session = driver.call("POST", "/session", {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": binary, "args": args}}}})["sessionId"]
        deadline = time.monotonic() + FIRST_ANSWER_TIMEOUT_S
        first_answer = None
        while first_answer is None and time.monotonic() < deadline:
            first_answer = driver.run(FIRST_ANSWER)
        if first_answer is None:
            raise AssertionError(f"{binary}: the page never heard back from its core")
        (root,) = children_of(service.pid)
        time.sleep(max(0.0, launched + IDLE_AFTER_S - time.time()))  # the idle point itself is what is measured
        return first_answer / 1000 - launched, tree_pss_kib(root)
    finally:
        driver.stop()
        service.terminate()
        service.wait(timeout=30)


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    with tempfile.TemporaryDirectory(prefix="brindmoor-bench-") as work:
        bare = build_bare_window(work)
        server = serve_page()
        page = f"http://127.0.0.1:{server.server_address[1]}/index.html"
        results = {"program": [], "bare window": []}
        for _ in range(rounds):
            for name, binary, args in (("program", PROGRAM, []), ("bare window", bare, [page])):
                with tempfile.TemporaryDirectory(dir=work) as home:
                    results[name].append(measure(binary, args, home))
        server.shutdown()
    medians = {name: (statistics.median(s for s, _ in runs), statistics.median(m for _, m in runs))
               for name, runs in results.items()}
    for name, (start, memory) in medians.items():
        print(f"{name:12s} start {start * 1000:7.0f} ms   idle memory {memory / 1024:7.1f} MiB")
    start_ratio = medians["program"][0] / medians["bare window"][0]
    memory_ratio = medians["program"][1] / medians["bare window"][1]
    print(f"ratio        start {start_ratio:.2f} (target <= 1.3)   memory {memory_ratio:.2f} (target <= 1.2)")


if __name__ == "__main__":
    main()
