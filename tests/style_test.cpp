// SPDX-License-Identifier: MIT
#include "style/style.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/pc/console.h"
#include "platform/pc/runerror.h"
#include "platform/pc/video.h"
#include "testing/scripted.h"
#include "testing/vestran/home.h"
#include "vestran/app/load_style.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace {

using namespace style;
using namespace app;
using namespace state;
namespace fs = std::filesystem;

// Copies the whole record, including the bytes past each string's current length, so comparing two
// results is stricter than comparing fields. Two pointers cannot convert to elements, so the
// braces select the vector's range constructor.
std::vector<std::uint8_t> BytesOf(const StyleRecord& s) {
    auto p = reinterpret_cast<const std::uint8_t*>(&s);
    return {p, p + sizeof s};
}

// The stream buffer iterators deliver every byte, whitespace included. A file that cannot be
// opened gives an empty vector, which fails a comparison with a record.
std::vector<std::uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncation matters when a test writes the same name twice: a shorter second write must leave
// only its own bytes.
void WriteBytes(const fs::path& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Differs from DefaultStyle() only in Title and Creator, which is enough for a byte comparison to
// tell which file was loaded.
StyleRecord NamedStyle(const char* title) {
    StyleRecord s = DefaultStyle();
    s.Title = title;
    s.Creator = "Tester";
    return s;
}

// The default header written out by hand, byte for byte.
std::vector<std::uint8_t> ExpectedDefaultTemplate() {
    std::vector<std::uint8_t> t;
    auto add = [&](std::initializer_list<int> bytes) {
        for (int b : bytes) t.push_back(static_cast<std::uint8_t>(b));
    };
    auto repeat = [&](int ch, int n) {
        t.insert(t.end(), static_cast<std::size_t>(n), static_cast<std::uint8_t>(ch));
    };
    add({0, 9, ' ', 213});
    repeat(205, 64);
    add({184, 0, 5, 213});
    repeat(205, 10);
    add({184, 13});
    add({0, 9, ' ', 179, ' ', 0,  11,  '|', 'L', ' ', 0, 9,   179,
         0, 5, 179, ' ', 0,   13, '|', 'D', ' ', 0,   5, 179, 13});
    add({0, 9, ' ', 192});
    repeat(196, 64);
    add({217, 0, 5, 192});
    repeat(196, 10);
    add({217, 13});
    return t;
}

// Pins the record's layout by offset, because the tests here write and read style files as the raw
// record. A field that moves or changes size breaks it.
TEST(DefaultStyle, RecordBytes) {
    StyleRecord s = DefaultStyle();
    std::vector<std::uint8_t> b = BytesOf(s);
    ASSERT_EQ(b.size(), 1180u);

    EXPECT_EQ(b[0], 0);
    // Each string is a length byte followed by a fixed run of characters: 13 here, then the text
    // in bytes 2 to 14, with bytes 15 and 16 unused.
    EXPECT_EQ(b[1], 13);
    EXPECT_EQ(std::string(b.begin() + 2, b.begin() + 15), "Default Style");
    EXPECT_EQ(b[17], 14);
    EXPECT_EQ(std::string(b.begin() + 18, b.begin() + 32), "Orvel Kastamir");
    // The length is given because the text contains zero bytes, which would otherwise end it at
    // once. The literal is split before ENTER because its first E is a hex digit and would be
    // absorbed into the \x0D escape.
    const std::string pause = std::string(
        "\0\x05Press \0\x0E[\0\x0D"
        "ENTER\0\x0E] \0\x05to continue...",
        38);
    EXPECT_EQ(b[33], 38);
    EXPECT_EQ(std::string(b.begin() + 34, b.begin() + 34 + 38), pause);
    EXPECT_EQ(b[134], 8);
    EXPECT_EQ(std::string(b.begin() + 135, b.begin() + 143), "MmmDD-YY");
    EXPECT_EQ(b[149], 62);
    EXPECT_EQ(b[150], 15);
    EXPECT_EQ(b[151], 4);
    // The template length takes two bytes, low byte first: 194 + 0 * 256 = 194.
    EXPECT_EQ(b[152], 0);
    EXPECT_EQ(b[153], 194);
    EXPECT_EQ(b[154], 0);

    std::vector<std::uint8_t> expected = ExpectedDefaultTemplate();
    // The top and bottom lines take 4 + 64 + 4 + 10 + 2 = 84 bytes each and the middle one 26, so
    // 84 + 26 + 84 = 194.
    ASSERT_EQ(expected.size(), 194u);
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 155, b.begin() + 155 + 194), expected);

    // Everything behind the strings and the template is zero in a new record.
    for (std::size_t i = 155 + 194; i < b.size(); ++i) ASSERT_EQ(b[i], 0) << i;
    for (std::size_t i = 15; i < 17; ++i) EXPECT_EQ(b[i], 0) << i;
    for (std::size_t i = 34 + 38; i < 134; ++i) ASSERT_EQ(b[i], 0) << i;
    for (std::size_t i = 143; i < 149; ++i) EXPECT_EQ(b[i], 0) << i;
}

