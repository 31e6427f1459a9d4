#!/usr/bin/env bash
# Builds Coil and runs every test, a bounded fuzz run, the packaging checks, and every test again under the sanitizers.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/setup.sh" "$here/build" clang libclang-rt-14-dev xvfb xauth xdotool x11-apps x11-utils \
  x11-xserver-utils imagemagick sox libx11-dev desktop-file-utils appstream man-db groff-base openbox xfwm4 dbus \
  weston xwayland wmctrl dpkg-dev lintian pulseaudio pulseaudio-utils libasound2-plugins libpulse-dev libxtst-dev strace \
  debootstrap piuparts
cd "$here/build"
ctest --output-on-failure -j "$(nproc)"
"$here/scripts/fuzz.sh" 60
# Builds repeat bit for bit; the Debian packages build in a clean chroot and pass lintian and
# piuparts; the tarball runs on the newest Debian. Chroots need root, and are cached in
# /var/cache/coil.
"$here/scripts/reproducible.sh"
sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo "$here/scripts/debian-build.sh"
$sudo "$here/scripts/tarball.sh"
"$here/scripts/sanitize.sh"
