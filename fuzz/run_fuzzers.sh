#!/usr/bin/env bash
# Runs every fuzz_* target of a build folder for a while, each on a copy of
# its seed corpus (fuzz/corpus/<subject>/, left as it is).
#
#   fuzz/run_fuzzers.sh <build-dir> [seconds-per-target]   (default 30)
#
# Prints, per target, libFuzzer's final line (executions and coverage). Exits
# non-zero if any target finds a crash, a broken property, a leak or a
# timeout; the input that did it is kept in <build-dir>/fuzz-findings/.
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "usage: $0 <build-dir> [seconds-per-target]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=${2:-30}
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds == 0)); then
  echo "seconds must be a positive whole number, not '$seconds'" >&2
  exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

mapfile -t targets < <(find "$build" -maxdepth 3 -type f -name 'fuzz_*' -perm -u+x | sort)
if ((${#targets[@]} == 0)); then
  echo "no fuzz_* programs in $build (configure with -DORBILO_FUZZ=ON and build first)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings="$build/fuzz-findings"
mkdir -p "$findings"

failed=()
for target in "${targets[@]}"; do
  name=$(basename "$target")
  subject=${name#fuzz_}
  corpus="$work/$subject"
  mkdir -p "$corpus"
  if [[ -d "$here/corpus/$subject" ]]; then
    cp -R "$here/corpus/$subject/." "$corpus/"
  else
    echo "note: no seed corpus for $name (looked in $here/corpus/$subject)" >&2
  fi
  log="$work/$name.log"
  echo "== $name: ${seconds}s, $(find "$corpus" -type f | wc -l) seeds"
  status=0
  "$target" "$corpus" \
    -max_total_time="$seconds" -max_len=256 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/$name-" >"$log" 2>&1 || status=$?
  if ((status == 0)); then
    grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || tail -n 3 "$log"
    grep -E '^stat::number_of_executed_units' "$log" || true
  else
    failed+=("$name")
    echo "!! $name failed (exit $status); end of its log:"
    tail -n 60 "$log"
    echo "!! inputs kept in $findings:"
    ls -1 "$findings" | grep -E "^$name-" | sed 's/^/   /' || true
  fi
done

if ((${#failed[@]} > 0)); then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "all ${#targets[@]} fuzz targets ran ${seconds}s each without a finding"
