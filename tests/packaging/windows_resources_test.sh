#!/usr/bin/env bash
# Compiles Orbilo's Windows resource script with the MinGW resource compiler
# and checks what it holds: the manifest, the icon (the same pictures as the
# .ico file, which in turn must match the XPM pictures) and the version.
# Usage: windows_resources_test.sh <orbilo.rc> <orbilo.manifest> <orbilo.ico>
#          <version> <windows_check.py> <icon_check> <icon.xpm> <icon-16.xpm>
set -euo pipefail
rc=$1
manifest=$2
ico=$3
version=$4
windows_check=$5
icon_check=$6
xpm=$7
xpm16=$8
# shellcheck source=../lib/harness.sh
source "$(dirname "$0")/../lib/harness.sh"

windres=x86_64-w64-mingw32-windres
command -v "$windres" >/dev/null ||
  fail "$windres is missing (Debian package binutils-mingw-w64-x86-64)"
# The host's C preprocessor will do: the script includes no Windows header.
logged windres "$windres" --preprocessor=cpp -i "$rc" -O res -o "$work/orbilo.res"
python3 "$windows_check" res "$work/orbilo.res" "$manifest" "$ico" "$version" || fail "resources"
"$icon_check" ico "$xpm" "$xpm16" "$ico" || fail "the .ico file's pictures"
echo "windows resources test passed"
