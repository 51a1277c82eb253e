#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# editvss's command line in the usual GNU form, with no terminal: --help is
# the GNU help text (listing the DOS "/?" too), --version the version, and an
# option it does not know gives the usage on standard error with exit code 64.
#
# Usage: editvss_cli_test.sh BUILD_DIR
set -uo pipefail

EDITVSS=$(cd "$1" && pwd)/editvss
WORK=$(mktemp -d "${TMPDIR:-/tmp}/editvss-cli.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/lib.sh"

# run ARGS...: in an empty directory, no terminal; sets RC and the files out, err.
run() {
    (cd "$WORK/run" && setsid -w "$EDITVSS" "$@" </dev/null >"$WORK/out" 2>"$WORK/err")
    RC=$?
}
no_files() { test -z "$(ls -A "$WORK/run")"; }
mkdir "$WORK/run"

run /?
cp "$WORK/out" "$WORK/usage"
check "/? prints the usage" grep -q '^EDITVSS \[/?\] \[VSSFile\[.VSS\]\]$' "$WORK/usage"

run --help
check "--help: exit code 0" test "$RC" = 0
check "--help: the GNU usage line" grep -qx 'Usage: editvss \[OPTION\]\.\.\. \[STYLE\[\.VSS\]\]' "$WORK/out"
for option in "-h, --help" "-V, --version" "/?, -?"; do
    check "--help: lists $option" grep -qF -- "  $option  " "$WORK/out"
done
run -h
check "-h: the same as --help" grep -qx 'Usage: editvss \[OPTION\]\.\.\. \[STYLE\[\.VSS\]\]' "$WORK/out"

run --vers
check "--version: exit code 0" test "$RC" = 0
check "--version: program and version" grep -qx 'editvss (Vestran) [0-9.]*' "$WORK/out"
check "--version: the licence" grep -qx 'License MIT: <https://opensource.org/licenses/MIT>.' "$WORK/out"

for args in "--frobnicate" "-x" "STYLE --colour"; do
    # shellcheck disable=SC2086
    run $args
    check "$args: exit code 64" test "$RC" = 64
    check "$args: names the option on standard error" grep -q "^editvss: .*option" "$WORK/err"
    check "$args: the usage on standard error" grep -q '^Usage: editvss ' "$WORK/err"
    check "$args: nothing on standard output" test ! -s "$WORK/out"
done
check "no style file was made" no_files

# A style directory that is not one is told as what it is.
run --home /dev/null
check "--home on a file: exit code 64" test "$RC" = 64
check "--home on a file: says so" grep -qF "editvss: the style directory '/dev/null' is not a directory" "$WORK/err"
run --home "$WORK/no-such-dir"
check "--home not there: says so" grep -qF "the style directory '$WORK/no-such-dir' does not exist" "$WORK/err"

# A text that cannot be written is an I/O error, said on standard error.
for args in "--help" "--version" "/?"; do
    (cd "$WORK/run" && setsid -w "$EDITVSS" $args </dev/null >/dev/full 2>"$WORK/err")
    check "$args >/dev/full: exit code 74" test $? = 74
    check "$args >/dev/full: says so" grep -qx 'editvss: write error on standard output: No space left on device' "$WORK/err"
done

# Standard output closed: what is printed goes nowhere, and is no error.
for args in "--help" "/?"; do
    (cd "$WORK/run" && setsid -w "$EDITVSS" $args </dev/null >&- 2>"$WORK/err")
    check "$args >&-: exit code 0" test $? = 0
    check "$args >&-: nothing on standard error" test ! -s "$WORK/err"
done
check "closed descriptors: no style file was made" no_files

# With no terminal at all: an exit code of its own.
run one
check "no terminal: exit code 69" test "$RC" = 69
check "no terminal: says so, with the program's name" grep -qx 'editvss: standard input and output must be a terminal' "$WORK/err"
check "no terminal: no style file was made" no_files

if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
fi
echo "all checks passed"
