#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there: the
# exact list of files, the desktop entry (desktop-file-validate), the AppStream
# metadata (appstreamcli, pedantic, as a file and as an installed tree), that
# the files name each other and the project's version, the manual page's keys
# and exit codes, and the icons (pixel copies of the XPM pictures).
# Usage: install_test.sh <build folder> <icon_check> <id> <version> <icon.xpm> <icon-16.xpm>
set -euo pipefail
build=$1
icon_check=$2
id=$3
version=$4
xpm=$5
xpm16=$6
# shellcheck source=../lib/harness.sh
source "$(dirname "$0")/../lib/harness.sh"
# shellcheck source=files.sh
source "$(dirname "$0")/files.sh"
prefix=$work/prefix

logged install cmake --install "$build" --prefix "$prefix"

expected_files "$id" "" >"$work/expected"
(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort) >"$work/installed"
diff -u "$work/expected" "$work/installed" || fail "installed files differ from the expected files"
[ -x "$prefix/bin/orbilo" ] || fail "bin/orbilo is not executable"
head -c 4 "$prefix/bin/orbilo" | grep -q 'ELF' || fail "bin/orbilo is not a program"

desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml

# desktop-file-validate exits non-zero on errors and prints warnings and hints
# without failing: all three count here. A hint says for instance that the
# entry has more than one main category, which lists it twice in some menus.
echo "== desktop-file-validate $id.desktop"
status=0
desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 || status=$?
cat "$work/desktop.log"
[ "$status" -eq 0 ] || fail "desktop-file-validate exit code $status"
[ -s "$work/desktop.log" ] && fail "desktop-file-validate: the remarks above"

# appstreamcli: only the two remarks on the component id itself are allowed
# (it keeps its capital, and 'example' is no known top-level domain); anything
# else, of any severity, fails.
allowed='^ *[IP]: [^ ]+: (cid-maybe-not-rdns|cid-contains-uppercase-letter) '
appstream() {
  echo "== appstreamcli $*"
  local status=0
  appstreamcli "$@" >"$work/appstream.log" 2>&1 || status=$?
  cat "$work/appstream.log"
  [ "$status" -eq 0 ] || fail "appstreamcli $1: exit code $status"
  if grep -E '^ *[EWIP]: ' "$work/appstream.log" | grep -Ev "$allowed"; then
    fail "appstreamcli $1: the remarks above"
  fi
}
appstream validate --no-net --pedantic "$metainfo"
# The tree: the metadata together with the desktop entry and icons it names.
appstream validate-tree --no-net --pedantic "$prefix"

# The files name each other: the entry starts the installed program under its
# own window class and shows the installed icon; the metadata describes this
# entry and this program at the project's version.
value() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(value Exec)" = "orbilo" ] || fail "Exec=$(value Exec), expected the installed program orbilo"
[ "$(value Icon)" = "$id" ] || fail "Icon=$(value Icon), expected $id"
[ "$(value StartupWMClass)" = "orbilo" ] || fail "StartupWMClass=$(value StartupWMClass)"
[ "$(value Name)" = "Orbilo" ] || fail "Name=$(value Name)"
python3 - "$metainfo" "$id" "$version" <<'EOF' || fail "metadata"
import sys
import xml.etree.ElementTree as ET

path, app_id, version = sys.argv[1:]
root = ET.parse(path).getroot()
LANG = "{http://www.w3.org/XML/1998/namespace}lang"
problems = []


def expect(what, got, wanted):
    if got != wanted:
        problems.append(f"{what}: {got!r}, expected {wanted!r}")


expect("id", root.findtext("id"), app_id)
expect("launchable", root.findtext("launchable[@type='desktop-id']"), app_id + ".desktop")
expect("binary", root.findtext("provides/binary"), "orbilo")
expect("homepage", root.findtext("url[@type='homepage']"), "https://orbilo.example")
releases = root.findall("releases/release")
expect("newest release", releases[0].get("version") if releases else None, version)
for tag in ("name", "summary"):
    if root.find(tag) is None:
        problems.append(f"no {tag}")
if not [e for e in root.findall("summary") if e.get(LANG) == "nl"]:
    problems.append("no Dutch summary")
if not [e for e in root.iter("p") if e.get(LANG) == "nl"]:
    problems.append("no Dutch description")
for image in root.iter("image"):
    if not (image.text or "").startswith("https://"):
        problems.append(f"screenshot not at an https address: {image.text!r}")
if root.find("screenshots/screenshot/image") is None:
    problems.append("no screenshot")
for problem in problems:
    print("FAIL:", problem, file=sys.stderr)
sys.exit(1 if problems else 0)
EOF

# The manual page as man shows it: the keys of the buttons that Tab passes
# by, and the exit codes.
page=$(MANWIDTH=80 man -l "$prefix/share/man/man1/orbilo.1.gz" 2>"$work/man.log") ||
  { cat "$work/man.log" >&2; fail "man -l orbilo.1.gz"; }
for key in F1 Ctrl+Q Ctrl+Shift+A Ctrl+Shift+B Shift+F10; do
  grep -Eq "(^| )${key//+/\\+}( |[.;,)]|\$)" <<<"$page" || fail "the manual page does not name $key"
done
for code in 0 1 2; do
  grep -Eq "^ {7}$code +" <<<"$page" || fail "the manual page lists no exit status $code"
done

"$icon_check" png "$xpm" "$xpm16" "$prefix/share/icons/hicolor" "$id" || fail "icons"
echo "install test passed"
