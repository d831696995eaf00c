#!/usr/bin/env bash
# The scalable icon renders (rsvg-convert, as the desktop's icon loaders use
# librsvg) at the sizes where it replaces the pixel pictures and at 32 pixels,
# and at each looks like the 32-pixel XPM picture of the same design.
# Usage: svg_icon_test.sh <icon.svg> <icon_check> <icon.xpm>
set -euo pipefail
svg=$1
icon_check=$2
xpm=$3
# shellcheck source=../lib/harness.sh
source "$(dirname "$0")/../lib/harness.sh"

command -v rsvg-convert >/dev/null || fail "rsvg-convert is missing (Debian package librsvg2-bin)"
for size in 32 64 128 256; do
  rsvg-convert --width "$size" --height "$size" "$svg" -o "$work/$size.png" ||
    fail "rsvg-convert at $size pixels"
  "$icon_check" like "$work/$size.png" "$xpm" || fail "the drawing at $size pixels"
done
echo "svg icon test passed"
