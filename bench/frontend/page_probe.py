"""Times, inside the page, when what an input changes is on screen.

The probe is installed into each new document. `arm` names a condition on the page (and,
optionally, a part of the page that has to stand still) before the input is sent; from then
on each animation frame checks it, and the frame after the first one in which it holds (and
the part saw no change of its elements since the frame before) is the moment it was shown,
in milliseconds since 1970, on the clock the caller's time.time() reads. A sampler may note
what the page shows in each frame meanwhile. Frame recording gives the times between the
frames of a stretch, for frame-time percentiles.
"""

import time

PROBE = r"""
if (!window.__scale) {
  const collator = new Intl.Collator(undefined, { sensitivity: "base" });
  const all = (css) => [...document.querySelectorAll(css)];
  // The first names of a list are enough to tell its filter or order, at a cost that does not grow with it.
  const first = (css) => all(css).slice(0, 50);
  const digits = /\d/;
  const conditions = {
    present: (css) => document.querySelector(css) !== null,
    presentNot: (css, other) => document.querySelector(css) !== null && document.querySelector(other) === null,
    attributeNot: (css, name, value) => { const found = document.querySelector(css); return found !== null && found.getAttribute(name) !== value; },
    attributeIs: (css, name, value) => document.querySelector(css)?.getAttribute(name) === value,
    textIs: (css, text) => document.querySelector(css)?.textContent.trim() === text,
    someTextIs: (css, text) => all(css).some((element) => element.textContent.trim() === text),
    allInclude: (css, text) => { const found = first(css); return found.length > 0 && found.every((element) => element.textContent.toLowerCase().includes(text)); },
    notAllInclude: (css, text) => first(css).some((element) => !element.textContent.toLowerCase().includes(text)),
    sorted: (css) => { const names = first(css).map((element) => element.textContent); return names.length > 1 && names.every((name, i) => i === 0 || collator.compare(names[i - 1], name) <= 0); },
    innerWidth: (width) => innerWidth === width,
    // getAnimations() brings the style up to date first, so a transition just asked for counts.
    standingStill: (css) => document.querySelector(css)?.getAnimations({ subtree: true }).length === 0,
    railCount: (label, count) => window.__scale.railCount(label) === count,
  };
  const samplers = {
    // What shows progress: progress bars' values, status texts and notices with a number in them, and the library's count.
    progress: () => [
      ...all("[role=progressbar]").map((bar) => `bar ${bar.getAttribute("aria-valuenow")}`),
      ...all("[role=status], [data-slot=undo-bar], [data-sonner-toast]").map((status) => status.textContent.trim()).filter((text) => digits.test(text)).map((text) => `text ${text}`),
      `count ${window.__scale.railCount("All Tones")}`,
    ].join(" | "),
  };
  window.__scale = {
    run: null,
    railCount(label) {
      const entry = all("[data-slot=library-rail]").find((rail) => rail.textContent.trim().startsWith(label));
      const count = entry?.querySelector("[data-slot=rail-count]")?.textContent.replaceAll(",", "");
      return count ? Number(count) : null;
    },
    arm(condition, args, stillCss, sampler, fresh) {
      if (fresh && conditions[condition](...args)) throw new Error(`${condition}(${args}) holds before the input`);
      const run = { end: null, samples: [], waiters: [] };
      let changes = 0;
      let seen = -1;
      // The part itself when it is there already (it stays through the change); else the document, filtered.
      const root = stillCss && document.querySelector(stillCss);
      const observer = stillCss && new MutationObserver((records) => {
        if (root) changes += records.length;
        else changes += records.filter((record) => (record.target.nodeType === Node.ELEMENT_NODE ? record.target : record.target.parentElement)?.closest(stillCss)).length;
      });
      observer?.observe(root || document.documentElement, { subtree: true, childList: true, attributes: true, characterData: true });
      const finish = () => {
        run.end = performance.timeOrigin + performance.now();
        observer?.disconnect();
        run.waiters.forEach((waiter) => waiter(run.end));
      };
      const frame = () => {
        if (sampler) {
          const sample = samplers[sampler]();
          if (run.samples[run.samples.length - 1] !== sample) run.samples.push(sample);
        }
        const still = !observer || changes === seen;
        seen = changes;
        if (still && conditions[condition](...args)) requestAnimationFrame(finish);
        else requestAnimationFrame(frame);
      };
      window.__scale.run = run;
      requestAnimationFrame(frame);
    },
    whenShown(ms) {
      const run = window.__scale.run;
      if (run.end !== null) return Promise.resolve(run.end);
      return new Promise((resolve) => {
        run.waiters.push(resolve);
        setTimeout(() => resolve(null), ms);
      });
    },
    record() {
      const frames = { times: [], scrolls: [], on: true };
      const frame = (now) => {
        frames.times.push(now);
        if (frames.on) requestAnimationFrame(frame);
      };
      addEventListener("scroll", () => frames.scrolls.push(performance.now()), { capture: true });
      window.__scale.frames = frames;
      requestAnimationFrame(frame);
    },
  };
}
"""

WHEN_SHOWN = "const [ms, done] = arguments; window.__scale.whenShown(ms).then(done);"
# True once the page has scrolled and then not for the given milliseconds; null before.
SCROLL_ENDED = ("const scrolls = window.__scale.frames.scrolls;"
                "return scrolls.length && performance.now() - scrolls[scrolls.length - 1] > arguments[0] || null;")
# The times between frames from the first scroll to the last (and the frame that followed it).
FRAME_TIMES = """
const frames = window.__scale.frames;
frames.on = false;
const [first, last] = [frames.scrolls[0], frames.scrolls[frames.scrolls.length - 1]];
const times = frames.times.filter((time, i) => time >= first && (time <= last || frames.times[i - 1] <= last));
return times.slice(1).map((time, i) => time - times[i]);
"""
WAIT_SLICE_MS = 20_000


class NotShown(Exception):
    """What an input was to change did not show within the deadline."""


def install(driver):
    driver.run(PROBE)


def arm(driver, condition, *args, still=None, sampler=None, fresh=True):
    """Arms the probe; with `fresh`, fails when the condition holds already."""
    driver.run("const [condition, args, still, sampler, fresh] = arguments;"
               "window.__scale.arm(condition, args, still, sampler, fresh);", condition, list(args), still, sampler, fresh)


def wait_shown(driver, started, deadline_s, what):
    """Seconds from `started` (time.time()) until the armed condition (described by `what`) showed."""
    deadline = started + deadline_s
    while time.time() < deadline:
        try:
            shown = driver.run_async(WHEN_SHOWN, min(WAIT_SLICE_MS, max(1, (deadline - time.time()) * 1000)))
        except (OSError, AssertionError):
            continue  # the page was too busy to run the driver's script within its time-outs
        if shown is not None:
            return shown / 1000 - started
    raise NotShown(f"{what}: not shown within {deadline_s:.0f} s")


def samples(driver):
    return driver.run("return window.__scale.run.samples;")


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]
