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
# latency, client time-outs, non-2xx answers (a shed sign-in is a 503),
# other socket errors and the server's CPU time per answer for the reads
# (ban check, init, user limit, ranking), progress save (typ 1), play time
# (typ 3) and sign-in at 16, 256 and 1,024 connections, and the time a fresh connection
# waits for its answer while 256 connections keep the server busy (see
# fresh_probe.py), then the sign-ins served per second per server core.
#
# Each row's share of nginx is taken against an nginx run at the same
# connection count just before it (PAIRED=0: against the nginx rows only),
# since the speed of a shared host drifts between runs; of REPEAT (default 3)
# such pairs, the row shows the one whose share is the median.
#
# For experiments: WORKLOADS (default "nginx bancheck init userlimit ranking
# progress playtime fresh signin"), CONNECTIONS (default "16 256 1024") and SERVER_ARGS (extra
# options of rask serve, e.g. "--threads 4"); PROFILE=FILE records the
# server with perf (call graphs) for the whole run.
#
# SQLITE_LOCK=exclusive serves the SQLite file with ?lock=exclusive (the
# server's process alone may open it; reads take no file lock), shared (the
# default) without.
#
# DB=postgres runs the same table on a PostgreSQL server that the script
# starts (initdb in its temporary folder, pinned to PG_CPUS, default 8-11)
# and stops; NODES=2 (with DB=postgres) starts a second `rask serve` on the
# same database, pinned to SERVER2_CPUS (default 6,7), and ends with a table
# of progress saves sent to both nodes at once (wrk for the second node on
# CLIENT2_CPUS, default 12-14) against one node alone just before. Each node saves its
# own ACCOUNTS players (NODE2_PLAYERS=shared sends both the same ones).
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
db_kind=${DB:-sqlite}
nodes=${NODES:-1}
server2_cpus=${SERVER2_CPUS:-6,7}
client2_cpus=${CLIENT2_CPUS:-12-14}
pg_cpus=${PG_CPUS:-8-11}
case "$db_kind:$nodes" in
  sqlite:1|postgres:1|postgres:2) ;;
  *) echo "run_load.sh: DB is sqlite or postgres, NODES 1 or 2 (2 only with postgres)" >&2; exit 2;;
esac
probes=${PROBES:-40}
paired_runs=${PAIRED:-1}
repeat=${REPEAT:-3}
work=$(mktemp -d)
chmod 755 "$work"  # nginx workers run as an unprivileged user
secret="bench-secret-$RANDOM$RANDOM"
server_pid=""; server2_pid=""; nginx_pid=""; perf_pid=""; pg_pid=""
cleanup() {
  [ -n "$server2_pid" ] && kill "$server2_pid" 2>/dev/null || true
  if [ -n "$perf_pid" ]; then kill -INT "$perf_pid" 2>/dev/null || true; wait "$perf_pid" 2>/dev/null || true; fi
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  sleep 0.5
  # The postmaster itself (runuser does not pass signals on): a fast shutdown.
  if [ -f "$work/pg/data/postmaster.pid" ]; then kill -INT "$(head -1 "$work/pg/data/postmaster.pid")" 2>/dev/null || true; fi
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

# --- PostgreSQL (DB=postgres) ---------------------------------------------------
case "${SQLITE_LOCK:-shared}" in
  shared|exclusive) ;;
  *) echo "run_load.sh: SQLITE_LOCK is shared or exclusive" >&2; exit 2;;
esac
db_url="sqlite:$work/bench.db?lock=${SQLITE_LOCK:-shared}"
if [ "$db_kind" = postgres ]; then
  pg_bin=${RASK_PG_BIN:-$(dirname "$(command -v initdb || echo /usr/lib/postgresql/15/bin/initdb)")}
  pg_port=$(free_port)
  mkdir -p "$work/pg"
  as_pg=()
  if [ "$(id -u)" -eq 0 ]; then chown postgres "$work/pg"; as_pg=(runuser -u postgres --); fi
  "${as_pg[@]}" "$pg_bin/initdb" -D "$work/pg/data" -U postgres -A trust -E UTF8 --locale=C --no-sync \
    > "$work/pg.log" 2>&1
  # Durable commits, as a production database would run them.
  taskset -c "$pg_cpus" "${as_pg[@]}" "$pg_bin/postgres" -D "$work/pg/data" -k "$work/pg" -p "$pg_port" \
    -c listen_addresses= -c max_connections=400 -c shared_buffers=256MB >> "$work/pg.log" 2>&1 &
  pg_pid=$!
  for _ in $(seq 100); do pg_isready -q -h "$work/pg" -p "$pg_port" && break; sleep 0.1; done
  psql -q -h "$work/pg" -p "$pg_port" -U postgres -c "CREATE DATABASE rask" postgres
  db_url="postgresql:///rask?host=$work/pg&port=$pg_port&user=postgres"
