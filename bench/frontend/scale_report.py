"""The library scale benchmark's table: each action by library size, the ratio of the largest
size to the smallest, the target and whether it was met."""

INTERACTION = 1.5  # an interaction with the largest library, against the same with the smallest
SINGLE_TONE = 3.0  # a single tone's change shown
START_UP = 1.3
WEB_MEMORY = 2.0
UNDO_SIZE = 1_000
UNDO_LIMIT_S = 3.0
MEMORY_GROWTH = 1.10


class Failure:
    """A figure that could not be taken, and why."""

    def __init__(self, text):
        self.text = text

    def __str__(self):
        return self.text


# Row key, label, unit, ratio target (None: no ratio target).
ROWS = [
    ("startup", "start-up to the first answered command", "s", START_UP),
    ("library_shown", "Library shown after the click", "s", INTERACTION),
    ("web_memory", "web process memory (PSS)", "MiB", WEB_MEMORY),
    ("program_memory", "program memory (PSS)", "MiB", None),
    ("search", "one search keystroke answered", "s", INTERACTION),
    ("rename", "a rename shown on its card", "s", SINGLE_TONE),
    ("favourite", "a favourite shown on its card", "s", SINGLE_TONE),
    ("sort", "sort changed to Name", "s", INTERACTION),
    ("to_list", "grid switched to list", "s", INTERACTION),
    ("to_grid", "list switched to grid", "s", INTERACTION),
    ("scroll", "scrolling, 95th percentile frame", "ms", INTERACTION),
    ("width", "a window width change answered", "s", INTERACTION),
    ("undo", "undo of a 100-tone deletion", "s", None),
    ("knob", "one knob step, shelf on Uncategorized", "s", INTERACTION),
    ("shelf_play", "a shelf tone played, header shows it", "s", INTERACTION),
    ("to_browse", "view change Durud to Browse", "s", INTERACTION),
    ("to_durud", "view change Browse to Durud", "s", INTERACTION),
]
SCALE = {"s": 1, "ms": 1000, "MiB": 1 / 1024}


def shown(value, unit):
    if value is None:
        return "—"
    if isinstance(value, Failure):
        return str(value)
    figure = value * SCALE[unit]
    return f"{figure:.0f} {unit}" if unit != "s" else f"{figure:.2f} s"


def ratio_verdict(target, small, large):
    if target is None:
        ratio = large / small if all(isinstance(v, (int, float)) and v for v in (small, large)) else None
        return ("—" if ratio is None else f"{ratio:.2f}"), "—", ""
    if not all(isinstance(v, (int, float)) for v in (small, large)) or not small:
        return "—", f"≤ {target}×", "MISS"
    ratio = large / small
    return f"{ratio:.2f}", f"≤ {target}×", "PASS" if ratio <= target else "MISS"


def undo_verdict(results):
    figure = results.get(UNDO_SIZE, {}).get("undo")
    progress = results.get(UNDO_SIZE, {}).get("undo_progress")
    target = f"≤ {UNDO_LIMIT_S:.0f} s at {UNDO_SIZE:,}, progress shown"
    if not isinstance(figure, (int, float)):
        return "—", target, "MISS" if UNDO_SIZE in results else "not run"
    return "—", target, "PASS" if figure <= UNDO_LIMIT_S and progress else "MISS"


def print_table(results):
    """results: {size: {row: value}}. Prints one line per action."""
    sizes = sorted(results)
    small, large = sizes[0], sizes[-1]
    label_width = max(len(label) for _, label, _, _ in ROWS)
    columns = [f"{size:,} tones" for size in sizes]
    widths = [max(14, len(column)) for column in columns]
    print(f"{'':{label_width}}  " + "  ".join(f"{c:>{w}}" for c, w in zip(columns, widths))
          + f"  {f'{large:,}/{small:,}':>12}  {'target':<32}  verdict")
    for key, label, unit, target in ROWS:
        values = [results[size].get(key) for size in sizes]
        if key == "undo":
            ratio, goal, verdict = undo_verdict(results)
        else:
            ratio, goal, verdict = ratio_verdict(target, values[0], values[-1])
        cells = "  ".join(f"{shown(v, unit):>{w}}" for v, w in zip(values, widths))
        print(f"{label:{label_width}}  {cells}  {ratio:>12}  {goal:<32}  {verdict}")
    for size in sizes:
        notes = [f"shelf source {results[size]['shelf_source']} tones" if "shelf_source" in results[size] else None,
                 f"undo progress shown: {'yes' if results[size]['undo_progress'] else 'no'}"
                 if "undo_progress" in results[size] else None]
        notes = [note for note in notes if note]
        if notes:
            print(f"{size:,} tones: " + "; ".join(notes))


def print_growth(early, late, early_count, late_count):
    """Memory after the first changes and after all of them, with the ratio and its target."""
    print(f"{'':24}  {f'after {early_count}':>12}  {f'after {late_count}':>12}  {'ratio':>6}  target")
    for process in ("program", "web"):
        for kind in ("rss", "pss"):
            before, after = early[process][kind], late[process][kind]
            ratio = after / before
            verdict = "PASS" if ratio <= MEMORY_GROWTH else "MISS"
            name = "web process" if process == "web" else "program"
            print(f"{name + ' ' + kind.upper():24}  {before / 1024:>8.1f} MiB  {after / 1024:>8.1f} MiB  {ratio:>6.2f}"
                  f"  ≤ {MEMORY_GROWTH:.2f}  {verdict}")
