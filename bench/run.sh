#!/usr/bin/env bash
# Builds the benchmarks and runs them all: the core's commands and number
# texts, one click in the window, and start-up and memory against a 348x369
# window with one label (the reference) and the same window empty (the floor)
# on an X server of its own, with callgrind's instruction counts to the first
# paint; then orbilo.exe the same way under Wine (bench/windows_startup.sh);
# then the page in headless Chromium (bench/web_bench.mjs: its compressed
# size, its first paint against a static one-label page, one command);
# last a soak and a long paste storm through the window. Prints everything
# and writes bench/results.md with the plot bench/startup.svg.
# Usage: bench/run.sh [--rounds N] [--iterations N] [--soak N] [--storm N] [--no-windows] [--no-web]
#   --rounds      start-up rounds after the warm-up (15)
#   --iterations  clicks per measure of the click benchmark (10000)
#   --soak        commands of the soak (100000)
#   --storm       steps of the long paste storm (10000)
#   --no-windows  leave out orbilo.exe under Wine (left out by itself when
#                 Wine or the cached Qt for Windows is missing)
#   --no-web      leave out the page (scripts/web.sh build, then Chromium)
# The build is build/bench (Release, no tests); ORBILO_BENCH_BUILD names
# another, already configured one.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=15
iterations=10000
soak=100000
storm=10000
windows=1
web=1
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --iterations) iterations=$2; shift 2 ;;
    --soak) soak=$2; shift 2 ;;
    --storm) storm=$2; shift 2 ;;
    --no-windows) windows=0; shift ;;
    --no-web) web=0; shift ;;
    *) echo "usage: $0 [--rounds N] [--iterations N] [--soak N] [--storm N] [--no-windows] [--no-web]" >&2; exit 2 ;;
  esac
done

scripts/deps.sh bench
build=${ORBILO_BENCH_BUILD:-build/bench}
if [ -z "${ORBILO_BENCH_BUILD:-}" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DORBILO_BENCH=ON >/dev/null
fi
cmake --build "$build"

bin=$(find "$build" -type f -name orbilo_core_bench -perm -u+x | head -n 1)
orbilo=$(find "$build" -type f -name orbilo -perm -u+x -path '*app/orbilo' | head -n 1)
if [ -z "$bin" ] || [ -z "$orbilo" ]; then
  echo "no benchmarks in $build (ORBILO_BENCH off?)" >&2
  exit 1
fi
bin=$(dirname "$bin")
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== core: nanoseconds per call"
"$bin/orbilo_core_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/core.json" --benchmark_out_format=json
# The same core over the x87 unit's long double, where there is one.
x87=()
if [ -x "$bin/orbilo_core_bench_x87" ]; then
  echo "== core over the x87 unit's long double: nanoseconds per call"
  "$bin/orbilo_core_bench_x87" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$work/core_x87.json" --benchmark_out_format=json
  x87=(--x87 "$work/core_x87.json")
fi
python3 bench/core_table.py "$work/core.json" "${x87[@]}" --markdown "$work/core.md"

echo "== click: microseconds from a click on Convert1 to the updated labels"
QT_QPA_PLATFORM=offscreen "$bin/orbilo_click_bench" --iterations "$iterations" \
  --markdown "$work/click.md"

echo "== start-up and memory against one label and the floor"
python3 bench/startup.py "$orbilo" "$bin/orbilo_floor" --rounds "$rounds" \
  --markdown "$work/startup.md" --svg bench/startup.svg --svg-link startup.svg

if [ "$windows" = 1 ]; then
  echo "== Windows: orbilo.exe under Wine against one label and the floor"
  status=0
  bench/windows_startup.sh "$bin/orbilo_mapwatch" --rounds "$rounds" \
    --markdown "$work/windows.md" || status=$?
  [ "$status" = 0 ] || [ "$status" = 3 ] || exit "$status"
fi

if [ "$web" = 1 ]; then
  echo "== the page: size, first paint against a one-label page, one command"
  scripts/web.sh build
  scripts/web.sh modules
  node bench/web_bench.mjs --page build/web --rounds "$rounds" --markdown "$work/web.md"
  echo "== the page: Lighthouse, mobile and desktop, against a one-label page"
  if ! cmp -s bench/lighthouse/package-lock.json bench/lighthouse/node_modules/.orbilo-lock.json; then
    (cd bench/lighthouse && npm ci --no-audit --no-fund --loglevel=error)
    cp bench/lighthouse/package-lock.json bench/lighthouse/node_modules/.orbilo-lock.json
  fi
  node bench/lighthouse.mjs --page build/web --rounds 3 --markdown "$work/lighthouse.md"
fi

echo "== soak: $soak commands through the window"
QT_QPA_PLATFORM=offscreen "$bin/orbilo_soak" --commands "$soak" --markdown "$work/soak.md"

echo "== paste storm, long: $storm steps"
storm_start=$(date +%s%N)
storm_status=0
QT_QPA_PLATFORM=offscreen LC_ALL=nl_NL.UTF-8 ORBILO_STORM_STEPS=$storm "$bin/orbilo_paste_storm" \
  >"$work/storm.txt" 2>&1 || storm_status=$?
storm_ms=$((($(date +%s%N) - storm_start) / 1000000))
cat "$work/storm.txt"
storm_totals=$(grep -m 1 '^Totals:' "$work/storm.txt" || echo "no totals")

{
  echo "# Orbilo benchmarks"
  echo
  echo "Made by \`bench/run.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'):"
  echo "$(nproc) cores of $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1),"
  echo "$(uname -sr), $("$compiler" --version | head -n 1), Release build;"
  echo "load average (1, 5, 15 minutes) $load_before before the run, $(cut -d' ' -f1-3 /proc/loadavg) after."
  echo "Every figure stands beside a reference measured in the same run; compare the ratios,"
  echo "not the absolute times, between machines."
  echo
  echo "## Core: nanoseconds per call"
  echo
  cat "$work/core.md"
  echo
  echo "## One click: Convert1, from the click to the updated labels"
  echo
  cat "$work/click.md"
  echo
  echo "## Start-up and memory against one label and the floor"
  echo
  cat "$work/startup.md"
  if [ -f "$work/windows.md" ]; then
    echo
    echo "## Windows: orbilo.exe under Wine against one label and the floor"
    echo
    cat "$work/windows.md"
  fi
  if [ -f "$work/web.md" ]; then
    echo
    echo "## The page in Chromium: size, first paint against a one-label page, one command"
    echo
    cat "$work/web.md"
  fi
  echo
  echo "## Soak: $soak commands through the window"
  echo
  cat "$work/soak.md"
  echo
  echo "## Paste storm, long run"
  echo
  echo "The window test's paste storm (tests/window/paste_storm_test.cpp) with"
  echo "ORBILO_STORM_STEPS=$storm, offscreen, LC_ALL=nl_NL.UTF-8 (the test command runs 2500):"
  echo "exit status $storm_status, $((storm_ms / 1000)).$((storm_ms % 1000 / 100)) s; QtTest: $storm_totals"
} >bench/results.md
[ "$storm_status" -eq 0 ] || echo "== the long paste storm failed (exit status $storm_status)" >&2
echo "== written: bench/results.md, bench/startup.svg"
