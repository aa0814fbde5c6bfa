#!/bin/sh
# Builds the fuzz targets with clang in BUILD_DIR and runs one of them for
# SECONDS: "wire" (the default), the frame decoder on seeds made from the
# current format, or "video", the video decoder on small videos that ffmpeg
# makes. Exit 77 (reported by CTest as skipped) when there is no clang; any
# crash, leak or round-trip fault fails.
set -eu
usage="usage: fuzz/run.sh BUILD_DIR SECONDS [wire|video]"
build=${1:?$usage}
seconds=${2:?$usage}
target=${3:-wire}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found; the $target fuzzer is skipped"
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)

if [ ! -f "$build/CMakeCache.txt" ]; then
  CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi

case "$target" in
  wire)
    cmake --build "$build" --target fuzz_frame_decoder fuzz_seeds >/dev/null
    rm -rf "$build/seeds"
    "$build/fuzz_seeds" "$build/seeds"
    mkdir -p "$build/corpus"
    # New inputs go to corpus/, which later runs start from too; seeds stay as made.
    # -max_len covers the largest frame the format allows (its 4-byte length and
    # kMaxFrameBytes, 32 KiB), with room for a second frame's start behind it.
    "$build/fuzz_frame_decoder" -max_total_time="$seconds" -max_len=33000 -rss_limit_mb=1024 \
      -print_final_stats=1 "$build/corpus" "$build/seeds"
    ;;
  video)
    cmake --build "$build" --target fuzz_video_decoder >/dev/null
    seeds="$build/video-seeds"
    if [ ! -f "$seeds/.made" ]; then
      rm -rf "$seeds"
      mkdir -p "$seeds"
      # Tiny videos of both layouts (index first and last), with and without sound.
      for layout in first last; do
        flags=""
        [ "$layout" = first ] && flags="-movflags +faststart"
        # shellcheck disable=SC2086
        ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=10 -f lavfi -i sine=frequency=440 \
          -t 0.4 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -b:a 32k $flags "$seeds/sound-$layout.mp4"
        # shellcheck disable=SC2086
        ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=48x32:rate=5 \
          -t 0.6 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -bf 2 $flags "$seeds/silent-$layout.mp4"
      done
      touch "$seeds/.made"
    fi
    mkdir -p "$build/video-corpus"
    "$build/fuzz_video_decoder" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
      -print_final_stats=1 "$build/video-corpus" "$seeds"
    ;;
  *)
    echo "$usage" >&2
    exit 2
    ;;
esac
