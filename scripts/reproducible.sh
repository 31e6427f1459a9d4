#!/usr/bin/env bash
# reproducible.sh: builds the game, its datafiles and its install twice in each build type, from two copies of the sources in different folders, with different umasks, time zones and locales, and checks that the results are the same bytes.
# Usage: scripts/reproducible.sh [WORK_DIR]   (default build/reproducible; prints the sha256s; CPack's .deb is compared too)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$here/build/reproducible}
types=(Debug Release RelWithDebInfo MinSizeRel)
jobs=$(( $(nproc) > 8 ? 4 : ($(nproc) + 1) / 2 ))

rm -rf "$work"
mkdir -p "$work/one" "$work/two/a longer/way"
tree=$(git -C "$here" stash create)
for dir in "$work/one" "$work/two/a longer/way"; do
    git -C "$here" archive --format=tar --prefix=coil/ "${tree:-HEAD}" | tar -C "$dir" -x
done
# Both from the same commit, as a source package is.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$here" log -1 --format=%ct)}

# build SOURCE BUILD TYPE UMASK TZ LOCALE: configures, builds what a player gets, installs
# it into BUILD/installed and packs it with CPack into BUILD/package.
build() {
    local source=$1 build=$2 type=$3
    (
        umask "$4"
        export TZ=$5 LC_ALL=$6 LANG=$6
        cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE="$type" -DBUILD_TESTING=OFF >/dev/null &&
            cmake --build "$build" -j "$jobs" --target coil coil-datafiles coil-score-files coil-dist-files >/dev/null &&
            cmake --install "$build" --prefix "$build/installed" >/dev/null &&
            if [ "$type" = RelWithDebInfo ]; then
                cmake --build "$build" --target coil-deb >/dev/null && mkdir "$build/package" && mv "$build"/*.deb "$build/package/"
            fi
    ) >"$build.log" 2>&1 || { tail -n 30 "$build.log"; echo "reproducible: the $type build in $build failed"; return 1; }
}

# Every file's path, type, mode and contents; times are not compared, since the install
# keeps those of the build.
digest() {
    (cd "$1/installed" && find . -printf '%p %y %m\n' | LC_ALL=C sort &&
        find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
    (cd "$1" && sha256sum coil && sha256sum play/*.dat | LC_ALL=C sort -k 2)
    if [ -d "$1/package" ]; then (cd "$1/package" && sha256sum ./*.deb); fi
}

failed=0
for type in "${types[@]}"; do
    build "$work/one/coil" "$work/one/build-$type" "$type" 022 UTC C.UTF-8 &
    first=$!
    build "$work/two/a longer/way/coil" "$work/two/a longer/way/out-$type" "$type" 002 NZST-13 POSIX &
    second=$!
    wait "$first" && wait "$second" || { failed=1; continue; }
    digest "$work/one/build-$type" >"$work/$type-one.txt"
    digest "$work/two/a longer/way/out-$type" >"$work/$type-two.txt"
    if cmp -s "$work/$type-one.txt" "$work/$type-two.txt"; then
        printf '%s: the same\n' "$type"
        grep -E ' (coil|[^ ]*\.deb)$' "$work/$type-one.txt" | sed 's/^/  /'
    else
        printf '%s: DIFFERENT\n' "$type"
        diff "$work/$type-one.txt" "$work/$type-two.txt" | head -n 20 || true
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "reproducible: every build type built the same bytes twice"
exit "$failed"
