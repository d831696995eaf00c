#!/usr/bin/env bash
# Builds every file Orbilo ships twice from one commit, in two fresh clones in
# folders of different names, and compares them byte for byte: the Debian
# packages for amd64 and arm64, orbilo.exe, the Windows setup and zip, and
# every file of the page. Prints each file's SHA-256; names every file that
# differs, and says why with diffoscope where it is installed; and looks for
# the build folders' paths in the programs. Exits 1 if anything differs.
#
#   scripts/reproducible.sh [<commit>]   (default: HEAD; a commit, not the
#                                         work tree's uncommitted changes)
#
# Every timestamp is the commit's time (SOURCE_DATE_EPOCH, which the build
# scripts take from the last commit when it is not set). The cached Qt for
# Windows is shared by both builds, as it is by every build of this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
commit=$(git rev-parse --verify "${1:-HEAD}^{commit}")
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
export SOURCE_DATE_EPOCH

work=$(mktemp -d "${TMPDIR:-/tmp}/orbilo-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT
copies=("$work/first/orbilo" "$work/second/orbilo-built-again")

for copy in "${copies[@]}"; do
  echo "== building $commit in $copy"
  git clone --quiet --no-checkout "$root" "$copy"
  git -C "$copy" checkout --quiet --detach "$commit"
  (
    cd "$copy"
    scripts/package.sh
    scripts/package.sh arm64
    scripts/windows.sh build
    scripts/web.sh build
  ) >"$copy.log" 2>&1 || { tail -n 40 "$copy.log" >&2; echo "the build in $copy failed" >&2; exit 1; }
done

# The shipped files, relative to a clone.
version=$(sed -n 's/^project(Orbilo VERSION \([0-9.]*\).*/\1/p' "${copies[0]}/CMakeLists.txt")
shipped=(build/package/orbilo_"$version"_amd64.deb build/package/orbilo_"$version"_arm64.deb
  build/windows/app/orbilo.exe build/windows/package/orbilo-"$version"-setup.exe
  build/windows/package/orbilo-"$version"-windows-x64.zip)
while IFS= read -r file; do shipped+=("build/web/$file"); done < <(cd "${copies[0]}/build/web" && find . -type f -printf '%P\n' | sort)

differ=()
echo "== SHA-256 of the shipped files"
for file in "${shipped[@]}"; do
  a=${copies[0]}/$file b=${copies[1]}/$file
  [ -f "$a" ] && [ -f "$b" ] || { echo "missing: $file" >&2; differ+=("$file"); continue; }
  sum=$(sha256sum "$a" | cut -d' ' -f1)
  if cmp -s "$a" "$b"; then
    echo "$sum  $file"
  else
    echo "DIFFERS  $file"
    differ+=("$file")
  fi
done

# No trace of the folder a build ran in, in the programs (and in the page's
# module) as shipped.
echo "== the build folders' paths in the programs"
traces=0
unpacked=$work/unpacked
for copy in "${copies[@]}"; do
  rm -rf "$unpacked" && mkdir -p "$unpacked"
  for arch in amd64 arm64; do
    dpkg-deb -x "$copy/build/package/orbilo_${version}_$arch.deb" "$unpacked/$arch"
  done
  programs=("$unpacked"/amd64/usr/bin/orbilo "$unpacked"/arm64/usr/bin/orbilo
    "$copy/build/windows/app/orbilo.exe" "$copy/build/web/orbilo-core.wasm")
  for program in "${programs[@]}"; do
    if strings -a "$program" | grep -F -e "$work" -e "$(dirname "$copy")"; then
      echo "a build folder's path in $program"
      traces=1
    fi
  done
done

if [ ${#differ[@]} -gt 0 ] && command -v diffoscope >/dev/null; then
  for file in "${differ[@]}"; do
    echo "== diffoscope $file"
    diffoscope --text - --max-report-size 20000 "${copies[0]}/$file" "${copies[1]}/$file" || true
  done
fi
if [ ${#differ[@]} -gt 0 ] || [ "$traces" -ne 0 ]; then
  reasons=("${differ[@]}")
  [ "$traces" -eq 0 ] || reasons+=("build folders' paths in the programs")
  echo "NOT reproducible: ${reasons[*]}" >&2
  exit 1
fi
echo "reproducible: ${#shipped[@]} files, byte for byte, from commit $commit"
