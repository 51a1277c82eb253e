#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# vestran --compile --html/--png/--atom from a script: the page, the picture
# and the feed written beside the news files, the page checked by an HTML5
# parser and loaded by a real headless browser (on a phone's width too), the
# feed read by a strict XML parser and a feed reader library; the feed's ids
# across compiles; hostile bulletins; the targets that must be refused; a
# build without libansilove. Parts that need python3-html5lib,
# python3-feedparser or chromium say so and are skipped where those are
# missing.
#
# Usage: web_page_test.sh BUILD_DIR
set -uo pipefail

BUILD_DIR=$(cd "$1" && pwd)
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)
VESTRAN=$BUILD_DIR/vestran
DEMO_DATA=$BUILD_DIR/demo-data
CHECK_PAGE=$SOURCE_DIR/tests/web/check_page.py
CHECK_FEED=$SOURCE_DIR/tests/web/check_feed.py
# Debian's python3-html5lib and python3-feedparser are for Debian's python3,
# which another python3 first on PATH may not see.
PYTHON=python3
for p in python3 /usr/bin/python3; do
    if command -v "$p" >/dev/null && "$p" -c 'import html5lib' 2>/dev/null; then
        PYTHON=$p
        break
    fi
done
HAVE_FEEDPARSER=no
"$PYTHON" -c 'import feedparser, html5lib' 2>/dev/null && HAVE_FEEDPARSER=yes
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vestran-web.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/lib.sh"
skip() { echo "skipped: $*"; }
BBS_SOFTWARE=244 # in VESTRAN.CFG
NO_PACKAGE=6
PAUSE_CODE=90
SUBJECT=4 # in each 76-byte entry of VESTRAN.IDX
ENTRY=76
BODY=5038 # a record of VESTRAN.DAT: 22 lines of 229 bytes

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
compile "$h" --compile --html "$WORK/www/news.html" "${png_args[@]}" --atom "$WORK/www/news.atom"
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
    check "page: well-formed HTML5, every bulletin an article under its subject and linked by it, the feed named, the rows of NEWS.ASC but the pause prompt" \
        env PAUSE_PROMPT="$PAUSE_PROMPT" FEED_LINK=news.atom "$PYTHON" "$CHECK_PAGE" "$page" "$h"
else
    skip "python3-html5lib is not installed: the page is not parsed"
fi
if [ $png_built = yes ] && [ $HAVE_HTML5LIB = yes ]; then
    rows=$("$PYTHON" "$CHECK_PAGE" --rows "$page" 2>/dev/null)
    check "picture: its line in the report" has_line "$WORK/www/news.png: $(stat -c %s "$WORK/www/news.png") bytes, 6 bulletins"
    check "picture: 720 pixels wide, 16 a row" test "$(png_size "$WORK/www/news.png")" = "720x$((rows * 16))"
fi

feed=$WORK/www/news.atom
check "feed: its line in the report" has_line "$feed: $(stat -c %s "$feed") bytes, 6 bulletins"
if [ $HAVE_FEEDPARSER = yes ]; then
    check "feed: strict XML, Atom 1.0 to a feed reader, an entry per bulletin linked to its article" \
        "$PYTHON" "$CHECK_FEED" "$feed" "$h" "$page" news.html
else
    skip "python3-feedparser or python3-html5lib is not installed: the feed is not read"
fi

CHROMIUM=$(command -v chromium || command -v chromium-browser || true)
if [ -n "$CHROMIUM" ] && [ $HAVE_HTML5LIB = yes ]; then
    browse() { timeout 120 "$CHROMIUM" --headless --no-sandbox --disable-gpu --hide-scrollbars \
        --user-data-dir="$WORK/chromium" "$@" 2>/dev/null; }
    browse --dump-dom "file://$page" >"$WORK/dom.html"
    check "browser: every subject and row shows as text" \
        env PAUSE_PROMPT="$PAUSE_PROMPT" FEED_LINK=news.atom "$PYTHON" "$CHECK_PAGE" "$page" "$h" "$WORK/dom.html"
    browse --window-size=800,1200 --screenshot="$WORK/screenshot.png" "file://$page" >/dev/null
    check "browser: draws the page" test "$(png_size "$WORK/screenshot.png")" = "800x1200"
    [ -n "${VESTRAN_KEEP_SCREENSHOT:-}" ] && cp "$WORK/screenshot.png" "$VESTRAN_KEEP_SCREENSHOT"
    # On a phone's width and a desktop's: the page in a frame of that width,
    # in a page of the test's own that writes, once all is drawn, how wide
    # the document is beside its window, and the text's size. (The window
    # itself is never narrower than 500 pixels; the page has no script.)
    for width in 390 1280; do
        cat >"$WORK/www/measure.html" <<EOF
