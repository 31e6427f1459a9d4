#!/usr/bin/env bash
# coil: starts the game in the player's own folder, beside their score files and links to the installed datafiles.
set -euo pipefail

version='@PROJECT_VERSION@'
# Relative paths count from this script's own folder, so an install under any prefix works.
game_rel='@COIL_LAUNCHER_GAME@'
data_rel='@COIL_LAUNCHER_DATA@'
datafiles=(bitmapgioco.dat datidisplay.dat datimenu.dat datiscore.dat melodie.dat)
score_files=(hiscore.dat qvnsfida.dat)

fail() {
  printf 'coil: %s\n' "$1" >&2
  exit 1
}

case "${1-}" in
  '') ;;
  -h | --help)
    printf 'Usage: coil [--help | --version]\n'
    printf 'Starts Coil, a snake game. Scores are kept in XDG_DATA_HOME/coil,\n'
    printf 'by default ~/.local/share/coil. See coil(6).\n'
    exit 0 ;;
  --version)
    printf 'coil %s\n' "$version"
    exit 0 ;;
  *)
    printf 'coil: unknown option %s\nUsage: coil [--help | --version]\n' "$1" >&2
    exit 2 ;;
esac

here=$(dirname -- "$(readlink -f -- "${BASH_SOURCE[0]}")")
resolve() {
  case "$1" in
    /*) printf '%s' "$1" ;;
    *) printf '%s/%s' "$here" "$1" ;;
  esac
}
game=$(resolve "$game_rel")
data=$(readlink -f -- "$(resolve "$data_rel")") || fail "cannot find the game's data folder"

# XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
base=${XDG_DATA_HOME-}
case "$base" in
  /*) ;;
  *)
    [ -n "${HOME-}" ] || fail 'HOME is not set, so there is nowhere to keep the scores'
    base=$HOME/.local/share ;;
esac
player=$base/coil
mkdir -p -- "$player" || fail "cannot create $player"

for f in "${datafiles[@]}"; do
  [ -f "$data/$f" ] || fail "$data/$f is missing: reinstall Coil"
  # Refreshed on every start so that an upgrade or a moved install takes effect.
  ln -sfT -- "$data/$f" "$player/$f"
done

for f in "${score_files[@]}"; do
  # A player's table is never replaced, not even by a dangling link of the same name.
  if [ ! -e "$player/$f" ] && [ ! -L "$player/$f" ]; then
    cp -- "$data/$f" "$player/$f"
    chmod u+w -- "$player/$f"
  fi
done

[ -x "$game" ] || fail "$game is missing: reinstall Coil"
cd -- "$player"
exec "$game"
