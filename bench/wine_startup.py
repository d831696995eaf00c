#!/usr/bin/env python3
"""orbilo.exe's start-up and memory under Wine against the one-label window and the floor.

    wine_startup.py --mapwatch PATH ORBILO_EXE FLOOR_LABEL_EXE FLOOR_EXE
                    [--rounds N] [--settle-ms MS] [--markdown FILE]

Started by bench/windows_startup.sh, which builds the three programs with the
windows preset. It starts Xvfb on a free display and a Wine prefix of its own
(with Wine's fonts in its Windows fonts folder, as scripts/windows.sh makes
it), starts Wine's server and services once, launches every program once to
warm the caches, then runs N rounds (15), each launching the three programs
through orbilo_mapwatch in an order that rotates from round to round: the time
from the exec call of wine64 until the window maps and, after --settle-ms
(1000), the resident memory of the Wine process. Only the ratios against the
one-label window measured in the same round are meant to be compared: the
median of the per-round ratios.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup import SUMMARY, Xvfb, fmt, launch, mib, rotated, summary_lines  # noqa: E402

WHO = [("orbilo", "orbilo.exe"), ("floor_label", "one label"), ("floor", "floor")]


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("orbilo")
    parser.add_argument("floor_label")
    parser.add_argument("floor")
    parser.add_argument("--mapwatch", required=True)
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--settle-ms", type=int, default=1000)
    parser.add_argument("--markdown")
    args = parser.parse_args()
    for name in ("orbilo", "floor_label", "floor", "mapwatch"):
        path = os.path.abspath(getattr(args, name))
        if not os.path.isfile(path):
            parser.error(f"{path} does not exist")
        setattr(args, name, path)
    if args.rounds < 1:
        parser.error("--rounds must be at least 1")
    return args


def quiet(command, env):
    subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=300)


def main():
    args = parse_args()
    work = tempfile.mkdtemp(prefix="orbilo-wine-startup-")
    xvfb = Xvfb()
    env = dict(os.environ, DISPLAY=xvfb.display, WINEPREFIX=os.path.join(work, "prefix"),
               WINEARCH="win64", WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
    env["PATH"] = env.get("PATH", "") + ":/usr/lib/wine"
    env.pop("WAYLAND_DISPLAY", None)
    programs = [(name, ["wine64", getattr(args, name)]) for name, _ in WHO]
    try:
        print(f"Wine prefix {env['WINEPREFIX']} on Xvfb {xvfb.display}", flush=True)
        quiet(["wine64", "wineboot", "--init"], env)
        quiet(["wineserver", "--wait"], env)
        fonts = os.path.join(env["WINEPREFIX"], "drive_c", "windows", "Fonts")
        for font in os.listdir("/usr/share/wine/fonts"):
            shutil.copy(os.path.join("/usr/share/wine/fonts", font), fonts)
        # Wine's server and services outlive the program that starts them:
        # start them here, outside the timings.
        quiet(["wineserver", "--persistent"], env)
        quiet(["wine64", "cmd", "/c", "exit"], env)

        for _, command in programs:  # warm-up, nothing kept
            launch(args, env, command)
        rounds = []
        print(f"{args.rounds} rounds; times from exec to the mapped window; memory "
              f"{args.settle_ms} ms after it; ratios against the one-label window")
        print("round  orbilo ms  label ms  floor ms  ratio   orbilo RSS  label RSS  floor RSS  ratio")
        for r in range(args.rounds):
            row = {name: launch(args, env, command) for name, command in rotated(programs, r)}
            o, l, f = row["orbilo"], row["floor_label"], row["floor"]
            print(f"{r + 1:5d}  {o['map_ms']:9.1f}  {l['map_ms']:8.1f}  {f['map_ms']:8.1f}  "
                  f"{o['map_ms'] / l['map_ms']:5.2f}   {mib(o['rss_kb']):6.1f} MiB  "
                  f"{mib(l['rss_kb']):5.1f} MiB  {mib(f['rss_kb']):5.1f} MiB  "
                  f"{o['rss_kb'] / l['rss_kb']:5.2f}", flush=True)
            rounds.append(row)
    finally:
        quiet(["wineserver", "-k"], env)
        xvfb.close()
        shutil.rmtree(work, ignore_errors=True)

    lines = summary_lines(rounds, "orbilo.exe", SUMMARY)
    table = "\n".join(lines)
    per_round = ["| round | orbilo.exe ms | one label ms | floor ms | ratio | orbilo.exe RSS MiB | "
                 "one label RSS MiB | floor RSS MiB | ratio |",
                 "|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for i, r in enumerate(rounds):
        o, l, f = r["orbilo"], r["floor_label"], r["floor"]
        per_round.append(f"| {i + 1} | {fmt(o['map_ms'])} | {fmt(l['map_ms'])} | "
                         f"{fmt(f['map_ms'])} | {o['map_ms'] / l['map_ms']:.2f} | "
                         f"{fmt(mib(o['rss_kb']))} | {fmt(mib(l['rss_kb']))} | "
                         f"{fmt(mib(f['rss_kb']))} | {o['rss_kb'] / l['rss_kb']:.2f} |")
    per_round_table = "\n".join(per_round)
    print()
    print(table)
    if args.markdown:
        version = subprocess.run(["wine64", "--version"], env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, text=True).stdout.strip()
        with open(args.markdown, "w") as out:
            out.write(
                f"orbilo.exe, and the one-label and empty windows built the same way (mingw-w64, "
                f"the static Qt for Windows, Release), under {version or 'Wine'} on Xvfb: "
                f"{len(rounds)} rounds after one warm-up, in a fresh Wine prefix whose server "
                f"and services were started before the first. Times from the exec call of "
                f"wine64 until the window maps; memory of the Wine process {args.settle_ms} ms "
                f"after that. Ratios are the medians of the per-round ratios.\n\n"
                f"{table}\n\nPer round (the order of the three rotates; ratios orbilo.exe ÷ "
                f"one label):\n\n{per_round_table}\n")


if __name__ == "__main__":
    main()
