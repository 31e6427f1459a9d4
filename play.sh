#!/usr/bin/env bash
# Builds Coil and starts it in build/play, beside its datafiles and score files, with the options given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/setup.sh" "$here/build" >/dev/null
cd "$here/build/play"
exec "$here/build/coil" "$@"
