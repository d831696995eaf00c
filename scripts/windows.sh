#!/usr/bin/env bash
# Orbilo for Windows, cross-built here with mingw-w64 and tested under Wine.
#
#   scripts/windows.sh build   installs what is missing, builds (or reuses) the
#                              static Qt for Windows (scripts/windows-qt.sh),
#                              then orbilo.exe and its packages in
#                              build/windows/package: orbilo-<v>-setup.exe and
#                              orbilo-<v>-windows-x64.zip
#   scripts/windows.sh test    build, then every Windows test under Wine on its
#                              own X server (Xvfb)
#   scripts/windows.sh run     build, then start orbilo.exe under Wine (in a
#                              prefix of its own, build/windows/wine-run)
#   scripts/windows.sh screenshot
#                              build, then render the window under Wine into
#                              docs/orbilo-windows.png, and at 150 % display
#                              scaling into docs/orbilo-windows@1.5x.png
set -euo pipefail
cd "$(dirname "$0")/.."

build() {
  # One moment for every timestamp the build writes (the linker's and the
  # stripper's in the program's header, the zip file's entries): the last
  # commit's, so that two builds of one commit give the same bytes.
  SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
  export SOURCE_DATE_EPOCH
  scripts/deps.sh windows
  ORBILO_QT_WINDOWS=$(scripts/windows-qt.sh | tail -n 1)
  export ORBILO_QT_WINDOWS
  echo "Qt for Windows: $ORBILO_QT_WINDOWS"
  # The icons are drawn at build time by a program of this machine, which
  # also exports the window's control table for the tests.
  cmake --preset release >/dev/null
  cmake --build --preset release --target orbilo_make_icons orbilo_export_window
  # A build folder configured with another Qt (its options changed) starts
  # afresh: CMake keeps the old Qt's paths in its cache.
  local fresh=()
  if [ -f build/windows/CMakeCache.txt ] &&
    grep -q "/orbilo/qt-windows/" build/windows/CMakeCache.txt &&
    grep "/orbilo/qt-windows/" build/windows/CMakeCache.txt | grep -qv -F "$ORBILO_QT_WINDOWS/"; then
    fresh=(--fresh)
  fi
  cmake --preset windows --no-warn-unused-cli "${fresh[@]}" >/dev/null
  cmake --build --preset windows
  rm -rf build/windows/package
  (cd build/windows && cpack -B package >/dev/null)
  rm -rf build/windows/package/_CPack_Packages
  ls build/windows/package/orbilo-*-setup.exe build/windows/package/orbilo-*-windows-x64.zip
}

# Every Wine run here leaves the user's desktop alone: no Mono or Gecko
# installer, and Wine's menu builder off, which would otherwise write menu
# entries, file associations and icons into the home folder
# (~/.local/share/applications, ~/.config/menus, the hicolor icons). The
# tests and the screenshot run in a session of their own
# (tests/windows/wine_session.sh): an X server, a new Wine prefix and its
# Wine server, all ended with them.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine's loader and server are not on the PATH in Debian's packages.
export PATH="$PATH:/usr/lib/wine"

# What Wine's menu builder would write into the home folder, file by file
# with size and time: the same before and after a run of the Windows tests.
desktop_files() {
  local data=${XDG_DATA_HOME:-$HOME/.local/share} config=${XDG_CONFIG_HOME:-$HOME/.config}
  { find "$data/applications" "$data/desktop-directories" "$data/icons" "$data/mime" \
    "$config/menus" -printf '%p %s %T@\n' 2>/dev/null || true; } | sort
}

case "${1:-}" in
  build)
    build
    ;;
  test)
    # Arguments after `test` go to ctest (-R <regex> for some tests only);
    # ORBILO_WINE_PREFIX names another prefix than build/windows/wine.
    shift
    build
    home_before=$(desktop_files)
    tests/windows/wine_session.sh "${ORBILO_WINE_PREFIX:-$PWD/build/windows/wine}" \
      ctest --preset windows "$@"
    if [ "$(desktop_files)" != "$home_before" ]; then
      echo "FAIL: the Windows tests changed the desktop's files in the home folder:" >&2
      diff <(echo "$home_before") <(desktop_files) >&2 || true
      exit 1
    fi
    echo "the home folder's menus, icons and file types are as they were"
    ;;
  run)
    shift
    build
    # A prefix of its own, made once, with the fonts the program looks for.
    export WINEPREFIX=$PWD/build/windows/wine-run
    [ -d "$WINEPREFIX" ] || tests/windows/wine_session.sh "$WINEPREFIX" true
    exec wine64 build/windows/app/orbilo.exe "$@"
    ;;
  screenshot)
    build
    mkdir -p docs
    # The second at 150 % display scaling (144 dpi), as Windows sets it.
    LC_ALL=nl_NL.UTF-8 WINEQT_QPA_PLATFORM=windows tests/windows/wine_session.sh \
      "$PWD/build/windows/wine-screenshot" sh -c '
        wine64 build/windows/app/orbilo_screenshot.exe docs/orbilo-windows.png &&
        tests/windows/at_dpi.sh 144 wine64 build/windows/app/orbilo_screenshot.exe docs/orbilo-windows@1.5x.png'
    echo "wrote docs/orbilo-windows.png and docs/orbilo-windows@1.5x.png"
    ;;
  *)
    echo "usage: $0 build|test|run|screenshot" >&2
    exit 2
    ;;
esac
