#!/usr/bin/env python3
"""Orbilo's start-up and memory against a window with one label, on an X server of its own.

    startup.py ORBILO FLOOR [--rounds N] [--settle-ms MS] [--markdown FILE] [--svg FILE]
               [--svg-link PATH] [--callgrind-runs N]
               [--mapwatch PATH] [--floor-label PATH]
               [--orbilo-first-paint PATH] [--floor-first-paint PATH] [--work DIR]

ORBILO is the program, FLOOR the empty 348x369 window (orbilo_floor). The
helpers are looked up beside FLOOR unless given: orbilo_mapwatch,
orbilo_floor_label (the reference: the same window with one label),
orbilo_first_paint and orbilo_floor_first_paint.

It starts Xvfb on a free display, launches every program once to warm the
caches, then runs N rounds (15). Each round launches Orbilo, the one-label
window and the floor, the order rotating from round to round, through
orbilo_mapwatch: the time from the exec call until the window maps, then, after
--settle-ms (1000), its resident memory (VmRSS) and proportional share (PSS)
and the shared objects it has loaded. Each round also launches the three
first-paint programs, which quit right after their first paint: the time from
the exec call until that paint has ended.

When valgrind is installed it then counts, with callgrind, the instructions
each first-paint program executes from its start to the end of its first
paint (--callgrind-runs times each, 3; the median): exact and independent of
the machine's load, unlike the times. The floor's first-paint program with
--plain, the same 37 controls built the plainest way, is counted too: what
Orbilo costs beyond it is the cost of its own way of building the window,
apart from what the window shows.

Start-up times depend on the machine, so only the ratios against the one-label
window, measured in the same round, are meant to be compared: per round, and
the median of the per-round ratios; the empty window stays as the floor. Prints
a table per round and the summary, and writes them as Markdown (--markdown)
with a plot of the per-round times (--svg, beside the Markdown file unless
given).
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("orbilo")
    parser.add_argument("floor")
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--settle-ms", type=int, default=1000)
    parser.add_argument("--markdown")
    parser.add_argument("--svg")
    parser.add_argument("--svg-link", help="how the Markdown names the plot (its path from there)")
    parser.add_argument("--mapwatch")
    parser.add_argument("--floor-label")
    parser.add_argument("--orbilo-first-paint")
    parser.add_argument("--floor-first-paint")
    parser.add_argument("--callgrind-runs", type=int, default=3,
                        help="callgrind runs per first-paint program (0: none)")
    parser.add_argument("--work", help="keep the shared-object lists here")
    args = parser.parse_args()
    here = os.path.dirname(os.path.abspath(args.floor))

    def beside(value, name, required):
        path = value or os.path.join(here, name)
        if os.access(path, os.X_OK):
            return os.path.abspath(path)
        if required or value:
            parser.error(f"{path} is not an executable")
        return None

    args.orbilo = beside(args.orbilo, "", True)
    args.floor = beside(args.floor, "", True)
    args.mapwatch = beside(args.mapwatch, "orbilo_mapwatch", True)
    args.floor_label = beside(args.floor_label, "orbilo_floor_label", True)
    args.orbilo_first_paint = beside(args.orbilo_first_paint, "orbilo_first_paint", False)
    args.floor_first_paint = beside(args.floor_first_paint, "orbilo_floor_first_paint", False)
    if args.rounds < 1:
        parser.error("--rounds must be at least 1")
    return args


class Xvfb:
    """An X server on a display it picks itself, that never resets: by default
    one resets when its last client leaves and drops a client that connects
    in that moment, as the next program of a round does."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as display:
            number = display.readline().strip()
        if not number:
            self.close()
            sys.exit("startup.py: Xvfb did not start")
        self.display = ":" + number

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def launch(args, env, program, files=None, first_paint=False):
    """One start of a program under orbilo_mapwatch; its "key value" lines.
    With files, writes the shared objects to files + ".libs" and the process's
    smaps to files + ".smaps"."""
    command = [args.mapwatch, "--settle", str(args.settle_ms)]
    if first_paint:
        command.append("--wait-exit")
    if files:
        command += ["--libs", files + ".libs", "--smaps", files + ".smaps"]
    command += ["--"] + (program if isinstance(program, list) else [program])
    result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True, timeout=60)
    if result.returncode != 0:
        sys.exit(f"startup.py: {' '.join(command)} failed:\n{result.stderr}")
    values = {}
    for line in result.stdout.splitlines():
        parts = line.split()
        if len(parts) == 2:
            try:
                values[parts[0]] = float(parts[1])
            except ValueError:
                pass
    if first_paint:
        if "painted_ns" not in values:
            sys.exit(f"startup.py: {' '.join(command)} printed no painted_ns")
        values["paint_ms"] = (values["painted_ns"] - values["exec_ns"]) / 1e6
    return values


