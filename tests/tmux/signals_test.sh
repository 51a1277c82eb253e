#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# vestran ended by signals nobody should send it but someone may: every one
# whose default action ends the process gives the terminal back first
# (normal screen, cursor shown, the shell's modes) and leaves no side file.
# A file-size limit (ulimit -f) is no signal at all to the program: the
# write fails, the compile reports a disk write error after the terminal is
# back, and yesterday's news files stay as they were.
#
# Usage: signals_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"

home=$TMUX_TEST_DIR/home
demo_home "$home"

side_files() { find "$home" -name '.*.new'; }
no_side_files() { [ -z "$(side_files)" ]; }

check_given_back() {
    local what=$1
    tmux_check "$what: the alternate screen is left" eventually not tmux_in_alternate_screen
    tmux_check "$what: the cursor is shown" tmux_cursor_shown
    tmux_check "$what: the terminal is in the shell's modes" tmux_tty_cooked
    tmux_check "$what: no side file is left" no_side_files
}

# The program under a shell that outlives it, so that the terminal can be
# looked at afterwards; no core files in the home directory.
start_vestran() {
    tmux_stop
    tmux_start -c "$home" -e TERM=xterm-256color -- \
        sh -c "ulimit -c 0; $1 ./vestran; echo \"vestran ended: \$?\"; exec sleep 600"
    tmux_wait_for "Add A New Bulletin" || tmux_fail "$2: the main menu never appeared"
    tmux_check "$2: raw mode while the menu runs" tmux_tty_raw
}

# One of each kind: ended without a core (a broken pipe, a stray user
# signal, an alarm, a real-time signal), and with one (a trap, a bad system
# call, the CPU limit).
for sig in PIPE USR1 USR2 ALRM RTMIN+3 TRAP SYS XCPU; do
    start_vestran "" "SIG$sig"
    pid=$(tmux_child_pid) || tmux_fail "SIG$sig: no vestran process"
    kill -s "$sig" "$pid" 2>/dev/null || kill "-$sig" "$pid"
    number=$(kill -l "$sig" 2>/dev/null || kill -l | tr ' \t' '\n\n' | grep -n "^SIG$sig\$" | cut -d: -f1)
    tmux_check "SIG$sig: vestran ends by the signal" tmux_wait_for "vestran ended: $((128 + number))"
    check_given_back "SIG$sig"
done

# ---- a file-size limit during the compile ----
printf 'yesterday: ANSI\r\n' >"$home/NEWS.ANS"
printf 'yesterday: ASCII\r\n' >"$home/NEWS.ASC"
printf 'yesterday: AVATAR\r\n' >"$home/NEWS.AVT"
before=$(cat "$home"/NEWS.*)
start_vestran "ulimit -f 2;" "ulimit -f"
tmux_keys c
tmux_check "ulimit -f: the write error is reported" tmux_wait_for "Runtime Error (101): Disk write error"
tmux_check "ulimit -f: the program ends with the error's number" tmux_wait_for "vestran ended: 101"
check_given_back "ulimit -f"
tmux_check "ulimit -f: yesterday's news files are kept" prints "$before" cat "$home"/NEWS.ANS "$home"/NEWS.ASC "$home"/NEWS.AVT

# The same limit on an unattended compile: no terminal, the same error.
printf 'yesterday: ANSI\r\n' >"$home/NEWS.ANS"
rc=0
(cd "$home" && ulimit -f 2 && ./vestran --compile >/dev/null 2>&1) || rc=$?
tmux_check "--compile under ulimit -f: a disk write error" [ "$rc" = 101 ]
tmux_check "--compile under ulimit -f: yesterday's news kept" prints "$before" cat "$home"/NEWS.ANS "$home"/NEWS.ASC "$home"/NEWS.AVT
tmux_check "--compile under ulimit -f: no side file is left" no_side_files
tmux_pass