fi

# --- rask serve -----------------------------------------------------------------
echo "$secret" > "$work/secret"
start_node() {  # cpus port log -> pid
  taskset -c "$1" "$rask" serve --listen "127.0.0.1:$2" --db "$db_url" \
    --secret-file "$work/secret" --content "$root/content" --metrics off --access-log "$work/access-$2.log" \
    --outbox "$work/outbox" --max-connections 8192 --login-failures-per-address 100000000 \
    --login-failures-per-account 1000000 --registrations-per-address 1000000 --connections-per-address 8192 \
    $server_args > "$3" 2>&1 &
  echo $!
}
port=$(free_port)
server_pid=$(start_node "$server_cpus" "$port" "$work/serve.out")
for _ in $(seq 100); do grep -q listening "$work/serve.out" 2>/dev/null && break; sleep 0.1; done
if [ "$nodes" = 2 ]; then
  port2=$(free_port)
  server2_pid=$(start_node "$server2_cpus" "$port2" "$work/serve2.out")
  for _ in $(seq 100); do grep -q listening "$work/serve2.out" 2>/dev/null && break; sleep 0.1; done
fi
base="http://127.0.0.1:$port/php"

# Accounts and request bodies (hashes computed here; Lua has no MD5).
python3 - "$secret" "$accounts" "$work" "$base" "$nodes" <<'PY'
import hashlib, sys, urllib.parse, urllib.request
secret, n, work, base, nodes = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], int(sys.argv[5])
md5 = lambda s: hashlib.md5(s.encode()).hexdigest()
names = [f"bench{i}" for i in range(n)]
second = [f"bench{i}" for i in range(n, 2 * n)] if nodes == 2 else []  # the second node's own players
for name in names + second:
    form = {"name": name, "nick": name, "password": "pw-" + name, "kills": "0", "deaths": "0", "score": "0",
            "coins": "0", "email": "none", "multiemail": "0", "emailVerification": "1", "uIP": "",
            "hash": md5(name + "pw-" + name + secret)}
    body = urllib.parse.urlencode(form).encode()
    reply = urllib.request.urlopen(base + "/ke_RegisterWithEmail.php", body).read().decode()
    assert reply == "success", reply
def write(kind, forms):
    with open(f"{work}/{kind}.lua", "w") as f:
        f.write("return {\n" + ",\n".join('"' + urllib.parse.urlencode(x) + '"' for x in forms) + "\n}\n")
def progress(players):
    return [{"kills": i % 50, "deaths": i % 7, "score": i * 10, "name": nm, "typ": 1, "hash": md5(nm + secret)}
            for i, nm in enumerate(players)]
write("progress", progress(names))
if second:
    write("progress2", progress(second))
write("playtime", [{"playTime": 60, "name": nm, "typ": 3, "hash": md5(nm + secret)} for nm in names])
write("bancheck", [{"typ": 1, "name": nm} for nm in names])
write("signin", [{"name": nm, "password": "pw-" + nm} for nm in names])
write("ranking", [{"top": 10, "name": nm} for nm in names])
PY

if [ -n "${PROFILE:-}" ]; then  # call graphs of the server over the load runs, for perf report
  perf record -q -F 999 -g -p "$server_pid" -o "$PROFILE" >/dev/null 2>&1 &
  perf_pid=$!
fi

cpu_ticks() {  # pids... -> user + system clock ticks used so far
  local total=0 pid t
  for pid in "$@"; do
    t=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0)
    total=$((total + t))
  done
  echo "$total"
}