def read_lines(path):
    with open(path) as f:
        return {line.strip() for line in f if line.strip()}


def smaps_by_mapping(path):
    """Resident and proportional kB per mapped file or kind of memory."""
    totals = {}
    name = None
    with open(path) as f:
        for line in f:
            fields = line.split()
            if not fields:
                continue
            if not fields[0].endswith(":"):  # a mapping's header line
                name = " ".join(fields[5:]) if len(fields) > 5 else "[anonymous]"
                name = name.replace(" (deleted)", "")
                totals.setdefault(name, [0, 0])
            elif fields[0] == "Rss:":
                totals[name][0] += int(fields[1])
            elif fields[0] == "Pss:":
                totals[name][1] += int(fields[1])
    return totals


def memory_differences(work, rounds, who=("orbilo", "floor_label", "floor"), count=15):
    """The mappings whose median resident memory differs most between Orbilo
    and the one-label window: [(name, [median kB for each of who])], largest
    first."""
    per = {}
    for name in who:
        files = [os.path.join(work, f"{name}-{i + 1}.smaps") for i in range(rounds)]
        if all(os.path.exists(f) for f in files):
            per[name] = [smaps_by_mapping(f) for f in files]
    names = set()
    for launches in per.values():
        for totals in launches:
            names |= set(totals)
    rows = []
    for mapping in names:
        medians = [statistics.median(t.get(mapping, [0, 0])[0] for t in per[name])
                   for name in per]
        rows.append((mapping, medians))
    rows.sort(key=lambda r: -abs(r[1][0] - r[1][1]))
    return list(per), [r for r in rows[:count] if r[1][0] != r[1][1]]


def callgrind_instructions(env, command, work, name, runs):
    """The instructions the command executes, counted by callgrind: the median
    of runs runs, with the lowest and the highest."""
    counts = []
    for i in range(runs):
        out = os.path.join(work, f"{name}-{i + 1}.callgrind")
        result = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"]
                                + command, env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, timeout=300)
        if result.returncode != 0:
            sys.exit(f"startup.py: callgrind of {' '.join(command)} failed:\n{result.stderr}")
        with open(out) as f:
            for line in f:
                if line.startswith("summary:") or line.startswith("totals:"):
                    counts.append(int(line.split()[1]))
                    break
        os.remove(out)
    return statistics.median(counts), min(counts), max(counts)


def fmt(x, digits=1):
    return f"{x:.{digits}f}"


def mib(kb):
    return kb / 1024


