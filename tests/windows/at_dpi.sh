#!/usr/bin/env bash
# Runs a command with the display density of the Wine prefix in WINEPREFIX set
# to $1 dots per inch, as Windows' display scaling sets it (LogPixels in
# HKCU\Control Panel\Desktop: 120 for 125 %, 144 for 150 %), and sets the
# prefix back as it was afterwards. Programs started by the command read it.
# Usage: at_dpi.sh <dpi> <command>...
set -euo pipefail
dpi=$1
shift
export PATH="$PATH:/usr/lib/wine"
key='HKCU\Control Panel\Desktop'
before=$(wine64 reg query "$key" /v LogPixels 2>/dev/null | tr -d '\r' |
  awk '$1 == "LogPixels" { print $3 }' || true)
# `reg` with the arguments given; its output is shown when it fails.
reg() {
  local output
  output=$(wine64 reg "$@" 2>&1) || { echo "FAIL: reg $*: $output" >&2; return 1; }
}
restore() {
  if [ -n "$before" ]; then
    reg add "$key" /v LogPixels /t REG_DWORD /d "$((before))" /f
  else
    reg delete "$key" /v LogPixels /f
  fi
}
trap restore EXIT
reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f
"$@"
