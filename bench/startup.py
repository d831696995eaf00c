#!/usr/bin/env python3
"""Orbilo's start-up and memory against the floor, on an X server of its own.

    startup.py ORBILO FLOOR [--rounds N] [--settle-ms MS] [--markdown FILE] [--svg FILE]
               [--svg-link PATH]
               [--mapwatch PATH] [--floor-label PATH]
               [--orbilo-first-paint PATH] [--floor-first-paint PATH] [--work DIR]

ORBILO is the program, FLOOR the empty 348x369 window (orbilo_floor). The
helpers are looked up beside FLOOR unless given: orbilo_mapwatch,
orbilo_floor_label, orbilo_first_paint and orbilo_floor_first_paint.

It starts Xvfb on a free display, launches every program once to warm the
caches, then runs N rounds (15). Each round launches Orbilo and the floor,
one after the other, the order alternating from round to round, through
orbilo_mapwatch: the time from the exec call until the window maps, then, after
--settle-ms (1000), its resident memory (VmRSS) and proportional share (PSS)
and the shared objects it has loaded. Each round also launches the label
variant of the floor, for orientation, and the two first-paint programs, which
quit right after their first paint: the time from the exec call until that
paint has ended.

Start-up times depend on the machine, so only the ratios against the floor,
measured in the same round, are meant to be compared: per round, and the
median of the per-round ratios. Prints a table per round and the summary, and
writes them as Markdown (--markdown) with a plot of the per-round times (--svg,
beside the Markdown file unless given).
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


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
    args.floor_label = beside(args.floor_label, "orbilo_floor_label", False)
    args.orbilo_first_paint = beside(args.orbilo_first_paint, "orbilo_first_paint", False)
    args.floor_first_paint = beside(args.floor_first_paint, "orbilo_floor_first_paint", False)
    if args.rounds < 1:
        parser.error("--rounds must be at least 1")
    return args


class Xvfb:
    """An X server on a display it picks itself."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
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
    command += ["--", program]
    result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True, timeout=60)
    if result.returncode != 0:
        sys.exit(f"startup.py: {os.path.basename(program)} failed:\n{result.stderr}")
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
            sys.exit(f"startup.py: {os.path.basename(program)} printed no painted_ns")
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


def memory_differences(work, rounds, who=("orbilo", "floor", "floor_label"), count=15):
    """The mappings whose median resident memory differs most between Orbilo
    and the floor: [(name, [median kB for each of who])], largest first."""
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


