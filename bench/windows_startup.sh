#!/usr/bin/env bash
# orbilo.exe's start-up and memory under Wine, on an X server of its own
# (Xvfb), against the same two windows bench/run.sh measures on Linux, built
# the same way as the program (the windows preset: mingw-w64 and the static
# Qt): the one-label window (the reference) and the empty one (the floor).
#
# Usage: bench/windows_startup.sh MAPWATCH [--rounds N] [--settle-ms MS] [--markdown FILE]
#   MAPWATCH  orbilo_mapwatch of the Linux benchmark build (it watches the X
#             display for the window Wine maps)
#
# Prints the tables, and writes them as Markdown with --markdown. Exits with
# status 3, having written nothing, when Wine or the cached Qt for Windows is
# missing (scripts/windows.sh build makes that Qt; it takes half an hour).
# The build is build/windows-bench (the windows preset with the benchmarks).
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 MAPWATCH [--rounds N] [--settle-ms MS] [--markdown FILE]" >&2; exit 2; }
mapwatch=$(realpath "$1")
shift
args=()
while [ $# -gt 0 ]; do  # a Markdown file named from here stays where it was meant
  case "$1" in
    --markdown) args+=("$1" "$(realpath -m "$2")"); shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
cd "$(dirname "$0")/.."

export PATH="$PATH:/usr/lib/wine"  # Debian keeps Wine's loader and server here
qt_cache=${XDG_CACHE_HOME:-$HOME/.cache}/orbilo/qt-windows
if ! command -v wine64 >/dev/null || ! command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
   ! compgen -G "$qt_cache/*/lib/cmake/Qt6/qt.toolchain.cmake" >/dev/null; then
  echo "windows_startup.sh: no Wine, mingw-w64 or Qt for Windows in $qt_cache: skipped" >&2
  exit 3
fi

ORBILO_QT_WINDOWS=$(scripts/windows-qt.sh | tail -n 1)
export ORBILO_QT_WINDOWS
# The icons are drawn at build time by a program of this machine.
cmake --preset release >/dev/null
cmake --build --preset release --target orbilo_make_icons >/dev/null
build=build/windows-bench
cmake --preset windows -B "$build" -DORBILO_BENCH=ON -DBUILD_TESTING=OFF \
  --no-warn-unused-cli >/dev/null
cmake --build "$build" --target orbilo orbilo_floor orbilo_floor_label

exec /usr/bin/python3 bench/wine_startup.py --mapwatch "$mapwatch" \
  "$build/app/orbilo.exe" "$build/bench/orbilo_floor_label.exe" "$build/bench/orbilo_floor.exe" ${args[@]+"${args[@]}"}
