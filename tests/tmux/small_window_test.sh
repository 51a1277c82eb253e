#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# No key acts unseen: while the window is too small for the screen and shows
# the notice instead, the keys typed are dropped, in vestran and in editvss.
# Keys that would delete a bulletin, compile, or save a style and quit
# change no file there; growing the window back redraws the screen as it
# was, and the keys typed then work again.
#
# Usage: small_window_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"

editvss=$BUILD_DIR/editvss
[[ -x $editvss ]] || { echo "FAIL: build editvss first ($editvss)"; exit 1; }
home=$TMUX_TEST_DIR/home
demo_home "$home"

# Every file of the home, and each one's bytes.
files_of() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 md5sum); }

# ---- vestran ----
tmux_start -c "$home" -- sh -c './vestran; echo "vestran ended: $?"; exec sleep 600'
tmux_wait_for "Add A New Bulletin" || tmux_fail "no main menu"
pid=$(tmux_child_pid) || tmux_fail "no vestran process"
tmux_wait_settled || tmux_fail "the menu never settled"
menu=$(tmux_cells)
files=$(files_of "$home")

tmux_resize 70 20
tmux_wait_for "Vestran needs an 80 x 25 terminal; this one is 70 x 20." || tmux_fail "no notice at 70 x 20"
# Edit (the list), Del, Enter; Compile, Enter; a key for any question; Quit.
# Their 14 bytes (Del is ESC [ 3 ~) must be read while the window is still
# small: keys not yet read when it grows back would be answered then, as
# they should, and a pause cannot tell a busy machine from that.
mark=$(process_read_bytes "$pid")
tmux_keys 2 DC Enter y Enter 5 Enter Space Enter y q
poll 20 read_and_waiting "$pid" "$mark" 14 || tmux_fail "vestran never read the keys typed at 70 x 20"
tmux_check "vestran still runs" not screen_has "vestran ended"
tmux_check "still only the notice" screen_has "Vestran needs an 80 x 25 terminal"
tmux_check "no file changed, none made" test "$(files_of "$home")" = "$files"

tmux_resize 80 25
tmux_check "growing back redraws the menu as it was" tmux_wait_cells "$menu"
tmux_check "no file changed after the redraw either" test "$(files_of "$home")" = "$files"
tmux_keys Down
tmux_check "keys work again: Down highlights item 2" tmux_wait_cell_colours 13 34 "97 104"
tmux_keys q
tmux_check "q quits" tmux_wait_for "vestran ended: 0"
tmux_stop

# ---- editvss ----
files=$(files_of "$home")
tmux_start -c "$home" -- sh -c "'$editvss'; echo \"editvss ended: \$?\"; exec sleep 600"
tmux_wait_for "Bulletin Style Editor" || tmux_fail "editvss never showed its main screen"
pid=$(tmux_child_pid) || tmux_fail "no editvss process"
tmux_wait_settled || tmux_fail "editvss's screen never settled"
screen=$(tmux_cells)

tmux_resize 70 20
tmux_wait_for "80 x 25 terminal; this one is 70 x 20." || tmux_fail "editvss shows no notice at 70 x 20"
# Clear the window, then save under the offered name (which ends editvss):
# five bytes, read while the window is small.
mark=$(process_read_bytes "$pid")
tmux_keys M-c M-s Enter
poll 20 read_and_waiting "$pid" "$mark" 5 || tmux_fail "editvss never read the keys typed at 70 x 20"
tmux_check "editvss still runs" not screen_has "editvss ended"
tmux_check "no style saved" test "$(files_of "$home")" = "$files"

tmux_resize 80 25
tmux_check "growing back redraws editvss's screen as it was" tmux_wait_cells "$screen"
tmux_keys M-x
tmux_check "keys work again: Alt-X asks" tmux_wait_for "About to lose changes!"
tmux_keys Enter
tmux_check "and Continue quits" tmux_wait_for "editvss ended: 0"
tmux_check "and still nothing saved" test "$(files_of "$home")" = "$files"

tmux_pass
