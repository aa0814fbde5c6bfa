#!/bin/sh
# The player services on one machine and past it, side by side in one run
# over the same board of PLAYERS players:
#   - embedded: one server on its SQLite data folder, its ranks in memory;
#   - one shared: one server on PostgreSQL, its ranks in Redis sorted sets;
#   - two shared: two servers on that PostgreSQL and that Redis, the load
#     spread over both (scopa-sim services-load --services A,B).
# For each: the around-player read under rising load (the highest rate
# whose p99 stays within 10 ms with every request answered 200); the reads,
# then the statistics posts, per second when every connection goes as fast
# as it can, with the CPU time each took of the servers, of Redis and of
# PostgreSQL. And the time the first shared server takes to rebuild the
# Redis sets from PostgreSQL at its start.
#
#   bench/scale_figures.sh [-a NODE_CPU_A] [-c NODE_CPU_B] [-d STORES_CPU] [-r REDIS_CPU]
#                          [-l LOAD_CPUS] [-p PLAYERS] [-n CONNECTIONS] [-t SECONDS] [-m "RATES"] [-T THREADS]
#                          [-b BUILD_DIR]
#
# Each server runs on one core of its own (A; B for the second), PostgreSQL
# and Redis share one more (STORES_CPU), the load another (LOAD_CPUS):
# defaults 4, 5, 6 and 7. REDIS_CPU gives Redis cores apart from
# PostgreSQL's (then STORES_CPU is PostgreSQL's alone); core lists such as
# 10,11 are taken where a core is. A million players, 48 connections, 10 s per
# rate, rates 2000 4000 6000 8000 10000 12000 16000 20000 24000 32000
# 40000 48000 (after two rates in a row past the bound, the rest are left
# out), 16 request threads a server (a shared server's thread waits on the
# stores' answers), build/release. PostgreSQL keeps its default
# durability (each commit flushed), as SQLite does in the embedded server.
# The board is seeded into a scratch folder and a scratch PostgreSQL
# cluster, both removed at the end (about 1 GB at a million players). Run
# as root, PostgreSQL runs as the system's postgres user. Other work on the
# machine moves the figures: the load average is printed with them.
set -eu

node_a=4
node_b=5
stores_cpu=6
redis_cpu=
load_cpus=7
players=1000000
connections=48
seconds=10
rates="2000 4000 6000 8000 10000 12000 16000 20000 24000 32000 40000 48000"
threads=16
build=build/release
while getopts a:c:d:r:l:p:n:t:m:T:b: option; do
  case $option in
    a) node_a=$OPTARG ;;
    c) node_b=$OPTARG ;;
    d) stores_cpu=$OPTARG ;;
    r) redis_cpu=$OPTARG ;;
    l) load_cpus=$OPTARG ;;
    p) players=$OPTARG ;;
    n) connections=$OPTARG ;;
    t) seconds=$OPTARG ;;
    m) rates=$OPTARG ;;
    T) threads=$OPTARG ;;
    b) build=$OPTARG ;;
    *) sed -n '2,31p' "$0"; exit 2 ;;
  esac
done
[ -n "$redis_cpu" ] || redis_cpu=$stores_cpu
server=$build/server/scopa-server
sim=$build/tools/scopa-sim/scopa-sim
pg_bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
as_postgres=
if [ "$(id -u)" = 0 ]; then as_postgres="runuser -u postgres --"; fi

work=$(mktemp -d)
chmod 755 "$work"
pids=
redis_pid=
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  for p in $pids; do wait "$p" 2>/dev/null || true; done
  if [ -n "$redis_pid" ]; then kill "$redis_pid" 2>/dev/null || true; wait "$redis_pid" 2>/dev/null || true; fi
  if [ -f "$work/pg/data/postmaster.pid" ]; then $as_postgres "$pg_bin/pg_ctl" -D "$work/pg/data" -m fast -w stop >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
