#!/usr/bin/env bash
# The Debian package as an operator gets it: builds it from the build folder
# (RASK_BUILD_DIR, default build/), installs it with dpkg -i, starts the
# installed `rask serve --config FILE` from /, has 5 `rask play` players pass
# against it, stops it with SIGTERM (exit 0, and the tickets the players
# filed are all in the store), and removes the package again, also when a
# step fails. Needs root (CI runs as root) and the package's dependencies
# (scripts/setup.sh test installs them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${RASK_BUILD_DIR:-$root/build}
if [[ $(id -u) -ne 0 ]]; then
  echo "package_check: dpkg -i needs root" >&2
  exit 1
fi
if dpkg-query -W -f='${Status}' rask 2>/dev/null | grep -q "installed"; then
  # Left by a run that was stopped before it could clean up.
  echo "package_check: removing the rask package installed before"
  dpkg --purge rask >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/rask-package.XXXXXX")
server_pid=
cleanup() {
  if [[ -n $server_pid ]] && kill -0 "$server_pid" 2>/dev/null; then kill -KILL "$server_pid" || true; fi
  dpkg --purge rask >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "package_check: building the package"
(cd "$build_dir" && rm -f rask_*.deb && cpack -G DEB >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log" >&2
  exit 1
}
package=$(ls "$build_dir"/rask_*.deb)
dpkg-deb -I "$package" | grep -E "^ (Package|Version|Depends):"

echo "package_check: dpkg -i $(basename "$package")"
dpkg -i "$package" >"$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log" >&2
  exit 1
}
for installed in /usr/bin/rask /usr/share/rask/content/GameData.json /usr/share/rask/console/console.css \
  /usr/lib/systemd/system/rask-serve.service /etc/rask/serve.conf /usr/share/doc/rask/operating.md; do
  [[ -e $installed ]] || { echo "package_check: $installed is missing" >&2; exit 1; }
done
getent passwd rask >/dev/null || { echo "package_check: the rask user was not made" >&2; exit 1; }
if command -v systemd-analyze >/dev/null; then
  systemd-analyze verify /usr/lib/systemd/system/rask-serve.service
fi

# The installed sample, pointed at a folder of this run and at free ports.
head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$work/secret"
head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$work/social-key"
chmod 600 "$work/secret" "$work/social-key"
mkdir "$work/outbox"
sed -e "s|^listen = .*|listen = \"127.0.0.1:0\"|" \
  -e "s|^db = .*|db = \"sqlite:$work/rask.db\"|" \
  -e "s|^secret-file = .*|secret-file = \"$work/secret\"|" \
  -e "s|^outbox = .*|outbox = \"$work/outbox\"|" \
  -e "s|^# social-token-key-file = .*|social-token-key-file = \"$work/social-key\"|" \
  -e "s|^metrics = .*|metrics = \"127.0.0.1:0\"|" \
  -e "s|^access-log = .*|access-log = \"$work/access.log\"|" \
  -e "s|^console = .*|console = \"127.0.0.1:0\"|" \
  -e "s|^console-audit-log = .*|console-audit-log = \"$work/audit.log\"|" \
  /etc/rask/serve.conf >"$work/serve.conf"

echo "package_check: /usr/bin/rask serve --config serve.conf (from /)"
(cd / && exec /usr/bin/rask serve --config "$work/serve.conf" >"$work/serve.out" 2>&1) &
server_pid=$!
url=
for _ in $(seq 100); do
  url=$(sed -n 's|^rask serve: listening on \(http://[^ ]*\) .*|\1|p' "$work/serve.out")
  [[ -n $url ]] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ -z $url ]]; then
  echo "package_check: the installed server did not start:" >&2
  cat "$work/serve.out" >&2
  exit 1
fi
console=$(sed -n 's|^rask serve: operator console on \(http://[^ ]*\)$|\1|p' "$work/serve.out")
echo "package_check: serving on $url, console on $console"
curl -fsS -o /dev/null "${console}signin"
curl -fsS -o /dev/null "${console}static/chart.js"

echo "package_check: /usr/bin/rask play --server $url --players 5"
/usr/bin/rask play --server "$url" --secret-file "$work/secret" --mailbox "$work/outbox" \
  --social-token-key-file "$work/social-key" --players 5 --seed 7 --json "$work/play.json" -q

kill -TERM "$server_pid"
status=0
wait "$server_pid" || status=$?
server_pid=
if [[ $status -ne 0 ]]; then
  echo "package_check: rask serve ended with $status after SIGTERM:" >&2
  cat "$work/serve.out" >&2
  exit 1
fi
filed=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["flows"].get("support-ticket", {}).get("completed", 0))' "$work/play.json")
stored=$(/usr/bin/rask admin --db "sqlite:$work/rask.db" tickets --all | grep -c '^#' || true)
if [[ $stored -lt $filed ]]; then
  echo "package_check: $filed tickets were filed but the store holds $stored" >&2
  exit 1
fi
echo "package_check: stopped with exit 0; $stored of $filed filed tickets in the store"

dpkg --purge rask >/dev/null
[[ ! -e /usr/bin/rask ]] || { echo "package_check: /usr/bin/rask is still there after removal" >&2; exit 1; }
echo "package_check: removed; done"
