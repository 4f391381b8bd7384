#!/usr/bin/env python3
"""Library scale benchmark of the real window (run by hand, not by the test command).

In one run the same actions, with real X input, on libraries of 60, 1,000 and 10,000
realistic seven-slot tones side by side (a library.json written into the data folder of a
fresh HOME for each): start-up to the first answered command; the Library shown after the
click, and then the web process's and the program's memory; one search keystroke answered;
a rename and a favourite shown on the card (the median of three each); the sort changed;
grid to list and back; the 95th percentile of the frame times while scrolling (from
requestAnimationFrame in the page); a window width change; the undo of a 100-tone deletion (from 1,000 tones), with
whether its progress showed; then, with the simulated amp connected and the tone shelf on
"Uncategorized" (nearly the whole library), one knob step, a shelf tone played until the
header shows it, and a view change to Browse and back. A change counts as shown in the frame after the page
first shows it with the part it lies in standing still (see page_probe.py).

Prints a table with the ratio of the largest library to the smallest and a PASS or MISS for
each target: an interaction within 1.5×, a single tone's change within 3×, start-up within
1.3×, the web process's memory within 2×, the undo within 3 s on 1,000 tones with its
progress shown. An action not shown within the deadline (60 s by default) ends the phase
it is in (the program is started again for the next). Exits non-zero only when the run
itself broke (the program did not start, or the smallest library could not be measured).

--memory measures memory growth instead: 200 favourite toggles of one tone on a 1,000-tone
library, the program's and the web process's RSS and PSS after the first 10 and after all
200 (target: within 10%).

Usage, on a build that allows automation (only a Debug build may), optimised like the release
build so that the figures are those of the program people run:
  cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRINDMOOR_ALLOW_AUTOMATION=ON \\
    -DBRINDMOOR_BUILD_BENCHMARKS=OFF "-DCMAKE_CXX_FLAGS_DEBUG=-O3 -DNDEBUG -g" "-DCMAKE_C_FLAGS_DEBUG=-O3 -DNDEBUG -g"
  cmake --build build/bench --target brindmoor simulated_amp_host
  bench/frontend/run_library_scale build/bench [--sizes 60,1000,10000] [--deadline 60] [--memory]
"""

import argparse
import os
import sys
import tempfile
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from page_probe import NotShown  # noqa: E402
from program_session import ProgramSession  # noqa: E402
from scale_library_file import write_library  # noqa: E402
from scale_report import UNDO_SIZE, Failure, print_growth, print_table  # noqa: E402
from scale_steps import CARD, Steps  # noqa: E402
from window_smoke import use_home  # noqa: E402

MEMORY_LIBRARY = 1_000
EARLY_TOGGLES = 10
ALL_TOGGLES = 200


def library_phase(size):
    phase = [("library_shown", Steps.library_shown), ("memory", Steps.idle_memory), ("search", Steps.search_keystroke),
             ("rename", Steps.rename), ("favourite", Steps.favourite), ("sort", Steps.sort_by_name),
             ("to_list", Steps.to_list), ("to_grid", Steps.to_grid), ("scroll", Steps.scroll_frame_p95),
             ("width", Steps.width_change)]
    # The undo's target is set on 1,000 tones; on larger libraries it only costs the run its time.
    return phase + [("undo", Steps.undo_deletion)] if size == UNDO_SIZE else phase


def connected_knob_step(steps):
    steps.connect_with_shelf_on_uncategorized()
    return steps.knob_step()


DURUD_PHASE = [("knob", connected_knob_step), ("shelf_play", Steps.shelf_tone_played), ("to_browse", Steps.to_browse),
               ("to_durud", Steps.back_to_durud)]


def keep(results, row, value, steps):
    if row == "memory":
        results["web_memory"], results["program_memory"] = value["web"]["pss"], value["program"]["pss"]
    elif row == "undo":
        results["undo"], results["undo_progress"] = value
    else:
        results[row] = value
    if row == "knob":
        results["shelf_source"] = steps.driver.run("return document.querySelector('[data-slot=shelf-count]').textContent;")


