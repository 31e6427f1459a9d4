#!/usr/bin/env bash
# Builds Coil and runs every test.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/setup.sh" "$here/build" xvfb xdotool x11-apps imagemagick sox libx11-dev
cd "$here/build"
ctest --output-on-failure -j "$(nproc)"
