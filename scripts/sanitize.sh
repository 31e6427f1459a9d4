#!/usr/bin/env bash
# sanitize.sh: builds Coil with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
# Usage: scripts/sanitize.sh [BUILD_DIR]   (default build-sanitize)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-sanitize}
"$here/scripts/setup.sh" "$build" -- -DCOIL_SANITIZE=ON
cd "$build"
ctest --output-on-failure -j "$(nproc)"
