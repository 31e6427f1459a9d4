#!/usr/bin/env bash
# launcher_test.sh: installs and packs Coil in scratch folders and checks the launcher, the real window, the desktop files and the .deb.
# Usage: launcher_test.sh files|window|metadata|package BUILD_DIR   (exit 77 means skipped)
set -euo pipefail

mode=$1
build=$(cd "$2" && pwd)
scratch=$(mktemp -d)
xvfb_pid=""
. "$(dirname "$0")/x11.sh"
cleanup() {
  [ -z "$xvfb_pid" ] || stop_process "$xvfb_pid"
  rm -rf -- "$scratch"
}
trap cleanup EXIT
# What the tools it runs leave in $TMPDIR (lintian's caches) goes with the scratch folder.
mkdir "$scratch/tmp"
export TMPDIR="$scratch/tmp"
# The folders of an install as this build lays them out.
. "$build/dist/layout.sh"

# The file names as the game's own table has them.
table=$(dirname "$0")/../src/tables/datafiles.h
mapfile -t datafiles < <(sed -n 's/^ *{"\([^"]*\)", .*/\1/p' "$table")
mapfile -t score_files < <(sed -n '/LOCK_FILE/!s/.*_FILE = "\([^"]*\)".*/\1/p' "$table")
[ "${#datafiles[@]}" -gt 0 ] && [ "${#score_files[@]}" -gt 0 ] || { echo "no file names in $table"; exit 1; }
passed=0
failed=0

check() {
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL: %s\n' "$what"
  fi
}

finish() {
  printf '%d passed, %d failed\n' "$passed" "$failed"
  [ "$failed" -eq 0 ]
}

install_into() {
  cmake --install "$build" --prefix "$1" >"$scratch/install.log" 2>&1 || {
    cat "$scratch/install.log"
    exit 1
  }
}

# The launcher as a player starts it: a clean environment with only what the case sets.
run_coil() {
  local launcher=$1 home=$2 xdg=$3
  shift 3
  local env_args=(PATH="$PATH" HOME="$home" COIL_TEST_RECORD="$scratch/record")
  [ "$xdg" = "-" ] || env_args+=(XDG_DATA_HOME="$xdg")
  rm -f -- "$scratch/record"
  (cd -- "$scratch" && env -i "${env_args[@]}" "$launcher" "$@")
}

