#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# vestran on a terminal with --home, started from another directory: the
# home's files are used and its news written there, nothing in the current
# directory; and the character set chosen over the locale with --charset or
# VESTRAN_CHARSET (raw code page 437 bytes in a UTF-8 locale, UTF-8 in a C
# locale), for editvss too.
#
# Usage: home_charset_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"

home=$TMUX_TEST_DIR/home
demo_home "$home"
elsewhere=$TMUX_TEST_DIR/elsewhere
mkdir -p "$elsewhere"

# The menu's item blocks, "▌1▐": UTF-8 glyphs in a UTF-8 run; in a raw
# CP437 run tmux gets bytes that are no UTF-8 and shows none of them.
blocks="▌1▐"

tmux_start -c "$elsewhere" -- "$VESTRAN" --home "$home"
tmux_wait_for "Add A New Bulletin" || tmux_fail "the main menu never appeared with --home"
tmux_check "--home: UTF-8 in a UTF-8 locale" screen_has "$blocks"
tmux_keys 5
tmux_check "--home: the compile writes the home's news" poll 10 test -s "$home/NEWS.AVT"
tmux_wait_for "All done!" || tmux_fail "the compile never finished"
tmux_keys Space
tmux_wait_gone "All done!" || tmux_fail "the compile window stayed"
tmux_keys q
tmux_check "--home: exit code 0" prints 0 tmux_wait_exit
tmux_check "--home: all three news files in the home" test -s "$home/NEWS.ANS" -a -s "$home/NEWS.ASC"
tmux_check "--home: nothing in the current directory" test -z "$(ls -A "$elsewhere")"

# cp437_run WHAT ARGS...: the menu in a UTF-8 locale, sent raw CP437.
cp437_run() {
    local what=$1
    shift
    tmux_stop
    tmux_start -c "$home" "$@"
    tmux_wait_for "Add A New Bulletin" || tmux_fail "$what: the main menu never appeared"
    tmux_check "$what: no UTF-8 glyphs" not screen_has "$blocks"
    tmux_keys q
    tmux_check "$what: exit code 0" prints 0 tmux_wait_exit
}
cp437_run "--charset cp437" -- ./vestran --charset cp437
cp437_run "VESTRAN_CHARSET=cp437" -e VESTRAN_CHARSET=cp437 -- ./vestran

tmux_stop
tmux_start -c "$home" -e LANG=C -e VESTRAN_CHARSET=cp437 -- ./vestran --charset utf-8
tmux_wait_for "Add A New Bulletin" || tmux_fail "--charset utf-8: the main menu never appeared"
tmux_check "--charset utf-8 over VESTRAN_CHARSET and a C locale: UTF-8 glyphs" screen_has "$blocks"
tmux_keys q
tmux_check "--charset utf-8: exit code 0" prints 0 tmux_wait_exit

# editvss: its frame lines are box characters.
tmux_stop
tmux_start -c "$elsewhere" -- "$BUILD_DIR/editvss" --charset cp437 --home "$home"
tmux_wait_for "Bulletin Style Editor" || tmux_fail "editvss never started"
tmux_check "editvss --charset cp437: no UTF-8 frame" not screen_has "┌"
tmux_stop
tmux_start -c "$elsewhere" -- "$BUILD_DIR/editvss" --home "$home" neon
tmux_wait_for "Bulletin Style Editor" || tmux_fail "editvss never started"
tmux_check "editvss: the UTF-8 frame" screen_has "┌"
tmux_check "editvss --home: the home's NEON.VSS" screen_has "Neon Nights"
tmux_check "editvss --home: nothing in the current directory" test -z "$(ls -A "$elsewhere")"

tmux_pass
