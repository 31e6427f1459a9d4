#!/usr/bin/env bash
# regenerate.sh BUILD_DIR: writes full_session.trace anew from full_session.txt with the
# runner of BUILD_DIR, in a scratch play folder holding full_session.hiscore, as the
# session test runs it, and shows how it differs from the committed trace: review that
# difference before committing it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: regenerate.sh BUILD_DIR}" && pwd)
play=$(mktemp -d)
trap 'rm -rf "$play"' EXIT
for f in "$build"/play/*.dat; do ln -s "$f" "$play/"; done
rm -f "$play/hiscore.dat" "$play/qvnsfida.dat"
cp "$here/full_session.hiscore" "$play/hiscore.dat"
head -c 16 /dev/zero >"$play/qvnsfida.dat"
(cd "$play" && COIL_CHECK_BACKDROP=1 "$build/coil-headless" <"$here/full_session.txt") >"$here/full_session.trace"
git -C "$here" --no-pager diff --stat -- full_session.trace
git -C "$here" --no-pager diff -- full_session.trace