# Every file of an install, with its contents, to show that playing never writes there.
tree_digest() {
  (cd "$1" && find . -printf '%p %y %m %s\n' | LC_ALL=C sort && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
}

# A player's folder holds their own copies of the score files and links to every installed datafile.
player_folder_ok() {
  local dir=$1 data=$2 f
  for f in "${score_files[@]}"; do
    # The mode bits, since the tests may run as root, for whom everything is writable.
    [ -f "$dir/$f" ] && [ ! -L "$dir/$f" ] && [ -n "$(find "$dir/$f" -perm -u=w)" ] ||
      { echo "  $dir/$f is not the player's own writable file"; return 1; }
  done
  for f in "${datafiles[@]}"; do
    [ -L "$dir/$f" ] && [ "$(readlink -f -- "$dir/$f")" = "$(readlink -f -- "$data/$f")" ] ||
      { echo "  $dir/$f does not lead to $data/$f"; return 1; }
    cmp -s -- "$dir/$f" "$data/$f" || return 1
  done
}

recorded_folder_is() {
  [ -f "$scratch/record" ] && [ "$(head -n 1 -- "$scratch/record")" = "$1" ] ||
    { echo "  the game ran in '$(head -n 1 -- "$scratch/record" 2>/dev/null)', not '$1'"; return 1; }
}

# The folder the game ran in, then the arguments it was given.
recorded_run_is() {
  local want
  want=$(printf '%s\n' "$1" "$(($# - 1))" "${@:2}")
  [ -f "$scratch/record" ] && [ "$(cat -- "$scratch/record")" = "$want" ] ||
    { printf '  the game ran as:\n%s\n  not as:\n%s\n' "$(cat -- "$scratch/record" 2>/dev/null)" "$want"; return 1; }
}

# The game's refusal: one line that names what was wrong, then its usage.
refusal_names() {
  [[ $(head -n 1 -- "$1") == "coil: "*"$2"* ]] &&
    [ "$(sed -n 2p -- "$1")" = 'usage: coil [--record FILE] [--fullscreen | --window] [--scale N | --fill | --sharp]' ]
}
prints_version() { [[ $("$@") =~ ^coil\ [0-9]+\.[0-9]+\.[0-9]+$ ]]; }
same_file() { cmp -s -- "$1" "$2"; }
differ() { ! cmp -s -- "$1" "$2"; }

test_files() {
  # Quotes, a dollar sign, spaces and non-ASCII letters in every path the launcher handles.
  local odd="it's \"odd\" \$HOME ünï cödé"
  local prefix="$scratch/prefix $odd"
  install_into "$prefix"
  local data="$prefix/$data_dir" launcher="$prefix/$launcher_dir/coil"
  local game
  game=$(find "$prefix" -type f -path '*/coil/coil')
  check "the installed game is an executable ELF file" [ "$(head -c 4 -- "$game" | od -An -c | tr -d ' ')" = '177ELF' ]
  # The stub stands in for the game, which needs a display: it records where it was started
  # and with how many arguments, then the arguments one a line, and refuses --bogus as the
  # game would.
  cat >"$game" <<'STUB'
#!/usr/bin/env bash
{ pwd; echo "$#"; printf '%s\n' "$@"; } >"$COIL_TEST_RECORD"
for a in "$@"; do [ "$a" != --bogus ] || exit 2; done
STUB
  # Installed files may well be read-only; the player's copies must not be.
  chmod a-w -- "$data"/*.dat
  local before
  before=$(tree_digest "$prefix")

  local home="$scratch/home one"
  mkdir -p -- "$home"
  local player="$home/.local/share/coil"
  check "first start succeeds" run_coil "$launcher" "$home" -
  check "first start runs the game in the player's folder, with no arguments" recorded_run_is "$player"
  check "first start lays out the player's folder" player_folder_ok "$player" "$data"
  check "first start copies the default table" same_file "$player/hiscore.dat" "$data/hiscore.dat"
  check "first start copies the default challenge row" same_file "$player/qvnsfida.dat" "$data/qvnsfida.dat"

  # A played table, and datafile names that were damaged or left by an older install.
  printf 'a played table\n' >"$player/hiscore.dat"
  printf 'a played row\n' >"$player/qvnsfida.dat"
  cp -- "$player/hiscore.dat" "$scratch/played-table"
  ln -sfn -- "$scratch/nowhere/${datafiles[-1]}" "$player/${datafiles[-1]}"
  rm -f -- "$player/${datafiles[0]}"
  printf 'stale\n' >"$player/${datafiles[0]}"
  check "second start succeeds" run_coil "$launcher" "$home" -
  check "second start keeps the played table" same_file "$player/hiscore.dat" "$scratch/played-table"
  check "second start keeps the played challenge row" grep -qx 'a played row' "$player/qvnsfida.dat"
  check "second start repairs the datafile links" player_folder_ok "$player" "$data"

  check "a second player's first start succeeds" run_coil "$launcher" "$scratch/home two" -
  check "a second player has a folder of their own" player_folder_ok "$scratch/home two/.local/share/coil" "$data"
  check "the second player's table is the default one" \
    same_file "$scratch/home two/.local/share/coil/hiscore.dat" "$data/hiscore.dat"
  check "the first player's table is untouched by the second" same_file "$player/hiscore.dat" "$scratch/played-table"

  # HOME, then XDG_DATA_HOME ('-' for unset), then the folder the game must run in.
  local oddhome="$scratch/home $odd"
  local cases=(
    "$oddhome|-|$oddhome/.local/share/coil"
    "$oddhome|$scratch/data $odd|$scratch/data $odd/coil"
    "$oddhome||$oddhome/.local/share/coil"
    "$oddhome|relative data|$oddhome/.local/share/coil"
  )
  local row h x want status
  for row in "${cases[@]}"; do
    IFS='|' read -r h x want <<<"$row"
    rm -rf -- "$h" "$scratch/data $odd"
    mkdir -p -- "$h"
    check "HOME='$h' XDG_DATA_HOME='$x' starts" run_coil "$launcher" "$h" "$x"
    check "HOME='$h' XDG_DATA_HOME='$x' runs in '$want'" recorded_folder_is "$want"
    check "HOME='$h' XDG_DATA_HOME='$x' lays out the folder" player_folder_ok "$want" "$data"
  done
  check "a relative XDG_DATA_HOME creates nothing in the working folder" [ ! -e "$scratch/relative data" ]

  local linked="$scratch/games dir"
  mkdir -p -- "$linked"
  ln -s -- "$launcher" "$linked/coil"
  check "a link to the launcher finds the install" run_coil "$linked/coil" "$home" -
  check "a link to the launcher lays out the folder" player_folder_ok "$player" "$data"

  printf 'a file\n' >"$scratch/plain file"
  if run_coil "$launcher" "$home" "$scratch/plain file" 2>"$scratch/err"; then status=0; else status=$?; fi
  check "an impossible player folder stops with status 1" [ "$status" -eq 1 ]
  check "an impossible player folder is reported" grep -q '^coil: cannot create' "$scratch/err"
  check "an impossible player folder does not start the game" [ ! -e "$scratch/record" ]

  # Options that choose how to play start the game in the player's folder; anything else goes
  # to the game from where the launcher was started, making no folder. Either way the game
  # gets the arguments unchanged, split at ';' here, and its status comes back.
  local arg_cases=(
    "play|--window|0"
    "play|--fullscreen|0"
    "play|--scale;3|0"
    "play|--scale=4|0"
    "play|--scale;02|0"
    "play|--window;--scale;2;--fullscreen|0"
    "play|--fill|0"
    "play|--window;--sharp|0"
    "ask|--help|0"
    "ask|--version|0"
    "ask|--window;--help|0"
    "ask|--scale|0"
    "ask|--scale;0|0"
    "ask|--scale=x|0"
    "ask|--window;--scale;-2|0"
    "ask||0"
    "ask|--bogus;an odd \$HOME ü|2"
  )
  local kind line args
  for row in "${arg_cases[@]}"; do
    IFS='|' read -r kind line want <<<"$row"
    IFS=';' read -r -a args <<<"$line"
    [ -n "$line" ] || args=("")
    h="$scratch/home args"
    rm -rf -- "$h"
    mkdir -p -- "$h"
    if run_coil "$launcher" "$h" - "${args[@]}"; then status=0; else status=$?; fi
    check "coil ${line//;/ } ends with the game's status $want" [ "$status" -eq "$want" ]
    if [ "$kind" = play ]; then
      check "coil ${line//;/ } plays in the player's folder" recorded_run_is "$h/.local/share/coil" "${args[@]}"
      check "coil ${line//;/ } lays out the player's folder" player_folder_ok "$h/.local/share/coil" "$data"
    else
      check "coil ${line//;/ } hands the arguments to the game where it was started" recorded_run_is "$scratch" "${args[@]}"
      check "coil ${line//;/ } makes no player folder" [ ! -e "$h/.local" ]
    fi
  done

  # A replay's path keeps its meaning: an absolute one stays as it is, a relative one counts
  # from where coil was started; the game takes no --record=FILE, so that form is its to refuse.
  local path_cases=(
    "--record;/tmp/a.replay|--record;/tmp/a.replay"
    "--replay;rel/b.replay|--replay;$scratch/rel/b.replay"
    "--window;--record;c d.replay;--scale;2|--window;--record;$scratch/c d.replay;--scale;2"
  )
  local given
  for row in "${path_cases[@]}"; do
    IFS='|' read -r line given <<<"$row"
    IFS=';' read -r -a args <<<"$line"
    IFS=';' read -r -a want_args <<<"$given"
    h="$scratch/home paths"
    rm -rf -- "$h"
    mkdir -p -- "$h"
    run_coil "$launcher" "$h" - "${args[@]}" || true
    check "coil ${line//;/ } hands the game the path as meant" recorded_run_is "$h/.local/share/coil" "${want_args[@]}"
  done
  rm -rf -- "$h"
  if run_coil "$launcher" "$h" - --record=/tmp/a.replay; then status=0; else status=$?; fi
  check "coil --record=FILE goes to the game as it is" recorded_run_is "$scratch" --record=/tmp/a.replay

  check "playing leaves the install unchanged" [ "$before" = "$(tree_digest "$prefix")" ]

  # An upgrade in another place: the same player's links follow it and the real game is started.
  local second="$scratch/second prefix"
  install_into "$second"
  if run_coil "$second/$launcher_dir/coil" "$home" - 2>"$scratch/err"; then status=0; else status=$?; fi
  check "the real game, without a display, stops with status 1" [ "$status" -eq 1 ]
  check "the real game reports the missing display" grep -q '^coil: cannot start' "$scratch/err"
  check "after an upgrade the links lead to the new install" player_folder_ok "$player" "$second/$data_dir"
  check "after an upgrade the played table is kept" same_file "$player/hiscore.dat" "$scratch/played-table"

  # The real game answers what the launcher hands it, with no folder made for the asking.
  local asker="$scratch/home asking"
  mkdir -p -- "$asker"
  check "the real game names its version" prints_version run_coil "$second/$launcher_dir/coil" "$asker" - --version
  local wrong
  for wrong in --bogus '--scale 0'; do
    read -r -a args <<<"$wrong"
    if run_coil "$second/$launcher_dir/coil" "$asker" - "${args[@]}" 2>"$scratch/err"; then status=0; else status=$?; fi
    check "the real game refuses $wrong with status 2" [ "$status" -eq 2 ]
    check "the real game names $wrong in one line, then gives its usage" refusal_names "$scratch/err" "$wrong"
  done
  check "asking the real game makes no player folder" [ ! -e "$asker/.local" ]

  rm -f -- "$second/$game_dir/coil"
  for line in '' --help; do
    if run_coil "$second/$launcher_dir/coil" "$scratch/home three" - $line 2>"$scratch/err"; then status=0; else status=$?; fi
    check "coil $line without the game stops with status 1" [ "$status" -eq 1 ]
    check "coil $line without the game says to reinstall" grep -q '^coil: .*/coil is missing: reinstall Coil$' "$scratch/err"
  done
  check "without the game no player folder is made" [ ! -e "$scratch/home three" ]

  # Installed for one player into ~/.local, the data stays apart from the player's own
  # folder in ~/.local/share, so the installed default table is never played on.
  local self="$scratch/home self"
  install_into "$self/.local"
  cp -- "$game" "$self/.local/$game_dir/coil"
  check "installed into ~/.local, the launcher starts the game" run_coil "$self/.local/$launcher_dir/coil" "$self" -
  check "installed into ~/.local, the game runs in the player's folder" recorded_run_is "$self/.local/share/coil"
  check "installed into ~/.local, the player's folder links to the installed data" \
    player_folder_ok "$self/.local/share/coil" "$self/.local/$data_dir"
  finish
}

# Runs the installed launcher with the given options on the private X server and prints the
# X window tree once a line matching the pattern shows up in it (or after ten seconds).
window_tree() {
  local launcher=$1 home=$2 pattern=$3 pid
  shift 3
  # A session's runtime folder, which the sound library would otherwise make in /tmp.
  mkdir -p -m 700 "$home/run"
  env -i PATH="$PATH" HOME="$home" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$home/run" "$launcher" "$@" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    if xwininfo -root -tree 2>/dev/null | grep -q -- "$pattern"; then break; fi
    sleep 0.1
  done
  xwininfo -root -tree
  stop_process "$pid"
}

test_window() {
  local tool
  for tool in Xvfb xwininfo; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  # The tallest screen on which a window holds the frame as it is: a taller one is filled.
  start_xvfb "$scratch" 800x600 || { echo "Xvfb did not start:"; cat "$scratch/xvfb.log"; exit 1; }
  local prefix="$scratch/prefix"
  install_into "$prefix"
  local home="$scratch/home"
  mkdir -p -- "$home"

  window_tree "$prefix/$launcher_dir/coil" "$home" '"Coil": .* 800x600+0+0' >"$scratch/fullscreen.txt"
  check "by default the game's window named Coil covers the screen" \
    grep -q '"Coil": .* 800x600+0+0' "$scratch/fullscreen.txt"

  check "the full-screen window's class is coil/Coil" grep -q '"Coil": ("coil" "Coil") *800x600+0+0' "$scratch/fullscreen.txt"

  # The screen is too small for 2 x 640 x 480, so the window holds the picture at scale 1.
  window_tree "$prefix/$launcher_dir/coil" "$home" '"Coil": .* 640x480+' --window >"$scratch/windowed.txt"
  check "with --window the game opens a 640x480 window named Coil of class coil/Coil" \
    grep -q '"Coil": ("coil" "Coil") *640x480+' "$scratch/windowed.txt"
  check "with --window nothing covers the screen" bash -c '! grep -q "800x600+0+0" "$1"' _ "$scratch/windowed.txt"
  [ "$failed" -eq 0 ] || { echo "--- full screen:"; cat "$scratch/fullscreen.txt"; echo "--- windowed:"; cat "$scratch/windowed.txt"; }
  finish
}

png_size() {
  local bytes w1 w2 w3 w4 h1 h2 h3 h4
  bytes=$(od -An -tu1 -j16 -N8 -- "$1" | tr -s ' ' ' ')
  read -r w1 w2 w3 w4 h1 h2 h3 h4 <<<"$bytes"
  printf '%dx%d' $(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4)) $(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))
}

