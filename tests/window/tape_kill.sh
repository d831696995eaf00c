#!/usr/bin/env bash
# A program killed (SIGKILL) at a random moment while it runs commands and
# keeps its tape, again and again on the same tape: after every kill the
# kept tape is whole (each round's entries from the first on, none set
# aside). Part of the stress command, not of the test command.
# Usage: tape_kill.sh <tape_writer> [rounds]
set -euo pipefail
writer=$1
rounds=${2:-100}
# shellcheck source=../lib/harness.sh
source "$(dirname "$0")/../lib/harness.sh"
folder=$work/tape
mkdir "$folder"

for ((round = 1; round <= rounds; round++)); do
  spawn writer "$writer" write "$folder" "round$round" 100000
  # The moment of the kill: 0 to 200 ms after the start, drawn anew each
  # round; what is checked does not depend on it. The check comes once the
  # writer has ended.
  sleep "0.$(printf '%03d' $((RANDOM % 200)))"
  kill -KILL "$spawned" 2>/dev/null || true
  wait "$spawned" 2>/dev/null || true
  forget "$spawned"
  found=$("$writer" check "$folder") || fail "round $round: $found"
  echo "round $round: $found"
done
echo "PASS: $rounds kills, the tape whole after each"
