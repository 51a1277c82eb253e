#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A job-control stop and continue that come while a compile runs: the
# program stops at once (the terminal given back) and, continued, finishes
# the compile and carries on. It must not stop a second time once the
# compile is over, as if the stop were still to come.
#
# Usage: compile_stop_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"

home=$TMUX_TEST_DIR/home
demo_home "$home"
# A header file big enough that the compile takes a good second.
yes 'A header line of the board, drawn long ago.' | head -c 50000000 >"$home/VESTRAN.HDR" || true

compiling() { [ -e "$home/.NEWS.ANS.new" ] || [ -e "$home/.NEWS.ASC.new" ] || [ -e "$home/.NEWS.AVT.new" ]; }

tmux_start -c "$home" -e TERM=xterm-256color -- \
    sh -c 'echo "the shell before vestran"; ./vestran; echo "vestran ended: $?"; exec sleep 600'
tmux_wait_for "Add A New Bulletin" || tmux_fail "the main menu never appeared"
pid=$(tmux_child_pid) || tmux_fail "no vestran process"

tmux_keys c
poll 10 compiling || tmux_fail "the compile never began writing"
kill -TSTP "$pid"
tmux_check "the stop comes during the compile" wait_stopped "$pid"
tmux_check "the compile is midway while stopped" compiling
tmux_check "stopped: the alternate screen is left" eventually not tmux_in_alternate_screen
tmux_check "stopped: the terminal is in the shell's modes" tmux_tty_cooked

kill -CONT "$pid"
tmux_check "CONT continues vestran" wait_not_stopped "$pid"
tmux_check "the compile ends and shows so" tmux_wait_for "All done!  Press any key..." 30
tmux_check "the compile window in raw mode" tmux_tty_raw
# A key answered after the compile shows vestran ran on past its end, where
# a stop still to come would have hit; a fixed pause proves nothing on a busy
# machine.
tmux_keys Enter
tmux_check "a key closes the compile window" tmux_wait_gone "All done!"
tmux_check "one stop and one continue leave vestran running" process_running "$pid"

# The stop and the continue one right after the other, both while the
# compile runs.
tmux_keys c
poll 10 compiling || tmux_fail "the second compile never began writing"
kill -TSTP "$pid"
kill -CONT "$pid"
tmux_check "second compile: it ends and shows so" tmux_wait_for "All done!  Press any key..." 30
tmux_keys Enter
tmux_check "second compile: a key closes the compile window" tmux_wait_gone "All done!"
tmux_check "second compile: vestran is still running" process_running "$pid"
tmux_keys q
tmux_check "exit code 0" tmux_wait_for "vestran ended: 0"
tmux_pass
