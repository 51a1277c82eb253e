# SPDX-License-Identifier: MIT
# Helpers for tests that run the real programs in a terminal: tmux plays the
# terminal. Source it from a *_test.sh script (CTest passes the build and the
# source directory as $1 and $2):
#
#   . "$(dirname "$0")/lib.sh"
#   tmux_start -- "$BUILD_DIR/vestran"
#   tmux_wait_for "Add A New Bulletin" || tmux_fail "no main menu"
#   tmux_keys Down
#   tmux_wait_cell_colours 13 33 "97 104" || tmux_fail "no highlight"
#   tmux_keys q
#   [ "$(tmux_wait_exit)" = 0 ] || tmux_fail "exit code"
#   tmux_pass
#
# Every test gets its own tmux server (-L), so tests never see each other's
# sessions or the user's. The program runs in a UTF-8 locale unless the test
# says otherwise with -e. The helpers work under "set -euo pipefail".

if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed (Debian package tmux); the terminal tests need it"
    exit 77
fi

BUILD_DIR=${1:-${BUILD_DIR:-}}
SOURCE_DIR=${2:-${SOURCE_DIR:-}}
# Absolute, so they still hold after a test changes directory.
[ -n "$BUILD_DIR" ] && [ -d "$BUILD_DIR" ] && BUILD_DIR=$(cd "$BUILD_DIR" && pwd)
[ -n "$SOURCE_DIR" ] && [ -d "$SOURCE_DIR" ] && SOURCE_DIR=$(cd "$SOURCE_DIR" && pwd)

TMUX_TEST_SOCKET="vestran-test-$$"
TMUX_TEST_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vestran-tmux.XXXXXX")
TMUX_TEST_TARGET="main"
export LANG=C.UTF-8
unset LC_ALL LC_CTYPE

tm() { tmux -u -L "$TMUX_TEST_SOCKET" "$@"; }

# The real program and the demo data set of the build.
VESTRAN=$BUILD_DIR/vestran
DEMO_DATA=$BUILD_DIR/demo-data

# demo_home DIR: a fresh copy of the demo data in DIR, with vestran linked
# into it: vestran keeps its files in the directory of its own path, so a
# test starts "$DIR/vestran" (or ./vestran from inside DIR).
demo_home() {
    if [[ ! -x $VESTRAN || ! -f $DEMO_DATA/VESTRAN.CFG ]]; then
        echo "FAIL: build vestran and demo_data first ($VESTRAN, $DEMO_DATA)"
        exit 1
    fi
    mkdir -p "$1"
    cp -r "$DEMO_DATA"/. "$1"/
    ln -s "$VESTRAN" "$1/vestran"
}

tmux_cleanup() {
    tm kill-server >/dev/null 2>&1 || true
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$TMUX_TEST_SOCKET"
    rm -rf "$TMUX_TEST_DIR"
}
trap tmux_cleanup EXIT

# tmux_stop: ends the private server between two runs of one test. The next
# tmux_start gets a server on a socket of its own: one that connects while
# the old server is still on its way out gets "server exited unexpectedly".
TMUX_TEST_RUNS=0
tmux_stop() {
    tm kill-server >/dev/null 2>&1 || true
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$TMUX_TEST_SOCKET"
    TMUX_TEST_RUNS=$((TMUX_TEST_RUNS + 1))
    TMUX_TEST_SOCKET="vestran-test-$$-$TMUX_TEST_RUNS"
}

# tmux_start [-x COLUMNS] [-y ROWS] [-e VAR=VALUE]... [-c DIR] [--] COMMAND [ARGS...]
# Starts COMMAND in a detached 80 x 25 pane (by default). The pane stays
# after the program ends, showing its last screen as it was: no "Pane is
# dead" line scrolls it up.
tmux_start() {
    local columns=80 rows=25 dir=$PWD
    local env=()
    while [ $# -gt 0 ]; do
        case $1 in
            -x) columns=$2; shift 2 ;;
            -y) rows=$2; shift 2 ;;
            -e) env+=(-e "$2"); shift 2 ;;
            -c) dir=$2; shift 2 ;;
            --) shift; break ;;
            *) break ;;
        esac
    done
    cat >"$TMUX_TEST_DIR/tmux.conf" <<'EOF'
