# SPDX-License-Identifier: MIT
# What the CLI tests share: the tally of checks, and homes made from the demo
# data whose bytes a test changes in place. A script sets VESTRAN, DEMO_DATA
# and WORK, then sources this.
# shellcheck shell=bash

FAILURES=0
fail() {
    echo "FAILED: $*"
    FAILURES=$((FAILURES + 1))
}
ok() { echo "ok: $*"; }
# check WHAT COMMAND...: ok when the command succeeds.
check() {
    local what=$1
    shift
    if "$@"; then ok "$what"; else fail "$what"; fi
}

# home NAME: a fresh copy of the demo data with vestran linked into it.
home() {
    local dir=$WORK/$1
    rm -rf "$dir"
    mkdir -p "$dir"
    cp -r "$DEMO_DATA"/. "$dir"/
    ln -s "$VESTRAN" "$dir/vestran"
    echo "$dir"
}

# put_byte FILE OFFSET VALUE, put_le32 FILE OFFSET VALUE: bytes in place.
put_byte() { printf "\\$(printf %03o "$3")" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
put_le32() {
    local k
    for k in 0 1 2 3; do put_byte "$1" $(($2 + k)) $((($3 >> (8 * k)) & 255)); done
}
# put_strn FILE OFFSET TEXT: a length byte and the text.
put_strn() {
    put_byte "$1" "$2" "${#3}"
    printf '%s' "$3" | dd of="$1" bs=1 seek=$(($2 + 1)) conv=notrunc status=none
}
