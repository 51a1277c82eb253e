// SPDX-License-Identifier: MIT
// Text shown as it was typed. A BBS package reads codes of its own inside a
// display file, and the sysop's text (bulletins, subjects, the signature,
// the board's and sysop's names, the style's text) may hold what looks like
// one: "50%OFF", "|07", "@DATE@", a ☺. Each package has a way of writing
// such a leader that it then shows as a plain character; this writes the
// text in it, file by file, and notes what no way exists for.
//
// Whether a leader starts a code depends on the bytes after it as the
// package reads the file, and those are not always text: a colour change
// puts an escape sequence there in the ANSI file, nothing in the ASCII file.
// So the encoder sees the whole byte stream of one file, the text through
// Text() and the writer's own bytes through Code(), and holds a leader back
// until it has seen enough to decide. Pure: nothing here writes a file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vestran/state/bbs_codes.h"

namespace news {

using state::BbsPackage;

// The three news files, in the order a run opens them.
enum class NewsKind { Avatar, Ansi, Ascii };

// A piece of text a package still takes for one of its codes, as written:
// the leader and the bytes after it that make the code, and where it came
// from (the writer's place number at the leader).
struct UnwrittenCode {
    int Place = 0;
    std::string Text;
};

class LiteralText {
  public:
    // Writes every byte as it is: a file no package reads codes in.
    LiteralText() = default;
    // For one file kind of a package; pauseCode is the configured one
    // (the classic boards read it in text too).
    LiteralText(BbsPackage package, NewsKind kind, std::string_view pauseCode);

    // False for a byte of text that may go out as it is whenever nothing
    // is held: the writers' fast path writes such bytes itself.
    bool Special(std::uint8_t b) const { return lookahead_[b] >= 0; }
    // Also while a code still listed as unwritten takes its typed bytes.
    bool Holding() const { return !held_.empty() || typedToCome_ > 0; }
    // True when some byte of text is special: the file needs this encoder.
    bool Active() const { return active_; }

    // One byte of text, in the colour attr (the one in force in the file),
    // from the writer's place number place; what may go out is appended.
    void Text(std::uint8_t b, std::uint8_t attr, int place, std::string& out);
    // The writer's own bytes: whatever text is held is decided with these
    // as what follows it, then they are appended as they are.
    void Code(std::string_view bytes, std::string& out);
    // Nothing more follows: what is held is decided and appended.
    void End(std::string& out);

    // What could not be written so that the package shows it as typed.
    const std::vector<UnwrittenCode>& Unwritten() const { return unwritten_; }

  private:
    struct Held {
        std::uint8_t Byte;
        std::uint8_t Attr;
        int Place;
    };
    // Decides the first held byte with next (the bytes after it, as far as
    // they are known) and appends it, encoded where it needs to be.
    void Decide(std::string_view next, std::string& out);
    // Decides what is held while enough follows it; with `ending`, also
    // what has less after it (the following bytes are then more).
    void Drain(std::string_view more, bool ending, std::string& out);

    BbsPackage package_ = BbsPackage::None;
    NewsKind kind_ = NewsKind::Ansi;
    std::string pauseCode_;
    // By byte: how many bytes after it decide whether it starts a code; -1
    // for a byte that never does.
    std::array<std::int8_t, 256> lookahead_ = MakeNone();
    bool active_ = false;
    std::vector<Held> held_;
    std::vector<UnwrittenCode> unwritten_;
    // Bytes of text that follow the leader in the code but were still to
    // come when a writer's own bytes decided it: the last entry of
    // unwritten_ takes them as they come, so that it tells what the sysop
    // typed whatever the file has between (the same in every file).
    std::size_t typedToCome_ = 0;

    static std::array<std::int8_t, 256> MakeNone() {
        std::array<std::int8_t, 256> a{};
        a.fill(-1);
        return a;
    }
};

// The whole text through one encoder, with nothing after it: for a table of
// what each package and file kind gets, and for whoever needs one string.
std::string WriteLiterally(BbsPackage package, NewsKind kind, std::string_view text, std::uint8_t attr = 7,
                           std::vector<UnwrittenCode>* unwritten = nullptr, std::string_view pauseCode = {});

}  // namespace news
