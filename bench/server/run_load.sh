#!/usr/bin/env bash
# Load benchmark of `rask serve` beside nginx serving a small static file (the
# HTTP ceiling of this machine). Not part of the tests: run it by hand.
#
#   bench/server/run_load.sh [path/to/rask] [seconds per run]
#
# Server and nginx are pinned to two cores (SERVER_CPUS, default 0,1), wrk to
# others (CLIENT_CPUS, default 2-5). Prints a Markdown table of req/s and
# p50/p99 latency for progress save (typ 1), play time (typ 3), ban check and
# sign-in at 16, 256 and 1,024 connections, and the time a fresh connection
# waits for its answer while 256 connections keep the server busy.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
rask=${1:-$root/build/tools/rask/rask}
seconds=${2:-10}
server_cpus=${SERVER_CPUS:-0,1}
client_cpus=${CLIENT_CPUS:-2-5}
accounts=${ACCOUNTS:-200}
work=$(mktemp -d)
chmod 755 "$work"  # nginx workers run as an unprivileged user
secret="bench-secret-$RANDOM$RANDOM"
server_pid=""; nginx_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# --- nginx, static file ---------------------------------------------------------
nginx_port=$(free_port)
mkdir -p "$work/www" "$work/nginx"
printf 'success' > "$work/www/static.txt"
cat > "$work/nginx/nginx.conf" <<CONF
worker_processes 2;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  keepalive_requests 1000000;
  server { listen 127.0.0.1:$nginx_port; root $work/www; }
}
CONF
taskset -c "$server_cpus" nginx -c "$work/nginx/nginx.conf" -p "$work/nginx" &
nginx_pid=$!

# --- rask serve -----------------------------------------------------------------
port=$(free_port)
echo "$secret" > "$work/secret"
taskset -c "$server_cpus" "$rask" serve --listen "127.0.0.1:$port" --db "sqlite:$work/bench.db" \
  --secret-file "$work/secret" --content "$root/content" --metrics off --access-log "$work/access.log" \
  --outbox "$work/outbox" --max-connections 8192 --login-failures-per-address 100000000 > "$work/serve.out" 2>&1 &
server_pid=$!
for _ in $(seq 100); do grep -q listening "$work/serve.out" 2>/dev/null && break; sleep 0.1; done
base="http://127.0.0.1:$port/php"

# Accounts and request bodies (hashes computed here; Lua has no MD5).
python3 - "$secret" "$accounts" "$work" "$base" <<'PY'
import hashlib, sys, urllib.parse, urllib.request
secret, n, work, base = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
md5 = lambda s: hashlib.md5(s.encode()).hexdigest()
names = [f"bench{i}" for i in range(n)]
for name in names:
    form = {"name": name, "nick": name, "password": "pw-" + name, "kills": "0", "deaths": "0", "score": "0",
            "coins": "0", "email": "none", "multiemail": "0", "emailVerification": "1", "uIP": "",
            "hash": md5(name + "pw-" + name + secret)}
    body = urllib.parse.urlencode(form).encode()
    reply = urllib.request.urlopen(base + "/ke_RegisterWithEmail.php", body).read().decode()
    assert reply == "success", reply
def write(kind, forms):
    with open(f"{work}/{kind}.lua", "w") as f:
        f.write("return {\n" + ",\n".join('"' + urllib.parse.urlencode(x) + '"' for x in forms) + "\n}\n")
write("progress", [{"kills": i % 50, "deaths": i % 7, "score": i * 10, "name": nm, "typ": 1, "hash": md5(nm + secret)}
                   for i, nm in enumerate(names)])
write("playtime", [{"playTime": 60, "name": nm, "typ": 3, "hash": md5(nm + secret)} for nm in names])
write("bancheck", [{"typ": 1, "name": nm} for nm in names])
write("signin", [{"name": nm, "password": "pw-" + nm} for nm in names])
PY

run_wrk() {  # name path bodies connections -> "req/s p50 p99 errors"
  local out
  out=$(RASK_BENCH_BODIES="$3" RASK_BENCH_PATH="$2" taskset -c "$client_cpus" \
        wrk -t4 -c "$4" -d "${seconds}s" --timeout 5s --latency ${3:+-s "$root/bench/server/load.lua"} \
        "http://127.0.0.1:$1$2" 2>&1)
  local rps p50 p99 errors non2xx
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  p50=$(awk '$1=="50%" {print $2}' <<<"$out")
  p99=$(awk '$1=="99%" {print $2}' <<<"$out")
  errors=$(awk '/Socket errors/ {gsub(",",""); print $4+$6+$8+$10}' <<<"$out")
  non2xx=$(awk '/Non-2xx/ {print $5}' <<<"$out")
  echo "${rps:-0} ${p50:--} ${p99:--} $(( ${errors:-0} + ${non2xx:-0} ))"
}

fresh_connection_ms() {  # a new connection's answer time while wrk keeps 256 connections busy
  RASK_BENCH_BODIES="$work/progress.lua" RASK_BENCH_PATH="/php/ke_DataBase.php" taskset -c "$client_cpus" \
    wrk -t4 -c 256 -d "$((seconds + 2))s" -s "$root/bench/server/load.lua" "http://127.0.0.1:$port/php/ke_DataBase.php" \
    >/dev/null 2>&1 &
  local wrk_pid=$!
  sleep 2
  local worst=0
  for _ in $(seq 20); do
    local t
    t=$(curl -s -o /dev/null -w '%{time_total}' "$base/ke_Init.php")
    worst=$(python3 -c "print(max($worst, $t * 1000))")
    sleep 0.2
  done
  wait "$wrk_pid" || true
  printf '%.1f' "$worst"
}

echo "| workload | connections | req/s | p50 | p99 | errors |"
echo "|---|---|---|---|---|---|"
for c in 16 256 1024; do
  read -r rps p50 p99 err <<<"$(run_wrk "$nginx_port" /static.txt "" "$c")"
  echo "| nginx static file | $c | $rps | $p50 | $p99 | $err |"
done
for kind in progress playtime bancheck fresh signin; do
  if [ "$kind" = fresh ]; then
    # Before the sign-ins: a queue of Argon2id checks left behind by wrk would
    # delay everything after it.
    echo "| fresh connection during 256-connection progress saves (worst of 20) | 1 | - | - | $(fresh_connection_ms) ms | - |"
    continue
  fi
  case $kind in
    progress) path=/php/ke_DataBase.php; label="progress save (typ 1)";;
    playtime) path=/php/ke_DataBase.php; label="play time (typ 3)";;
    bancheck) path=/php/ke_BanList.php; label="ban check (typ 1)";;
    signin) path=/php/ke_Login.php; label="sign-in (Argon2id)";;
  esac
  for c in 16 256 1024; do
    read -r rps p50 p99 err <<<"$(run_wrk "$port" "$path" "$work/$kind.lua" "$c")"
    echo "| $label | $c | $rps | $p50 | $p99 | $err |"
  done
done
echo "Access log lines written: $(wc -l < "$work/access.log")"
