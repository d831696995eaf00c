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
# later runs reuse it, and a run ended while it built goes on with it.
#
# Every stage runs, also after another has failed; the run fails at the end
# when any did. At the end one table: each stage, its time, and whether it
# passed, failed or did not run (and why).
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
minutes() { printf '%d min %2d s' $(($1 / 60)) $(($1 % 60)); }
table() {
  local stage
  echo
  printf '%-15s %12s  %s\n' stage time result
  for stage in "${stages[@]}"; do
    if [ -n "${took[$stage]:-}" ]; then
      printf '%-15s %12s  %s\n' "$stage" "$(minutes "${took[$stage]}")" "${result[$stage]}"
    else
      printf '%-15s %12s  %s\n' "$stage" - "${result[$stage]:-not run}"
    fi
  done
  if [ -n "${result[qt]:-}" ]; then
    printf '%-15s %12s  %s\n' "(Qt, Windows)" "$(minutes "${took[qt]}")" "${result[qt]}"
  fi
  printf '%-15s %12s\n' total "$(minutes "$SECONDS")"
}
qt=
current=
on_exit() {
  local status=$?
  if [ -n "$current" ]; then
    took[$current]=$((SECONDS - started))
    result[$current]="ended while it ran"
  fi
  # Ended early (Ctrl+C, a failed installation): Qt for Windows stops with
  # the run and goes on from there the next time.
  if [ -n "$qt" ]; then
    kill -- -"$qt" 2>/dev/null || true
    wait "$qt" 2>/dev/null || true
  fi
  [ -z "${qt_log:-}" ] || rm -f "$qt_log" "$qt_log.took"
  table
  exit "$status"
}
trap on_exit EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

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
# and the windows stage waits for it. Later runs find it in the cache at once;
# a run that was ended while it built goes on with that build.
if [[ " ${stages[*]} " == *" windows "* ]]; then
  qt_log=$(mktemp)
  qt_started=$SECONDS
  # It notes how long it took itself, which the table shows.
  setsid nice -n 10 bash -c 'scripts/windows-qt.sh && echo "$SECONDS" >"$0.took"' "$qt_log" >"$qt_log" 2>&1 &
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
stage_windows() { scripts/windows.sh test; }

# Qt for Windows, which the windows stage needs: waited for, its result noted.
wait_for_qt() {
  echo "== waiting for Qt for Windows ($(minutes "$SECONDS"))"
  local status=0
  wait "$qt" || status=$?
  qt=
  took[qt]=$((SECONDS - qt_started))
  if [ "$status" -eq 0 ]; then
    took[qt]=$(cat "$qt_log.took")
    result[qt]="found in the cache"
    if grep -q -E '^(Building Qt|Going on with the build)' "$qt_log"; then
      result[qt]="built, beside the stages"
    fi
    echo "== Qt for Windows ready ($(minutes "$SECONDS"))"
  else
    result[qt]=failed
    cat "$qt_log" >&2
    echo "building Qt for Windows failed" >&2
  fi
  [ "$status" -eq 0 ]
}

# Every stage runs, also after one has failed, so that one run shows all that
# fails; the run fails at the end when any stage did. A stage runs in a shell
# of its own that stops at its first failing command.
failures=0
for stage in "${stages[@]}"; do
  if [ "$stage" = windows ] && [ -n "$qt" ] && ! wait_for_qt; then
    result[$stage]="not run: building Qt for Windows failed"
    failures=$((failures + 1))
    continue
  fi
  echo "== $stage ($(minutes "$SECONDS"))"
  started=$SECONDS
  current=$stage
  set +e
  (
    set -e
    "stage_$stage"
  )
  status=$?
  set -e
  current=
  took[$stage]=$((SECONDS - started))
  if [ "$status" -eq 0 ]; then
    result[$stage]=passed
  else
    result[$stage]="failed (exit code $status)"
    failures=$((failures + 1))
    echo "== $stage failed (exit code $status); the other stages go on" >&2
  fi
done
[ "$failures" -eq 0 ]
