#!/usr/bin/env bash
# setup.sh: installs the Debian packages that are missing, then configures and builds.
# Usage: scripts/setup.sh [--play] BUILD_DIR [extra package ...] [-- cmake options ...]
# With --play only what playing needs is built: the game, its datafiles and the play folder.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
targets=()
if [ "${1:-}" = --play ]; then
  targets=(--target coil coil-datafiles coil-score-files)
  shift
fi
build=$1; shift

packages=(g++ cmake make pkg-config liballegro4-dev libpng-dev libgtest-dev)
cmake_options=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then shift; cmake_options=("$@"); break; fi
  packages+=("$1"); shift
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

cmake -S "$here" -B "$build" "${cmake_options[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
