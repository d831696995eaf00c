#!/usr/bin/env bash
# Installs what is missing, builds Orbilo and runs every test: once in the
# ordinary build, once under AddressSanitizer and UndefinedBehaviorSanitizer,
# then each fuzz target for a bounded time on its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
for preset in dev asan-ubsan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
echo "== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
fuzz/run_fuzzers.sh build/fuzz "${ORBILO_FUZZ_SECONDS:-30}"
