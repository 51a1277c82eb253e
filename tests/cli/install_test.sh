#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed tree, a scratch install under /usr/local (into a DESTDIR):
# the programs and nothing else in bin/, the manual pages (linted), the
# README, the demo data and the example cron and systemd files; and those
# examples name the programs where they were installed and work as written,
# run against the installed programs and a copy of the installed demo data.
#
# Usage: install_test.sh BUILD_DIR
set -uo pipefail

BUILD_DIR=$(cd "$1" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vestran-install.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
ROOT=$WORK/root
INSTALLED_PREFIX=/usr/local
PREFIX=$ROOT$INSTALLED_PREFIX
DOC=$PREFIX/share/doc/vestran
. "$(dirname "$0")/lib.sh"

if ! DESTDIR=$ROOT cmake --install "$BUILD_DIR" --prefix "$INSTALLED_PREFIX" >"$WORK/install.log" 2>&1; then
    cat "$WORK/install.log"
    echo "FAILED: cmake --install"
    exit 1
fi

check "bin/ holds the two programs and nothing else" test "$(ls "$PREFIX/bin" | tr '\n' ' ')" = "editvss vestran "
check "installed vestran --version" grep -qx 'vestran (Vestran) [0-9.]*' <("$PREFIX/bin/vestran" --version)
check "installed editvss --version" grep -qx 'editvss (Vestran) [0-9.]*' <("$PREFIX/bin/editvss" --version)
for file in share/man/man1/vestran.1.gz share/man/man1/editvss.1.gz share/doc/vestran/README.md \
    share/doc/vestran/demo/VESTRAN.CFG share/doc/vestran/demo/VESTRAN.IDX share/doc/vestran/demo/VESTRAN.DAT \
    share/doc/vestran/demo/DEFAULT.VSS share/doc/vestran/copyright share/doc/vestran/changelog.gz \
    share/doc/vestran/examples/vestran-news \
    share/doc/vestran/examples/vestran-news.service share/doc/vestran/examples/vestran-news.timer; do
    check "installed: $file" test -s "$PREFIX/$file"
done

# ---- the manual pages: no warnings from the formatter, and the sections a
# sysop looks for ----

for page in vestran editvss; do
    gz=$PREFIX/share/man/man1/$page.1.gz
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$gz" 2>&1 >"$WORK/$page.txt")
    check "man $page: no warnings" test -z "$warnings"
    [ -z "$warnings" ] || echo "$warnings"
    # mandoc reads the page too (its date among the rest), and finds nothing
    # to say, not even of style (a line longer than 80 bytes).
    lint=$(mandoc -T lint -W all "$gz" 2>&1)
    check "man $page: mandoc -T lint -W all is silent" test -z "$lint"
    [ -z "$lint" ] || echo "$lint"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS "EXIT STATUS" FILES ENVIRONMENT; do
        check "man $page: $section" grep -qx "$section" "$WORK/$page.txt"
    done
done
synopsis=$(sed -n '/^SYNOPSIS$/,/^DESCRIPTION$/p' "$WORK/vestran.txt")
for option in --html --png --atom --post; do
    check "man vestran: the synopsis lists $option" grep -q -- "$option" <<<"$synopsis"
done
for name in COMSPEC ESCDELAY LC_ALL VESTRAN_CHARSET VESTRAN_HOME XDG_DATA_HOME; do
    check "man vestran: the environment names $name" grep -q "^ *$name" "$WORK/vestran.txt"
done
for page in vestran editvss; do
    check "man $page: exit code 130, Esc or Ctrl-C at the small window's notice" \
        grep -q "130 when Esc or Ctrl-C" <(tr -s ' \n' '  ' <"$WORK/$page.txt")
done
for code in 0 64 66 73 74 75 78; do
    check "man vestran: exit code $code" grep -Eq "^ +$code( |$)" "$WORK/vestran.txt"
done

# ---- the examples, as a sysop would use them ----

PATH=$PREFIX/bin:$PATH
export PATH
home=$WORK/home/bbs/news
mkdir -p "$home"
cp -r "$DOC/demo/." "$home/"
chmod -R u+w "$home"

# Where the examples say the program is, and where it is in this scratch
# install; and where the examples say the bulletins are, and where they are
# here.
here() { sed "s|$INSTALLED_PREFIX/bin/vestran|$PREFIX/bin/vestran|g; s|/home/bbs|$WORK/home/bbs|g"; }

# The cron line: its command (after the five time fields and the user), run
# from another directory, as cron runs it from the user's home.
cron_line=$(grep -v '^#' "$DOC/examples/vestran-news" | grep -E '^[0-9*]' | head -1)
command=$(awk '{ for (i = 7; i <= NF; i++) printf "%s%s", $i, (i < NF ? " " : "") }' <<<"$cron_line")
check "the cron example: names the installed program" test "${command%% *}" = "$INSTALLED_PREFIX/bin/vestran"
check "the cron example: names the home with --home" grep -q -- '--home /home/bbs/news' <<<"$command"
mkdir -p "$WORK/cron-cwd"
check "the cron example: its command runs" sh -c "cd '$WORK/cron-cwd' && $(here <<<"$command")"
check "the cron example: the log has the news files" \
    test "$(grep -c 'NEWS\.A[NSV][SCT]: [0-9]* bytes, [0-9]* bulletins$' "$home/news.log")" = 3
check "the cron example: the log ends with the outcome" grep -qx 'news written: exit code 0' <(tail -1 "$home/news.log")
check "the cron example: the news is in the bulletins' directory" test -s "$home/NEWS.ANS"
check "the cron example: nothing in the current directory" test -z "$(ls -A "$WORK/cron-cwd")"

# The systemd service: its ExecStart, run from the root directory, where
# systemd starts a service with no WorkingDirectory.
service=$DOC/examples/vestran-news.service
exec_start=$(sed -n 's/^ExecStart=//p' "$service")
check "the systemd example: names the installed program" test "${exec_start%% *}" = "$INSTALLED_PREFIX/bin/vestran"
rm -f "$home"/NEWS.*
read -r program args <<<"$(here <<<"$exec_start")"
(cd / && $program $args >"$WORK/journal" 2>&1)
rc=$?
check "the systemd example: exit code 0" test "$rc" = 0
check "the systemd example: the news is in the bulletins' directory" test -s "$home/NEWS.ANS"
if command -v systemd-analyze >/dev/null 2>&1; then
    # The units as installed, with the program where this scratch install
    # put it and a user the machine has.
    units=$WORK/units
    mkdir -p "$units"
    here <"$service" | sed "s|^User=.*|User=root|" >"$units/vestran-news.service"
    cp "$DOC/examples/vestran-news.timer" "$units/"
    check "the systemd example: systemd-analyze verify" \
        systemd-analyze verify "$units/vestran-news.service" "$units/vestran-news.timer"
fi

if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
fi
echo "all checks passed"
