#!/usr/bin/env bash
# coil: starts the game in the player's own folder, beside their score files and links to the datafiles, or hands it any other request.
set -euo pipefail

# Relative paths count from this script's own folder, so an install under any prefix works.
game_rel='@COIL_LAUNCHER_GAME@'
data_rel='@COIL_LAUNCHER_DATA@'
datafiles=(@COIL_LAUNCHER_DATAFILES@)
score_files=(@COIL_LAUNCHER_SCORE_FILES@)

fail() {
  printf 'coil: %s\n' "$1" >&2
  exit 1
}

here=$(dirname -- "$(readlink -f -- "${BASH_SOURCE[0]}")")
resolve() {
  case "$1" in
    /*) printf '%s' "$1" ;;
    *) printf '%s/%s' "$here" "$1" ;;
  esac
}
game=$(resolve "$game_rel")
[ -x "$game" ] || fail "$game is missing: reinstall Coil"
# A tarball brings the library's own sound modules, which the library finds through this variable.
modules=$(resolve '@COIL_LAUNCHER_MODULES@')
[ ! -f "$modules/modules.lst" ] || export ALLEGRO_MODULES="$modules"

# Only the options that choose how to play start a game in the player's folder; anything
# else (--help, --version, a mistake) goes to the game as it is, which answers it, so asking
# for help never makes or touches a folder. Whether a scale fits, only the game can tell.
play=1
rest=("$@")
scale='^0*[1-9][0-9]*$'
while [ ${#rest[@]} -gt 0 ]; do
  case "${rest[0]}" in
    --window | --fullscreen | --fill | --sharp) rest=("${rest[@]:1}") ;;
    --scale=*)
      [[ ${rest[0]#--scale=} =~ $scale ]] || { play=0; break; }
      rest=("${rest[@]:1}") ;;
    --scale)
      [[ ${rest[1]-} =~ $scale ]] || { play=0; break; }
      rest=("${rest[@]:2}") ;;
    --record | --replay)
      [ -n "${rest[1]-}" ] || { play=0; break; }
      rest=("${rest[@]:2}") ;;
    *) play=0; break ;;
  esac
done
[ "$play" -eq 1 ] || exec "$game" "$@"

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

# A replay's file is named from where the player stands, so it is found after the move.
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --record | --replay)
      file=$2
      [[ $file == /* ]] || file=$PWD/$file
      args+=("$1" "$file")
      shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done

cd -- "$player"
exec "$game" "${args[@]}"
