#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# vestran --compile --post as a nightly event runs it, and the packet it
# leaves tossed by a real tosser, Debian's crashmail, into a JAM area: the
# messages are imported with their subjects and text, the next night posts
# nothing, and the same packet tossed again is taken for duplicates. Also
# the settings' mistakes and a packet directory that is not there.
#
# Usage: post_test.sh BUILD_DIR
set -uo pipefail

BUILD_DIR=$(cd "$1" && pwd)
VESTRAN=$BUILD_DIR/vestran
DEMO_DATA=$BUILD_DIR/demo-data
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vestran-post.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/lib.sh"

ENTRY=76
BULLETINS=6 # in the demo data

packets() { find "$1" -maxdepth 1 -type f -name '*.pkt' | sort; }
packet_count() { packets "$1" | wc -l; }

# settings HOME INBOUND: the four lines a sysop sets once.
settings() {
    cat >"$1/VESTRAN.FTN" <<LINES
# the news in the message base
area = ANNOUNCE
from = 21:1/100.1
to = 21:1/100
packets = $2
password = SECRET
LINES
}

# The subject of bulletin K of a home's index.
subject() {
    local at=$(($2 * ENTRY + 4)) length
    length=$(od -An -tu1 -j "$at" -N1 "$1/VESTRAN.IDX" | tr -d ' ')
    dd if="$1/VESTRAN.IDX" bs=1 skip=$((at + 1)) count="$length" status=none
}

# ---- the settings' mistakes ----

h=$(home settings)
compile "$h" --compile --post
expect_rc "no VESTRAN.FTN" 78
check "no VESTRAN.FTN: it says which file is missing" grep -q "^vestran: $h/VESTRAN.FTN is missing" "$WORK/err"
check "no VESTRAN.FTN: no news written" test -z "$(cd "$h" && ls NEWS.* 2>/dev/null)"
mkdir "$h/in"
settings "$h" "$h/in"
printf 'aera = OTHER\n' >>"$h/VESTRAN.FTN"
compile "$h" --compile --post
expect_rc "an unknown key" 78
check "an unknown key: named with its line" grep -q "VESTRAN.FTN line 7: unknown key \"aera\"" "$WORK/err"
check "an unknown key: no packet" test "$(packet_count "$h/in")" = 0
settings "$h" "$h/in"
sed -i 's|^from = .*|from = 21:1/100/1|' "$h/VESTRAN.FTN"
compile "$h" --compile --post
expect_rc "a bad address" 78
check "a bad address: named with its line" grep -q "VESTRAN.FTN line 3: from: \"21:1/100/1\" is not an address" "$WORK/err"
compile "$h" --post
expect_rc "--post without --compile" 64

# ---- posted, tossed, posted once ----

h=$(home posted)
mkdir "$h/inbound"
settings "$h" inbound # in the home, as a news file named without a directory is
compile "$h" --compile --post
expect_rc "posted" 0
check "posted: nothing on standard error" test -z "$ERR"
check "posted: one packet of eight hex digits" test "$(packets "$h/inbound" | grep -Ec '/[0-9a-f]{8}\.pkt$')" = 1
pkt=$(packets "$h/inbound" | head -1)
check "posted: the report names the packet and the count" \
    grep -qxF "$pkt: $BULLETINS bulletins posted to ANNOUNCE" "$WORK/out"
check "posted: the news files are written too" grep -q 'NEWS.ANS: [0-9]* bytes' "$WORK/out"
check "posted: nothing half written is left" test -z "$(find "$h/inbound" -name '.*' ! -name .VESTRAN.SER)"
cp "$pkt" "$WORK/first.pkt"

compile "$h" --compile --post
expect_rc "the next night" 0
check "the next night: nothing new" grep -qx "nothing new to post to ANNOUNCE" "$WORK/out"
check "the next night: no second packet" test "$(packet_count "$h/inbound")" = 1

# ---- a packet directory that is not there ----

