#!/usr/bin/env bash
# The page's main paths in WebKitGTK (engines_test.mjs), on an X server of
# its own, in namespaces of its own (so that the port its WebDriver is given
# stays free for it), in Dutch. Debian's WebKit takes its language from the
# locale: nl_NL.UTF-8 is built into <locale folder> once.
#   webkit_test.sh <locale folder>
set -euo pipefail
locales=$1
# shellcheck source=../lib/harness.sh
source "$(dirname "$0")/../lib/harness.sh"
isolate "$@"

# Built once, under a lock: two runs at a time build it once.
mkdir -p "$locales"
exec 9>"$locales/.lock"
flock 9
[ -e "$locales/nl_NL.UTF-8/LC_CTYPE" ] ||
  logged localedef localedef -i nl_NL -f UTF-8 "$locales/nl_NL.UTF-8"
exec 9>&-
start_xvfb 1280x1024x24
LOCPATH=$locales LANG=nl_NL.UTF-8 LC_ALL=nl_NL.UTF-8 ORBILO_ENGINE=webkit node --test engines_test.mjs
