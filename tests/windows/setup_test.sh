#!/usr/bin/env bash
# The setup program installs Orbilo silently into a fresh Wine prefix: the
# program under Program Files, a Start-menu entry, an uninstaller listed with
# the installed programs. The installed program starts and ends with exit code
# 0; the uninstaller removes it all again. The zip file holds the program
# alone, the same file that the setup installs.
# Usage: setup_test.sh <setup.exe> <zip> <orbilo.exe of the build>
set -euo pipefail
setup=$1
zip=$2
built=$3
# shellcheck source=../lib/x11.sh
source "$(dirname "$0")/../lib/x11.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X server in DISPLAY (scripts/windows.sh test)"
[ -f "$setup" ] || fail "no setup program $setup: run cpack in the build folder first"
[ -f "$zip" ] || fail "no zip file $zip: run cpack in the build folder first"
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export PATH="$PATH:/usr/lib/wine"
trap 'wineserver -k 2>/dev/null || true; kill "${app:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

[ "$(unzip -Z1 "$zip")" = "orbilo.exe" ] || fail "the zip file holds: $(unzip -Z1 "$zip" | tr '\n' ' ')"
unzip -q "$zip" -d "$work/unzipped"

wine64 wineboot --init >/dev/null 2>&1
wineserver --wait
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orbilo'
folder="$WINEPREFIX/drive_c/Program Files/Orbilo"

wine64 "$setup" /S >"$work/setup.log" 2>&1 || fail "the setup ended with code $?"
wineserver --wait
[ -f "$folder/orbilo.exe" ] || fail "no orbilo.exe under Program Files: $(ls -R "$WINEPREFIX/drive_c/Program Files")"
[ -f "$folder/Uninstall.exe" ] || fail "no uninstaller beside the program"
[ "$(ls "$folder")" = "$(printf 'Uninstall.exe\norbilo.exe')" ] || fail "installed: $(ls "$folder")"
cmp -s "$folder/orbilo.exe" "$work/unzipped/orbilo.exe" || fail "the zip's program differs from the installed one"
# Stripped for the packages: the same sections as the build's program.
[ "$(stat -c %s "$folder/orbilo.exe")" -le "$(stat -c %s "$built")" ] || fail "the installed program is larger than the built one"
link=$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Orbilo/Orbilo.lnk' -print -quit)
[ -n "$link" ] || fail "no Start-menu entry Orbilo"
entry=$(wine64 reg query "$uninstall_key" 2>/dev/null | tr -d '\r') || fail "not listed with the installed programs"
grep -q 'DisplayName.*Orbilo 2\.0' <<<"$entry" || fail "listed as: $entry"
grep -qi 'UninstallString.*Orbilo\\Uninstall\.exe' <<<"$entry" || fail "uninstall entry: $entry"
grep -qi 'DisplayIcon.*orbilo\.exe' <<<"$entry" || fail "no icon for the entry: $entry"

# The installed program, started as the Start-menu entry starts it.
(cd "$folder" && exec wine64 'C:\Program Files\Orbilo\orbilo.exe') >"$work/orbilo.log" 2>&1 &
app=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Orbilo vs 2\.0$' | head -n 1) ||
  fail "the installed program shows no window"
sleep 1
exit_through_button

wine64 "$folder/Uninstall.exe" /S >"$work/uninstall.log" 2>&1 || fail "the uninstaller ended with code $?"
wineserver --wait
[ ! -e "$folder" ] || fail "left behind: $(ls -A "$folder")"
[ ! -e "$link" ] || fail "the Start-menu entry is left behind"
wine64 reg query "$uninstall_key" >/dev/null 2>&1 && fail "still listed with the installed programs"
echo "setup test passed"
