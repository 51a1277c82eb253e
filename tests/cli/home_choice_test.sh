#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Where the real program keeps its files, installed into a scratch prefix
# (its bin/ then counts as a system directory) and copied into a board's
# folder: a program in a system directory never writes beside itself; it
# takes --home, $VESTRAN_HOME, $XDG_DATA_HOME/vestran or
# ~/.local/share/vestran, makes the last two when missing and says so once.
#
# Usage: home_choice_test.sh BUILD_DIR
set -uo pipefail

BUILD_DIR=$(cd "$1" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vestran-home.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/lib.sh"

ROOT=$WORK/root
if ! DESTDIR=$ROOT cmake --install "$BUILD_DIR" --prefix /usr/local >"$WORK/install.log" 2>&1; then
    cat "$WORK/install.log"
    echo "FAILED: cmake --install"
    exit 1
fi
BIN=$ROOT/usr/local/bin
DEMO=$ROOT/usr/local/share/doc/vestran/demo

# run NAME [ENV=VALUE...] -- ARGS...: the installed vestran --compile with a
# home directory of its own for the user and nothing else of the caller's
# environment that could choose a home; its output in $WORK/NAME.out and
# .err, its exit code in RC.
run() {
    local name=$1
    shift
    local env=()
    while [ "$1" != -- ]; do
        env+=("$1")
        shift
    done
    shift
    (cd "$WORK/cwd" && env -u VESTRAN_HOME -u XDG_DATA_HOME HOME="$WORK/user" "${env[@]}" \
        "$PROGRAM" --compile "$@" >"$WORK/$name.out" 2>"$WORK/$name.err")
    RC=$?
}
not_said() { ! grep -q "made " "$WORK/$1.err"; }
first_line_names() { head -1 "$WORK/$1.out" | grep -q -- "--compile in $2\( \|$\)"; }
mkdir -p "$WORK/cwd" "$WORK/user"
bin_before=$(ls -A "$BIN" | tr '\n' ' ')

PROGRAM=$BIN/vestran
data=$WORK/user/.local/share/vestran
run default --
check "no home given: ~/.local/share/vestran is made" test -d "$data"
check "no home given: readable by the user alone" test "$(stat -c %a "$data")" = 700
check "no home given: the log names it" first_line_names default "$data"
check "no home given: and says it was made" grep -qF "made $data" "$WORK/default.err"
check "no home given: no configuration there yet, and where it looked is named" \
    grep -qF "$data/VESTRAN.CFG is missing; start vestran once" "$WORK/default.err"
cp -r "$DEMO/." "$data/"
chmod -R u+w "$data"
run again --
check "the second run: the news is written there" test "$RC" = 0 -a -s "$data/NEWS.ANS"
check "the second run: made is said once only" not_said again
check "nothing was written beside the program" test "$(ls -A "$BIN" | tr '\n' ' ')" = "$bin_before"
check "nor in the current directory" test -z "$(ls -A "$WORK/cwd")"

run xdg XDG_DATA_HOME="$WORK/xdg" --
check "XDG_DATA_HOME: its vestran/ is made and used" first_line_names xdg "$WORK/xdg/vestran"
check "XDG_DATA_HOME: made" test -d "$WORK/xdg/vestran"

mkdir -p "$WORK/named"
cp -r "$DEMO/." "$WORK/named/"
chmod -R u+w "$WORK/named"
run named VESTRAN_HOME="$WORK/named" XDG_DATA_HOME="$WORK/xdg" --
check "VESTRAN_HOME: used before XDG_DATA_HOME" test "$RC" = 0 -a -s "$WORK/named/NEWS.ANS"
run missing VESTRAN_HOME="$WORK/misspelt" --
check "a VESTRAN_HOME that is not there: not made" test ! -e "$WORK/misspelt"
check "a VESTRAN_HOME that is not there: the error names it" grep -qF "$WORK/misspelt/VESTRAN.CFG is missing" "$WORK/missing.err"

mkdir -p "$WORK/board"
cp -r "$DEMO/." "$WORK/board/"
chmod -R u+w "$WORK/board"
run option VESTRAN_HOME="$WORK/named" -- --home "$WORK/board"
check "--home: used before VESTRAN_HOME" test "$RC" = 0 -a -s "$WORK/board/NEWS.ANS"

# A bare name found on PATH is the same program in the same directory.
rm -f "$data"/NEWS.*
(cd "$WORK/cwd" && env -u VESTRAN_HOME -u XDG_DATA_HOME HOME="$WORK/user" PATH="$BIN:$PATH" \
    vestran --compile >"$WORK/bare.out" 2>&1)
check "started by its bare name: the same home" test -s "$data/NEWS.ANS"
check "started by its bare name: nothing in the current directory" test -z "$(ls -A "$WORK/cwd")"

# A program in a folder of its own keeps its files beside itself.
cp "$BIN/vestran" "$WORK/board/vestran"
rm -f "$WORK/board"/NEWS.*
PROGRAM=$WORK/board/vestran
run own VESTRAN_HOME="$WORK/named" --
check "in a folder of its own: its files beside it" test "$RC" = 0 -a -s "$WORK/board/NEWS.ANS"

if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
fi
echo "all checks passed"
