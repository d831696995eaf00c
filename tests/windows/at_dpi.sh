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
restore() {
  if [ -n "$before" ]; then
    wine64 reg add "$key" /v LogPixels /t REG_DWORD /d "$((before))" /f >/dev/null 2>&1
  else
    wine64 reg delete "$key" /v LogPixels /f >/dev/null 2>&1
  fi
}
trap restore EXIT
wine64 reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
"$@"
