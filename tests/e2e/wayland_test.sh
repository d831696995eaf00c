#!/usr/bin/env bash
# Starts the real program on a headless Weston with Qt's Wayland platform and
# reads the protocol (WAYLAND_DEBUG=1): the window's app_id must be the
# desktop entry's name, by which a compositor or dock finds the entry.
# Usage: wayland_test.sh <orbilo> <id>
set -euo pipefail
orbilo=$1
id=$2
work=$(mktemp -d)
chmod 700 "$work"
trap 'kill "${app:-}" "${weston:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/weston.log" ] && sed 's/^/weston: /' "$work/weston.log" | tail -n 20 >&2
  [ -s "$work/orbilo.log" ] && grep -v '^\[' "$work/orbilo.log" | sed 's/^/orbilo: /' >&2
  exit 1
}

command -v weston >/dev/null || fail "weston is missing (Debian package weston)"
export XDG_RUNTIME_DIR=$work
weston --backend=headless-backend.so --socket=orbilo-test --idle-time=0 --no-config \
  >"$work/weston.log" 2>&1 &
weston=$!
for _ in $(seq 100); do [ -S "$work/orbilo-test" ] && break; sleep 0.05; done
[ -S "$work/orbilo-test" ] || fail "weston did not start"

env -u DISPLAY WAYLAND_DISPLAY=orbilo-test QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 LC_ALL=C \
  "$orbilo" >"$work/orbilo.log" 2>&1 &
app=$!
pattern='xdg_toplevel@[0-9]+\.set_app_id\("([^"]*)"\)'
for _ in $(seq 200); do
  grep -Eq "$pattern" "$work/orbilo.log" && break
  kill -0 "$app" 2>/dev/null || fail "orbilo ended before it named its window"
  sleep 0.05
done
app_id=$(grep -Eo "$pattern" "$work/orbilo.log" | sed -E "s/$pattern/\\1/" | tail -n 1)
[ "$app_id" = "$id" ] || fail "app_id '$app_id', expected '$id'"
grep -Eq 'xdg_toplevel@[0-9]+\.set_title\("Orbilo vs 2\.0"\)' "$work/orbilo.log" ||
  fail "no window titled 'Orbilo vs 2.0'"
echo "wayland test passed"