load_average() { cut -d' ' -f1-3 /proc/loadavg; }
# CPU ticks of the processes given, all together.
ticks() { for p in "$@"; do awk '{print $14 + $15}' "/proc/$p/stat" 2>/dev/null || true; done | awk '{s += $1} END {print s + 0}'; }
postgres_pids() {
  postmaster=$(head -n 1 "$work/pg/data/postmaster.pid")
  echo "$postmaster" $(ps --ppid "$postmaster" -o pid=)
}

# A services server on core $1 with log $2 and the flags after; appends its
# pid to pids and sets port.
serve() {
  cpu=$1
  log=$2
  shift 2
  taskset -c "$cpu" "$server" --services 127.0.0.1:0 --address-rate 0 --ticket-rate 0 --password-cost minimum \
    --http-connections-per-address 0 --http-threads "$threads" "$@" >"$log" 2>&1 &
  pids="$pids $!"
  for _ in $(seq 6000); do
    grep -q "services listening on" "$log" 2>/dev/null && break
    kill -0 "$!" 2>/dev/null || { echo "the server ended as it started:"; tail -n 5 "$log"; exit 1; }
    sleep 0.05
  done
  port=$(sed -n 's/.*services listening on .*:\([0-9]*\)$/\1/p' "$log" | head -n 1)
  [ -n "$port" ] || { echo "the server did not start:"; tail -n 5 "$log"; exit 1; }
}

halt_all() {
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  for p in $pids; do wait "$p" 2>/dev/null || true; done
  pids=
}

# The read sweep of one configuration over the addresses $2; then its
# posts per second.
measure() {
  name=$1
  addresses=$2
  best=0
  misses=0
  for rate in $rates; do
    taskset -c "$load_cpus" "$sim" services-load --services "$addresses" --players 200 --seconds "$seconds" --rate "$rate" \
      --connections "$connections" >"$work/load" 2>/dev/null || true
    python3 - "$name" "$rate" "$work/load" <<'PY'
import json, sys
name, rate, path = sys.argv[1:]
report = json.loads(open(path).read() or "{}")
around = report.get("kinds", {}).get("around", {})
print(f"{name:12} rate {int(rate):6}  achieved {report.get('reads_per_second', 0):8.0f}/s  "
      f"around p50 {around.get('p50_ms', 0):6.2f} ms  p99 {around.get('p99_ms', 0):6.2f} ms  errors {report.get('errors', '?')}")
ok = around.get("p99_ms", 1e9) <= 10 and report.get("errors", 1) == 0 and report.get("reads_per_second", 0) >= 0.95 * int(rate)
open(path + ".ok", "w").write("1" if ok else "0")
PY
    if [ "$(cat "$work/load.ok")" = 1 ]; then
      best=$rate
      misses=0
    else
      # Two rates in a row past the bound: the higher ones are too.
      misses=$((misses + 1))
      [ "$misses" -lt 2 ] || break
    fi
  done
  echo "$name: around-player reads with p99 within 10 ms: $best/s" | tee -a "$work/summary"
  redis-cli -p "$redis_port" config resetstat >/dev/null
  flat_out "$name" "$addresses" reads
  [ "$name" = embedded ] || redis_costs "$name reads"
  flat_out "$name" "$addresses" writes
}

# As fast as the connections go, reads ($3 = reads) or posts (writes): the
# rate, the p99, and the CPU time per request of the servers, Redis and
# PostgreSQL (the run's sign-ups included).
flat_out() {
  mode=
  [ "$3" = reads ] || mode=--writes
  # shellcheck disable=SC2086
  set -- "$1" "$2" "$3" "$(ticks $pids)" "$(ticks $redis_pid)" "$(ticks $(postgres_pids))"
  # shellcheck disable=SC2086
  taskset -c "$load_cpus" "$sim" services-load --services "$2" --players 200 --seconds "$seconds" --connections "$connections" \
    $mode >"$work/load" 2>/dev/null || true
  # shellcheck disable=SC2086
  python3 - "$1" "$3" "$work/load" "$(getconf CLK_TCK)" "$4" "$(ticks $pids)" "$5" "$(ticks $redis_pid)" "$6" \
    "$(ticks $(postgres_pids))" <<'PY' | tee -a "$work/summary"
import json, sys
name, mode, path, hz = sys.argv[1:5]
servers, redis, postgres = [(int(sys.argv[i + 1]) - int(sys.argv[i])) / int(hz) for i in (5, 7, 9)]
report = json.loads(open(path).read() or "{}")
kind = report.get("kinds", {}).get("around" if mode == "reads" else "write", {})
rate = report.get("reads_per_second" if mode == "reads" else "writes_per_second", 0)
requests = max(1, report.get("requests", 0))
what = "around-player reads" if mode == "reads" else "statistics posts"
print(f"{name}: {what} as fast as they go {rate:.0f}/s  p50 {kind.get('p50_ms', 0):.2f} ms  p99 {kind.get('p99_ms', 0):.2f} ms  "
      f"errors {report.get('errors', '?')}; CPU per request: servers {servers / requests * 1e6:.0f} us, "
      f"Redis {redis / requests * 1e6:.0f} us, PostgreSQL {postgres / requests * 1e6:.0f} us")
PY
}