set -s escape-time 0
set -g status off
set -g remain-on-exit on
set -g remain-on-exit-format ''
set -g history-limit 1000
EOF
    tm -f "$TMUX_TEST_DIR/tmux.conf" new-session -d -s "$TMUX_TEST_TARGET" -x "$columns" -y "$rows" \
        -c "$dir" "${env[@]}" -- "$@"
}

# tmux_keys KEY...: tmux key names (Up, Down, F1, M-d, Enter, Escape, PPage,
# NPage, C-c, or plain characters). An argument ending in ";" must be
# written "\;".
tmux_keys() { tm send-keys -t "$TMUX_TEST_TARGET" "$@"; }

# tmux_type TEXT: the text as typed, no key names.
tmux_type() { tm send-keys -t "$TMUX_TEST_TARGET" -l -- "$1"; }

# tmux_resize COLUMNS ROWS
tmux_resize() { tm resize-window -t "$TMUX_TEST_TARGET" -x "$1" -y "$2"; }

# The screen as text, one line per row, trailing blanks kept.
tmux_capture() { tm capture-pane -p -N -t "$TMUX_TEST_TARGET"; }
# The screen with its colours as SGR sequences (tmux's own spelling: one
# sequence per attribute, "ESC[97m ESC[104m").
tmux_capture_colours() { tm capture-pane -p -e -N -t "$TMUX_TEST_TARGET"; }

# tmux_row N: row N (from 1) of the screen as text.
tmux_row() { tmux_capture | sed -n "${1}p"; }

# tmux_columns FIRST [COUNT]: the screen's text from column FIRST (from 1),
# COUNT columns of it (all the rest without), counted in characters.
tmux_columns() {
    local first=$1 count=${2:-} line
    while IFS= read -r line; do
        if [ -n "$count" ]; then printf '%s\n' "${line:first-1:count}"; else printf '%s\n' "${line:first-1}"; fi
    done <<<"$(tmux_capture)"
}

# The SGR colours of one cell (row and column from 1) as "FG BG" in ANSI
# numbers: 30-37 or 90-97 and 40-47 or 100-107, 39 and 49 for the
# terminal's own colours. "5" is added when the cell blinks.
tmux_cell_colours() {
    local row=$1 column=$2
    # tmux writes only the changes from the cell before, and carries them
    # from one row to the next: read from the top.
    tmux_capture_colours | sed -n "1,${row}p" | LC_ALL=C awk -v wantRow="$row" -v want="$column" '
        BEGIN { for (i = 0; i < 256; i++) ord[sprintf("%c", i)] = i; fg = 39; bg = 49; blink = 0 }
        {
            col = 0; n = length($0); i = 1
            while (i <= n) {
                c = substr($0, i, 1)
                if (c == "\033" && substr($0, i + 1, 1) == "[") {
                    j = i + 2
                    while (j <= n && substr($0, j, 1) !~ /[@-~]/) j++
                    if (substr($0, j, 1) == "m") {
                        k = split(substr($0, i + 2, j - i - 2), p, ";")
                        if (k == 0) { k = 1; p[1] = 0 }
                        for (m = 1; m <= k; m++) {
                            v = p[m] + 0
                            if (v == 0) { fg = 39; bg = 49; blink = 0 }
                            else if (v == 5) blink = 1
                            else if (v == 25) blink = 0
                            else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97) || v == 39) fg = v
                            else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107) || v == 49) bg = v
                        }
                    }
                    i = j + 1
                    continue
                }
                # A UTF-8 continuation byte belongs to the cell before it.
                if (ord[c] < 128 || ord[c] >= 192) {
                    col++
                    if (NR == wantRow && col == want && !found) { print fg " " bg (blink ? " 5" : ""); found = 1 }
                }
                i++
            }
        }
        END { if (!found) print "39 49" }'
}

# poll SECONDS COMMAND...: true once COMMAND is, trying it 20 times a second.
poll() {
    local limit=$1 i
    shift
    for ((i = 0; i < limit * 20; i++)); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}
# prints WANT COMMAND...: true when COMMAND prints exactly WANT.
prints() { [ "$("${@:2}")" = "$1" ]; }
screen_has() { grep -qF -- "$1" <<<"$(tmux_capture)"; }
row_has() { grep -qF -- "$2" <<<"$(tmux_row "$1")"; }

# tmux_wait_for TEXT [SECONDS]: waits until TEXT is on the screen.
tmux_wait_for() { poll "${2:-10}" screen_has "$1"; }

# tmux_wait_gone TEXT [SECONDS]: waits until TEXT is no longer on the screen.
tmux_wait_gone() { poll "${2:-10}" not screen_has "$1"; }

