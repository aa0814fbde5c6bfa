#!/bin/sh
# The around-player read under rising load, against the player services and
# against two yardsticks on the same cores (bench/bare_http.cpp): a bare Beast
# handler with a fixed answer of the same size, and that fixed answer through
# the services' own HTTP layer. For each server and rate: the reads per second
# achieved, the around read's p50 and p99, and the server's CPU time per
# request; then, per server, the highest rate whose around p99 stays within
# 10 ms.
#
#   bench/services_sweep.sh [-s SERVER_CPUS] [-l LOAD_CPUS] [-d DATA] [-p PLAYERS]
#                           [-c CONNECTIONS] [-t SECONDS] [-m "RATES"] [-k BYTES] [-b BUILD_DIR]
#
# DATA is a services data folder, filled beforehand with
# `build/release/bench/services_seed --data DATA --players 1000000`; it is
# copied, so the sweep leaves it as it was. BYTES is the yardsticks' answer
# size (default 11264, an around-player read of 100 entries). Defaults: the
# servers on cores 10,11, the load on 12-14, 200 players, 16 connections,
# 10 s per rate, rates 2000 4000 8000 12000 16000 24000, build/release.
# The CPU time per request covers the whole run of the load (its sign-ups
# too, a few per player). Other work on the machine moves the figures: note
# how loaded it was.
set -eu

server_cpus=10,11
load_cpus=12-14
data=
players=200
connections=16
seconds=10
rates="2000 4000 8000 12000 16000 24000"
bytes=11264
build=build/release
while getopts s:l:d:p:c:t:m:k:b: option; do
  case $option in
    s) server_cpus=$OPTARG ;;
    l) load_cpus=$OPTARG ;;
    d) data=$OPTARG ;;
    p) players=$OPTARG ;;
    c) connections=$OPTARG ;;
    t) seconds=$OPTARG ;;
    m) rates=$OPTARG ;;
    k) bytes=$OPTARG ;;
    b) build=$OPTARG ;;
    *) sed -n '2,22p' "$0"; exit 2 ;;
  esac
done
threads=$(echo "$server_cpus" | tr ',' '\n' | wc -l)
work=$(mktemp -d)
pid=
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT

# Starts a server pinned to the server cores; sets pid and port.
start() {
  taskset -c "$server_cpus" "$@" >"$work/out" 2>/dev/null &
  pid=$!
  for _ in $(seq 600); do
    grep -q "listening on" "$work/out" 2>/dev/null && break
    sleep 0.1
  done
  port=$(sed -n 's/.*listening on .*:\([0-9]*\)$/\1/p' "$work/out" | head -n 1)
}

stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }

# One server through every rate.
sweep() {
  name=$1
  shift
  best=0
  for rate in $rates; do
    start "$@"
    before=$(cpu_ticks)
    taskset -c "$load_cpus" "$build/tools/scopa-sim/scopa-sim" services-load --services "127.0.0.1:$port" \
      --players "$players" --seconds "$seconds" --rate "$rate" --connections "$connections" >"$work/load" 2>/dev/null || true
    after=$(cpu_ticks)
    stop
    python3 - "$name" "$rate" "$before" "$after" "$(getconf CLK_TCK)" "$work/load" <<'PY'
import json, sys
name, rate, before, after, hz, path = sys.argv[1:]
report = json.loads(open(path).read() or "{}")
around = report.get("kinds", {}).get("around", {})
requests = max(1, report.get("requests", 0))
cpu_us = (int(after) - int(before)) / int(hz) * 1e6 / requests
print(f"{name:14} rate {int(rate):6}  achieved {report.get('reads_per_second', 0):8.0f}/s  "
      f"around p50 {around.get('p50_ms', 0):6.2f} ms  p99 {around.get('p99_ms', 0):6.2f} ms  "
      f"errors {report.get('errors', '?')}  cpu {cpu_us:6.1f} us/request")
ok = around.get("p99_ms", 1e9) <= 10 and report.get("errors", 1) == 0 and report.get("reads_per_second", 0) >= 0.95 * int(rate)
open(path + ".ok", "w").write("1" if ok else "0")
PY
    if [ "$(cat "$work/load.ok")" = 1 ]; then best=$rate; fi
  done
  echo "$name: highest rate with the around p99 within 10 ms: $best/s"
}

sweep bare-beast "$build/bench/bare-http" --threads "$threads" --body-bytes "$bytes"
sweep bare-layer "$build/bench/bare-http" --through-layer --threads "$threads" --body-bytes "$bytes"
if [ -n "$data" ]; then
  cp -r "$data" "$work/data"
  sweep services "$build/server/scopa-server" --services 127.0.0.1:0 --data "$work/data" --address-rate 0 \
    --ticket-rate 0 --password-cost minimum --http-connections-per-address 0 --http-threads "$threads"
fi
