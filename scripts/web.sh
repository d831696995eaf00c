#!/usr/bin/env bash
# Orbilo in the browser: the page over the core built as WebAssembly.
#
#   scripts/web.sh [serve]   installs what is missing, builds the page into
#                            build/web and serves it on http://localhost:8000/
#                            (ORBILO_WEB_PORT), until Ctrl+C
#   scripts/web.sh build     installs what is missing and builds build/web
#   scripts/web.sh test      builds, then runs the core's tests under Node,
#                            the page's core against the native core, and the
#                            page in Chromium (ctest --preset wasm)
#   scripts/web.sh modules   installs the npm packages that drive the
#                            browsers and audit the page (tests/web, pinned),
#                            for the tests and benchmarks
#
# The page takes the window's control table and pictures from a native build
# (release for build and serve, dev for test, ORBILO_WEB_NATIVE_PRESET to
# choose), which exports them at build time.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's emscripten runs its optimizer on Node with Debian's acorn.
export NODE_PATH=/usr/share/nodejs

build() {
  local native=$1 targets=(orbilo_export_window)
  [ "$native" = release ] || targets+=(orbilo_core_driver)
  scripts/deps.sh web
  cmake --preset "$native" >/dev/null
  cmake --build --preset "$native" --target "${targets[@]}"
  cmake --preset wasm -DORBILO_HOST_EXPORT_WINDOW="$PWD/build/$native/web/orbilo_export_window" \
    -DORBILO_HOST_CORE_DRIVER="$PWD/build/$native/tests/web/orbilo_core_driver" >/dev/null
  cmake --build --preset wasm
}

# playwright-core, puppeteer-core and axe-core, pinned in
# tests/web/package-lock.json; no browser of their own: the tests drive
# Debian's.
modules() {
  if ! cmp -s tests/web/package-lock.json tests/web/node_modules/.orbilo-lock.json; then
    (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
    cp tests/web/package-lock.json tests/web/node_modules/.orbilo-lock.json
  fi
}

case "${1:-serve}" in
  build)
    build "${ORBILO_WEB_NATIVE_PRESET:-release}"
    echo "built build/web"
    ;;
  serve)
    build "${ORBILO_WEB_NATIVE_PRESET:-release}"
    port=${ORBILO_WEB_PORT:-8000}
    echo "Orbilo: http://localhost:$port/ (Ctrl+C stops the server)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
    ;;
  test)
    build "${ORBILO_WEB_NATIVE_PRESET:-dev}"
    modules
    ctest --preset wasm
    ;;
  modules)
    modules
    ;;
  *)
    echo "usage: $0 [serve|build|test|modules]" >&2
    exit 2
    ;;
esac