class StyleFiles : public ::testing::Test {
  protected:
    void WriteStyle(const char* name, const StyleRecord& s) { WriteBytes(dir_ / name, &s, sizeof s); }
    std::string ScreenRow(int row) { return fe_.CurrentFrame().Text(row); }

    testkit::TempHome home_{"vstyle"};
    // Initialised from home_, so it must stay declared after it.
    fs::path dir_ = home_.Dir();
    testkit::ScriptedFrontEnd fe_;
};

TEST_F(StyleFiles, LoadsTheConfiguredStyle) {
    StyleRecord mine = NamedStyle("Mine");
    mine.StyleFlags = 0xFE;  // bits nobody interprets come back as stored
    // Stored in lower case while the configuration asks in upper case, so the load also has to
    // find the name regardless of case.
    WriteStyle("mine.vss", mine);
    state::Config.StyleFileName = "MINE.VSS  ";  // trailing blanks are not part of the name
    LoadStyle();
    EXPECT_EQ(BytesOf(CurrentStyle), BytesOf(mine));
    EXPECT_EQ(state::Config.StyleFileName.str(), "MINE.VSS  ");
    EXPECT_FALSE(fs::exists(dir_ / "DEFAULT.VSS"));
}

TEST_F(StyleFiles, ShortFileFallsBackToDefaultVss) {
    StyleRecord mine = NamedStyle("Mine");
    WriteBytes(dir_ / "MINE.VSS", &mine, sizeof mine - 1);  // 1179 bytes
    // Titled differently from the built-in default, so the test can tell reading DEFAULT.VSS from
    // creating a new one.
    StyleRecord fallback = NamedStyle("Fallback");
    WriteStyle("DEFAULT.VSS", fallback);
    state::Config.StyleFileName = "MINE.VSS";
    LoadStyle();
    EXPECT_EQ(BytesOf(CurrentStyle), BytesOf(fallback));
    EXPECT_EQ(state::Config.StyleFileName.str(), "DEFAULT.VSS");
    EXPECT_EQ(ScreenRow(1), std::string(80, ' '));  // no notice
}

TEST_F(StyleFiles, LongerFileLoadsItsFirstRecord) {
    StyleRecord two[2] = {NamedStyle("First"), NamedStyle("Second")};
    WriteBytes(dir_ / "TWO.VSS", two, sizeof two);  // 2360 bytes
    state::Config.StyleFileName = "TWO.VSS";
    LoadStyle();
    EXPECT_EQ(BytesOf(CurrentStyle), BytesOf(two[0]));
    EXPECT_EQ(state::Config.StyleFileName.str(), "TWO.VSS");
}

// Both the configured file and DEFAULT.VSS are missing, so the built-in style is written to disk,
// made current and recorded in the configuration under the default name.
TEST_F(StyleFiles, NothingThereCreatesDefaultVssWithANotice) {
    state::Config.StyleFileName = "GONE.VSS";
    LoadStyle();
    EXPECT_EQ(state::Config.StyleFileName.str(), "DEFAULT.VSS");
    EXPECT_EQ(FileBytes(dir_ / "DEFAULT.VSS"), BytesOf(DefaultStyle()));
    EXPECT_EQ(BytesOf(CurrentStyle), BytesOf(DefaultStyle()));
    EXPECT_EQ(ScreenRow(1).substr(0, 50), "Unable To Load DEFAULT.VSS...  Creating New One...");
    // Creating the file must not leave anything behind at its replacement path.
    EXPECT_FALSE(fs::exists(platform::dos::ReplacementPath((dir_ / "DEFAULT.VSS").string())));
}

TEST_F(StyleFiles, UnreadableDefaultVssIsReplaced) {
    WriteBytes(dir_ / "DEFAULT.VSS", "junk", 4);
    state::Config.StyleFileName = "DEFAULT.VSS";
    LoadStyle();
    EXPECT_EQ(FileBytes(dir_ / "DEFAULT.VSS"), BytesOf(DefaultStyle()));
}

