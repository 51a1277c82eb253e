#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# vestran --compile --html/--png from a script: the page and the picture
# written beside the news files, checked by an HTML5 parser and loaded by a
# real headless browser; the targets that must be refused; a build without
# libansilove. Parts that need python3-html5lib or chromium say so and are
# skipped where those are missing.
#
# Usage: web_page_test.sh BUILD_DIR
set -uo pipefail

BUILD_DIR=$(cd "$1" && pwd)
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)
VESTRAN=$BUILD_DIR/vestran
DEMO_DATA=$BUILD_DIR/demo-data
CHECK_PAGE=$SOURCE_DIR/tests/web/check_page.py
# Debian's python3-html5lib is for Debian's python3, which another python3
# first on PATH may not see.
PYTHON=python3
for p in python3 /usr/bin/python3; do
    if command -v "$p" >/dev/null && "$p" -c 'import html5lib' 2>/dev/null; then
        PYTHON=$p
        break
    fi
done
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vestran-web.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/lib.sh"
skip() { echo "skipped: $*"; }
BBS_SOFTWARE=244 # in VESTRAN.CFG
NO_PACKAGE=6
PAUSE_CODE=90
SUBJECT=4 # in each 76-byte entry of VESTRAN.IDX

compile() {
    local dir=$1
    shift
    (cd "$dir" && setsid -w ./vestran "$@" </dev/null >"$WORK/out" 2>"$WORK/err")
    RC=$?
    OUT=$(cat "$WORK/out")
    ERR=$(cat "$WORK/err")
}
expect_rc() {
    if [ "$RC" = "$2" ]; then
        ok "$1: exit code $2"
    else
        fail "$1: exit code $RC, want $2"
        echo "  stdout: $OUT"
        echo "  stderr: $ERR"
    fi
}
has_line() { grep -qxF "$1" "$WORK/out"; }
png_size() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "none")' "$1"; }

png_built=yes
compile "$(home probe)" --compile --png "$WORK/probe.png" --quiet
[ "$RC" = 64 ] && png_built=no

# ---- the page and the picture of a run ----

# The demo style's prompt after the news, as NEWS.ASC shows it.
PAUSE_PROMPT='Press [ENTER] to continue...'
h=$(home written)
# The news files written for no BBS package show the same text as the page;
# the newest subject needs escaping.
put_byte "$h/VESTRAN.CFG" $BBS_SOFTWARE $NO_PACKAGE
put_strn "$h/VESTRAN.CFG" $PAUSE_CODE ""
put_strn "$h/VESTRAN.IDX" $SUBJECT '<script>alert("x")</script> & Co'
mkdir -p "$WORK/www"
ln -s "$WORK/www/news-real.html" "$WORK/www/news.html"
echo yesterday >"$WORK/www/news-real.html"
png_args=()
[ $png_built = yes ] && png_args=(--png "$WORK/www/news.png")
compile "$h" --compile --html "$WORK/www/news.html" "${png_args[@]}"
expect_rc "page written" 0
page=$WORK/www/news-real.html
check "page: a link's target is replaced and the link kept" test -L "$WORK/www/news.html"
check "page: its line in the report" has_line "$WORK/www/news.html: $(stat -c %s "$page") bytes, 6 bulletins"
check "page: the news files are written too" test -s "$h/NEWS.ANS" -a -s "$h/NEWS.ASC" -a -s "$h/NEWS.AVT"
check "page: no side file left" test -z "$(ls -A "$WORK/www" | grep '\.new$')"
check "page: no escape byte on it" bash -c "! grep -q $'\x1b' '$page'"
HAVE_HTML5LIB=no
"$PYTHON" -c 'import html5lib' 2>/dev/null && HAVE_HTML5LIB=yes
if [ $HAVE_HTML5LIB = yes ]; then
    check "page: well-formed HTML5, every bulletin an article under its subject, the rows of NEWS.ASC but the pause prompt" \
        env PAUSE_PROMPT="$PAUSE_PROMPT" "$PYTHON" "$CHECK_PAGE" "$page" "$h"
else
    skip "python3-html5lib is not installed: the page is not parsed"
fi
if [ $png_built = yes ] && [ $HAVE_HTML5LIB = yes ]; then
    rows=$("$PYTHON" "$CHECK_PAGE" --rows "$page" 2>/dev/null)
    check "picture: its line in the report" has_line "$WORK/www/news.png: $(stat -c %s "$WORK/www/news.png") bytes, 6 bulletins"
    check "picture: 720 pixels wide, 16 a row" test "$(png_size "$WORK/www/news.png")" = "720x$((rows * 16))"
fi

