// SPDX-License-Identifier: MIT
// Conversion of version 1.12 text data: the old colour codes, the style file
// and the bulletins, and when LoadIndex starts the conversion.
#include "vestran/store/upgrade.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/pc/frontend.h"
#include "platform/pc/runerror.h"
#include "style/dates.h"
#include "style/style.h"
#include "testing/scripted.h"
#include "testing/vestran/home.h"
#include "tests/support/test_files.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace fs = std::filesystem;
using namespace store;
using state::ConversionColour;

namespace {

using testsupport::ReadAll;
using testsupport::WriteAll;

// Ends every line with CR LF, the last one too, as in a DOS text file. An empty string gives an
// empty line.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

// A colour change in the new format: a zero byte, then the attribute, so 1Fh becomes 00 1F. The
// braces build the string from two characters; a literal starting with a NUL would come out empty.
std::string Colour(int attr) { return std::string{'\0', static_cast<char>(attr)}; }

// Each test writes old text files into a temporary home, converts them and looks at the new
// records. The scripted date is fixed because unreadable old dates become today's, and Today()
// must name the same day.
class UpgradeTest : public ::testing::Test {
  protected:
    void SetUp() override { fe_.SetToday({2026, 12, 22, 2}); }

    fs::path File(const char* name) const { return dir_ / name; }

    // Converts an old data file and loads what it became.
    void ConvertAndLoad(const std::string& oldText) {
        WriteAll(File("VESTRAN.DAT"), oldText);
        // A failed ASSERT leaves just this helper, not the test that called it, so the tests check
        // Table.Count() before they look at entries.
        ASSERT_EQ(ConvertData112(home_), 0);
        Table.LoadIndex();
    }

    // Entries and lines count from 1 here, while the array of lines starts at 0.
    std::string BodyLine(int entry, int line) { return Table.ReadBody(entry).Lines[line - 1].str(); }

    style::StyleRecord ConvertStyle(const std::string& stlText) {
        WriteAll(File("VESTRAN.STL"), stlText);
        // EXPECT and not ASSERT, because ASSERT can be used only in functions that return nothing.
        EXPECT_EQ(ConvertStyle112(home_, "V112.VSS"), 0);
        style::StyleRecord style{};
        std::string bytes = ReadAll(File("V112.VSS"));
        EXPECT_EQ(bytes.size(), sizeof style);
        // Copied only when the size is exact. A file of another size fails the check above and
        // leaves the record all zero.
        if (bytes.size() == sizeof style) std::memcpy(&style, bytes.data(), sizeof style);
        return style;
    }

    static style::DayNumber Today() { return style::DateToDayNumber(2026, 12, 22); }

