#!/usr/bin/env bash
# Configures a clang build with sanitizers: `address` (AddressSanitizer and
# UndefinedBehaviorSanitizer, with the fuzz targets, so scripts/sanitize.sh
# and scripts/fuzz.sh share one folder) or `thread` (ThreadSanitizer).
#   scripts/configure_sanitized.sh address|thread BUILD_DIR
# -O1 with line tables keeps the build quick and the reports readable;
# without NDEBUG the project's assertions stay armed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-}
build_dir=${2:-}
case $mode in
  address) extra=(-DRASK_FUZZ=ON) ;;
  thread) extra=(-DRASK_FUZZ=OFF) ;;
  *) echo "usage: scripts/configure_sanitized.sh address|thread BUILD_DIR" >&2; exit 2 ;;
esac
[[ -n $build_dir ]] || { echo "configure_sanitized: no build folder given" >&2; exit 2; }
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DRASK_WERROR="${RASK_WERROR:-OFF}" \
  -DRASK_SANITIZE="$mode" "${extra[@]}" -DRASK_BUILD_TESTS=ON -DRASK_BUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
  >/dev/null
