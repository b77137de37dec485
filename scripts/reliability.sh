#!/usr/bin/env bash
# The reliability campaigns in their long, by-hand form (their short forms
# are CTest cases with the label "reliability" and run with every test):
#   crash     SIGKILL and restart cycles of rask serve under a mixed write
#             load, on SQLite ($RASK_CRASH_CYCLES, default 1000) and on
#             PostgreSQL when one can be started ($RASK_PG_CRASH_CYCLES,
#             default 100), and the SIGTERM check
#   catalogue the bad-input catalogue (the same in CI: it takes seconds)
#   store     the store faults: lock, full disk, read-only folder, PostgreSQL
#             stopped and started
#   client    the client's network-fault tables
#   fuzz      every fuzz target for $RASK_FUZZ_SECONDS (default 600) each
# Arguments name campaigns; none runs them all. Each prints its figures, the
# lines docs/reliability.md quotes. Builds build/ first (scripts/build.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${RASK_BUILD_DIR:-$root/build}
campaigns=("$@")
((${#campaigns[@]} > 0)) || campaigns=(crash catalogue store client fuzz)
for campaign in "${campaigns[@]}"; do
  case $campaign in
    crash | catalogue | store | client | fuzz) ;;
    *) echo "reliability: no campaign \"$campaign\" (crash catalogue store client fuzz)" >&2; exit 2 ;;
  esac
done

"$root/scripts/build.sh" rask test_reliability_server test_reliability_postgres test_reliability_client
tests="$build_dir/tests/reliability"
failed=0
for campaign in "${campaigns[@]}"; do
  case $campaign in
    crash)
      RASK_CRASH_CYCLES=${RASK_CRASH_CYCLES:-1000} "$tests/test_reliability_server" \
        --gtest_filter='CrashRestart.*' || failed=1
      RASK_CRASH_CYCLES=${RASK_PG_CRASH_CYCLES:-100} "$tests/test_reliability_postgres" \
        --gtest_filter='*Sigkill' || failed=1
      ;;
    catalogue) "$tests/test_reliability_server" --gtest_filter='BadInputCatalogue.*' || failed=1 ;;
    store)
      "$tests/test_reliability_server" --gtest_filter='StoreFaults.*' || failed=1
      "$tests/test_reliability_postgres" --gtest_filter='*StopsAndStartsAgain' || failed=1
      ;;
    client) "$tests/test_reliability_client" --gtest_brief=1 || failed=1 ;;
    fuzz) RASK_FUZZ_SECONDS=${RASK_FUZZ_SECONDS:-600} "$root/scripts/fuzz.sh" || failed=1 ;;
  esac
done
exit "$failed"
