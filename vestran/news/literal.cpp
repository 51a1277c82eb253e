// SPDX-License-Identifier: MIT
#include "vestran/news/literal.h"

#include <algorithm>

namespace news {

namespace {

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
bool IsCapital(std::uint8_t c) { return c >= 'A' && c <= 'Z'; }
bool IsLetter(std::uint8_t c) { return IsCapital(c) || (c >= 'a' && c <= 'z'); }
// Mystic's codes are "|" and two characters of many kinds (digits, capitals,
// "@", "#", "$", ...): any two printable ones are taken for one, which costs
// a harmless "|PI" where the pair happens to be no code.
bool IsPrintable(std::uint8_t c) { return c > ' ' && c < 0x7F; }

std::uint8_t At(std::string_view s, std::size_t i) {
    return i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0;
}

// Files a package never picks for a caller: their text is written as it is,
// and nothing in them is worth a warning.
bool PackageReads(BbsPackage package, NewsKind kind) {
    if (kind != NewsKind::Avatar) return true;
    return package == BbsPackage::Classic || package == BbsPackage::Renegade;
}

}  // namespace

LiteralText::LiteralText(BbsPackage package, NewsKind kind, std::string_view pauseCode)
    : package_(package), kind_(kind), pauseCode_(pauseCode) {
    auto lead = [this](std::uint8_t b, int after) {
        lookahead_[b] = static_cast<std::int8_t>(std::max<int>(lookahead_[b], after));
    };
    if (!PackageReads(package, kind)) return;
    switch (package) {
        case BbsPackage::Synchronet:
            lead('@', 0);
            lead(0x01, 0);
            // Codes only with the board's "extra attribute codes" on.
            lead('|', 1);
            lead(0x03, 1);
            lead(0x1A, 0);  // ends the display of a menu file
            break;
        case BbsPackage::Enigma: lead('%', 2); break;
        case BbsPackage::Wwiv:
            lead('|', 2);
            lead(0x03, 1);
            lead(0x0F, 1);
            break;
        case BbsPackage::Mystic: lead('|', 2); break;
        case BbsPackage::Renegade:
            lead('%', 2);
            lead('|', 1);
            break;
        case BbsPackage::Classic:
            for (const std::uint8_t b : {0x01, 0x02, 0x03, 0x17}) lead(b, 0);
            lead(0x0B, 1);
            lead('%', 2);  // "%PA" pauses there as well as 01h
            if (!pauseCode_.empty())
                lead(static_cast<std::uint8_t>(pauseCode_[0]), static_cast<int>(pauseCode_.size()) - 1);
            break;
        case BbsPackage::None: break;
    }
    active_ = std::any_of(lookahead_.begin(), lookahead_.end(), [](std::int8_t n) { return n >= 0; });
}

void LiteralText::Decide(std::string_view next, std::string& out) {
    const Held h = held_.front();
    const char b = static_cast<char>(h.Byte);
    const std::uint8_t n0 = At(next, 0), n1 = At(next, 1);
    const bool twoFollow = next.size() >= 2;
    auto unwritten = [&](std::size_t after) {
        // Appended, not concatenated: two temporaries joined are an insert
        // GCC 12's optimiser warns of as an overlapping copy. Only the text
        // held after the leader is the sysop's; the rest of it is to come.
        const std::size_t typed = std::min(after, held_.size() - 1);
        std::string text(1, b);
        text += next.substr(0, typed);
        unwritten_.push_back({h.Place, std::move(text)});
        typedToCome_ = after - typed;
    };
    out += b;
    switch (package_) {
        case BbsPackage::Synchronet:
            // 01h ")" is the documented "echo on": nothing while echo is on,
            // and no @-code or attribute code can start across it.
            if (h.Byte == '@' || ((h.Byte == '|' || h.Byte == 0x03) && IsDigit(n0))) out += "\x01)";
            if (h.Byte == 0x01) out += 'A';
            // Callers without ANSI are sent neither byte at all.
            if (kind_ == NewsKind::Ascii && (h.Byte == 0x01 || h.Byte == 0x03)) unwritten(0);
            if (h.Byte == 0x1A) unwritten(0);
            break;
        case BbsPackage::Enigma:
            if (twoFollow && IsCapital(n0) && IsCapital(n1)) {
                if (kind_ == NewsKind::Ascii) {
                    out += '\0';
                } else {
                    // The colours already in force, said again: the code is
                    // broken and nothing on the screen changes. Attribute 0
                    // is text before any colour was set, in the terminal's
                    // own colours, which a reset says again.
                    const std::uint8_t fg = h.Attr & 0x0F;
                    if (h.Attr == 0)
                        out += "\x1b[0m";
                    else if (fg >= 8)
                        out += "\x1b[1m";
                    else
                        out += std::string("\x1b[3") + "04261537"[fg % 8] + "m";
                }
            }
            break;
        case BbsPackage::Wwiv:
            if (h.Byte == '|') {
                if (n0 == '@' || n0 == '{' || (twoFollow && IsDigit(n0) && IsDigit(n1))) out += "\x03\x03";
            } else if (!next.empty() && n0 != '\r') {
                // A colour byte shows only where a line ends after it.
                unwritten(1);
            }
            break;
        case BbsPackage::Mystic:
            if (twoFollow && IsPrintable(n0) && IsPrintable(n1)) out += "PI";  // "|PI" shows a bar
            break;
        case BbsPackage::Renegade:
            if ((h.Byte == '%' && twoFollow && IsLetter(n0) && IsLetter(n1)) ||
                (h.Byte == '|' && IsDigit(n0)))
                out += '\0';
            break;
        case BbsPackage::Classic: {
            // The classic boards have no way to show their codes as text.
            const std::string_view pause = pauseCode_;
            if (!pause.empty() && h.Byte == static_cast<std::uint8_t>(pause[0]) &&
                next.substr(0, pause.size() - 1) == pause.substr(1)) {
                unwritten(pause.size() - 1);
            } else if (h.Byte == 0x0B) {
                if (n0 == 'J') unwritten(1);
            } else if (h.Byte == '%') {
                if (next.substr(0, 2) == "PA") unwritten(2);
            } else if (h.Byte == 0x01 || h.Byte == 0x02 || h.Byte == 0x03 || h.Byte == 0x17) {
                unwritten(0);
            }
            break;
        }
        case BbsPackage::None: break;
    }
    held_.erase(held_.begin());
}

void LiteralText::Drain(std::string_view more, bool ending, std::string& out) {
    std::string next;
    while (!held_.empty()) {
        const int need = lookahead_[held_.front().Byte];
        if (need < 0) {
            out += static_cast<char>(held_.front().Byte);
            held_.erase(held_.begin());
            continue;
        }
        next.clear();
        for (std::size_t k = 1; k < held_.size(); ++k) next += static_cast<char>(held_[k].Byte);
        next += more;
        const auto needed = static_cast<std::size_t>(need);
        if (next.size() < needed && !ending) return;
        Decide(std::string_view(next).substr(0, needed), out);
    }
}

void LiteralText::Text(std::uint8_t b, std::uint8_t attr, int place, std::string& out) {
    if (typedToCome_ > 0) {
        if (unwritten_.back().Place == place)
            unwritten_.back().Text += static_cast<char>(b);
        else
            typedToCome_ = 0;
        if (typedToCome_ > 0) --typedToCome_;
    }
    if (held_.empty() && lookahead_[b] < 0) {
        out += static_cast<char>(b);
        return;
    }
    held_.push_back({b, attr, place});
    Drain({}, false, out);
}

void LiteralText::Code(std::string_view bytes, std::string& out) {
    if (bytes.empty()) return;
    Drain(bytes, true, out);
    out += bytes;
}

void LiteralText::End(std::string& out) {
    Drain({}, true, out);
    typedToCome_ = 0;
}

std::string WriteLiterally(BbsPackage package, NewsKind kind, std::string_view text, std::uint8_t attr,
                           std::vector<UnwrittenCode>* unwritten, std::string_view pauseCode) {
    LiteralText encoder(package, kind, pauseCode);
    std::string out;
    for (const char c : text) encoder.Text(static_cast<std::uint8_t>(c), attr, 0, out);
    encoder.End(out);
    if (unwritten) *unwritten = encoder.Unwritten();
    return out;
}

}  // namespace news