CHROMIUM=$(command -v chromium || command -v chromium-browser || true)
if [ -n "$CHROMIUM" ] && [ $HAVE_HTML5LIB = yes ]; then
    browse() { timeout 120 "$CHROMIUM" --headless --no-sandbox --disable-gpu --hide-scrollbars \
        --user-data-dir="$WORK/chromium" "$@" "file://$page" 2>/dev/null; }
    browse --dump-dom >"$WORK/dom.html"
    check "browser: every subject and row shows as text" \
        env PAUSE_PROMPT="$PAUSE_PROMPT" "$PYTHON" "$CHECK_PAGE" "$page" "$h" "$WORK/dom.html"
    browse --window-size=800,1200 --screenshot="$WORK/screenshot.png" >/dev/null
    check "browser: draws the page" test "$(png_size "$WORK/screenshot.png")" = "800x1200"
    [ -n "${VESTRAN_KEEP_SCREENSHOT:-}" ] && cp "$WORK/screenshot.png" "$VESTRAN_KEEP_SCREENSHOT"
else
    skip "chromium or python3-html5lib is not installed: the page is not loaded in a browser"
fi

# ---- a board with BBS codes: its news files keep them, the page has none ----

h=$(home classic)
compile "$h" --compile --html "$WORK/classic.html"
expect_rc "classic codes" 0
check "classic codes: the ANSI file has the date code" grep -qF $'is \x0bJ.' "$h/NEWS.ANS"
check "classic codes: the ANSI file has the countdown" grep -qF "Reading delay" "$h/NEWS.ANS"
# (the demo style's date picture: Dec31-26)
check "classic codes: the page has today's date written out" \
    grep -qF "Today's date is $(LC_ALL=C date +%b%d-%y)." "$WORK/classic.html"
check "classic codes: the page has no countdown" bash -c "! grep -q 'Reading delay' '$WORK/classic.html'"
# The glyphs the codes would show as: ☺ ☻ ♥ ♂ ↨
check "classic codes: the page shows no code as a glyph" bash -c "! grep -qE '☺|☻|♥|♂|↨' '$WORK/classic.html'"

# ---- targets that are refused ----

h=$(home refused)
compile "$h" --compile --html /dev/null
expect_rc "a device" 73
check "a device: said so" grep -qF "unable to create /dev/null" "$WORK/err"
check "a device: the news files are still written" test -s "$h/NEWS.ANS"
check "a device: the last line names the web page" \
    grep -qx "the web page could not be created: exit code 73" <(tail -1 "$WORK/out")
h=$(home refused-too)
put_strn "$h/VESTRAN.CFG" 170 "NOSUCH/NEWS.AVT" # the AVATAR file's name
compile "$h" --compile --html /dev/null
check "a news file and the page: the last line names both" \
    grep -qx "a news file and the web page could not be created: exit code 73" <(tail -1 "$WORK/out")

# The program's files (their names in any case) and the news files.
for own in VESTRAN.CFG vestran.idx NEWS.ANS; do
    file=$h/${own^^}
    before=$(md5sum <"$file")
    compile "$h" --compile --html "$own"
    expect_rc "$own as the page" 73
    why="It is one of Vestran's own files"
    [ "$own" = NEWS.ANS ] && why="File access denied"
    check "$own as the page: said so" grep -qF "unable to create $file: $why" "$WORK/err"
    check "$own as the page: left as it was" test "$(md5sum <"$file")" = "$before"
done

mkdir -p "$WORK/locked"
echo "old page" >"$WORK/locked/news.html"
chmod 555 "$WORK/locked"
chmod 444 "$WORK/locked/news.html"
if [ "$(id -u)" = 0 ]; then
    # root writes anywhere: a directory that is gone is unwritable for all
    compile "$h" --compile --html "$WORK/gone/news.html"
    expect_rc "an unwritable target" 73
    check "an unwritable target: said so" grep -qF "unable to create $WORK/gone/news.html" "$WORK/err"
else
    compile "$h" --compile --html "$WORK/locked/news.html"
    expect_rc "an unwritable target" 73
    check "an unwritable target: left as it was" grep -qx "old page" "$WORK/locked/news.html"
fi
chmod 755 "$WORK/locked"

compile "$h" --html "$WORK/x.html"
expect_rc "--html needs --compile" 64
check "--html without --compile writes nothing" test ! -e "$WORK/x.html"

if [ $png_built = no ]; then
    compile "$h" --compile --png "$WORK/x.png"
    expect_rc "a build without libansilove: --png" 64
    check "a build without libansilove: says so" grep -qF "no PNG support" "$WORK/err"
fi

if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
fi
echo "all checks passed"
