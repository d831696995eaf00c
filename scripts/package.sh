#!/usr/bin/env bash
# Installs what is missing, builds Orbilo as users get it and makes its Debian
# package in build/package:
#   scripts/package.sh         orbilo_<version>_<arch>.deb for this machine
#                              (the release preset)
#   scripts/package.sh arm64   orbilo_<version>_arm64.deb, cross-built with
#                              Debian's multiarch Qt for arm64 (the preset
#                              package-arm64; its tests run under qemu-user)
# Install it with: sudo apt install ./build/package/orbilo_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
# One moment for every timestamp in the package: the last commit's.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH
case "${1:-}" in
  "")
    scripts/deps.sh package
    cmake --preset release >/dev/null
    cmake --build --preset release
    build=build/release
    architecture=$(dpkg --print-architecture)
    ;;
  arm64)
    scripts/deps.sh package-arm64
    # The icons are drawn at build time by a program of this machine.
    cmake --preset release >/dev/null
    cmake --build --preset release --target orbilo_make_icons
    cmake --preset package-arm64 >/dev/null
    cmake --build --preset package-arm64
    build=build/package-arm64
    architecture=arm64
    ;;
  *)
    echo "usage: $0 [arm64]" >&2
    exit 2
    ;;
esac
mkdir -p build/package
rm -rf build/package/_CPack_Packages build/package/orbilo_*_"$architecture".deb
# dpkg-shlibdeps looks for the libraries of the package's architecture.
DEB_HOST_ARCH=$architecture cpack -G DEB --config "$build/CPackConfig.cmake" -B build/package
rm -rf build/package/_CPack_Packages
deb=$(find build/package -maxdepth 1 -name "orbilo_*_$architecture.deb" -print -quit)
[ -n "$deb" ] || { echo "no package was made" >&2; exit 1; }
echo "made $deb"
