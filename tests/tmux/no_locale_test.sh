#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# No locale (a minimal system, su, a cron shell, a container): nothing says
# which character set the terminal shows, so both programs ask it; tmux
# answers as the UTF-8 terminal it is, and the screen is UTF-8 glyphs, not
# raw code page 437 (that the question leaves nothing on the screen is the
# probe's unit test's to show). A locale or --charset that decides is not
# second-guessed. An answer that comes late, over a slow line, still
# decides, even in pieces.
#
# Usage: no_locale_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"

editvss=$BUILD_DIR/editvss
[[ -x $editvss ]] || { echo "FAIL: build editvss first ($editvss)"; exit 1; }
home=$TMUX_TEST_DIR/home
demo_home "$home"
blocks="▌1▐"  # the menu's item blocks, shown only when sent as UTF-8

for locale in "" "LANG=C" "LC_ALL=POSIX"; do
    what=${locale:-"no locale at all"}
    tmux_start -c "$home" -- env -u LANG -u LC_ALL -u LC_CTYPE $locale ./vestran
    tmux_wait_for "Add A New Bulletin" || tmux_fail "$what: the main menu never appeared"
    tmux_check "$what: UTF-8 glyphs" screen_has "$blocks"
    tmux_keys q
    tmux_check "$what: exit code 0" prints 0 tmux_wait_exit
    tmux_stop
done

# A slow line: the answer comes after the question has been given up on,
# and still decides; it is no key, and nothing of it shows.
slow_link=$SOURCE_DIR/tests/tmux/slow_link.py
tmux_start -c "$home" -- python3 "$slow_link" 800 0 env -u LANG -u LC_ALL -u LC_CTYPE ./vestran
tmux_wait_for "Add A New Bulletin" || tmux_fail "slow line: the main menu never appeared"
tmux_check "slow line: UTF-8 glyphs once the answer has come" tmux_wait_for "$blocks"
tmux_check "slow line: the screen whole from its first cell" row_has 1 "╒════════╤"
tmux_check "slow line: nothing of the answer on the screen" not grep -qE '[0-9];[0-9]+R' <<<"$(tmux_capture)"
tmux_keys q
tmux_check "slow line: q still quits, exit code 0" prints 0 tmux_wait_exit
tmux_stop

# Slower still: the answer's bytes come 100 ms apart, further than the ESC
# delay; its ESC is no Esc key (which would leave the main menu).
tmux_start -c "$home" -- python3 "$slow_link" 800 100 env -u LANG -u LC_ALL -u LC_CTYPE ./vestran
tmux_wait_for "Add A New Bulletin" || tmux_fail "answer in pieces: the main menu never appeared"
tmux_check "answer in pieces: UTF-8 glyphs once it has come" tmux_wait_for "$blocks"
sleep 1
tmux_check "answer in pieces: no key acted, still at the main menu" tmux_alive
tmux_check "answer in pieces: the menu still shows" screen_has "Add A New Bulletin"
tmux_check "answer in pieces: nothing of it on the screen" not grep -qE '[0-9];[0-9]+R' <<<"$(tmux_capture)"
tmux_keys q
tmux_check "answer in pieces: q quits, exit code 0" prints 0 tmux_wait_exit
tmux_stop

# Not asked where nobody could answer: standard input not the terminal, a
# pipe for standard output, or --compile (which needs no terminal at all).
output=$TMUX_TEST_DIR/output
tmux_start -c "$home" -- sh -c 'sleep 1; for run in "./vestran </dev/null" "./vestran | cat" "./vestran --compile -q"; do
    env -u LANG -u LC_ALL -u LC_CTYPE sh -c "$run"; done; echo "all ended"; exec sleep 600'
tm pipe-pane -O -t "$TMUX_TEST_TARGET" "cat >'$output'"
tmux_wait_for "all ended" || tmux_fail "the runs without a terminal never ended"
tmux_check "no question without a terminal to answer it" not grep -qF $'\e[6n' "$output"
tmux_check "it was the terminal that was missing" grep -qF "must be a terminal" "$output"
tmux_stop

tmux_start -c "$home" -- env -u LANG -u LC_ALL -u LC_CTYPE ./vestran --charset cp437
tmux_wait_for "Add A New Bulletin" || tmux_fail "--charset cp437: the main menu never appeared"
tmux_check "--charset cp437 in no locale: raw code page 437, unasked" not screen_has "$blocks"
tmux_keys q
tmux_check "--charset cp437: exit code 0" prints 0 tmux_wait_exit
tmux_stop

tmux_start -c "$home" -- env -u LANG -u LC_ALL -u LC_CTYPE "$editvss"
tmux_wait_for "Bulletin Style Editor" || tmux_fail "editvss never showed its main screen"
tmux_check "editvss in no locale: UTF-8 glyphs" screen_has "┌"
tmux_keys M-x
tmux_wait_for "About to lose changes!" || tmux_fail "editvss: Alt-X never asked"
tmux_keys Enter
tmux_check "editvss: exit code 0" prints 0 tmux_wait_exit

tmux_pass
