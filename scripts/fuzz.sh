#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz/*/Fuzz_<name>.cpp) in the clang
# AddressSanitizer and UndefinedBehaviorSanitizer build (RASK_SANITIZE=address,
# RASK_FUZZ=ON: every library instrumented for coverage), build-asan/ (or
# $RASK_FUZZ_BUILD_DIR), which scripts/sanitize.sh address shares; then runs
# each for $RASK_FUZZ_SECONDS seconds (default 8), $RASK_FUZZ_JOBS at a time
# (default 2), on a temporary copy of its seed corpus so the committed one
# stays as it is. Files under tests/fuzz/<area>/regressions/<name>/ are
# replayed as part of the corpus. Fails on any crash, leak, hang or sanitizer
# report; the failing inputs are kept in <build>/fuzz-artifacts/.
# The table ends with each target's coverage (libFuzzer's "cov", edges
# reached) and corpus size; RASK_FUZZ_LOG_DIR keeps every run's log there.
# Arguments name targets (e.g. "form_decode"); none runs them all.
# --build-only configures and builds without running.
set -euo pipefail
build_only=0
if [[ ${1:-} == --build-only ]]; then
  build_only=1
  shift
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${RASK_FUZZ_BUILD_DIR:-$root/build-asan}
seconds=${RASK_FUZZ_SECONDS:-8}
jobs=${RASK_FUZZ_JOBS:-2}
start=$(date +%s)

# Every target's source folder, by name.
declare -A area_of
for source in "$root"/tests/fuzz/*/Fuzz_*.cpp; do
  name=$(basename "$source" .cpp)
  area_of[${name#Fuzz_}]=$(dirname "$source")
done
if (($# > 0)); then
  names=("$@")
  for name in "${names[@]}"; do
    [[ -n ${area_of[$name]:-} ]] || { echo "fuzz: no target \"$name\"" >&2; exit 2; }
  done
else
  mapfile -t names < <(printf '%s\n' "${!area_of[@]}" | sort)
fi

"$root/scripts/configure_sanitized.sh" address "$build_dir"
cmake --build "$build_dir" -j "${RASK_JOBS:-$(nproc)}" --target "${names[@]/#/fuzz_}"
built=$(date +%s)
if ((build_only)); then
  echo "fuzz: built in $((built - start)) s"
  exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/rask-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The targets' own temporary files (the server's store) live and die here too.
mkdir -p "$work/tmp" "$work/logs" "$work/artifacts"

run_one() {
  local name=$1 area=$2
  local corpus="$work/corpus/$name"
  mkdir -p "$corpus"
  if [[ -d $area/corpus/$name ]]; then cp -R "$area/corpus/$name/." "$corpus/"; fi
  local extra=()
  if [[ -d $area/regressions/$name ]]; then extra=("$area/regressions/$name"); fi
  local rc=0
  TMPDIR="$work/tmp" ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build_dir/tests/fuzz/$(basename "$area")/fuzz_$name" -max_total_time="$seconds" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/$name-" "$corpus" "${extra[@]}" \
    >"$work/logs/$name.log" 2>&1 || rc=$?
  # A report that did not stop the run still fails it.
  if ((rc == 0)) && grep -qE 'runtime error:|ERROR: (Address|Leak|UndefinedBehavior)Sanitizer' "$work/logs/$name.log"; then
    rc=1
  fi
  echo "$rc" >"$work/logs/$name.rc"
}
export -f run_one
export work build_dir seconds

for name in "${names[@]}"; do printf '%s %s\n' "$name" "${area_of[$name]}"; done |
  xargs -P "$jobs" -L 1 bash -c 'run_one "$1" "$2"' _

failed=0
printf '%-20s %10s %10s %8s %8s %8s\n' target runs execs/s cov corpus result
for name in "${names[@]}"; do
  log="$work/logs/$name.log"
  rc=$(cat "$work/logs/$name.rc")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
  units=$(grep -oE 'corp: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
  result=ok
  if [[ $rc != 0 ]]; then result="FAILED($rc)"; failed=1; fi
  printf '%-20s %10s %10s %8s %8s %8s\n' "$name" "${runs:-?}" "${speed:-?}" "${cov:-?}" "${units:-?}" "$result"
done
if [[ -n ${RASK_FUZZ_LOG_DIR:-} ]]; then
  mkdir -p "$RASK_FUZZ_LOG_DIR"
  cp -R "$work/logs/." "$RASK_FUZZ_LOG_DIR/"
fi
if ((failed)); then
  mkdir -p "$build_dir/fuzz-artifacts"
  cp -R "$work/artifacts/." "$work/logs/." "$build_dir/fuzz-artifacts/" 2>/dev/null || true
  for name in "${names[@]}"; do
    if [[ $(cat "$work/logs/$name.rc") != 0 ]]; then
      echo "---- fuzz_$name"
      grep -vE '^#[0-9]+\s+(NEW|REDUCE|pulse|INITED)' "$work/logs/$name.log" | tail -60
    fi
  done
  echo "fuzz: failures; inputs and logs kept in $build_dir/fuzz-artifacts/" >&2
fi
echo "fuzz: build $((built - start)) s, runs $(($(date +%s) - built)) s"
exit "$failed"
