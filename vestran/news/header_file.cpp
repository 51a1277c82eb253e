// SPDX-License-Identifier: MIT
#include "vestran/news/header_file.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/pc/runerror.h"

namespace news {

namespace {

namespace dos = platform::dos;

constexpr std::size_t HeaderBlockSize = 2048;

const std::string CrLf = "\r\n";

bool IsFinalByte(std::uint8_t b) {
    switch (b) {
        case 'A':
        case 'B':
        case 'C':
        case 'D':
        case 'H':
        case 'J':
        case 'K':
        case 'f':
        case 'h':
        case 'l':
        case 'm':
        case 'p':
        case 's':
        case 'u': return true;
        default: return false;
    }
}

// The number after the first "[" of an escape sequence, or -1 when what
// follows it is not one.
int SequenceNumber(const std::string& sequence) {
    const std::size_t bracket = sequence.find('[');
    if (bracket == std::string::npos || bracket + 1 >= sequence.size()) return -1;
    long value = 0;
    for (std::size_t k = bracket + 1; k < sequence.size(); ++k) {
        const char c = sequence[k];
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
        if (value > 32767) return -1;
    }
    return static_cast<int>(value);
}

// VESTRAN.HDR read a block at a time, with one byte of look-ahead.
struct HeaderStream {
    dos::File File;
    std::vector<std::uint8_t> Block = std::vector<std::uint8_t>(HeaderBlockSize);
    std::size_t Pos = 0;
    std::size_t Size = 0;

    bool Fill() {
        if (Pos < Size) return true;
        std::size_t got = 0;
        platform::CheckIo(dos::ReadBytes(File, Block.data(), Block.size(), got));
        Pos = 0;
        Size = got;
        return got > 0;
    }
    bool Next(std::uint8_t& b) {
        if (!Fill()) return false;
        b = Block[Pos++];
        return true;
    }
    bool Peek(std::uint8_t& b) {
        if (!Fill()) return false;
        b = Block[Pos];
        return true;
    }
};

// A terminal goes no further than its right margin: a cursor move forward
// in the header gives the ASCII file at most the blanks left on its row, so
// ESC[32767C is never 32,767 blanks. The column counts what ASCII was given.
constexpr int RowWidth = 80;

struct AsciiRow {
    int Column = 0;  // 0 to 80; 80 is at the margin
    void Advance(std::string_view bytes) {
        for (const char c : bytes) {
            if (c == '\r') {
                Column = 0;
            } else if (c == 8) {
                if (Column > 0) --Column;
            } else if (static_cast<std::uint8_t>(c) >= 32) {
                Column = Column >= RowWidth ? 1 : Column + 1;
            }
        }
    }
    int BlanksLeft() const { return RowWidth - Column; }
};

// An escape sequence longer than this is none a terminal would act on; it
// is dropped like one left open at the end of the file, so that a header
// cannot make the program hold it in memory whole.
constexpr std::size_t LongestSequence = 256;

}  // namespace

void IncludeHeaderFile(NewsOutputs& out, const std::string& path) {
    HeaderStream in;
    // Anything but a regular file is no header (and is never waited on).
    if (const int rc = dos::Reset(in.File, path, 1); rc != dos::error::FileNotFound) platform::CheckIo(rc);
    if (!in.File.IsOpen()) return;

    std::string sequence;
    std::string text;
    bool suppressAscii = false;
    AsciiRow row;
    auto toAscii = [&](const std::string& bytes) {
        WriteRaw(out.Ascii, bytes);
        row.Advance(bytes);
    };

    std::uint8_t b = 0;
    while (in.Next(b)) {
        if (b == 27) {
            sequence += static_cast<char>(b);
            if (sequence.size() > LongestSequence) sequence.clear();
            continue;
        }
        if (!sequence.empty() && IsFinalByte(b)) {
            // Clearing the screen, changing modes or jumping to the far left
            // would spoil the caller's screen around the news.
            if (b == 'J' || b == 'h' || (b == 'D' && sequence == "\x1b[255")) {
                sequence.clear();
                continue;
            }
            std::uint8_t next = 0;
            if (b == 'C' && suppressAscii) {
                suppressAscii = false;
            } else if (b == 'A' && in.Peek(next) && next == 13) {
                // The drawing goes back up a row: ASCII cannot follow it, so
                // it leaves out what is drawn there until the cursor moves on.
                toAscii(text);
                suppressAscii = true;
            } else if (b == 'C') {
                toAscii(text);
                const int count = SequenceNumber(sequence);
                toAscii(std::string(std::clamp(count, 0, row.BlanksLeft()), ' '));
            } else if (!suppressAscii) {
                toAscii(text);
            }
            const std::string passed = text + sequence + static_cast<char>(b);
            WriteRaw(out.Ansi, passed);
            WriteRaw(out.Avatar, passed);
            text.clear();
            sequence.clear();
            continue;
        }
        if (!sequence.empty()) {
            sequence += static_cast<char>(b);
            if (sequence.size() > LongestSequence) sequence.clear();
            continue;
        }
        if (text.size() > 200) {
            const std::string piece = text + static_cast<char>(b);
            toAscii(piece);
            WriteRaw(out.Ansi, piece);
            WriteRaw(out.Avatar, piece);
            text.clear();
            continue;
        }
        if (b == 12) continue;
        text += static_cast<char>(b);
    }
    // A sequence still open at the end of the file is not written.
    WriteRaw(out.Ascii, text + CrLf);
    WriteRaw(out.Ansi, text + "\x1b[0m" + CrLf);
    WriteRaw(out.Avatar, text + std::string{22, 1, 7} + CrLf);
    out.CurrentAttr = 7;
}

}  // namespace news
