// SPDX-License-Identifier: MIT
// The colour markup writers: the bytes each news output gets per element,
// the ANSI colour sequences, the template placeholders and repeats, the
// per-call buffering, and the screen renderer.
#include "style/markup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/dos/dos.h"
#include "platform/pc/console.h"
#include "platform/pc/video.h"
#include "style/dates.h"
#include "style/style.h"
#include "testing/machine.h"
#include "tests/support/test_files.h"
#include "vestran/news/writers.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace fs = std::filesystem;
using namespace style;
using namespace news;
using namespace state;
using namespace std::string_literals;

namespace {

using testsupport::Bytes;
using testsupport::ReadAll;

const std::string Esc = "\x1b";

std::string Avatar(std::uint8_t attr) { return Bytes({22, 1, attr}); }

// Three real output files in a temp directory; each test opens the ones it
// wants enabled.
class WriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testkit::ResetProgramState();
        temp_.emplace("vmarkup");
        dir_ = temp_->Dir();
        out_ = NewsOutputs{};
        style_ = DefaultStyle();
        bulletin_ = store::IndexEntry{};
        bulletin_.Subject = "Ten chars!";
        bulletin_.Date.set(DateToDayNumber(2000, 1, 1));
        out_.Style = &style_;
        out_.Bulletin = &bulletin_;
        out_.Newest = DateToDayNumber(2026, 12, 22);
        out_.BbsName = "Night Owl BBS";
        Open(out_.Ascii, "NEWS.ASC");
        Open(out_.Ansi, "NEWS.ANS");
        Open(out_.Avatar, "NEWS.AVT");
    }
    void TearDown() override {
        for (NewsOutput* o : {&out_.Ascii, &out_.Ansi, &out_.Avatar}) {
            if (o->File.IsOpen()) (void)platform::dos::Close(o->File);  // only cleaning up after the test
        }
        temp_.reset();
    }

    void Open(NewsOutput& o, const char* name) {
        ASSERT_EQ(platform::dos::Rewrite(o.File, (dir_ / name).string(), 1), 0);
        o.Enabled = true;
    }

    // What each file holds once the writer has written what it keeps.
    std::string Ascii() { return Flushed("NEWS.ASC"); }
    std::string Ansi() { return Flushed("NEWS.ANS"); }
    std::string Avt() { return Flushed("NEWS.AVT"); }
    std::string Flushed(const char* name) {
        FlushOutputs(out_);
        return ReadAll(dir_ / name);
    }

    // A fresh directory and fresh outputs for the next case of a table.
    void Fresh() {
        TearDown();
        SetUp();
    }

    std::optional<testkit::TempDir> temp_;  // a new one for each case of a table
    fs::path dir_;
    StyleRecord style_{};
    store::IndexEntry bulletin_{};
    NewsOutputs out_;
};