<!DOCTYPE html><html><head><title>-</title></head><body style="margin:0">
<iframe id="f" src="$(basename "$page")" style="border:0;width:${width}px;height:844px"></iframe>
<script>
addEventListener("load", function () {
  var w = document.getElementById("f").contentWindow, d = w.document;
  document.title = d.documentElement.scrollWidth + " " + w.innerWidth + " " +
    w.getComputedStyle(d.querySelector("article pre")).fontSize;
});
</script></body></html>
EOF
        measured=$(browse --allow-file-access-from-files --window-size=1400,900 --dump-dom \
            "file://$WORK/www/measure.html" | sed -n 's|.*<title>\(.*\)</title>.*|\1|p')
        read -r scroll inner size <<<"$measured"
        check "browser at $width pixels: the window is $width wide ($inner)" test "$inner" = "$width"
        check "browser at $width pixels: no sideways scrolling (document $scroll wide)" test "${scroll:-99999}" -le "$width"
        if [ $width = 390 ]; then
            check "browser at $width pixels: the text scaled down ($size)" test "${size%px}" != 16
        else
            check "browser at $width pixels: the text at its size ($size)" test "$size" = 16px
        fi
    done
    browse --window-size=390,844 --screenshot="$WORK/phone.png" "file://$page" >/dev/null
    [ -n "${VESTRAN_KEEP_SCREENSHOT:-}" ] && cp "$WORK/phone.png" "${VESTRAN_KEEP_SCREENSHOT%.png}-phone.png"
else
    skip "chromium or python3-html5lib is not installed: the page is not loaded in a browser"
fi

# ---- the feed: ids across compiles, the site's address, hostile bulletins ----

if [ $HAVE_FEEDPARSER = yes ]; then
    h=$(home feed)
    compile "$h" --compile --atom feed.atom --html news.html
    "$PYTHON" "$CHECK_FEED" --ids "$h/feed.atom" >"$WORK/ids1"
    compile "$h" --compile --atom feed.atom --html news.html
    "$PYTHON" "$CHECK_FEED" --ids "$h/feed.atom" >"$WORK/ids2"
    check "feed ids: the same in the next compile" cmp -s "$WORK/ids1" "$WORK/ids2"
    check "feed ids: one per bulletin" test "$(cut -d' ' -f1 "$WORK/ids1" | sort -u | wc -l)" = 6
    # The second bulletin a day earlier.
    day=$(od -An -tu4 -j$ENTRY -N4 "$h/VESTRAN.IDX" | tr -d ' ')
    put_le32 "$h/VESTRAN.IDX" $ENTRY $((day - 1))
    compile "$h" --compile --atom feed.atom --html news.html
    "$PYTHON" "$CHECK_FEED" --ids "$h/feed.atom" >"$WORK/ids3"
    check "feed ids: a re-dated bulletin gets a new one" \
        test "$(sed -n 2p "$WORK/ids3" | cut -d' ' -f1)" != "$(sed -n 2p "$WORK/ids1" | cut -d' ' -f1)"
    check "feed ids: the others keep theirs" \
        test "$(sed 2d "$WORK/ids3")" = "$(sed 2d "$WORK/ids1")"
    check "feed ids: the page's articles have them too" "$PYTHON" "$CHECK_FEED" "$h/feed.atom" "$h" "$h/news.html"

    site=https://bbs.example.org/board/news.html
    mkdir -p "$h/www/feeds"
    compile "$h" --compile --atom www/feeds/news.atom --html www/news.html --site-url "$site"
    expect_rc "site address" 0
    check "site address: the entries link to the published page" \
        "$PYTHON" "$CHECK_FEED" "$h/www/feeds/news.atom" "$h" "$h/www/news.html" "$site"
    check "site address: the page names the feed's published address" \
        grep -qF 'type="application/atom+xml" title="Vestran Demo BBS News" href="https://bbs.example.org/board/feeds/news.atom">' "$h/www/news.html"
    check "site address: the feed names its own" \
        grep -qF '<link rel="self" type="application/atom+xml" href="https://bbs.example.org/board/feeds/news.atom"/>' "$h/www/feeds/news.atom"

    # A subject and a body no XML could hold as they are: "]]>", markup,
    # control bytes, and every CP437 byte in the body's first two lines.
    h=$(home hostile)
    put_strn "$h/VESTRAN.IDX" $SUBJECT $']]> <script>alert("x")</script> \x01\x02\x7f & \xb0\xdb'
    record=$(od -An -tu1 -j75 -N1 "$h/VESTRAN.IDX" | tr -d ' ')
    "$PYTHON" - "$h/VESTRAN.DAT" $(((record - 1) * BODY)) <<'PY'
