#!/usr/bin/env bash
# Sets up a fresh machine, builds the rask command and runs the demo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" rask >/dev/null
build_dir=${RASK_BUILD_DIR:-$root/build}
exec "$build_dir/tools/rask/rask" play "$@"