TEST(SgrSequence, BuildsTheShortestChangeFromTheCurrentAttribute) {
    struct Case {
        std::uint8_t From, To;
        const char* Expected;
    };
    const Case cases[] = {
        {0x00, 0x0F, "[1;37m"},  // bold and the colour
        {0x0F, 0x07, "[0m"},     // the reset alone gives grey on black
        {0x1F, 0x17, "[0;44m"},  // the reset takes the background too: set it again
        {0x07, 0x17, "[44m"},    // background only
        {0x09, 0x0C, "[31m"},    // both bright: colour only (PC red is ANSI 1)
        {0x0C, 0x04, "[0;31m"},  // reset, then the colour again
        {0x08, 0x00, "[0;30m"},  // dark grey to black
        {0x06, 0x0E, "[1m"},     // brown to yellow is the same colour made bold
        {0x1F, 0x07, "[0;40m"},  // a changed background is always named
        {0x07, 0x9F, "[1;44m"},  // bright background: the colour of its low bits
        {0x4E, 0x1E, "[44m"},    {0x00, 0x07, "[37m"}, {0x00, 0x3B, "[1;36;46m"},  // PC cyan is ANSI 6
        {0x07, 0x62, "[32;43m"},  // PC brown is ANSI 3, green 2
        {0x07, 0x05, "[35m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SgrSequence(c.From, c.To), Esc + c.Expected)
            << std::hex << int(c.From) << " -> " << int(c.To);
    }
}

TEST_F(WriterTest, AColourChangeIsAnSgrForAnsiASetAttributeForAvatarAndNothingForAscii) {
    WriteMarkup(out_, "\0\x0F"s + "A" + "\0\x0F"s + "B" + "\0\x07"s + "C", false);
    EXPECT_EQ(Ascii(), "ABC");
    // The repeated change costs ANSI nothing; AVATAR always gets the code.
    EXPECT_EQ(Ansi(), Esc + "[1;37mAB" + Esc + "[0mC");
    EXPECT_EQ(Avt(), Avatar(0x0F) + "A" + Avatar(0x0F) + "B" + Avatar(0x07) + "C");
    EXPECT_EQ(out_.CurrentAttr, 0x07);
}

TEST_F(WriterTest, AChangeToTheStartingAttributeGivesAnsiNothing) {
    WriteMarkup(out_, "\0\0x"s, false);
    EXPECT_EQ(Ansi(), "x");
    EXPECT_EQ(Avt(), Avatar(0x00) + "x");
}

TEST_F(WriterTest, TheCurrentAttributeCarriesOverFromOneCallToTheNext) {
    WriteMarkup(out_, "\0\x1E"s, false);
    WriteMarkup(out_, "\0\x1E"s + "x", false);
    WriteMarkup(out_, "\0\x0E"s, false);
    EXPECT_EQ(Ansi(), Esc + "[1;33;44mx" + Esc + "[40m");
    EXPECT_EQ(Avt(), Avatar(0x1E) + Avatar(0x1E) + "x" + Avatar(0x0E));
}

TEST_F(WriterTest, BlankAndEraseRuns) {
    struct Case {
        std::uint8_t StartAttr;
        std::string Markup;
        std::string Ascii, Ansi, Avatar;
    };
    const std::string erase = "\x08 \x08";
    const Case cases[] = {
        {0x07, "|F12", std::string(12, ' '), Esc + "[12C", Bytes({22, 25, 1, 32, 12})},
        // On a coloured background ANSI has to paint the blanks.
        {0x17, "|F12", std::string(12, ' '), std::string(12, ' '), Bytes({22, 25, 1, 32, 12})},
        {0x87, "|F03", "   ", "   ", Bytes({22, 25, 1, 32, 3})},
        {0x0F, "|F95", std::string(95, ' '), Esc + "[95C", Bytes({22, 25, 1, 32, 95})},
        {0x07, "|F05", "     ", Esc + "[5C", Bytes({22, 25, 1, 32, 5})},
        {0x07, "|f60", std::string(60, ' '), Esc + "[60C", Bytes({22, 25, 1, 32, 60})},
        // Not two digits: the bar goes, the rest is text.
        {0x07, "|Fx7", "Fx7", "Fx7", "Fx7"},
        {0x07, "|F1", "F1", "F1", "F1"},
        {0x07, "|F", "F", "F", "F"},
        {0x07, "|H03", erase + erase + erase, erase + erase + erase, erase + erase + erase},
        {0x17, "a|h02b", "a" + erase + erase + "b", "a" + erase + erase + "b", "a" + erase + erase + "b"},
        {0x07, "|H3x", "H3x", "H3x", "H3x"},
    };
    for (const Case& c : cases) {
        Fresh();
        out_.CurrentAttr = c.StartAttr;
        WriteMarkup(out_, c.Markup, false);
        EXPECT_EQ(Ascii(), c.Ascii) << c.Markup;
        EXPECT_EQ(Ansi(), c.Ansi) << c.Markup;
        EXPECT_EQ(Avt(), c.Avatar) << c.Markup;
        EXPECT_EQ(out_.CurrentAttr, c.StartAttr);
    }
}

TEST_F(WriterTest, PlaceholdersAndRepeatsInAndOutOfTemplateMode) {
    struct Case {
        std::string Markup;
        std::string On, Off;
    };
    const std::string subject = "Ten chars!";
    const Case cases[] = {
        {"|S", subject, "|S"},
        {"|s", subject, "|s"},
        {"[|L]", "[" + subject + std::string(52, ' ') + "]", "[|L]"},
        {"[|R]", "[" + std::string(52, ' ') + subject + "]", "[|R]"},
        {"|B", "Night Owl BBS", "|B"},
        {"|D", "Jan01-00", "|D"},
        {"|n", "Dec22-26", "|n"},
        {"v|V", "v1.20", "v|V"},
        {"a|Xb", "ab", "a|Xb"},  // not a placeholder: nothing
        {"a|", "a", "a|"},       // cut off
        {"!-@ ", std::string(10, '-') + std::string(52, ' '), "!-@ "},
        {"x!", "x", "x!"},
    };
    for (const Case& c : cases) {
        for (bool templateMode : {true, false}) {
            Fresh();
            WriteMarkup(out_, c.Markup, templateMode);
            const std::string& expected = templateMode ? c.On : c.Off;
            // No colours and no blank runs: the three outputs agree.
            EXPECT_EQ(Ascii(), expected) << c.Markup << " template " << templateMode;
            EXPECT_EQ(Ansi(), expected) << c.Markup << " template " << templateMode;
            EXPECT_EQ(Avt(), expected) << c.Markup << " template " << templateMode;
        }
    }
}

TEST_F(WriterTest, APaddingRepeatForASubjectLongerThanTheStyleAllowsRepeatsNothing) {
    style_.MaxSubjectLength = 20;
    bulletin_.Subject = "A subject of thirty-one letters";
    WriteMarkup(out_, "[!=@.]", true);
    EXPECT_EQ(Ascii(), "[" + std::string(31, '=') + "]");
}

TEST_F(WriterTest, MarkupWithoutColoursIsTheSameInAllThreeOutputs) {
    const std::string markup =
        "\x02 Line \xC4\xCD\xB3 with |H02controls\x0B"
        "J\x17\r\n!@|S|\x03";
    WriteMarkup(out_, markup, false);
    const std::string expected =
        "\x02 Line \xC4\xCD\xB3 with \x08 \x08\x08 \x08"
        "controls\x0B"
        "J\x17\r\n!@|S|\x03";
    EXPECT_EQ(Ascii(), expected);
    EXPECT_EQ(Ansi(), expected);
    EXPECT_EQ(Avt(), expected);
}

TEST_F(WriterTest, BytesAreTheSameOnEitherSideOfTheBufferBoundary) {
    // Grey and white alternate at every cell: the ANSI output grows faster
    // than the others, so its buffer crosses 200 bytes at other elements.
    for (int cells : {48, 49, 50, 51, 66, 67, 68, 76}) {
        Fresh();
        std::string markup, ascii, ansi, avt;
        out_.CurrentAttr = 0x07;
        for (int k = 0; k < cells; ++k) {
            const bool white = k % 2 == 0;
            const char ch = static_cast<char>('a' + k % 26);
            markup += Colour(white ? 0x0F : 0x07) + ch;
            ascii += ch;
            ansi += Esc + (white ? "[1m" : "[0m") + ch;
            avt += Avatar(white ? 0x0F : 0x07) + ch;
        }
        WriteMarkup(out_, markup, false);
        // Read before the files are closed: everything was written by the call.
        EXPECT_EQ(Ascii(), ascii) << cells;
        EXPECT_EQ(Ansi(), ansi) << cells;
        EXPECT_EQ(Avt(), avt) << cells;
    }
    for (int length : {199, 200, 201, 202, 401, 402}) {
        Fresh();
        const std::string text(length, 'x');
        WriteMarkup(out_, text, false);
        WriteMarkup(out_, "|F10", false);
        EXPECT_EQ(Ascii(), text + std::string(10, ' ')) << length;
        EXPECT_EQ(Ansi(), text + Esc + "[10C") << length;
        EXPECT_EQ(Avt(), text + Bytes({22, 25, 1, 32, 10})) << length;
    }
}

TEST_F(WriterTest, ADisabledOutputIsNeverOpenedOrWritten) {
    ASSERT_EQ(platform::dos::Close(out_.Ansi.File), 0);
    fs::remove(dir_ / "NEWS.ANS");
    out_.Ansi = NewsOutput{};
    const std::string everything = std::string(300, 'x') + "\0\x1F"s + "|F20|H02|S!x@y|B\r\n" + "\0\x07"s;
    WriteMarkup(out_, everything, true);
    WriteMarkup(out_, everything, false);
    WriteRaw(out_.Ansi, "raw");
    EXPECT_FALSE(out_.Ansi.File.IsOpen());
    EXPECT_EQ(out_.Ansi.Unwritten, 0u);
    EXPECT_FALSE(fs::exists(dir_ / "NEWS.ANS"));
    // The others are written as ever, and the attribute still follows.
    EXPECT_EQ(Ascii().substr(0, 300), std::string(300, 'x'));
    EXPECT_EQ(out_.CurrentAttr, 0x07);
}

TEST_F(WriterTest, AColourChangeCutOffByTheEndWritesNothingForIt) {
    WriteMarkup(out_, "ab\0"s, false);
    EXPECT_EQ(Ansi(), "ab");
    EXPECT_EQ(Avt(), "ab");
    EXPECT_EQ(out_.CurrentAttr, 0);
}

// ---- DrawMarkupLine ----

class DrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testkit::ResetProgramState();
        platform::console::ClrScr();
        platform::console::GotoXY(1, 5);
        platform::console::TextAttr = 0x07;
        CurrentStyle = DefaultStyle();
        store::Table.SetNewestDate(DateToDayNumber(2026, 12, 22));
    }
    // Row 5 from column 1 as characters.
    static std::string Row(int count) {
        std::string s;
        for (int x = 0; x < count; ++x) s += static_cast<char>(platform::CellChar(x, 4));
        return s;
    }
    static std::uint8_t AttrAt(int column) { return platform::CellAttr(column - 1, 4); }
};

