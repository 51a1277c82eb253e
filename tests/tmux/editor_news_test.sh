#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A bulletin written in vestran's editor on a real terminal is, cell for
# cell, text and colours, what a caller sees in the compiled ANSI news file.
#
# In a copy of the demo data: Add A New Bulletin, a subject, a paragraph
# pasted into the terminal (it arrives at once and wraps at its words), then
# text typed in the style's colour, in Wacky and Fading mode, in a colour from the
# palette, and a double-line box drawn with the arrow keys. The editor's rows
# are kept as the terminal shows them; Alt-S saves and compiles. NEWS.ANS is
# then shown in a second pane as a BBS sends it (bbs_view) and the rows of
# the new bulletin, the newest and so the first in the file, are compared
# with the editor's rows from column 3 to each row's last character.
#
# Usage: editor_news_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"

home=$TMUX_TEST_DIR/home
demo_home "$home"

tmux_start -c "$home" -e TERM=xterm-256color -- ./vestran
tmux_wait_for "Add A New Bulletin" || tmux_fail "the main menu never appeared"

tmux_keys a
tmux_wait_for "Please enter the subject" || tmux_fail "no subject box"
tmux_type "Cell for cell"
tmux_keys Enter
tmux_wait_gone "Please enter the subject" || tmux_fail "the subject box stayed"
tmux_check "the subject is on the frame" tmux_wait_row 1 "[ Cell for cell ]"

paragraph="A paragraph pasted in one go: every key of it arrives at once, and none is lost or doubled on the way."
tm set-buffer -- "$paragraph"
tm paste-buffer -t "$TMUX_TEST_TARGET"
tmux_check "the pasted paragraph wraps at its last word" tmux_wait_row 3 "doubled on the way."
tmux_keys Enter
tmux_type "Plain words in the style's own colour."
tmux_keys Enter M-w
tmux_type "Wacky Text, 42 times!"
tmux_keys M-w Enter M-f
tmux_type "Fading words fade nicely"
tmux_keys M-f Enter M-a Down Down Right Down Enter
tmux_type "Picked from the palette"
tmux_keys Enter M-m Right Enter Right Right Right Right Down Down Left Left Left Left Up Up M-m
tmux_check "the box is drawn" tmux_wait_row 10 "╚═══╝"
# Every key answered before the rows are kept: the last side, and the
# status line out of line mode (a screen that merely holds still for a
# moment may be one a busy machine has not finished).
tmux_check "the box's last side is drawn" tmux_wait_row 9 "║   ║"
tmux_check "line mode left at the box's corner" tmux_wait_row 25 "Colour ▐▌ ( 7, 1)"
tmux_wait_settled || tmux_fail "the editor never settled"

tmux_capture >"$home/editor.text"
tmux_cells >"$home/editor.cells"
last_row=10

tmux_keys M-s
tmux_wait_for "Are you sure?" || tmux_fail "no save question"
tmux_keys Enter
tmux_wait_for "All done!" 20 || tmux_fail "the compile run did not finish"
tmux_keys Space
tmux_wait_for "Add A New Bulletin" || tmux_fail "no main menu after the compile"
tmux_keys q
tmux_check "vestran ends with exit code 0" test "$(tmux_wait_exit)" = 0
[[ -s $home/NEWS.ANS ]] || tmux_fail "vestran wrote no NEWS.ANS"

tmux_show_news "$home"

# Each editor row's last column with a character (the text lies in columns
# 3 to 78; column 80 is the frame).
last_columns() {
    sed -n "2,${last_row}p" "$home/editor.text" | while IFS= read -r line; do
        text=${line:2:76}
        text=${text%"${text##*[! ]}"}
        echo $((${#text} + 2))
    done
}
mapfile -t last <<<"$(last_columns)"

# The paste, key for key: the first two rows read as the paragraph.
pasted=$(sed -n 2,3p "$home/editor.text" | while IFS= read -r line; do
    text=${line:2:76}
    printf '%s ' "${text%"${text##*[! ]}"}"
done)
tmux_check "nothing of the paste is lost or doubled" test "${pasted% }" = "$paragraph"

# The news row that reads as the editor's first text row.
first=${last[0]}
want=$(sed -n 2p "$home/editor.text")
want=${want:2:first-2}
news_row=$(awk -v want="$want" 'substr($0, 3, length(want)) == want { print NR; exit }' "$home/news.text")
[[ -n $news_row ]] || {
    echo "FAILED: no row of the news reads \"$want\""
    sed 's/^/  | /' "$home/news.text" | head -40
    exit 1
}

# The cells of both, row by row from column 3 to the editor row's last
# character, renumbered from the first text row.
pick() {
    local file=$1 top=$2
    awk -v top="$top" -v lasts="${last[*]}" '
        BEGIN { n = split(lasts, l, " ") }
        { r = $1 - top + 1 }
        r >= 1 && r <= n && $2 >= 3 && $2 <= l[r] { print r substr($0, length($1) + 1) }' "$file"
}
pick "$home/editor.cells" 2 >"$home/editor.rows"
pick "$home/news.cells" "$news_row" >"$home/news.rows"
coloured=$(awk '$3 != "-"' "$home/editor.rows" | awk '{ print $3 }' | sort -u | wc -l)
tmux_check "the bulletin has text in several colours ($coloured)" test "$coloured" -ge 4
if cmp -s "$home/editor.rows" "$home/news.rows"; then
    echo "ok: the $((last_row - 1)) editor rows are in NEWS.ANS cell for cell ($(wc -l <"$home/editor.rows") cells)"
else
    echo "FAILED: NEWS.ANS differs from the editor"
    diff "$home/editor.rows" "$home/news.rows" | head -20
    sed -n "2,${last_row}p" "$home/editor.text" | sed 's/^/  editor | /'
    sed -n "${news_row},$((news_row + last_row - 2))p" "$home/news.text" | sed 's/^/  news   | /'
    TMUX_TEST_FAILURES=$((TMUX_TEST_FAILURES + 1))
fi
tmux_pass
