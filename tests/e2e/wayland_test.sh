#!/usr/bin/env bash
# Starts the real program on a headless Weston with Qt's Wayland platform and
# reads the protocol (WAYLAND_DEBUG=1): the window's app_id must be the
# desktop entry's name, by which a compositor or dock finds the entry.
# Usage: wayland_test.sh <orbilo> <id>
set -euo pipefail
orbilo=$1
id=$2
# shellcheck source=../lib/harness.sh
source "$(dirname "$0")/../lib/harness.sh"
isolate "$@"

command -v weston >/dev/null || fail "weston is missing (Debian package weston)"
chmod 700 "$work"
export XDG_RUNTIME_DIR=$work
spawn weston weston --backend=headless-backend.so --socket=orbilo-test --idle-time=0 --no-config
weston=$spawned
weston_listens() { [ -S "$work/orbilo-test" ] || { ended "$weston" && fail "weston ended at start"; }; }
wait_until "weston's socket" 30 weston_listens

spawn orbilo env -u DISPLAY WAYLAND_DISPLAY=orbilo-test QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 \
  LC_ALL=C "$orbilo"
app=$spawned
pattern='xdg_toplevel@[0-9]+\.set_app_id\("([^"]*)"\)'
named() {
  grep -Eq "$pattern" "$work/orbilo.log" || { ended "$app" && fail "orbilo ended before it named its window"; }
}
wait_until "the program to name its window (set_app_id)" 30 named
app_id=$(grep -Eo "$pattern" "$work/orbilo.log" | sed -E "s/$pattern/\\1/" | tail -n 1)
[ "$app_id" = "$id" ] || fail "app_id '$app_id', expected '$id'"
titled() { grep -Eq 'xdg_toplevel@[0-9]+\.set_title\("Orbilo vs 2\.0"\)' "$work/orbilo.log"; }
wait_until "the window's title 'Orbilo vs 2.0' (set_title)" 30 titled
echo "wayland test passed"
