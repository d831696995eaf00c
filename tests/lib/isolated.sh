#!/usr/bin/env bash
# Runs a command in namespaces of its own (isolate in harness.sh): the
# servers, browsers and drivers it starts see no other test's ports, and
# whatever of them is left when it ends is ended and waited for.
# Usage: isolated.sh <command>...
set -euo pipefail
# shellcheck source=harness.sh
source "$(dirname "$0")/harness.sh"
isolate "$@"
status=0
"$@" || status=$?
exit "$status"
