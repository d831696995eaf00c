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
  # The icons are drawn at build time by a program of this machine.
  cmake --preset release >/dev/null
  cmake --build --preset release --target orbilo_make_icons
  cmake --preset windows --no-warn-unused-cli >/dev/null
  cmake --build --preset windows
  rm -rf build/windows/package
  (cd build/windows && cpack -B package >/dev/null)
  rm -rf build/windows/package/_CPack_Packages
  ls build/windows/package/orbilo-*-setup.exe build/windows/package/orbilo-*-windows-x64.zip
}

# Every Wine run here leaves the user's desktop alone: no Mono or Gecko
# installer, and Wine's menu builder off, which would otherwise write menu
# entries, file associations and icons into the home folder
# (~/.local/share/applications, ~/.config/menus, the hicolor icons).
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# A Wine prefix of its own in `$1`, with Wine's own fonts in its Windows fonts
# folder (a new prefix has none there, and Qt would then fall back to a serif
# face instead of "MS Sans Serif").
new_prefix() {
  export WINEPREFIX=$1 WINEARCH=win64
  rm -rf "$WINEPREFIX"
  wine64 wineboot --init >/dev/null 2>&1
  wineserver --wait
  cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
}

# An X server of its own (Xvfb) in DISPLAY, and a Wine prefix `$1` on it,
# both gone when the script ends.
start_display() {
  work=$(mktemp -d)
  trap 'wineserver -k 2>/dev/null || true; kill "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
  new_prefix "$1"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(cat "$work/display")"
}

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
    build
    home_before=$(desktop_files)
    start_display "$PWD/build/windows/wine"
    # Wine's server and background services outlive the program that starts
    # them: start them here, away from the output ctest waits on.
    wineserver --persistent >/dev/null 2>&1
    wine64 cmd /c exit >/dev/null 2>&1
    ctest --preset windows
    wineserver -k 2>/dev/null || true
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
    if [ -d build/windows/wine-run ]; then
      export WINEPREFIX=$PWD/build/windows/wine-run
    else
      new_prefix "$PWD/build/windows/wine-run"
    fi
    exec wine64 build/windows/app/orbilo.exe "$@"
    ;;
  screenshot)
    build
    start_display "$PWD/build/windows/wine-screenshot"
    mkdir -p docs
    LC_ALL=nl_NL.UTF-8 WINEQT_QPA_PLATFORM=windows \
      wine64 build/windows/app/orbilo_screenshot.exe docs/orbilo-windows.png
    # At 150 % display scaling (144 dpi), as Windows sets it.
    LC_ALL=nl_NL.UTF-8 WINEQT_QPA_PLATFORM=windows tests/windows/at_dpi.sh 144 \
      wine64 build/windows/app/orbilo_screenshot.exe docs/orbilo-windows@1.5x.png
    echo "wrote docs/orbilo-windows.png and docs/orbilo-windows@1.5x.png"
    ;;
  *)
    echo "usage: $0 build|test|run|screenshot" >&2
    exit 2
    ;;
esac