    testkit::TempHome homeDir_{"vupgrade"};
    const fs::path dir_ = homeDir_.Dir();
    // TempHome sets state::HomeDirectory, so homeDir_ must stay declared before this member and
    // dir_.
    const std::string home_ = state::HomeDirectory;
    testkit::ScriptedFrontEnd fe_;
};

// One conversion: the current colour before it, the old text, the text expected and the current
// colour it leaves behind.
struct ColourCase {
    std::uint8_t Before;
    std::string Old;
    std::string Converted;
    std::uint8_t After;
};

TEST(OldColourCodes, BecomeColourChanges) {
    // An old code is a backquote, a foreground and a background, the reverse of the digits in the
    // attribute: `F1 is foreground 15 on 1, so 1Fh. An X keeps that half of the current colour:
    // `X4 after 0Eh gives 4Eh.
    const ColourCase cases[] = {
        {0x00, "`F1", Colour(0x1F), 0x1F},
        {0x0E, "`X4", Colour(0x4E), 0x4E},
        {0x1E, "`4X", Colour(0x14), 0x14},
        {0x3C, "`xx", Colour(0x3C), 0x3C},
        {0x00, "`f1", Colour(0x1F), 0x1F},  // lower case is a foreground only
        {0x00, "`1f", Colour(0x01), 0x01},
        {0x00, "`FA", Colour(0x0F), 0x0F},  // the old background was one decimal digit
        {0xAC, "`XX", Colour(0x0C), 0x0C},  // ... also when taken from the current colour
        {0x00, "`Z9", Colour(0x90), 0x90},  // anything else is 0
        {0x07, "ab`E0cd`X1!", "ab" + Colour(0x0E) + "cd" + Colour(0x1E) + "!", 0x1E},
        {0x07, "no codes", "no codes", 0x07},
        {0x07, "end`1", "end`1", 0x07},  // a backquote without two characters stays
    };
    for (const auto& c : cases) {
        // The current colour is shared by successive conversions and would otherwise carry over
        // from the row before.
        ConversionColour = c.Before;
        EXPECT_EQ(ConvertOldColours(c.Old), c.Converted) << c.Old;
        EXPECT_EQ(ConversionColour, c.After) << c.Old;
    }
}

TEST(OldColourCodes, AreNeverCutInHalf) {
    ConversionColour = 0;
    std::string old = std::string(254, 'a') + "`F1";
    // A colour change takes two bytes and the limit is 255: after 254 letters one byte is left, so
    // the change is dropped whole. Half of it would make the next byte read as an attribute.
    EXPECT_EQ(ConvertOldColours(old), std::string(254, 'a'));
    EXPECT_EQ(ConversionColour, 0x1F);  // the code still counts for what follows
    // With 253 letters the change ends exactly at byte 255 and stays.
    EXPECT_EQ(ConvertOldColours(std::string(253, 'a') + "`F1"), std::string(253, 'a') + Colour(0x1F));
    EXPECT_EQ(ConvertOldColours(std::string(300, 'b')), std::string(255, 'b'));
    // The limit can be given: after three letters one of four bytes is left, again too few.
    EXPECT_EQ(ConvertOldColours("abc`F1", 4), "abc");
}

TEST_F(UpgradeTest, StyleFileFieldsComeFromTheOldLines) {
    // The colour carries over from call to call, so it is set here rather than left to whichever
    // test ran before.
    ConversionColour = 0x00;
    style::StyleRecord s = ConvertStyle(Lines({
        "`B0",
        "40",
        "`50Press `E0[`D0ENTER`E0] `X0to continue...",
        "3",
        "`XX\xd5\xcd\xcd\xb8 |L",
        "`90\xd4\xcd\xcd\xbe",
    }));
    // The first line is a colour code, stored as its attribute: `B0 is 0Bh, or 11.
    EXPECT_EQ(s.DefaultColour, 11);
    EXPECT_EQ(s.MaxSubjectLength, 40);
    // The last change repeats 14 because `X0 keeps the foreground that `E0 set before it; the D0
    // around ENTER has been replaced by then.
    EXPECT_EQ(s.PauseString.str(), Colour(5) + "Press " + Colour(14) + "[" + Colour(13) + "ENTER" +
                                       Colour(14) + "] " + Colour(14) + "to continue...");
    EXPECT_EQ(s.TitleBarColour, 3);
    // The template starts from 07h whatever the pause string left.
    std::string expected = Colour(0x07) + "\xd5\xcd\xcd\xb8 |L\r" + Colour(0x09) + "\xd4\xcd\xcd\xbe\r";
    // `XX keeps both halves of 07h, and each line ends in a lone CR instead of CR LF. The two
    // lines take 10 and 7 bytes, so the length is 17.
    ASSERT_EQ(s.TemplateLength.get(), expected.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Template), expected.size()), expected);
    // The old file has no lines for the title, the creator, the date picture and the flags, so
    // these get fixed values.
    EXPECT_EQ(s.Title.str(), "Default");
    EXPECT_EQ(s.Creator.str(), "Unknown");
    EXPECT_EQ(s.DatePicture.str(), "MmmDD-YY");
    EXPECT_EQ(s.StyleFlags, 0);
    EXPECT_EQ(s.Reserved0, 0);
    // Left by `90 on the last template line: foreground 9 on 0.
    EXPECT_EQ(ConversionColour, 0x09);
}

