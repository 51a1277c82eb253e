#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What "View Bulletin Style" shows is what a caller sees: the header that
# the preview draws for the current style (the style's title standing in as
# the subject, today as the date) is, cell for cell, text and colours, the
# header of a bulletin with that subject and date in the compiled ANSI news
# file shown on a caller's terminal.
#
# For each style: a copy of the demo data gets today's bulletin with the
# style's title as its subject (todays_bulletin), vestran runs in an 80 x 25
# pane, shows the preview (main menu item 3, the template from row 3) and
# compiles; NEWS.ANS is then shown in a second 80 x 25 pane as a BBS sends
# it (bbs_view: its control bytes acted on, code page 437 to UTF-8) and the
# rows of that bulletin's header are compared with the preview's rows. The
# bulletin is the newest, so its header is the first in the file.
#
# Usage: preview_matches_ansi_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"

vestran=$BUILD_DIR/vestran
demo=$BUILD_DIR/demo-data
todays_bulletin=$BUILD_DIR/tests/todays_bulletin
for need in "$vestran" "$todays_bulletin" "$demo/VESTRAN.CFG"; do
    if [[ ! -e $need ]]; then
        echo "FAIL: build vestran, todays_bulletin and demo_data first ($need is missing)"
        exit 1
    fi
done

# Cells of rows FIRST to FIRST + COUNT - 1 of a cell list, renumbered from 1.
cell_rows() {
    awk -v first="$2" -v count="$3" '$1 >= first && $1 < first + count { print $1 - first + 1 substr($0, length($1) + 1) }' "$1"
}

# The cells where two cell lists differ.
differing_cells() {
    paste -d '\n' "$1" "$2" | awk '
        NR % 2 == 1 { a = $0; next }
        a != $0 {
            split(a, p, " "); split($0, q, " ")
            printf "  %d, %d: preview %s %s \"%s\", news %s %s \"%s\"\n", p[1], p[2], p[3], p[4], substr(a, length(p[1] p[2] p[3] p[4]) + 5), q[3], q[4], substr($0, length(q[1] q[2] q[3] q[4]) + 5)
        }'
}

# WRAP.VSS in DIR: the default style with a header whose first two lines
# are exactly 80 columns wide, on a blue and on a black background, so the
# terminal wraps by itself there, and a short last line on red.
make_wrap_style() {
    local dir=$1 length
    cp "$dir/DEFAULT.VSS" "$dir/WRAP.VSS"
    printf '\x0dWrapped Lines' | dd of="$dir/WRAP.VSS" bs=1 seek=1 conv=notrunc status=none
    {
        printf '\x00\x1e!=@-'; printf '\xc4%.0s' $(seq 18); printf '\r'
        printf '\x00\x0b|L'; printf '.%.0s' $(seq 18); printf '\r'
        printf '\x00\x4f |D \r'
    } >"$dir/template"
    length=$(stat -c %s "$dir/template")
    printf "$(printf '\\x%02x\\x%02x' $((length % 256)) $((length / 256)))" |
        dd of="$dir/WRAP.VSS" bs=1 seek=153 conv=notrunc status=none
    dd if="$dir/template" of="$dir/WRAP.VSS" bs=1 seek=155 conv=notrunc status=none
}

# check_style LABEL [STYLE_FILE [PREPARE]]: the configured style (the
# default) when no file is named; PREPARE DIR runs on the copy of the data
# first.
check_style() {
    local label=$1 style=${2:-} prepare=${3:-} home rows header_row pause first_row i found line
    home=$TMUX_TEST_DIR/$label
    demo_home "$home"
    [[ -z $prepare ]] || "$prepare" "$home"
    if ! rows=$("$todays_bulletin" "$home" ${style:+"$style"}); then
        tmux_fail "$label: todays_bulletin could not prepare the data"
    fi
    [[ $rows -ge 1 ]] || tmux_fail "$label: the style has no template rows"

    TMUX_TEST_TARGET=main
    tmux_start -c "$home" -e TERM=xterm-256color -- ./vestran
    tmux_wait_for "Add A New Bulletin" || tmux_fail "$label: the main menu never appeared"

    # ---- the preview ----
    tmux_keys 3
    tmux_wait_row 1 "Preview Bulletin Style" || tmux_fail "$label: no style preview"
    tmux_wait_settled || tmux_fail "$label: the preview never settled"
    tmux_capture >"$home/preview.text"
    tmux_cells >"$home/preview.cells"
    header_row=$(sed -n 3p "$home/preview.text")
    tmux_check "$label: the preview shows a header at row 3" test -n "$(tr -d ' ' <<<"$header_row")"

    # ---- compile ----
    tmux_keys Space
    tmux_wait_for "Add A New Bulletin" || tmux_fail "$label: no main menu after the preview"
    tmux_keys C
    tmux_wait_for "All done!" || tmux_fail "$label: the compile run did not finish"
    tmux_keys Space
    tmux_wait_gone "All done!" || tmux_fail "$label: the compile window stayed"
    tmux_keys q
    tmux_check "$label: vestran ends with exit code 0" test "$(tmux_wait_exit)" = 0
    [[ -s $home/NEWS.ANS ]] || tmux_fail "$label: vestran wrote no NEWS.ANS"

    # ---- the news file on a caller's terminal ----
    tmux_show_news "$home" "$label"

    # The header of the newest bulletin: the first row that reads as the
    # preview's first template row.
    first_row=0
    i=0
    while IFS= read -r line; do
        i=$((i + 1))
        if [[ ${line%"${line##*[! ]}"} == "${header_row%"${header_row##*[! ]}"}" ]]; then
            first_row=$i
            break
        fi
    done <"$home/news.text"
    if [[ $first_row -eq 0 ]]; then
        echo "FAILED: $label: no row of the news reads as the preview's header row:"
        printf '  %s\n' "$header_row"
        sed 's/^/  | /' "$home/news.text"
        TMUX_TEST_FAILURES=$((TMUX_TEST_FAILURES + 1))
    else
        cell_rows "$home/preview.cells" 3 "$rows" >"$home/preview.header"
        cell_rows "$home/news.cells" "$first_row" "$rows" >"$home/news.header"
        found=$(awk '$3 != "-" && $3 != 37' "$home/preview.header" | wc -l)
        tmux_check "$label: the header has coloured text to compare ($found cells)" test "$found" -gt 0
        if cmp -s "$home/preview.header" "$home/news.header"; then
            echo "ok: $label: the $rows header rows of NEWS.ANS are the preview's, cell for cell"
        else
            echo "FAILED: $label: the header in NEWS.ANS differs from the preview"
            echo "  (header row, column: foreground background character)"
            differing_cells "$home/preview.header" "$home/news.header" | head -20
            echo "  preview rows:"
            sed -n "3,$((2 + rows))p" "$home/preview.text" | sed 's/^/  | /'
            echo "  news rows:"
            sed -n "${first_row},$((first_row + rows - 1))p" "$home/news.text" | sed 's/^/  | /'
            TMUX_TEST_FAILURES=$((TMUX_TEST_FAILURES + 1))
        fi
    fi
    TMUX_TEST_TARGET=main
    tmux_stop
}

check_style default             # DEFAULT.VSS: the program's own style
check_style neon NEON.VSS       # a subject on a magenta background
check_style boxed BOXED.VSS     # the board's name and the version in the template
check_style plain PLAIN.VSS     # no title bar, a date with slashes
check_style wrap WRAP.VSS make_wrap_style  # lines the terminal wraps, coloured backgrounds
tmux_pass