g=$(home nowhere)
settings "$g" "$g/missing"
compile "$g" --compile --post
expect_rc "no packet directory" 73
check "no packet directory: said so" grep -q "^vestran: unable to create a packet in $g/missing/" "$WORK/err"
check "no packet directory: the news is written all the same" grep -q 'NEWS.ASC: [0-9]* bytes' "$WORK/out"
check "no packet directory: the last line" \
    grep -qx "news written; the packet could not be created: exit code 73" <(tail -1 "$WORK/out")
echo "a file" >"$g/missing"
compile "$g" --compile --post
expect_rc "a file for the packet directory" 73
check "a file for the packet directory: said so" \
    grep -q "^vestran: unable to create a packet in $g/missing/: it is a file, not a directory;" "$WORK/err"
rm "$g/missing"
mkdir "$g/missing"
compile "$g" --compile --post
expect_rc "the directory made" 0
check "the directory made: the waiting bulletins are posted" test "$(packet_count "$g/missing")" = 1

if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
fi

# ---- the board's tosser ----

if ! command -v crashmail >/dev/null 2>&1; then
    echo "crashmail is not installed (scripts/deps.sh installs it): the tosser's checks are skipped"
    exit 77
fi

t=$WORK/tosser
mkdir -p "$t/outbound" "$t/tmp" "$t/msg"
cat >"$t/crashmail.prefs" <<PREFS
SYSOP "Test Sysop"
LOGFILE "$t/crashmail.log"
LOGLEVEL 3
DUPEFILE "$t/dupes" 200
DUPEMODE BAD
DEFAULTZONE 21
INBOUND "$h/inbound"
OUTBOUND "$t/outbound"
TEMPDIR "$t/tmp"
CREATEPKTDIR "$t/tmp"
STATSFILE "$t/stats"
PACKETDIR "$t/outbound"
AKA 21:1/100.0
DOMAIN "testnet"
NODE 21:1/100.1 "" "SECRET"
AREA "BAD" 21:1/100.0 JAM "$t/msg/BAD"
AREA "ANNOUNCE" 21:1/100.0 JAM "$t/msg/ANNOUNCE"
EXPORT 21:1/100.1
PREFS
toss() { crashmail SETTINGS "$t/crashmail.prefs" TOSS >>"$WORK/toss" 2>&1; }

toss
check "tossed: crashmail ends well" test $? = 0
check "tossed: the packet is taken" test "$(packet_count "$h/inbound")" = 0
check "tossed: every message imported" grep -Eq "Imported messages: +$BULLETINS " "$t/crashmail.log"
check "tossed: none bad or duplicate" grep -Eq "Bad messages: +0 +Duplicate messages: +0" "$t/crashmail.log"
check "tossed: the JAM area is made" test -s "$t/msg/ANNOUNCE.jhr" -a -s "$t/msg/ANNOUNCE.jdt"
check "tossed: nothing in the bad area" test ! -e "$t/msg/BAD.jhr"
for ((k = 0; k < BULLETINS; k++)); do
    s=$(subject "$h" "$k")
    check "tossed: the JAM headers hold \"$s\"" grep -qaF "$s" "$t/msg/ANNOUNCE.jhr"
done
check "tossed: the JAM text holds a body line" \
    grep -qaF "Mail is exchanged twice a night. Please keep to the topic of each area." "$t/msg/ANNOUNCE.jdt"
check "tossed: the JAM text holds the Origin" grep -qaF " * Origin: " "$t/msg/ANNOUNCE.jdt"
index_size=$(stat -c %s "$t/msg/ANNOUNCE.jdx")

# As a mailer would hand the same packet over again, under a name of its own.
cp "$WORK/first.pkt" "$h/inbound/0badcafe.pkt"
: >"$t/crashmail.log"
toss
check "tossed again: crashmail ends well" test $? = 0
check "tossed again: every message a duplicate" \
    grep -Eq "Imported messages: +0 .*" "$t/crashmail.log"
check "tossed again: counted as duplicates" grep -Eq "Duplicate messages: +$BULLETINS\b" "$t/crashmail.log"
check "tossed again: the area holds no more messages" test "$(stat -c %s "$t/msg/ANNOUNCE.jdx")" = "$index_size"

if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
fi
echo "all checks passed"
