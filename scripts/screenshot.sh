#!/usr/bin/env bash
# Renders the window at 1x and 1.5x into docs/: orbilo.png (shown in the
# README) and orbilo@1.5x.png, offscreen, and the history window after three
# commands (docs/orbilo-history.png). With the argument `windows`, renders
# orbilo.exe's window under Wine on its own X server into
# docs/orbilo-windows.png instead (scripts/windows.sh screenshot). With the
# argument `web`, renders the page in headless Chromium on a phone and on a
# desktop into web/screenshots/ (phone.png, desktop.png), which the page's
# manifest offers to the install sheet: build the page again after.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${1:-}" = windows ] && exec scripts/windows.sh screenshot
if [ "${1:-}" = web ]; then
  scripts/web.sh build
  scripts/web.sh modules
  exec node scripts/web_screenshot.mjs build/web web/screenshots
fi
scripts/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release --target orbilo_screenshot
mkdir -p docs
export QT_QPA_PLATFORM=offscreen LC_ALL=C
build/release/app/orbilo_screenshot docs/orbilo.png docs/orbilo-history.png
QT_SCALE_FACTOR=1.5 build/release/app/orbilo_screenshot docs/orbilo@1.5x.png
echo "wrote docs/orbilo.png, docs/orbilo@1.5x.png and docs/orbilo-history.png"
