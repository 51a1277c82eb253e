#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The ANSI news file on a real terminal shows exactly the text of the ASCII
# news file: the cursor-forward blank runs, the erase runs and the step back
# up after an 80-column header line may not move a single character. vestran
# compiles the demo data in tmux (80 x 25); both news files are then shown
# the way a BBS sends them (its control bytes acted on) in panes of the same
# size, and the screens, scrolled-off rows included, are compared.
#
# Usage: ansi_render_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$(cd "${1:?build directory}" && pwd)
vestran=$build/vestran
demo=$build/demo-data
if [[ ! -x $vestran || ! -f $demo/VESTRAN.CFG ]]; then
    echo "FAIL: build vestran and demo_data first ($vestran, $demo)"
    exit 1
fi

work=$(mktemp -d /tmp/vestran-ansi-XXXXXX)
sock=vestran-ansi-$$
t() { tmux -L "$sock" -f "$work/tmux.conf" "$@"; }
cleanup() {
    tmux -L "$sock" kill-server 2>/dev/null || true
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$sock"
    rm -rf "$work"
}
trap cleanup EXIT

cp -r "$demo"/. "$work"/
ln -s "$vestran" "$work/vestran"
# A header drawn in an ANSI editor: the screen clear must not reach the news,
# the colour and the cursor move must.
printf '\033[2J\033[1;33mVestran\033[5CDemo \033[0;36mNews\033[0m\r\n' >"$work/VESTRAN.HDR"

# The demo's default style with a header whose first two lines are exactly
# 80 columns wide, on a blue and on a black background: the terminal wraps
# by itself there, and the news files must not add an empty row.
{
    printf '\x00\x1e!=@-'; printf '\xc4%.0s' $(seq 18); printf '\r'
    printf '\x00\x0b|L'; printf '.%.0s' $(seq 18); printf '\r'
    printf '\x00\x0d|D\r'
} >"$work/template"
template_length=$(stat -c %s "$work/template")
printf "$(printf '\\x%02x\\x%02x' $((template_length % 256)) $((template_length / 256)))" >"$work/length"
dd if="$work/length" of="$work/DEFAULT.VSS" bs=1 seek=153 conv=notrunc status=none
dd if="$work/template" of="$work/DEFAULT.VSS" bs=1 seek=155 conv=notrunc status=none

cat >"$work/tmux.conf" <<'CONF'
set -s escape-time 0
set -g status off
set -g remain-on-exit on
set -g remain-on-exit-format ''
set -g default-size 80x25
set -g history-limit 5000
CONF

screen_text() { t capture-pane -p -t "$1"; }

wait_for() {  # target, text
    for _ in $(seq 1 100); do
        if screen_text "$1" | grep -qF -- "$2"; then return 0; fi
        sleep 0.1
    done
    echo "FAIL: \"$2\" never appeared in $1; the screen was:"
    screen_text "$1"
    exit 1
}

# ---- compile the demo bulletins with vestran itself ----
t new-session -d -s vt -x 80 -y 25 -c "$work" "LANG=C.UTF-8 TERM=xterm-256color ./vestran"
wait_for vt "Compile Bulletins"
t send-keys -t vt C
wait_for vt "All done!"
t send-keys -t vt Space
wait_for vt "Compile Bulletins"
t send-keys -t vt Q
for _ in $(seq 1 100); do
    [[ $(t display-message -p -t vt '#{pane_dead}') == 1 ]] && break
    sleep 0.1
done
for f in NEWS.ANS NEWS.ASC; do
    if [[ ! -s $work/$f ]]; then
        echo "FAIL: vestran wrote no $f"
        exit 1
    fi
done

# ---- what the caller's terminal receives ----
# The BBS puts the date for 0Bh "J", acts on abort off/on (02h, 03h), the
# short wait (17h) and the pause code (01h) instead of sending them, and
# clears the screen with the cursor home for a form feed or ESC[2J. The
# bytes are code page 437.
bbs_view() {
    LC_ALL=C sed -e $'s/\x0bJ/12-22-26/g' -e $'s/\x0c/\x1b[2J/g' -e $'s/\x1b\\[2J/\x1b[2J\x1b[H/g' "$1" |
        LC_ALL=C tr -d '\001\002\003\027' | iconv -f CP437 -t UTF-8
}
bbs_view "$work/NEWS.ANS" >"$work/ans.view"
bbs_view "$work/NEWS.ASC" >"$work/asc.view"

# The pane has taken in the whole file once the line after it shows: tmux
# reads a pane's output in order, but may answer a command before it has
# read all that a program wrote before sending it.
show() {  # window name, file
    t new-window -d -n "$1" -c "$work" "LANG=C.UTF-8 cat $2; printf '%s' END-OF-NEWS; exec sleep 600"
    wait_for "vt:$1" END-OF-NEWS
}
show ans ans.view
show asc asc.view

capture() { t capture-pane -p -S - -E - -t "vt:$1"; }
capture ans >"$work/ans.text"
capture asc >"$work/asc.text"

if ! diff -u "$work/asc.text" "$work/ans.text"; then
    echo "FAIL: the ANSI news file shows other text than the ASCII one (- ASCII, + ANSI)"
    exit 1
fi
if ! grep -qF "VST Bulletin Generator" "$work/ans.text"; then
    echo "FAIL: the news did not reach the pane:"
    cat "$work/ans.text"
    exit 1
fi
# The header's text, its cursor move turned into blanks for ASCII.
if ! grep -qF "Vestran     Demo News" "$work/asc.text"; then
    echo "FAIL: the header is not shown as drawn"
    exit 1
fi

# Each header is three rows: the two 80-column lines and the date.
if ! LC_ALL=C.UTF-8 grep -qxE '={32}-{30}─{18}' "$work/asc.text"; then
    echo "FAIL: the 80-column header line is not shown as one row"
    exit 1
fi
welcome=$(grep -n -F "Welcome to the Vestran Demo BBS!" "$work/asc.text" | head -1 | cut -d: -f1)
if [[ -z $welcome ]] || ! sed -n "$((welcome + 1))p" "$work/asc.text" | grep -qx ' *Dec20-26'; then
    echo "FAIL: an empty row or a shift after the 80-column subject line"
    exit 1
fi

# The colours reach the terminal: the title bar row has its background.
title_row=$(t capture-pane -p -e -S - -E - -t vt:ans | grep -F "VST Bulletin Generator")
if ! grep -qE $'\e\\[[0-9;]*4[1-7](;[0-9;]*)?m' <<<"$title_row"; then
    echo "FAIL: the ANSI title bar has no background colour:"
    printf '%q\n' "$title_row"
    exit 1
fi
echo "PASS"
