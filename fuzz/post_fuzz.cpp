// SPDX-License-Identifier: MIT
// What --post reads from outside and what it carries out: VESTRAN.FTN, the
// posted set VESTRAN.PST, and a bulletin's subject and body in a packet.
//
// Input: a selector byte, then
//   0: the settings file's text (the rest);
//   1: the posted set's bytes (the rest);
//   other: a subject (Chunk8), then body lines (Chunk8 each, up to 22).
//
// Promises checked: settings that parse hold an area tag of printable words,
// addresses in range, a password and names that fit their fields, and a
// problem names its line inside the text; a posted set that parses is
// written back as the same set in as many bytes; a packet of two messages made of any
// subject and body reads as exactly two messages, whole, each body line
// printable and at most 79 columns, with no control line but our own.
#include <string>
#include <vector>

#include "fuzz/support.h"
#include "vestran/post/packet.h"
#include "vestran/post/posted.h"
#include "vestran/post/settings.h"

namespace {

bool Printable(const std::string& line) {
    for (const char c : line) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || b == 0x8D) return false;
    }
    return true;
}

// Text a sysop may type: no control byte (the soft CR, a letter of the code
// page, is made safe only where a message carries it).
bool NoControl(const std::string& text) {
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) return false;
    }
    return true;
}

void CheckSettings(const std::string& text) {
    const post::SettingsRead r = post::ParseSettings(text);
    FUZZ_CHECK(r.Found);
    if (!r.Problem.empty()) {
        int lines = 1;
        for (const char c : text) lines += c == '\n';
        FUZZ_CHECK(r.Line >= 0 && r.Line <= lines);
        return;
    }
    const post::Settings& s = r.Values;
    FUZZ_CHECK(!s.Area.empty() && s.Area.size() <= 60);
    for (const char c : s.Area + s.Password) FUZZ_CHECK(c > ' ' && c <= '~');
    FUZZ_CHECK(s.Password.size() <= 8);
    FUZZ_CHECK(!s.ToName.empty() && s.ToName.size() <= 35 && NoControl(s.ToName));
    FUZZ_CHECK(NoControl(s.Origin));
    for (const post::Address& a : {s.From, s.To}) {
        FUZZ_CHECK(a.Zone >= 1 && a.Zone <= 32767 && a.Net >= 0 && a.Net <= 32767);
        FUZZ_CHECK(a.Node >= 0 && a.Node <= 32767 && a.Point >= 0 && a.Point <= 32767);
    }
    FUZZ_CHECK(!s.Packets.empty());
}

void CheckPostedSet(const std::string& bytes) {
    post::PostedSet set;
    std::string problem;
    if (!post::ParsePostedSet(bytes, set, problem)) {
        FUZZ_CHECK(!problem.empty());
        return;
    }
    FUZZ_CHECK(set.Entries.size() <= 50);
    // Written again it is the same set in as many bytes (what lies behind a
    // subject's length is not kept).
    const std::string again = post::PostedSetBytes(set);
    post::PostedSet reread;
    FUZZ_CHECK(again.size() == bytes.size() && post::ParsePostedSet(again, reread, problem) && reread == set);
}

int Get16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}

// The NUL-terminated field at `at`; moves past it.
std::string Field(const std::string& b, std::size_t& at) {
    const std::size_t end = b.find('\0', at);
    FUZZ_CHECK(end != std::string::npos);
    std::string s = b.substr(at, end - at);
    at = end + 1;
    return s;
}

void CheckPacket(fuzz::Input& in) {
    post::Message m;
    m.FromName = "Sysop";
    m.ToName = "All";
    m.Subject = in.Chunk8();
    std::vector<std::string> markup;
    while (in.Left() > 0 && markup.size() < 22) markup.push_back(in.Chunk8());
    m.Lines = post::PlainLines(markup);
    for (const std::string& line : m.Lines)
        FUZZ_CHECK(line.size() <= post::MessageColumns && Printable(line));

    post::PacketInfo info;
    FUZZ_CHECK(post::ParseAddress("21:1/200", info.From));  // a node, whose messages carry a PATH
    FUZZ_CHECK(post::ParseAddress("21:1/100", info.To));
    info.Area = "ANNOUNCE";
    info.Origin = m.Subject;
    const std::string b = post::PacketBytes(info, {m, m});
    std::size_t at = 58;
    for (int k = 0; k < 2; ++k) {
        FUZZ_CHECK(at + 34 <= b.size() && Get16(b, at) == 2);
        at += 34;
        for (int field = 0; field < 3; ++field) FUZZ_CHECK(Printable(Field(b, at)));
        const std::string text = Field(b, at);
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t cr; (cr = text.find('\r', start)) != std::string::npos; start = cr + 1)
            lines.push_back(text.substr(start, cr - start));
        FUZZ_CHECK(start == text.size());  // every line ends in CR
        // AREA, four kludges, the body, an empty line, tear, Origin, SEEN-BY, PATH.
        FUZZ_CHECK(lines.size() == 1 + 4 + m.Lines.size() + 5);
        int controls = 0;
        for (const std::string& line : lines) {
            if (!line.empty() && line[0] == '\x01') {
                ++controls;
                FUZZ_CHECK(Printable(line.substr(1)));
            } else {
                FUZZ_CHECK(Printable(line) && line.size() <= post::MessageColumns);
            }
        }
        FUZZ_CHECK(controls == 5);
        FUZZ_CHECK(lines[lines.size() - 3].rfind(" * Origin: ", 0) == 0);
    }
    FUZZ_CHECK(at + 2 == b.size() && Get16(b, at) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in{data, size};
    const std::uint8_t what = in.Byte();
    if (what == 0)
        CheckSettings(in.Rest());
    else if (what == 1)
        CheckPostedSet(in.Rest());
    else
        CheckPacket(in);
    return 0;
}
