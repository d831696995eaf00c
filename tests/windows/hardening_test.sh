#!/usr/bin/env bash
# orbilo.exe is hardened as far as mingw-w64 allows: Windows may load it at
# any address of the 64-bit space (ASLR with high entropy: the flags and the
# relocations that make it possible), never executes its data (NX), and
# Orbilo's own functions check their stack before they return (the stack
# protector, with its guard and its failure routine linked into the program).
# Usage: hardening_test.sh <orbilo.exe as built, with its symbols> <objdump> <nm>
set -euo pipefail
exe=$1
objdump=$2
nm=$3
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

headers=$("$objdump" -p "$exe")
flags=$(sed -n '/^DllCharacteristics/,/^SizeOfStackReserve/p' <<<"$headers")
for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
  grep -qw "$flag" <<<"$flags" || fail "no $flag among the DLL characteristics: $flags"
done
"$objdump" -h "$exe" | grep -qw '\.reloc' || fail "no relocations: Windows could not move the program"

symbols=$("$nm" "$exe")
for symbol in __stack_chk_guard __stack_chk_fail; do
  grep -q " $symbol\$" <<<"$symbols" || fail "no $symbol: the stack protector is not linked in"
done
# One of Orbilo's own functions, with texts in local variables: the core's
# time to arc.
function=$(awk '$2 == "T" && $3 ~ /^_ZN6orbilo12TijdNaarBoog/ { print $3; exit }' <<<"$symbols")
[ -n "$function" ] || fail "no orbilo::TijdNaarBoog in the program's symbols"
"$objdump" -d --no-show-raw-insn "--disassemble=$function" "$exe" | grep -q 'call.*<__stack_chk_fail>' ||
  fail "orbilo::TijdNaarBoog does not check its stack"
echo "hardening test passed: $(tr -s '\t\n' ' ' <<<"$flags" | sed 's/SizeOfStackReserve.*//')stack protector"
