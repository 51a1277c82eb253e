#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A window of 80 x 24, the size most terminals open with, one row short of
# the screen: an xterm-like terminal is asked to grow to 80 x 25 and, when
# it does, the full screen shows; meanwhile the notice says how to leave,
# and Esc or Ctrl-C ends the program there with exit code 130, the
# terminal restored and no file written; other keys are dropped. Both
# programs. All of that before the program touches its home: not even the
# lock is taken, nor a fresh home's first files made.
#
# Usage: window_80x24_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"

editvss=$BUILD_DIR/editvss
[[ -x $editvss ]] || { echo "FAIL: build editvss first ($editvss)"; exit 1; }
home=$TMUX_TEST_DIR/home
demo_home "$home"
# Every file of the home and its bytes, and the directory's own time: a
# file made and removed again (a lock taken and dropped) changes that.
files_of() { (cd "$1" && stat -c '%y' . && find . -type f -print0 | sort -z | xargs -0 -r md5sum); }
output=$TMUX_TEST_DIR/output

# ---- vestran, in a terminal that takes the request ----
tmux_start -y 24 -c "$home" -- sh -c 'TERM=xterm-256color ./vestran; echo "vestran ended: $?"; exec sleep 600'
tm pipe-pane -O -t "$TMUX_TEST_TARGET" "cat >'$output'"
tmux_wait_for "Vestran needs an 80 x 25 terminal; this one is 80 x 24." || tmux_fail "no notice at 80 x 24"
tmux_check "the notice says how to leave" screen_has "press Esc or Ctrl-C to leave"
# A resize stands for the terminal that took the request (tmux does not).
tmux_resize 80 25
tmux_check "grown to 80 x 25, the main menu shows" tmux_wait_for "Add A New Bulletin"
tmux_keys q
tmux_check "and q quits" tmux_wait_for "vestran ended: 0"
tmux_stop
# From here on every start is left at the notice.
files=$(files_of "$home")

# The request itself, seen by a terminal from the first byte on: vestran
# started by a shell whose output is captured from before it starts.
tmux_start -y 24 -c "$home" -- sh -c 'sleep 1; TERM=xterm-256color ./vestran; echo "vestran ended: $?"; exec sleep 600'
tm pipe-pane -O -t "$TMUX_TEST_TARGET" "cat >'$output'"
tmux_wait_for "this one is 80 x 24." || tmux_fail "no notice at 80 x 24 (second start)"
tmux_check "an xterm-like terminal is asked for 80 x 25" grep -qF $'\e[8;25;80t' "$output"
tmux_keys Escape
tmux_check "Esc at the notice ends vestran with 130" tmux_wait_for "vestran ended: 130"
tmux_check "the terminal is given back: no alternate screen" not tmux_in_alternate_screen
tmux_check "the terminal is given back: cooked mode" tmux_tty_cooked
tmux_check "it says why it ended" screen_has "Vestran needs an 80 x 25 terminal; this one was 80 x 24."
tmux_check "no file written, none made" test "$(files_of "$home")" = "$files"
tmux_stop

# ---- a terminal type that is not xterm-like: no request ----
tmux_start -y 24 -c "$home" -- sh -c 'sleep 1; ./vestran; echo "vestran ended: $?"; exec sleep 600'
tm pipe-pane -O -t "$TMUX_TEST_TARGET" "cat >'$output'"
tmux_wait_for "this one is 80 x 24." || tmux_fail "no notice inside tmux's own terminal type"
tmux_check "no resize request to a terminal that is not xterm-like" not grep -qF $'\e[8;' "$output"
pid=$(tmux_child_pid) || tmux_fail "no vestran process"
# Keys that would act: the list, delete, compile; dropped.
mark=$(process_read_bytes "$pid")
tmux_keys 2 DC 5 Enter
poll 20 read_and_waiting "$pid" "$mark" 7 || tmux_fail "vestran never read the keys typed at 80 x 24"
tmux_check "other keys are dropped: still the notice" screen_has "this one is 80 x 24."
tmux_keys C-c
tmux_check "Ctrl-C at the notice ends vestran with 130" tmux_wait_for "vestran ended: 130"
tmux_check "and still no file written" test "$(files_of "$home")" = "$files"
tmux_stop

# ---- a fresh home, left at the notice: nothing made in it ----
fresh=$TMUX_TEST_DIR/fresh
mkdir "$fresh"
ln -s "$VESTRAN" "$fresh/vestran"
fresh_files=$(ls -A "$fresh"; files_of "$fresh")
tmux_start -y 24 -c "$fresh" -- sh -c 'TERM=xterm-256color ./vestran; echo "vestran ended: $?"; exec sleep 600'
tmux_wait_for "this one is 80 x 24." || tmux_fail "no notice at 80 x 24 in a fresh home"
tmux_keys Escape
tmux_check "Esc in a fresh home ends vestran with 130" tmux_wait_for "vestran ended: 130"
tmux_check "a fresh home holds nothing new: no lock, configuration or style" \
    test "$(ls -A "$fresh"; files_of "$fresh")" = "$fresh_files"
tmux_stop

# ---- editvss ----
tmux_start -y 24 -c "$home" -- sh -c "'$editvss'; echo \"editvss ended: \$?\"; exec sleep 600"
tmux_wait_for "80 x 25 terminal; this one is 80 x 24." || tmux_fail "editvss shows no notice at 80 x 24"
tmux_keys M-s Enter
tmux_keys Escape
tmux_check "Esc at the notice ends editvss with 130" tmux_wait_for "editvss ended: 130"
tmux_check "editvss gives the terminal back" not tmux_in_alternate_screen
tmux_check "editvss saved nothing" test "$(files_of "$home")" = "$files"

tmux_pass