test_metadata() {
  local prefix="$scratch/prefix"
  install_into "$prefix"
  local desktop metainfo man size
  desktop=$(find "$prefix/share/applications" -name '*.desktop')
  metainfo=$(find "$prefix/share/metainfo" -name '*.metainfo.xml')
  man=$(find "$prefix/share/man/man6" -name 'coil.6*')
  local id
  id=$(basename -- "$desktop" .desktop)
  check "the AppStream file is named after the desktop entry" [ "$metainfo" = "$prefix/share/metainfo/$id.metainfo.xml" ]
  check "the desktop entry starts the launcher" grep -qx 'Exec=coil' "$desktop"
  check "the desktop entry names the window class the game sets" grep -qx 'StartupWMClass=Coil' "$desktop"
  check "the desktop entry offers its window action" grep -qx 'Actions=window;' "$desktop"
  check "the window action plays in a window" [ "$(desktop_group "$desktop" 'Desktop Action window')" = \
    "$(printf 'Name=Play in a window\nExec=coil --window')" ]
  check "the desktop entry names the installed icon" grep -qx "Icon=$id" "$desktop"
  for size in 48 64 128 256; do
    local icon="$prefix/share/icons/hicolor/${size}x$size/apps/$id.png"
    check "the ${size}px icon is a ${size}x$size PNG" [ "$(png_size "$icon")" = "${size}x$size" ]
  done
  if command -v desktop-file-validate >/dev/null; then
    check "desktop-file-validate accepts the desktop entry" desktop-file-validate "$desktop"
  else
    echo "skipped: desktop-file-validate is not installed"
  fi
  if command -v appstreamcli >/dev/null; then
    check "appstreamcli accepts the AppStream file" appstreamcli validate --no-net --explain "$metainfo"
  else
    echo "skipped: appstreamcli is not installed"
  fi
  if command -v man >/dev/null && command -v groff >/dev/null; then
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man" >"$scratch/man.txt" 2>"$scratch/man.err" || true
    # Words as one line, since where groff breaks a line changes from one version to the next.
    tr -s ' \n' '  ' <"$scratch/man.txt" >"$scratch/man-words.txt"
    check "the manual page formats without warnings" [ ! -s "$scratch/man.err" ]
    local word
    for word in --window --fullscreen '--scale N' --fill --sharp --help --version Alt+Enter F11 'Play in a window' 'SEE ALSO'; do
      check "the manual page names $word" grep -qF -- "$word" "$scratch/man-words.txt"
    done
    [ ! -s "$scratch/man.err" ] || cat "$scratch/man.err"
  else
    echo "skipped: man or groff is not installed"
  fi
  check "the launcher is in $launcher_dir" [ -x "$prefix/$launcher_dir/coil" ]
  check "the launcher is in no other folder" [ "$(find "$prefix" -name coil -type f -not -path "*/$game_dir/coil")" = "$prefix/$launcher_dir/coil" ]
  local doc="$prefix/$doc_dir"
  check "the install brings the players' README" same_file "$doc/README.md" "$(dirname "$0")/../dist/README.md"
  if [ "$layout" = plain ]; then
    check "a plain install brings LICENSE" same_file "$doc/LICENSE" "$(dirname "$0")/../LICENSE"
  else
    check "a $layout install leaves the licence to the package's copyright file" [ ! -e "$doc/LICENSE" ]
  fi
  check "the installed README links only to what is installed beside it" links_resolve "$doc/README.md"
  finish
}

