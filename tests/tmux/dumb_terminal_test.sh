#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# vestran and editvss on a terminal that cannot show a full screen (TERM=dumb, or a
# terminal type without cursor addressing): it says so in words, ends with
# the usage exit code and touches no file, instead of sending escape
# sequences the terminal would print.
#
# Usage: dumb_terminal_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"

home=$TMUX_TEST_DIR/home
demo_home "$home"
files() { find "$home" -printf '%p %s %T@\n' | sort; }
before=$(files)

usage_exit=64  # EX_USAGE

# refused WHAT ENVIRONMENT: tmux sets TERM for the pane itself, so the
# terminal type is given on the program's command line.
refused() {
    local what=$1
    tmux_stop
    tmux_start -c "$home" -- sh -c "env $2 ./vestran; echo \"vestran ended: \$?\"; exec sleep 600"
    tmux_check "$what: the usage exit code" tmux_wait_for "vestran ended: $usage_exit"
    tmux_check "$what: says a full-screen terminal is needed" screen_has "vestran: this terminal"
    tmux_check "$what: no escape sequence reached the screen" not screen_has "["
    tmux_check "$what: never in the alternate screen" not tmux_in_alternate_screen
    tmux_check "$what: no file touched" prints "$before" files
}

refused "TERM=dumb" TERM=dumb

# A terminal type whose terminfo entry has no cursor addressing.
for db in /lib/terminfo /usr/share/terminfo; do
    if [ -f "$db/d/dumb" ]; then
        mkdir -p "$TMUX_TEST_DIR/terminfo/g"
        cp "$db/d/dumb" "$TMUX_TEST_DIR/terminfo/g/glass-tty"
        refused "no cursor addressing" "TERM=glass-tty TERMINFO=$TMUX_TEST_DIR/terminfo"
        break
    fi
done

# editvss the same way; its usage text needs no full screen and still shows.
tmux_stop
tmux_start -c "$home" -- sh -c "env TERM=dumb $BUILD_DIR/editvss; echo \"editvss ended: \$?\"; exec sleep 600"
tmux_check "editvss, TERM=dumb: the usage exit code" tmux_wait_for "editvss ended: $usage_exit"
tmux_check "editvss, TERM=dumb: says a full-screen terminal is needed" screen_has "editvss: this terminal"
tmux_check "editvss, TERM=dumb: no file touched" prints "$before" files
tmux_stop
tmux_start -c "$home" -- sh -c "env TERM=dumb $BUILD_DIR/editvss /?; echo \"editvss ended: \$?\"; exec sleep 600"
tmux_check "editvss /?, TERM=dumb: the usage text" tmux_wait_for "USAGE:"
tmux_check "editvss /?, TERM=dumb: exit code 0" tmux_wait_for "editvss ended: 0"

# A type the database does not know is taken for ANSI: the menu shows.
tmux_stop
tmux_start -c "$home" -- env TERM=syncterm-unknown "TERMINFO=$TMUX_TEST_DIR/terminfo" ./vestran
tmux_check "unknown type: the main menu shows" tmux_wait_for "Add A New Bulletin"
tmux_keys q
tmux_check "unknown type: exit code 0" prints 0 tmux_wait_exit
tmux_pass
