#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# vestran under job control: SIGTSTP sent from outside gives the terminal
# back (normal screen, cursor shown, the shell's own modes) before the
# program stops, and once it is continued in the foreground the screen is
# redrawn whole, in raw mode again, and keys are answered as before; Q then
# ends it with exit code 0 and the terminal restored.
#
# Twice: under "sh -c" (no job control: the stopped program keeps the
# terminal's foreground and "kill -CONT" brings it back), and under an
# interactive shell, which gets the terminal while the job is stopped, keeps
# it while the job is continued in the background, and hands it back on "fg".
#
# Usage: job_control_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"

home=$TMUX_TEST_DIR/home
demo_home "$home"

highlight="97 104"  # 9Fh: a highlighted menu item

# After the stop: what the shell needs of the terminal.
check_given_back() {
    local what=$1
    tmux_check "$what: the alternate screen is left" eventually not tmux_in_alternate_screen
    tmux_check "$what: the menu is gone" tmux_wait_gone "Add A New Bulletin"
    tmux_check "$what: the cursor is shown" tmux_cursor_shown
    tmux_check "$what: the terminal is in the shell's modes" tmux_tty_cooked
}

# After the continue: every cell as before, raw mode, keys answered.
check_taken_again() {
    local what=$1 before=$2
    tmux_check "$what: the alternate screen again" eventually tmux_in_alternate_screen
    tmux_check "$what: the menu redrawn whole, colours included" tmux_wait_screen "$before"
    tmux_check "$what: raw mode again" tmux_tty_raw
    tmux_keys Down
    tmux_check "$what: Down highlights item 2" tmux_wait_cell_colours 13 34 "$highlight"
    tmux_check "$what: item 1 back in its grey" tmux_wait_cell_colours 12 34 "37 40"
    tmux_keys Up
    tmux_check "$what: Up goes back to item 1" tmux_wait_cell_colours 12 34 "$highlight"
    tmux_check "$what: the menu looks as before the stop" tmux_wait_cells "$before_cells"
}

check_restored_at_end() {
    local what=$1
    tmux_check "$what: the alternate screen is left at the end" eventually not tmux_in_alternate_screen
    tmux_check "$what: the closing box on the normal screen" tmux_wait_for "Thanks for using Vestran!"
    tmux_check "$what: the cursor is shown at the end" tmux_cursor_shown
    tmux_type "echo typed-\$((6*7))"
    tmux_keys Enter
    tmux_check "$what: the terminal echoes what is typed" tmux_wait_for 'echo typed-$((6*7))'
    tmux_check "$what: and runs it" tmux_wait_for "typed-42"
}

# ---- under sh -c: vestran stays in the terminal's foreground ----
tmux_start -c "$home" -e TERM=xterm-256color -- \
    sh -c 'echo "the shell before vestran"; ./vestran; echo "vestran ended: $?"; exec sh'
tmux_wait_for "Add A New Bulletin" || tmux_fail "sh -c: the main menu never appeared"
tmux_check "sh -c: raw mode while the menu runs" tmux_tty_raw
pid=$(tmux_child_pid) || tmux_fail "sh -c: no vestran process"
tmux_wait_settled || tmux_fail "sh -c: the menu never settled"
before=$(tmux_capture_colours)
before_cells=$(tmux_cells)

kill -TSTP "$pid"
tmux_check "sh -c: TSTP stops vestran" wait_stopped "$pid"
check_given_back "sh -c"
tmux_check "sh -c: the shell's screen shows" tmux_wait_for "the shell before vestran"

kill -CONT "$pid"
tmux_check "sh -c: CONT continues vestran" wait_not_stopped "$pid"
check_taken_again "sh -c" "$before"

tmux_keys q
tmux_check "sh -c: exit code 0" tmux_wait_for "vestran ended: 0"
check_restored_at_end "sh -c"
tmux_stop

# ---- under an interactive shell with job control ----
tmux_start -c "$home" -e TERM=xterm-256color -e 'PS1=$ ' -- env -u ENV sh -i
tmux_wait_for '$' || tmux_fail "interactive: no shell prompt"
tmux_type "./vestran"
tmux_keys Enter
tmux_wait_for "Add A New Bulletin" || tmux_fail "interactive: the main menu never appeared"
pid=$(tmux_child_pid) || tmux_fail "interactive: no vestran process"
tmux_wait_settled || tmux_fail "interactive: the menu never settled"
before=$(tmux_capture_colours)
before_cells=$(tmux_cells)

kill -TSTP "$pid"
tmux_check "interactive: TSTP stops vestran" wait_stopped "$pid"
tmux_check "interactive: the shell reports the stopped job" tmux_wait_for "Stopped"
check_given_back "interactive"
tmux_type "echo in-the-shell-\$((6*7))"
tmux_keys Enter
tmux_check "interactive: the shell runs a command" tmux_wait_for "in-the-shell-42"

# Continued in the background, vestran leaves the terminal to the shell.
kill -CONT "$pid"
tmux_check "interactive: CONT continues vestran in the background" wait_not_stopped "$pid"
# Asleep again, it has dealt with the continue: whatever it drew then is in
# the terminal before the shell's next line, however busy the machine.
tmux_check "interactive: vestran waits again in the background" poll 10 prints S process_state "$pid"
tmux_type "echo still-the-shell-\$((6*7))"
tmux_keys Enter
tmux_check "interactive: the shell still runs commands" tmux_wait_for "still-the-shell-42"
tmux_check "interactive: no menu drawn over the shell" \
    eval 'EVENTUALLY_SECONDS=1 eventually tmux_in_alternate_screen; ! tmux_in_alternate_screen'
tmux_check "interactive: the shell keeps its modes" tmux_tty_cooked

tmux_type "fg"
tmux_keys Enter
check_taken_again "interactive, fg" "$before"

tmux_keys q
tmux_check "interactive: the job ends" eventually process_gone "$pid"
tmux_type 'echo "fg ended: $?"'
tmux_keys Enter
tmux_check "interactive: exit code 0" tmux_wait_for "fg ended: 0"
check_restored_at_end "interactive"
tmux_pass
