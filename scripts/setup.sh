#!/usr/bin/env bash
# Installs the Debian packages one kind of work needs, when they are missing:
#   scripts/setup.sh demo    build and run the rask command (scripts/play.sh)
#   scripts/setup.sh test    and build and run every test, the sanitizer and
#                            fuzz builds and the checks of .ci/run (the default)
#   scripts/setup.sh bench   and run the load benchmark (bench/server/run_load.sh)
# Safe to run again; works as root or as a user who may sudo. apt's output is
# shown only when it fails.
set -euo pipefail

# What building rask takes: the compiler and build tools, and the libraries it
# links; and the chart library the operator console serves.
demo_packages=(
  build-essential cmake ninja-build pkg-config
  libssl-dev libcurl4-openssl-dev libsqlite3-dev nlohmann-json3-dev
  libmicrohttpd-dev libargon2-dev libpq-dev libcli11-dev libicu-dev
  libjs-chart.js
)
# The tests and benchmarks, clang with its sanitizer and libFuzzer runtimes,
# the format check, the PostgreSQL server the store tests start, the openssl
# command that makes a test certificate, and Python for the scripts; the
# headless browser of the console's test; dpkg-dev and curl for the
# installed-package check.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  postgresql openssl python3 python3-cryptography
  chromium chromium-driver python3-selenium dpkg-dev curl
)
# The load generator and the static-file server the load benchmark compares against.
bench_packages=(wrk nginx)

case ${1:-test} in
  demo) packages=("${demo_packages[@]}") ;;
  test) packages=("${demo_packages[@]}" "${test_packages[@]}") ;;
  bench) packages=("${demo_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}") ;;
  *) echo "usage: scripts/setup.sh [demo|test|bench]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "setup: missing ${missing[*]}; run this as root or install sudo" >&2
    exit 1
  fi
  as_root=(sudo)
  # Ask for the password now, while the terminal is still ours.
  sudo -v
fi
log=$(mktemp "${TMPDIR:-/tmp}/rask-setup.XXXXXX")
trap 'rm -f "$log"' EXIT
# sudo clears the environment, so the non-interactive front end is passed through env.
apt_get() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -y "$@" >>"$log" 2>&1; }

echo "setup: installing ${missing[*]}"
# Package lists may be missing (a fresh image) or stale: refresh them only when the install fails.
if ! apt_get install --no-install-recommends "${missing[@]}"; then
  if ! { apt_get update && apt_get install --no-install-recommends "${missing[@]}"; }; then
    cat "$log" >&2
    echo "setup: apt-get failed (its output is above)" >&2
    exit 1
  fi
fi
