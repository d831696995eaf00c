#!/usr/bin/env bash
# Installs what is missing, builds Orbilo and runs its tests, stage by stage:
#
#   scripts/test.sh              every stage, as CI runs it
#   scripts/test.sh quick        the dev build with the core's and the window's
#                                tests only (a few minutes once built), with
#                                only the packages those need
#   scripts/test.sh <stage>...   the stages named, in the order given
#   scripts/test.sh stress [N]   not a stage: every test that starts a display,
#                                Wine, a browser or a server N times, two at
#                                a time, under load (scripts/stress.sh)
#
# The stages: dev (the ordinary build and all its tests), asan-ubsan (the
# same under AddressSanitizer and UndefinedBehaviorSanitizer), package-arm64
# and core-s390x (other processors under qemu-user), web (the core as
# WebAssembly under Node, the page in Chromium, Firefox ESR and WebKitGTK),
# fuzz (each fuzz target for a bounded time on its seed corpus), windows
# (orbilo.exe, its setup program and zip, with their tests under Wine). The
# first run of the windows stage builds Qt for Windows (about half an hour on
# 2 cores) into a cache outside the repository, beside the other stages;
# later runs reuse it.
#
# At the end, and when a stage fails, one table: each stage, its time, and
# whether it passed, failed or did not run.
set -euo pipefail
cd "$(dirname "$0")/.."

all_stages=(dev asan-ubsan package-arm64 core-s390x web fuzz windows)
if [ "${1:-}" = stress ]; then
  shift
  exec scripts/stress.sh "$@"
fi
usage() {
  echo "usage: $0 [quick | stage...]   stages: ${all_stages[*]}" >&2
  exit 2
}
if [ $# -eq 0 ]; then
  stages=("${all_stages[@]}")
else
  stages=()
  for stage in "$@"; do
    case " quick ${all_stages[*]} " in
      *" $stage "*) stages+=("$stage") ;;
      *) usage ;;
    esac
  done
fi

declare -A took result
current=
minutes() { printf '%d min %2d s' $(($1 / 60)) $(($1 % 60)); }
table() {
  local stage
  echo
  printf '%-15s %12s  %s\n' stage time result
  for stage in "${stages[@]}"; do
    if [ -n "${took[$stage]:-}" ]; then
      printf '%-15s %12s  %s\n' "$stage" "$(minutes "${took[$stage]}")" "${result[$stage]}"
    else
      printf '%-15s %12s  %s\n' "$stage" - "not run"
    fi
  done
  printf '%-15s %12s\n' total "$(minutes "$SECONDS")"
}
qt=
on_exit() {
  local status=$?
  if [ -n "$current" ]; then
    took[$current]=$((SECONDS - started))
    result[$current]=failed
  fi
  [ -n "$qt" ] && { kill -- -"$qt" 2>/dev/null || true; rm -f "$qt_log"; }
  table
  exit "$status"
}
trap on_exit EXIT

# The packages, one apt-get run for all the stages chosen.
groups=()
for stage in "${stages[@]}"; do
  case "$stage" in
    quick) groups+=(quick) ;;
    package-arm64) groups+=(package-arm64) ;;
    web) groups+=(web) ;;
    windows) groups+=(windows) ;;
    *) groups+=(test) ;;
  esac
done
scripts/deps.sh "${groups[@]}"

# Qt for Windows, the first time, takes about half an hour of both cores: it
# builds in the background at a lower priority while the other stages run,
# and the windows stage waits for it. Later runs find it in the cache at once.
if [[ " ${stages[*]} " == *" windows "* ]]; then
  qt_log=$(mktemp)
  setsid nice -n 10 scripts/windows-qt.sh >"$qt_log" 2>&1 &
  qt=$!
fi

preset() {  # configure, build and test one preset, with ctest's arguments
  local name=$1
  shift
  cmake --preset "$name" >/dev/null
  cmake --build --preset "$name"
  ctest --preset "$name" "$@"
}

stage_quick() { preset dev -R '^(core|window)\.'; }
stage_dev() { preset dev; }
stage_asan-ubsan() { preset asan-ubsan; }
# Other processors, under qemu-user: Orbilo for arm64 with Debian's multiarch
# Qt (the core's and the window's tests, and its package checked and started),
# and the core for s390x, which is big-endian. The same texts everywhere.
# The package's icons are drawn at build time by a program of this machine,
# which also exports the window's control table for the tests.
host_icons() {
  cmake --preset release >/dev/null
  cmake --build --preset release --target orbilo_make_icons orbilo_export_window
}
stage_package-arm64() {
  host_icons
  preset package-arm64
}
stage_core-s390x() {
  host_icons
  preset core-s390x
}
# The page: the core as WebAssembly with its tests under Node, compared with
# the native core of the dev build, and the page itself in three engines.
stage_web() { ORBILO_WEB_NATIVE_PRESET=dev scripts/web.sh test; }
stage_fuzz() {
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz
  fuzz/run_fuzzers.sh build/fuzz "${ORBILO_FUZZ_SECONDS:-30}"
}
stage_windows() {
  echo "== waiting for Qt for Windows ($((SECONDS / 60)) min $((SECONDS % 60)) s)"
  wait "$qt" || { cat "$qt_log" >&2; echo "building Qt for Windows failed" >&2; return 1; }
  qt=
  echo "== Qt for Windows ready ($((SECONDS / 60)) min $((SECONDS % 60)) s)"
  scripts/windows.sh test
}

for stage in "${stages[@]}"; do
  echo "== $stage ($((SECONDS / 60)) min $((SECONDS % 60)) s)"
  current=$stage
  started=$SECONDS
  "stage_$stage"
  took[$stage]=$((SECONDS - started))
  result[$stage]=passed
  current=
done
