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
# A replay's file is named from where you stand, so it is found after the move.
args=()
while [ $# -gt 0 ]; do
  if { [ "$1" = --record ] || [ "$1" = --replay ]; } && [ $# -gt 1 ]; then
    case "$2" in
      /*) args+=("$1" "$2") ;;
      *) args+=("$1" "$PWD/$2") ;;
    esac
    shift 2
  else
    args+=("$1")
    shift
  fi
done
cd "$here/build/play"
exec "$here/build/coil" "${args[@]}"
