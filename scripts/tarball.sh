#!/usr/bin/env bash
# tarball.sh: makes coil-VERSION-x86_64.tar.gz, the installed game with Allegro and its sound modules inside, for any distribution, and tries it in a minimal chroot of the newest suite.
# Usage: scripts/tarball.sh [OUT_DIR]   (default build/tarball; needs root and debootstrap)
# The tarball is built in the oldest suite that has Allegro 4 (COIL_TARBALL_BUILD_SUITE,
# default bullseye), so that it needs no newer glibc than that suite's, and tried in
# COIL_TARBALL_TEST_SUITE (default sid) with nothing but the X and sound client libraries:
# it must start, open its window, play to a null sound sink and leave from its menu.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/chroot.sh"
. "$here/tests/x11.sh"
build_suite=${COIL_TARBALL_BUILD_SUITE:-bullseye}
test_suite=${COIL_TARBALL_TEST_SUITE:-sid}
out=${1:-$here/build/tarball}
job_start tarball "$out" debootstrap Xvfb xwininfo xdotool sox
version=$(sed -n 's/^project(coil VERSION \([0-9.]*\) .*/\1/p' "$here/CMakeLists.txt")
name=coil-$version
# The last commit's time stamps every file, when the builder sets none.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$here" log -1 --format=%ct)}

step "build chroot: $build_suite, buildd variant"
chroot_unpack "$(chroot_tarball "$build_suite" buildd)" "$root"
chroot_mount "$root" "$build_suite"
chroot "$root" apt-get -qq update
# The suite's GCC is too old for the vector built-ins the picture's scaler uses; its clang has them.
chroot_apt "$root" cmake pkg-config clang liballegro4-dev libpng-dev libx11-dev
glibc=$(chroot "$root" dpkg-query -W -f '${Version}' libc6)
glibc=${glibc%%-*}

step "building Coil $version against glibc $glibc"
export_sources --prefix=src/ | tar -C "$root/tmp" -x
# The game in libexec/coil finds the libraries brought along in lib/coil.
chroot "$root" env SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH" CC=clang CXX=clang++ sh -c "
    cmake -S /tmp/src -B /tmp/build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DCMAKE_INSTALL_RPATH='\$ORIGIN/../../lib/coil' >/dev/null &&
    cmake --build /tmp/build -j4 --target coil coil-datafiles coil-score-files coil-dist-files &&
    cmake --install /tmp/build --prefix /tmp/$name --strip" >"$out/build.log" 2>&1 ||
    { tail -n 40 "$out/build.log"; fail "the build failed (log in $out/build.log)"; }

step "bundling Allegro, its sound modules and its licence"
tree="$root/tmp/$name"
. "$root/tmp/build/dist/layout.sh"
library=$(chroot "$root" sh -c 'readlink -f "$(pkg-config --variable=libdir allegro)/liballeg.so.4.4"')
modules=$(dirname "$library")/allegro/$(basename "$library" | sed 's/^liballeg\.so\.//')
mkdir -p "$tree/$bundle_dir/allegro" "$tree/$doc_dir/allegro"
cp "$root$library" "$tree/$bundle_dir/liballeg.so.4.4"
# Only the sound modules: the others drive consoles and video modes the game never uses.
cp "$root$modules"/alleg-alsadigi.so "$root$modules"/alleg-alsamidi.so "$tree/$bundle_dir/allegro/"
printf '# The modules the Allegro library loads, brought along with the game.\nalleg-alsadigi.so\nalleg-alsamidi.so\n' \
    >"$tree/$bundle_dir/allegro/modules.lst"
cp "$root/usr/share/doc/liballegro4.4/copyright" "$tree/$doc_dir/allegro/copyright"
chmod 0644 "$tree/$bundle_dir"/liballeg.so.4.4 "$tree/$bundle_dir"/allegro/*
chroot "$root" sh -c "strip --strip-unneeded /tmp/$name/$bundle_dir/liballeg.so.4.4 /tmp/$name/$bundle_dir/allegro/*.so"
# The newest glibc symbol version any of its files asks for is the oldest glibc it runs on.
needs_glibc=$(find "$tree" -type f -exec objdump -T {} \; 2>/dev/null | grep -o 'GLIBC_[0-9.]*' | sed 's/GLIBC_//' | sort -uV | tail -n 1)
sed -e "s/@VERSION@/$version/g" -e "s/@GLIBC@/$needs_glibc/g" "$here/dist/tarball-README.md" >"$tree/README.md"
chmod 0644 "$tree/README.md"

# Sorted names, one owner, fixed modes and one time make the same tarball from the same tree.
tarball="$out/$name-x86_64.tar.gz"
tar -C "$root/tmp" --sort=name --owner=0 --group=0 --numeric-owner --mode=u+rw,go=rX \
    --mtime="@$SOURCE_DATE_EPOCH" -cf - "$name" | gzip -9n >"$tarball"
chroot_umount "$root"
needed=$(find "$tree" -type f -exec sh -c 'objdump -p "$1" 2>/dev/null | sed -n "s/^ *NEEDED *//p"' _ {} \; | sort -u | tr '\n' ' ')
step "made $(basename "$tarball"), $(stat -c %s "$tarball") bytes, built on glibc $glibc, needing glibc $needs_glibc and $needed"
(cd "$out" && sha256sum "$(basename "$tarball")")

step "test chroot: $test_suite, minbase, with the X and sound client libraries only"
chroot_unpack "$(chroot_tarball "$test_suite" minbase)" "$root"
chroot_mount "$root" "$test_suite"
chroot "$root" apt-get -qq update
# The time-64 renaming gave ALSA's library a new package name in the newer suites.
alsa=libasound2t64
chroot "$root" apt-cache show "$alsa" >/dev/null 2>&1 || alsa=libasound2
chroot_apt "$root" libx11-6 libxext6 libxcursor1 libxpm4 libxxf86vm1 "$alsa"
chroot "$root" useradd --create-home player
tar -C "$root/home/player" -xzf "$tarball"
chroot "$root" chown -R player: /home/player
# The default sound device writes what it plays into a WAV file over a null sink.
cat >"$root/home/player/asound.conf" <<'EOF'
pcm.!default { type plug slave { pcm "capture" format S16_LE } }
pcm.capture { type file slave.pcm "null" file "/home/player/sound.wav" format "wav" }
pcm.null { type null }
EOF
chroot_x
chroot "$root" su - player -c "DISPLAY=$DISPLAY ALSA_CONFIG_PATH=/home/player/asound.conf $name/bin/coil" \
    >"$out/game.log" 2>&1 &
game=$!
coil_window "$out/game.log"
sleep 3
# The menu's last row leaves the game, as a player would.
for key in Down Down Down Down Return; do
    xdotool key "$key"
    sleep 0.3
done
for _ in $(seq 100); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$game" 2>/dev/null; then
    stop_process "$game"
    cat "$out/game.log"
    fail "the game did not leave from its menu"
fi
wait "$game" || { cat "$out/game.log"; fail "the game left with status $?"; }
amplitude=$(sox "$root/home/player/sound.wav" -n stat 2>&1 | sed -n 's/^Maximum amplitude: *//p')
step "the game started, opened its window, played sound up to amplitude ${amplitude:-none} and left"
awk -v a="${amplitude:-0}" 'BEGIN { exit !(a > 0.05) }' || fail "the game played no sound"
echo "tarball: $tarball"
