#!/usr/bin/env bash
# Starts the real program on its own X server (Xvfb) and drives it as a user
# would: reads the title and the fixed size as the window manager sees them,
# types into input A (digits, and chords that carry letters and symbols),
# copies a result through the context menu that the Menu key opens, pastes a
# result back as a position (Ctrl+Shift+V), and leaves through the exit
# button. It starts with X11's -name, one of Qt's own options, which must
# reach Qt past Orbilo's command line: it names the
# window's instance, while the class stays the desktop entry's
# StartupWMClass.
# Usage: program_test.sh <orbilo> <selection-reader>
set -euo pipefail
orbilo=$1
selection=$2
# shellcheck source=../lib/harness.sh
source "$(dirname "$0")/../lib/harness.sh"
isolate "$@"

start_xvfb
export QT_QPA_PLATFORM=xcb LC_ALL=C
# The chords below need a layout with AltGr (US with AltGr international:
# AltGr+5 is the euro sign, AltGr+2 the superscript two, AltGr+q an
# a-umlaut), the X server's before the program reads its keyboard; the
# digits, letters and keys typed before them are where US has them.
setxkbmap -layout us -variant altgr-intl || fail "setxkbmap"
start_orbilo "$orbilo" -name orbilo-test
wmclass=$(xprop -id "$window" WM_CLASS)
[ "$wmclass" = 'WM_CLASS(STRING) = "orbilo-test", "orbilo"' ] || fail "window class: $wmclass"

name=$(xprop -id "$window" _NET_WM_NAME)
[ "$name" = '_NET_WM_NAME(UTF8_STRING) = "Orbilo vs 2.0"' ] || fail "title: $name"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q 'program specified minimum size: 348 by 369' <<<"$hints" || fail "minimum size: $hints"
grep -q 'program specified maximum size: 348 by 369' <<<"$hints" || fail "maximum size: $hints"
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "no 32x32 icon"

# What the selection-reader reads of the primary selection (or of the
# clipboard with the argument `clipboard`) is `$1`; `seen` keeps the last
# text read for the message when the wait gives up.
reads() {
  seen=$("$selection" "${@:2}")
  [ "$seen" = "$1" ]
}
# The focus starts in the first edit of input A: a letter is dropped, digits
# stay. Selecting the text puts it in the primary selection, where it is read.
# X delivers the keys in order, after the focus, to the program.
xdotool windowfocus --sync "$window"
xdotool type --delay 50 '1a2'
xdotool key --delay 50 shift+Home
wait_until "input A to hold '12'" 20 reads 12

# Chords that carry a character type nothing into input A: Alt+letter,
# Super+letter, and the third level of the layout.
xdotool key --delay 50 BackSpace 2 alt+a super+b alt+shift+c
xdotool key --delay 80 ISO_Level3_Shift+5 ISO_Level3_Shift+2 ISO_Level3_Shift+q 3
xdotool key --delay 50 shift+Home
wait_until "input A to hold '23' after the chords" 20 reads 23

# A click into the result BoogTijd gives it the focus; the Menu key opens its
# context menu, whose first entry copies the whole result when nothing is
# selected.
click BoogTijd
xdotool key --delay 100 Menu Down Return
wait_until "the clipboard to hold 'Tijd/Graden' from the result's menu" 20 reads Tijd/Graden clipboard

# "Positie plakken": a result copied out of the window goes back into input
# A with Ctrl+Shift+V, and the command that takes it back gives the start. A
# text that is no position leaves the fields as they were, with a box.
type_into() {  # <edit> <text>
  click "$1"
  xdotool key --delay 50 End shift+Home BackSpace
  xdotool type --delay 50 "$2"
}
type_into TUur 2
type_into TMin 30
type_into TSec 15
click Convert1
copied=$(text_of BoogTijd)
[ "$copied" = "37° 33' 45\"" ] || fail "BoogTijd copied: '$copied'"
click TSec
xdotool key --delay 100 ctrl+shift+v
click Convert2
back=$(text_of BoogTijd)
[ "$back" = "2u 30' 15\"" ] || fail "BoogTijd after the pasted position: '$back'"
set_clipboard 17.5
click TUur
xdotool key --delay 100 ctrl+shift+v
answer_box
held=$(copy_from TUur End shift+Home ctrl+Insert)
[ "$held" = 37 ] || fail "TUur after a text that is no position: '$held'"

exit_through_button
echo "program test passed"