run_wrk() {  # port path bodies connections -> "req/s served/s p50 p99 timeouts non2xx errors cpu-us/answer"
  local out pids before after
  if [ "$1" = "$nginx_port" ]; then pids="$nginx_pid $(pgrep -P "$nginx_pid" | tr '\n' ' ')"
  elif [ "$1" = "${port2:-}" ]; then pids=$server2_pid
  else pids=$server_pid; fi
  # shellcheck disable=SC2086
  before=$(cpu_ticks $pids)
  out=$(RASK_BENCH_BODIES="$3" RASK_BENCH_PATH="$2" taskset -c "$client_cpus" \
        wrk -t4 -c "$4" -d "${seconds}s" --timeout 5s --latency ${3:+-s "$root/bench/server/load.lua"} \
        "http://127.0.0.1:$1$2" 2>&1)
  # shellcheck disable=SC2086
  after=$(cpu_ticks $pids)
  local rps p50 p99 timeouts errors non2xx ok cpu
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  p50=$(awk '$1=="50%" {print $2}' <<<"$out")
  p99=$(awk '$1=="99%" {print $2}' <<<"$out")
  timeouts=$(awk '/Socket errors/ {gsub(",",""); print $10}' <<<"$out")
  errors=$(awk '/Socket errors/ {gsub(",",""); print $4+$6+$8}' <<<"$out")
  non2xx=$(awk '/Non-2xx/ {print $5}' <<<"$out")
  # Answers that were served (2xx) per second: a shed sign-in (503) is fast and must not count.
  ok=$(awk -v bad="${non2xx:-0}" '/requests in/ {d=$4; s=d+0; if (d ~ /ms$/) s/=1000; else if (d ~ /m$/) s*=60;
       if (s > 0) printf "%.2f", ($1 - bad) / s}' <<<"$out")
  # Server CPU time per answer (all answers, shed ones included): unlike the
  # rates, it hardly moves when the host slows down.
  cpu=$(awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" '/requests in/ {gsub(",", "", $1);
       if ($1 > 0) printf "%.1f", t / hz * 1e6 / $1}' <<<"$out")
  echo "${rps:-0} ${ok:-0} ${p50:--} ${p99:--} ${timeouts:-0} ${non2xx:-0} ${errors:-0} ${cpu:--}"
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
declare -A paired  # "kind connections" -> nginx req/s measured just before that row
rows="$work/rows.tsv"; : > "$rows"
share() {  # kind connections -> "NN%" of nginx at the same connections, or "-"
  local n=${paired[$1 $2]:-${rates[nginx $2]:-}}
  if [ -z "$n" ] || [ "$1" = nginx ]; then echo "-"; return; fi
  python3 -c "print(f'{100 * ${rates[$1 $2]} / $n:.0f}%')"
}
echo "| workload | connections | req/s | served (2xx)/s | of nginx | nginx just before /s | p50 | p99 | time-outs | non-2xx | other errors | server CPU µs/answer |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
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
      echo "| fresh connection, GET ke_Init, during 256-connection progress saves ($probes probes) | 1 | - | - | - | - | $init50 ms | max $initmax ms | - | - | - | - |"
      echo "| fresh connection, progress save, during the same load ($probes probes) | 1 | - | - | - | - | $save50 ms | max $savemax ms | - | - | - | - |"
      printf 'fresh-init\t1\t0\t0\t%s\t%s\t0\t0\t0\t-\t-\n' "$init50" "$initmax" >> "$rows"
      printf 'fresh-save\t1\t0\t0\t%s\t%s\t0\t0\t0\t-\t-\n' "$save50" "$savemax" >> "$rows"
      continue;;
    *) echo "unknown workload $kind" >&2; exit 2;;
  esac
  if [ "$kind" = nginx ]; then target=$nginx_port; else target=$port; fi
  bodies=""; [ "$method" = POST ] && bodies="$work/$kind.lua"
  for c in $connections; do
    nginx_now="-"
    if [ "$kind" != nginx ] && [ "$paired_runs" = 1 ]; then
      # The machine's speed drifts between runs (a shared host): each run is
      # taken against nginx measured right before it on the same cores, and
      # of REPEAT such pairs the row shows the one with the median share.
      pairs=()
      for _ in $(seq "$repeat"); do
        read -r _ n _ <<<"$(run_wrk "$nginx_port" /static.txt "" "$c")"
        result=$(run_wrk "$target" "$path" "$bodies" "$c")
        read -r _ served _ <<<"$result"
        pairs+=("$(python3 -c "print(f'{$served / $n if $n else 0:.6f}')") $n $result")
      done
      read -r _ nginx_now rps ok p50 p99 timeouts non2xx err cpu \
        <<<"$(printf '%s\n' "${pairs[@]}" | sort -g | sed -n "$(((${#pairs[@]} + 1) / 2))p")"
      paired["$kind $c"]=$nginx_now
    else
      read -r rps ok p50 p99 timeouts non2xx err cpu <<<"$(run_wrk "$target" "$path" "$bodies" "$c")"
    fi
    rates["$kind $c"]=$ok
    echo "| $label | $c | $rps | $ok | $(share "$kind" "$c") | $nginx_now | $p50 | $p99 | $timeouts | $non2xx | $err | $cpu |"
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$kind" "$c" "$rps" "$ok" "$p50" "$p99" "$timeouts" "$non2xx" "$err" "$nginx_now" "$cpu" >> "$rows"
  done
done
echo
cores=$(taskset -c "$server_cpus" nproc)
for c in $connections; do
  if [ -n "${rates[signin $c]:-}" ]; then
    echo "sign-ins served at $c connections: $(python3 -c "print(f'{${rates[signin $c]} / $cores:.1f}')") per second per server core"
  fi
done
if [ "$nodes" = 2 ]; then
  echo
  # Players are spread over the nodes, as a load balancer spreads them: each
  # node saves its own ACCOUNTS players (NODE2_PLAYERS=shared: the same ones,
  # so that both nodes' batches wait for each other's row locks).
  bodies2="$work/progress2.lua"; [ "${NODE2_PLAYERS:-own}" = shared ] && bodies2="$work/progress.lua"
  echo "| progress saves, two nodes on one PostgreSQL (players: ${NODE2_PLAYERS:-own}) | connections per node | node 1 /s | node 2 /s | together /s | one node alone /s | gain |"
  echo "|---|---|---|---|---|---|---|"
  for c in $connections; do
    # One node alone just before both, so that the gain is not the host's drift.
    read -r _ alone _ <<<"$(run_wrk "$port" /php/ke_DataBase.php "$work/progress.lua" "$c")"
    RASK_BENCH_BODIES="$bodies2" RASK_BENCH_PATH=/php/ke_DataBase.php taskset -c "$client2_cpus" \
      wrk -t3 -c "$c" -d "${seconds}s" --timeout 5s -s "$root/bench/server/load.lua" \
      "http://127.0.0.1:$port2/php/ke_DataBase.php" > "$work/wrk2.out" 2>&1 &
    wrk2_pid=$!
    read -r _ one _ <<<"$(run_wrk "$port" /php/ke_DataBase.php "$work/progress.lua" "$c")"
    wait "$wrk2_pid" || true
    two=$(awk '/requests in/ {d=$4; s=d+0; if (d ~ /ms$/) s/=1000; else if (d ~ /m$/) s*=60; if (s > 0) printf "%.2f", $1 / s}' "$work/wrk2.out")
    two=${two:-0}
    gain=$(python3 -c "a=$alone; print(f'{($one + $two) / a:.2f}x' if a else '-')")
    echo "| progress save (typ 1) | $c | $one | $two | $(python3 -c "print(f'{$one + $two:.2f}')") | $alone | $gain |"
    printf 'progress-2nodes\t%s\t%s\t%s\t-\t-\t0\t0\t0\t-\t-\n' "$c" "$(python3 -c "print($one + $two)")" \
      "$(python3 -c "print($one + $two)")" >> "$rows"
  done
fi
if [ -n "$json_out" ]; then
  python3 - "$rows" "$json_out" "$cores" "$(nproc)" "$db_kind$([ "$db_kind" = sqlite ] && echo " lock=${SQLITE_LOCK:-shared}")" "$nodes" <<'PY'
import json, sys
rows, out, cores, machine = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
db, nodes = sys.argv[5], int(sys.argv[6])
table = []
for line in open(rows):
    kind, conns, rps, ok, p50, p99, timeouts, non2xx, errors, nginx_now, cpu = line.rstrip("\n").split("\t")
    if kind == "progress-2nodes":
        p50 = p99 = "-"
    row = {"workload": kind, "connections": int(conns), "rps": float(rps), "served_rps": float(ok),
           "p50": p50, "p99": p99, "timeouts": int(timeouts), "non2xx": int(non2xx), "errors": int(errors)}
    if nginx_now != "-":
        row["nginx_just_before_rps"] = float(nginx_now)
    if cpu != "-":
        row["server_cpu_us_per_answer"] = float(cpu)
    table.append(row)
nginx = {r["connections"]: r["served_rps"] for r in table if r["workload"] == "nginx"}
for r in table:
    base = r.get("nginx_just_before_rps") or nginx.get(r["connections"])
    if r["workload"] != "nginx" and base and r["served_rps"]:
        r["share_of_nginx"] = round(r["served_rps"] / base, 3)
with open(out, "w") as f:
    json.dump({"server_cores": cores, "machine_cores": machine, "database": db, "nodes": nodes,
               "rows": table}, f, indent=1)
    f.write("\n")
PY
  echo "JSON table written to $json_out"
fi
cat "$work"/access-*.log > "$work/access.log" 2>/dev/null || true
echo "Access log lines written: $(wc -l < "$work/access.log")"
