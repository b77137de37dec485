#!/usr/bin/env bash
# Builds the tests that carry the given CTest labels with clang and a
# sanitizer, then runs them; any sanitizer report fails its test.
#   scripts/sanitize.sh address|thread LABEL... [-- CTEST_ARGS...]
# e.g. `scripts/sanitize.sh address unit` or `scripts/sanitize.sh thread server net`.
# address: AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/
# (shared with scripts/fuzz.sh); thread: ThreadSanitizer, in build-tsan/.
# $RASK_SAN_BUILD_DIR overrides the folder; $RASK_TEST_JOBS tests run at once
# (default 2).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: scripts/sanitize.sh address|thread LABEL... [-- CTEST_ARGS...]"
mode=${1:-}
case $mode in
  address) build_dir=${RASK_SAN_BUILD_DIR:-$root/build-asan} ;;
  thread) build_dir=${RASK_SAN_BUILD_DIR:-$root/build-tsan} ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
shift
labels=()
while (($# > 0)) && [[ $1 != -- ]]; do
  labels+=("$1")
  shift
done
[[ ${1:-} == -- ]] && shift
((${#labels[@]} > 0)) || { echo "$usage" >&2; exit 2; }

start=$(date +%s)
"$root/scripts/configure_sanitized.sh" "$mode" "$build_dir"
targets=()
for label in "${labels[@]}"; do targets+=("tests_${label//\//_}"); done
cmake --build "$build_dir" -j "${RASK_JOBS:-$(nproc)}" --target "${targets[@]}"
built=$(date +%s)

# Reports stop the process at once so the failing test names the fault.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
selection=$(IFS='|'; echo "^(${labels[*]})\$")
rc=0
(cd "$build_dir" && ctest --output-on-failure --no-tests=error -j "${RASK_TEST_JOBS:-2}" -L "$selection" "$@") || rc=$?
echo "sanitize ($mode): build $((built - start)) s, tests $(($(date +%s) - built)) s"
exit "$rc"
