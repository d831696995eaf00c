#!/usr/bin/env bash
# Starts orbilo.exe under Wine and drives it from outside as a user would:
# reads the title and the fixed client size as the X server sees them, types
# into input A (digits, and chords that carry letters), runs a command and
# copies its results out of the window, pastes a bad text, and leaves
# through the exit button. Once under a Dutch and once under an English
# regional setting (Wine takes it from LC_ALL).
# Usage: program_test.sh <orbilo.exe>
set -euo pipefail
exe=$1
# shellcheck source=../lib/x11.sh
source "$(dirname "$0")/../lib/x11.sh"
[ -n "${DISPLAY:-}" ] && [ -d "${WINEPREFIX:-}" ] ||
  fail "needs an X server in DISPLAY and a Wine prefix in WINEPREFIX (scripts/windows.sh test)"
export WINEDEBUG=-all PATH="$PATH:/usr/lib/wine"

# Starts the program with the locale $1 and sets `window`.
start() {
  LC_ALL=$1 wine64 "$exe" >"$work/orbilo.log" 2>&1 &
  app=$!
  window=$(wait_for_window '^Orbilo vs 2\.0$' 60) || fail "no window titled 'Orbilo vs 2.0'"
  sleep 1
}

click() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep 0.3
}

# Prints the clipboard's text once it differs from the placeholder put there
# before the copy.
copied() {
  local text
  for _ in $(seq 50); do
    text=$(xclip -o -selection clipboard 2>/dev/null || true)
    if [ "$text" != "(nothing copied)" ]; then
      printf '%s' "$text"
      return
    fi
    sleep 0.1
  done
  printf '%s' "(nothing copied)"
}

# Prints the text of the result label at ($1, $2): a click into it, select
# all, copy.
text_at() {
  printf '(nothing copied)' | xclip -selection clipboard
  click "$1" "$2"
  xdotool key --delay 100 ctrl+a ctrl+c
  copied
}

# The edits of input A drop the control characters that Ctrl+letter types,
# Ctrl+A, Ctrl+C and Ctrl+V among them (their key filter), so these select
# with Shift+Home and copy and paste with Ctrl+Insert and Shift+Insert.

# Prints the text of the edit of input A at ($1, $2).
edit_text_at() {
  printf '(nothing copied)' | xclip -selection clipboard
  click "$1" "$2"
  xdotool key --delay 100 End shift+Home ctrl+Insert
  copied
}

# Types $3 into the edit at ($1, $2), replacing its text.
type_at() {
  click "$1" "$2"
  xdotool key --delay 50 End shift+Home BackSpace
  xdotool type --delay 80 "$3"
}

check() {  # <what> <got> <expected>
  [ "$2" = "$3" ] || fail "$1: '$2', expected '$3'"
}

# The four edits of input A (TUur, TMin, TSec), Convert1, and the results
# BoogTijd and GraadDec, at points inside them (client-area pixels).
time_to_arc() {
  type_at 130 41 2
  type_at 166 41 30
  type_at 197 41 15
  click 73 100
}

start nl_NL.UTF-8
check "title" "$(xdotool getwindowname "$window")" "Orbilo vs 2.0"
geometry=$(xwininfo -id "$window")
check "client width" "$(sed -n 's/^ *Width: //p' <<<"$geometry")" 348
check "client height" "$(sed -n 's/^ *Height: //p' <<<"$geometry")" 369
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q 'program specified minimum size: 348 by 369' <<<"$hints" || fail "minimum size: $hints"
grep -q 'program specified maximum size: 348 by 369' <<<"$hints" || fail "maximum size: $hints"

time_to_arc
check "BoogTijd (Dutch)" "$(text_at 240 42)" "37° 33' 45\""
check "GraadDec (Dutch)" "$(text_at 272 60)" "37,56°"

# A pasted bad text: the error box titled with the application title, then
# the program goes on with what the user typed still in place.
printf '2x' | xclip -selection clipboard
click 130 41
xdotool key --delay 100 End shift+Home shift+Insert
click 73 100
box=$(wait_for_window '^Orbilo vs 0\.01$' 20) || fail "no error box titled 'Orbilo vs 0.01'"
xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box"
xdotool key Return
wait_for_no_window '^Orbilo vs 0\.01$' 5 || fail "the error box stays open"
kill -0 "$app" 2>/dev/null || fail "the program ended after the error"
check "TUur after the error" "$(edit_text_at 130 41)" "2x"
type_at 130 41 3
click 73 100
check "BoogTijd after the error" "$(text_at 240 42)" "52° 33' 45\""

# Chords that carry a character type nothing into input A: Ctrl+Alt, which
# Windows reads as AltGr, and Alt and the Windows key with a letter.
type_at 130 41 2
xdotool key --delay 80 ctrl+alt+q ctrl+alt+e alt+a super+b 3
check "TUur after the chords" "$(edit_text_at 130 41)" "23"

exit_through_button

start en_US.UTF-8
time_to_arc
check "GraadDec (English)" "$(text_at 272 60)" "37.56°"
exit_through_button
echo "program test passed"
