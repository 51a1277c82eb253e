#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# vestran --compile as a nightly event runs it: no terminal at all (standard
# input /dev/null, output to files, a session of its own with no controlling
# terminal), each outcome with its exit code and its lines, and the command
# line's --help, --version and usage errors.
#
# Usage: compile_cli_test.sh BUILD_DIR [PART]
# Parts: rest in-use
# PART "in-use" runs only the checks of bulletins in use, which wait on the
# clock; "rest" all the others; none, everything. CTest runs the parts side
# by side.
set -uo pipefail

BUILD_DIR=$(cd "$1" && pwd)
VESTRAN=$BUILD_DIR/vestran
DEMO_DATA=$BUILD_DIR/demo-data
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vestran-cli.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
PART=${2:-all}
part() { [ "$PART" = all ] || [ "$PART" = "$1" ]; }
. "$(dirname "$0")/lib.sh"

# Offsets in VESTRAN.CFG and VESTRAN.IDX (76 bytes an entry, the date first).
AVATAR_NAME=170
DAYS_OLD=240
MAXIMUM=241
ENTRY=76
BULLETINS=6 # in the demo data
TODAY=$(($(date -u -d "$(date +%F)" +%s) / 86400 + 2440588)) # the day number vestran reads

# date_all HOME DAYS_AGO: every bulletin dated that many days back.
date_all() {
    local k
    for ((k = 0; k < BULLETINS; k++)); do put_le32 "$1/VESTRAN.IDX" $((k * ENTRY)) $((TODAY - $2)); done
}

news_files() { (cd "$1" && ls NEWS.* 2>/dev/null | tr '\n' ' '); }
file_lines() { grep -c 'NEWS\.A[NSV][SCT]: [0-9]* bytes, [0-9]* bulletins*$' "$WORK/out"; }
no_escapes() { ! grep -q $'\x1b' "$WORK/out" "$WORK/err"; }
not_grep() { ! grep -q "$@"; }

if part rest; then

# ---- news written ----

h=$(home written)
compile "$h" --compile
expect_rc "news written" 0
check "news written: nothing on standard error" test -z "$ERR"
check "news written: no terminal control bytes" no_escapes
for name in NEWS.ANS NEWS.ASC NEWS.AVT; do
    size=$(stat -c %s "$h/$name" 2>/dev/null || echo missing)
    check "news written: $name has its line with its size" \
        grep -qxF "$h/$name: $size bytes, $BULLETINS bulletins" "$WORK/out"
done
check "news written: one line per file" test "$(file_lines)" = 3
check "news written: the first line has date, time, home and BBS package" \
    grep -qxE "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} vestran --compile in $h for Classic" <(head -1 "$WORK/out")
check "news written: the last line has outcome and exit code" \
    grep -qx "news written: exit code 0" <(tail -1 "$WORK/out")
check "news written: five lines in all" test "$(wc -l <"$WORK/out")" = 5
written_ans=$(md5sum <"$h/NEWS.ANS")

compile "$h" --compile --quiet
expect_rc "quiet" 0
check "quiet: prints nothing" test -z "$OUT$ERR"

compile "$h" --compile
expect_rc "a second run" 0
check "the same bulletins give the same news" test "$(md5sum <"$h/NEWS.ANS")" = "$written_ans"

# A log reader that goes away early does not cut the run short, but the
# lost report is an I/O error. The reader is gone before vestran writes a
# byte: one that reads a little and then quits may still be there when the
# whole short log is written, on a busy machine, and then nothing is lost.
h=$(home closed-pipe)
mkfifo "$WORK/log-pipe"
exec 7<>"$WORK/log-pipe" # a reader, so that opening the writing end does not block
exec 8>"$WORK/log-pipe"
exec 7<&-                # and the reader gone
(cd "$h" && setsid -w ./vestran --compile </dev/null >&8 2>"$WORK/err" 8>&- 9>&-)
RC=$?
exec 8>&-
check "a closed log pipe: exit code 74" test $RC = 74
check "a closed log pipe: the news is written" test -s "$h/NEWS.ASC" -a -s "$h/NEWS.AVT"
check "a closed log pipe: said on standard error" grep -q '^vestran: write error on standard output: ' "$WORK/err"

