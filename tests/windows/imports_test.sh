#!/usr/bin/env bash
# orbilo.exe is one program that needs no DLL beside it: every DLL it imports
# is one of Windows' own (an API set, api-ms-win-*, or a DLL in the system
# folder of a Wine prefix, which holds Windows' set), and none is Qt's or a
# run-time of the compiler.
# Usage: imports_test.sh <orbilo.exe> <objdump>
set -euo pipefail
exe=$1
objdump=$2
# shellcheck source=../lib/harness.sh
source "$(dirname "$0")/../lib/harness.sh"
[ -d "${WINEPREFIX:-}/drive_c/windows/system32" ] || fail "needs a Wine prefix in WINEPREFIX"

mapfile -t dlls < <("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -fu)
[ ${#dlls[@]} -gt 0 ] || fail "no imports found in $exe"
echo "imports: ${dlls[*]}"
for dll in "${dlls[@]}"; do
  case "${dll,,}" in
    qt*.dll | libstdc++* | libgcc* | libwinpthread* | libssp* | zlib*.dll | libpng*)
      fail "$dll would have to stand beside the program" ;;
    api-ms-win-*) continue ;;  # resolved by the loader, not a file
  esac
  # No pipe into grep -q here: its early exit would end ls with SIGPIPE.
  [ -n "$(find "$WINEPREFIX/drive_c/windows/system32" -maxdepth 1 -iname "$dll" -print -quit)" ] ||
    fail "$dll is not a DLL of Windows"
done
echo "imports test passed"
