#!/usr/bin/env bash
# A program killed (SIGKILL) at a random moment while it runs commands and
# keeps its tape, again and again on the same tape: after every kill the
# kept tape is whole (each round's entries from the first on, none set
# aside). Part of the stress command, not of the test command.
# Usage: tape_kill.sh <tape_writer> [rounds]
set -euo pipefail
writer=$1
rounds=${2:-100}
folder=$(mktemp -d)
pid=
finish() {
  [ -z "$pid" ] || { kill -9 "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
  rm -rf "$folder"
}
trap finish EXIT

for ((round = 1; round <= rounds; round++)); do
  "$writer" write "$folder" "round$round" 100000 >/dev/null 2>"$folder/writer.log" &
  pid=$!
  # The moment of the kill: 0 to 200 ms after the start, drawn anew each
  # round; what is checked does not depend on it.
  sleep "0.$(printf '%03d' $((RANDOM % 200)))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
  if ! found=$("$writer" check "$folder"); then
    echo "FAIL: round $round: $found"
    cat "$folder/writer.log"
    exit 1
  fi
  echo "round $round: $found"
done
echo "PASS: $rounds kills, the tape whole after each"
