# chroot.sh: clean Debian chroots from the mirror apt uses, kept as tarballs between runs, for the packaging scripts. Sourced; needs root.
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