TEST_F(DrawTest, ColoursAndTheUpperCaseCodesAreDrawn) {
    DrawMarkupLine("a\0\x1E"s + "b|F03c|Nd", store::Table.NewestDate(), CurrentStyle.DatePicture.str());
    EXPECT_EQ(Row(16), "ab   cDec22-26d ");
    EXPECT_EQ(AttrAt(1), 0x07);
    EXPECT_EQ(AttrAt(2), 0x1E);
    EXPECT_EQ(AttrAt(4), 0x1E);  // the blanks are in the current colour
    EXPECT_EQ(platform::console::TextAttr, 0x1E);
    EXPECT_EQ(platform::console::WhereX(), 16);
}

TEST_F(DrawTest, OtherCodesDrawNothingAndTheRepeatsAreText) {
    struct Case {
        std::string Markup, Shown;
    };
    const Case cases[] = {
        {"a|Sb|Lc", "abc"}, {"|f03x", "03x"},  // lower case is no code here: the bar and f go
        {"|Fxy!", "xy!"},                      // not digits: the two characters as text
        {"!-@ |B", "!-@ "}, {"ab\0"s, "ab"},  {"ab|", "ab"}, {"ab|F1", "ab"}, {"ab|F", "ab"},
    };
    for (const Case& c : cases) {
        SetUp();
        DrawMarkupLine(c.Markup, store::Table.NewestDate(), CurrentStyle.DatePicture.str());
        EXPECT_EQ(Row(static_cast<int>(c.Shown.size()) + 1), c.Shown + " ") << c.Markup;
        EXPECT_EQ(platform::console::WhereX(), static_cast<int>(c.Shown.size()) + 1) << c.Markup;
        EXPECT_EQ(platform::console::TextAttr, 0x07) << c.Markup;
    }
}

TEST_F(DrawTest, ControlBytesActOnTheCursor) {
    DrawMarkupLine("abc\x08X\rY", store::Table.NewestDate(), CurrentStyle.DatePicture.str());
    EXPECT_EQ(Row(4), "YbX ");
    EXPECT_EQ(platform::console::WhereX(), 2);
}

}  // namespace