# Every link and picture in a Markdown file that is not a web address or an anchor names
# a file that exists beside it.
links_resolve() {
  local dir target missing=0
  dir=$(dirname -- "$1")
  while read -r target; do
    case "$target" in http://* | https://* | mailto:* | '#'* | '') continue ;; esac
    [ -e "$dir/${target%%#*}" ] || { echo "  $1 links to $target, which is not there"; missing=1; }
  done < <(grep -o -e '](\([^)]*\))' -e 'src="[^"]*"' -- "$1" | sed -e 's/^](\(.*\))$/\1/' -e 's/^src="\(.*\)"$/\1/')
  [ "$missing" -eq 0 ]
}

# The lines of one [group] of a desktop entry, without blank lines.
desktop_group() {
  awk -v want="[$2]" '/^\[/ { inside = ($0 == want); next } inside && NF' "$1"
}

# A gzip file made with -n: no file name and no time stamp in its header.
gzip_without_name_or_time() {
  [ "$(od -An -tu1 -j3 -N5 -- "$1" | tr -s ' ')" = ' 0 0 0 0 0' ] && gzip -t -- "$1"
}

test_package() {
  local tool
  for tool in cpack dpkg-deb; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  (cd "$build" && cpack -G DEB -B "$scratch/pkg") >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; exit 1; }
  local deb
  deb=$(find "$scratch/pkg" -maxdepth 1 -name 'coil_*.deb')
  [ -f "$deb" ] || { echo "FAIL: cpack made no package"; cat "$scratch/cpack.log"; exit 1; }
  dpkg-deb -x "$deb" "$scratch/root"
  local root="$scratch/root" doc="$scratch/root/usr/share/doc/coil" source
  source=$(cd "$(dirname "$0")/.." && pwd)
  check "the launcher is in /usr/games" [ -x "$root/usr/games/coil" ]
  check "nothing is in /usr/bin" [ ! -e "$root/usr/bin" ]
  check "the package carries the players' README" same_file "$doc/README.md" "$source/dist/README.md"
  check "the packaged README links only to what the package carries" links_resolve "$doc/README.md"
  check "the description has a crash start a new snake, not end the game" \
    bash -c '[[ $1 == *"starts a new snake"* && $1 != *"ends the game"* ]]' _ "$(dpkg-deb -f "$deb" Description)"
  check "the package carries no LICENSE beside its copyright file" [ ! -e "$doc/LICENSE" ]
  check "the copyright file is machine-readable" \
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright"
  # The paragraph that opens with the licence's name holds its text: LICENSE after its title and notice.
  check "the copyright file quotes LICENSE word for word" [ "$(awk 'prev == "" && $0 == "License: Expat" { inside = 1; prev = $0; next }
    /^$/ { inside = 0 } inside { text = text $0 "\n" } { prev = $0 } END { printf "%s", text }' "$doc/copyright" | sed 's/^ //; s/^\.$//')" = \
    "$(tail -n +5 "$source/LICENSE")" ]
  check "the copyright file is the Debian package's" same_file "$doc/copyright" "$source/debian/copyright"
  local f
  for f in changelog.gz changelog.Debian.gz; do
    check "$f is compressed without a name or time stamp" gzip_without_name_or_time "$doc/$f"
  done
  check "the Debian changelog's latest entry is the package's version" \
    [ "$(zcat "$doc/changelog.Debian.gz" | head -n 1 | sed -n 's/^coil (\([^)]*\)).*/\1/p')" = "$(dpkg-deb -f "$deb" Version)" ]
  check "the upstream changelog is the project's" [ "$(zcat "$doc/changelog.gz")" = "$(cat "$source/CHANGELOG.md")" ]

  # From /usr/games the launcher finds the game and its data: without a display the real game
  # starts and reports that, in the player's folder that the launcher laid out.
  local status home="$scratch/home"
  if env -i PATH="$PATH" HOME="$home" "$root/usr/games/coil" 2>"$scratch/err"; then status=0; else status=$?; fi
  check "the packaged launcher starts the packaged game" grep -q '^coil: cannot start' "$scratch/err"
  check "the packaged launcher lays out the player's folder" player_folder_ok "$home/.local/share/coil" "$root/usr/$data_dir"

  if command -v lintian >/dev/null; then
    if lintian --fail-on error,warning --info --display-info --pedantic "$deb" \
      >"$scratch/lintian.txt" 2>&1; then status=0; else status=$?; fi
    check "lintian finds no error or warning" [ "$status" -eq 0 ]
    grep -v '^N:' "$scratch/lintian.txt" || true
  else
    echo "skipped: lintian is not installed"
  fi
  finish
}

case "$mode" in
  files) test_files ;;
  window) test_window ;;
  metadata) test_metadata ;;
  package) test_package ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
