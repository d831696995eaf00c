#!/usr/bin/env bash
# The setup program and the zip file, checked in a fresh Wine prefix:
# - the zip holds the program and its licence, LICENSE.txt (LICENSE with
#   Windows' line ends); the setup program and the program carry their own
#   version information;
# - installed silently, the program and the licence land under Program Files
#   beside the uninstaller, the Start menu gets Orbilo and the Dutch
#   "Orbilo verwijderen", and the entry among the installed programs has its
#   location, its size and no Modify or Repair (numbers, as Windows reads
#   them); the installed program starts and ends with exit code 0;
# - the uninstaller removes it all again, also its own file when that is
#   still busy as it removes it, and the registry holds no trace of Orbilo,
#   as before the install;
# - installed again over itself, the same files and shortcuts;
# - installed by hand on an English Windows, page by page, all in Dutch: the
#   licence page shows the GPL whole after a Dutch note, with the Next button
#   instead of "I Agree", and the finish page offers "Orbilo starten", which
#   starts Orbilo.
# Usage: setup_test.sh <setup.exe> <zip> <orbilo.exe of the build>
#          <setup_pages.exe> <hold_file.exe> <windows_check.py> <LICENSE> <version>
set -euo pipefail
setup=$1
zip=$2
built=$3
setup_pages=$4
hold_file=$5
windows_check=$6
licence=$7
version=$8
# shellcheck source=../lib/harness.sh
source "$(dirname "$0")/../lib/harness.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X server in DISPLAY (scripts/windows.sh test)"
[ -f "$setup" ] || fail "no setup program $setup: run cpack in the build folder first"
[ -f "$zip" ] || fail "no zip file $zip: run cpack in the build folder first"
# Wine's own errors (only those) go into each program's log, which a failure
# shows.
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all,err+all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export PATH="$PATH:/usr/lib/wine"
# The prefix's Wine server and every program of it end with the test.
at_end 'wineserver -k 2>/dev/null; wineserver -w'
# Each Wine program below starts on a server of its own: the server that the
# program before it started is waited for first (`wineserver --wait`). That
# server ends a few seconds after its last program, and while it shuts down it
# takes no new program; one started then cannot start its own server until
# the old one has gone, and on a loaded machine gives up before.

[ "$(unzip -Z1 "$zip" | sort)" = "$(printf 'LICENSE.txt\norbilo.exe')" ] ||
  fail "the zip file holds: $(unzip -Z1 "$zip" | tr '\n' ' ')"
unzip -q "$zip" -d "$work/unzipped"
[ "$(tr -d '\r' <"$work/unzipped/LICENSE.txt")" = "$(cat "$licence")" ] ||
  fail "LICENSE.txt is not the text of LICENSE"
[ "$(grep -c $'\r$' "$work/unzipped/LICENSE.txt")" = "$(grep -c '' "$licence")" ] ||
  fail "LICENSE.txt has lines without Windows' line end"
python3 "$windows_check" version "$setup" "$version" setup || fail "the setup's version information"
python3 "$windows_check" version "$work/unzipped/orbilo.exe" "$version" program ||
  fail "the program's version information"

