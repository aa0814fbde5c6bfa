#!/bin/sh
# What two room nodes sharing one Redis carry against one node, side by side
# in one run: for each rate, one node with the directory, then two, each node
# loaded by generators of its own (PER_NODE a node); the calls per second
# achieved, the relay's p50/p99/max and each node's share. Then a random
# meeting's join time on the same node and across nodes (a redirect and a new
# connection included), and the Redis work a paired room costs.
#
#   bench/nodes_sweep.sh [-n NODE_CPUS] [-l LOAD_CPUS] [-g PER_NODE] [-R REDIS_CPU]
#                        [-r ROOMS] [-t SECONDS] [-m "RATES"] [-c "COUNTS"]
#                        [-b BUILD_DIR] [-f]
#
# -f runs the nodes and the load at real-time priority (chrt -f 10, as root).
# Defaults, within four cores: the nodes on cores 2 and 3 (one node: core 2),
# one generator a node on cores 4 and 5 (one node: core 4), Redis on core 5
# too (it has little to do while rooms play), 4000 rooms a node, 10 s a rate,
# moves per second per room 2 3 4 5 6 7, node counts "1 2" (-c 1: one node
# alone), binaries from build/release (make release). Near saturation one
# generator core falls short of a node; the figures in the notes come from
#   bench/nodes_sweep.sh -f -l 4,5,6,7 -g 2 -R 7 -t 8 -m "11 12 13 14"
# Needs redis-server: it runs its own, with no persistence, on a free port,
# in a temporary folder. Other work on the machine moves the figures: note
# how loaded it was.
set -eu

node_cpus=2,3
load_cpus=4,5
per_node=1
redis_cpu=5
rooms=4000
seconds=10
rates="2 3 4 5 6 7"
build=build/release
counts="1 2"
rt=
case ${1:-} in -h | --help) sed -n '2,23p' "$0"; exit 0 ;; esac
while getopts n:l:g:R:r:t:m:c:b:f option; do
  case $option in
    n) node_cpus=$OPTARG ;;
    l) load_cpus=$OPTARG ;;
    g) per_node=$OPTARG ;;
    R) redis_cpu=$OPTARG ;;
    r) rooms=$OPTARG ;;
    t) seconds=$OPTARG ;;
    m) rates=$OPTARG ;;
    c) counts=$OPTARG ;;
    b) build=$OPTARG ;;
    f) rt="chrt -f 10" ;;
    *) sed -n '2,23p' "$0"; exit 2 ;;
  esac
