#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A child program's terminal modes do not outlive it. The external editor
# here is a script that switches on everything a full-screen program may
# leave on when it ends or crashes: DEC line drawing in G0 and G1 (shifted
# out), insert mode, autowrap off, a scroll region with origin mode, mouse
# reporting of every kind, the application keypad and cursor keys, bracketed
# paste. vestran's screens after it must be cell for cell those of a run with
# an editor that switches nothing, and the pane's modes must be back to the
# terminal's own, while vestran runs and after it ends. Modes that something
# else switches while vestran runs (a background job writing to the
# terminal) go at the end too.
#
# Usage: child_modes_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"

home=$TMUX_TEST_DIR/home
demo_home "$home"

# Every mode the test switches on, as a child would leave them.
modes=$'\e(0\e)0\x0e\e[4h\e[?7l\e[5;10r\e[?6h\e[?9h\e[?1000h\e[?1002h\e[?1003h\e[?1004h\e[?1005h\e[?1006h\e[?1015h\e=\e[?1h\e[?2004h'
printf '%s' "$modes" >"$home/modes"

cat >"$home/ed.sh" <<'SCRIPT'
#!/bin/sh
[ -e switch-modes ] && cat modes
printf 'quick brown fox\r\n' > "$1"
SCRIPT
chmod +x "$home/ed.sh"
set_external_editor "$home/VESTRAN.CFG" ./ed.sh
cp "$home/VESTRAN.IDX" "$home/VESTRAN.DAT" "$TMUX_TEST_DIR/"

# The modes as tmux has them: mouse (any kind, SGR, UTF-8), keypad, cursor
# keys, insert, wrap, origin, scroll region, alternate screen.
pane_modes() {
    tm display-message -p -t "$TMUX_TEST_TARGET" \
        '#{mouse_any_flag} #{mouse_sgr_flag} #{mouse_utf8_flag} #{keypad_flag} #{keypad_cursor_flag} #{insert_flag} #{wrap_flag} #{origin_flag} #{scroll_region_upper}-#{scroll_region_lower} #{alternate_on}'
}
terminal_modes_in_vestran="0 0 0 0 0 0 1 0 0-24 1"
terminal_modes_after="0 0 0 0 0 0 1 0 0-24 0"

# One bulletin added through the editor; the screens after it, into $1.
run() {
    local out=$1
    cp "$TMUX_TEST_DIR/VESTRAN.IDX" "$TMUX_TEST_DIR/VESTRAN.DAT" "$home/"
    tmux_start -c "$home" -e TERM=xterm-256color -- sh -c './vestran; echo "vestran ended: $?"; exec sleep 600'
    tmux_wait_for "Add A New Bulletin" || tmux_fail "no main menu"
    tmux_keys a
    tmux_wait_for "Please enter the subject of this bulletin:" || tmux_fail "no subject box"
    tmux_type "Modes"
    tmux_keys Enter
    tmux_wait_for "Save & Compile Bulletins" || tmux_fail "no save question after the editor"
    tmux_wait_settled || tmux_fail "the save question never settled"
    tmux_cells >"$out.question"
    pane_modes >"$out.modes"
    tmux_keys Enter
    tmux_wait_for "All done!" || tmux_fail "the compile run did not finish"
    tmux_keys Space
    tmux_wait_for "Add A New Bulletin" || tmux_fail "no main menu after saving"
    tmux_wait_settled || tmux_fail "the main menu never settled"
    tmux_cells >"$out.menu"
}

run "$TMUX_TEST_DIR/plain"
tmux_keys q
tmux_wait_for "vestran ended: 0" || tmux_fail "vestran did not end after the plain run"
tmux_check "a plain editor leaves the terminal's own modes" test "$(cat "$TMUX_TEST_DIR/plain.modes")" = "$terminal_modes_in_vestran"
tmux_stop

touch "$home/switch-modes"
run "$TMUX_TEST_DIR/switched"
tmux_check "after the editor the screen is cell for cell as without its modes" \
    cmp -s "$TMUX_TEST_DIR/plain.question" "$TMUX_TEST_DIR/switched.question"
tmux_check "the screens that follow too" cmp -s "$TMUX_TEST_DIR/plain.menu" "$TMUX_TEST_DIR/switched.menu"
tmux_check "the editor's modes are gone while vestran runs" \
    test "$(cat "$TMUX_TEST_DIR/switched.modes")" = "$terminal_modes_in_vestran"

# Modes switched behind vestran's back while it runs go when it ends.
printf '%s' "$modes" >"$(tm display-message -p -t "$TMUX_TEST_TARGET" '#{pane_tty}')"
poll 5 prints "1 1 1 1 1 1 0 1 4-9 1" pane_modes || tmux_fail "the test could not switch the modes: $(pane_modes)"
tmux_keys q
tmux_check "the shell's line after the end is text, not line drawing" tmux_wait_for "vestran ended: 0"
tmux_check "at the end the terminal has its own modes" prints "$terminal_modes_after" pane_modes

tmux_pass
