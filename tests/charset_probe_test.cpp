// SPDX-License-Identifier: MIT
// Asking the terminal which character set it shows, when nothing else
// decides: against a terminal that answers (as UTF-8 or as one that shows
// bytes), one that does not, and keys typed meanwhile.
#include "platform/terminal/charset_probe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/terminal/charset.h"
#include "tests/support/model_terminal.h"

namespace {

// The terminal's side of the probe: what it has answered beforehand, and
// what the probe sent it.
class FakeTerminal {
  public:
    FakeTerminal() {
        // This pipe stays blocking, and its write end is held open by the object itself, so a
        // program that reads past the queued answer meets silence, not end of file.
        EXPECT_EQ(pipe2(toProgram_, O_CLOEXEC), 0);
        // Non-blocking, because `Sent()` reads until nothing is left; with the write end still
        // open here, a blocking read would hang once the pipe was drained.
        EXPECT_EQ(pipe2(fromProgram_, O_CLOEXEC | O_NONBLOCK), 0);
    }
    ~FakeTerminal() {
        for (int fd : {toProgram_[0], toProgram_[1], fromProgram_[0], fromProgram_[1]}) close(fd);
    }
    // Must come before `Probe()`: the test has one thread, so the reply has to be waiting in the
    // pipe when the probe starts reading. The pipe's buffer holds these few bytes without a
    // reader.
    void Answer(const std::string& bytes) {
        ASSERT_EQ(write(toProgram_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    std::optional<bool> Probe(std::string& typed, int timeoutMs = 2000) {
        return platform::ProbeUtf8(toProgram_[0], fromProgram_[1], timeoutMs, typed);
    }
    std::string Sent() {
        std::string sent;
        char buf[256];
        // An empty pipe gives -1, which ends the loop just as 0 would. What is read is consumed,
        // so a second call returns only newer output.
        for (ssize_t n; (n = read(fromProgram_[0], buf, sizeof buf)) > 0;)
            sent.append(buf, static_cast<std::size_t>(n));
        return sent;
    }

  private:
    int toProgram_[2] = {-1, -1};
    int fromProgram_[2] = {-1, -1};
};

// The probe prints the two bytes C3 A9 from column 1 and asks for the cursor position. UTF-8 makes
// them one character, so the cursor reports column 2; a terminal showing bytes draws two and
// reports column 3. The row in the report varies between cases and plays no part.
TEST(CharsetProbe, TheColumnTheCursorReachedTellsTheCharacterSet) {
    struct Case {
        const char* What;
        std::string Answer;
        std::optional<bool> Utf8;
        std::string Typed;
    } cases[] = {
        {"one column: UTF-8", "\x1b[24;2R", true, ""},
        {"two columns: bytes", "\x1b[1;3R", false, ""},
        {"keys typed before and after the answer are kept", "q\x1b[5;2Rx", true, "qx"},
        {"a column that fits neither has no say", "\x1b[1;7R", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        FakeTerminal terminal;
        terminal.Answer(c.Answer);
        std::string typed;
        EXPECT_EQ(terminal.Probe(typed), c.Utf8);
        EXPECT_EQ(typed, c.Typed);
        const std::string sent = terminal.Sent();
        // `rfind` with position 0 can match only at the start, so this checks a prefix and leaves
        // open what follows the query.
        EXPECT_EQ(sent.rfind("\r\xC3\xA9\x1b[6n", 0), 0u);
        // Shown by a terminal, it leaves nothing behind, the cursor at the
        // row's start.
        testsupport::Terminal shown(80, 25);
        shown.Feed(sent);
        for (int x = 0; x < 80; ++x) EXPECT_EQ(shown.At(x, 0).Glyph, " ") << x;
        EXPECT_EQ(shown.Col, 0);
    }
}

TEST(CharsetProbe, ATerminalThatDoesNotAnswerKeepsTheChoice) {
    FakeTerminal terminal;
    std::string typed;
    // A short timeout, since this case has to wait it out.
    EXPECT_EQ(terminal.Probe(typed, 50), std::nullopt);
    EXPECT_EQ(typed, "");
    testsupport::Terminal shown(80, 25);
    // The test character must be wiped even when no reply came.
    shown.Feed(terminal.Sent());
    EXPECT_EQ(shown.At(0, 0).Glyph, " ");
}

TEST(CharsetProbe, ALateAnswerIsTakenOutOfTheKeys) {
    // The arrow key `ESC [ A` begins like a report but must survive as a key.
    std::string bytes = "a\x1b[1;2Rb\x1b[A";
    int column = 0;
    EXPECT_TRUE(platform::TakeCursorReport(bytes, column));
    EXPECT_EQ(column, 2);
    EXPECT_EQ(bytes, "ab\x1b[A");
    EXPECT_FALSE(platform::TakeCursorReport(bytes, column));
    // Without its final R a report is not yet one.
    std::string half = "\x1b[1;";
    EXPECT_FALSE(platform::TakeCursorReport(half, column));
}

TEST(CharsetProbe, OnlyALocaleThatNamesNoCharacterSetAsksTheTerminal) {
    struct Case {
        const char* What;
        platform::CharsetSources Sources;  // Option, Variable, LcAll, LcCtype, Lang, LocaleCodeset
        bool Asks;
    } cases[] = {
        {"nothing set", {"", "", "", "", "", "ANSI_X3.4-1968"}, true},
        {"C", {"", "", "", "", "C", "ANSI_X3.4-1968"}, true},
        {"POSIX in LC_ALL", {"", "", "POSIX", "", "en_US.UTF-8", "ANSI_X3.4-1968"}, true},
        {"a locale the system lacks", {"", "", "", "", "fr_FR", ""}, true},
        {"C.UTF-8", {"", "", "", "", "C.UTF-8", "UTF-8"}, false},
        {"a Latin-1 locale", {"", "", "", "", "de_DE", "ISO-8859-1"}, false},
        {"--charset", {"cp437", "", "", "", "C", "ANSI_X3.4-1968"}, false},
        {"VESTRAN_CHARSET", {"", "utf-8", "", "", "", "ANSI_X3.4-1968"}, false},
        {"an unknown VESTRAN_CHARSET decides nothing", {"", "latin1", "", "", "C", "ANSI_X3.4-1968"}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::CharsetUndecided(c.Sources), c.Asks) << c.What;
}

}  // namespace
