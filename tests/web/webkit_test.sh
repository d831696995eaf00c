#!/usr/bin/env bash
# The page's main paths in WebKitGTK (engines_test.mjs), on an X server of
# its own, in Dutch. Debian's WebKit takes its language from the locale:
# nl_NL.UTF-8 is built into <locale folder> once.
#   webkit_test.sh <locale folder>
set -euo pipefail
locales=$1
if [ ! -e "$locales/nl_NL.UTF-8/LC_CTYPE" ]; then
  mkdir -p "$locales"
  localedef -i nl_NL -f UTF-8 "$locales/nl_NL.UTF-8"
fi
export LOCPATH=$locales LANG=nl_NL.UTF-8 LC_ALL=nl_NL.UTF-8 ORBILO_ENGINE=webkit
exec xvfb-run -a -s "-screen 0 1280x1024x24" node --test engines_test.mjs
