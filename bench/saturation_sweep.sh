#!/bin/sh
# The server's relay under rising load, beside the bare relay under the same
# load on the same core: for each rate, the calls per second achieved, the
# relay's p50/p99/max and the server's CPU time per call. Then the join storm:
# rooms playing while as many rooms again are filled by players all asking at once.
#
#   bench/saturation_sweep.sh [-s SERVER_CPU] [-l LOAD_CPUS] [-S STORM_CPUS] [-r ROOMS]
#                             [-t SECONDS] [-m "RATES"] [-j STORM_ROOMS] [-b BUILD_DIR] [-f]
#
# -f runs the relays and the load at real-time priority (chrt -f 10, as root),
# which keeps other work on a shared machine off their cores.
# Defaults: the server on core 2, four generators on cores 4-7 (the storm's
# four on 8-11), 8000 rooms, 15 s per rate, moves per second per room
# 1 2 3 4 5 6, a storm of 4000 rooms joining 4000 playing at 1 move/s,
# binaries from build/release (make release).
# Other work on the machine moves the figures: note how loaded it was.
set -eu

server_cpu=2
load_cpus=4,5,6,7
storm_cpus=8,9,10,11
rooms=8000
seconds=15
rates="1 2 3 4 5 6"
storm=4000
build=build/release
rt=
while getopts s:l:S:r:t:m:j:b:f option; do
  case $option in
    s) server_cpu=$OPTARG ;;
    l) load_cpus=$OPTARG ;;
    S) storm_cpus=$OPTARG ;;
    r) rooms=$OPTARG ;;
    t) seconds=$OPTARG ;;
    m) rates=$OPTARG ;;
    j) storm=$OPTARG ;;
    b) build=$OPTARG ;;
    f) rt="chrt -f 10" ;;
    *) sed -n '2,17p' "$0"; exit 2 ;;
  esac
done
generators=$(echo "$load_cpus" | tr ',' '\n' | wc -l)
sim=$build/tools/scopa-sim/scopa-sim
work=$(mktemp -d)
relay_pid=
trap 'if [ -n "$relay_pid" ]; then kill "$relay_pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT

# Starts a relay pinned to the server's core; sets relay_pid and relay_port.
start() {
  $rt taskset -c "$server_cpu" "$@" >"$work/out" 2>/dev/null &
  relay_pid=$!
  for _ in $(seq 100); do
    grep -q "rooms listening on" "$work/out" 2>/dev/null && break
    sleep 0.1
  done
  relay_port=$(sed -n 's/^rooms listening on .*:\([0-9]*\)$/\1/p' "$work/out")
}

stop() {
  kill "$relay_pid" 2>/dev/null || true
  wait "$relay_pid" 2>/dev/null || true
  relay_pid=
}

field() { sed -nE "s/.*\"$1\":\{\"p50\":([^,]*),\"p99\":([^,]*),\"max\":([^}]*)\}.*/\1 \2 \3/p"; }
number() { sed -nE "s/.*\"$1\":([0-9.eE+-]*).*/\1/p"; }

# load CPUS FLAGS...
load() {
  cpus=$1
  shift
  $rt taskset -c "$cpus" "$sim" load --server "127.0.0.1:$relay_port" --generators "$generators" \
    --cpus "$cpus" --server-pid "$relay_pid" "$@"
}

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "server on core $server_cpu, $generators generators on cores $load_cpus, $rooms rooms, $seconds s a rate"
printf '%-12s %6s %10s %9s %9s %9s %12s %6s\n' relay rate calls/s p50_ms p99_ms max_ms cpu_us/call lost
for rate in $rates; do
  for relay in scopa-server bare-relay; do
    if [ "$relay" = scopa-server ]; then
      start "$build/server/scopa-server" --rooms 127.0.0.1:0 --max-per-address 0 --max-rooms-per-address 0
    else
      start "$build/bench/bare-relay"
    fi
    line=$(load "$load_cpus" --rooms "$rooms" --seconds "$seconds" --rate "$rate" || true)
    stop
    set -- $(echo "$line" | field relay_ms)
    printf '%-12s %6s %10.0f %9s %9s %9s %12.2f %6s\n' "$relay" "$rate" "$(echo "$line" | number calls_per_second)" \
      "$1" "$2" "$3" "$(echo "$line" | number cpu_us_per_call)" "$(echo "$line" | number lost)"
  done
done

if [ "$storm" -gt 0 ]; then
  echo
  echo "join storm: $storm rooms playing at 1 move/s while $((2 * storm)) more players ask for a room at once"
  printf '%-12s %12s %10s %10s %16s %16s\n' relay storm_s join_p50 join_p99 playing_p99_ms playing_max_ms
  for relay in scopa-server bare-relay; do
    if [ "$relay" = scopa-server ]; then
      start "$build/server/scopa-server" --rooms 127.0.0.1:0 --max-per-address 0 --max-rooms-per-address 0
    else
      start "$build/bench/bare-relay"
    fi
    line=$(load "$load_cpus,$storm_cpus" --rooms "$storm" --seconds "$seconds" --rate 1 --storm "$storm" || true)
    stop
    set -- $(echo "$line" | field join_ms) $(echo "$line" | field relay_during_storm_ms)
    printf '%-12s %12s %10s %10s %16s %16s\n' "$relay" "$(echo "$line" | number seconds | tail -1)" "$1" "$2" "$5" "$6"
  done
fi
