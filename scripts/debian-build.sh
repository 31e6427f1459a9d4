#!/usr/bin/env bash
# debian-build.sh: builds Coil's Debian source and binary packages in a clean chroot as a normal user, twice, and checks that the two agree, then lintian, piuparts, a start from the menu entry and the package's own tests.
# Usage: scripts/debian-build.sh [OUT_DIR]   (default build/debian; needs root, debootstrap and piuparts)
# COIL_DEBIAN_SUITE is the suite built in (default sid, where Debian builds its packages).
# The two builds differ in folder, time, umask, time zone and locale; their .debs must be
# the same bytes. The packages, logs and sha256s are left in OUT_DIR.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/chroot.sh"
. "$here/tests/x11.sh"
suite=${COIL_DEBIAN_SUITE:-sid}
out=${1:-$here/build/debian}
job_start debian-build "$out" debootstrap piuparts dpkg-parsechangelog Xvfb xwininfo
mkdir -p "$out/src"
version=$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)
upstream=${version%-*}

# The upstream tarball leaves debian/ out, as an upstream release would.
export_sources --prefix="coil-$upstream/" -- . ':(exclude)debian' | gzip -9n >"$out/src/coil_$upstream.orig.tar.gz"
export_sources --prefix="coil-$upstream/" -- debian >"$out/src/debian.tar"

step "chroot: $suite, buildd variant"
chroot_unpack "$(chroot_tarball "$suite" buildd)" "$root"
chroot_mount "$root" "$suite"
chroot "$root" apt-get -qq update
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get -qq -y dist-upgrade >/dev/null
chroot "$root" useradd --create-home builder

# Build as the builder: extract, build, and leave the results beside the source folder.
# build_in FOLDER UMASK TZ LOCALE ARGS...: the first build makes the source package, the
# second builds the binaries again from that source package, unpacked elsewhere.
build_in() {
    local folder=$1 mask=$2 zone=$3 locale=$4
    shift 4
    chroot "$root" su builder -c "umask $mask && cd '$folder' && env TZ='$zone' LC_ALL='$locale' LANG='$locale' $*" \
        >"$out/build-$(basename "$folder").log" 2>&1 ||
        { tail -n 40 "$out/build-$(basename "$folder").log"; fail "the build in $folder failed (log in $out)"; }
}
first=/home/builder/first
second=/home/builder/elsewhere/second
mkdir -p "$root$first"
cp "$out/src/coil_$upstream.orig.tar.gz" "$root$first/"
tar -C "$root$first" -xzf "$out/src/coil_$upstream.orig.tar.gz"
tar -C "$root$first" -xf "$out/src/debian.tar"
chroot "$root" chown -R builder: /home/builder

step "installing the Build-Depends only"
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get -o Dpkg::Use-Pty=0 -qq -y build-dep "$first/coil-$upstream/" \
    >"$out/build-depends.log" 2>&1 || { tail -n 30 "$out/build-depends.log"; fail "the Build-Depends did not install"; }

step "build 1: source and binary packages in $first, umask 022, UTC, C.UTF-8"
build_in "$first/coil-$upstream" 022 UTC C.UTF-8 dpkg-buildpackage -us -uc -j4
step "build 2: from the source package in $second, umask 002, UTC+13, POSIX locale"
chroot "$root" su builder -c "mkdir -p '$second' && cd '$second' && dpkg-source -x '$first/coil_$version.dsc' >/dev/null"
build_in "$second/coil-$upstream" 002 NZST-13 POSIX dpkg-buildpackage -us -uc -b -j4