import sys
path, at = sys.argv[1], int(sys.argv[2])
first = bytes(range(1, 128))
second = bytes([0, 0x1E]) + bytes(range(128, 254))
data = bytearray(open(path, "rb").read())
for k, line in enumerate((first, second)):
    data[at + 229 * k:at + 229 * (k + 1)] = bytes([len(line)]) + line + bytes(228 - len(line))
open(path, "wb").write(data)
PY
    compile "$h" --compile --atom "$WORK/hostile.atom"
    expect_rc "hostile bulletin" 0
    check "hostile bulletin: the feed is still strict XML and Atom 1.0, the subject as typed" \
        "$PYTHON" "$CHECK_FEED" "$WORK/hostile.atom" "$h"
    check "hostile bulletin: no CDATA end or script left as markup" \
        bash -c "! grep -qE ']]>|<script' '$WORK/hostile.atom'"
else
    skip "python3-feedparser or python3-html5lib is not installed: the feed's ids are not read"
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

# ---- a header taller than the page keeps ----

h=$(home tall-header)
for ((row = 1; row <= 4500; row++)); do printf 'header row %d\r\n' $row; done >"$h/VESTRAN.HDR"
compile "$h" --compile --html "$WORK/tall.html" "${png_args[@]/news.png/tall.png}"
expect_rc "a tall header" 0
check "a tall header: the report says it was cut" \
    grep -qE "^vestran: warning: the header was cut to 4000 rows on the web page" "$WORK/err"
check "a tall header: every bulletin on the page" test "$(grep -o '<article ' "$WORK/tall.html" | wc -l)" = 6
# The ASCII news's last body line (the oldest bulletin's) is on the page.
last_line=$(grep -a '^  [A-Za-z]' "$h/NEWS.ASC" | tail -1 | sed 's/^  //; s/ *\r$//' | cut -c1-20)
check "a tall header: the last bulletin's text ('$last_line') on the page" grep -qF "$last_line" "$WORK/tall.html"
check "a tall header: its end left out" bash -c "! grep -q 'header row 4001' '$WORK/tall.html'"
if [ $png_built = yes ]; then
    rows=$(($(png_size "$WORK/www/tall.png" | cut -dx -f2) / 16))
    check "a tall header: the picture holds the bulletins below the header ($rows rows)" test "$rows" -gt 4100
fi

# ---- targets that are refused ----

h=$(home refused)
compile "$h" --compile --html /dev/null
expect_rc "a device" 73
check "a device: said so" grep -qF "unable to create /dev/null: it is a device" "$WORK/err"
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
    [ "$own" = NEWS.ANS ] && why="it names the same file as $h/NEWS.ANS"
    check "$own as the page: said so, by the name typed" grep -qF "unable to create $h/$own: $why" "$WORK/err"
    check "$own as the page: left as it was" test "$(md5sum <"$file")" = "$before"
done

# Links to the program's files, symbolic and hard, from another directory
# and by other names: each is refused as its target would be, whatever
# style of the home it leads to, configured or not, the header, the posting
# files and the program itself.
options=(html atom news)
[ $png_built = yes ] && options+=(png)
for own in VESTRAN.CFG VESTRAN.DAT VESTRAN.HDR VESTRAN.FTN VESTRAN.PST DEFAULT.VSS NEON.VSS vestran; do
    for kind in symbolic hard; do
        for option in "${options[@]}"; do
            what="a $kind link to $own as the $option"
            h=$(home "link-$own-$kind-$option")
            [ -e "$h/$own" ] || printf 'kept\r\n' >"$h/$own"
            mkdir "$h/www"
            link=$h/www/out.$option
            args=(--compile)
            case $option in
                html) args+=(--html "$link") ;;
                png) args+=(--png "$link") ;;
                atom) args+=(--atom "$link") ;;
                news) put_strn "$h/VESTRAN.CFG" 170 "www/out.$option" ;; # the AVATAR file's name
            esac
            if [ $kind = symbolic ]; then ln -s "../$own" "$link"; else ln "$h/$own" "$link"; fi
            before=$(md5sum <"$h/$own")
            compile "$h" "${args[@]}"
            expect_rc "$what" 73
            check "$what: said so, with the path" grep -qF "unable to create $link: It is one of Vestran's own files" "$WORK/err"
            check "$what: left as it was" test "$(md5sum <"$h/$own")" = "$before"
            check "$what: the news files are written" test -s "$h/NEWS.ANS"
        done
    done
done