# tmux_wait_row ROW TEXT [SECONDS]: waits until row ROW contains TEXT.
tmux_wait_row() { poll "${3:-10}" row_has "$1" "$2"; }

# tmux_wait_cell_colours ROW COLUMN "FG BG" [SECONDS]
tmux_wait_cell_colours() { poll "${4:-10}" prints "$3" tmux_cell_colours "$1" "$2"; }

# tmux_wait_exit [SECONDS]: waits for the program to end and prints its exit
# status ("" on a time-out). tmux sometimes misses the SIGCHLD of a pane's
# process and never fills in the status; sending the server another one
# makes it look again.
tmux_wait_exit() {
    local limit=${1:-10} i state
    for ((i = 0; i < limit * 20; i++)); do
        state=$(tm display-message -p -t "$TMUX_TEST_TARGET" '#{pane_dead} #{pane_dead_status} #{pane_dead_signal}' 2>/dev/null || true)
        case $state in
            "1  "?*) echo $((128 + ${state#1  })); return 0 ;;  # killed by a signal: as a shell says it
            "1 "[0-9]*) state=${state#1 }; echo "${state%% *}"; return 0 ;;
            "1 "*) kill -CHLD "$(tm display-message -p '#{pid}' || true)" 2>/dev/null || true ;;
        esac
        sleep 0.05
    done
    echo ""
    return 1
}

# True while the program still runs.
tmux_alive() { [ "$(tm display-message -p -t "$TMUX_TEST_TARGET" '#{pane_dead}' 2>/dev/null || true)" = 0 ]; }

# The terminal's modes as the pane has them: alternate screen, cursor shown.
# tmux hides the cursor of a dead pane, so to see that a program showed it
# again on its way out, run the program under a shell that outlives it
# (tmux_start -- sh -c 'PROGRAM; echo "exit $?"; sleep 10').
tmux_in_alternate_screen() { [ "$(tm display-message -p -t "$TMUX_TEST_TARGET" '#{alternate_on}')" = 1 ]; }
tmux_cursor_shown() { [ "$(tm display-message -p -t "$TMUX_TEST_TARGET" '#{cursor_flag}')" = 1 ]; }

TMUX_TEST_FAILURES=0

# tmux_check DESCRIPTION COMMAND...: runs a check, reports it, counts failures.
tmux_check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        TMUX_TEST_FAILURES=$((TMUX_TEST_FAILURES + 1))
        tmux_show
    fi
}

# tmux_fail MESSAGE: ends the test with the screen as it was.
tmux_fail() {
    echo "FAILED: $*"
    tmux_show
    exit 1
}

tmux_show() {
    echo "---- screen ----"
    tmux_capture | sed 's/[[:space:]]*$//'
    echo "----------------"
}

tmux_pass() {
    if [ "$TMUX_TEST_FAILURES" -ne 0 ]; then
        echo "$TMUX_TEST_FAILURES check(s) failed"
        exit 1
    fi
    echo "all checks passed"
    exit 0
}

# tmux_wait_settled [SECONDS]: waits until the screen, colours included,
# reads the same twice in a row: a frame that tmux took in more than one
# read is complete.
tmux_wait_settled() {
    local limit=${1:-10} i last="" now
    for ((i = 0; i < limit * 10; i++)); do
        now=$(tmux_capture_colours)
        [ -n "$last" ] && [ "$now" = "$last" ] && return 0
        last=$now
        sleep 0.1
    done
    return 1
}

# tmux_cells [CAPTURE-PANE OPTIONS...]: the screen cell by cell as a PC or
# BBS caller's terminal shows it, one line per cell: "ROW COLUMN FG BG
# CHARACTER", rows from 1 at the top of what was captured (with -S - the
# scrolled-off rows come first), 80 columns a row (TMUX_CELLS_COLUMNS).
# Colours are ANSI numbers as such a terminal shows them: bold lifts 30-37
# to 90-97, the terminal's own colours are grey on black (37 and 40). A
# blank's foreground cannot be seen and reads "-". "R" and "B" follow the
# background of reversed and blinking cells.
tmux_cells() { tm capture-pane -p -e -N -t "$TMUX_TEST_TARGET" "$@" | cells_of_capture; }

