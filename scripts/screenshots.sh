#!/usr/bin/env bash
# screenshots.sh: replays the screenshot session in the headless runner and keeps its
# snapshots in docs/screenshots. Run after the art changes; tools/autopilot.py rewrites
# the session itself when the game's rules change.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
play=$(mktemp -d)
trap 'rm -rf "$play"' EXIT
cp "$build"/play/* "$play"/
(cd "$play" && "$build/coil-headless" "$here/docs/screenshots/session.txt" > /dev/null)
cp "$play"/*.png "$here/docs/screenshots/"
ls "$here/docs/screenshots/"*.png
