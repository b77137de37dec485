#!/usr/bin/env bash
# Configures and builds into build/ (or $RASK_BUILD_DIR). Arguments are target names.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${RASK_BUILD_DIR:-$root/build}
jobs=${RASK_JOBS:-$(nproc)}
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${RASK_BUILD_TYPE:-RelWithDebInfo} \
  -DRASK_WERROR=${RASK_WERROR:-OFF} ${RASK_CMAKE_ARGS:-} >/dev/null
# Arguments name targets; none builds everything.
targets=()
if (($# > 0)); then
  targets=(--target "$@")
fi
cmake --build "$build_dir" -j "$jobs" "${targets[@]}"
