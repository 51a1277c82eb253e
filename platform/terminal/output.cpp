// SPDX-License-Identifier: MIT
#include "platform/terminal/output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::output {

// Fills closed standard descriptors with /dev/null and writes stream output straight to a
// descriptor. Single characters pass through overflow into xsputn, which alone calls write and
// records the errno that stops later output.
void OpenClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open gives the lowest free number: this one.
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        // When the numbers match, the descriptor is already in place and must stay open.
        if (opened != fd && opened >= 0) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
    // An eof argument carries no character, so success is reported without writing.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

std::streamsize DescriptorBuffer::xsputn(const char* s, std::streamsize n) {
    if (error_ != 0) return 0;
    std::streamsize done = 0;
    while (done < n) {
        // A write may be partial: if 4 of 10 bytes go out, the next pass sends 6 from s + 4.
        const ssize_t written = write(fd_, s + done, static_cast<std::size_t>(n - done));
        if (written < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            break;
        }
        done += written;
    }
    // A count below n tells the ostream to set badbit.
    return done;
}

DescriptorStream& Out() {
    static DescriptorStream stream(STDOUT_FILENO);
    return stream;
}

DescriptorStream& Err() {
    static DescriptorStream stream(STDERR_FILENO);
    return stream;
}

// The returned string is a copy, since a later strerror call may overwrite its buffer.
std::string ErrorText(int error) { return std::strerror(error); }

std::string NoFullScreenText(const std::string& program, const char* term) {
    return program + ": this terminal (TERM=" + (term != nullptr ? term : "") + ") cannot move the cursor; " +
           program + " needs a full-screen terminal.\n" + program +
           ": run it in a terminal window, or over SSH or telnet from one, with TERM naming that terminal.\n";
}

}  // namespace platform::output
