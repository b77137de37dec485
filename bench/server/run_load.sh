#!/usr/bin/env bash
# Load benchmark of `rask serve` beside nginx serving a small static file (the
# HTTP ceiling of this machine). Not part of the tests: run it by hand.
#
#   bench/server/run_load.sh [--json FILE] [path/to/rask] [seconds per run]
#
# --json FILE also writes the table as JSON (one object per row, with the
# share of the nginx rate at the same connection count), so that a later run
# can be compared with this one.
#
# Server and nginx are pinned to two cores (SERVER_CPUS, default 0,1), wrk to
# others (CLIENT_CPUS, default 2-5). Prints a Markdown table of req/s, the
# answers served (2xx) per second and their share of the nginx rate, p50/p99
# latency, client time-outs, non-2xx answers (a shed sign-in is a 503) and
# other socket errors for the reads
# (ban check, init, user limit, ranking), progress save (typ 1), play time
# (typ 3) and sign-in at 16, 256 and 1,024 connections, and the time a fresh connection
# waits for its answer while 256 connections keep the server busy (see
# fresh_probe.py), then the sign-ins served per second per server core.
#
# For experiments: WORKLOADS (default "nginx bancheck init userlimit ranking
# progress playtime fresh signin"), CONNECTIONS (default "16 256 1024") and SERVER_ARGS (extra
# options of rask serve, e.g. "--threads 4"); PROFILE=FILE records the
# server with perf (call graphs) for the whole run.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
json_out=""
if [ "${1:-}" = "--json" ]; then
  [ -n "${2:-}" ] || { echo "usage: run_load.sh [--json FILE] [rask] [seconds]" >&2; exit 2; }
  json_out=$2; shift 2
