# chroot.sh: clean Debian chroots from the mirror apt uses, kept as tarballs between runs, and the start, reports, X server and end that the packaging scripts share. Sourced; needs root.
# COIL_CHROOT_CACHE names the folder of the cached tarballs (default /var/cache/coil); a
# tarball older than a week is made again, so the packages in it stay near the archive's.

chroot_cache=${COIL_CHROOT_CACHE:-/var/cache/coil}

# debian_mirror: the first Debian archive in apt's own sources (not the security one).
debian_mirror()
{
    local uri
    uri=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null | sed -n 's/^URIs: *\([^ ]*\).*/\1/p'
        sed -n 's/^deb \(\[[^]]*\] \)\?\([^ ]*\) .*/\2/p' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null)
    uri=$(printf '%s\n' "$uri" | grep -v -e security -e '^$' | grep '/debian/\?$' | head -n 1)
    printf '%s\n' "${uri:-http://deb.debian.org/debian}"
}

# chroot_tarball SUITE VARIANT: prints the cached tarball of a debootstrap of SUITE with
# VARIANT (buildd or minbase), making it first when it is missing or old.
chroot_tarball()
{
    local suite=$1 variant=$2 tarball="$chroot_cache/$1-$2.tar.gz" dir
    mkdir -p "$chroot_cache"
    if [ -z "$(find "$tarball" -mtime -7 2>/dev/null)" ]; then
        dir=$(mktemp -d "$chroot_cache/make-$suite-$variant.XXXXXX")
        echo "chroot: debootstrap --variant=$variant $suite from $(debian_mirror)" >&2
        if ! debootstrap --variant="$variant" "$suite" "$dir" "$(debian_mirror)" >"$dir.log" 2>&1; then
            tail -n 20 "$dir.log" >&2
            rm -rf "$dir"
            return 1
        fi
        chroot "$dir" apt-get clean
        chmod 0755 "$dir"
        tar -C "$dir" --numeric-owner -czf "$tarball.new" .
        mv "$tarball.new" "$tarball"
        rm -rf "$dir" "$dir.log"
    fi
    printf '%s\n' "$tarball"
}

# chroot_unpack TARBALL DIR: a fresh chroot in DIR, with the host's name resolution.
chroot_unpack()
{
    chroot_remove "$2"
    mkdir -p "$2"
    tar -C "$2" --numeric-owner -xzf "$1"
    # The root of the tree is the top folder for every user in it.
    chmod 0755 "$2"
    cp /etc/resolv.conf "$2/etc/resolv.conf"
    # A snapshot of the archive keeps serving Release files past their Valid-Until date;
    # a buildd installs no recommends; apt's download user cannot reach the unpacked lists.
    printf 'Acquire::Check-Valid-Until "false";\nAPT::Install-Recommends "false";\nAPT::Sandbox::User "root";\n' \
        >"$2/etc/apt/apt.conf.d/50coil"
}

# chroot_mount DIR SUITE: the kernel's file systems inside DIR, and apt's downloads kept in
# the cache so that a second run fetches nothing it already has; chroot_umount undoes it.
chroot_mount()
{
    local dir=$1 suite=$2
    mkdir -p "$chroot_cache/apt-$suite"
    mount -t proc proc "$dir/proc"
    mount --bind /dev "$dir/dev"
    mount --bind /dev/pts "$dir/dev/pts"
    mount --bind "$chroot_cache/apt-$suite" "$dir/var/cache/apt/archives"
}

chroot_umount()
{
    local dir=$1 m
    for m in var/cache/apt/archives tmp/.X11-unix dev/pts dev proc; do
        mountpoint -q "$dir/$m" 2>/dev/null && umount -l "$dir/$m"
    done
    return 0
}

# chroot_remove DIR: removes a chroot, and refuses while anything is still mounted in it,
# since removing through a bound /dev would remove the host's.
chroot_remove()
{
    local dir=$1
    [ -e "$dir" ] || return 0
    chroot_umount "$dir"
    if awk -v d="$(readlink -f "$dir")/" 'index($2 "/", d) == 1 { found = 1 } END { exit !found }' /proc/mounts; then
        echo "chroot: something is still mounted in $dir; not removing it" >&2
        return 1
    fi
    rm -rf --one-file-system "$dir"
}

# chroot_apt DIR PACKAGE...: installs packages in the chroot, without recommends.
chroot_apt()
{
    local dir=$1
    shift
    chroot "$dir" env DEBIAN_FRONTEND=noninteractive apt-get -o Dpkg::Use-Pty=0 -qq -y install "$@" >"$dir.apt.log" 2>&1 ||
        { tail -n 30 "$dir.apt.log" >&2; return 1; }
}

# job_start NAME OUT TOOL...: the start of a packaging script: its reports are signed NAME,
# it must be root and have the tools, OUT is emptied and its chroot is OUT/chroot ($root),
# removed when the script ends, with the X server chroot_x started.
job_start()
{
    job_name=$1 out=$2 job_started=$SECONDS root=$2/chroot xvfb_pid=""
    shift 2
    [ "$(id -u)" -eq 0 ] || fail "needs root, for debootstrap and chroot"
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (./test.sh installs it)"
    done
    trap job_end EXIT
    chroot_remove "$root"
    rm -rf "$out"
    mkdir -p "$out"
}

job_end()
{
    [ -z "$xvfb_pid" ] || stop_process "$xvfb_pid"
    chroot_remove "$root"
    # Started through sudo, the results belong to who started it.
    [ -z "${SUDO_UID:-}" ] || chown -R "$SUDO_UID:$SUDO_GID" "$out"
}

step() { printf '[%4ds] %s\n' $((SECONDS - job_started)) "$*"; }
fail() { printf '%s: %s\n' "$job_name" "$*" >&2; exit 1; }

# export_sources ARCHIVE_ARGS...: the last commit with any change to its files
# not yet committed, as git archive's tar on standard output.
export_sources()
{
    local tree
    tree=$(git -C "$here" stash create)
    git -C "$here" archive --format=tar "${tree:-HEAD}" "$@"
}

# chroot_x: a private X server whose socket the chroot shares.
chroot_x()
{
    mkdir -p "$out/x" "$root/tmp/.X11-unix"
    start_xvfb "$out/x" || fail "Xvfb did not start"
    mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
}

# coil_window LOG: waits up to 15 s for the game's window on the X server and prints it, or
# prints LOG and fails.
coil_window()
{
    local _
    for _ in $(seq 150); do
        xwininfo -root -tree 2>/dev/null | grep -q '"Coil": ("coil" "Coil")' && break
        sleep 0.1
    done
    xwininfo -root -tree | grep '"Coil": ("coil" "Coil")' || { cat "$1"; fail "the game opened no window"; }
}