# A full disk under the log: the same.
h=$(home full-log)
(cd "$h" && setsid -w ./vestran --compile </dev/null >/dev/full 2>"$WORK/err")
check "a full log: exit code 74" test $? = 74
check "a full log: the news is written" test -s "$h/NEWS.ANS" -a -s "$h/NEWS.ASC" -a -s "$h/NEWS.AVT"
check "a full log: said on standard error" grep -qx 'vestran: write error on standard output: No space left on device' "$WORK/err"
check "a full log: --version too" sh -c "'$VESTRAN' --version >/dev/full 2>/dev/null; test \$? = 74"

# Standard output or error closed: the log goes nowhere, never into a file
# vestran opens (the first one it opens is the lock file).
h=$(home closed-out)
cp -r "$h" "$WORK/closed-reference"
compile "$WORK/closed-reference" --compile
(cd "$h" && setsid -w ./vestran --compile </dev/null >&-  2>"$WORK/err")
check "standard output closed: exit code 0" test $? = 0
check "standard output closed: the lock file holds no log" not_grep 'bytes' "$h/VESTRAN.LCK"
(cd "$h" && setsid -w ./vestran --compile <&- >&- 2>&-)
check "all three closed: exit code 0" test $? = 0
check "all three closed: the lock file holds no log" not_grep 'bytes\|vestran' "$h/VESTRAN.LCK"
for name in NEWS.ANS NEWS.ASC NEWS.AVT VESTRAN.IDX VESTRAN.DAT; do
    check "all three closed: $name as a normal run makes it" cmp -s "$h/$name" "$WORK/closed-reference/$name"
done

# ---- the BBS package ----

# Each package's name in the first line, and its codes in the news: the
# demo's date line (above the header) and reading delays, each role in the
# package's code, or left out where it has none. ENiGMA½ and None have the
# date written out; WWIV writes each countdown digit as a code it sends at once.
BBS_SOFTWARE=244
names=(Classic Synchronet Mystic 'ENiGMA½' WWIV Renegade None)
dates=($'\x0bJ' '@DATE@' '|DA' '' '|@/' '%DA' '')
lastDigit=(1 1 1 '' '|{1}' 1 '')
waits=($'\x17' $'\x01;\x01;' '|DE|DE' '' '|{sleep 1000}' '%DE' '')
for n in 0 1 2 3 4 5 6; do
    name=${names[n]}
    h=$(home "package-$n")
    put_byte "$h/VESTRAN.CFG" $BBS_SOFTWARE $n
    compile "$h" --compile
    expect_rc "$name" 0
    check "$name: the first line names it" grep -q " vestran --compile in $h for $name\$" <(head -1 "$WORK/out")
    for file in NEWS.ANS NEWS.ASC NEWS.AVT; do
        if [ -z "${dates[n]}" ]; then
            check "$name: $file has the date written out" grep -qaE "Today's date is [A-Z][a-z]{2}[0-9]{2}-[0-9]{2}\." "$h/$file"
        else
            check "$name: $file has the date code" grep -qaF "Today's date is ${dates[n]}." "$h/$file"
        fi
        if [ -n "${waits[n]}" ]; then
            check "$name: $file counts down with its wait" grep -qaF "${lastDigit[n]}${waits[n]}"$'\x08 \x08 \x08' "$h/$file"
        else
            check "$name: $file has no countdown" not_grep -qa 'Reading delay' "$h/$file"
        fi
        # (AVATAR's colour changes hold such bytes as attributes.)
        [ $n = 0 ] || [ $file = NEWS.AVT ] ||
            check "$name: $file has no classic code" not_grep -qaP '[\x02\x03\x0b\x17]' "$h/$file"
    done
