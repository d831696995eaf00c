#!/usr/bin/env python3
"""Turns orbilo_core_bench's JSON output into a Markdown table.

    core_table.py CORE.json [--x87 CORE_X87.json] [--markdown FILE]

Takes the median of the repetitions (or the single run). Each command is shown
with the state copy it starts with (BM_StateCopy, measured in the same run)
subtracted, and as a multiple of that copy. With --x87, the same benchmarks of
the core built over the x87 unit's long double (orbilo_core_bench_x87) stand
beside them, with the software type's time as a multiple of the x87 one.
"""

import argparse
import json
import sys

COPY = "BM_StateCopy"


def medians(data):
    """name -> (real ns, CPU ns): the median of the repetitions, or the run."""
    rows = {}
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") != "median":
                continue
            name = b["run_name"]
        else:
            name = b.get("run_name", b["name"])
            if name in rows:  # repetitions without aggregates: keep the first
                continue
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        rows[name] = (b["real_time"] * scale, b["cpu_time"] * scale)
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("json")
    parser.add_argument("--x87")
    parser.add_argument("--markdown")
    args = parser.parse_args()
    with open(args.json) as f:
        data = json.load(f)

    rows = medians(data)
    if COPY not in rows:
        sys.exit("core_table.py: no BM_StateCopy in the results")
    copy_cpu = rows[COPY][1]
    x87 = {}
    if args.x87:
        with open(args.x87) as f:
            x87 = medians(json.load(f))

    header = "| benchmark | real ns | CPU ns | CPU ns less the state copy | × state copy (CPU) |"
    rule = "|---|---:|---:|---:|---:|"
    if x87:
        header += " x87 long double: CPU ns | software ÷ x87 (CPU) |"
        rule += "---:|---:|"
    lines = [header, rule]
    for name, (real, cpu) in rows.items():
        label = name.replace("RunCommand/", "").replace("BM_", "")
        if name.startswith("RunCommand/"):
            line = (f"| {label} | {real:.0f} | {cpu:.0f} | {cpu - copy_cpu:.0f} | "
                    f"{cpu / copy_cpu:.1f} |")
        elif name == COPY:
            line = f"| {label} (reference) | {real:.1f} | {cpu:.1f} | | 1.0 |"
        else:
            line = f"| {label} | {real:.1f} | {cpu:.1f} | | {cpu / copy_cpu:.2f} |"
        if x87:
            hardware = x87.get(name, (None, None))[1]
            line += (f" {hardware:.1f} | {cpu / hardware:.2f} |" if hardware else " | |")
        lines.append(line)
    context = data.get("context", {})
    repetitions = max((b.get("repetitions", 1) for b in data["benchmarks"]), default=1)
    note = (f"\nMedian of {repetitions} repetitions; {context.get('num_cpus', '?')} CPUs at "
            f"{context.get('mhz_per_cpu', '?')} MHz; commands start from a prepared state "
            f"copied in every iteration, as a click copies the edits.\n")
    if context.get("library_build_type") == "debug":
        note += ("The benchmark library reports a debug build of itself; that affects its own "
                 "loop, not the code measured.\n")
    table = "\n".join(lines) + "\n" + note
    print(table)
    if args.markdown:
        with open(args.markdown, "w") as out:
            out.write(table)


if __name__ == "__main__":
    main()