# Redis's own account of its time per command since the last count was
# started (INFO commandstats), the busiest first.
redis_costs() {
  echo "$1: Redis time by command:" $(redis-cli -p "$redis_port" info commandstats | tr -d '\r' |
    sed -n 's/^cmdstat_\([a-z|]*\):calls=\([0-9]*\),usec=\([0-9]*\),usec_per_call=\([0-9.]*\).*/\3 \1 \2 \4/p' |
    sort -rn | head -n 4 | awk '{printf " %s %s calls %.1f us each;", $2, $3, $4}') | tee -a "$work/summary"
}

echo "== $players players; servers on cores $node_a and $node_b, PostgreSQL on $stores_cpu, Redis on $redis_cpu, the load on $load_cpus"
echo "load average at the start: $(load_average)"

# The embedded server's data folder.
"$build/bench/services_seed" --data "$work/embedded" --players "$players" >"$work/seed-embedded"
echo "embedded data seeded: $(cat "$work/seed-embedded")"

# A scratch PostgreSQL cluster and a Redis that keeps nothing on disk.
mkdir -p "$work/pg"
[ -z "$as_postgres" ] || chown postgres: "$work/pg"
$as_postgres "$pg_bin/initdb" -D "$work/pg/data" -A trust -U postgres -E UTF8 --no-instructions >"$work/initdb.log"
pg_port=$(free_port)
$as_postgres taskset -c "$stores_cpu" "$pg_bin/pg_ctl" -D "$work/pg/data" -l "$work/pg/postgres.log" -w \
  -o "-p $pg_port -k '' -c listen_addresses=127.0.0.1 -c max_connections=200 -c shared_buffers=256MB" start >/dev/null
store=postgresql://postgres@127.0.0.1:$pg_port/postgres
redis_port=$(free_port)
taskset -c "$redis_cpu" redis-server --port "$redis_port" --bind 127.0.0.1 --save "" --appendonly no --daemonize no \
  >"$work/redis.log" 2>&1 &
redis_pid=$!
"$build/bench/services_seed" --store "$store" --players "$players" >"$work/seed-shared"
echo "PostgreSQL seeded: $(cat "$work/seed-shared")"
shared="--store $store --leaderboards redis://127.0.0.1:$redis_port"

serve "$node_a" "$work/embedded.log" --data "$work/embedded"
measure embedded "127.0.0.1:$port"
halt_all

# The first shared server finds Redis empty and rebuilds it.
# shellcheck disable=SC2086
serve "$node_a" "$work/a.log" --data "$work/a" $shared
port_a=$port
rebuild=$(sed -n 's/.*rebuilt from the store in \([0-9.]*\) s.*/\1/p' "$work/a.log" | head -n 1)
echo "Redis sets rebuilt from PostgreSQL in ${rebuild:-?} s at the first shared server's start" | tee -a "$work/summary"
measure one-shared "127.0.0.1:$port_a"
# shellcheck disable=SC2086
serve "$node_b" "$work/b.log" --data "$work/b" $shared
measure two-shared "127.0.0.1:$port_a,127.0.0.1:$port"
halt_all

echo "== summary (load average at the end: $(load_average))"
cat "$work/summary"
