#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# libansilove, and the image stack under it, is loaded only for --png: the
# program links none of it, starts and answers --version without it on the
# loader's path, and --png without it names the package to install.
#
# Usage: png_library_test.sh BUILD_DIR
set -uo pipefail

BUILD_DIR=$(cd "$1" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vestran-png.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/lib.sh"
not() { ! "$@"; }
VESTRAN=$BUILD_DIR/vestran
DEMO_DATA=$BUILD_DIR/demo-data

if ! grep -q '^VESTRAN_WITH_PNG:BOOL=ON' "$BUILD_DIR/CMakeCache.txt" ||
    ! grep -q '^ANSILOVE_LIBRARY:FILEPATH=/' "$BUILD_DIR/CMakeCache.txt"; then
    echo "SKIP: this build has no PNG support"
    exit 77
fi

loaded=$(ldd "$VESTRAN")
check "vestran loads no libansilove at its start" not grep -q ansilove <<<"$loaded"
check "nor libgd, image codecs or X11" not grep -Eq 'libgd|libpng|libjpeg|libtiff|libwebp|libX11|libfontconfig' <<<"$loaded"
check "as few libraries as editvss" test "$(wc -l <<<"$loaded")" -le "$(ldd "$BUILD_DIR/editvss" | wc -l)"

h=$(home with-library)
"$VESTRAN" --compile -q --home "$h" --png "$h/news.png" >"$WORK/out" 2>&1
check "with the library: --png draws the picture" test -s "$h/news.png"

# Without it: the library's file hidden from the loader in a mount
# namespace of our own.
library=$(/sbin/ldconfig -p 2>/dev/null | awk '/libansilove\.so\.[0-9]+ / { print $NF; exit }')
if [ -z "$library" ] || ! unshare -rm true 2>/dev/null; then
    # What could be checked stands: a failure of it is no skip.
    [ "$FAILURES" -eq 0 ] || { echo "$FAILURES check(s) failed"; exit 1; }
    echo "SKIP: cannot hide libansilove here (no ldconfig entry, or no mount namespace)"
    exit 77
fi
without() {
    unshare -rm sh -c 'for f in "$1" "$(readlink -f "$1")"; do mount --bind /dev/null "$f" || exit 90; done; shift; exec "$@"' \
        sh "$library" "$@"
}
h=$(home without-library)
without "$VESTRAN" --version >"$WORK/version" 2>&1
rc=$?
check "without the library: --version works" test "$rc" = 0
check "without the library: --version says it" grep -q '^vestran (Vestran) ' "$WORK/version"
without "$VESTRAN" --compile --home "$h" >"$WORK/plain" 2>&1
check "without the library: a compile with no --png works" test $? = 0 -a -s "$h/NEWS.ANS"
without "$VESTRAN" --compile --home "$h" --png "$h/news.png" >"$WORK/png" 2>&1
rc=$?
check "without the library: --png is refused as bad usage" test "$rc" = 64
check "without the library: --png names the package to install" grep -q 'install the package libansilove1' "$WORK/png"
check "without the library: nothing drawn" test ! -e "$h/news.png"

if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
fi
echo "all checks passed"
