#!/usr/bin/env bash
# Builds the game and starts it in build/play, beside its datafiles and score files, with the options given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -x "$here/build/coil" ]; then
  echo "Checking that build/ is up to date..."
else
  echo "Building Coil into build/: the first time takes a few minutes on two cores."
fi
"$here/scripts/setup.sh" --play "$here/build"
cd "$here/build/play"
exec "$here/build/coil" "$@"
