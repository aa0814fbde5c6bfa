#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks use.
# Only missing packages are installed; running it again changes nothing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  clang libclang-rt-14-dev          # fuzz targets and sanitizer runtimes
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev                        # vector and quaternion math
  libasio-dev                       # networking (standalone Asio)
  nlohmann-json3-dev                # JSON
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev   # the window
  fonts-dejavu-core                 # the window's fonts
  libpng-dev libcairo2-dev          # pictures; card art drawn at build time
  libcurl4-openssl-dev              # web requests (multi interface)
  libzip-dev                        # deck archives: packed by the build, unpacked by the game
  ffmpeg                            # the house ads' and sponsor videos, encoded at build time
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev   # video playback
  libboost1.81-dev libsodium-dev libsqlite3-dev libicu-dev   # the player services (HTTP on Beast, names in Unicode)
  libargon2-dev                     # the player services' password hashes
  libpq-dev libhiredis-dev          # the player services on PostgreSQL and Redis (--store, --leaderboards)
  postgresql redis-server           # their servers: the tests run a throw-away cluster and server of their own
  libcpp-httplib-dev                # the local web server of the engine's web request tests
  xvfb xauth xdotool                # window tests in a real X server
  libnotify-dev libglib2.0-dev      # the reminders' desktop notifications; the tests' notification service
  dbus-daemon                       # the reminder tests' private session bus (dbus-run-session)
  systemd                           # systemd-run and systemctl: the reminders' timers
  redis-server libhiredis-dev       # the directory that room nodes share; its tests start their own Redis
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
