#!/usr/bin/env bash
# Runs a Qt test program for Windows under Wine and prints its report. Under
# Wine its standard output reaches nobody, so the report goes to a file first.
# Usage: qtest_under_wine.sh <test.exe> [test functions...]
set -euo pipefail
exe=$1
shift
report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
/usr/lib/wine/wine64 "$exe" "$@" -o "$(/usr/lib/wine/wine64 winepath -w "$report" 2>/dev/null),txt" \
  >/dev/null 2>&1 || status=$?
cat "$report"
exit "$status"
