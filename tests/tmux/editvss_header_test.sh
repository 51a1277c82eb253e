#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A header drawn in editvss is the header vestran writes: in a copy of the
# demo data, editvss draws a two-row header with line drawing and colours,
# "|L" and "|D" on the second row, names the style "Subject" (the sample
# subject of its preview) and shows the preview, then saves it as
# AAHEADER.VSS. vestran's setup menu chooses that style; a bulletin dated
# today whose subject is the style's title is added (todays_bulletin), and
# vestran compiles. NEWS.ANS, shown as a BBS sends it, holds the header cell
# for cell as editvss's preview showed it.
#
# Usage: editvss_header_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"

editvss=$BUILD_DIR/editvss
todays_bulletin=$BUILD_DIR/tests/todays_bulletin
for need in "$editvss" "$todays_bulletin" "$VESTRAN"; do
    [[ -x $need ]] || { echo "FAIL: build editvss, vestran and todays_bulletin first ($need)"; exit 1; }
done

home=$TMUX_TEST_DIR/home
demo_home "$home"

# ---- editvss: draw, preview, save ----
tmux_start -c "$home" -e TERM=xterm-256color -- "$editvss"
tmux_wait_for "Bulletin Style Editor" || tmux_fail "editvss never showed its main screen"
tmux_wait_row 1 "DEFAULT.VSS" || tmux_fail "the style name is not on row 1"

tmux_keys M-c                                   # a clear window in light grey
tmux_type '`'                                   # palette: magenta on blue
tmux_keys Up Up Right Down Enter
tmux_keys M-m Enter                             # single lines
for _ in $(seq 40); do tmux_keys Right; done
tmux_keys Down M-m                              # a corner, then lines off
tmux_keys Home
tmux_type '`'                                   # palette: light cyan on black
tmux_keys Down Down Down Down Down Down Right Up Enter
tmux_type '|L |D'
tmux_wait_row 6 "|L |D" || tmux_fail "the typed codes are not in the window"
tmux_check "the status shows row 2, column 6" tmux_wait_row 9 "[ 2, 6]"

# The title is the subject the preview shows: "Subject".
tmux_keys Tab Enter
for _ in $(seq 13); do tmux_keys BSpace; done
tmux_type Subject
tmux_keys Enter Tab
tmux_wait_row 15 "Title       : Subject" || tmux_fail "the title was not taken"

tmux_keys M-p
tmux_wait_row 1 "Preview Bulletin Style" || tmux_fail "no preview"
tmux_wait_settled || tmux_fail "the preview never settled"
tmux_capture >"$home/preview.text"
tmux_cells >"$home/preview.cells"
tmux_check "the preview draws the line drawn" row_has 3 "────────────────────────────────────────┐"
tmux_keys Space
tmux_wait_gone "Preview Bulletin Style" || tmux_fail "the preview stayed"

tmux_keys M-s
tmux_wait_for "Save style as what file name?" || tmux_fail "no save dialog"
for _ in $(seq 7); do tmux_keys BSpace; done
tmux_type aaheader
tmux_keys Enter
tmux_check "editvss ends with exit code 0 after the save" test "$(tmux_wait_exit)" = 0
tmux_check "the style file is written whole" test "$(stat -c %s "$home/AAHEADER.VSS")" = 1180
tmux_stop

# ---- vestran: the setup menu chooses the style ----
tmux_start -c "$home" -e TERM=xterm-256color -- ./vestran
tmux_wait_for "Add A New Bulletin" || tmux_fail "vestran's main menu never appeared"
tmux_keys 4
tmux_wait_for "Style" || tmux_fail "no setup menu"
for _ in $(seq 7); do tmux_keys Down; done
tmux_keys Enter
tmux_wait_for "AAHEADER.VSS" || tmux_fail "the style list does not show the new style"
tmux_keys Space
tmux_wait_for "AAHEADER.VSS" || tmux_fail "the setup menu does not name the new style"
tmux_keys Escape
tmux_wait_for "Add A New Bulletin" || tmux_fail "no main menu after the setup menu"
tmux_keys q
tmux_check "vestran ends with exit code 0" test "$(tmux_wait_exit)" = 0
tmux_stop
tmux_check "VESTRAN.CFG names the new style" grep -q AAHEADER.VSS "$home/VESTRAN.CFG"

# ---- a bulletin of today, titled like the style, and the compile ----
rows=$("$todays_bulletin" "$home") || tmux_fail "todays_bulletin could not prepare the data"
tmux_check "the header has two rows" test "$rows" = 2
tmux_start -c "$home" -e TERM=xterm-256color -- ./vestran
tmux_wait_for "Add A New Bulletin" || tmux_fail "vestran's main menu never appeared again"
tmux_keys C
tmux_wait_for "All done!" || tmux_fail "the compile run did not finish"
tmux_keys Space
tmux_wait_gone "All done!" || tmux_fail "the compile window stayed"
tmux_keys q
tmux_check "vestran ends with exit code 0 after the compile" test "$(tmux_wait_exit)" = 0

# ---- NEWS.ANS on a caller's terminal ----
tmux_show_news "$home"

header_row=$(sed -n 3p "$home/preview.text")
first_row=$(grep -nxF -- "${header_row%"${header_row##*[! ]}"}" <(sed 's/ *$//' "$home/news.text") | head -1 | cut -d: -f1)
[[ -n $first_row ]] || tmux_fail "no row of NEWS.ANS reads as the header's first row"
awk -v first=3 '$1 >= first && $1 < first + 2 { print $1 - first + 1 substr($0, length($1) + 1) }' \
    "$home/preview.cells" >"$home/preview.header"
awk -v first="$first_row" '$1 >= first && $1 < first + 2 { print $1 - first + 1 substr($0, length($1) + 1) }' \
    "$home/news.cells" >"$home/news.header"
tmux_check "the header has magenta on blue to compare" grep -q ' 35 44 ' "$home/preview.header"
if ! cmp -s "$home/preview.header" "$home/news.header"; then
    echo "FAILED: the header in NEWS.ANS differs from editvss's preview"
    diff "$home/preview.header" "$home/news.header" | head -20
    sed -n 3,4p "$home/preview.text"
    sed -n "${first_row},$((first_row + 1))p" "$home/news.text"
    TMUX_TEST_FAILURES=$((TMUX_TEST_FAILURES + 1))
fi
tmux_pass