fi
rask=${1:-$root/build/tools/rask/rask}
seconds=${2:-10}
server_cpus=${SERVER_CPUS:-0,1}
client_cpus=${CLIENT_CPUS:-2-5}
accounts=${ACCOUNTS:-200}
workloads=${WORKLOADS:-nginx bancheck init userlimit ranking progress playtime fresh signin}
connections=${CONNECTIONS:-16 256 1024}
server_args=${SERVER_ARGS:-}
probe_cpus=${PROBE_CPUS:-6}
probes=${PROBES:-40}
work=$(mktemp -d)
chmod 755 "$work"  # nginx workers run as an unprivileged user
secret="bench-secret-$RANDOM$RANDOM"
server_pid=""; nginx_pid=""; perf_pid=""
cleanup() {
  if [ -n "$perf_pid" ]; then kill -INT "$perf_pid" 2>/dev/null || true; wait "$perf_pid" 2>/dev/null || true; fi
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
  --outbox "$work/outbox" --max-connections 8192 --login-failures-per-address 100000000 \
  --login-failures-per-account 1000000 --registrations-per-address 1000000 --connections-per-address 8192 $server_args > "$work/serve.out" 2>&1 &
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
write("ranking", [{"top": 10, "name": nm} for nm in names])
PY

if [ -n "${PROFILE:-}" ]; then  # call graphs of the server over the load runs, for perf report
  perf record -q -F 999 -g -p "$server_pid" -o "$PROFILE" >/dev/null 2>&1 &
  perf_pid=$!
fi

run_wrk() {  # port path bodies connections -> "req/s p50 p99 timeouts non2xx errors"
  local out
  out=$(RASK_BENCH_BODIES="$3" RASK_BENCH_PATH="$2" taskset -c "$client_cpus" \
        wrk -t4 -c "$4" -d "${seconds}s" --timeout 5s --latency ${3:+-s "$root/bench/server/load.lua"} \
        "http://127.0.0.1:$1$2" 2>&1)
  local rps p50 p99 timeouts errors non2xx ok
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  p50=$(awk '$1=="50%" {print $2}' <<<"$out")
  p99=$(awk '$1=="99%" {print $2}' <<<"$out")
  timeouts=$(awk '/Socket errors/ {gsub(",",""); print $10}' <<<"$out")
  errors=$(awk '/Socket errors/ {gsub(",",""); print $4+$6+$8}' <<<"$out")
  non2xx=$(awk '/Non-2xx/ {print $5}' <<<"$out")
  # Answers that were served (2xx) per second: a shed sign-in (503) is fast and must not count.
  ok=$(awk -v bad="${non2xx:-0}" '/requests in/ {d=$4; s=d+0; if (d ~ /ms$/) s/=1000; else if (d ~ /m$/) s*=60;
       if (s > 0) printf "%.2f", ($1 - bad) / s}' <<<"$out")
  echo "${rps:-0} ${ok:-0} ${p50:--} ${p99:--} ${timeouts:-0} ${non2xx:-0} ${errors:-0}"
}

fresh_connection() {  # new connections' answer times while wrk keeps 256 connections saving progress
  RASK_BENCH_BODIES="$work/progress.lua" RASK_BENCH_PATH="/php/ke_DataBase.php" taskset -c "$client_cpus" \
    wrk -t4 -c 256 -d "$((seconds + 4))s" -s "$root/bench/server/load.lua" "http://127.0.0.1:$port/php/ke_DataBase.php" \
    >/dev/null 2>&1 &
  local wrk_pid=$!
  sleep 2  # let wrk open its connections and the server settle
  taskset -c "$probe_cpus" python3 "$root/bench/server/fresh_probe.py" "$port" "$work/progress.lua" "$probes"
  wait "$wrk_pid" || true
}

declare -A rates  # "kind connections" -> req/s, for the shares of nginx
rows="$work/rows.tsv"; : > "$rows"
share() {  # kind connections -> "NN%" of nginx at the same connections, or "-"
  local n=${rates[nginx $2]:-}
  if [ -z "$n" ] || [ "$1" = nginx ]; then echo "-"; return; fi
  python3 -c "print(f'{100 * ${rates[$1 $2]} / $n:.0f}%')"
}
echo "| workload | connections | req/s | served (2xx)/s | of nginx | p50 | p99 | time-outs | non-2xx | other errors |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for kind in $workloads; do
  method=POST
  case $kind in
    nginx) path=/static.txt; label="nginx static file"; method=GET;;
    bancheck) path=/php/ke_BanList.php; label="ban check (typ 1)";;
    init) path=/php/ke_Init.php; label="init (GET)"; method=GET;;
    userlimit) path=/php/custom_UserLimit.php; label="user limit (GET)"; method=GET;;
    ranking) path=/php/ke_Ranking.php; label="ranking (top 10)";;
    progress) path=/php/ke_DataBase.php; label="progress save (typ 1)";;
    playtime) path=/php/ke_DataBase.php; label="play time (typ 3)";;
    signin) path=/php/ke_Login.php; label="sign-in (Argon2id)";;
    fresh)
      # Before the sign-ins: a queue of Argon2id checks left behind by wrk would
      # delay everything after it.
      read -r init50 initmax save50 savemax <<<"$(fresh_connection)"
      echo "| fresh connection, GET ke_Init, during 256-connection progress saves ($probes probes) | 1 | - | - | - | $init50 ms | max $initmax ms | - | - | - |"
      echo "| fresh connection, progress save, during the same load ($probes probes) | 1 | - | - | - | $save50 ms | max $savemax ms | - | - | - |"
      printf 'fresh-init\t1\t0\t0\t%s\t%s\t0\t0\t0\n' "$init50" "$initmax" >> "$rows"
      printf 'fresh-save\t1\t0\t0\t%s\t%s\t0\t0\t0\n' "$save50" "$savemax" >> "$rows"
      continue;;
    *) echo "unknown workload $kind" >&2; exit 2;;
  esac
  if [ "$kind" = nginx ]; then target=$nginx_port; else target=$port; fi
  bodies=""; [ "$method" = POST ] && bodies="$work/$kind.lua"
  for c in $connections; do
    read -r rps ok p50 p99 timeouts non2xx err <<<"$(run_wrk "$target" "$path" "$bodies" "$c")"
    rates["$kind $c"]=$ok
    echo "| $label | $c | $rps | $ok | $(share "$kind" "$c") | $p50 | $p99 | $timeouts | $non2xx | $err |"
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$kind" "$c" "$rps" "$ok" "$p50" "$p99" "$timeouts" "$non2xx" "$err" >> "$rows"
  done
done
echo
cores=$(taskset -c "$server_cpus" nproc)
for c in $connections; do
  if [ -n "${rates[signin $c]:-}" ]; then
    echo "sign-ins served at $c connections: $(python3 -c "print(f'{${rates[signin $c]} / $cores:.1f}')") per second per server core"
  fi
done
if [ -n "$json_out" ]; then
  python3 - "$rows" "$json_out" "$cores" "$(nproc)" <<'PY'
import json, sys
rows, out, cores, machine = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
table = []
for line in open(rows):
    kind, conns, rps, ok, p50, p99, timeouts, non2xx, errors = line.rstrip("\n").split("\t")
    table.append({"workload": kind, "connections": int(conns), "rps": float(rps), "served_rps": float(ok),
                  "p50": p50, "p99": p99,
                  "timeouts": int(timeouts), "non2xx": int(non2xx), "errors": int(errors)})
nginx = {r["connections"]: r["served_rps"] for r in table if r["workload"] == "nginx"}
for r in table:
    if r["workload"] != "nginx" and nginx.get(r["connections"]) and r["served_rps"]:
        r["share_of_nginx"] = round(r["served_rps"] / nginx[r["connections"]], 3)
with open(out, "w") as f:
    json.dump({"server_cores": cores, "machine_cores": machine, "rows": table}, f, indent=1)
    f.write("\n")
PY
  echo "JSON table written to $json_out"
fi
echo "Access log lines written: $(wc -l < "$work/access.log")"
