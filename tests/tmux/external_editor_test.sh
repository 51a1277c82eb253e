#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A Linux editor as the external editor, on a real terminal. vestran hands
# it the terminal as a shell would: off the alternate screen, in the
# terminal's normal modes, with nothing of vestran's screen printed, and
# takes it back afterwards with its screen redrawn. The exchange file is
# UTF-8 on a UTF-8 terminal, and what the editor writes comes back as code
# page 437 into the bulletin and the news.
#
# The "editor" is a script: it notes its arguments and the terminal it got,
# says it runs, waits for the test to let it go, then writes the text.
#
# Usage: external_editor_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"

home=$TMUX_TEST_DIR/home
demo_home "$home"

cat >"$home/ed.sh" <<'SCRIPT'
#!/bin/sh
echo "$@" > args.txt
printf 'EDITOR RUNNING\n'
while [ ! -e go ]; do sleep 0.05; done
printf 'Gr\303\274\303\237e \342\224\200\342\224\200 from nano\n\n\n' > "$2"
SCRIPT
chmod +x "$home/ed.sh"
set_external_editor "$home/VESTRAN.CFG" "./ed.sh -w"

tmux_start -c "$home" -e TERM=xterm-256color -- ./vestran
tmux_wait_for "Add A New Bulletin" || tmux_fail "no main menu"
tmux_keys a
tmux_wait_for "Please enter the subject of this bulletin:" || tmux_fail "no subject box"
tmux_type "From outside"
tmux_keys Enter

tmux_wait_for "EDITOR RUNNING" || tmux_fail "the editor never ran"
tmux_check "the editor has the normal screen" not tmux_in_alternate_screen
tmux_check "the terminal is in its normal modes" tmux_tty_cooked
# The pane started with vestran itself: all there is is what the editor wrote.
tmux_check "nothing of vestran's screen is printed for it" \
    test -z "$(tmux_capture | grep -vx 'EDITOR RUNNING' | tr -d ' ')"
tmux_check "the options are passed as typed, the exchange file last" \
    test "$(cat "$home/args.txt")" = "-w VESTRAN.TMP"
tmux_check "the exchange file is its owner's alone" test "$(stat -c %a "$home/VESTRAN.TMP")" = 600

touch "$home/go"
tmux_wait_for "Save & Compile Bulletins" || tmux_fail "no save question after the editor"
tmux_check "vestran has the alternate screen again" tmux_in_alternate_screen
tmux_check "vestran's terminal is raw again" tmux_tty_raw
tmux_check "the editor's frame is redrawn" row_has 24 "╙"
tmux_check "the text came back as code page 437" row_has 2 "Grüße ── from nano"
tmux_keys Enter
tmux_wait_for "All done!" || tmux_fail "the compile run did not finish"
tmux_keys Space
tmux_wait_for "Add A New Bulletin" || tmux_fail "no main menu after saving"
tmux_keys q
tmux_check "vestran ends with exit code 0" test "$(tmux_wait_exit)" = 0

tmux_check "the exchange file is gone" test ! -e "$home/VESTRAN.TMP"
tmux_check "the news holds the text in code page 437" \
    grep -qF "$(printf 'Gr\x81\xe1e \xc4\xc4 from nano')" "$home/NEWS.ASC"

tmux_pass
