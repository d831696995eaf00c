#!/usr/bin/env bash
# Starts Wine's desktop for the tests that show a window: start_desktop.exe
# under Wine, with Wine's output in a log of its own, which a failure shows.
# The desktop process inherits that output and can outlive the program that
# started it, and ctest waits until nothing holds a test's output open.
# Usage: start_desktop.sh <wine> <start_desktop.exe>
set -euo pipefail
# shellcheck source=../lib/harness.sh
source "$(dirname "$0")/../lib/harness.sh"
logged start_desktop "$@"