def run_phase(steps, phase, results):
    """Runs the phase's steps in turn; answers False when one failed (the rest are not reached)."""
    for position, (row, step) in enumerate(phase):
        try:
            keep(results, row, step(steps), steps)
        except Exception as failure:  # noqa: BLE001  (any failure of a step is a figure not taken)
            print(f"{steps.size:,} tones, {row}: {failure}", file=sys.stderr)
            # A driver call that timed out met a page busy past its time-out: nothing showed in time either.
            late = isinstance(failure, (NotShown, TimeoutError))
            results[row] = Failure("not shown in time" if late else "failed")
            for later, _ in phase[position + 1:]:
                results.setdefault(later, Failure("not reached"))
            return False
    return True


def run_size(program, size, deadline_s):
    results = {}
    with tempfile.TemporaryDirectory(prefix=f"brindmoor-scale-{size}-") as home:
        use_home(home)
        write_library(home, size)
        session = None
        try:
            for phase in (library_phase(size), DURUD_PHASE):
                if session is None:
                    session = ProgramSession(program, deadline_s)
                    try:
                        results.setdefault("startup", session.start(CARD))
                        steps = Steps(session, size)
                        steps.close_welcome()
                    except Exception as failure:  # noqa: BLE001  (the phase's figures cannot be taken)
                        print(f"{size:,} tones, start: {failure}", file=sys.stderr)
                        results.setdefault("startup", Failure("did not start"))
                        for row, _ in phase:
                            results.setdefault(row, Failure("not reached"))
                        session.end()
                        session = None
                        continue
                if not run_phase(steps, phase, results):
                    session.end()
                    session = None
        finally:
            if session:
                session.end()
    return results


def measure_sizes(program, sizes, deadline_s):
    results = {}
    for size in sizes:
        started = time.monotonic()
        results[size] = run_size(program, size, deadline_s)
        print(f"{size:,} tones measured in {time.monotonic() - started:.0f} s", file=sys.stderr)
    print_table(results)
    smallest = results[min(sizes)]
    return 1 if any(isinstance(value, Failure) for value in smallest.values()) else 0


def measure_growth(program, deadline_s):
    with tempfile.TemporaryDirectory(prefix="brindmoor-growth-") as home:
        use_home(home)
        write_library(home, MEMORY_LIBRARY)
        session = ProgramSession(program, deadline_s)
        try:
            session.start(CARD)
            steps = Steps(session, MEMORY_LIBRARY)
            steps.close_welcome()
            for toggle in range(1, ALL_TOGGLES + 1):
                steps.toggle_favourite()
                if toggle == EARLY_TOGGLES:
                    early = steps.idle_memory()
            late = steps.idle_memory()
        finally:
            session.end()
    print(f"{ALL_TOGGLES} favourite toggles of one tone on a library of {MEMORY_LIBRARY:,} tones")
    print_growth(early, late, EARLY_TOGGLES, ALL_TOGGLES)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", help="a build folder whose program allows automation")
    parser.add_argument("--sizes", default="60,1000,10000", help="library sizes, comma-separated")
    parser.add_argument("--deadline", type=float, default=60, help="seconds an action may take")
    parser.add_argument("--memory", action="store_true", help="measure memory growth instead")
    options = parser.parse_args()
    program = os.path.abspath(os.path.join(options.build, "src", "app", "brindmoor"))
    try:
        if options.memory:
            return measure_growth(program, options.deadline)
        return measure_sizes(program, sorted(int(size) for size in options.sizes.split(",")), options.deadline)
    except Exception:  # noqa: BLE001  (the run broke: say where)
        traceback.print_exc()
        return 2


if __name__ == "__main__":
    sys.exit(main())
