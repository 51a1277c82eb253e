// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal_type.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/test_files.h"
#include "testing/machine.h"

namespace {

using platform::TerminalTypeAddressesCursor;

// A compiled terminfo entry: the header, names, booleans, numbers (16 or
// 32 bits), string offsets and a string table. cupOffset is string
// capability 10's offset, -1 for a terminal without cursor addressing.
std::string Entry(const std::string& names, int stringCount, int cupOffset, bool extendedNumbers = false) {
    std::string e;
    // Terminfo stores its shorts low byte first, whatever the byte order of the test machine. A -1
    // becomes FF FF, the mark of an absent string.
    auto shortLe = [&e](int v) {
        e += static_cast<char>(v & 0xFF);
        e += static_cast<char>((v >> 8) & 0xFF);
    };
    const int boolCount = 2, numCount = 3;
    // Both magic numbers are octal: 0432 is stored as the bytes 1A 01, 01036 as 1E 02. The second
    // announces 32-bit numbers, so it has to agree with the extra shorts written in the loop
    // below.
    shortLe(extendedNumbers ? 01036 : 0432);
    // The name size in the header counts the NUL that ends the names.
    shortLe(static_cast<int>(names.size()) + 1);
    shortLe(boolCount);
    shortLe(numCount);
    shortLe(stringCount);
    // The size of the string table, which must match the nine bytes appended at the end.
    shortLe(9);
    e += names;
    e += '\0';
    e += std::string(boolCount, '\1');
    // The numbers start on an even byte. With "vtest-cup|cursor addressing" the header, names, NUL
    // and booleans take 12 + 27 + 1 + 2 = 42 bytes and need no padding; the name with one more
    // letter makes 43 and gets one.
    if (e.size() % 2 != 0) e += '\0';
    for (int i = 0; i < numCount; ++i) {
        shortLe(80);
        // The high half of a 32-bit 80 is zero, so it follows as a second short.
        if (extendedNumbers) shortLe(0);
    }
    // Slot 10 gets cupOffset and slot 9 the start of the table. With a stringCount of 10 or less
    // slot 10 is never written and cupOffset has no effect.
    for (int i = 0; i < stringCount; ++i) shortLe(i == 10 ? cupOffset : (i == 9 ? 0 : -1));
    // The length is given because the text holds NULs that would otherwise end it early. The first
    // string takes four bytes, so the second starts at offset 4, the value the tests pass as
    // cupOffset.
    e += std::string("\x1b[H\0\x1b[%p\0", 9);
    return e;
}

// An entry with these string capabilities (by their number: cup 10, smcup
// 28, rmcup 40) and no others.
std::string EntryWith(const std::string& names, const std::map<int, std::string>& strings) {
    // The table is built before the header is written, because the header holds its size.
    std::string e, table;
    auto shortLe = [&e](int v) {
        e += static_cast<char>(v & 0xFF);
        e += static_cast<char>((v >> 8) & 0xFF);
    };
    // A map is sorted by key, so its last key sets the number of slots: 10, 28 and 40 give 41. The
    // map must not be empty, or rbegin() has nothing to point at.
    const int stringCount = strings.rbegin()->first + 1;
    std::vector<int> offsets(static_cast<std::size_t>(stringCount), -1);
    for (const auto& [index, value] : strings) {
        // The offset is taken before the string is appended, so it points at the first byte. A
        // 20-byte string at 0 and its NUL put the next string at 21.
        offsets[static_cast<std::size_t>(index)] = static_cast<int>(table.size());
        table += value;
        table += '\0';
    }
    shortLe(0432);
    shortLe(static_cast<int>(names.size()) + 1);
    shortLe(0);  // no booleans
    shortLe(0);  // no numbers
    shortLe(stringCount);
    shortLe(static_cast<int>(table.size()));
    e += names;
    e += '\0';
    // Without booleans the padding depends on the names alone: the 12 letters of "vtest-padded"
    // make 12 + 12 + 1 = 25 bytes, so one NUL is added.
    if (e.size() % 2 != 0) e += '\0';
    for (int offset : offsets) shortLe(offset);
    return e + table;
}

// Gives each test a terminfo database of its own in a temporary directory, which TERMINFO names
// while the test runs. Tests that want the system's database remove the variable themselves.
class TerminalTypeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testkit::ResetProgramState();
        // Entries lie in a subdirectory named after their first letter. Just "v" is made here and
        // Install makes none, so names passed to Install must start with v.
        std::filesystem::create_directories(dir_ / "v");
        // The last argument replaces a TERMINFO inherited from the environment.
        setenv("TERMINFO", dir_.c_str(), 1);
    }
    void TearDown() override { unsetenv("TERMINFO"); }
    void Install(const std::string& name, const std::string& bytes) {
        testsupport::WriteAll(dir_ / name.substr(0, 1) / name, bytes);
    }
    testkit::TempDir temp_{"vterminfo"};
    // Taken from temp_, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    const std::filesystem::path& dir_ = temp_.Dir();
};

