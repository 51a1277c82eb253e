#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One source tree built in two directories, at two depths, with the build
# directory inside the sources and outside them: the two programs come out
# byte for byte the same, and name neither directory.
#
# Usage: reproducible_build_test.sh BUILD_DIR
# Timeout: 900
set -uo pipefail

BUILD_DIR=$(cd "$1" && pwd)
SOURCE_DIR=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$BUILD_DIR/CMakeCache.txt")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vestran-repro.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/lib.sh"
not() { ! "$@"; }
[ -d "$SOURCE_DIR" ] || { echo "FAILED: no source directory in $BUILD_DIR/CMakeCache.txt"; exit 1; }

# The sources as they stand, without any build or the repository.
copy_sources() {
    mkdir -p "$1"
    tar -C "$SOURCE_DIR" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$1" -xf -
}
one=$WORK/one/src
two=$WORK/second/copy/of/vestran
copy_sources "$one"
copy_sources "$two"

build() {
    cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release >"$2.log" 2>&1 &&
        cmake --build "$2" -j4 --target vestran editvss >>"$2.log" 2>&1
}
build "$one" "$one/build" &
first=$!
build "$two" "$WORK/elsewhere" &
second=$!
wait "$first" || { tail -20 "$one/build.log"; fail "the build in $one"; }
wait "$second" || { tail -20 "$WORK/elsewhere.log"; fail "the build in $two"; }

for program in vestran editvss; do
    check "$program: the same bytes from both directories" cmp "$one/build/$program" "$WORK/elsewhere/$program"
    check "$program: names no directory of the build" not grep -q -F -e "$WORK" "$one/build/$program"
done
if grep -q 'warning:' "$one/build.log"; then
    fail "a Release build warns:"
    grep -oE '[^ ]+\.(cpp|h):[0-9]+:[0-9]+: warning: .{0,80}' "$one/build.log" | head -5
else
    ok "no warning in a Release build"
fi

if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
fi
echo "all checks passed"