TEST_F(UpgradeTest, StyleFieldsThatDoNotReadAreZero) {
    // A code with one character, a word where a number belongs, and an end before the fourth line.
    // The pause string still converts its complete code and keeps the incomplete one as text.
    style::StyleRecord s = ConvertStyle(Lines({"`a", "wide", "`F1`X"}));
    EXPECT_EQ(s.DefaultColour, 0);
    EXPECT_EQ(s.MaxSubjectLength, 0);
    EXPECT_EQ(s.PauseString.str(), Colour(0x1F) + "`X");
    EXPECT_EQ(s.TitleBarColour, 0);
    EXPECT_EQ(s.TemplateLength.get(), 0);
}

TEST_F(UpgradeTest, AnOversizedTemplateKeepsWhatFitsWithoutSplittingAColourChange) {
    std::vector<std::string> lines = {"`F0", "62", "pause", "4"};
    for (int i = 0; i < 5; ++i) lines.push_back(std::string(200, 'a'));  // 5 x 201 = 1005 bytes
    lines.push_back(std::string(19, 'b') + "`E1cc");                     // the change would take 1025-1026
    lines.push_back("never");
    style::StyleRecord s = ConvertStyle(Lines(lines));
    // The letters b fill bytes 1006 to 1024. The change no longer fits, and nothing after it may
    // be stored either, although a single c or a shorter piece of the last line might seem to.
    ASSERT_EQ(s.TemplateLength.get(), 1024);
    // The CR of the fifth line, at index 5 x 201 - 1.
    EXPECT_EQ(s.Template[1004], 13);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Template) + 1005, 19), std::string(19, 'b'));
    EXPECT_EQ(s.Template[1024], 0);
}

TEST_F(UpgradeTest, NoOldStyleFileWritesNothing) {
    // The result is an error code: 0 after a conversion, 2 when the old file is not there.
    EXPECT_EQ(ConvertStyle112(home_, "V112.VSS"), 2);
    EXPECT_FALSE(fs::exists(File("V112.VSS")));
}

TEST_F(UpgradeTest, BulletinsKeepTheirOrderSubjectsDatesAndLines) {
    // Gives `X4 in the first bulletin its foreground: 0Eh becomes 4Eh.
    ConversionColour = 0x0E;
    ConvertAndLoad(Lines({
        "text before the first bulletin",
        ":First subject",
        "Jan05-96",
        "`X4red background",
        "",
        "^",
        "last line",
        ":Second",
        "Dec31-99",
        "only line",
    }));
    ASSERT_EQ(Table.Count(), 2);
    EXPECT_EQ(Table.Entry(1).Subject.str(), "First subject");
    EXPECT_EQ(Table.Entry(1).Date.get(), style::DateToDayNumber(1996, 1, 5));
    EXPECT_EQ(Table.Entry(1).DataRecord, 1);
    // Of the four text lines three are left: the empty line and the ^ together make one blank
    // line.
    EXPECT_EQ(Table.Entry(1).LineCount, 3);
    EXPECT_EQ(Table.Entry(1).ReadingDelay, 0);
    EXPECT_EQ(BodyLine(1, 1), Colour(0x4E) + "red background");
    EXPECT_EQ(BodyLine(1, 2), "");
    EXPECT_EQ(BodyLine(1, 3), "last line");
    EXPECT_EQ(Table.Entry(2).Subject.str(), "Second");
    EXPECT_EQ(Table.Entry(2).Date.get(), style::DateToDayNumber(1999, 12, 31));
    // Data records count from 1 in the order of the old file, so each entry points at its own
    // body.
    EXPECT_EQ(Table.Entry(2).DataRecord, 2);
    EXPECT_EQ(Table.Entry(2).LineCount, 1);
    EXPECT_EQ(BodyLine(2, 1), "only line");
    // The date of the first entry, although the second carries a later one.
    EXPECT_EQ(Table.NewestDate(), style::DateToDayNumber(1996, 1, 5));
    // Bodies and index entries have fixed sizes, 5038 and 76 bytes, so a file's length tells how
    // many it holds.
    EXPECT_EQ(fs::file_size(File("VESTRAN.DAT")), 2 * 5038u);
    EXPECT_EQ(fs::file_size(File("VESTRAN.IDX")), 2 * 76u);
}

