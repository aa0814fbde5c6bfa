#!/bin/sh
# Builds the frame decoder's fuzzer with clang in BUILD_DIR and runs it for
# SECONDS on seeds made from the current format. Exit 77 (reported by CTest
# as skipped) when there is no clang; any crash or round-trip fault fails.
set -eu
usage="usage: fuzz/run.sh BUILD_DIR SECONDS"
build=${1:?$usage}
seconds=${2:?$usage}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found; the frame decoder's fuzzer is skipped"
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)

if [ ! -f "$build/CMakeCache.txt" ]; then
  CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" >/dev/null

rm -rf "$build/seeds"
"$build/fuzz_seeds" "$build/seeds"
mkdir -p "$build/corpus"
# New inputs go to corpus/, which later runs start from too; seeds stay as made.
# -max_len covers the largest frame the format allows (its 4-byte length and
# kMaxFrameBytes, 32 KiB), with room for a second frame's start behind it.
"$build/fuzz_frame_decoder" -max_total_time="$seconds" -max_len=33000 -rss_limit_mb=1024 \
  -print_final_stats=1 "$build/corpus" "$build/seeds"