done
first_cpu=${node_cpus%%,*}
second_cpu=${node_cpus##*,}
sim=$build/tools/scopa-sim/scopa-sim
server=$build/server/scopa-server
work=$(mktemp -d)
pids=
redis_pid=
cleanup() {
  for pid in $pids $redis_pid; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
taskset -c "$redis_cpu" redis-server --port "$port" --bind 127.0.0.1 --save '' --appendonly no --dir "$work" \
  >"$work/redis.log" 2>&1 &
redis_pid=$!
for _ in $(seq 50); do redis-cli -p "$port" ping >/dev/null 2>&1 && break; sleep 0.1; done
directory=redis://127.0.0.1:$port

# start NAME CPU: a node pinned to its core; appends to pids and addresses.
addresses=
start() {
  $rt taskset -c "$2" "$server" --rooms 127.0.0.1:0 --directory "$directory" --node "$1" \
    --max-per-address 0 --max-rooms-per-address 0 >"$work/$1.out" 2>/dev/null &
  pids="$pids $!"
  for _ in $(seq 100); do
    grep -q "rooms listening on" "$work/$1.out" 2>/dev/null && break
    sleep 0.1
  done
  address=$(sed -n 's/^rooms listening on //p' "$work/$1.out")
  addresses=${addresses:+$addresses,}$address
}

stop_all() {
  for pid in $pids; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  pids=
  addresses=
  redis-cli -p "$port" flushall >/dev/null
}

# The totals come before the nodes' own figures in the line.
totals() { sed 's/,"nodes":.*$//'; }
field() { sed -nE "s/.*\"$1\":\{\"p50\":([^,]*),\"p99\":([^,]*),\"max\":([^}]*)\}.*/\1 \2 \3/p" | head -1; }
number() { sed -nE "s/.*\"$1\":([0-9.eE+-]*).*/\1/p" | head -1; }
node_cps() { grep -oE '"calls_per_second":[0-9.eE+-]*' | sed -n "$(($1 + 1))p" | cut -d: -f2; }

# load NODES ROOMS FLAGS...: PER_NODE generators a node, on the first cores
# of LOAD_CPUS; generator g plays on node g modulo NODES.
load() {
  generators=$(($1 * per_node))
  cpus=$(echo "$load_cpus" | cut -d, -f1-"$generators")
  total=$2
  shift 2
  $rt taskset -c "$cpus" "$sim" load --server "$addresses" --generators "$generators" --cpus "$cpus" \
    --rooms "$total" "$@" || true
}

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "nodes on cores $node_cpus, $per_node generators a node on cores $load_cpus, Redis on core $redis_cpu," \
  "$rooms rooms a node, $seconds s a rate"
printf '%-6s %5s %10s %9s %9s %9s %12s %12s %6s\n' nodes rate calls/s p50_ms p99_ms max_ms node1_calls/s node2_calls/s lost
for rate in $rates; do
  for count in $counts; do
    start a "$first_cpu"
    [ "$count" -eq 2 ] && start b "$second_cpu"
    line=$(load "$count" $((count * rooms)) --seconds "$seconds" --rate "$rate")
    stop_all
    set -- $(echo "$line" | totals | field relay_ms)
    if [ "$count" -eq 2 ]; then
      one=$(echo "$line" | node_cps 1)
      two=$(echo "$line" | node_cps 2)
    else
      one=$(echo "$line" | totals | number calls_per_second)
      two=-
    fi
    printf '%-6s %5s %10.0f %9s %9s %9s %12s %12s %6s\n' "$count" "$rate" \
      "$(echo "$line" | totals | number calls_per_second)" "$1" "$2" "$3" "$one" "$two" "$(echo "$line" | number lost)"
  done
done

echo
echo "a random meeting, from JoinRandomRoom to JoinedRoom (one pair at a time, 500 pairs):"
printf '%-8s %9s %9s %9s\n' meeting p50_ms p99_ms max_ms
start a "$first_cpu"
start b "$second_cpu"
for meet in same across; do
  set -- $(load 2 500 --seconds 1 --rate 1 --meet "$meet" | totals | field join_ms)
  printf '%-8s %9s %9s %9s\n' "$meet" "$1" "$2" "$3"
done

echo
# Scripts (EVALSHA, one round trip each) and every command run, the scripts'
# own included, from Redis's counts; less the heartbeats of the run's time.
count() { redis-cli -p "$port" info commandstats | sed -nE 's/^cmdstat_([a-z|]*):calls=([0-9]*),.*/\1 \2/p'; }
redis-cli -p "$port" config resetstat >/dev/null
started=$(date +%s)
load 2 1000 --seconds 1 --rate 1 --meet across >/dev/null
elapsed=$(( $(date +%s) - started + 1 ))
scripts=$(count | awk '$1 == "evalsha" { print $2 }')
commands=$(count | awk '$1 != "evalsha" && $1 != "info" && $1 != "config|resetstat" { s += $2 } END { print s }')
echo "Redis for 1000 rooms paired across the nodes, played 1 s and left, in about $elapsed s:"
echo "  $scripts scripts ($(echo "scale=1; ($scripts - 2 * $elapsed) / 1000" | bc) a room, less two heartbeats a second)," \
  "$commands commands in all ($(echo "scale=1; $commands / 1000" | bc) a room)"
