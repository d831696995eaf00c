#!/usr/bin/env bash
# Runs a command where the Windows tests and scripts run Wine: in namespaces
# of its own (tests/lib/harness.sh), with an X server of its own in DISPLAY,
# a Wine prefix made afresh in `$1` (WINEPREFIX) with Wine's own fonts in its
# Windows fonts folder (a new prefix has none there, and Qt would then fall
# back to a serif face instead of "MS Sans Serif"), and the prefix's Wine
# server and background services, which end with the command. With --reuse,
# a prefix that is there already is used as it is.
# Usage: wine_session.sh [--reuse] <prefix> <command>...
set -euo pipefail
reuse=
if [ "$1" = --reuse ]; then
  reuse=--reuse
  shift
fi
prefix=$1
shift
# shellcheck source=../lib/harness.sh
source "$(dirname "$0")/../lib/harness.sh"
isolate $reuse "$prefix" "$@"

# No Mono or Gecko installer, and Wine's menu builder off, which would
# otherwise write menu entries, file associations and icons into the home
# folder. Wine's loader and server are not on the PATH in Debian's packages.
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" PATH="$PATH:/usr/lib/wine"

start_xvfb
if [ -z "$reuse" ] || [ ! -e "$WINEPREFIX/system.reg" ]; then
  new_wine_prefix
  cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
fi

# The prefix's server and the background services it starts with the first
# program: they outlive the programs that start them, so they start here,
# away from the output ctest waits on. The server listens in a folder named
# after the device and inode of the prefix's folder, under a temporary folder
# whose name Debian's Wine keeps in the prefix (else /tmp/.wine-<uid>).
at_end 'wineserver -k 2>/dev/null; wineserver -w'
spawn wineserver wineserver --foreground --persistent
wineserver=$spawned
read -r device inode < <(stat -c '%D %i' "$WINEPREFIX")
server=$(printf 'server-%x-%x' "$((16#$device))" "$inode")
wineserver_listens() {
  local base=/tmp/.wine-$(id -u)
  [ -f "$WINEPREFIX/wineserver" ] && base=${TMPDIR:-/tmp}/$(cat "$WINEPREFIX/wineserver")
  seen=$base/$server/socket
  [ -S "$seen" ] || { ended "$wineserver" && fail "wineserver ended at start"; }
}
wait_until "Wine's server to listen" 30 wineserver_listens
# The first program on the server brings up the prefix's background services
# and waits for them. On a busy machine that first start now and then does not
# find the program while the services come up ("Application could not be
# started", from Wine's start.exe, seen once with seven test runs beside it):
# it is started again.
attempted services "Wine's first program on the prefix $WINEPREFIX failed" wine64 cmd /c exit

status=0
"$@" || status=$?
exit "$status"
