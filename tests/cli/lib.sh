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

# compile HOME ARGS...: runs "./vestran ARGS" in HOME as a script would,
# with no terminal; sets RC, OUT and ERR.
compile() {
    local dir=$1
    shift
    # 9>&-: a lock the test script holds on descriptor 9 is not vestran's.
    (cd "$dir" && setsid -w ./vestran "$@" </dev/null >"$WORK/out" 2>"$WORK/err" 9>&-)
    RC=$?
    OUT=$(cat "$WORK/out")
    ERR=$(cat "$WORK/err")
}
# expect_rc WHAT CODE: ok when the last compile exited with CODE.
expect_rc() {
    local what=$1 want=$2
    if [ "$RC" = "$want" ]; then
        ok "$what: exit code $want"
    else
        fail "$what: exit code $RC, want $want"
        echo "  stdout: $OUT"
        echo "  stderr: $ERR"
    fi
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