TEST_F(UpgradeTest, TheOldSignatureLineIsDropped) {
    // The signature is recognised behind its colour code, and the ^ before it remains as a blank
    // line. In the second bulletin a line that starts the same way is followed by another, so it
    // is ordinary text.
    ConvertAndLoad(Lines(
        {":Signed", "Feb14-97", "text", "^", "`70--- The SysOp", ":Unsigned", "Feb14-97", "--- x", "more"}));
    ASSERT_EQ(Table.Count(), 2);
    EXPECT_EQ(Table.Entry(1).LineCount, 2);
    EXPECT_EQ(BodyLine(1, 1), "text");
    EXPECT_EQ(BodyLine(1, 2), "");
    // Only the last line is a signature.
    EXPECT_EQ(Table.Entry(2).LineCount, 2);
}

TEST_F(UpgradeTest, OldDatesThatDoNotParseAreToday) {
    struct DateCase {
        std::string Text;
        style::DayNumber Expected;
    };
    // Month names must match in case, the day takes two digits, and nothing may follow the year. A
    // date that breaks one of these rules does not lose its bulletin; it is dated today.
    const DateCase cases[] = {
        {"Jan05-96", style::DateToDayNumber(1996, 1, 5)},
        {"Sep30/85", style::DateToDayNumber(1985, 9, 30)},  // the sixth character is not looked at
        {"jan05-96", Today()},
        {"JAN05-96", Today()},
        {"Jan5-96", Today()},
        {"Jan45-96", Today()},
        {"Jan05-96 ", Today()},
        {"Jan05-9x", Today()},
        {"Xyz05-96", Today()},
        {"", Today()},
    };
    std::vector<std::string> lines;
    for (const auto& c : cases) {
        lines.push_back(":" + c.Text);
        // The line after the subject is taken as the date even when it is empty, as in the last
        // case.
        lines.push_back(c.Text);
        lines.push_back("body");
    }
    ConvertAndLoad(Lines(lines));
    // Must hold before the loop, which uses the table's count to index the cases.
    ASSERT_EQ(Table.Count(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < Table.Count(); ++i) {
        EXPECT_EQ(Table.Entry(i + 1).Date.get(), cases[i].Expected) << "\"" << cases[i].Text << "\"";
    }
}

TEST_F(UpgradeTest, TheOldFileIsKeptAsVestranOldReplacingAnEarlierOne) {
    std::string old = Lines({":Kept", "Mar01-95", "line"});
    WriteAll(File("VESTRAN.OLD"), "from an earlier attempt");
    ConvertAndLoad(old);
    // Byte for byte the old text, with nothing left of the file that stood there before.
    EXPECT_EQ(ReadAll(File("VESTRAN.OLD")), old);
    ASSERT_EQ(Table.Count(), 1);
    EXPECT_EQ(Table.Entry(1).Subject.str(), "Kept");
}

TEST_F(UpgradeTest, WhatDoesNotFitTheRecordsIsDropped) {
    std::vector<std::string> lines;
    // Two bulletins more than the table takes, with subjects and lines too long for their fields.
    // The first also has more lines than a body holds.
    for (int b = 1; b <= 52; ++b) {
        lines.push_back(":Bulletin " + std::to_string(b) + " " + std::string(70, 's'));
        lines.push_back("Apr01-98");
        int bodyLines = b == 1 ? 25 : 1;
        for (int l = 1; l <= bodyLines; ++l)
            lines.push_back("line " + std::to_string(l) + " " + std::string(240, 'x'));
        // Past line 22 an old signature is dropped with the other lines; it
        // does not cost line 22.
        if (b == 1) lines.push_back("--- The SysOp");
    }
    ConvertAndLoad(Lines(lines));
    ASSERT_EQ(Table.Count(), MaxBulletins);
    EXPECT_EQ(fs::file_size(File("VESTRAN.DAT")), 50 * 5038u);
    EXPECT_EQ(Table.Entry(1).LineCount, 22);
    // Subjects are cut at 62 characters: "Bulletin 1 " takes 11, which leaves 51 of the 70
    // letters.
    EXPECT_EQ(Table.Entry(1).Subject.str(), "Bulletin 1 " + std::string(51, 's'));
    EXPECT_EQ(BodyLine(1, 22), ("line 22 " + std::string(240, 'x')).substr(0, 228));
    // The first 50 bulletins are kept; 51 and 52 are the ones dropped.
    EXPECT_EQ(Table.Entry(50).Subject.str().substr(0, 12), "Bulletin 50 ");
    EXPECT_EQ(Table.Entry(50).DataRecord, 50);
}

TEST_F(UpgradeTest, NoOldDataFileDoesNothing) {
    EXPECT_EQ(ConvertData112(home_), 2);
    // Neither a kept copy nor an index may appear when there was nothing to convert.
    EXPECT_FALSE(fs::exists(File("VESTRAN.OLD")));
    EXPECT_FALSE(fs::exists(File("VESTRAN.IDX")));
}

TEST_F(UpgradeTest, LoadIndexConvertsOnlyADataFileThatIsNotWholeBodies) {
    // The flag alone does not start a conversion; the length of the data file has a say too.
    state::UpgradingFrom112 = true;
    // Two whole bodies: current data, left alone.
    WriteAll(File("VESTRAN.DAT"), std::string(2 * 5038, '\0'));
    Table.LoadIndex();
    EXPECT_FALSE(fs::exists(File("VESTRAN.OLD")));
    EXPECT_EQ(fs::file_size(File("VESTRAN.DAT")), 2 * 5038u);

    // 10077 bytes of old text: converted.
    std::string old = Lines({":Old news", "Jun15-96"});
    while (old.size() + 7 < 10077) old += "body\r\n";
    // Fills up to one byte more than two whole bodies. The loop stops at 10071 bytes, so four
    // letters z and the CR LF make 10077.
    old += std::string(10077 - old.size() - 2, 'z') + "\r\n";
    ASSERT_EQ(old.size(), 10077u);
    WriteAll(File("VESTRAN.DAT"), old);
    Table.LoadIndex();
    EXPECT_EQ(ReadAll(File("VESTRAN.OLD")), old);
    ASSERT_EQ(Table.Count(), 1);
    EXPECT_EQ(Table.Entry(1).Subject.str(), "Old news");
    // The text has far more lines than a body holds, so the count stops at 22.
    EXPECT_EQ(Table.Entry(1).LineCount, 22);
    EXPECT_EQ(fs::file_size(File("VESTRAN.DAT")), 5038u);

    // Once converted, a later load finds whole bodies and converts nothing.
    WriteAll(File("VESTRAN.OLD"), "marker");
    Table.LoadIndex();
    EXPECT_EQ(ReadAll(File("VESTRAN.OLD")), "marker");
    EXPECT_EQ(Table.Count(), 1);
}

TEST_F(UpgradeTest, WithoutTheUpgradeFlagOldTextIsNeverConverted) {
    // These 19 bytes are no whole number of bodies, so with the flag set they would be converted.
    WriteAll(File("VESTRAN.DAT"), Lines({":Old", "Jan01-96", "x"}));
    Table.LoadIndex();
    EXPECT_FALSE(fs::exists(File("VESTRAN.OLD")));
    // Text that was not converted must not turn up as bulletins either.
    EXPECT_EQ(Table.Count(), 0);
}

}  // namespace