# cells_of_capture: the same for a capture on standard input.
cells_of_capture() {
    LC_ALL=C awk -v columns="${TMUX_CELLS_COLUMNS:-80}" '
        BEGIN { for (i = 1; i < 256; i++) ord[sprintf("%c", i)] = i; reset() }
        function reset() { fg = 39; bg = 49; bold = 0; blink = 0; reverse = 0 }
        function sgr(list,    p, k, m, v) {
            k = split(list, p, ";")
            if (k == 0) { reset(); return }
            for (m = 1; m <= k; m++) {
                v = p[m] + 0
                if (v == 0) reset()
                else if (v == 1) bold = 1
                else if (v == 22) bold = 0
                else if (v == 5) blink = 1
                else if (v == 25) blink = 0
                else if (v == 7) reverse = 1
                else if (v == 27) reverse = 0
                else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97) || v == 39) fg = v
                else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107) || v == 49) bg = v
                else if (v == 38 || v == 48) {
                    # 256 colours or RGB: not a PC colour, kept as written
                    if (p[m + 1] == 5) { c = v ":5:" p[m + 2]; m += 2 }
                    else { c = v ":2:" p[m + 2] ":" p[m + 3] ":" p[m + 4]; m += 4 }
                    if (v == 38) fg = c; else bg = c
                }
            }
        }
        function emit(ch,    f, b) {
            col++
            if (col > columns) return
            f = fg; b = bg
            if (f == 39) f = 37
            if (bold && f >= 30 && f <= 37) f += 60
            if (b == 49) b = 40
            if (ch == " ") f = "-"
            print NR, col, f, b (reverse ? "R" : "") (blink ? "B" : ""), ch
        }
        {
            col = 0; n = length($0); i = 1
            while (i <= n) {
                c = substr($0, i, 1)
                if (c == "\033" && substr($0, i + 1, 1) == "[") {
                    j = i + 2
                    while (j <= n && substr($0, j, 1) !~ /[@-~]/) j++
                    if (substr($0, j, 1) == "m") sgr(substr($0, i + 2, j - i - 2))
                    i = j + 1
                    continue
                }
                # A character is its first byte and the UTF-8 continuation
                # bytes after it.
                j = i + 1
                while (j <= n && ord[substr($0, j, 1)] >= 128 && ord[substr($0, j, 1)] < 192) j++
                emit(substr($0, i, j - i))
                i = j
            }
            # Cells never written: blanks in the terminal colours.
            sfg = fg; sbg = bg; sbold = bold; sblink = blink; srev = reverse
            reset()
            while (col < columns) emit(" ")
            fg = sfg; bg = sbg; bold = sbold; blink = sblink; reverse = srev
        }'
}

# bbs_view FILE [PAUSE_CODE] [DATE]: a news file as a BBS sends it to a
# caller's UTF-8 terminal. The BBS acts on its control bytes instead of
# sending them: abort off and on (02h, 03h), the short wait (17h) and the
# pause code (01h unless named) are left out, 0Bh "J" becomes today's date
# (DATE, MM-DD-YY by default); a form feed clears the screen, and a screen
# clear homes the cursor as ANSI.SYS does. The bytes are code page 437.
bbs_view() {
    local file=$1 pause=${2-$'\001'} date=${3:-$(date +%m-%d-%y)} pattern
    pattern=$(printf '%s' "$pause" | LC_ALL=C sed 's/[][\/.*^$&]/\\&/g')
    date=$(printf '%s' "$date" | LC_ALL=C sed 's/[\/&]/\\&/g')
    LC_ALL=C sed -e $'s/\x0bJ/'"$date"'/g' ${pattern:+-e "s/$pattern//g"} \
        -e $'s/\x0c/\x1b[2J/g' -e $'s/\x1b\\[2J/\x1b[2J\x1b[H/g' "$file" |
        LC_ALL=C tr -d '\002\003\027' | iconv -f CP437 -t UTF-8
}

# set_external_editor CFG COMMAND: the configuration's external editor
# (ExternalEditor: StrN 20 at offset 219) set to COMMAND.
set_external_editor() {
    local cfg=$1 command=$2
    { printf "$(printf '\\x%02x' ${#command})"; printf '%s' "$command"; } |
        dd of="$cfg" bs=1 seek=219 conv=notrunc status=none
}

# pause_code CFG: the pause code of a configuration file (StrN 7 at offset 90).
pause_code() {
    local length
    length=$(od -An -tu1 -j90 -N1 "$1" | tr -d ' ')
    dd if="$1" bs=1 skip=91 count="$length" status=none
}

