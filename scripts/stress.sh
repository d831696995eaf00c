#!/usr/bin/env bash
# For whoever changes a test: runs every test that starts a display, Wine, a
# browser or a server N times (50 by default), two at a time, with a load on
# both cores beside them, and prints for each test how many runs failed; then
# kills a program that keeps the tape at random moments, at least 100 times
# (tests/window/tape_kill.sh), with the same load. Not
# part of the test command (it takes hours); run it before a change to such a
# test lands.
#
#   scripts/stress.sh [N] [--load cpu|build] [--only <regex>]
#                    (also: scripts/test.sh stress [N] ...)
#
# --load cpu (the default) keeps two busy loops running; --load build
# rebuilds the core and its tests from scratch, again and again, with both
# cores. --only runs the tests whose names match instead, any test of the
# dev, wasm and windows presets (a test that failed once in CI, say), and
# then no kill loop. It builds what the tests need first (the dev preset, the
# page, and Orbilo for Windows when its Qt is cached or Wine and mingw-w64
# are there). The output of every failed run is kept in build/stress/, named
# after the test and the run; the table, with the commit it ran on, in
# build/stress/summary.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=50
load=cpu
only=
while [ $# -gt 0 ]; do
  case "$1" in
    --load) load=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    [0-9]*) rounds=$1; shift ;;
    *) echo "usage: $0 [N] [--load cpu|build] [--only <regex>]" >&2; exit 2 ;;
  esac
done
case "$load" in cpu | build) ;; *) echo "--load cpu or --load build" >&2; exit 2 ;; esac

out=$PWD/build/stress
rm -rf "$out"
mkdir -p "$out"

# What the tests need, built first.
scripts/deps.sh test web windows
cmake --preset dev >/dev/null
cmake --build --preset dev
ORBILO_WEB_NATIVE_PRESET=dev scripts/web.sh build
scripts/web.sh modules
scripts/windows.sh build

# The tests: "<preset> <test>" per line; by default every test that starts a
# display, Wine, a browser or a server.
tests_of() {  # <preset> <regex>
  ctest --preset "$1" -N -R "$2" | sed -n 's/^ *Test *#[0-9]*: //p' | sed "s/^/$1 /"
}
if [ -z "$only" ]; then
  mapfile -t tests < <({
    tests_of dev '^e2e\.|^packaging\.deb$'
    tests_of wasm '^web\.(page|engine\.)'
    tests_of windows '.' | grep -v -E ' windows\.(imports|hardening)$'
  })
else
  mapfile -t tests < <({
    tests_of dev "$only"
    tests_of wasm "$only"
    tests_of windows "$only"
  })
fi
[ ${#tests[@]} -gt 0 ] || { echo "no test matches '$only'" >&2; exit 2; }

# The load beside the tests, ended at the end.
loaders=()
stop_load() { [ ${#loaders[@]} -eq 0 ] || { kill -- "${loaders[@]/#/-}" 2>/dev/null || true; wait "${loaders[@]}" 2>/dev/null || true; }; }
trap stop_load EXIT
if [ "$load" = cpu ]; then
  for _ in 1 2; do
    setsid bash -c 'while :; do :; done' &
    loaders+=($!)
  done
else
  setsid bash -c '
    cmake -S . -B "$1" -G Ninja -DORBILO_WINDOW=OFF -DBUILD_TESTING=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    while :; do cmake --build "$1" --clean-first -j 2 >/dev/null 2>&1; done' load "$out/load-build" &
  loaders+=($!)
fi

# One run of one test in the slot `$3` (0 or 1): the Windows tests each in a
# Wine session of their own, on the slot's prefix.
run() {  # <preset> <test> <slot>
  if [ "$1" = windows ]; then
    tests/windows/wine_session.sh --reuse "$out/wine-$3" ctest --preset windows -R "^${2//./\\.}\$" --output-on-failure
  else
    ctest --preset "$1" -R "^${2//./\\.}\$" --output-on-failure
  fi
}

declare -A failed
# By "<preset> <test>": the core's tests run in several presets.
for line in "${tests[@]}"; do failed[$line]=0; done
echo "== ${#tests[@]} tests, $rounds runs each, two at a time, load: $load"
slot_pid=("" "")
slot_job=("" "")
# Waits for one of the runs going on to end, notes a failure, and frees its
# slot.
collect() {
  local status=0 ended_pid s preset name run pids=()
  for s in 0 1; do [ -z "${slot_pid[s]}" ] || pids+=("${slot_pid[s]}"); done
  wait -n -p ended_pid "${pids[@]}" || status=$?
  for s in 0 1; do
    [ "${slot_pid[s]}" = "$ended_pid" ] || continue
    read -r preset name run <<<"${slot_job[s]}"
    if [ "$status" -ne 0 ]; then
      failed[$preset $name]=$((failed[$preset $name] + 1))
      mv "$out/slot-$s.log" "$out/$preset-$name-run$run.log"
      echo "FAILED: $name ($preset), run $run (exit code $status; build/stress/$preset-$name-run$run.log)"
    fi
    slot_pid[s]=
  done
}
busy() { [ -n "${slot_pid[0]}${slot_pid[1]}" ]; }
started=$SECONDS
for ((round = 1; round <= rounds; round++)); do
  for line in "${tests[@]}"; do
    [ -n "${slot_pid[0]}" ] && [ -n "${slot_pid[1]}" ] && collect
    slot=0
    [ -z "${slot_pid[0]}" ] || slot=1
    read -r preset name <<<"$line"
    run "$preset" "$name" "$slot" >"$out/slot-$slot.log" 2>&1 &
    slot_pid[slot]=$!
    slot_job[slot]="$preset $name $round"
  done
  echo "round $round of $rounds started ($(((SECONDS - started) / 60)) min)"
done
while busy; do collect; done
rm -f "$out"/slot-*.log

total=0
{
  commit=$(git rev-parse --short HEAD)
  [ -z "$(git status --porcelain --untracked-files=no)" ] || commit="$commit with changes not committed"
  echo "commit $commit, $(date -u '+%Y-%m-%d %H:%M UTC'), $rounds runs each, two at a time, load: $load"
  printf '%-10s %-34s %6s %7s\n' preset test runs failed
  for line in "${tests[@]}"; do
    name=${line#* }
    printf '%-10s %-34s %6d %7d\n' "${line%% *}" "$name" "$rounds" "${failed[$line]}"
    total=$((total + failed[$line]))
  done
  echo "$total failed runs in $(((SECONDS - started) / 60)) min"
} | tee "$out/summary.txt"
total=$(sed -n 's/^\([0-9]*\) failed runs in .*/\1/p' "$out/summary.txt")
echo

# The kept tape's kill loop, with the default set only.
if [ -n "$only" ]; then
  [ "$total" -eq 0 ]
  exit
fi
kills=$((rounds > 100 ? rounds : 100))
echo "== the kept tape: $kills kills at random moments"
if ! tests/window/tape_kill.sh build/dev/tests/window/tape_writer "$kills" >"$out/tape_kill.log" 2>&1; then
  total=$((total + 1))
  echo "FAILED: tape_kill (build/stress/tape_kill.log)"
fi
tail -n 1 "$out/tape_kill.log" | tee -a "$out/summary.txt"
[ "$total" -eq 0 ]
