#!/usr/bin/env bash
# The command line, where there is no display or only one that cannot be
# opened: each row gives the arguments, the expected exit code (or "shown"),
# and what stdout and stderr must hold (extended regular expressions matched
# against the whole output, lines joined by |).
# Rows expecting "shown" start the window on Qt's offscreen platform: the
# window must show while the program runs, which the kept tape written into
# the row's own data folder proves (it is written once the window shows);
# then the test ends the program. Every row has 30 seconds, ample for a
# sanitizer build on a busy machine.
# Usage: command_line_test.sh <orbilo> <version>
set -euo pipefail
orbilo=$1
version=${2//./\\.}
# shellcheck source=../lib/harness.sh
source "$(dirname "$0")/../lib/harness.sh"
# A display of no server: in namespaces of its own, no other test's server
# can be behind the number chosen below.
isolate "$@"
failures=0

rows=0
# row <exit code>|shown <stdout> <stderr> [VAR=value...] -- <argument>...
row() {
  local code=$1 out=$2 err=$3 got expected
  shift 3
  local env=()
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  rows=$((rows + 1))
  local data=$work/data$rows
  mkdir "$data"
  local run=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${env[@]}" XDG_RUNTIME_DIR="$work"
             XDG_DATA_HOME="$data")
  if [ "$code" = shown ]; then
    expected="the window shown"
    until_shown "${run[@]}" "$orbilo" "$@"
  else
    expected="exit code $code"
    local status=0
    "${run[@]}" timeout 30 "$orbilo" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
    got="exit code $status"
  fi
  local got_out got_err
  got_out=$(paste -sd '|' "$work/out")
  got_err=$(paste -sd '|' "$work/err")
  if [ "$got" != "$expected" ] || ! [[ $got_out =~ ^($out)$ ]] || ! [[ $got_err =~ ^($err)$ ]]; then
    echo "FAIL: orbilo $*: $got (expected $expected)" >&2
    echo "  stdout: $got_out" >&2
    echo "  stderr: $got_err" >&2
    failures=$((failures + 1))
  fi
}

# Starts the command (the program), waits until it has written the kept tape
# into $data while it still runs, then ends it with SIGTERM; `got` is "the
# window shown" when it ended of that signal (exit code 143). What a program
# did that ended before, or showed no window within 30 s, is in `got` instead.
until_shown() {
  setsid "$@" >"$work/out" 2>"$work/err" </dev/null &
  local pid=$!
  spawned_pids+=("$pid")
  shown() { [ -f "$data/orbilo/geschiedenis.txt" ] || ended "$pid"; }
  if ! poll 30 shown; then
    got="no window within 30 s"
    end_process "$pid"
    forget "$pid"
  elif ended "$pid"; then
    wait_for_exit "$pid" 0 "the program"
    got="exit code $exit_code, ended of itself"
  else
    kill -TERM -- "-$pid" 2>/dev/null || true
    wait_for_exit "$pid" 10 "the program to end on SIGTERM"
    got="exit code $exit_code after SIGTERM"
    [ "$exit_code" -ne 143 ] || got="the window shown"
  fi
}

usage="Try 'orbilo --help' for more information\\."
no_display="orbilo: no display could be opened: neither DISPLAY nor WAYLAND_DISPLAY is set"
help="Usage: .*orbilo \\[options\\]\\|.*\\|  -h, --help  .*\\|  -v, --version  .*"

row 0 "orbilo $version" "" -- --version
row 0 "orbilo $version" "" -- -v
row 0 "$help" "" -- --help
row 0 "$help" "" -- -h
# Qt's options are not listed, but accepted, before or after ours.
row 0 "orbilo $version" "" -- -style fusion -reverse -platform offscreen --version
row 0 "$help" "" -- --help -qwindowgeometry 100x100+0+0
row 2 "" "orbilo: Unknown option 'frobnicate'\\.\\|$usage" -- --frobnicate
row 2 "" "orbilo: Unknown option 'x'\\.\\|$usage" -- -x
row 2 "" "orbilo: Unknown option 'help-all'\\.\\|$usage" -- --help-all
row 2 "" "orbilo: Unexpected argument 'sterren\\.txt'\\.\\|$usage" -- sterren.txt
row 2 "" "orbilo: Missing value after '-platform'\\.\\|$usage" -- -platform
# A wrong option wins over --version: nothing runs on a command line that
# is partly wrong.
row 2 "" "orbilo: Unknown option 'frobnicate'\\.\\|$usage" -- --version --frobnicate
# No display: one line instead of Qt's abort, also with Qt's options that
# name none; "-platform=offscreen" is no form Qt reads.
row 1 "" "$no_display" --
row 1 "" "$no_display" -- -style fusion -reverse
row 1 "" "$no_display" -- -platform=offscreen
# A display that is named but cannot be opened: an X display with no server
# behind it, a Wayland socket that is not there, or both; the same line and
# exit code instead of Qt's abort (exit code 134).
dead=77
while [ -e "/tmp/.X11-unix/X$dead" ] || [ -e "/tmp/.X$dead-lock" ]; do dead=$((dead + 1)); done
opened="orbilo: no display could be opened with"
row 1 "" "$opened DISPLAY=:$dead" DISPLAY=:$dead --
row 1 "" "$opened WAYLAND_DISPLAY=wayland-$dead" WAYLAND_DISPLAY=wayland-$dead --
row 1 "" "$opened DISPLAY=:$dead and WAYLAND_DISPLAY=wayland-$dead" DISPLAY=:$dead \
  WAYLAND_DISPLAY=wayland-$dead --
row 1 "" "$opened DISPLAY=:$dead and -platform xcb" DISPLAY=:$dead -- -platform xcb
row 1 "" "$opened QT_QPA_PLATFORM=xcb and -display :$dead" QT_QPA_PLATFORM=xcb -- -display :$dead
# Where a platform is given, by option or environment, the window starts;
# what Qt says while it opens the display still reaches stderr.
row shown "" ".*" -- -platform offscreen
row shown "" ".*" QT_QPA_PLATFORM=offscreen --
row shown "" "QApplication: invalid style override 'nostyle' passed, ignoring it\\..*" \
  QT_QPA_PLATFORM=offscreen -- -style nostyle

[ "$failures" -eq 0 ] || { echo "$failures rows failed" >&2; exit 1; }
echo "command line test passed"
