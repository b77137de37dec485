#!/usr/bin/env bash
# Checks that every C++ source and header under src/, server/, tools/, tests/
# and bench/ is laid out as .clang-format says, and prints the files that are
# not. --fix formats them in place instead.
# Uses clang-format-14 (Debian's clang-format 14) when installed, else
# $CLANG_FORMAT or clang-format: other versions lay out some constructs
# differently, so the check is only stable with the version CI uses.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

fix=0
case ${1:-} in
  --fix) fix=1 ;;
  "") ;;
  *) echo "usage: scripts/check_format.sh [--fix]" >&2; exit 2 ;;
esac

if [[ -n ${CLANG_FORMAT:-} ]]; then
  clang_format=$CLANG_FORMAT
elif command -v clang-format-14 >/dev/null; then
  clang_format=clang-format-14
else
  clang_format=clang-format
fi
if ! command -v "$clang_format" >/dev/null; then
  echo "check_format: $clang_format not found (scripts/setup.sh test installs it)" >&2
  exit 2
fi
version=$("$clang_format" --version)
if [[ $version != *"version 14."* ]]; then
  echo "check_format: warning: $version is not clang-format 14; its layout may differ from CI's" >&2
fi

# In a git checkout: tracked and new files alike, so a file not yet added is
# checked too, and ignored ones are not. Elsewhere (an exported tree): every file.
list_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard -- src server tools tests bench
  else
    find src server tools tests bench -type f -print0
  fi
}
files=()
while IFS= read -r -d '' file; do
  [[ -f $file ]] && files+=("$file")
done < <(list_files | grep -zE '\.(cpp|cc|cxx|h|hh|hpp|ipp|inl)$' | sort -zu)
if ((${#files[@]} == 0)); then
  echo "check_format: no C++ files found" >&2
  exit 2
fi

jobs=${RASK_JOBS:-$(nproc)}
if ((fix)); then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -n 32 "$clang_format" -i
  echo "check_format: formatted ${#files[@]} files"
  exit 0
fi

export clang_format
mapfile -t bad < <(printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -n 32 bash -c \
  'for f; do "$clang_format" --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' _ | sort)
if ((${#bad[@]} > 0)); then
  echo "check_format: ${#bad[@]} of ${#files[@]} files are not formatted:"
  printf '  %s\n' "${bad[@]}"
  echo "check_format: run scripts/check_format.sh --fix"
  exit 1
fi
echo "check_format: ${#files[@]} files formatted"