# tmux_show_news HOME [LABEL]: HOME/NEWS.ANS as a BBS sends it to a caller
# (bbs_view, with the pause code of HOME's configuration), in a window of its
# own that becomes the test's target. What the caller sees is left in
# HOME/news.text, and its cells in HOME/news.cells.
tmux_show_news() {
    local home=$1 label=${2:+$2: }
    bbs_view "$home/NEWS.ANS" "$(pause_code "$home/VESTRAN.CFG")" >"$home/news.view"
    tm new-window -d -n news -c "$home" "cat news.view; printf '%s' END-OF-NEWS; exec sleep 600"
    TMUX_TEST_TARGET=main:news
    tmux_wait_for END-OF-NEWS || tmux_fail "${label}the news file never reached the pane"
    tmux_wait_settled || tmux_fail "${label}the news pane never settled"
    tm capture-pane -p -N -S - -E - -t "$TMUX_TEST_TARGET" >"$home/news.text"
    tmux_cells -S - -E - >"$home/news.cells"
}

# tmux_child_pid [SECONDS]: the pid of the program that the pane's shell
# runs (its first child), once there is one.
tmux_child_pid() {
    local limit=${1:-10} i pane children
    pane=$(tm display-message -p -t "$TMUX_TEST_TARGET" '#{pane_pid}')
    for ((i = 0; i < limit * 20; i++)); do
        children=$(cat "/proc/$pane/task/$pane/children" 2>/dev/null || true)
        children=${children# }
        if [ -n "$children" ]; then
            echo "${children%% *}"
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# process_state PID: the process's state letter (R running, S sleeping, T
# stopped, ...), "gone" when it has ended.
process_state() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || { echo gone; return 0; }
    stat=${stat##*) }
    echo "${stat%% *}"
}

# process_read_bytes PID: how many bytes the process has read so far, from
# the terminal and anything else.
process_read_bytes() { awk '$1 == "rchar:" { print $2 }' "/proc/$1/io" 2>/dev/null || echo 0; }

# read_and_waiting PID MARK BYTES: true once the process has read BYTES
# more than MARK (a process_read_bytes of before) and sleeps, waiting for
# more: keys that show nothing on the screen have been read and dealt with.
read_and_waiting() { [ $(($(process_read_bytes "$1") - $2)) -ge "$3" ] && [ "$(process_state "$1")" = S ]; }

# process_gone PID: true once the process has ended and been reaped.
process_gone() { [ "$(process_state "$1")" = gone ]; }

process_running() {
    local state
    state=$(process_state "$1")
    [ "$state" != T ] && [ "$state" != gone ]
}

# wait_stopped PID [SECONDS] and wait_not_stopped PID [SECONDS]: waits until
# the process is stopped (state T), or no longer is.
wait_stopped() { poll "${2:-10}" prints T process_state "$1"; }
wait_not_stopped() { poll "${2:-10}" process_running "$1"; }

# The pane's terminal modes as stty prints them; tmux_tty_mode MODE is true
# when MODE ("icanon", "-echo", ...) is among them.
tmux_tty_modes() { stty -a -F "$(tm display-message -p -t "$TMUX_TEST_TARGET" '#{pane_tty}')"; }
tmux_tty_mode() { tmux_tty_modes | tr ' ;' '\n\n' | grep -qxF -- "$1"; }
# Raw as a full-screen program has it, and cooked as a shell has it.
tmux_tty_raw() { tmux_tty_mode -icanon && tmux_tty_mode -echo && tmux_tty_mode -isig; }
tmux_tty_cooked() { tmux_tty_mode icanon && tmux_tty_mode echo && tmux_tty_mode isig; }

# tmux_wait_screen SCREEN [SECONDS]: waits until the screen, colours
# included, is SCREEN (a tmux_capture_colours of before).
tmux_wait_screen() { poll "${2:-10}" prints "$1" tmux_capture_colours; }

# eventually COMMAND...: true once COMMAND is (tried for up to 10 seconds,
# EVENTUALLY_SECONDS).
eventually() { poll "${EVENTUALLY_SECONDS:-10}" "$@"; }
not() { ! "$@"; }

# tmux_wait_cells CELLS [SECONDS]: waits until the screen looks like CELLS
# (a tmux_cells of before): the same text and colours wherever they can be
# seen (a blank's foreground cannot).
tmux_wait_cells() { poll "${2:-10}" prints "$1" tmux_cells; }
