// SPDX-License-Identifier: MIT
// Text files: lines written with CR LF; read with CR LF, a lone LF or a lone
// CR as a line end and 1Ah as the end of the text; buffered both ways.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/dos/dos_internal.h"

namespace platform::dos {

using namespace detail;
using TextState = Access::TextState;

namespace {

constexpr std::size_t kTextBlock = 4096;

// The next byte of a text being read, refilling the buffer; false at the
// end of the file or on a read error (kept in PendingError).
bool PeekText(TextState& t, std::uint8_t& c) {
    if (t.BufferPos >= t.Buffer.size()) {
        if (t.PendingError) return false;
        if (t.ReadLeft == 0) {
            // Cut only when there was more to come.
            std::uint8_t more;
            ssize_t n;
            do n = read(t.Fd, &more, 1);
            while (n < 0 && errno == EINTR);
            t.Buffer.clear();
            t.BufferPos = 0;
            t.LimitMet = n != 0;
            t.AtEnd = true;
            return false;
        }
        const std::size_t block = std::min(kTextBlock, t.ReadLeft);
        t.Buffer.resize(block);
        std::size_t got = 0;
        ssize_t n;
        do n = read(t.Fd, t.Buffer.data(), block);
        while (n < 0 && errno == EINTR);
        if (n < 0) {
            const int err = errno;
            NoteFailure("read", t.Fd, err);
            t.PendingError = ErrorFromErrno(err, IoContext::Read);
        } else {
            got = static_cast<std::size_t>(n);
        }
        t.ReadLeft -= got;
        t.Buffer.resize(got);
        t.BufferPos = 0;
        if (got == 0) return false;
    }
    c = t.Buffer[t.BufferPos];
    return true;
}

[[nodiscard]] int FlushText(TextState& t) {
    if (t.Buffer.empty()) return error::None;
    int rc = WriteAll(t.Fd, t.Buffer.data(), t.Buffer.size());
    t.Buffer.clear();
    return rc;
}

[[nodiscard]] int StartText(TextFile& file, const std::string& host, int flags, bool forWriting) {
    // A file variable opened again is closed first, as the run time does;
    // what that close says belongs to the earlier use, which is over.
    if (file.IsOpen()) (void)CloseText(file);
    auto& t = Access::Of(file);
    ResetText(t);
    int fd = -1;
    if (int rc = OpenRegular(host, flags, forWriting ? error::AccessDenied : error::FileNotFound, fd))
        return rc;
    t.Fd = fd;
    t.Path = host;
    t.ForWriting = forWriting;
    return error::None;
}

}  // namespace

void detail::ResetText(TextState& t) {
    t.Fd = -1;
    t.ForWriting = false;
    t.Buffer.clear();
    t.BufferPos = 0;
    t.AtEnd = false;
    t.PendingError = 0;
    t.ReadLeft = static_cast<std::size_t>(-1);
    t.LimitMet = false;
}

TextFile::TextFile(TextFile&& other) noexcept : state_(std::move(other.state_)) { ResetText(other.state_); }

TextFile& TextFile::operator=(TextFile&& other) noexcept {
    if (this != &other) {
        if (IsOpen()) close(state_.Fd);
        state_ = std::move(other.state_);
        ResetText(other.state_);
    }
    return *this;
}

TextFile::~TextFile() {
    if (IsOpen()) close(state_.Fd);
}

int OpenText(TextFile& t, std::string_view path) { return StartText(t, HostPath(path), O_RDONLY, false); }

int CreateText(TextFile& t, std::string_view path) {
    return StartText(t, HostPath(path), O_WRONLY | O_CREAT | O_TRUNC, true);
}

int AppendText(TextFile& file, std::string_view path) {
    std::string host = HostPath(path);
    int rc = StartText(file, host, O_RDWR, true);
    bool canRead = true;
    if (rc == error::AccessDenied || rc == error::WriteProtected) {
        rc = StartText(file, host, O_WRONLY, true);
        canRead = false;
    }
    if (rc) return rc;
    auto& t = Access::Of(file);

    struct stat st;
    if (fstat(t.Fd, &st) != 0) {
        rc = ErrorFromErrno(errno);
        (void)CloseText(file);  // the open already failed: its error is the one to report
        return rc;
    }
    off_t end = st.st_size;
    // An editor of the day ended its text with 1Ah; new lines go before it,
    // or a reader would never see them.
    if (canRead && end > 0) {
        std::uint8_t tail[128];
        off_t from = end > static_cast<off_t>(sizeof tail) ? end - static_cast<off_t>(sizeof tail) : 0;
        ssize_t n;
        do n = pread(t.Fd, tail, static_cast<std::size_t>(end - from), from);
        while (n < 0 && errno == EINTR);
        if (n > 0) {
            auto* z = static_cast<std::uint8_t*>(std::memchr(tail, 0x1A, static_cast<std::size_t>(n)));
            if (z && SeamTruncate(t.Fd, from + (z - tail)) == 0) end = from + (z - tail);
        }
    }
    if (lseek(t.Fd, end, SEEK_SET) < 0) {
        rc = ErrorFromErrno(errno);
        (void)CloseText(file);  // the open already failed: its error is the one to report
        return rc;
    }
    return error::None;
}

int ReadLine(TextFile& file, std::string& line, std::size_t maxLength) {
    line.clear();
    auto& t = Access::Of(file);
    if (!t.IsOpen()) return error::FileNotOpen;
    if (t.ForWriting) return error::NotOpenForInput;
    std::uint8_t c = 0;
    for (;;) {
        if (t.AtEnd) return error::None;
        if (!PeekText(t, c)) {
            if (t.PendingError) return t.PendingError;
            t.AtEnd = true;
            return error::None;
        }
        if (c == 0x1A) {
            t.AtEnd = true;
            return error::None;
        }
        ++t.BufferPos;
        if (c == '\n') return error::None;
        if (c == '\r') {
            if (PeekText(t, c) && c == '\n') ++t.BufferPos;
            return error::None;
        }
        if (line.size() < maxLength) line.push_back(static_cast<char>(c));
    }
}

void LimitTextRead(TextFile& file, std::size_t bytes) { Access::Of(file).ReadLeft = bytes; }

bool TextLimitMet(const TextFile& file) { return Access::Of(file).LimitMet; }

bool Eof(TextFile& file) {
    auto& t = Access::Of(file);
    if (!t.IsOpen() || t.AtEnd) return true;
    if (t.ForWriting) return true;
    std::uint8_t c = 0;
    if (!PeekText(t, c)) {
        if (!t.PendingError) t.AtEnd = true;
        return true;
    }
    if (c == 0x1A) {
        t.AtEnd = true;
        return true;
    }
    return false;
}

int WriteText(TextFile& file, std::string_view bytes) {
    auto& t = Access::Of(file);
    if (!t.IsOpen()) return error::FileNotOpen;
    if (!t.ForWriting) return error::NotOpenForOutput;
    t.Buffer.insert(t.Buffer.end(), bytes.begin(), bytes.end());
    if (t.Buffer.size() >= kTextBlock) return FlushText(t);
    return error::None;
}

int WriteLine(TextFile& t, std::string_view bytes) {
    if (int rc = WriteText(t, bytes)) return rc;
    return WriteText(t, "\r\n");
}

int CloseText(TextFile& file) {
    auto& t = Access::Of(file);
    if (!t.IsOpen()) return error::FileNotOpen;
    int rc = t.ForWriting ? FlushText(t) : error::None;
    int closeRc = CloseFd(t.Fd);
    if (rc == error::None) rc = closeRc;
    ResetText(t);
    return rc;
}

}  // namespace platform::dos
