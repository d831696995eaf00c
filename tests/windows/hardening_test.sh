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
# shellcheck source=../lib/harness.sh
source "$(dirname "$0")/../lib/harness.sh"
symbols=$work/symbols
# objdump's output is read whole, never through a pipe into `grep -q`: grep
# ends at the first match, and an objdump still writing then ends with
# SIGPIPE, which fails the pipe (pipefail) although the line was there.

headers=$("$objdump" -p "$exe") || fail "$objdump -p $exe"
flags=$(sed -n '/^DllCharacteristics/,/^SizeOfStackReserve/p' <<<"$headers")
for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
  grep -qw "$flag" <<<"$flags" || fail "no $flag among the DLL characteristics: $flags"
done
sections=$("$objdump" -h "$exe") || fail "$objdump -h $exe"
grep -qw '\.reloc' <<<"$sections" || fail "no relocations: Windows could not move the program"

"$nm" -n "$exe" >"$symbols"
for symbol in __stack_chk_guard __stack_chk_fail; do
  grep -q " $symbol\$" "$symbols" || fail "no $symbol: the stack protector is not linked in"
done
# One of Orbilo's own functions, with texts in local variables: the core's
# time to arc.
# Its code runs from its address to the next symbol's.
read -r start end < <(awk 'found { print $1; exit }
  $2 == "T" && $3 ~ /^_ZN6orbilo12TijdNaarBoog/ { printf "%s ", $1; found = 1 }' "$symbols") || true
[ -n "${end:-}" ] || fail "no orbilo::TijdNaarBoog in the program's symbols"
# It puts the guard on its stack and, before it returns, compares it and jumps
# to a call of the failure routine when it changed (GCC keeps that call apart,
# with the cold code).
code=$("$objdump" -d --no-show-raw-insn --start-address="0x$start" --stop-address="0x$end" "$exe") ||
  fail "$objdump -d $exe"
[ "$(grep -c '<\.refptr\.__stack_chk_guard>' <<<"$code")" -ge 2 ] ||
  fail "orbilo::TijdNaarBoog does not put the guard on its stack and check it"
checked=
for target in $(grep -A3 '<\.refptr\.__stack_chk_guard>' <<<"$code" | awk '$2 == "jne" { print $3 }'); do
  there=$("$objdump" -d --no-show-raw-insn --start-address="0x$target" \
    --stop-address="$((0x$target + 16))" "$exe") || fail "$objdump -d $exe at 0x$target"
  grep -q 'call.*<__stack_chk_fail>' <<<"$there" && checked=yes
done
[ -n "$checked" ] || fail "orbilo::TijdNaarBoog does not call __stack_chk_fail when its guard changed"
echo "hardening test passed: $(tr -s '\t\n' ' ' <<<"$flags" | sed 's/SizeOfStackReserve.*//')stack protector"