done
# A number from a later version reads as the classic codes.
h=$(home package-unknown)
put_byte "$h/VESTRAN.CFG" $BBS_SOFTWARE 99
compile "$h" --compile
check "an unknown package: named Classic" grep -q " vestran --compile in $h for Classic\$" <(head -1 "$WORK/out")
check "an unknown package: the classic date code" grep -qaF "Today's date is "$'\x0bJ.' "$h/NEWS.ASC"

# Text the package still reads as a code: a ♥ for the signature's first
# letter, on WWIV. A warning line for it, the news written all the same,
# and the list in the home; reworded, the list goes.
SIGNATURE_FIRST=72
h=$(home warned)
put_byte "$h/VESTRAN.CFG" $BBS_SOFTWARE 4
put_byte "$h/VESTRAN.CFG" $SIGNATURE_FIRST 3
compile "$h" --compile
expect_rc "a code in the signature" 0
check "a code in the signature: one warning line" \
    test "$(grep -cx 'vestran: warning: the signature: "♥h" is read as a code by WWIV in NEWS.ANS, NEWS.ASC' "$WORK/err")" = 1
check "a code in the signature: the list in the home" grep -qx 'the signature: "♥h" .*' "$h/VESTRAN.WRN"
put_byte "$h/VESTRAN.CFG" $SIGNATURE_FIRST 84
compile "$h" --compile
check "reworded: no warning" not_grep -q warning "$WORK/err"
check "reworded: no list" test ! -e "$h/VESTRAN.WRN"

# ---- purges ----

h=$(home purged)
date_all "$h" 0
put_le32 "$h/VESTRAN.IDX" $((2 * ENTRY)) $((TODAY - 40)) # the count purge takes the last
put_byte "$h/VESTRAN.CFG" $DAYS_OLD 30
put_byte "$h/VESTRAN.CFG" $MAXIMUM 4
compile "$h" --compile
expect_rc "purged" 0
check "purged: by count, the oldest, once" \
    test "$(grep -c '^purged: ".*" of [0-9-]* (more than 4 bulletins)$' "$WORK/out")" = 1
check "purged: by age" test "$(grep -c '^purged: ".*" of [0-9-]* (older than 30 days)$' "$WORK/out")" = 1
check "purged: four bulletins left in the news" grep -q 'NEWS.ANS: [0-9]* bytes, 4 bulletins$' "$WORK/out"
compile "$h" --compile --quiet
check "quiet: no purge lines either" test -z "$OUT"

h=$(home all-purged)
date_all "$h" 100
put_byte "$h/VESTRAN.CFG" $DAYS_OLD 30
compile "$h" --compile
expect_rc "every bulletin purged" 66
check "every bulletin purged: says so" grep -qx 'nothing to compile: every bulletin was purged' "$WORK/out"
check "every bulletin purged: no news file made" test -z "$(news_files "$h")"

h=$(home empty)
: >"$h/VESTRAN.IDX"
compile "$h" --compile
expect_rc "no bulletins" 66
check "no bulletins: no news file made" test -z "$(news_files "$h")"

h=$(home no-index)
rm "$h/VESTRAN.IDX" "$h/VESTRAN.DAT"
ls -A "$h" >"$WORK/before"
compile "$h" --compile
expect_rc "no index" 66
check "no index: says there are no bulletins" grep -qx 'nothing to compile: there are no bulletins' "$WORK/out"
check "no index: nothing made, no empty index, no lock" cmp -s "$WORK/before" <(ls -A "$h")

# ---- configuration ----

h=$(home no-config)
rm "$h/VESTRAN.CFG"
compile "$h" --compile
expect_rc "no configuration" 78
check "no configuration: says where it looked" grep -qF "$h/VESTRAN.CFG is missing" "$WORK/err"
check "no configuration: none is made" test ! -e "$h/VESTRAN.CFG"
check "no configuration: no news, no lock file" test -z "$(news_files "$h")$(ls "$h" | grep -i lck)"