def main():
    args = parse_args()
    work = args.work or tempfile.mkdtemp(prefix="orbilo-startup-")
    os.makedirs(work, exist_ok=True)
    xvfb = Xvfb()
    env = dict(os.environ, DISPLAY=xvfb.display, QT_QPA_PLATFORM="xcb")
    env.pop("WAYLAND_DISPLAY", None)
    first_paint = bool(args.orbilo_first_paint and args.floor_first_paint)
    programs = [("orbilo", args.orbilo), ("floor", args.floor)]
    if args.floor_label:
        programs.append(("floor_label", args.floor_label))

    try:
        # Warm-up: every program once, nothing kept.
        for _, path in programs:
            launch(args, env, path)
        if first_paint:
            launch(args, env, args.orbilo_first_paint, first_paint=True)
            launch(args, env, args.floor_first_paint, first_paint=True)

        rounds = []
        print(f"{args.rounds} rounds on Xvfb {xvfb.display}; times from exec to the mapped window;"
              f" memory {args.settle_ms} ms after it", flush=True)
        header = ("round  orbilo ms  floor ms  ratio   orbilo RSS  floor RSS  ratio   "
                  "orbilo PSS  floor PSS  ratio")
        if first_paint:
            header += "   paint: orbilo ms  floor ms  ratio"
        print(header)
        for r in range(args.rounds):
            order = programs if r % 2 == 0 else [programs[1], programs[0]] + programs[2:]
            row = {}
            for name, path in order:
                row[name] = launch(args, env, path, files=os.path.join(work, f"{name}-{r + 1}"))
            if first_paint:
                pair = [("orbilo_paint", args.orbilo_first_paint),
                        ("floor_paint", args.floor_first_paint)]
                for name, path in (pair if r % 2 == 0 else pair[::-1]):
                    row[name] = launch(args, env, path, first_paint=True)
            o, f = row["orbilo"], row["floor"]
            line = (f"{r + 1:5d}  {o['map_ms']:9.1f}  {f['map_ms']:8.1f}  "
                    f"{o['map_ms'] / f['map_ms']:5.2f}   {mib(o['rss_kb']):7.1f} MiB  "
                    f"{mib(f['rss_kb']):5.1f} MiB  {o['rss_kb'] / f['rss_kb']:5.2f}   "
                    f"{mib(o['pss_kb']):7.1f} MiB  {mib(f['pss_kb']):5.1f} MiB  "
                    f"{o['pss_kb'] / f['pss_kb']:5.2f}")
            if first_paint:
                op, fp = row["orbilo_paint"], row["floor_paint"]
                line += (f"          {op['paint_ms']:9.1f}  {fp['paint_ms']:8.1f}  "
                         f"{op['paint_ms'] / fp['paint_ms']:5.2f}")
            print(line, flush=True)
            rounds.append(row)
    finally:
        xvfb.close()

    def med(name, key):
        return statistics.median(r[name][key] for r in rounds)

    def med_ratio(key, a="orbilo", b="floor"):
        return statistics.median(r[a][key] / r[b][key] for r in rounds)

    summary = [
        ("exec to mapped window (ms)", "map_ms", fmt),
        ("CPU time, user + system (ms)", "cpu_ms", fmt),
        ("resident memory, VmRSS (MiB)", "rss_kb", lambda v: fmt(mib(v))),
        ("proportional share, PSS (MiB)", "pss_kb", lambda v: fmt(mib(v))),
        ("private memory, USS (MiB)", "uss_kb", lambda v: fmt(mib(v))),
        ("anonymous resident memory (MiB)", "anon_kb", lambda v: fmt(mib(v))),
        ("file-backed resident memory (MiB)", "file_kb", lambda v: fmt(mib(v))),
        ("page faults (minor)", "minflt", lambda v: f"{v:.0f}"),
        ("threads", "threads", lambda v: f"{v:.0f}"),
        ("shared objects loaded", "libs", lambda v: f"{v:.0f}"),
    ]
    has_label = "floor_label" in rounds[0]
    lines = ["| median of the rounds | Orbilo | floor | median of the per-round ratios |"
             + (" floor_label |" if has_label else ""),
             "|---|---:|---:|---:|" + ("---:|" if has_label else "")]
    for title, key, show in summary:
        line = (f"| {title} | {show(med('orbilo', key))} | {show(med('floor', key))} | "
                f"{med_ratio(key):.2f} |")
        if has_label:
            line += f" {show(med('floor_label', key))} |"
        lines.append(line)
    if first_paint:
        line = (f"| exec to end of first paint (ms) | {fmt(med('orbilo_paint', 'paint_ms'))} | "
                f"{fmt(med('floor_paint', 'paint_ms'))} | "
                f"{med_ratio('paint_ms', 'orbilo_paint', 'floor_paint'):.2f} |")
        if has_label:
            line += " |"
        lines.append(line)
    summary_table = "\n".join(lines)

    per_round = ["| round | Orbilo ms | floor ms | ratio | Orbilo RSS MiB | floor RSS MiB | ratio "
                 "| Orbilo PSS MiB | floor PSS MiB | ratio |"
                 + (" Orbilo first paint ms | floor first paint ms | ratio |" if first_paint else ""),
                 "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
                 + ("---:|---:|---:|" if first_paint else "")]
    for i, r in enumerate(rounds):
        o, f = r["orbilo"], r["floor"]
        line = (f"| {i + 1} | {fmt(o['map_ms'])} | {fmt(f['map_ms'])} | "
                f"{o['map_ms'] / f['map_ms']:.2f} | {fmt(mib(o['rss_kb']))} | "
                f"{fmt(mib(f['rss_kb']))} | {o['rss_kb'] / f['rss_kb']:.2f} | "
                f"{fmt(mib(o['pss_kb']))} | {fmt(mib(f['pss_kb']))} | "
                f"{o['pss_kb'] / f['pss_kb']:.2f} |")
        if first_paint:
            op, fp = r["orbilo_paint"], r["floor_paint"]
            line += (f" {fmt(op['paint_ms'])} | {fmt(fp['paint_ms'])} | "
                     f"{op['paint_ms'] / fp['paint_ms']:.2f} |")
        per_round.append(line)
    per_round_table = "\n".join(per_round)

    # Shared objects: all that Orbilo had mapped in any round, less all the
    # floor had.
    orbilo_libs, floor_libs = set(), set()
    for i in range(len(rounds)):
        orbilo_libs |= read_lines(os.path.join(work, f"orbilo-{i + 1}.libs"))
        floor_libs |= read_lines(os.path.join(work, f"floor-{i + 1}.libs"))
    extra = sorted(orbilo_libs - floor_libs)
    missing = sorted(floor_libs - orbilo_libs)
    lib_lines = []
    for path in extra:
        size = os.path.getsize(path) if os.path.exists(path) else 0
        lib_lines.append(f"- `{path}` ({size / 1024:.0f} KiB on disk)")
    if not extra:
        lib_lines.append("- none")
    if missing:
        lib_lines.append("\nThe floor loads these that Orbilo does not:\n")
        lib_lines += [f"- `{path}`" for path in missing]

    who, differences = memory_differences(work, len(rounds))
    memory_lines = ["| mapping | Orbilo RSS KiB | floor RSS KiB | Orbilo − floor KiB |"
                    + (" floor_label RSS KiB |" if len(who) > 2 else ""),
                    "|---|---:|---:|---:|" + ("---:|" if len(who) > 2 else "")]
    for name, kb in differences:
        line = f"| `{name}` | {kb[0]:.0f} | {kb[1]:.0f} | {kb[0] - kb[1]:+.0f} |"
        if len(kb) > 2:
            line += f" {kb[2]:.0f} |"
        memory_lines.append(line)
    memory_table = "\n".join(memory_lines)

    print()
    print(summary_table)
    print()
    print("Largest differences in resident memory by mapping (medians of the rounds):")
    print(memory_table)
    print()
    print(f"Shared objects Orbilo loads beyond the floor's {len(floor_libs)}:")
    print("\n".join(lib_lines))

    if args.markdown:
        svg = args.svg or os.path.join(os.path.dirname(os.path.abspath(args.markdown)),
                                       "startup.svg")
    else:
        svg = args.svg
    if svg:
        series = [("Orbilo: mapped", "#1f5fbf", [r["orbilo"]["map_ms"] for r in rounds]),
                  ("floor: mapped", "#999999", [r["floor"]["map_ms"] for r in rounds])]
        if has_label:
            series.append(("floor_label: mapped", "#2a9d3a",
                           [r["floor_label"]["map_ms"] for r in rounds]))
        if first_paint:
            series += [("Orbilo: first paint", "#d9480f",
                        [r["orbilo_paint"]["paint_ms"] for r in rounds]),
                       ("floor: first paint", "#7a4a9a",
                        [r["floor_paint"]["paint_ms"] for r in rounds])]
        svg_plot(series, len(rounds), svg)
    if args.markdown:
        svg_link = args.svg_link or os.path.relpath(
            svg, os.path.dirname(os.path.abspath(args.markdown)))
        with open(args.markdown, "w") as out:
            out.write(
                f"{len(rounds)} rounds after one warm-up, on Xvfb without a window manager; "
                f"times from the exec call until the window maps, memory "
                f"{args.settle_ms} ms after that. The floor is an empty fixed 348x369 "
                f"window; floor_label holds one label.\n\n"
                f"{summary_table}\n\n![Per-round start-up times]({svg_link})\n\n"
                f"Per round (the order of Orbilo and the floor alternates):\n\n"
                f"{per_round_table}\n\n"
                f"Largest differences in resident memory by mapping (medians of the rounds):\n\n"
                f"{memory_table}\n\n"
                f"Shared objects Orbilo loads beyond the floor's {len(floor_libs)}:\n\n"
                + "\n".join(lib_lines) + "\n")
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
