#!/usr/bin/env bash
# Starts the real program on its own X server (Xvfb) and drives it as a user
# would: reads the title and the fixed size as the window manager sees them,
# types into input A, and leaves through the exit button.
# Usage: program_test.sh <orbilo> <selection-reader>
set -euo pipefail
orbilo=$1
selection=$2
work=$(mktemp -d)
trap 'kill "${app:-}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/orbilo.log" ] && sed 's/^/orbilo: /' "$work/orbilo.log" >&2
  exit 1
}

# Xvfb picks a free display and writes its number to fd 3.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
export QT_QPA_PLATFORM=xcb LC_ALL=C

"$orbilo" >"$work/orbilo.log" 2>&1 &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Orbilo vs 2\.0$' | head -n 1) ||
  fail "no window titled 'Orbilo vs 2.0'"

name=$(xprop -id "$window" _NET_WM_NAME)
[ "$name" = '_NET_WM_NAME(UTF8_STRING) = "Orbilo vs 2.0"' ] || fail "title: $name"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q 'program specified minimum size: 348 by 369' <<<"$hints" || fail "minimum size: $hints"
grep -q 'program specified maximum size: 348 by 369' <<<"$hints" || fail "maximum size: $hints"
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "no 32x32 icon"

# The focus starts in the first edit of input A: a letter is dropped, digits
# stay. Selecting the text puts it in the primary selection, where it is read.
xdotool windowfocus --sync "$window"
sleep 0.3
xdotool type --delay 50 '1a2'
xdotool key --delay 50 shift+Home
sleep 0.3
typed=$("$selection")
[ "$typed" = "12" ] || fail "input A holds '$typed', expected '12'"

# btExit lies at (8, 336), 24 pixels square, in the client area.
xdotool mousemove --window "$window" 20 348 click 1
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app" 2>/dev/null && fail "still running after the exit button"
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || fail "exit code $status"
echo "program test passed"
