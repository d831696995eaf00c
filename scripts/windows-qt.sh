#!/usr/bin/env bash
# Builds a static Qt for 64-bit Windows from Debian's own qt6-base source, with
# Debian's mingw-w64 GCC, and installs it into a cache outside the repository:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/orbilo/qt-windows/<version>-<key>
# The key is a hash of everything that shapes the result (the source package's
# version, the options below, the toolchain file, the patches in
# cmake/windows/qt-patches, the compiler), so a second run finds the finished
# Qt and only prints its folder, and a run after an interrupted one goes on
# with its build.
# Prints the Qt folder as its last line. Usage: scripts/windows-qt.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# The host Qt supplies the build tools (moc, rcc, uic...), so both must be the
# same version: the source package is the one the host's qt6-base-dev came from
# (the machine's own architecture's, when others are installed beside it).
qt_version=$(dpkg-query -W -f='${source:Version}' "qt6-base-dev:$(dpkg --print-architecture)")
toolchain=$root/cmake/windows/mingw-w64-x86_64.cmake
patches=("$root"/cmake/windows/qt-patches/*.patch)
host_cmake_dir=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake

# Only what the window needs: Core, Gui, Widgets and Test, the windows platform
# plugin and the windowsvista style, with the bundled third-party libraries.
options=(
  -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_BUILD_TYPE=Release
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DFEATURE_optimize_size=ON
  # modules
  -DFEATURE_dbus=OFF -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_opengl=OFF
  -DFEATURE_vulkan=OFF
  # tools that run on the host come from the host Qt
  -DFEATURE_qmake=OFF -DFEATURE_windeployqt=OFF -DFEATURE_androiddeployqt=OFF
  # third-party libraries: the bundled ones, and none that is not needed
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_freetype=OFF -DFEATURE_zstd=OFF -DFEATURE_icu=OFF
  # Core and Gui
  -DFEATURE_jalalicalendar=OFF -DFEATURE_islamiccivilcalendar=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF
  -DFEATURE_imageformat_ppm=OFF -DFEATURE_imageformat_xbm=OFF -DFEATURE_movie=OFF
  -DFEATURE_pdf=OFF -DFEATURE_textodfwriter=OFF -DFEATURE_textmarkdownreader=OFF
  -DFEATURE_textmarkdownwriter=OFF -DFEATURE_systemtrayicon=OFF
  # Debian's repacked source has no src/3rdparty/wintab, which tablet support
  # needs; a calculator takes pen input as mouse input anyway.
  -DFEATURE_tabletevent=OFF
  # widgets and dialogs the window never shows (the history saves its CSV
  # through the file dialog, which on Windows is the system's own)
  -DFEATURE_calendarwidget=OFF -DFEATURE_datetimeedit=OFF -DFEATURE_colordialog=OFF
  -DFEATURE_fontdialog=OFF -DFEATURE_progressdialog=OFF
  -DFEATURE_inputdialog=OFF -DFEATURE_errormessage=OFF -DFEATURE_wizard=OFF
  -DFEATURE_mdiarea=OFF -DFEATURE_dockwidget=OFF -DFEATURE_graphicsview=OFF
  -DFEATURE_columnview=OFF -DFEATURE_undoview=OFF -DFEATURE_datawidgetmapper=OFF
  -DFEATURE_fontcombobox=OFF -DFEATURE_keysequenceedit=OFF -DFEATURE_lcdnumber=OFF
  -DFEATURE_dial=OFF -DFEATURE_splashscreen=OFF -DFEATURE_commandlinkbutton=OFF
  -DFEATURE_syntaxhighlighter=OFF -DFEATURE_tablewidget=OFF -DFEATURE_treewidget=OFF
)

compiler=$(x86_64-w64-mingw32-g++-posix --version | head -n 1)
# The key covers what shapes the built Qt (not how its source is fetched), so
# that mending this script's other parts keeps a cached or half-built Qt.
key=$( {
  echo "$qt_version"
  echo "$compiler"
  printf '%s\n' "${options[@]}"
  cat "$toolchain" "${patches[@]}"
} | sha256sum | cut -c1-16)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/orbilo/qt-windows
prefix=$cache/${qt_version//[^A-Za-z0-9.]/_}-$key
work=$cache/work-$key
mkdir -p "$cache"
# Two runs at once (a test command and a build by hand) build it once: the
# second waits for the first and then finds it done.
exec 9>"$cache/lock-$key"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

# A build that was interrupted (the test command stopped, the machine
# restarted) goes on where it stopped: each step below leaves a mark when it
# has finished, and ninja rebuilds only what it had not finished. Only a
# changed key starts afresh; the work and lock of other keys go.
for old in "$cache"/work-* "$cache"/lock-*; do
  case "$old" in "$work" | "$cache/lock-$key" | "$cache/work-*" | "$cache/lock-*") ;; *) rm -rf "$old" ;; esac
done
if [ -d "$work" ]; then
  echo "Going on with the build of Qt $qt_version for Windows in $work" >&2
else
  echo "Building Qt $qt_version for Windows into $prefix (about half an hour on 2 cores)" >&2
fi
mkdir -p "$work"

# Debian's source package, fetched with apt through a sources list of our
# own, so the machine's apt configuration stays as it is: a deb-src entry for
# each deb entry the machine has (the same servers, suites and components,
# its mirror or proxy included).
if [ ! -f "$work/.source" ]; then
  rm -rf "$work/apt" "$work/source" "$work"/qt6-base_*
  mkdir -p "$work/apt/parts" "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
  "$root"/scripts/apt-deb-src.py >"$work/apt/parts/deb-src.sources"
  apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/apt/parts"
    -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
    -o APT::Sandbox::User=root)
  apt-get "${apt_options[@]}" update -qq
  (cd "$work" && apt-get "${apt_options[@]}" source --download-only -qq "qt6-base=$qt_version")
  (cd "$work" && dpkg-source --no-check -x qt6-base_*.dsc source >/dev/null)
  for patch in "${patches[@]}"; do
    patch -d "$work/source" -p1 --quiet <"$patch"
  done
  rm -rf "$work/apt" "$work"/qt6-base_*
  touch "$work/.source"
fi

start=$(date +%s)
if [ ! -f "$work/.configured" ]; then
  rm -rf "$work/build"
  cmake -G Ninja -S "$work/source" -B "$work/build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
    "${options[@]}" >"$work/configure.log" 2>&1 ||
    { tail -n 40 "$work/configure.log" >&2; exit 1; }
  touch "$work/.configured"
fi
# Each attempt's log is kept beside the others: the steps of all of them
# together are the build's.
attempt=$(($(find "$work" -maxdepth 1 -name 'build-*.log' | wc -l) + 1))
log=$work/build-$attempt.log
cmake --build "$work/build" --parallel "$(nproc)" >"$log" 2>&1 ||
  { grep -B2 -A20 -m3 'FAILED\|error:' "$log" >&2 || tail -n 40 "$log" >&2; exit 1; }
rm -rf "$prefix"
cmake --install "$work/build" >/dev/null
end=$(date +%s)
steps=$(cat "$work"/build-*.log | grep -c '^\[' || true)
echo "qt=$qt_version key=$key attempts=$attempt last-attempt-seconds=$((end - start)) steps=$steps" \
  >"$prefix/build-info.txt"
for l in "$work"/build-*.log; do
  printf '%s: %s steps\n' "${l##*/}" "$(grep -c '^\[' "$l" || true)"
done >>"$prefix/build-info.txt"
touch "$prefix/.complete"
rm -rf "$work"
echo "Qt for Windows built ($attempt attempt(s), the last $((end - start)) s)" >&2
echo "$prefix"
