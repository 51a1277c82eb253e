/*
 * Checks how a terminal type name is judged able or unable to address the cursor. Entry builds
 * compiled terminfo entries in memory, and the fixture installs them in a temporary directory that
 * TERMINFO points to, so the lookup finds them by name. A readable entry decides the answer by its
 * cursor addressing string, while an unknown name or a damaged entry counts as able.
 */
#include "platform/terminal_type.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/test_files.h"

namespace {

using platform::TerminalTypeAddressesCursor;

// A compiled terminfo entry: the header, names, booleans, numbers (16 or
// 32 bits), string offsets and a string table. cupOffset is string
// capability 10's offset, -1 for a terminal without cursor addressing.
std::string Entry(const std::string& names, int stringCount, int cupOffset, bool extendedNumbers = false) {
    std::string e;
    auto shortLe = [&e](int v) {
        e += static_cast<char>(v & 0xFF);
        e += static_cast<char>((v >> 8) & 0xFF);
    };
    const int boolCount = 2, numCount = 3;
    // The octal magic number selects the width of the numbers section: 0432 for 16 bits, 01036 for
    // 32.
    shortLe(extendedNumbers ? 01036 : 0432);
    // The size includes the terminating zero byte, so "vtest-short" with 11 characters is stored
    // as 12.
    shortLe(static_cast<int>(names.size()) + 1);
    shortLe(boolCount);
    shortLe(numCount);
    shortLe(stringCount);
    shortLe(8);
    e += names;
    e += '\0';
    e += std::string(boolCount, '\1');
    // The 12-byte header and 2 booleans are even, so the names decide the padding:
    // "vtest-cup|cursor addressing" takes 28 bytes with its zero and needs none, while the
    // vtest-cup2 names take 29 and need one.
    if (e.size() % 2 != 0) e += '\0';
    for (int i = 0; i < numCount; ++i) {
        shortLe(80);
        if (extendedNumbers) shortLe(0);
    }
    // An offset of -1 is stored as FF FF and marks an absent string.
    for (int i = 0; i < stringCount; ++i) shortLe(i == 10 ? cupOffset : (i == 9 ? 0 : -1));
    // Offset 4 is where the second string starts. The length is explicit because the zero byte
    // between the strings would otherwise cut the table short.
    e += std::string("\x1b[H\0\x1b[%p", 8);
    return e;
}

class TerminalTypeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testsupport::MakeTempDir("vestran-terminfo");
        // Entries are filed under the first letter of their name, and Install creates no
        // directories, so test names have to begin with v.
        std::filesystem::create_directories(dir_ / "v");
        setenv("TERMINFO", dir_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("TERMINFO");
        std::filesystem::remove_all(dir_);
    }
    void Install(const std::string& name, const std::string& bytes) {
        testsupport::WriteAll(dir_ / name.substr(0, 1) / name, bytes);
    }
    std::filesystem::path dir_;
};

TEST_F(TerminalTypeTest, DumbAndEntriesWithoutCursorAddressingCannot) {
    EXPECT_FALSE(TerminalTypeAddressesCursor("dumb"));
    Install("vtest-nocup", Entry("vtest-nocup|no cursor addressing", 20, -1));
    EXPECT_FALSE(TerminalTypeAddressesCursor("vtest-nocup"));
    // An entry that ends its strings before cursor addressing lacks it too.
    Install("vtest-short", Entry("vtest-short", 5, 4));
    // With five strings the offsets stop at index 4, so the cursor offset passed to Entry is never
    // written.
    EXPECT_FALSE(TerminalTypeAddressesCursor("vtest-short"));
}

TEST_F(TerminalTypeTest, EntriesWithCursorAddressingCan) {
    // Odd and even name lengths (the numbers start on an even byte), 16-
    // and 32-bit numbers.
    Install("vtest-cup", Entry("vtest-cup|cursor addressing", 20, 4));
    Install("vtest-cup2", Entry("vtest-cup2|cursor addressing", 20, 4));
    Install("vtest-wide", Entry("vtest-wide|32-bit numbers", 20, 4, true));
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
    // 12 header bytes, 10 for the name, 2 booleans and 6 for the numbers make 30, so the cut falls
    // just before the string offsets. Whole, this entry would give false; true shows it was taken
    // as damaged.
    Install("vtest-cut", Entry("vtest-cut", 20, -1).substr(0, 30));
    EXPECT_TRUE(TerminalTypeAddressesCursor("vtest-cut"));
}

TEST_F(TerminalTypeTest, TheSystemDatabaseIsRead) {
    // ncurses-base has these on every Debian system; elsewhere nothing to see.
    if (!std::filesystem::exists("/lib/terminfo/d/dumb") &&
        !std::filesystem::exists("/usr/share/terminfo/d/dumb"))
        GTEST_SKIP() << "no terminfo database";
    unsetenv("TERMINFO");
    EXPECT_TRUE(TerminalTypeAddressesCursor("ansi"));
    EXPECT_TRUE(TerminalTypeAddressesCursor("linux"));
}

}  // namespace
