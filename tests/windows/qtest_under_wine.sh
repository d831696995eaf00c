#!/usr/bin/env bash
# Runs a Qt test program for Windows under Wine and prints its report. Under
# Wine its standard output reaches nobody, so the report goes to a file
# first; what Wine itself says is shown when the program fails.
# Usage: qtest_under_wine.sh <test.exe> [test functions...]
set -euo pipefail
exe=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
report=$(/usr/lib/wine/wine64 winepath -w "$work/report" 2>"$work/winepath.log") || {
  cat "$work/winepath.log" >&2
  echo "FAIL: winepath -w $work/report" >&2
  exit 1
}
status=0
/usr/lib/wine/wine64 "$exe" "$@" -o "$report,txt" >"$work/wine.log" 2>&1 || status=$?
[ -f "$work/report" ] && cat "$work/report"
if [ "$status" -ne 0 ] || [ ! -s "$work/report" ]; then
  sed 's/^/wine: /' "$work/wine.log" >&2
  [ -s "$work/report" ] || echo "FAIL: $(basename "$exe") wrote no report (exit code $status)" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
