#!/usr/bin/env bash
# Sets up a fresh machine with what the demo needs, builds the rask command and runs the demo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" demo
"$root/scripts/build.sh" rask >/dev/null
build_dir=${RASK_BUILD_DIR:-$root/build}
exec "$build_dir/tools/rask/rask" play "$@"
