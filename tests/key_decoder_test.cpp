// SPDX-License-Identifier: MIT
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/pc/cp437.h"
#include "platform/pc/keyboard.h"

namespace {

using platform::FeedKeyDecoder;
using platform::KeyDecoder;
using platform::PollKeyDecoder;

std::string Ext(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

// Feeds the bytes at once and then lets the ESC delay pass.
std::string Decode(std::string_view bytes, bool utf8 = true) {
    KeyDecoder d;
    d.Utf8 = utf8;
    std::string keys = FeedKeyDecoder(d, bytes, 1000);
    keys += PollKeyDecoder(d, 1000 + d.EscDelayMs);
    EXPECT_TRUE(d.Pending.empty()) << "bytes left over";
    return keys;
}

struct Case {
    const char* Name;
    std::string Bytes;
    std::string Keys;
};

std::string Hex(const std::string& s) {
    std::string out;
    char buf[4];
    for (unsigned char c : s) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    return out;
}

namespace scan = platform::scan;

const Case Cases[] = {
    // Arrows: CSI, SS3 (application mode), modifiers.
    {"xterm up", "\x1b[A", Ext(scan::Up)},
    {"xterm down", "\x1b[B", Ext(scan::Down)},
    {"xterm right", "\x1b[C", Ext(scan::Right)},
    {"xterm left", "\x1b[D", Ext(scan::Left)},
    {"ss3 up", "\x1bOA", Ext(scan::Up)},
    {"ss3 left", "\x1bOD", Ext(scan::Left)},
    {"ctrl left", "\x1b[1;5D", Ext(scan::CtrlLeft)},
    {"ctrl right", "\x1b[1;5C", Ext(scan::CtrlRight)},
    {"old xterm ctrl right", "\x1b[5C", Ext(scan::CtrlRight)},
    {"rxvt ctrl left", "\x1bOd", Ext(scan::CtrlLeft)},
    {"rxvt ctrl right", "\x1bOc", Ext(scan::CtrlRight)},
    {"rxvt shift up is up", "\x1b[a", Ext(scan::Up)},
    {"shift up is up", "\x1b[1;2A", Ext(scan::Up)},
    {"alt up", "\x1b[1;3A", Ext(0x98)},
    // Home/End in every form.
    {"xterm home", "\x1b[H", Ext(scan::Home)},
    {"xterm end", "\x1b[F", Ext(scan::End)},
    {"ss3 home", "\x1bOH", Ext(scan::Home)},
    {"ss3 end", "\x1bOF", Ext(scan::End)},
    {"tmux home", "\x1b[1~", Ext(scan::Home)},
    {"tmux end", "\x1b[4~", Ext(scan::End)},
    {"rxvt home", "\x1b[7~", Ext(scan::Home)},
    {"rxvt end", "\x1b[8~", Ext(scan::End)},
    {"ctrl home", "\x1b[1;5H", Ext(scan::CtrlHome)},
    {"rxvt ctrl home", "\x1b[7^", Ext(scan::CtrlHome)},
    {"rxvt shift home", "\x1b[7$", Ext(scan::Home)},
    {"syncterm end", "\x1b[K", Ext(scan::End)},
    // Editing block.
    {"insert", "\x1b[2~", Ext(scan::Ins)},
    {"delete", "\x1b[3~", Ext(scan::Del)},
    {"page up", "\x1b[5~", Ext(scan::PgUp)},
    {"page down", "\x1b[6~", Ext(scan::PgDn)},
    {"syncterm insert", "\x1b[@", Ext(scan::Ins)},
    {"syncterm page up", "\x1b[V", Ext(scan::PgUp)},
    {"syncterm page down", "\x1b[U", Ext(scan::PgDn)},
    // Function keys.
    {"ss3 F1", "\x1bOP", Ext(scan::F1)},
    {"ss3 F4", "\x1bOS", Ext(scan::F4)},
    {"vt F1", "\x1b[11~", Ext(scan::F1)},
    {"vt F5", "\x1b[15~", Ext(scan::F5)},
    {"vt F6", "\x1b[17~", Ext(scan::F6)},
    {"vt F10", "\x1b[21~", Ext(scan::F10)},
    {"vt F11", "\x1b[23~", Ext(scan::F11)},
    {"vt F12", "\x1b[24~", Ext(scan::F12)},
    {"linux F1", "\x1b[[A", Ext(scan::F1)},
    {"linux F5", "\x1b[[E", Ext(scan::F5)},
    {"syncterm F5", "\x1bOt", Ext(scan::F5)},
    {"syncterm F8", "\x1bOl", Ext(scan::F8)},
    {"syncterm F10", "\x1bOx", Ext(scan::F10)},
    {"shift F1", "\x1b[1;2P", Ext(0x54)},
    {"ctrl F5", "\x1b[15;5~", Ext(0x62)},
    {"alt F12", "\x1b[24;3~", Ext(0x8C)},
    {"shift tab", "\x1b[Z", Ext(scan::ShiftTab)},
    // Alt by ESC prefix.
    {"alt a",
     "\x1b"
     "a",
     Ext(scan::AltA)},
    {"alt D upper",
     "\x1b"
     "D",
     Ext(scan::AltD)},
    {"alt m", "\x1bm", Ext(scan::AltM)},
    {"alt 1",
     "\x1b"
     "1",
     Ext(120)},
    {"alt 0",
     "\x1b"
     "0",
     Ext(129)},
    {"alt minus", "\x1b-", Ext(0x82)},
    {"alt punctuation is the key", "\x1b,", ","},
    {"alt backspace is backspace", "\x1b\x7f", "\b"},
    {"alt O typed alone", "\x1bO", Ext(scan::AltO)},
    {"alt [ typed alone", "\x1b[", "["},
    {"esc esc sequence is alt key", "\x1b\x1b[A", Ext(0x98)},
    {"esc esc F1 is alt F1", "\x1b\x1bOP", Ext(0x68)},
    {"esc esc shift tab has no alt form", "\x1b\x1b[Z", Ext(scan::ShiftTab)},
    {"esc then alt x", "\x1b\x1bx", "\x1b" + Ext(scan::AltX)},
    // Plain keys.
    {"del is backspace", "\x7f", "\b"},
    {"bs is backspace", "\b", "\b"},
    {"cr is enter", "\r", "\r"},
    {"lf is enter", "\n", "\r"},
    {"cr lf is one enter", "\r\n", "\r"},
    {"cr nul is one enter", std::string("\r\0", 2), "\r"},
    {"cr cr is two enters", "\r\r", "\r\r"},
    {"tab", "\t", "\t"},
    {"ctrl c is a key", "\x03", "\x03"},
    {"ctrl s and ctrl z are keys", "\x13\x1a", "\x13\x1a"},
    {"nul is ctrl-@", std::string(1, '\0'), Ext(0x03)},
    {"text", "Hello, 1!", "Hello, 1!"},
    // UTF-8 to CP437.
    {"utf8 e acute", "\xc3\xa9", "\x82"},
    {"utf8 box corner", "\xe2\x95\x94", "\xc9"},
    {"utf8 smiley is 01h", "\xe2\x98\xba", "\x01"},
    {"utf8 outside the code page dropped",
     "a\xe2\x82\xac"
     "b",
     "ab"},  // euro sign
    {"utf8 emoji dropped", "\xf0\x9f\x98\x80", ""},
    // Bytes that are not UTF-8 are noise on a UTF-8 terminal, never keys: a
    // lone 9Bh once read as an Esc that quit the main menu.
    {"lone C1 byte dropped", "\x9b", ""},
    {"lone C1 bytes before a key", "\x9b\x9b\x85q", "q"},
    {"bytes that start no UTF-8 dropped",
     "\xc0\xaf"
     "x",
     "x"},
    {"utf8 surrogate dropped",
     "\xed\xa0\x80"
     "x",
     "x"},
    {"lead byte before a plain key dropped",
     "\xe1"
     "x",
     "x"},
    {"lone lead byte dropped", "\xe4", ""},
    {"lone continuation byte dropped", "\xb1", ""},
    // C1 controls as a UTF-8 terminal sends them (C2h and the control).
    {"utf8 CSI",
     "\xc2\x9b"
     "A",
     Ext(scan::Up)},
    {"utf8 SS3",
     "\xc2\x8f"
     "P",
     Ext(scan::F1)},
    {"utf8 C1 with no use dropped",
     "\xc2\x85"
     "x",
     "x"},
    // Strings a terminal or multiplexer sends unasked are swallowed whole.
    {"OSC colour reply ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07", ""},
    {"OSC clipboard ended by ESC \\", "\x1b]52;c;Y2NjYw==\x1b\\", ""},
    {"DCS holding q", "\x1bP1$r0;1q\x1b\\", ""},
    {"SOS", "\x1bXqqq\x1b\\", ""},
    {"PM", "\x1b^quit\x07", ""},
    {"APC", "\x1b_Gi=31;OK\x1b\\", ""},
    {"utf8 OSC and ST",
     "\xc2\x9d"
     "11;rgb:ffff/ffff/ffff"
     "\xc2\x9c",
     ""},
    {"utf8 DCS ended by ESC \\",
     "\xc2\x90"
     "q\x1b\\",
     ""},
    {"string inside typing",
     "ab\x1b]0;title\x07"
     "cd",
     "abcd"},
    {"string text in UTF-8 may hold 9Ch",
     "\x1b]2;\xc4\x9c"
     "q\x07x",
     "x"},
    {"a raw 9Ch does not end a UTF-8 string",
     "\x1b]2;\x9c"
     "q\x07x",
     "x"},
    {"ESC in a string ends it and starts a key", "\x1b]11;rgb:00\x1b[A", Ext(scan::Up)},
    {"Esc pressed in an unended string", "\x1b]11;rgb:00\x1b", "\x1b"},
    {"stray string terminator",
     "\x1b\\"
     "y",
     "y"},
    {"alt P typed alone", "\x1bP", Ext(scan::AltP)},
    {"alt X typed alone", "\x1bX", Ext(scan::AltX)},
    {"alt ] typed alone", "\x1b]", "]"},
    // Unknown sequences vanish whole.
    {"unknown csi", "\x1b[99~x", "x"},
    {"unknown final", "\x1b[1;5Yx", "x"},
    {"private csi", "\x1b[?1;2cx", "x"},
    {"focus report", "\x1b[Ix", "x"},
    {"broken sequence then key", "\x1b[1\x1b[A", Ext(scan::Up)},
    {"unknown ss3", "\x1bOzq", "q"},
    {"linux unknown", "\x1b[[Zq", "q"},
    {"bracketed paste marks", "\x1b[200~hi\x1b[201~", "hi"},
    {"overlong csi", "\x1b[" + std::string(40, '1') + "~x", "x"},
};

TEST(KeyDecoder, Table) {
    for (const Case& c : Cases) {
        EXPECT_EQ(Hex(Decode(c.Bytes)), Hex(c.Keys)) << c.Name;
    }
}

TEST(KeyDecoder, RawCp437PassesHighBytes) {
    // A CP437 terminal types the code page itself: no meta, no UTF-8, and
    // 9Bh is the cent sign, not a control.
    EXPECT_EQ(Hex(Decode("\x82\xe1\xc9\x9b\xc2\x9b", false)), Hex("\x82\xe1\xc9\x9b\xc2\x9b"));
    // There one byte 9Ch ends a string; outside one it is the pound sign.
    EXPECT_EQ(Hex(Decode("\x1b]11;rgb:0/0/0\x9c\x9c", false)), Hex("\x9c"));
    EXPECT_EQ(Hex(Decode("\x1bPq\x1b\\q", false)), Hex("q"));
    EXPECT_EQ(Hex(Decode("\x1b[A\x7f", false)), Hex(Ext(scan::Up) + "\b"));
    EXPECT_EQ(Hex(Decode("\x1bx", false)), Hex(Ext(scan::AltX)));
}

TEST(KeyDecoder, LoneEscWaitsForTheDelay) {
    KeyDecoder d;
    EXPECT_EQ(FeedKeyDecoder(d, "\x1b", 100), "");
    EXPECT_EQ(platform::MsUntilKeyTimeout(d, 100), 25);
    EXPECT_EQ(PollKeyDecoder(d, 110), "");
    EXPECT_EQ(platform::MsUntilKeyTimeout(d, 110), 15);
    EXPECT_EQ(PollKeyDecoder(d, 125), "\x1b");
    EXPECT_EQ(platform::MsUntilKeyTimeout(d, 125), -1);
    EXPECT_EQ(PollKeyDecoder(d, 500), "");
}

TEST(KeyDecoder, EscDelayIsConfigurable) {
    KeyDecoder d;
    d.EscDelayMs = platform::EscDelayFromEnv("100");
    EXPECT_EQ(FeedKeyDecoder(d, "\x1b", 0), "");
    EXPECT_EQ(PollKeyDecoder(d, 99), "");
    EXPECT_EQ(PollKeyDecoder(d, 100), "\x1b");
    EXPECT_EQ(platform::EscDelayFromEnv(nullptr), platform::DefaultEscDelayMs);
    EXPECT_EQ(platform::EscDelayFromEnv("fast"), platform::DefaultEscDelayMs);
    EXPECT_EQ(platform::EscDelayFromEnv("0"), 0u);
}

TEST(KeyDecoder, SequenceSplitAcrossReads) {
    KeyDecoder d;
    EXPECT_EQ(FeedKeyDecoder(d, "\x1b", 0), "");
    EXPECT_EQ(FeedKeyDecoder(d, "[", 5), "");
    EXPECT_EQ(FeedKeyDecoder(d, "1;", 10), "");
    // Each byte restarts the quiet time, so a slow line still joins them.
    EXPECT_EQ(PollKeyDecoder(d, 30), "");
    EXPECT_EQ(FeedKeyDecoder(d, "5D", 31), Ext(scan::CtrlLeft));
    // UTF-8 split in the middle.
    EXPECT_EQ(FeedKeyDecoder(d, "\xe2\x95", 40), "");
    EXPECT_EQ(FeedKeyDecoder(d, "\x9d", 41), "\xbc");
}

TEST(KeyDecoder, EscThenKeyAfterTheDelayIsTwoKeys) {
    KeyDecoder d;
    EXPECT_EQ(FeedKeyDecoder(d, "\x1b", 0), "");
    // The caller did not poll in between: the late byte still ends the ESC.
    EXPECT_EQ(Hex(FeedKeyDecoder(d, "a", 200)), Hex("\x1b"
                                                    "a"));
    EXPECT_EQ(FeedKeyDecoder(d, "\x1b", 300), "");
    EXPECT_EQ(Hex(FeedKeyDecoder(d, "[A", 400)), Hex("\x1b[A"));  // Esc, then "[" and "A" typed
}

TEST(KeyDecoder, IncompleteSequenceTimesOutDropped) {
    KeyDecoder d;
    EXPECT_EQ(FeedKeyDecoder(d, "\x1b[1;", 0), "");
    EXPECT_EQ(PollKeyDecoder(d, 100), "");
    EXPECT_TRUE(d.Pending.empty());
    EXPECT_EQ(FeedKeyDecoder(d, "x", 101), "x");
}

TEST(KeyDecoder, OverlongSequenceSwallowedAcrossReads) {
    KeyDecoder d;
    EXPECT_EQ(FeedKeyDecoder(d, "\x1b[" + std::string(30, '2'), 0), "");
    EXPECT_EQ(FeedKeyDecoder(d, std::string(30, '3'), 1), "");
    EXPECT_EQ(FeedKeyDecoder(d, "~q", 2), "q");
}

TEST(KeyDecoder, OverlongSequenceGivesTheSameKeysInOneReadOrMany) {
    // Broken off by a parameter byte after an intermediate one, and with an
    // rxvt "$" only after the length limit: the bytes of a read must not
    // decide whether the tail is swallowed or typed.
    const std::string cases[] = {
        "\x1b[" + std::string(30, '1') + "&111A" + "x",
        "\x1b[" + std::string(30, '2') + "$A" + "x",
        "\x1b\x1b[" + std::string(30, '3') + " 3~" + "x",
    };
    for (const std::string& bytes : cases) {
        KeyDecoder whole, single;
        std::string wholeKeys = FeedKeyDecoder(whole, bytes, 0);
        std::string singleKeys;
        for (char c : bytes) singleKeys += FeedKeyDecoder(single, std::string_view(&c, 1), 0);
        EXPECT_EQ(Hex(wholeKeys), Hex(singleKeys)) << Hex(bytes);
        EXPECT_EQ(Hex(wholeKeys), Hex("x")) << Hex(bytes);
    }
}

TEST(KeyDecoder, MalformedUtf8IsDropped) {
    // An overlong NUL once came out as a lone 00h, which the keyboard takes
    // for the start of an extended key: the next byte became its scan code.
    const char* malformed[] = {
        "\xf0\x80\x80\x80", "\xe0\x80\x80",  // overlong NUL
        "\xe0\x81\x81",                      // overlong "A"
        "\xed\xa0\x80",                      // a UTF-16 surrogate
        "\xf4\x90\x80\x80",                  // past U+10FFFF
    };
    for (const char* bytes : malformed) {
        EXPECT_EQ(Hex(Decode(std::string(bytes) + "D")), Hex("D")) << Hex(bytes);
        std::size_t pos = 0;
        EXPECT_EQ(platform::DecodeUtf8(bytes, pos), U'\xFFFD') << Hex(bytes);
        EXPECT_EQ(pos, 1u) << Hex(bytes);
    }
    // The shortest forms at the edges still decode.
    EXPECT_EQ(Hex(Decode("\xc2\xa0\xef\xbf\xbd")), Hex("\xff"));
    std::size_t pos = 0;
    EXPECT_EQ(platform::DecodeUtf8("\xf4\x8f\xbf\xbf", pos), U'\x10FFFF');
    EXPECT_EQ(pos, 4u);
}

TEST(KeyDecoder, StringSplitAcrossReads) {
    // Every place a read can end: inside the introducer, the text, the
    // two-byte terminators.
    const std::string strings[] = {
        "\x1b]11;rgb:0000/0000/0000\x1b\\",
        "\x1b]52;c;cXVpdA==\xc2\x9c",
        "\xc2\x90"
        "1+r636f\x1b\\",
        "\x1b_q\x07",
    };
    for (const std::string& s : strings) {
        for (std::size_t cut = 1; cut < s.size(); ++cut) {
            KeyDecoder d;
            std::string keys = FeedKeyDecoder(d, "a", 0);
            keys += FeedKeyDecoder(d, s.substr(0, cut), 1);
            keys += FeedKeyDecoder(d, s.substr(cut) + "b", 2);
            keys += PollKeyDecoder(d, 2 + d.EscDelayMs);
            EXPECT_EQ(Hex(keys), Hex("ab")) << Hex(s) << " cut at " << cut;
            EXPECT_FALSE(d.InString);
        }
    }
}

TEST(KeyDecoder, LongStringInManyReadsTypesNothing) {
    // A clipboard reply far longer than any key sequence.
    KeyDecoder d;
    std::string keys = FeedKeyDecoder(d, "\x1b]52;c;", 0);
    for (unsigned long t = 1; t <= 500; ++t) keys += FeedKeyDecoder(d, std::string(200, 'c'), t);
    keys += FeedKeyDecoder(d,
                           "\x07"
                           "c",
                           501);
    EXPECT_EQ(keys, "c");
    EXPECT_TRUE(d.Pending.empty());
}

TEST(KeyDecoder, UnendedStringGivesWayWhenTheLineIsQuiet) {
    KeyDecoder d;
    EXPECT_EQ(FeedKeyDecoder(d, "\x1b]11;rgb:0000/00", 0), "");
    // Still arriving: part of the string.
    EXPECT_EQ(FeedKeyDecoder(d, "00/0000", 100), "");
    EXPECT_TRUE(d.InString);
    // The line has been quiet long enough: the string was cut off, and what
    // comes now is typed.
    EXPECT_EQ(FeedKeyDecoder(d, "q", 400), "q");
    EXPECT_FALSE(d.InString);
    // The same once a poll has seen the quiet time.
    EXPECT_EQ(FeedKeyDecoder(d, "\x1bPq", 1000), "");
    EXPECT_EQ(PollKeyDecoder(d, 1300), "");
    EXPECT_FALSE(d.InString);
    EXPECT_EQ(FeedKeyDecoder(d, "q", 1301), "q");
}

// Feeds pieces at their times while a cursor position report is awaited
// (from 1000 to 4000), polling whenever the decoder asks to as a front end
// does, then lets the line go quiet. Returns the keys.
struct Piece {
    unsigned long AtMs;
    std::string Bytes;
};

std::string DecodeWhileAwaitingReport(KeyDecoder& d, const std::vector<Piece>& pieces) {
    d.ReportUntilMs = 4000;
    std::string keys;
    unsigned long now = 1000;
    auto pollUntil = [&](unsigned long until) {
        for (int wait = platform::MsUntilKeyTimeout(d, now); wait >= 0 && now + wait <= until;
             wait = platform::MsUntilKeyTimeout(d, now)) {
            now += static_cast<unsigned long>(wait);
            keys += PollKeyDecoder(d, now);
        }
    };
    for (const Piece& p : pieces) {
        pollUntil(p.AtMs);
        now = p.AtMs;
        keys += FeedKeyDecoder(d, p.Bytes, now);
    }
    pollUntil(now + 10000);
    EXPECT_TRUE(d.Pending.empty()) << "bytes left over";
    return keys;
}

TEST(KeyDecoder, AwaitedReportInPiecesIsNoKey) {
    struct {
        const char* Name;
        std::vector<Piece> Pieces;
        std::string Keys;
        std::optional<int> Column;
    } cases[] = {
        {"whole", {{1000, "\x1b[5;2R"}}, "", 2},
        {"a byte each 100 ms",
         {{1000, "\x1b"}, {1100, "["}, {1200, "2"}, {1300, "4"}, {1400, ";"}, {1500, "3"}, {1600, "R"}},
         "",
         3},
        {"ESC alone, the rest 450 ms on", {{1000, "\x1b"}, {1450, "[24;3R"}}, "", 3},
        {"after the 8-bit CSI", {{1000, "\xc2\x9b"}, {1100, "1;2R"}}, "", 2},
        {"keys around it", {{1000, "a\x1b[1"}, {1300, ";2Rb"}}, "ab", 2},
        {"an arrow is still an arrow", {{1000, "\x1b[A"}}, Ext(scan::Up), std::nullopt},
        // A real Esc still works, only later; and typed with a key after
        // it, either way it was.
        {"Esc typed", {{1000, "\x1b"}}, "\x1b", std::nullopt},
        {"Esc, then x 100 ms on", {{1000, "\x1b"}, {1100, "x"}}, "\x1bx", std::nullopt},
        {"Alt-x", {{1000, "\x1bx"}}, Ext(scan::AltX), std::nullopt},
        // Quiet for longer than the hold: given up on, typed as it came.
        {"the rest 600 ms on", {{1000, "\x1b"}, {1600, "[5;2R"}}, "\x1b[5;2R", std::nullopt},
        // The watch over: an ESC is the Esc key after the ESC delay again.
        {"ESC after the window", {{4001, "\x1b"}, {4030, "x"}}, "\x1bx", std::nullopt},
    };
    for (const auto& c : cases) {
        KeyDecoder d;
        EXPECT_EQ(Hex(DecodeWhileAwaitingReport(d, c.Pieces)), Hex(c.Keys)) << c.Name;
        EXPECT_EQ(d.Report, c.Column) << c.Name;
        if (c.Column) {
            EXPECT_EQ(d.ReportUntilMs, 0u) << c.Name << ": the watch goes on";
        }
    }
}

TEST(KeyDecoder, AwaitedReportHoldsEscLongerThanTheEscDelay) {
    KeyDecoder d;
    d.ReportUntilMs = 4000;
    EXPECT_EQ(FeedKeyDecoder(d, "\x1b[2", 1000), "");
    EXPECT_EQ(platform::MsUntilKeyTimeout(d, 1000), static_cast<int>(platform::ReportWaitMs));
    EXPECT_EQ(PollKeyDecoder(d, 1000 + platform::ReportWaitMs - 1), "");
    EXPECT_EQ(PollKeyDecoder(d, 1000 + platform::ReportWaitMs), "");  // a cut-off sequence: no key
    EXPECT_TRUE(d.Pending.empty());
    // Only the first report is the answer: one after it is what it would be
    // without the watch (here xterm's Shift-F3).
    EXPECT_EQ(FeedKeyDecoder(d, "\x1b[2;2R", 2000), "");
    EXPECT_EQ(d.Report, 2);
    d.Report.reset();
    EXPECT_EQ(Hex(FeedKeyDecoder(d, "\x1b[1;2R", 2100)), Hex(Ext(0x56)));
    EXPECT_FALSE(d.Report);
}

TEST(KeyDecoder, LfLongAfterCrIsItsOwnEnter) {
    KeyDecoder d;
    EXPECT_EQ(FeedKeyDecoder(d, "\r", 0), "\r");
    EXPECT_EQ(FeedKeyDecoder(d, "\n", 500), "\r");
}

}  // namespace
