#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A real xterm of 80 x 24, under a virtual X server: one that allows window
# operations takes vestran's request to grow to 80 x 25, and vestran goes on
# to its home (a fresh one gets its lock and first files); xterm as it comes
# ignores the request, and vestran stays at the notice without touching the
# home.
#
# Usage: xterm_resize_test.sh BUILD_DIR
set -uo pipefail

BUILD_DIR=$(cd "$1" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vestran-xterm.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/lib.sh"
VESTRAN=$BUILD_DIR/vestran

if ! command -v xterm >/dev/null || ! command -v xvfb-run >/dev/null; then
    echo "SKIP: xterm and xvfb-run are needed (Debian packages xterm, xvfb)"
    exit 77
fi

# in_xterm NAME [XTERM OPTIONS...]: vestran in a fresh home NAME, in an
# 80 x 24 xterm, for two seconds; the terminal's size after it in NAME.size.
in_xterm() {
    local name=$1
    shift
    mkdir "$WORK/$name"
    ln -s "$VESTRAN" "$WORK/$name/vestran"
    (cd "$WORK/$name" && timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" xterm "$@" -geometry 80x24 \
        -e sh -c 'TERM=xterm-256color timeout --foreground 2 ./vestran; stty size >"../$1.size"' sh "$name")
}

in_xterm allowed -xrm 'XTerm*allowWindowOps: true'
check "an xterm that allows it grows to 80 x 25" test "$(cat "$WORK/allowed.size")" = "25 80"
check "and vestran goes on past the notice to its home" test -e "$WORK/allowed/VESTRAN.LCK"

in_xterm plain
check "xterm as it comes stays 80 x 24" test "$(cat "$WORK/plain.size")" = "24 80"
check "and vestran, at the notice, has touched nothing" test "$(ls -A "$WORK/plain")" = vestran

if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
fi
echo "all checks passed"
