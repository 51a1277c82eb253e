# Sourced by the run scripts: makes sure the build tools are there, installing
# them with apt-get when we may, or naming exactly what is missing.
VESTRAN_PACKAGES="g++ cmake make libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev tmux man-db groff-base dpkg-dev file"

vestran_missing_deps() {
    local missing=""
    command -v g++ >/dev/null 2>&1 || missing="$missing g++"
    command -v cmake >/dev/null 2>&1 || missing="$missing cmake"
    command -v make >/dev/null 2>&1 || missing="$missing make"
    command -v tmux >/dev/null 2>&1 || missing="$missing tmux"
    [ -f /usr/include/gtest/gtest.h ] || missing="$missing libgtest-dev"
    [ -f /usr/include/gmock/gmock.h ] || missing="$missing libgmock-dev"
    [ -f /usr/include/benchmark/benchmark.h ] || missing="$missing libbenchmark-dev"
    # The renderer benchmark's yardstick: what ncurses sends for the same screens.
    [ -f /usr/include/ncursesw/curses.h ] || missing="$missing libncurses-dev"
    # The manual pages are linted, and the Debian package built with its
    # dependencies read from the programs' shared libraries.
    command -v man >/dev/null 2>&1 || missing="$missing man-db"
    command -v groff >/dev/null 2>&1 || missing="$missing groff-base"
    command -v dpkg-shlibdeps >/dev/null 2>&1 || missing="$missing dpkg-dev"
    command -v file >/dev/null 2>&1 || missing="$missing file"
    echo "$missing"
}

ensure_build_deps() {
    install_packages $(vestran_missing_deps)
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
