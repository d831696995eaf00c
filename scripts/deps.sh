#!/usr/bin/env bash
# Installs the Debian packages Orbilo needs that are missing; installs nothing
# when all are present. One apt-get run for all the groups named.
# Usage: scripts/deps.sh run|quick|package|package-arm64|test|bench|windows|web...
set -euo pipefail

# The build renders the scalable icon with librsvg (the Windows icon's large
# picture).
run_packages=(cmake ninja-build g++ qt6-base-dev fonts-dejavu-core librsvg2-bin)
package_packages=("${run_packages[@]}" dpkg-dev file)
# The quick loop: the core's and the window's tests of the dev build.
quick_packages=("${run_packages[@]}" libgtest-dev)
# The page: emscripten (its optimizer loads Debian's acorn), GoogleTest's
# sources for the core's tests built as WebAssembly, the SVG icon drawn at
# the sizes an installed app needs, and the browser tests' engines: Chromium,
# Firefox ESR and WebKitGTK (its WebDriver and MiniBrowser on Xvfb, with a
# Dutch locale built from Debian's locale sources, and xclip to paste), and
# Wine's copy of the face the window was laid out in.
# Node.js and npm: the machine's own, else Debian's.
web_packages=("${run_packages[@]}" emscripten node-acorn googletest librsvg2-bin chromium
  firefox-esr webkit2gtk-driver locales xvfb xauth xclip fonts-wine python3)
command -v node >/dev/null || web_packages+=(nodejs)
command -v npm >/dev/null || web_packages+=(npm)
# The tests add, among others, AT-SPI's bus, its Python binding and a D-Bus
# session bus for the screen-reader test, and everything the page needs.
test_packages=("${package_packages[@]}" libgtest-dev xvfb xauth xdotool x11-utils x11-xkb-utils
  desktop-file-utils appstream binutils-mingw-w64-x86-64 python3 clang libclang-rt-dev devscripts
  qt6-translations-l10n weston qt6-wayland lintian librsvg2-bin at-spi2-core python3-pyatspi
  dbus-daemon dbus-bin
  # The core on other processors: arm64 and s390x (big-endian) under qemu-user,
  # with GoogleTest built from its sources for each.
  g++-aarch64-linux-gnu g++-s390x-linux-gnu qemu-user googletest "${web_packages[@]}")
# The Windows build: mingw-w64, Debian's Qt source (apt-get source needs
# dpkg-dev), Qt's translations, GoogleTest's sources; Wine on Xvfb, NSIS;
# Python for the checks of the programs' version information.
windows_packages=("${run_packages[@]}" dpkg-dev g++-mingw-w64-x86-64-posix
  binutils-mingw-w64-x86-64 qt6-translations-l10n googletest wine64 fonts-wine nsis zip
  unzip xvfb xauth xdotool x11-utils x11-xkb-utils xclip python3)
bench_packages=("${run_packages[@]}" libbenchmark-dev libx11-dev xvfb python3 valgrind
  qt6-base-private-dev)
# The arm64 package, cross-built with Debian's multiarch Qt for arm64 (the
# host's Qt supplies moc and the other tools), its window test under
# qemu-user, checked with lintian.
package_arm64_packages=("${package_packages[@]}" g++-aarch64-linux-gnu qemu-user googletest
  qt6-base-dev:arm64 lintian)

[ $# -gt 0 ] || set -- usage
wanted=()
for group in "$@"; do
  case "$group" in
    run) wanted+=("${run_packages[@]}") ;;
    quick) wanted+=("${quick_packages[@]}") ;;
    package) wanted+=("${package_packages[@]}") ;;
    test) wanted+=("${test_packages[@]}") ;;
    bench) wanted+=("${bench_packages[@]}") ;;
    windows) wanted+=("${windows_packages[@]}") ;;
    web) wanted+=("${web_packages[@]}") ;;
    package-arm64) wanted+=("${package_arm64_packages[@]}") ;;
    *) echo "usage: $0 run|quick|package|package-arm64|test|bench|windows|web..." >&2; exit 2 ;;
  esac
done

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
# Packages of another architecture (name:arch) need that architecture added
# to dpkg once.
for package in "${wanted[@]}"; do
  if [[ $package == *:* ]] && ! dpkg --print-foreign-architectures | grep -qx "${package#*:}" &&
    [ "${package#*:}" != "$(dpkg --print-architecture)" ]; then
    echo "Adding the architecture ${package#*:} to dpkg"
    "${sudo[@]}" dpkg --add-architecture "${package#*:}"
  fi
done

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
