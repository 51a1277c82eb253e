# SPDX-License-Identifier: MIT
# Sourced by the run scripts: makes sure the build tools are there, installing
# them with apt-get when we may, or naming exactly what is missing.
#
#   ensure_build_deps programs   the two programs, their manual pages and the
#                                demo data: a compiler, CMake and make only
#   ensure_build_deps            everything the developers' build and its
#                                tests use besides (the default)
#   ensure_build_deps ci         and what CI uses beyond the tests: the
#                                Debian package's tools

# One line a package: the command or file that shows it is there, and its
# Debian name.
vestran_program_deps() {
    cat <<'LIST'
command g++ g++
command cmake cmake
command make make
LIST
}

vestran_developer_deps() {
    cat <<'LIST'
file /usr/include/gtest/gtest.h libgtest-dev
file /usr/include/gmock/gmock.h libgmock-dev
file /usr/include/benchmark/benchmark.h libbenchmark-dev
file /usr/include/ncursesw/curses.h libncurses-dev
command tmux tmux
command xterm xterm
command xvfb-run xvfb
command man man-db
command groff groff-base
command mandoc mandoc
file /usr/include/ansilove.h libansilove-dev
file /usr/include/gd.h libgd-dev
file /usr/lib/python3/dist-packages/html5lib/__init__.py python3-html5lib
file /usr/lib/python3/dist-packages/feedparser/__init__.py python3-feedparser
command chromium chromium
command crashmail crashmail
LIST
}

vestran_ci_deps() {
    cat <<'LIST'
command dpkg-shlibdeps dpkg-dev
command file file
command lintian lintian
LIST
}
# The renderer benchmark's yardstick is what ncurses sends for the same
# screens; the manual pages are linted (man, mandoc); a real xterm, under a
# virtual X server, takes the request to grow to 80 x 25. CI builds the Debian
# package besides, with its dependencies read from the programs' shared
# libraries (dpkg-shlibdeps, file), and checks it with lintian. The news picture (--png) is
# drawn by libansilove, and its test reads it back through libgd; the web
# page is checked by an HTML5 parser (html5lib) and loaded in a headless
# chromium, the news feed read by a feed reader library (feedparser);
# the packets of --post are tossed by a real tosser, crashmail, into a JAM
# message base.

# The Debian names of what is missing for a build of the given kind.
vestran_missing_deps() {
    local kind=${1:-developer}
    local missing="" how what package
    while read -r how what package; do
        case $how in
        command) command -v "$what" >/dev/null 2>&1 || missing="$missing $package" ;;
        file) [ -e "$what" ] || missing="$missing $package" ;;
        esac
    done < <(
        vestran_program_deps
        [ "$kind" = programs ] || vestran_developer_deps
        [ "$kind" = ci ] && vestran_ci_deps
    )
    echo "$missing"
}

ensure_build_deps() {
    install_packages $(vestran_missing_deps "${1:-developer}")
}

# Installs the Debian packages named, with apt-get when we may; otherwise
# names them and stops.
install_packages() {
    local missing=""
    local p
    for p in "$@"; do missing="$missing $p"; done
    [ -z "$missing" ] && return 0
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then sudo="sudo"; fi
    fi
    if command -v apt-get >/dev/null 2>&1 && { [ "$(id -u)" -eq 0 ] || [ -n "$sudo" ]; }; then
        echo "Installing:$missing" >&2
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing >/dev/null
    else
        echo "Vestran needs these Debian packages:$missing" >&2
        echo "Install them with: sudo apt-get install$missing" >&2
        exit 1
    fi
}