for size in 0 254 300; do
    h=$(home "config-$size")
    head -c $size /dev/urandom >"$h/VESTRAN.CFG"
    cp "$h/VESTRAN.CFG" "$WORK/config-before"
    compile "$h" --compile
    expect_rc "configuration of $size bytes" 78
    check "configuration of $size bytes: left as it was" cmp -s "$h/VESTRAN.CFG" "$WORK/config-before"
    check "configuration of $size bytes: no news" test -z "$(news_files "$h")"
done
check "a 1.12 configuration: says to start vestran once" grep -q 'version 1.12.*start vestran once' "$WORK/err"

# A cron job's log is both streams in one file, read from each run's first
# line: it comes first whatever goes wrong, and names the package once the
# configuration could be read.
# logged HOME ARGS...: the run's log in $WORK/log.
logged() {
    local dir=$1
    shift
    (cd "$dir" && setsid -w ./vestran "$@" </dev/null >"$WORK/log" 2>&1 9>&-)
}
first_line_is() { grep -qxE "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} vestran --compile in $1 for $2" <(head -1 "$WORK/log"); }
h=$(home log-no-config)
rm "$h/VESTRAN.CFG"
logged "$h" --compile
check "the log, no configuration: the first line first" first_line_is "$h" "an unknown package"
check "the log, no configuration: then the error" grep -q "^vestran: no configuration" <(sed -n 2p "$WORK/log")
h=$(home log-short-config)
head -c 10 /dev/zero >"$h/VESTRAN.CFG"
logged "$h" --compile
check "the log, a short configuration: the first line first" first_line_is "$h" "an unknown package"
h=$(home log-cannot-create)
put_strn "$h/VESTRAN.CFG" $AVATAR_NAME "NOSUCH/NEWS.AVT"
put_byte "$h/VESTRAN.CFG" $DAYS_OLD 1
date_all "$h" 0
put_le32 "$h/VESTRAN.IDX" 0 $((TODAY - 5))
logged "$h" --compile
check "the log, a purge and an output that cannot be created: the first line first" first_line_is "$h" Classic
check "the log, a purge: after the first line" grep -q "^purged: " <(sed -n 2p "$WORK/log")

# ---- the home directory ----

# where CASE START ARGS...: runs vestran, started as START, from an empty
# directory elsewhere; the news must be in the bulletins' home, relative
# names and all, and nothing in the current directory.
elsewhere=$WORK/elsewhere
where() {
    local what=$1 start=$2
    shift 2
    rm -rf "$elsewhere" && mkdir -p "$elsewhere"
    (cd "$elsewhere" && setsid -w "$start" "$@" </dev/null >"$WORK/out" 2>"$WORK/err" 9>&-)
    RC=$?
    OUT=$(cat "$WORK/out")
    ERR=$(cat "$WORK/err")
    expect_rc "$what" 0
    check "$what: the news in the home directory" test -s "$h/NEWS.ANS" -a -s "$h/NEWS.ASC" -a -s "$h/NEWS.AVT"
    check "$what: nothing in the current directory" test -z "$(ls -A "$elsewhere")"
    check "$what: the log names the home" grep -q " vestran --compile in $h for Classic\$" "$WORK/out"
    rm -f "$h"/NEWS.*
}
h=$(home home-dir)
where "started by the home's path" "$h/vestran" --compile
where "--home" "$VESTRAN" --compile --home "$h"
where "--home=, relative" "$VESTRAN" --compile --home=../home-dir
put_strn "$h/VESTRAN.CFG" $AVATAR_NAME "out/NEWS.AVT"
mkdir "$h/out"
(cd "$elsewhere" && setsid -w "$h/vestran" --compile </dev/null >"$WORK/out" 2>&1)
check "a name in a folder of the home: there" test -s "$h/out/NEWS.AVT"
check "a name in a folder of the home: nothing in the current directory" test -z "$(ls -A "$elsewhere")"