step "comparing the two builds"
mkdir -p "$out/first" "$out/second"
cp "$root$first"/*.deb "$root$first"/*.dsc "$root$first"/*.changes "$root$first"/*.buildinfo "$root$first"/*.tar.* "$out/first/"
cp "$root$second"/*.deb "$out/second/"
(cd "$out/first" && sha256sum ./*.deb) >"$out/sha256-first.txt"
(cd "$out/second" && sha256sum ./*.deb) >"$out/sha256-second.txt"
cat "$out/sha256-first.txt"
cmp -s "$out/sha256-first.txt" "$out/sha256-second.txt" ||
    { diff "$out/sha256-first.txt" "$out/sha256-second.txt" || true; fail "the two builds differ"; }
ls -l "$out/first"/*.deb | awk '{ print $5, $NF }'

step "lintian -I -E --pedantic on the .changes, in the chroot"
chroot_apt "$root" lintian
if chroot "$root" su builder -c "cd '$first' && lintian -I -E --pedantic --fail-on error,warning coil_${version}_amd64.changes" \
    >"$out/lintian.txt" 2>&1; then status=0; else status=$?; fi
cat "$out/lintian.txt"
[ "$status" -eq 0 ] || fail "lintian found an error or a warning"

step "piuparts: install, remove and purge the two packages together"
chroot_umount "$root"
minbase=$(chroot_tarball "$suite" minbase)
debs=("$out/first/coil_${version}_amd64.deb" "$out/first/coil-data_${version}_all.deb")
mkdir -p "$out/piuparts-tmp"
# Newer debconf leaves its own tmp.ci folder, which this host's older piuparts does not
# know to ignore yet: it is debconf's, not the packages'.
if piuparts --no-check-valid-until -d "$suite" -m "$(debian_mirror)" -b "$minbase" -t "$out/piuparts-tmp" \
    --ignore=/var/cache/debconf/tmp.ci/ \
    "${debs[@]}" >"$out/piuparts.log" 2>&1; then status=0; else status=$?; fi
grep -E ' (PASS|FAIL):' "$out/piuparts.log" || tail -n 30 "$out/piuparts.log"
[ "$status" -eq 0 ] || fail "piuparts failed (log in $out/piuparts.log)"

step "the two packages installed together, started from the menu entry under Xvfb"
chroot_unpack "$minbase" "$root"
chroot_mount "$root" "$suite"
chroot "$root" apt-get -qq update
mkdir -p "$root/tmp/debs"
cp "${debs[@]}" "$root/tmp/debs/"
chroot_apt "$root" $(printf '/tmp/debs/%s ' "${debs[@]##*/}")
chroot "$root" useradd --create-home player
chroot_x
desktop=$(find "$root/usr/share/applications" -name '*.desktop' | head -n 1)
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | head -n 1)
# A login shell, as a desktop session has, whose PATH must lead to /usr/games.
# The launcher hands its process over to the game, so the id written first is the game's.
chroot "$root" su - player -c "echo \$\$ >/tmp/game.pid && DISPLAY=$DISPLAY exec $exec_line" >"$out/game.log" 2>&1 &
su_pid=$!
coil_window "$out/game.log"
kill "$(cat "$root/tmp/game.pid")" 2>/dev/null || true
wait "$su_pid" 2>/dev/null || true

step "the package's own tests (debian/tests), run as autopkgtest runs them, as a player"
# The tests start their own X server, which must not meet this script's in a shared socket folder.
umount -l "$root/tmp/.X11-unix"
chmod 1777 "$root/tmp/.X11-unix"
cp -r "$here/debian/tests" "$root/tmp/debian-tests"
chroot_apt "$root" $(sed -n 's/^Depends: *//p' "$here/debian/tests/control" | tr ',' '\n' | grep -v '^ *coil *$' | sort -u)
tests=0
while read -r name; do
    tmp=/tmp/autopkgtest-$name
    chroot "$root" su - player -c "mkdir -p $tmp && AUTOPKGTEST_TMP=$tmp /tmp/debian-tests/$name" </dev/null \
        >"$out/autopkgtest-$name.log" 2>&1 || { cat "$out/autopkgtest-$name.log"; fail "debian/tests/$name failed"; }
    tail -n 1 "$out/autopkgtest-$name.log"
    tests=$((tests + 1))
done < <(sed -n 's/^Tests: *//p' "$here/debian/tests/control" | tr ', ' '\n\n' | grep .)
while read -r command; do
    chroot "$root" su - player -c "$command" </dev/null >"$out/autopkgtest-command.log" 2>&1 ||
        { cat "$out/autopkgtest-command.log"; fail "the test command '$command' failed"; }
    echo "$command: $(head -n 1 "$out/autopkgtest-command.log")"
    tests=$((tests + 1))
done < <(sed -n 's/^Test-Command: *//p' "$here/debian/tests/control")
[ "$tests" -gt 0 ] || fail "debian/tests/control names no test"

step "done: packages in $out/first"
