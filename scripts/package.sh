#!/usr/bin/env bash
# Installs what is missing, builds Orbilo as users get it (the release preset)
# and makes its Debian package, build/package/orbilo_<version>_<arch>.deb.
# Install it with: sudo apt install ./build/package/orbilo_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package
cmake --preset release >/dev/null
cmake --build --preset release
rm -rf build/package
cpack -G DEB --config build/release/CPackConfig.cmake -B build/package
rm -rf build/package/_CPack_Packages
deb=$(find build/package -maxdepth 1 -name 'orbilo_*.deb' -print -quit)
[ -n "$deb" ] || { echo "no package was made" >&2; exit 1; }
echo "made $deb"
