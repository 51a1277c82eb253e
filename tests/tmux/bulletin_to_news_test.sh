#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A bulletin written in the editor is, cell for cell, what a caller sees of
# it in the ANSI news file. On a copy of the demo data vestran runs in an
# 80 x 25 pane: "Add A New Bulletin", a subject, a line typed in Wacky mode
# (a colour for every class of character), a box corner drawn in linedraw
# mode, save; the compile writes NEWS.ANS. The editor's rows of text are
# kept as the terminal showed them, NEWS.ANS is shown in a second pane as a
# BBS sends it (bbs_view), and the bulletin's rows there must hold the same
# characters in the same colours in the same columns (the news indents the
# text by two columns, as the editor's frame does).
#
# Usage: bulletin_to_news_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"

home=$TMUX_TEST_DIR/home
demo_home "$home"

# Cells COLUMN to the end of row ROW of a cell list, moved to start at column 1.
row_cells() {
    awk -v row="$2" -v from="$3" -v to="$4" '$1 == row && $2 >= from && $2 <= to {
        $1 = 1; $2 = $2 - from + 1; print }' "$1"
}

tmux_start -c "$home" -e TERM=xterm-256color -- ./vestran
tmux_wait_for "Add A New Bulletin" || tmux_fail "no main menu"

tmux_keys a
tmux_wait_for "Please enter the subject of this bulletin:" || tmux_fail "no subject box"
tmux_type "Cells"
tmux_keys Enter
tmux_wait_gone "Please enter the subject" || tmux_fail "the subject box stayed"
tmux_wait_row 1 "[ Cells ]" || tmux_fail "no subject label in the frame"

# Wacky: capitals grey, small letters and blanks white, digits light cyan,
# other signs light blue.
tmux_keys M-w
tmux_wait_row 25 "Wacky!" || tmux_fail "no Wacky mode"
tmux_type "Hello World 2027, news!"
tmux_wait_row 2 "Hello World 2027, news!" || tmux_fail "the typed text is not on row 2"
# Line drawing, single lines, one row down: two strokes and a corner.
tmux_keys Enter M-m
tmux_wait_for "Which type of line would you like" || tmux_fail "no line style chooser"
tmux_keys Enter
tmux_wait_gone "Which type of line would you like" || tmux_fail "the chooser stayed"
tmux_keys Right Right Down
tmux_wait_row 3 "──┐" || tmux_fail "the line pieces are not on row 3"
tmux_wait_settled || tmux_fail "the editor never settled"
tmux_cells >"$home/editor.cells"

tmux_keys M-s
tmux_wait_for "Save & Compile Bulletins" || tmux_fail "no save question"
tmux_keys Enter
tmux_wait_for "All done!" || tmux_fail "the compile run did not finish"
tmux_keys Space
tmux_wait_for "Add A New Bulletin" || tmux_fail "no main menu after saving"
tmux_keys q
tmux_check "vestran ends with exit code 0" test "$(tmux_wait_exit)" = 0

# ---- the news file on a caller's terminal ----
tmux_show_news "$home"

text_row=$(grep -n -m1 '^  Hello World 2027, news!' "$home/news.text" | cut -d: -f1 || true)
[[ -n $text_row ]] || tmux_fail "the bulletin's text is not in the news: $(cat "$home/news.text")"
line_row=$(sed -n "$((text_row + 1))p" "$home/news.text")
tmux_check "the drawn line follows the text in the news" test "${line_row:0:5}" = "  ──┐"

for pair in "2 $text_row 23" "3 $((text_row + 1)) 3"; do
    read -r editor_row news_row length <<<"$pair"
    row_cells "$home/editor.cells" "$editor_row" 3 $((length + 2)) >"$home/editor.row"
    row_cells "$home/news.cells" "$news_row" 3 $((length + 2)) >"$home/news.row"
    if cmp -s "$home/editor.row" "$home/news.row"; then
        echo "ok: editor row $editor_row is news row $news_row, cell for cell"
    else
        echo "FAILED: editor row $editor_row and news row $news_row differ:"
        paste -d '|' "$home/editor.row" "$home/news.row" | sed 's/^/  /'
        TMUX_TEST_FAILURES=$((TMUX_TEST_FAILURES + 1))
    fi
done
# The comparison means something only with colours in it.
colours=$(row_cells "$home/editor.cells" 2 3 25 | awk '$3 != "-" { print $3 }' | sort -u | wc -l)
tmux_check "the typed line has four text colours ($colours)" test "$colours" -eq 4

tmux_pass