// An unknown type would be taken for one that can, so a false answer here means that the type was
// recognised or its entry was read.
TEST_F(TerminalTypeTest, DumbAndEntriesWithoutCursorAddressingCannot) {
    EXPECT_FALSE(TerminalTypeAddressesCursor("dumb"));
    Install("vtest-nocup", Entry("vtest-nocup|no cursor addressing", 20, -1));
    EXPECT_FALSE(TerminalTypeAddressesCursor("vtest-nocup"));
    // An entry that ends its strings before cursor addressing lacks it too.
    Install("vtest-short", Entry("vtest-short", 5, 4));
    // The entry has slots 0 to 4; number 10 lies past its end, and the offset 4 given to Entry is
    // never stored.
    EXPECT_FALSE(TerminalTypeAddressesCursor("vtest-short"));
}

TEST_F(TerminalTypeTest, EntriesWithCursorAddressingCan) {
    // Odd and even name lengths (the numbers start on an even byte), 16-
    // and 32-bit numbers.
    Install("vtest-cup", Entry("vtest-cup|cursor addressing", 20, 4));
    Install("vtest-cup2", Entry("vtest-cup2|cursor addressing", 20, 4));
    // Three 32-bit numbers take 12 bytes instead of 6. A reader that counted them as 16-bit would
    // be three slots off and find the -1 of slot 7 in place of slot 10.
    Install("vtest-wide", Entry("vtest-wide|32-bit numbers", 20, 4, true));
    // Guards against a true answer that comes from rejecting the wide format: an entry that cannot
    // be read is taken for ANSI.
    Install("vtest-wide-no", Entry("vtest-wide-no|32-bit numbers", 20, -1, true));
    EXPECT_TRUE(TerminalTypeAddressesCursor("vtest-cup"));
    EXPECT_TRUE(TerminalTypeAddressesCursor("vtest-cup2"));
    EXPECT_TRUE(TerminalTypeAddressesCursor("vtest-wide"));
    EXPECT_FALSE(TerminalTypeAddressesCursor("vtest-wide-no"));
}

TEST_F(TerminalTypeTest, UnknownTypesAndDamagedEntriesAreTakenForAnsi) {
    EXPECT_TRUE(TerminalTypeAddressesCursor(nullptr));
    EXPECT_TRUE(TerminalTypeAddressesCursor(""));
    EXPECT_TRUE(TerminalTypeAddressesCursor("vtest-not-in-any-database"));
    EXPECT_TRUE(TerminalTypeAddressesCursor("../v/vtest-nocup"));
    Install("vtest-garbage", "not a terminfo entry");
    EXPECT_TRUE(TerminalTypeAddressesCursor("vtest-garbage"));
    // The first 30 bytes are the header, names, booleans and numbers (12 + 10 + 2 + 6), so all
    // string offsets are gone. The whole entry would answer false because of its -1; a true answer
    // shows that the cut was noticed.
    Install("vtest-cut", Entry("vtest-cut", 20, -1).substr(0, 30));
    EXPECT_TRUE(TerminalTypeAddressesCursor("vtest-cut"));
}

TEST_F(TerminalTypeTest, TheSystemDatabaseIsRead) {
    // ncurses-base has these on every Debian system; elsewhere nothing to see.
    if (!std::filesystem::exists("/lib/terminfo/d/dumb") &&
        !std::filesystem::exists("/usr/share/terminfo/d/dumb"))
        GTEST_SKIP() << "no terminfo database";
    // SetUp pointed TERMINFO at the empty test directory; without it the lookup reaches the
    // system's entries.
    unsetenv("TERMINFO");
    struct Case {
        const char* Term;
        int Colours;
        bool Bce, Shapes, Visibility, ColumnAddress, RowAddress, InsertCharacter, DeferredWrap;
        const char* AlternateScreen;
    } cases[] = {
        {"xterm-256color", 256, true, true, true, true, true, true, true, "\x1b[?1049h\x1b[22;0;0t"},
        {"screen", 8, false, false, true, true, true, true, true, "\x1b[?1049h"},
        {"linux", 8, true, false, true, true, true, true, true, ""},
        {"vt100", 0, false, false, false, false, false, false, true, ""},
        {"ansi", 8, false, false, false, true, true, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Term);
        const platform::TerminalCapabilities caps = platform::ReadTerminalCapabilities(c.Term);
        // AddressesCursor is true for unknown types as well, so Known is what shows that an entry
        // was found.
        EXPECT_TRUE(caps.Known);
        EXPECT_TRUE(caps.AddressesCursor);
        EXPECT_EQ(caps.Colours, c.Colours);
        EXPECT_EQ(caps.EraseInColour, c.Bce);
        EXPECT_EQ(caps.CursorShapes, c.Shapes);
        EXPECT_EQ(caps.CursorVisibility, c.Visibility);
        EXPECT_EQ(caps.ColumnAddress, c.ColumnAddress);
        EXPECT_EQ(caps.RowAddress, c.RowAddress);
        EXPECT_EQ(caps.InsertCharacter, c.InsertCharacter);
        EXPECT_EQ(caps.DeferredWrap, c.DeferredWrap);
        EXPECT_EQ(caps.EnterAlternateScreen, c.AlternateScreen);
        // The two strings go together: a terminal without a string to enter the alternate screen
        // must have none to leave it.
        EXPECT_EQ(caps.LeaveAlternateScreen.empty(), *c.AlternateScreen == '\0');
    }
}

