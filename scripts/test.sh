#!/usr/bin/env bash
# Installs what is missing, builds Orbilo and runs every test: once in the
# ordinary build, once under AddressSanitizer and UndefinedBehaviorSanitizer,
# the core's tests on arm64 and s390x under qemu-user, the page (the core as
# WebAssembly under Node, the page in Chromium), then each fuzz target for a
# bounded time on its seed corpus, and last the Windows build (orbilo.exe,
# its setup program and zip) with its tests under Wine. The first run builds
# Qt for Windows (about half an hour on 2 cores) into a cache outside the
# repository; later runs reuse it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
# The ordinary build and the sanitizers.
for preset in dev asan-ubsan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
# Other processors, under qemu-user: Orbilo for arm64 with Debian's multiarch
# Qt (the core's and the window's tests, and its package checked and started),
# and the core for s390x, which is big-endian. The same texts everywhere.
scripts/deps.sh package-arm64
# The package's icons are drawn at build time by a program of this machine.
cmake --preset release >/dev/null
cmake --build --preset release --target orbilo_make_icons
for preset in package-arm64 core-s390x; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
# The page: the core as WebAssembly with its tests under Node, compared with
# the native core of the dev build, and the page itself in Chromium.
echo "== web"
ORBILO_WEB_NATIVE_PRESET=dev scripts/web.sh test
echo "== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
fuzz/run_fuzzers.sh build/fuzz "${ORBILO_FUZZ_SECONDS:-30}"
echo "== windows"
scripts/windows.sh test
