#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz/*/Fuzz_<name>.cpp) with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer, every library instrumented
# for coverage, into build-fuzz/ (or $RASK_FUZZ_BUILD_DIR); then runs each for
# $RASK_FUZZ_SECONDS seconds (default 8), $RASK_FUZZ_JOBS at a time (default
# 2), on a temporary copy of its seed corpus so the committed one stays as it
# is. Files under tests/fuzz/<area>/regressions/<name>/ are replayed as part
# of the corpus. Fails on any crash, leak, hang or sanitizer report; the
# failing inputs are kept in <build>/fuzz-artifacts/.
# Arguments name targets (e.g. "form_decode"); none runs them all.
# --build-only configures and builds without running (CI then builds the unit
# tests in the same folder and runs them under the same sanitizers).
set -euo pipefail
build_only=0
if [[ ${1:-} == --build-only ]]; then
  build_only=1
  shift
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${RASK_FUZZ_BUILD_DIR:-$root/build-fuzz}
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

# -O1 with line tables keeps the build quick and the reports readable;
# without NDEBUG the project's assertions stay armed.
san="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRASK_WERROR=ON \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DRASK_BUILD_BENCH=OFF -DRASK_FUZZ=ON \
  "-DCMAKE_CXX_FLAGS=$san" "-DCMAKE_C_FLAGS=$san" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" \
  >/dev/null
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
printf '%-20s %10s %10s %8s\n' target runs execs/s result
for name in "${names[@]}"; do
  log="$work/logs/$name.log"
  rc=$(cat "$work/logs/$name.rc")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  result=ok
  if [[ $rc != 0 ]]; then result="FAILED($rc)"; failed=1; fi
  printf '%-20s %10s %10s %8s\n' "$name" "${runs:-?}" "${speed:-?}" "$result"
done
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