TEST_F(TerminalTypeTest, XtermAndItsKinAreAskedToResizeOthersAreNot) {
    if (!std::filesystem::exists("/lib/terminfo/x/xterm-256color") &&
        !std::filesystem::exists("/usr/share/terminfo/x/xterm-256color"))
        GTEST_SKIP() << "no terminfo database";
    unsetenv("TERMINFO");
    struct Case {
        const char* Term;
        bool XtermLike;
    } cases[] = {
        {"xterm-256color", true}, {"xterm-nosuch-entry", true},  // by its name alone
        {"screen", false},        {"linux", false},
        {"vt100", false},         {"syncterm", false},
        {nullptr, false},
    };
    // The name decides, not the database: an xterm name without an entry counts, while "syncterm",
    // which merely ends in "term", does not.
    for (const Case& c : cases)
        EXPECT_EQ(platform::ReadTerminalCapabilities(c.Term).XtermLike, c.XtermLike)
            << (c.Term ? c.Term : "none");
}

TEST_F(TerminalTypeTest, StringsComeWithoutTheirPadding) {
    // The $<...> parts are delays meant for the program that sends the string, in milliseconds
    // with optional flags. Sent as they stand they would show up as text on the screen.
    Install("vtest-padded", EntryWith("vtest-padded", {{10, "\x1b[%i%p1%d;%p2%dH$<5>"},
                                                       {28, "\x1b[?1049h$<50/*>"},
                                                       {40, "\x1b[?1049l$<2>"}}));
    const platform::TerminalCapabilities caps = platform::ReadTerminalCapabilities("vtest-padded");
    EXPECT_TRUE(caps.Known);
    EXPECT_EQ(caps.EnterAlternateScreen, "\x1b[?1049h");
    EXPECT_EQ(caps.LeaveAlternateScreen, "\x1b[?1049l");
    // Nothing the entry does not have: no colours, no cursor shapes.
    EXPECT_EQ(caps.Colours, 0);
    EXPECT_FALSE(caps.CursorShapes);
    EXPECT_FALSE(caps.CursorVisibility);
}

TEST_F(TerminalTypeTest, ColumnAndRowAddressOnlyInTheirAnsiForm) {
    // hpa is string 8, vpa string 127.
    Install("vtest-ansi-moves",
            EntryWith("vtest-ansi-moves",
                      {{10, "\x1b[%i%p1%d;%p2%dH"}, {8, "\x1b[%i%p1%dG"}, {127, "\x1b[%i%p1%dd"}}));
    // These strings move the cursor too, but not by the ANSI sequences ending in G and d, so they
    // must not be reported.
    Install("vtest-other-moves",
            EntryWith("vtest-other-moves",
                      {{10, "\x1b[%i%p1%d;%p2%dH"}, {8, "\x1b&a%p1%dC"}, {127, "\x1b&a%p1%dY"}}));
    const platform::TerminalCapabilities ansi = platform::ReadTerminalCapabilities("vtest-ansi-moves");
    EXPECT_TRUE(ansi.ColumnAddress);
    EXPECT_TRUE(ansi.RowAddress);
    const platform::TerminalCapabilities other = platform::ReadTerminalCapabilities("vtest-other-moves");
    // The entry was read, so the two false answers below come from the form of its strings and not
    // from a failed lookup.
    EXPECT_TRUE(other.Known);
    EXPECT_FALSE(other.ColumnAddress);
    EXPECT_FALSE(other.RowAddress);
}

}  // namespace
