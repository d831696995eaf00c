#!/usr/bin/env bash
# Installs what is missing, builds Orbilo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/app/orbilo "$@"
