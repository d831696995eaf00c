#!/usr/bin/env bash
# Two programs add to the same kept tape at once: each one's entries are all
# there, in its order.
# Usage: tape_two_programs.sh [<emulator>...] <tape_writer>
# (a cross build's writer runs under the emulator that precedes it)
set -euo pipefail
writer=("$@")
count=300
folder=$(mktemp -d)
pids=()
finish() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$folder"
}
trap finish EXIT

"${writer[@]}" write "$folder" first "$count" >"$folder/first.log" 2>&1 &
pids+=($!)
"${writer[@]}" write "$folder" second "$count" >"$folder/second.log" 2>&1 &
pids+=($!)
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=$?; done
pids=()
cat "$folder/first.log" "$folder/second.log"
[ "$status" -eq 0 ] || { echo "FAIL: a writer ended with $status"; exit 1; }
"${writer[@]}" check "$folder" "first:$count" "second:$count" || { echo "FAIL: entries lost"; exit 1; }
echo "PASS: both programs' $count entries kept"