def svg_plot(series, rounds, path):
    """A line plot of per-round times: series is [(name, colour, [ms...])]."""
    width, height = 720, 360
    left, right, top, bottom = 60, 200, 20, 45
    plot_w, plot_h = width - left - right, height - top - bottom
    top_value = max(max(values) for _, _, values in series)
    step = nice_step(top_value / 5)
    y_max = step * (int(top_value / step) + 1)

    def x_of(i):
        return left + (plot_w * i / (rounds - 1) if rounds > 1 else plot_w / 2)

    def y_of(v):
        return top + plot_h * (1 - v / y_max)

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'font-family="sans-serif" font-size="12">',
           f'<rect width="{width}" height="{height}" fill="white"/>']
    value = 0.0
    while value <= y_max + 1e-9:
        y = y_of(value)
        out.append(f'<line x1="{left}" y1="{y:.1f}" x2="{left + plot_w}" y2="{y:.1f}" '
                   f'stroke="#ddd"/>')
        out.append(f'<text x="{left - 6}" y="{y + 4:.1f}" text-anchor="end">{value:g}</text>')
        value += step
    for i in range(rounds):
        out.append(f'<text x="{x_of(i):.1f}" y="{top + plot_h + 16}" text-anchor="middle">'
                   f'{i + 1}</text>')
    out.append(f'<text x="{left + plot_w / 2}" y="{height - 8}" text-anchor="middle">round</text>')
    out.append(f'<text x="14" y="{top + plot_h / 2}" text-anchor="middle" '
               f'transform="rotate(-90 14 {top + plot_h / 2})">milliseconds from exec</text>')
    out.append(f'<rect x="{left}" y="{top}" width="{plot_w}" height="{plot_h}" fill="none" '
               f'stroke="#888"/>')
    for n, (name, colour, values) in enumerate(series):
        points = " ".join(f"{x_of(i):.1f},{y_of(v):.1f}" for i, v in enumerate(values))
        out.append(f'<polyline points="{points}" fill="none" stroke="{colour}" stroke-width="1.5"/>')
        for i, v in enumerate(values):
            out.append(f'<circle cx="{x_of(i):.1f}" cy="{y_of(v):.1f}" r="2.5" fill="{colour}"/>')
        ly = top + 10 + 20 * n
        lx = left + plot_w + 14
        out.append(f'<line x1="{lx}" y1="{ly}" x2="{lx + 20}" y2="{ly}" stroke="{colour}" '
                   f'stroke-width="2"/>')
        out.append(f'<text x="{lx + 26}" y="{ly + 4}">{name}</text>')
    out.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def nice_step(raw):
    if raw <= 0:
        return 1.0
    magnitude = 10 ** len(str(int(raw))) / 10 if raw >= 1 else 10 ** -len(str(int(1 / raw)))
    for factor in (1, 2, 5, 10):
        if factor * magnitude >= raw:
            return factor * magnitude
    return 10 * magnitude


# The three windows, in the order of the tables: the program, the reference
# (one label) and the floor (empty).
WHO = [("orbilo", "Orbilo"), ("floor_label", "one label"), ("floor", "floor")]


# The measures every start-up summary shows: title, key of a launch's result,
# and how a value is written.
SUMMARY = [
    ("exec to mapped window (ms)", "map_ms", fmt),
    ("CPU time, user + system (ms)", "cpu_ms", fmt),
    ("resident memory, VmRSS (MiB)", "rss_kb", lambda v: fmt(mib(v))),
    ("proportional share, PSS (MiB)", "pss_kb", lambda v: fmt(mib(v))),
    ("private memory, USS (MiB)", "uss_kb", lambda v: fmt(mib(v))),
]


def summary_lines(rounds, subject, measures):
    """The summary table's lines: per measure the medians of the rounds for
    the subject ("orbilo"), the one-label window and the floor, and the medians
    of the per-round ratios against the two."""
    def med(name, key):
        return statistics.median(r[name][key] for r in rounds)

    def med_ratio(key, a, b):
        return statistics.median(r[a][key] / r[b][key] for r in rounds)

    lines = [f"| median of the rounds | {subject} | one label (reference) | {subject} ÷ one label | "
             f"floor (empty) | {subject} ÷ floor |",
             "|---|---:|---:|---:|---:|---:|"]
    for title, key, show in measures:
        lines.append(f"| {title} | {show(med('orbilo', key))} | {show(med('floor_label', key))} | "
                     f"{med_ratio(key, 'orbilo', 'floor_label'):.2f} | "
                     f"{show(med('floor', key))} | {med_ratio(key, 'orbilo', 'floor'):.2f} |")
    return lines


