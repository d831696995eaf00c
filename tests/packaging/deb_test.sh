#!/usr/bin/env bash
# Builds the Debian package from the build folder with cpack (into a temporary
# folder), checks its control fields, that dpkg-shlibdeps gave it the Qt 6
# libraries as dependencies, its exact contents and what lintian says of it;
# for a hardened build, the hardening of its program (hardening-check, and no
# hardening tag from lintian's pedantic run); then unpacks it, starts the
# unpacked program on its own X server (Xvfb), waits for its window, leaves
# through the exit button and checks the exit code. A package for another
# architecture (a cross build) is checked the same way, its program started
# through the emulator that runs the build's tests (qemu-user).
# Usage: deb_test.sh <build folder> <id> <version> hardened|not-hardened
#                    <architecture> [emulator...]
set -euo pipefail
build=$1
id=$2
version=$3
hardened=$4
architecture=$5
emulator=("${@:6}")
# shellcheck source=../lib/harness.sh
source "$(dirname "$0")/../lib/harness.sh"
isolate "$@"
# shellcheck source=files.sh
source "$(dirname "$0")/files.sh"

# dpkg-shlibdeps finds the libraries of the package's architecture.
DEB_HOST_ARCH=$architecture cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" \
  >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
deb=$work/out/orbilo_${version}_${architecture}.deb
[ -f "$deb" ] || { ls -l "$work/out" >&2; fail "no $(basename "$deb")"; }
echo "== $(basename "$deb")"
dpkg-deb -I "$deb" control

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = orbilo ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), expected $version"
[ "$(field Architecture)" = "$architecture" ] || fail "Architecture: $(field Architecture)"
[ "$(field Maintainer)" = "Het Orbilo-team <team@orbilo.example>" ] ||
  fail "Maintainer: $(field Maintainer)"
[ "$(field Section)" = math ] || fail "Section: $(field Section)"
[ -n "$(field Description)" ] || fail "no Description"
# The dependencies come from dpkg-shlibdeps reading the program: the Qt 6
# libraries it links, each with a version bound.
depends=$(field Depends)
for library in libqt6widgets6 libqt6gui6 libqt6core6 libc6; do
  grep -Eq "(^|, )$library(:[a-z0-9]+)? \(>= [^)]+\)" <<<"$depends" ||
    fail "Depends lacks $library: $depends"
done
# What the program uses when present: the font it is drawn with, and Qt's
# Dutch texts.
recommends=$(field Recommends)
for package in fonts-dejavu-core qt6-translations-l10n; do
  grep -Eq "(^|, )$package(\$| |,)" <<<"$recommends" || fail "Recommends lacks $package: $recommends"
done

expected_files "$id" ./usr/ >"$work/expected"
dpkg-deb -c "$deb" >"$work/contents"
awk '$1 !~ /^d/ { print $6 }' "$work/contents" | sort >"$work/files"
diff -u "$work/expected" "$work/files" || fail "package contents differ from the expected files"
grep -Eq '^-rwxr-xr-x root/root .* \./usr/bin/orbilo$' "$work/contents" ||
  fail "the program's mode or owner: $(grep '/usr/bin/orbilo' "$work/contents")"

# lintian: Debian's policy checks of the package, among them the copyright
# file, the changelog, the manual page, permissions and stripped programs.
# Errors and warnings fail; its remarks of lower severity, pedantic ones
# included, are shown.
command -v lintian >/dev/null || fail "lintian is missing (Debian package lintian)"
echo "== lintian $(basename "$deb")"
status=0
lintian --fail-on error,warning --display-info --pedantic "$deb" >"$work/lintian.log" 2>&1 ||
  status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian exit code $status"
if grep -Eq '^[EW]: ' "$work/lintian.log"; then fail "lintian: the errors or warnings above"; fi

mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
orbilo=$work/root/usr/bin/orbilo
[ -x "$orbilo" ] || fail "unpacked program is not executable"

# The hardening of a build with Debian's flags: a position-independent
# program with the stack protector, fortified functions, read-only
# relocations and immediate binding. Its own code is built with control-flow
# protection too, but Debian 12's C start-up files carry no such mark, so no
# program linked there is marked as a whole: hardening-check leaves that out.
if [ "$hardened" = hardened ]; then
  command -v hardening-check >/dev/null || fail "hardening-check is missing (Debian package devscripts)"
  echo "== hardening-check"
  hardening-check --nocfprotection "$orbilo" || fail "hardening-check: the features marked above"
  if grep -E '^[A-Z]: .* hardening-' "$work/lintian.log"; then fail "lintian: hardening tags"; fi
  # On x86, -fcf-protection reached the compiler: the program's own functions
  # begin with the landing mark of indirect branches (a program built without
  # it has two, from the C start-up files).
  if [ "$architecture" = amd64 ]; then
    count=$(objdump -d --no-show-raw-insn "$orbilo" | grep -c 'endbr64' || true)
    [ "$count" -gt 100 ] || fail "only $count endbr64 landing marks in the program"
  fi
else
  echo "== not a hardened build (ORBILO_HARDENING is off): hardening not checked"
fi

start_xvfb
export QT_QPA_PLATFORM=xcb LC_ALL=C
start_orbilo "${emulator[@]}" "$orbilo"
# The desktop entry's StartupWMClass must name the window's class.
wmclass=$(xprop -id "$window" WM_CLASS)
[ "$wmclass" = 'WM_CLASS(STRING) = "orbilo", "orbilo"' ] || fail "window class: $wmclass"

exit_through_button
echo "deb test passed"
