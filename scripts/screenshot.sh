#!/usr/bin/env bash
# Renders the window at 1x and 1.5x into docs/: orbilo.png (shown in the
# README) and orbilo@1.5x.png, offscreen. With the argument `windows`, renders
# orbilo.exe's window under Wine on its own X server into
# docs/orbilo-windows.png instead (scripts/windows.sh builds it).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = windows ]; then
  scripts/windows.sh build
  work=$(mktemp -d)
  export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export PATH="$PATH:/usr/lib/wine"
  trap 'wineserver -k 2>/dev/null || true; kill "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(cat "$work/display")"
  wine64 wineboot --init >/dev/null 2>&1
  wineserver --wait
  # Wine's own fonts, among them "MS Sans Serif", as on Windows.
  cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
  mkdir -p docs
  LC_ALL=nl_NL.UTF-8 QT_QPA_PLATFORM=windows \
    wine64 build/windows/app/orbilo_screenshot.exe docs/orbilo-windows.png
  echo "wrote docs/orbilo-windows.png"
  exit 0
fi
scripts/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release --target orbilo_screenshot
mkdir -p docs
export QT_QPA_PLATFORM=offscreen LC_ALL=C
build/release/app/orbilo_screenshot docs/orbilo.png
QT_SCALE_FACTOR=1.5 build/release/app/orbilo_screenshot docs/orbilo@1.5x.png
echo "wrote docs/orbilo.png and docs/orbilo@1.5x.png"
