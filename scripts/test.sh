#!/usr/bin/env bash
# Installs what is missing, builds Orbilo and runs every test: once in the
# ordinary build, once under AddressSanitizer and UndefinedBehaviorSanitizer,
# then each fuzz target for a bounded time on its seed corpus, and last the
# Windows build (orbilo.exe, its setup program and zip) with its tests under
# Wine. The first run builds Qt for Windows (about half an hour on 2 cores)
# into a cache outside the repository; later runs reuse it.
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
echo "== windows"
scripts/windows.sh test