# Started by a full path, with no configuration beside the program: says
# so and names --home; nothing is made.
h=$(home program-dir)
rm "$h"/VESTRAN.*
ls -A "$h" >"$WORK/before"
(cd "$elsewhere" && setsid -w "$h/vestran" --compile </dev/null >"$WORK/out" 2>"$WORK/err")
RC=$?
expect_rc "no configuration beside the program" 78
check "no configuration beside the program: names --home" grep -q "VESTRAN.CFG is missing.*--home DIR" "$WORK/err"
check "no configuration beside the program: nothing made" cmp -s "$WORK/before" <(ls -A "$h")
check "no configuration beside the program: nothing in the current directory" test -z "$(ls -A "$elsewhere")"

h=$(home no-home)
compile "$h" --compile --home "$WORK/no-such-dir"
expect_rc "--home that does not exist" 64
check "--home that does not exist: says so" grep -q "home directory '$WORK/no-such-dir' does not exist" "$WORK/err"

# Names that are there but are no file of the kind asked for: each is told
# as what it is, with the exit code --help gives, and left as it was.
# CASE NAME MAKE EXIT WORDS: MAKE turns the NAME of a fresh home into it.
make_dir() { rm -f "$1" && mkdir "$1"; }
make_fifo() { rm -f "$1" && mkfifo "$1"; }
make_device() { rm -f "$1" && ln -s /dev/null "$1"; }
make_loop() { rm -f "$1" && ln -s "$(basename "$1")" "$1"; }
while read -r what name make want words; do
    h=$(home "odd-$what")
    put_strn "$h/VESTRAN.CFG" 206 DEFAULT.VSS
    $make "$h/$name"
    compile "$h" --compile
    expect_rc "$what" "$want"
    check "$what: says what it is" grep -qF "$h/$name is not a regular file ($words)" "$WORK/err"
    check "$what: left as it was" test ! -f "$h/$name" -a \( -e "$h/$name" -o -L "$h/$name" \)
done <<'CASES'
cfg-directory VESTRAN.CFG make_dir 78 a directory
cfg-fifo VESTRAN.CFG make_fifo 78 a FIFO
cfg-device VESTRAN.CFG make_device 78 a device
idx-directory VESTRAN.IDX make_dir 5 a directory
style-fifo DEFAULT.VSS make_fifo 0 a FIFO
style-device DEFAULT.VSS make_device 0 a device
style-directory DEFAULT.VSS make_dir 0 a directory
cfg-loop VESTRAN.CFG make_loop 78 a link that leads round in a circle
idx-loop VESTRAN.IDX make_loop 5 a link that leads round in a circle
style-loop DEFAULT.VSS make_loop 0 a link that leads round in a circle
CASES
check "a style that is no file: the default style is used" grep -q "; the default style is used$" "$WORK/err"
check "a style that is no file: no run-time error" not_grep "run-time error" "$WORK/err"
check "a style that is no file: the news is written" test -s "$h/NEWS.ANS"

touch "$WORK/a-file"
compile "$h" --compile --home "$WORK/a-file"
expect_rc "--home that is a file" 64
check "--home that is a file: says so" grep -q "home directory '$WORK/a-file' is not a directory" "$WORK/err"

# ---- an output that cannot be created ----

h=$(home cannot-create)
put_strn "$h/VESTRAN.CFG" $AVATAR_NAME "NOSUCH/NEWS.AVT"
compile "$h" --compile
expect_rc "an output cannot be created" 73
check "an output cannot be created: named on standard error" \
    grep -q "unable to create $h/NOSUCH/NEWS.AVT: Path not found" "$WORK/err"
check "an output cannot be created: the others are written" test -s "$h/NEWS.ANS" -a -s "$h/NEWS.ASC"
check "an output cannot be created: the others have their lines" test "$(file_lines)" = 2
check "an output cannot be created: the last line says so" \
    grep -qx "a news file could not be created: exit code 73" <(tail -1 "$WORK/out")

