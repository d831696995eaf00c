#!/usr/bin/env bash
# Starts orbilo.exe under Wine and drives it from outside as a user would:
# reads the title and the fixed client size as the X server sees them, types
# into input A (digits, and chords that carry letters), runs a command and
# copies its results out of the window, pastes a bad text, and leaves
# through the exit button. Once under a Dutch and once under an English
# regional setting (Wine takes it from LC_ALL).
# Usage: program_test.sh <orbilo.exe> <put_on_clipboard.exe>
set -euo pipefail
exe=$1
# What the test pastes, it puts on the clipboard as a Windows program does.
clipboard_program=$2
# shellcheck source=../lib/harness.sh
source "$(dirname "$0")/../lib/harness.sh"
[ -n "${DISPLAY:-}" ] && [ -d "${WINEPREFIX:-}" ] ||
  fail "needs an X server in DISPLAY and a Wine prefix in WINEPREFIX (scripts/windows.sh test)"
export WINEDEBUG=-all PATH="$PATH:/usr/lib/wine"

# The edits of input A drop the control characters that Ctrl+letter types,
# Ctrl+A, Ctrl+C and Ctrl+V among them (their key filter), so these select
# with Shift+Home and copy and paste with Ctrl+Insert and Shift+Insert.
edit_text_of() { copy_from "$1" End shift+Home ctrl+Insert; }

# Types `$2` into the edit `$1`, replacing its text.
type_into() {
  click "$1"
  xdotool key --delay 50 End shift+Home BackSpace
  xdotool type --delay 80 "$2"
}

check() {  # <what> <got> <expected>
  [ "$2" = "$3" ] || fail "$1: '$2', expected '$3'"
}

# Starts the program with the locale $1, sets `app` and `window`, and waits
# until the window answers.
start() {
  start_orbilo env LC_ALL="$1" wine64 "$exe"
  wait_for_answer
}

time_to_arc() {
  type_into TUur 2
  type_into TMin 30
  type_into TSec 15
  click Convert1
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
check "BoogTijd (Dutch)" "$(text_of BoogTijd)" "37° 33' 45\""
check "GraadDec (Dutch)" "$(text_of GraadDec)" "37,56°"

# A pasted bad text: the error box titled with the application title, then
# the program goes on with what the user typed still in place.
set_clipboard 2x
click TUur
xdotool key --delay 100 End shift+Home shift+Insert
click Convert1
answer_box
ended "$app" && fail "the program ended after the error"
check "TUur after the error" "$(edit_text_of TUur)" "2x"
type_into TUur 3
click Convert1
check "BoogTijd after the error" "$(text_of BoogTijd)" "52° 33' 45\""

# "Positie plakken": a result copied out of the window goes back into input
# A with Ctrl+Shift+V, and the command that takes it back gives the start. A
# text that is no position leaves the fields as they were, with a box.
time_to_arc
check "BoogTijd copied" "$(text_of BoogTijd)" "37° 33' 45\""
click TSec
xdotool key --delay 100 ctrl+shift+v
click Convert2
check "BoogTijd after the pasted position" "$(text_of BoogTijd)" "2u 30' 15\""
set_clipboard 17.5
click TUur
xdotool key --delay 100 ctrl+shift+v
answer_box
check "TUur after a text that is no position" "$(edit_text_of TUur)" "37"

# Chords that carry a character type nothing into input A: Ctrl+Alt, which
# Windows reads as AltGr, and Alt and the Windows key with a letter.
type_into TUur 2
xdotool key --delay 80 ctrl+alt+q ctrl+alt+e alt+a super+b 3
check "TUur after the chords" "$(edit_text_of TUur)" "23"

exit_through_button

start en_US.UTF-8
time_to_arc
check "GraadDec (English)" "$(text_of GraadDec)" "37.56°"
exit_through_button
echo "program test passed"
