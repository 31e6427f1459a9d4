#!/usr/bin/env bash
# Builds Coil and runs every test, a bounded fuzz run, and every test again under the sanitizers.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/setup.sh" "$here/build" clang libclang-rt-14-dev xvfb xdotool x11-apps imagemagick sox libx11-dev
cd "$here/build"
ctest --output-on-failure -j "$(nproc)"
"$here/scripts/fuzz.sh" 60
"$here/scripts/sanitize.sh"