# One of the program's own files as a news file: refused, saying why.
h=$(home own-file)
put_strn "$h/VESTRAN.CFG" $AVATAR_NAME "vestran.idx"
before=$(md5sum <"$h/VESTRAN.IDX")
compile "$h" --compile
expect_rc "an own file as a news file" 73
check "an own file as a news file: says why" \
    grep -qF "unable to create $h/VESTRAN.IDX: It is one of Vestran's own files" "$WORK/err"
check "an own file as a news file: left as it was" test "$(md5sum <"$h/VESTRAN.IDX")" = "$before"

# Two news files named as one new file: the second is refused before
# anything is written, never a run-time error after the first is in place.
h=$(home one-file-twice)
rm -f "$h"/NEWS.*
put_strn "$h/VESTRAN.CFG" 134 "./NEWS.ANS" # the ASCII file's name
compile "$h" --compile
expect_rc "one new file named twice" 73
check "one new file named twice: the second named" grep -qF "unable to create $h/NEWS.ANS: it names the same file as $h/NEWS.ANS" "$WORK/err"
check "one new file named twice: no run-time error" not_grep "run-time error" "$WORK/err"
check "one new file named twice: the first written" grep -q "^$h/NEWS.ANS: [0-9]* bytes" "$WORK/out"

# Something that is no news file where one should go: it stays.
h=$(home in-the-way)
mkdir "$h/NEWS.ANS"
touch "$h/NEWS.ANS/kept"
compile "$h" --compile
expect_rc "a directory in the way" 73
check "a directory in the way: left as it was" test -f "$h/NEWS.ANS/kept"
check "a directory in the way: the others are written" test -s "$h/NEWS.ASC" -a -s "$h/NEWS.AVT"
while read -r what make words; do
    h=$(home "news-$what")
    $make "$h/NEWS.ANS"
    compile "$h" --compile
    expect_rc "news file $what" 73
    check "news file $what: says what it is" grep -qF "unable to create $h/NEWS.ANS: it is $words" "$WORK/err"
    check "news file $what: left as it was" test ! -f "$h/NEWS.ANS" -a \( -e "$h/NEWS.ANS" -o -L "$h/NEWS.ANS" \)
done <<'CASES'
directory make_dir a directory
fifo make_fifo a FIFO
device make_device a device
loop make_loop a link that leads round in a circle
CASES

# ---- an unexpected I/O error ----

h=$(home io-error)
compile "$h" --compile
cp "$h/NEWS.ANS" "$WORK/yesterday.ans"
rm "$h/VESTRAN.DAT" && mkdir "$h/VESTRAN.DAT"
compile "$h" --compile
case $RC in
    1 | 2 | 3 | 4 | 5 | 6 | 12 | 15 | 16 | 17 | 18 | 10[0-6] | 15[0-9] | 16[0-2]) ok "I/O error: a run-time error number ($RC)" ;;
    *) fail "I/O error: exit code $RC is no run-time error number" ;;
esac
check "I/O error: reported in words" grep -q "^vestran: run-time error $RC: [A-Z]" "$WORK/err"
check "I/O error: the file named, and what to do" \
    grep -qF "vestran: cannot read $h/VESTRAN.DAT: Is a directory; a directory stands in its place" "$WORK/err"
check "I/O error: yesterday's news stays" cmp -s "$h/NEWS.ANS" "$WORK/yesterday.ans"

fi

if part in-use; then

# ---- the bulletins in use ----

# The lock is held on this shell's descriptor 9, as the menu program holds
# it: nothing runs in the background past the test.
h=$(home busy)
exec 9>>"$h/VESTRAN.LCK"
flock -n 9
start=$SECONDS
compile "$h" --compile --wait 0
expect_rc "in use, no wait" 75
check "in use: says so" grep -q 'in use by another vestran' "$WORK/err"
check "in use: no news written" test -z "$(news_files "$h")"
check "in use: the last line says so" grep -qx "the bulletins are in use: exit code 75" <(tail -1 "$WORK/out")
(cd "$h" && setsid -w ./vestran --compile --wait 0 </dev/null >"$WORK/log" 2>&1 9>&-)
check "in use: the log's first line names the package, before the error" \
    grep -qE " vestran --compile in $h for Classic$" <(head -1 "$WORK/log")
