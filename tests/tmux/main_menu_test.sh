#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# vestran's main menu on a real terminal: the screen appears, the arrows move
# the highlight (white on light blue), F1 opens and closes the help box,
# Alt-D runs a shell and comes back to the same screen, and Q ends with the
# closing box left on the normal screen, exit code 0 and a terminal that
# takes a typed shell command again.
#
# Usage: main_menu_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"

home=$TMUX_TEST_DIR/home
demo_home "$home"

highlight="97 104"  # 9Fh: bright white on light blue (bit 7 a bright background)

# A shell runs vestran and outlives it, so the terminal it leaves behind can
# be tried.
tmux_start -c "$home" -e COMSPEC=/bin/sh -e TERM=xterm-256color -- \
    sh -c './vestran; echo "vestran ended: $?"; exec sh'

tmux_wait_for "Add A New Bulletin" || tmux_fail "the main menu never appeared"
tmux_check "alternate screen in use" tmux_in_alternate_screen
tmux_check "item 1 highlighted" tmux_wait_cell_colours 12 34 "$highlight"

tmux_keys Down
tmux_check "Down highlights item 2" tmux_wait_cell_colours 13 34 "$highlight"
tmux_check "item 1 back in its grey" tmux_wait_cell_colours 12 34 "37 40"

tmux_keys Up Up
tmux_check "Up from item 1 wraps to item 6" tmux_wait_cell_colours 17 34 "$highlight"
tmux_check "item 2 no longer highlighted" tmux_wait_cell_colours 13 34 "37 40"

before=$(tmux_capture)
tmux_keys F1
tmux_check "F1 opens the help box" tmux_wait_for "Main Menu Help"
tmux_check "help lists Alt-D" tmux_wait_for "Shell to DOS"
tmux_keys Right  # any key closes it, an extended one too
tmux_check "the help box closes" tmux_wait_gone "Main Menu Help"
tmux_check "the menu is as it was" test "$(tmux_capture)" = "$before"
tmux_check "still on item 6" tmux_wait_cell_colours 17 34 "$highlight"

# Keys make no signals: Ctrl-C is just a key the menu ignores. The keys
# after it are answered, so it has been read by then, however busy the
# machine.
tmux_keys C-c Down
tmux_check "after Ctrl-C, Down wraps to item 1" tmux_wait_cell_colours 12 34 "$highlight"
tmux_keys Up
tmux_check "and Up goes back to item 6" tmux_wait_cell_colours 17 34 "$highlight"
tmux_check "Ctrl-C does not end the program" test "$(tmux_capture)" = "$before"

# Too small a terminal says so until it is large enough again; a larger one
# shows the screen at its top left.
tmux_resize 70 20
tmux_check "a small terminal shows the notice" tmux_wait_for "Vestran needs an 80 x 25 terminal; this one is 70 x 20."
tmux_resize 100 30
tmux_check "a larger terminal shows the menu" tmux_wait_for "Add A New Bulletin"
tmux_check "at its top left" test "$(tmux_columns 1 80 | sed -n 1,25p)" = "$before"
tmux_check "the rest left blank" test -z "$(tmux_columns 81 | tr -d ' \n')$(tmux_capture | sed -n 26,30p | tr -d ' \n')"
tmux_resize 80 25
tmux_check "back to 80 x 25" tmux_wait_for "Add A New Bulletin"
tmux_check "the menu redrawn whole" test "$(tmux_capture)" = "$before"

tmux_keys M-d
tmux_check "Alt-D: the shell's message" tmux_wait_for "Type EXIT to return to Vestran."
tmux_check "the shell has the normal screen" eval '! tmux_in_alternate_screen'
tmux_check "the shell has a cursor" tmux_cursor_shown
tmux_type "echo in-the-shell-\$((6*7))"
tmux_keys Enter
tmux_check "the shell runs a command" tmux_wait_for "in-the-shell-42"
tmux_type "exit"
tmux_keys Enter
tmux_check "back to the main menu" tmux_wait_for "Add A New Bulletin"
tmux_check "alternate screen again" tmux_in_alternate_screen
tmux_check "the same screen after the shell" test "$(tmux_capture)" = "$before"

tmux_keys q
tmux_check "exit code 0" tmux_wait_for "vestran ended: 0"
tmux_check "the alternate screen is left" eval '! tmux_in_alternate_screen'
tmux_check "the closing box stays on the normal screen" tmux_wait_for "Thanks for using Vestran!"
tmux_check "the cursor is shown again" tmux_cursor_shown
# Echo, line editing and CR to LF are back: a typed command shows and runs.
tmux_type "echo typed-\$((6*7))"
tmux_keys Enter
tmux_check "the terminal echoes what is typed" tmux_wait_for 'echo typed-$((6*7))'
tmux_check "and runs it" tmux_wait_for "typed-42"
tmux_pass
