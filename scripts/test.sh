#!/usr/bin/env bash
# Installs what is missing, builds Orbilo and runs every test: once in the
# ordinary build, once under AddressSanitizer and UndefinedBehaviorSanitizer,
# the core's tests on arm64 and s390x under qemu-user, the page (the core as
# WebAssembly under Node, the page in Chromium), then each fuzz target for a
# bounded time on its seed corpus, and last the Windows build (orbilo.exe,
# its setup program and zip) with its tests under Wine. The first run builds
# Qt for Windows (about half an hour on 2 cores) into a cache outside the
# repository, beside the other stages; later runs reuse it.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each stage's name with the minutes and seconds since the start.
stage() { echo "== $1 ($((SECONDS / 60)) min $((SECONDS % 60)) s)"; }
scripts/deps.sh test windows package-arm64
# Qt for Windows, the first time, takes about half an hour of both cores: it
# builds in the background at a lower priority while the other stages run,
# and the Windows stage waits for it. Later runs find it in the cache at once.
qt_log=$(mktemp)
setsid nice -n 10 scripts/windows-qt.sh >"$qt_log" 2>&1 &
qt=$!
trap 'kill -- -"$qt" 2>/dev/null || true; rm -f "$qt_log"' EXIT
# The ordinary build and the sanitizers.
for preset in dev asan-ubsan; do
  stage "$preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
# Other processors, under qemu-user: Orbilo for arm64 with Debian's multiarch
# Qt (the core's and the window's tests, and its package checked and started),
# and the core for s390x, which is big-endian. The same texts everywhere.
# The package's icons are drawn at build time by a program of this machine.
cmake --preset release >/dev/null
cmake --build --preset release --target orbilo_make_icons
for preset in package-arm64 core-s390x; do
  stage "$preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
# The page: the core as WebAssembly with its tests under Node, compared with
# the native core of the dev build, and the page itself in Chromium.
stage web
ORBILO_WEB_NATIVE_PRESET=dev scripts/web.sh test
stage fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
fuzz/run_fuzzers.sh build/fuzz "${ORBILO_FUZZ_SECONDS:-30}"
stage windows
wait "$qt" || { cat "$qt_log" >&2; echo "building Qt for Windows failed" >&2; exit 1; }
stage "windows (Qt for Windows ready)"
scripts/windows.sh test
stage done
