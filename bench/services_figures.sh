#!/bin/sh
# The player services' figures, side by side for each data folder given (a
# million players and ten million, say), in one run:
#   - start-up: seconds from launch to "services listening", and the resident
#     memory then (the best of three starts);
#   - the around-player read under rising load against the bare handlers on
#     the same cores (bench/services_sweep.sh): the highest rate whose p99
#     stays within 10 ms, for each;
#   - the longest read beside new players' first posts, over HTTP
#     (scopa-sim services-load --newcomers) and in the process
#     (services_stall, no HTTP), and the longest step the writer holds the
#     readers out for a newcomer (bench_services);
#   - a client on another address under each slow-client attack
#     (services-abuse slowloris, idle, logins).
#
#   bench/services_figures.sh [-s SERVER_CPUS] [-l LOAD_CPUS] [-m "RATES"] [-b BUILD_DIR] DATA:PLAYERS...
#
# Each DATA is a folder that `services_seed --data DATA --players PLAYERS`
# filled (seed 1); it is copied for the runs that add players, and left as
# it was. RATES are the sweep's (default 8000 16000 24000 32000 40000
# 48000). Defaults: the servers on cores 10,11, the load on 12-14,
# build/release. Other work on the machine moves the figures: the load
# average is printed with them.
set -eu

server_cpus=10,11
load_cpus=12-14
build=build/release
rates="8000 16000 24000 32000 40000 48000"
while getopts s:l:m:b: option; do
  case $option in
    s) server_cpus=$OPTARG ;;
    l) load_cpus=$OPTARG ;;
    m) rates=$OPTARG ;;
    b) build=$OPTARG ;;
    *) sed -n '2,23p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { sed -n '2,23p' "$0"; exit 2; }
here=$(dirname "$0")
work=$(mktemp -d)
pid=
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT

# A services server pinned to the server cores over $1; sets pid and port.
serve() {
  taskset -c "$server_cpus" "$build/server/scopa-server" --services 127.0.0.1:0 --data "$1" --address-rate 0 --ticket-rate 0 \
    --password-cost minimum --http-connections-per-address 0 >"$work/out" 2>&1 &
  pid=$!
  for _ in $(seq 1200); do
    grep -q "services listening on" "$work/out" 2>/dev/null && break
    sleep 0.05
  done
  port=$(sed -n 's/.*services listening on .*:\([0-9]*\)$/\1/p' "$work/out" | head -n 1)
}

halt() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
}

rss_mib() { awk '/VmRSS/ {printf "%.0f", $2 / 1024}' "/proc/$pid/status"; }

for target in "$@"; do
  data=${target%:*}
  players=${target##*:}
  echo "== $players players ($data), load average $(cut -d' ' -f1-3 /proc/loadavg)"

  best=
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    serve "$data"
    seconds=$(echo "$(date +%s.%N) - $start" | bc)
    memory=$(rss_mib)
    halt
    if [ -z "$best" ] || [ "$(echo "$seconds < $best" | bc)" = 1 ]; then best=$seconds; best_memory=$memory; fi
  done
  printf 'start-up: %.2f s to listening, %s MiB resident\n' "$best" "$best_memory"

  sh "$here/services_sweep.sh" -s "$server_cpus" -l "$load_cpus" -b "$build" -d "$data" -m "$rates"

  cp -r "$data" "$work/data"
  serve "$work/data"
  taskset -c "$load_cpus" "$build/tools/scopa-sim/scopa-sim" services-load --services "127.0.0.1:$port" --players 200 \
    --seconds 20 --rate 3000 --connections 8 --newcomers 40 >"$work/stall" || true
  for attack in slowloris idle logins; do
    taskset -c "$load_cpus" "$build/bench/services-abuse" "$attack" --port "$port" --seconds 15 >"$work/$attack" || true
  done
  halt
  python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
kinds = json.load(open(f"{work}/stall")).get("kinds", {})
for kind in ("around", "around_beside_newcomers"):
    k = kinds.get(kind, {})
    print(f"over HTTP at 3000 reads/s, {kind}: {k.get('count', 0)} reads, p99 {k.get('p99_ms', 0):.2f} ms, longest {k.get('max_ms', 0):.2f} ms")
for attack in ("slowloris", "idle", "logins"):
    try:
        probe = json.load(open(f"{work}/{attack}"))["probe_ms"]
        print(f"{attack}: a client on another address, p50 {probe['p50']:.2f} ms, p99 {probe['p99']:.2f} ms, "
              f"longest {probe['max']:.2f} ms, {probe['failures']} failures")
    except (OSError, ValueError, KeyError):
        print(f"{attack}: no figures")
PY
  "$build/bench/services_stall" --data "$work/data" --seeded "$players" --newcomers 40 --readers 4 --rate 1000 --seconds 10 >"$work/inside"
  python3 - "$work/inside" <<'PY'
import json, sys
report = json.load(open(sys.argv[1]))
beside, others = report["beside_newcomers"], report["reads"]
print(f"in the process: reads beside newcomers p99 {beside['p99_us']:.0f} us, longest {beside['max_us']:.0f} us "
      f"(the others: longest {others['max_us']:.0f} us)")
PY
  rm -rf "$work/data"
done
"$build/bench/bench_services" --benchmark_filter=Newcomer 2>/dev/null | awk '/Newcomer/ {print "the writer holds readers out for a newcomer, longest step: " $1 " " $(NF-1) " " $NF}'
