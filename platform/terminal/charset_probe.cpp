// SPDX-License-Identifier: MIT
#include "platform/terminal/charset_probe.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace platform {

namespace {

[[nodiscard]] bool WriteAllTo(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

long NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long>(ts.tv_sec) * 1000L + ts.tv_nsec / 1000000L;
}

// The digits at bytes[at], as a number; at moves past them. -1 for none.
int Number(const std::string& bytes, std::size_t& at) {
    int value = -1;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && value < 100000) {
        value = (value < 0 ? 0 : value * 10) + (bytes[at] - '0');
        ++at;
    }
    return value;
}

}  // namespace

bool TakeCursorReport(std::string& bytes, int& column) {
    for (std::size_t start = bytes.find("\x1b["); start != std::string::npos;
         start = bytes.find("\x1b[", start + 1)) {
        std::size_t at = start + 2;
        if (Number(bytes, at) < 0 || at >= bytes.size() || bytes[at] != ';') continue;
        ++at;
        const int col = Number(bytes, at);
        if (col < 0 || at >= bytes.size() || bytes[at] != 'R') continue;
        column = col;
        bytes.erase(start, at + 1 - start);
        return true;
    }
    return false;
}

std::optional<bool> ProbeUtf8(int input, int output, int timeoutMs, std::string& typed) {
    // "é": one column on a UTF-8 terminal, two on one that shows bytes.
    if (!WriteAllTo(output, "\r\xC3\xA9\x1b[6n")) return std::nullopt;
    std::string got;
    int column = 0;
    bool answered = false;
    const long deadline = NowMs() + timeoutMs;
    for (long now = NowMs(); !answered && now < deadline; now = NowMs()) {
        pollfd p{input, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(deadline - now));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buf[256];
        const ssize_t n = read(input, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
        answered = TakeCursorReport(got, column);
    }
    // Whatever the answer, the character goes again; the answer is read
    // already, and a failed clean-up changes nothing it says.
    (void)WriteAllTo(output, "\r\x1b[K");
    typed += got;
    if (!answered) return std::nullopt;
    return Utf8FromProbeColumn(column);
}

std::optional<bool> Utf8FromProbeColumn(int column) {
    if (column == 2) return true;
    if (column == 3) return false;
    return std::nullopt;  // an answer that fits neither: no say
}

}  // namespace platform