check "in use: the error after it" grep -q "^vestran: the bulletins are in use" <(sed -n 2p "$WORK/log")
compile "$h" --compile -w2
expect_rc "in use, waited 2 seconds" 75
check "in use: waited before giving up" test $((SECONDS - start)) -ge 2

# Let go once the compile has opened the lock file and so waits for it
# (flock -u on the same open file releases it for every descriptor that
# shares it). A fixed delay instead may end before vestran has even
# started, on a busy machine, and then nothing waited.
lock_waiter() {
    local fd
    for fd in $(find /proc/[0-9]*/fd -lname "$h/VESTRAN.LCK" 2>/dev/null); do
        [ "$(cat "${fd%/fd/*}/comm" 2>/dev/null)" = vestran ] && return 0
    done
    return 1
}
{
    compile "$h" --compile --wait 60
    exit "$RC"
} &
compiling=$!
for ((i = 0; i < 600; i++)); do
    lock_waiter && break
    sleep 0.1
done
check "in use: the compile waits on the lock" lock_waiter
flock -u 9
wait $compiling
RC=$?
OUT=$(cat "$WORK/out")
ERR=$(cat "$WORK/err")
expect_rc "in use until the other lets go" 0
check "in use until the other lets go: news written" test -n "$(news_files "$h")"
exec 9>&-

fi

if part rest; then

# ---- the command line ----

h=$(home usage)
usage_case() {
    local what=$1
    shift
    compile "$h" "$@"
    expect_rc "$what" 64
    check "$what: the usage on standard error" grep -q '^Usage: vestran' "$WORK/err"
    check "$what: nothing on standard output" test -z "$OUT"
}
usage_case "an unknown option" --compile --frobnicate
check "an unknown option: GNU's words" grep -qx "vestran: unrecognized option '--frobnicate'" "$WORK/err"
usage_case "a short option" -x
usage_case "an operand" --compile news
usage_case "--wait without seconds" --compile --wait
usage_case "--wait with a bad number" --compile --wait ten
usage_case "--wait past a day" --compile --wait 86401
usage_case "--quiet without --compile" --quiet
usage_case "a bad --charset" --charset latin1
check "usage errors touch nothing" test -z "$(news_files "$h")"

# The menu program with no terminal at all: an exit code of its own.
compile "$h"
expect_rc "no terminal" 69
check "no terminal: says so, with the program's name" grep -q '^vestran: standard input and output must be a terminal' "$WORK/err"
check "no terminal: touches nothing" test -z "$(news_files "$h")"

compile "$h" --help
expect_rc "--help" 0
check "--help: GNU usage lines" grep -qx 'Usage: vestran \[OPTION\]\.\.\.' "$WORK/out"
for option in "-h, --help" "-V, --version" "-q, --quiet" "-w, --wait SECONDS" "--compile"; do
    check "--help: lists $option" grep -qF -- "  $option  " "$WORK/out"
done
for code in 0 64 66 73 74 75 78; do
    check "--help: documents exit code $code" grep -Eq "^ +$code  " "$WORK/out"
done
compile "$h" -V
expect_rc "--version" 0
check "--version: program and version" grep -qx 'vestran (Vestran) [0-9.]*' "$WORK/out"
check "--version: the licence" grep -qx 'License MIT: <https://opensource.org/licenses/MIT>.' "$WORK/out"
compile "$h" --compile --help
expect_rc "--help wins over --compile" 0
check "--help with --compile compiles nothing" test -z "$(news_files "$h")"

fi

if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
fi
echo "all checks passed"
