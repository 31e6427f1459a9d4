#!/usr/bin/env bash
# layers.sh: fails when a source file includes a header from a layer above its own, or reaches into the library's internals outside the platform module (see docs/architecture.md).
# Usage: layers.sh SOURCE_DIR
set -euo pipefail
top=$(cd "$1" && pwd)

# Lowest first; a folder may include its own headers, those of the folders sharing its layer and
# those of the layers before it. tables/ holds header-only constant tables that the asset tool and
# the build read too. The machinery's folders share a layer because they call one another: the
# clock redraws, the keys feed the recorder, the replay's label is drawn in the datafile's font.
# "." is src/ itself: start.cpp, coil.cpp and the real machine's window, pad and X code, which
# wire the layers together; replay_watch/ shares it because watching and the kept replays run
# and rank whole games.
layers=(tables "base input replay sound display data" scores game screens ". replay_watch")

rank_of() {
  local i folder
  for i in "${!layers[@]}"; do
    for folder in ${layers[$i]}; do
      [ "$folder" = "$1" ] && { echo "$i"; return; }
    done
  done
  echo -1
}

includes_of() {
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"
}

failed=0
complain() {
  printf '%s\n' "$1"
  failed=1
}

for dir in "$top"/src/*/; do
  name=$(basename "$dir")
  [ "$(rank_of "$name")" -ge 0 ] || complain "src/$name/ is in no layer: add it to layers.sh and docs/architecture.md"
done

while IFS= read -r file; do
  rel=${file#"$top"/src/}
  case "$rel" in */*) own=${rel%%/*} ;; *) own=. ;; esac
  own_rank=$(rank_of "$own")
  while IFS= read -r header; do
    case "$header" in */*) folder=${header%%/*} ;; *) folder=. ;; esac
    rank=$(rank_of "$folder")
    if [ "$rank" -lt 0 ] || [ "$rank" -gt "$own_rank" ]; then
      complain "src/$rel includes \"$header\", which $own/ may not use: the layers are $(printf '[%s] ' "${layers[@]}")lowest first"
    fi
  done < <(includes_of "$file")
done < <(find "$top/src" -name '*.cpp' -o -name '*.h' | sort)

# The asset tool draws what the game shows from the same tables, and knows nothing else of the game.
while IFS= read -r file; do
  while IFS= read -r header; do
    case "$header" in
      tables/*) ;;
      */*) complain "${file#"$top"/} includes \"$header\": the asset tool may use only src/tables/" ;;
    esac
  done < <(includes_of "$file")
done < <(find "$top/tools/assets" -name '*.cpp' -o -name '*.h' | sort)

# The library's internals: its internal headers, its X and Unix port's globals, its tables and
# a packfile's fields. Only the platform module uses them, each behind a procedure whose
# comment says why the public calls fall short; the tests may still set what the library would.
internals='allegro/internal/|allegro/platform/aint|xalleg\.h|\b_xwin|\b_unix_|\b_datafile_type|\b_key_shifts|\b_color_load_depth|\bbg_manager\b|PACKFILE_FLAG_|(->|\.)normal\.'
platform=(src/base/platform.cpp src/platform_x11.cpp)
while IFS= read -r file; do
  rel=${file#"$top"/}
  case " ${platform[*]} " in *" $rel "*) continue ;; esac
  while IFS= read -r hit; do
    complain "$rel:$hit: the library's internals are for ${platform[*]} only; add a procedure there"
  done < <(grep -nE "$internals" "$file" || true)
done < <(for dir in src tools bench fuzz; do
           [ -d "$top/$dir" ] && find "$top/$dir" -name '*.cpp' -o -name '*.h' -o -name '*.c'
         done | sort)

exit "$failed"