# Every line of the prefix's registry that names Orbilo (the files are
# current once the Wine server has ended).
registry_traces() {
  wineserver --wait
  grep -i -h 'orbilo' "$WINEPREFIX"/*.reg || true
}

new_wine_prefix
[ -z "$(registry_traces)" ] || fail "a fresh prefix names Orbilo: $(registry_traces)"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orbilo'
folder="$WINEPREFIX/drive_c/Program Files/Orbilo"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Orbilo"

logged setup wine64 "$setup" /S
logged wineserver wineserver --wait
[ "$(ls "$folder")" = "$(printf 'LICENSE.txt\nUninstall.exe\norbilo.exe')" ] ||
  fail "installed: $(ls "$folder")"
cmp -s "$folder/orbilo.exe" "$work/unzipped/orbilo.exe" || fail "the zip's program differs from the installed one"
cmp -s "$folder/LICENSE.txt" "$work/unzipped/LICENSE.txt" || fail "the zip's licence differs from the installed one"
# Stripped for the packages: the same sections as the build's program.
[ "$(stat -c %s "$folder/orbilo.exe")" -le "$(stat -c %s "$built")" ] || fail "the installed program is larger than the built one"
[ "$(ls "$menu")" = "$(printf 'Orbilo verwijderen.lnk\nOrbilo.lnk')" ] ||
  fail "the Start-menu folder holds: $(ls "$menu" | tr '\n' ' ')"

entry=$(wine64 reg query "$uninstall_key" 2>/dev/null | tr -d '\r') || fail "not listed with the installed programs"
value() {  # <name> <type>: the value's data, when it has that type
  awk -v name="$1" -v type="$2" '$1 == name && $2 == type { $1 = ""; $2 = ""; sub(/^ +/, ""); print }' <<<"$entry"
}
[ "$(value DisplayName REG_SZ)" = "Orbilo $version" ] || fail "listed as: $entry"
[ "$(value UninstallString REG_SZ)" = '"C:\Program Files\Orbilo\Uninstall.exe"' ] || fail "uninstall entry: $entry"
[ "$(value DisplayIcon REG_SZ)" = 'C:\Program Files\Orbilo\orbilo.exe' ] || fail "no icon for the entry: $entry"
[ "$(value InstallLocation REG_SZ)" = 'C:\Program Files\Orbilo' ] || fail "no install location: $entry"
[ "$(value NoModify REG_DWORD)" = 0x1 ] && [ "$(value NoRepair REG_DWORD)" = 0x1 ] ||
  fail "NoModify and NoRepair are not the number 1: $entry"
size=$(value EstimatedSize REG_DWORD)
[ -n "$size" ] || fail "no estimated size: $entry"
kib=$(($(cat "$folder"/* | wc -c) / 1024))
[ $((size)) -ge $((kib - 1)) ] && [ $((size)) -le $((kib + 1)) ] ||
  fail "estimated size $((size)) KiB, the installed files take $kib KiB"

# Installed again over itself: the version there is uninstalled first,
# without a question, and the same files and shortcuts are there after.
wineserver --wait
logged setup-again wine64 "$setup" /S
logged wineserver wineserver --wait
[ "$(ls "$folder")" = "$(printf 'LICENSE.txt\nUninstall.exe\norbilo.exe')" ] ||
  fail "installed again: $(ls "$folder")"
[ "$(ls "$menu")" = "$(printf 'Orbilo verwijderen.lnk\nOrbilo.lnk')" ] ||
  fail "the Start-menu folder holds after the second setup: $(ls "$menu" | tr '\n' ' ')"

# The installed program, started as the Start-menu entry starts it.
start_orbilo env -C "$folder" wine64 'C:\Program Files\Orbilo\orbilo.exe'
wait_for_answer
exit_through_button

# The uninstaller that the user starts copies itself into the temporary
# folder, starts the copy and ends; on a busy machine the copy comes to the
# uninstaller's file before the first one has ended, and cannot remove it
# then. Here that file stays busy until the uninstaller has taken Orbilo from
# the installed programs, which comes after it removed its files.
wineserver --wait
spawn hold wine64 "$hold_file" 'C:\Program Files\Orbilo\Uninstall.exe' 'C:\released'
hold=$spawned
held() { grep -q '^holding' "$work/hold.log" || { ended "$hold" && fail "hold_file ended"; }; }
wait_until "the uninstaller's file to be held" 60 held
logged uninstall wine64 "$folder/Uninstall.exe" /S
unlisted() { ! wine64 reg query "$uninstall_key" >/dev/null 2>&1; }
wait_until "the uninstaller to take Orbilo from the installed programs" 60 unlisted
[ -e "$folder/Uninstall.exe" ] || fail "the uninstaller's file was removed while it was held"
: >"$WINEPREFIX/drive_c/released"
wait_for_exit "$hold" 30 "hold_file to let go of the uninstaller's file"
[ "$exit_code" -eq 0 ] || fail "hold_file ended with exit code $exit_code"
logged wineserver wineserver --wait
[ ! -e "$folder" ] || fail "left behind: $(ls -A "$folder")"
[ ! -e "$menu" ] || fail "the Start-menu folder is left behind: $(ls -A "$menu")"
[ -z "$(registry_traces)" ] || fail "the registry still names Orbilo: $(registry_traces)"

# By hand, on an English Windows: every page as the user sees it, in Dutch,
# the program's language, Next on each, and Finish with "Orbilo starten" left
# ticked.
mkdir "$work/pages"
note_log winepath
paths=$(wine64 winepath -w "$setup" "$work/pages" 2>"$work/winepath.log") || fail "winepath -w $setup $work/pages"
{ read -r setup_path; read -r pages_path; } <<<"${paths//$'\r'/}"
[ -n "$pages_path" ] || fail "winepath gave no Windows path for $work/pages: $paths"
wineserver --wait
LC_ALL=en_US.UTF-8 logged setup-pages wine64 "$setup_pages" "$setup_path" "$pages_path"
page_with() {  # the first page file holding the text $1
  local file
  for file in "$work"/pages/page*.txt; do
    grep -q -F -- "$1" "$file" && { echo "$file"; return 0; }
  done
  return 1
}
next_button() { grep '^\[Button 1 ' "$1"; }
welcome=$(page_with "[Static 1201 -] Welkom bij de Orbilo-installatiewizard") ||
  fail "no Dutch welcome page: $(cat "$work"/pages/page1.txt)"
licence_page=$(page_with "[RichEdit20W ") || fail "no licence page"
# The licence's text: the control's lines up to the next control, without
# Windows' line ends and the empty lines the control adds at the end.
shown=$(awk '/^\[RichEdit20W / { on = 1; sub(/^\[[^]]*\] /, "") } on && /^\[[A-Za-z#0-9]+ [0-9]+ / && !/^\[RichEdit20W / { on = 0 } on' \
  "$licence_page" | tr -d '\r')
[[ "$shown" == *"GPL-3.0-or-later"*"$(cat "$licence")" ]] ||
  fail "the licence page does not show the note and the whole licence: $(head -c 600 <<<"$shown")"
[ "$(next_button "$licence_page")" = "$(next_button "$welcome")" ] ||
  fail "the licence page's button is $(next_button "$licence_page"), not Next"
grep -q -i 'akkoord\|accepteert' "$licence_page" && fail "the licence page asks to agree"
finish=$(page_with "Orbilo &starten") || fail "the finish page offers no 'Orbilo starten': $(cat "$work"/pages/page*.txt | grep '^\[Button')"
grep -q -F '[Button 1203 checked] Orbilo &starten' "$finish" || fail "'Orbilo starten' is not ticked: $(cat "$finish")"
# Finish with "Orbilo starten" started Orbilo.
window=$(wait_for_window '^Orbilo vs 2\.0$' 60)
wait_for_answer
click btExit
wait_for_no_window '^Orbilo vs 2\.0$' 20
echo "setup test passed"
