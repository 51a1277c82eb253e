#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a terminal or multiplexer sends unasked never acts as keys: at the
# main menu, a DCS string holding "q" does not quit, an OSC 52 clipboard
# string holding "c" does not compile, and a lone 9Bh (line noise on a
# UTF-8 terminal) is no Esc. Keys typed after them still work.
#
# Usage: terminal_strings_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"

home=$TMUX_TEST_DIR/home
demo_home "$home"
highlight="97 104"  # 9Fh: a highlighted menu item

tmux_start -c "$home" -- sh -c './vestran; echo "vestran ended: $?"; exec sleep 600'
tmux_wait_for "Add A New Bulletin" || tmux_fail "the main menu never appeared"
tmux_wait_settled || tmux_fail "the menu never settled"
menu=$(tmux_cells)

# Each as one burst of bytes, as a terminal writes its reply.
tm send-keys -t "$TMUX_TEST_TARGET" -H 1b 50 31 24 72 30 3b 31 71 1b 5c            # ESC P 1$r0;1q ESC \
tm send-keys -t "$TMUX_TEST_TARGET" -H 1b 5d 35 32 3b 63 3b 59 32 4d 3d 07         # ESC ]52;c;Y2M= BEL
tm send-keys -t "$TMUX_TEST_TARGET" -H 1b 5d 31 31 3b 72 67 62 3a 30 2f 30 2f 30 1b 5c  # ESC ]11;rgb:0/0/0 ESC \
tm send-keys -t "$TMUX_TEST_TARGET" -H 9b
# The keys after them are answered in turn, so by then the strings have
# been read, however busy the machine; Up puts the menu back as it was
# (cell for cell as seen: a blank's foreground may differ once redrawn).
tmux_keys Down
tmux_check "the next key is answered: Down highlights item 2" tmux_wait_cell_colours 13 34 "$highlight"
tmux_check "nothing compiled" not screen_has "Compile Bulletins ╞"
tmux_keys Up
tmux_check "the menu is still there, as it was" tmux_wait_cells "$menu"
tmux_keys q
tmux_check "q quits" tmux_wait_for "vestran ended: 0"
tmux_pass
