// SPDX-License-Identifier: MIT
// The header file filter: what of VESTRAN.HDR reaches each output, and how
// its cursor moves become blanks in the ASCII one.
#include "vestran/news/header_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dos/dos.h"
#include "testing/vestran/home.h"
#include "tests/support/test_files.h"
#include "vestran/news/writers.h"
#include "vestran/state/state.h"

namespace fs = std::filesystem;
using namespace news;

namespace {

using testsupport::Bytes;
using testsupport::WriteAll;

// A std::string and not a plain literal, so that it can be joined with + and no hexadecimal escape
// runs on into the characters behind it.
const std::string Esc = "\x1b";

// The three outputs rendered into memory, in a home of their own.
class HeaderFileTest : public ::testing::Test {
  protected:
    // Also called by hand between the cases of the filter's table, so it must by itself bring back
    // everything an earlier case changed.
    void SetUp() override {
        out_ = NewsOutputs{};
        for (auto [o, text] :
             {std::pair{&out_.Ascii, &ascii_}, {&out_.Ansi, &ansi_}, {&out_.Avatar, &avatar_}}) {
            text->clear();
            // The output writes into the fixture's string through this pointer, and Enabled turns
            // the output on.
            o->Memory = text;
            o->Enabled = true;
        }
    }
    std::string Ascii() { return Flushed(ascii_); }
    std::string Ansi() { return Flushed(ansi_); }
    std::string Avt() { return Flushed(avatar_); }
    // The text must come in by reference: the flush fills the fixture's string, and a copy made
    // for the call would miss what was still waiting to be written.
    std::string Flushed(const std::string& text) {
        FlushOutputs(out_);
        return text;
    }

    // Must stay ahead of dir_, which is initialised from it; members are made in the order of
    // their declaration.
    testkit::TempHome home_{"vf"};
    fs::path dir_ = home_.Dir();
    NewsOutputs out_;
    std::string ascii_, ansi_, avatar_;
};

TEST_F(HeaderFileTest, TheHeaderFileFilter) {
    // For ASCII, an up move at a line end hides what follows until the next cursor forward, and
    // that one gives no blanks either: AB, up, CD, three forward and EF become ABEF. Elsewhere a
    // forward by 5 becomes five blanks.
    struct Case {
        const char* What;
        std::string File;
        std::string Ascii, Ansi, Avatar;  // before the closing bytes
    };
    const std::string cr = "\r\n";
    // In the overlong case ESC, the bracket and 255 of the 300 ones are dropped, 257 bytes
    // together; the other 45 ones and mZ come out as text.
    const Case cases[] = {
        {"screen clear, wrap mode and far left are dropped",
         Esc + "[2J" + Esc + "[?7h" + Esc + "[255D" + "Hi", "Hi", "Hi", "Hi"},
        {"a plain D is kept", "a" + Esc + "[2Db", "ab", "a" + Esc + "[2Db", "a" + Esc + "[2Db"},
        {"colours pass to ANSI and AVATAR only", Esc + "[1;31mRed" + Esc + "[0m", "Red",
         Esc + "[1;31mRed" + Esc + "[0m", Esc + "[1;31mRed" + Esc + "[0m"},
        {"cursor forward is blanks for ASCII", "X" + Esc + "[5CY", "X     Y", "X" + Esc + "[5CY",
         "X" + Esc + "[5CY"},
        {"cursor forward without a number is nothing", "X" + Esc + "[CY", "XY", "X" + Esc + "[CY",
         "X" + Esc + "[CY"},
        {"up at a line end leaves ASCII out until a cursor forward", "AB" + Esc + "[A\r\nCD" + Esc + "[3CEF",
         "ABEF", "AB" + Esc + "[A\r\nCD" + Esc + "[3CEF", "AB" + Esc + "[A\r\nCD" + Esc + "[3CEF"},
        {"up without a CR after it changes nothing", "AB" + Esc + "[AC", "ABC", "AB" + Esc + "[AC",
         "AB" + Esc + "[AC"},
        {"form feeds are skipped", "a\fb", "ab", "ab", "ab"},
        {"an open sequence at the end is not written", "ab" + Esc + "[1;3", "ab", "ab", "ab"},
        // Past 256 bytes it is no sequence: dropped, and what follows is text.
        {"an overlong sequence", "a" + Esc + "[" + std::string(300, '1') + "mZ",
         "a" + std::string(45, '1') + "mZ", "a" + std::string(45, '1') + "mZ",
         "a" + std::string(45, '1') + "mZ"},
        // A long text is written at the next byte, even a form feed.
        {"long text", std::string(201, 'a') + "\fb", std::string(201, 'a') + "\fb",
         std::string(201, 'a') + "\fb", std::string(201, 'a') + "\fb"},
    };
    for (const Case& c : cases) {
        // The set-up runs once for the whole test, so each case renews the outputs itself;
        // otherwise the text of one case would stand before that of the next.
        TearDown();
        SetUp();
        WriteAll(dir_ / "VESTRAN.HDR", c.File);
        // Some other colour than 7, so that the check at the end shows the header's closing bytes
        // really set it back.
        out_.CurrentAttr = 0x1E;
        IncludeHeaderFile(out_, state::HomePath(state::HeaderFileName));
        EXPECT_EQ(Ascii(), c.Ascii + cr) << c.What;
        EXPECT_EQ(Ansi(), c.Ansi + Esc + "[0m" + cr) << c.What;
        // 22, 1 and an attribute is AVATAR's way to set a colour, the counterpart of the ANSI
        // reset.
        EXPECT_EQ(Avt(), c.Avatar + Bytes({22, 1, 7}) + cr) << c.What;
        EXPECT_EQ(out_.CurrentAttr, 7) << c.What;
    }
}

TEST_F(HeaderFileTest, AHeaderFileLongerThanOneBlockIsReadWhole) {
    std::string file;
    // Three hundred lines make 4090 bytes, with a cursor move in each, so text or a sequence lost
    // between two reads would show.
    for (int n = 0; n < 300; ++n) file += "line " + std::to_string(n) + Esc + "[1C\r\n";
    WriteAll(dir_ / "VESTRAN.HDR", file);
    IncludeHeaderFile(out_, state::HomePath(state::HeaderFileName));
    std::string ascii;
    // Each move by one column becomes one blank before the line end.
    for (int n = 0; n < 300; ++n) ascii += "line " + std::to_string(n) + " \r\n";
    EXPECT_EQ(Ascii(), ascii + "\r\n");
    // ANSI gets the file byte for byte and the closing bytes once, after the last block and not
    // after each.
    EXPECT_EQ(Ansi(), file + Esc + "[0m\r\n");
}

TEST_F(HeaderFileTest, NoHeaderFileWritesNothing) {
    // Not even the closing bytes.
    IncludeHeaderFile(out_, state::HomePath(state::HeaderFileName));
    // This home has no VESTRAN.HDR, as nothing here wrote one. A missing header is no error, and
    // the outputs stay empty.
    EXPECT_EQ(Ascii(), "");
    EXPECT_EQ(Ansi(), "");
    EXPECT_EQ(Avt(), "");
}

}  // namespace