# Names typed on the command line are Linux names: as typed, in their own
# case, a backslash part of the name, no drive letter.
h=$(home linux-names)
mkdir "$h/www"
echo "the old page" >"$h/www/index.html"
compile "$h" --compile --html www/INDEX.HTML --atom 'www\news.atom'
expect_rc "Linux names" 0
check "Linux names: INDEX.HTML is made" grep -q "<html" "$h/www/INDEX.HTML"
check "Linux names: index.html is left alone" grep -qx "the old page" "$h/www/index.html"
check "Linux names: a backslash is a character" grep -q "<feed" "$h/www\\news.atom"
check "Linux names: nothing in www/news.atom" test ! -e "$h/www/news.atom"
compile "$h" --compile --html Z:www/pic.html
expect_rc "a drive letter is part of the name" 73
check "a drive letter is part of the name: said so" grep -qF "unable to create $h/Z:www/pic.html: Path not found" "$WORK/err"
check "a drive letter is part of the name: nothing in www" test ! -e "$h/www/pic.html"

# Two spellings of one new file: refused before anything is written, the
# second named; the news files hold what a run without the web page writes.
h=$(home two-spellings)
compile "$h" --compile
cp "$h/NEWS.ANS" "$WORK/plain.ans"
rm "$h"/NEWS.*
mkdir "$h/out"
compile "$h" --compile --html "$h/./NEWS.ANS" --atom out/x
expect_rc "the page over a news file made this run" 73
check "the page over a news file made this run: names the page" \
    grep -qF "unable to create $h/NEWS.ANS: it names the same file as $h/NEWS.ANS" "$WORK/err"
check "the page over a news file made this run: the news as it is" cmp -s "$h/NEWS.ANS" "$WORK/plain.ans"
check "the page over a news file made this run: no run-time error" bash -c "! grep -q run-time '$WORK/err'"
compile "$h" --compile --html out/y --atom out/./y
expect_rc "two spellings of one page" 73
check "two spellings of one page: names the second" grep -qF "unable to create $h/out/y: it names the same file as $h/out/y" "$WORK/err"
check "two spellings of one page: the first is written" grep -q "<html" "$h/out/y"
check "two spellings of one page: the news as it is" cmp -s "$h/NEWS.ANS" "$WORK/plain.ans"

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

# The feed is refused where the page is, and over the page itself.
compile "$h" --compile --atom /dev/null --html "$WORK/alone.html"
expect_rc "the feed on a device" 73
check "the feed on a device: the news files are still written" test -s "$h/NEWS.ANS"
check "the feed on a device: the page is written, naming no feed" \
    bash -c "grep -q '<article id=\"bulletin-' '$WORK/alone.html' && ! grep -q 'application/atom+xml' '$WORK/alone.html'"
before=$(md5sum <"$h/NEWS.ASC")
compile "$h" --compile --atom NEWS.ASC
expect_rc "a news file as the feed" 73
check "a news file as the feed: said so" grep -qF "unable to create $h/NEWS.ASC: it names the same file as $h/NEWS.ASC" "$WORK/err"
check "a news file as the feed: NEWS.ASC as it was" test "$(md5sum <"$h/NEWS.ASC")" = "$before"
compile "$h" --compile --html "$WORK/same" --atom "$WORK/same"
expect_rc "the feed over the page" 73
check "the feed over the page: the page is written" grep -q '<!DOCTYPE html>' "$WORK/same"
check "the feed over the page: said so" grep -qF "unable to create $WORK/same: it names the same file as $WORK/same" "$WORK/err"
mkdir -p "$WORK/www.d"
rm -f "$WORK/pipe.html" && mkfifo "$WORK/pipe.html"
compile "$h" --compile --html "$WORK/www.d" --atom "$WORK/pipe.html"
expect_rc "a directory and a FIFO" 73
check "a directory as the page: said so" grep -qF "unable to create $WORK/www.d: it is a directory" "$WORK/err"
check "a FIFO as the feed: said so" grep -qF "unable to create $WORK/pipe.html: it is a FIFO" "$WORK/err"
check "a FIFO as the feed: left as it was" test -p "$WORK/pipe.html"
compile "$h" --atom "$WORK/x.atom"
expect_rc "--atom needs --compile" 64
check "--atom without --compile writes nothing" test ! -e "$WORK/x.atom"
for url in ftp://bbs.example.org/news.html "https://bbs.example.org/my news.html" \
    "https://bbs.example.org/news.html#top" 'javascript:alert(1)' https:///news.html \
    'https://bbs.example.org/"><script>'; do
    compile "$h" --compile --atom "$WORK/x.atom" --site-url "$url"
    expect_rc "--site-url '$url'" 64
    check "--site-url '$url': said why" grep -qF "invalid address for '--site-url'" "$WORK/err"
done
check "a bad --site-url writes nothing" test ! -e "$WORK/x.atom"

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
