#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" test
RASK_CMAKE_ARGS="-DRASK_BUILD_TESTS=ON ${RASK_CMAKE_ARGS:-}" "$root/scripts/build.sh"
build_dir=${RASK_BUILD_DIR:-$root/build}
cd "$build_dir"
ctest --output-on-failure -j "${RASK_TEST_JOBS:-2}" "$@"