def rotated(items, r):
    r %= len(items)
    return items[r:] + items[:r]


def main():
    args = parse_args()
    work = args.work or tempfile.mkdtemp(prefix="orbilo-startup-")
    os.makedirs(work, exist_ok=True)
    xvfb = Xvfb()
    env = dict(os.environ, DISPLAY=xvfb.display, QT_QPA_PLATFORM="xcb")
    env.pop("WAYLAND_DISPLAY", None)
    first_paint = bool(args.orbilo_first_paint and args.floor_first_paint)
    programs = [("orbilo", args.orbilo), ("floor_label", args.floor_label), ("floor", args.floor)]
    paints = []
    if first_paint:
        paints = [("orbilo_paint", [args.orbilo_first_paint]),
                  ("floor_label_paint", [args.floor_first_paint, "--label"]),
                  ("floor_paint", [args.floor_first_paint])]
    use_callgrind = first_paint and args.callgrind_runs > 0 and shutil.which("valgrind")

    try:
        # Warm-up: every program once, nothing kept.
        for _, path in programs:
            launch(args, env, path)
        for _, command in paints:
            launch(args, env, command, first_paint=True)

        rounds = []
        print(f"{args.rounds} rounds on Xvfb {xvfb.display}; times from exec to the mapped window;"
              f" memory {args.settle_ms} ms after it; ratios against the one-label window",
              flush=True)
        header = ("round  orbilo ms  label ms  floor ms  ratio   orbilo RSS  label RSS  "
                  "floor RSS  ratio")
        if first_paint:
            header += "   paint: orbilo ms  label ms  floor ms  ratio"
        print(header)
        for r in range(args.rounds):
            row = {}
            for name, path in rotated(programs, r):
                row[name] = launch(args, env, path, files=os.path.join(work, f"{name}-{r + 1}"))
            for name, command in rotated(paints, r):
                row[name] = launch(args, env, command, first_paint=True)
            o, l, f = row["orbilo"], row["floor_label"], row["floor"]
            line = (f"{r + 1:5d}  {o['map_ms']:9.1f}  {l['map_ms']:8.1f}  {f['map_ms']:8.1f}  "
                    f"{o['map_ms'] / l['map_ms']:5.2f}   {mib(o['rss_kb']):6.1f} MiB  "
                    f"{mib(l['rss_kb']):5.1f} MiB  {mib(f['rss_kb']):5.1f} MiB  "
                    f"{o['rss_kb'] / l['rss_kb']:5.2f}")
            if first_paint:
                op, lp, fp = row["orbilo_paint"], row["floor_label_paint"], row["floor_paint"]
                line += (f"          {op['paint_ms']:9.1f}  {lp['paint_ms']:8.1f}  "
                         f"{fp['paint_ms']:8.1f}  {op['paint_ms'] / lp['paint_ms']:5.2f}")
            print(line, flush=True)
            rounds.append(row)

        instructions = {}
        if use_callgrind:
            print(f"callgrind: instructions to the end of the first paint, "
                  f"{args.callgrind_runs} runs each", flush=True)
            for name, command in paints:
                instructions[name] = callgrind_instructions(
                    env, command + ["--no-teardown"], work, name, args.callgrind_runs)
                median, low, high = instructions[name]
                print(f"  {name}: {median / 1e6:.2f} M (runs {low / 1e6:.2f} to {high / 1e6:.2f} M)",
                      flush=True)
            instructions["plain_paint"] = callgrind_instructions(
                env, [args.floor_first_paint, "--plain", "--no-teardown"], work, "plain_paint",
                args.callgrind_runs)
            median, low, high = instructions["plain_paint"]
            print(f"  plain_paint: {median / 1e6:.2f} M (runs {low / 1e6:.2f} to {high / 1e6:.2f} M)",
                  flush=True)
    finally:
        xvfb.close()

    def med(name, key):
        return statistics.median(r[name][key] for r in rounds)

    def med_ratio(key, a, b):
        return statistics.median(r[a][key] / r[b][key] for r in rounds)

    lines = summary_lines(rounds, "Orbilo", SUMMARY + [
        ("anonymous resident memory (MiB)", "anon_kb", lambda v: fmt(mib(v))),
        ("file-backed resident memory (MiB)", "file_kb", lambda v: fmt(mib(v))),
        ("page faults (minor)", "minflt", lambda v: f"{v:.0f}"),
        ("threads", "threads", lambda v: f"{v:.0f}"),
        ("shared objects loaded", "libs", lambda v: f"{v:.0f}"),
    ])
    if first_paint:
        lines.append(f"| exec to end of first paint (ms) | {fmt(med('orbilo_paint', 'paint_ms'))} | "
                     f"{fmt(med('floor_label_paint', 'paint_ms'))} | "
                     f"{med_ratio('paint_ms', 'orbilo_paint', 'floor_label_paint'):.2f} | "
                     f"{fmt(med('floor_paint', 'paint_ms'))} | "
                     f"{med_ratio('paint_ms', 'orbilo_paint', 'floor_paint'):.2f} |")
    if instructions:
        o, l, f = (instructions[n][0] for n in ("orbilo_paint", "floor_label_paint", "floor_paint"))
        lines.append(f"| instructions to end of first paint, callgrind (millions) | {o / 1e6:.1f} | "
                     f"{l / 1e6:.1f} | {o / l:.2f} | {f / 1e6:.1f} | {o / f:.2f} |")
    summary_table = "\n".join(lines)
    plain_note = ""
    if instructions:
        o, l, p = (instructions[n][0] for n in ("orbilo_paint", "floor_label_paint", "plain_paint"))
        plain_note = (
            f"The same 37 controls built the plainest way (same kinds, places, texts and fonts; "
            f"no pictures, colours, tooltips, pointers, accessible names, key filters, shortcuts "
            f"or selectable results; `orbilo_floor_first_paint --plain`): {p / 1e6:.1f} M "
            f"instructions to the end of the first paint ({p / l:.2f} × one label). "
            f"Orbilo ÷ these plain controls: **{o / p:.2f}**. "
            f"(runs {instructions['plain_paint'][1] / 1e6:.2f} to "
            f"{instructions['plain_paint'][2] / 1e6:.2f} M)")

    per_round = ["| round | Orbilo ms | one label ms | floor ms | ratio | Orbilo RSS MiB | "
                 "one label RSS MiB | floor RSS MiB | ratio |"
                 + (" Orbilo first paint ms | one label first paint ms | floor first paint ms | "
                    "ratio |" if first_paint else ""),
                 "|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
                 + ("---:|---:|---:|---:|" if first_paint else "")]
    for i, r in enumerate(rounds):
        o, l, f = r["orbilo"], r["floor_label"], r["floor"]
        line = (f"| {i + 1} | {fmt(o['map_ms'])} | {fmt(l['map_ms'])} | {fmt(f['map_ms'])} | "
                f"{o['map_ms'] / l['map_ms']:.2f} | {fmt(mib(o['rss_kb']))} | "
                f"{fmt(mib(l['rss_kb']))} | {fmt(mib(f['rss_kb']))} | "
                f"{o['rss_kb'] / l['rss_kb']:.2f} |")
        if first_paint:
            op, lp, fp = r["orbilo_paint"], r["floor_label_paint"], r["floor_paint"]
            line += (f" {fmt(op['paint_ms'])} | {fmt(lp['paint_ms'])} | {fmt(fp['paint_ms'])} | "
                     f"{op['paint_ms'] / lp['paint_ms']:.2f} |")
        per_round.append(line)
    per_round_table = "\n".join(per_round)

    # Shared objects: all that Orbilo had mapped in any round, less all the
    # one-label window had, and less all the floor had.
    libs = {name: set() for name, _ in WHO}
    for i in range(len(rounds)):
        for name in libs:
            libs[name] |= read_lines(os.path.join(work, f"{name}-{i + 1}.libs"))
    lib_lines = []
    for name, _ in WHO[1:]:
        extra = sorted(libs["orbilo"] - libs[name])
        window = "one-label window" if name == "floor_label" else "floor"
        lib_lines.append(f"Shared objects Orbilo loads beyond the {window}'s "
                         f"{len(libs[name])}:\n")
        for path in extra:
            size = os.path.getsize(path) if os.path.exists(path) else 0
            lib_lines.append(f"- `{path}` ({size / 1024:.0f} KiB on disk)")
        if not extra:
            lib_lines.append("- none")
        missing = sorted(libs[name] - libs["orbilo"])
        if missing:
            lib_lines.append(f"\nThe {window} loads these that Orbilo does not:\n")
            lib_lines += [f"- `{path}`" for path in missing]
        lib_lines.append("")
    lib_text = "\n".join(lib_lines).rstrip("\n")

    who, differences = memory_differences(work, len(rounds))
    memory_lines = ["| mapping | Orbilo RSS KiB | one label RSS KiB | Orbilo − one label KiB | "
                    "floor RSS KiB |",
                    "|---|---:|---:|---:|---:|"]
    for name, kb in differences:
        memory_lines.append(f"| `{name}` | {kb[0]:.0f} | {kb[1]:.0f} | {kb[0] - kb[1]:+.0f} | "
                            f"{kb[2]:.0f} |")
    memory_table = "\n".join(memory_lines)

    print()
    print(summary_table)
    if plain_note:
        print()
        print(plain_note)
    print()
    print("Largest differences in resident memory by mapping (medians of the rounds):")
    print(memory_table)
    print()
    print(lib_text)

    if args.markdown:
        svg = args.svg or os.path.join(os.path.dirname(os.path.abspath(args.markdown)),
                                       "startup.svg")
    else:
        svg = args.svg
    if svg:
        series = [("Orbilo: mapped", "#1f5fbf", [r["orbilo"]["map_ms"] for r in rounds]),
                  ("one label: mapped", "#2a9d3a", [r["floor_label"]["map_ms"] for r in rounds]),
                  ("floor: mapped", "#999999", [r["floor"]["map_ms"] for r in rounds])]
        if first_paint:
            series += [("Orbilo: first paint", "#d9480f",
                        [r["orbilo_paint"]["paint_ms"] for r in rounds]),
                       ("one label: first paint", "#7a4a9a",
                        [r["floor_label_paint"]["paint_ms"] for r in rounds])]
        svg_plot(series, len(rounds), svg)
    if args.markdown:
        svg_link = args.svg_link or os.path.relpath(
            svg, os.path.dirname(os.path.abspath(args.markdown)))
        callgrind_note = ""
        if instructions:
            spread = "; ".join(
                f"{title} {instructions[name + '_paint'][1] / 1e6:.2f} to "
                f"{instructions[name + '_paint'][2] / 1e6:.2f} M"
                for name, title in WHO)
            callgrind_note = (
                f" Instructions are counted by callgrind from the start of each first-paint "
                f"program to the end of its first paint, without Qt's clean-up at exit, "
                f"{args.callgrind_runs} runs each, the median (runs: {spread}).")
        with open(args.markdown, "w") as out:
            out.write(
                f"{len(rounds)} rounds after one warm-up, on Xvfb without a window manager; "
                f"times from the exec call until the window maps, memory "
                f"{args.settle_ms} ms after that. The reference is a fixed 348x369 window "
                f"with one label; the floor is the same window empty. Ratios are the medians "
                f"of the per-round ratios.{callgrind_note}\n\n"
                f"{summary_table}\n\n"
                + (f"{plain_note}\n\n" if plain_note else "")
                + f"![Per-round start-up times]({svg_link})\n\n"
                f"Per round (the order of the three rotates; ratios Orbilo ÷ one label):\n\n"
                f"{per_round_table}\n\n"
                f"Largest differences in resident memory by mapping (medians of the rounds):\n\n"
                f"{memory_table}\n\n{lib_text}\n")
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