// The same creation as above, but with FreshConfig set no row of the screen may show a notice.
TEST_F(StyleFiles, FreshConfigurationCreatesSilently) {
    state::FreshConfig = true;
    state::Config.StyleFileName = "DEFAULT.VSS";
    LoadStyle();
    EXPECT_EQ(FileBytes(dir_ / "DEFAULT.VSS"), BytesOf(DefaultStyle()));
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(ScreenRow(row), std::string(80, ' ')) << row;
}

TEST_F(StyleFiles, UpgradeConvertsOnlyAStyleFileOfTheWrongSize) {
    // The old style file the conversion reads; its second line, 40, comes back as
    // MaxSubjectLength.
    std::ofstream(dir_ / "VESTRAN.STL") << " F\r\n40\r\nPress a key\r\n1\r\nline one\r\n";
    state::UpgradingFrom112 = true;
    state::Config.StyleFileName = "V112.VSS";

    StyleRecord kept = NamedStyle("Kept");
    WriteStyle("V112.VSS", kept);
    LoadStyle();
    EXPECT_EQ(BytesOf(CurrentStyle), BytesOf(kept));

    // Cutting the file to 100 bytes is what triggers the conversion; at the full 1180 bytes it was
    // loaded unchanged, although the old file was there too.
    WriteBytes(dir_ / "V112.VSS", &kept, 100);
    LoadStyle();
    // "Default" rather than "Default Style" shows that the values come from the conversion and not
    // from DefaultStyle().
    EXPECT_EQ(CurrentStyle.Title.str(), "Default");
    EXPECT_EQ(CurrentStyle.Creator.str(), "Unknown");
    EXPECT_EQ(CurrentStyle.MaxSubjectLength, 40);
    EXPECT_EQ(state::Config.StyleFileName.str(), "V112.VSS");
    EXPECT_EQ(fs::file_size(dir_ / "V112.VSS"), 1180u);
}

// No VESTRAN.STL is written here, so there is nothing to convert and the load ends at DEFAULT.VSS.
TEST_F(StyleFiles, UpgradeWithoutAnOldStyleFileFallsBack) {
    state::UpgradingFrom112 = true;
    state::FreshConfig = true;
    state::Config.StyleFileName = "V112.VSS";
    LoadStyle();
    EXPECT_EQ(state::Config.StyleFileName.str(), "DEFAULT.VSS");
    EXPECT_EQ(BytesOf(CurrentStyle), BytesOf(DefaultStyle()));
}

TEST_F(StyleFiles, DamagedTemplateLengthIsClamped) {
    StyleRecord s = DefaultStyle();
    // 60000 fits the two-byte field but exceeds the whole 1180-byte record. The read still
    // succeeds, and the length is limited instead of the file being refused.
    s.TemplateLength.set(60000);
    WriteStyle("BAD.VSS", s);
    StyleRecord read;
    ASSERT_TRUE(ReadStyleFile(state::HomeDirectory + "BAD.VSS", read));
    EXPECT_EQ(TemplateBytes(read), TemplateCapacity);
    EXPECT_LE(read.TemplateLength.get(), TemplateCapacity);
}

TEST_F(StyleFiles, ReadAndWriteRecords) {
    StyleRecord s = NamedStyle("Written");
    s.Reserved0 = 0x5A;
    // "Written" has seven characters, so this byte lies outside the title's text and survives only
    // if the record is copied whole.
    s.Title.Chars[14] = 0x77;  // bytes behind the length travel along
    ASSERT_EQ(WriteStyleFile(state::HomeDirectory + "OUT.VSS", s), 0);
    EXPECT_EQ(FileBytes(dir_ / "OUT.VSS"), BytesOf(s));

    StyleRecord back;
    ASSERT_TRUE(ReadStyleFile(state::HomeDirectory + "out.vss", back));
    EXPECT_EQ(BytesOf(back), BytesOf(s));
    EXPECT_FALSE(ReadStyleFile(state::HomeDirectory + "MISSING.VSS", back));
    // Zero means success, so a directory that does not exist must give some other code.
    EXPECT_NE(WriteStyleFile(state::HomeDirectory + "NODIR/OUT.VSS", s), 0);
}

TEST_F(StyleFiles, SaveStyleFailureEndsTheProgram) {
    // HomeDirectory is joined to file names by plain concatenation, so it needs its trailing
    // slash. The directory is never created, which makes the write in SaveStyle() fail.
    state::HomeDirectory = dir_.string() + "/nodir/";
    store::Table.SetDirectory(state::HomeDirectory);
    state::Config.StyleFileName = "DEFAULT.VSS";
    CurrentStyle = DefaultStyle();
    EXPECT_THROW(SaveStyle(), platform::RunTimeError);
}

}  // namespace
