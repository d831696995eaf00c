#!/usr/bin/env bash
# Orbilo through a screen reader's eyes: the real program on its own X server
# (Xvfb) and a private D-Bus session with the AT-SPI bus, checked from Python
# (atspi_check.py with pyatspi): names and roles of the window and its
# controls, a conversion done through the accessible interfaces, and the exit
# through the exit button's action, under the locale given (LC_ALL), whose
# decimal separator the decimal result must show.
# Skips (exit code 77) only when the packages it needs are missing:
# scripts/deps.sh test installs them.
# Usage: atspi_test.sh <orbilo> <locale> <decimal separator>
set -euo pipefail
orbilo=$1
locale=$2
separator=$3
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3

skip() {
  echo "SKIP: $* (scripts/deps.sh test installs it)"
  exit 77
}
command -v dbus-run-session >/dev/null || skip "no dbus-run-session: Debian package dbus-daemon"
command -v dbus-send >/dev/null || skip "no dbus-send: Debian package dbus-bin"
[ -f /usr/share/dbus-1/services/org.a11y.Bus.service ] ||
  skip "no AT-SPI bus launcher: Debian package at-spi2-core"
"$python" -c 'import pyatspi' 2>/dev/null ||
  skip "no pyatspi for $python: Debian package python3-pyatspi"

# shellcheck source=../lib/harness.sh
source "$here/../lib/harness.sh"
isolate "$@"

# The whole test runs in a session bus of its own, which ends with it, and the
# AT-SPI bus launcher and the bus it starts with that. The launcher puts the
# bus's socket in XDG_RUNTIME_DIR (else in ~/.cache, one path for every run):
# a folder of this run's own keeps runs at the same time apart.
if [ -z "${ORBILO_ATSPI_SESSION:-}" ]; then
  mkdir "$work/runtime"
  status=0
  XDG_RUNTIME_DIR=$work/runtime ORBILO_ATSPI_SESSION=1 dbus-run-session -- "$0" "$@" || status=$?
  exit "$status"
fi

start_xvfb
export QT_QPA_PLATFORM=xcb LC_ALL=C
export LC_ALL=$locale
echo "== locale $LC_ALL, decimal separator '$separator'"

# The AT-SPI bus: its launcher is started by D-Bus on the first request for
# its address; waiting for the answer leaves no race with the program's own
# request. A program finds the bus this way when a screen reader is running.
address=$(dbus-send --session --print-reply=literal --reply-timeout=10000 --dest=org.a11y.Bus \
  /org/a11y/bus org.a11y.Bus.GetAddress 2>"$work/atspi.log") ||
  fail "no AT-SPI bus: $(cat "$work/atspi.log")"
address=$(tr -d "[:space:]" <<<"$address")
[ -n "$address" ] || fail "the AT-SPI bus launcher gave no address"
echo "== AT-SPI bus at $address"

# Qt asks the desktop whether a screen reader is on; there is no desktop here.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_orbilo "$orbilo"
status=0
"$python" "$here/atspi_check.py" "$separator" || status=$?
[ "$status" -eq 0 ] || fail "AT-SPI checks (exit code $status)"

# The last check pressed the exit button.
wait_for_exit "$app" 20 "the program to end after the exit button's action"
app=
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code"
echo "AT-SPI test passed"
