#!/usr/bin/env bash
# Two programs add to the same kept tape at once: each one's entries are all
# there, in its order.
# Usage: tape_two_programs.sh [<emulator>...] <tape_writer>
# (a cross build's writer runs under the emulator that precedes it)
set -euo pipefail
writer=("$@")
count=300
# shellcheck source=../lib/harness.sh
source "$(dirname "$0")/../lib/harness.sh"
folder=$work/tape
mkdir "$folder"

spawn first "${writer[@]}" write "$folder" first "$count"
first=$spawned
spawn second "${writer[@]}" write "$folder" second "$count"
second=$spawned
status=0
for pid in "$first" "$second"; do
  wait "$pid" || status=$?
  forget "$pid"
done
cat "$work/first.log" "$work/second.log"
[ "$status" -eq 0 ] || fail "a writer ended with exit code $status"
"${writer[@]}" check "$folder" "first:$count" "second:$count" || fail "entries lost"
echo "PASS: both programs' $count entries kept"
