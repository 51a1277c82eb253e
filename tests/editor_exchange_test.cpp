// SPDX-License-Identifier: MIT
// Bulletin text in and out of the editor: import, export and a whole edit in
// an external program (real scripts stand in for the user's editor), with
// the exchange file made fresh for every run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/pc/console.h"
#include "platform/pc/frontend.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/text.h"
#include "platform/pc/video.h"
#include "screen/helpers.h"
#include "screen/screen.h"
#include "style/markup.h"
#include "style/style.h"
#include "testing/scripted.h"
#include "testing/vestran/home.h"
#include "tests/support/test_files.h"
#include "vestran/editor/body.h"
#include "vestran/editor/editor.h"
#include "vestran/editor/exchange.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace {

namespace fs = std::filesystem;
namespace console = platform::console;
using style::Colour;
using testsupport::ReadAll;
using testsupport::WriteAll;

constexpr std::uint8_t Enter = 13, Esc = 27;

// ---- the conversions ----

TEST(ExchangeText, PlainTextLeavesOutEveryColourChange) {
    // A colour change is a 00h byte followed by its attribute, so both bytes have to go, even at
    // the end where no character follows.
    EXPECT_EQ(editor::PlainText(Colour(0x1E) + "ab" + Colour(0x4F) + " c" + Colour(0x07)), "ab c");
    EXPECT_EQ(editor::PlainText(""), "");
    // The explicit length keeps the 00h in the string. Built from the bare literal, it would stop
    // at that byte and test only "x".
    EXPECT_EQ(editor::PlainText(std::string("x\0", 2)), "x");  // an unfinished colour change
}

// The second case settles the order. A form feed, 76 letters and a form feed make 78 characters;
// cutting to 76 first would leave only 75 letters once the leading form feed was gone.
TEST(ExchangeText, ImportedLinesLoseFormFeedsBeforeTheyAreCut) {
    struct Case {
        std::string in, out;
    };
    const std::string hundred(100, 'x');
    // Control bytes are replaced rather than dropped where they would upset a stored line: 1Bh
    // becomes a backquote and 00h a blank. The cut is at 76 because a row of the area runs from
    // column 3 to 78.
    const Case cases[] = {
        {hundred, std::string(76, 'x')},
        {"\x0C" + std::string(76, 'a') + "\x0C", std::string(76, 'a')},
        {"a\x1B[1mb", "a`[1mb"},
        {std::string("a\0b", 3), "a b"},  // 00h would start a colour change
    };
    for (const Case& c : cases) EXPECT_EQ(editor::ImportedLine(c.in), c.out) << c.in;
}

class ReadTextLinesTest : public ::testing::Test {
  protected:
    void SetUp() override { testkit::ResetProgramState(); }

    std::vector<std::string> Read(const std::string& bytes, bool utf8) {
        WriteAll(dir_ / "t.txt", bytes);
        platform::dos::TextFile file;
        EXPECT_EQ(platform::dos::OpenText(file, (dir_ / "t.txt").string()), 0);
        std::vector<std::string> lines;
        EXPECT_EQ(editor::ReadTextLines(file, utf8, lines), 0);
        EXPECT_EQ(platform::dos::CloseText(file), 0);
        return lines;
    }

    testkit::TempDir temp_{"vreadlines"};
    const fs::path& dir_ = temp_.Dir();
};

// The choice between UTF-8 and code page 437 holds for the whole file, not line by line. In the
// "one bad byte" case the first line is valid UTF-8, yet the lone 82h on the second line makes
// both stay as they were read.
TEST_F(ReadTextLinesTest, Utf8TextBecomesCodePage437AndAnythingElseStaysBytes) {
    struct Case {
        const char* what;
        std::string file;
        bool utf8;
        std::vector<std::string> lines;
    };
    // Two of these have a place in code page 437, 82h for the accented letter and C4h for the line
    // piece. The euro sign has none and comes out as a question mark.
    const std::string eAcute = "\xC3\xA9", box = "\xE2\x94\x80", euro = "\xE2\x82\xAC";
    // Some literals are split in two because a hex escape takes in every hex digit that follows
    // it: "\xBF" directly before "a" would be read as one longer number. The same goes for "\x1A"
    // before "d".
    const Case cases[] = {
        {"utf-8 letters and lines",
         "caf" + eAcute + "\r\n" + box + box + "\r\n",
         true,
         {"caf\x82", "\xC4\xC4"}},
        {"no code page 437 form", "5" + euro + "\n", true, {"5?"}},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "a" +
             eAcute + "\n",
         true,
         {"a\x82"}},
        {"a tab stays a tab", "a\t" + eAcute + "\n", true, {"a\t\x82"}},
        {"code page 437 bytes", "caf\x82\r\n\xC9\xCD\xBB\r\n", true, {"caf\x82", "\xC9\xCD\xBB"}},
        {"one bad byte: all of it is 437", eAcute + "\r\n\x82\r\n", true, {"\xC3\xA9", "\x82"}},
        {"utf-8 not wanted", eAcute + "\n", false, {"\xC3\xA9"}},
        {"lone LF, lone CR, 1Ah ends",
         "a\nb\rc\x1A"
         "d\n",
         false,
         {"a", "b", "c"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.file, c.utf8), c.lines) << c.what;
}

// 22 is the number of rows in the area, screen rows 2 to 23, and also the number of line slots in
// a body.
TEST_F(ReadTextLinesTest, AtMost22LinesOf255Characters) {
    std::string file;
    for (int i = 1; i <= 30; ++i) file += "line " + std::to_string(i) + "\r\n";
    auto lines = Read(file, true);
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[21], "line 22");

    // 300 characters of two bytes each: cut after 255 characters, not bytes.
    std::string longLine;
    // A cut at 255 bytes would keep 127 characters and half of another. The 45 characters over the
    // limit are dropped and do not start a line of their own, which is why "next" is the second
    // line.
    for (int i = 0; i < 300; ++i) longLine += "\xC3\xA9";
    lines = Read(longLine + "\r\nnext\r\n", true);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(255, '\x82'));
    EXPECT_EQ(lines[1], "next");
    EXPECT_EQ(Read(std::string(300, 'z') + "\n", false)[0], std::string(255, 'z'));
}

TEST(FailureReason, SaysWhyAndWhereWithinTheField) {
    struct Case {
        int error;
        std::string name, reason;
    };
    const std::string deep = "/srv/bbs/" + std::string(40, 'd') + "/news.txt";
    const Case cases[] = {
        {3, "/x/y.txt", "           Path not found: /x/y.txt           "},
        {2, "/bbs/./a/../NEWS.TXT",
         "        File not found: /bbs/NEWS.TXT         "},  // as a sysop writes it
        {100, deep, "Disk read error: ..." + deep.substr(deep.size() - 26)},
        {7, "/x", "                 error 7: /x                  "},  // no words for it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editor::FailureReason(c.error, c.name), c.reason) << c.name;
        EXPECT_EQ(editor::FailureReason(c.error, c.name).size(), 46u);
    }
}

TEST_F(ReadTextLinesTest, AReadErrorIsNoEmptyText) {
    platform::dos::TextFile file;
    ASSERT_EQ(platform::dos::OpenText(file, "/proc/self/mem"), 0);
    std::vector<std::string> lines;
    EXPECT_EQ(editor::ReadTextLines(file, true, lines), platform::dos::error::DiskReadError);
}

TEST_F(ReadTextLinesTest, AHugeFileWithoutLineEndsIsNotReadThrough) {
    // 64 GiB of nothing, no line end anywhere: a sparse file takes no room.
    const fs::path huge = dir_ / "huge.txt";
    WriteAll(huge, "start");
    fs::resize_file(huge, std::uintmax_t{64} << 30);
    platform::dos::TextFile file;
    ASSERT_EQ(platform::dos::OpenText(file, huge.string()), 0);
    std::vector<std::string> lines;
    EXPECT_EQ(editor::ReadTextLines(file, false, lines), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "start" + std::string(250, '\0'));
    EXPECT_TRUE(platform::dos::TextLimitMet(file));
    // The 22 lines it can keep and a bounded skip, not the file.
    EXPECT_LE(lseek(file.Descriptor(), 0, SEEK_CUR), 2 << 20);
    EXPECT_EQ(platform::dos::CloseText(file), 0);

    // 22 short lines are not cut, nor are lines a little too long.
    std::string text;
    for (int i = 0; i < 22; ++i) text += std::string(3000, 'a') + "\r\n";
    EXPECT_EQ(Read(text + "more\r\n", false).size(), 22u);
    WriteAll(dir_ / "t.txt", text);
    ASSERT_EQ(platform::dos::OpenText(file, (dir_ / "t.txt").string()), 0);
    EXPECT_EQ(editor::ReadTextLines(file, false, lines), 0);
    EXPECT_FALSE(platform::dos::TextLimitMet(file));
}

// ---- the flows, on a screen with the editor's state set up ----

class ExchangeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        state::Config = state::DefaultConfig();
        state::CurrentStyle = style::DefaultStyle();
        state::CurrentStyle.DefaultColour = 0x0B;
        editor::ClearEditArea(0x07);
        // The editor as a key might find it: a cursor inside the area and a
        // current colour of the user's.
        console::GotoXY(10, 5);
        console::TextAttr = 0x1E;
    }
    void Type(const std::string& text) {
        for (char c : text) fe_.AddKey(static_cast<std::uint8_t>(c));
    }
    void ExpectEditorStateBack() {
        EXPECT_EQ(console::WhereX(), 10);
        EXPECT_EQ(console::WhereY(), 5);
        EXPECT_EQ(console::TextAttr, 0x1E);
        EXPECT_EQ(fe_.KeysLeft(), 0u);
    }
    int Beeps() const {
        int n = 0;
        for (const auto& t : fe_.Tones()) n += t.Hertz == 700;
        return n;
    }
    std::string Text(int column, int row, int count) const {
        return fe_.CurrentFrame().Text(row, column, count);
    }
    // An executable script in the test directory, named from the current
    // directory (the configured command line holds 20 characters).
    std::string Script(const std::string& name, const std::string& body) {
        WriteAll(dir_ / name, "#!/bin/sh\n" + body);
        chmod((dir_ / name).c_str(), 0755);
        return "./" + name;
    }

    // The home and the current directory: VESTRAN.TMP lives there.
    testkit::TempHome home_{"vexchange", testkit::TempDir::Enter::Yes};
    const fs::path dir_ = home_.Dir();
    testkit::ScriptedFrontEnd fe_;
    store::IndexEntry entry_{};
    store::BulletinBody body_{};
};

TEST_F(ExchangeTest, ImportReplacesTheTextInTheCurrentColour) {
    screen::WriteAt(3, 2, "old text", 0x0C);
    WriteAll(dir_ / "news.txt", "first\r\n\x1B[31mred\x0C\r\ntable | col1 | col2 |PA\r\n\r\n");
    Type("NEWS.TXT");  // found whatever its case
    fe_.AddKey(Enter);

    editor::ImportText(entry_, body_);

    EXPECT_EQ(entry_.LineCount, 4);  // the empty line at the end counts
    EXPECT_EQ(body_.Lines[0].str(), Colour(0x1E) + "first");
    EXPECT_EQ(body_.Lines[1].str(), Colour(0x1E) + "`[31mred");
    EXPECT_EQ(body_.Lines[3].str(), Colour(0x1E));
    EXPECT_EQ(Text(3, 2, 10), "first     ");
    // Bars are text: on screen as in the file, and so in the next capture.
    EXPECT_EQ(Text(3, 4, 24), "table | col1 | col2 |PA ");
    editor::CaptureBody(entry_, body_);
    EXPECT_EQ(body_.Lines[2].str(), Colour(0x1E) + "table | col1 | col2 |PA");
    EXPECT_EQ(fe_.CurrentFrame().At(3, 2).Attr, 0x1E);
    EXPECT_EQ(fe_.CurrentFrame().At(20, 12).Attr, 0x1E);  // the box is gone, the area cleared in it
    EXPECT_EQ(fe_.LastFrame().Text(12, 18, 46), "Please enter the full path and filename of the");
    ExpectEditorStateBack();
}

TEST_F(ExchangeTest, ImportOfAHugeFileTakesItsStartAndSaysSo) {
    const fs::path huge = dir_ / "huge.txt";
    WriteAll(huge, "first words");
    fs::resize_file(huge, std::uintmax_t{64} << 30);
    Type("huge.txt");
    fe_.AddKey(Enter);
    fe_.AddKey(' ');  // closes the notice
    editor::ImportText(entry_, body_);
    EXPECT_EQ(fe_.LastFrame().Text(15, 18, 46), "      The rest of the file was left out!      ");
    EXPECT_EQ(entry_.LineCount, 1);
    EXPECT_EQ(Text(3, 2, 12), "first words ");  // 00h comes in as a blank
    ExpectEditorStateBack();
}

TEST_F(ExchangeTest, AHugeFileFromTheExternalEditorIsReadAsFarAsAnImportAndSaysSo) {
    // The exchange file as an editor might leave it: a start, then 64 GiB.
    WriteAll(dir_ / "VESTRAN.TMP", "first words");
    chmod((dir_ / "VESTRAN.TMP").c_str(), 0600);
    fs::resize_file(dir_ / "VESTRAN.TMP", std::uintmax_t{64} << 30);
    fe_.AddKey(' ');  // closes the notice
    EXPECT_TRUE(editor::ReadBackExchangeFile(entry_, body_));
    EXPECT_EQ(fe_.LastFrame().Text(12, 25, 20), "The rest of the file");
    EXPECT_EQ(fe_.LastFrame().Text(13, 25, 13), "was left out!");
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(entry_.LineCount, 1);
    EXPECT_EQ(Text(3, 2, 12), "first words ");
    EXPECT_FALSE(fs::exists(dir_ / "VESTRAN.TMP"));
    EXPECT_EQ(fe_.KeysLeft(), 0u);
}

TEST_F(ExchangeTest, ImportOfAnEmptyFileLeavesAnEmptyArea) {
    screen::WriteAt(3, 2, "old text", 0x0C);
    WriteAll(dir_ / "empty.txt", "");
    Type("empty.txt");
    fe_.AddKey(Enter);
    editor::ImportText(entry_, body_);
    EXPECT_EQ(entry_.LineCount, 0);
    EXPECT_EQ(Text(3, 2, 8), "        ");
    EXPECT_EQ(fe_.CurrentFrame().At(3, 2).Attr, 0x1E);
    ExpectEditorStateBack();
}

TEST_F(ExchangeTest, ImportThatCannotReadKeepsTheText) {
    screen::WriteAt(3, 2, "keep me", 0x0C);
    fs::create_directory(dir_ / "adir");
    struct Case {
        std::string name, reason;
    };
    // The first read of /proc/self/mem fails (EIO): that is no empty file.
    const Case cases[] = {
        {"missing.txt", "File not found: "},
        // What is there but is no file says so, whatever the open said.
        {"adir", "Not a regular file: "},
        {"/dev/zero", "Not a regular file: /dev/zero"},
        {"/proc/self/mem", "Disk read error: /proc/self/mem"},
        {"/no/such/dir/x.txt", "Path not found: /no/such/dir/x.txt"},
    };
    for (const Case& c : cases) {
        const std::string& name = c.name;
        Type(name);
        fe_.AddKey(Enter);
        fe_.AddKey(' ');  // the key that closes the notice
        const int beeps = Beeps();
        editor::ImportText(entry_, body_);
        EXPECT_EQ(fe_.LastFrame().Text(15, 18, 46), "             Unable to load file!             ") << name;
        EXPECT_EQ(fe_.LastFrame().At(18, 15).Attr, 0x74);
        // Why, under it and inside the box, with as much of the path's end
        // as fits.
        const std::string reason = fe_.LastFrame().Text(16, 18, 46);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_NE(reason.find(name.substr(name.find_last_of('/') + 1)), std::string::npos) << reason;
        EXPECT_EQ(fe_.LastFrame().At(18, 16).Attr, 0x74);
        EXPECT_EQ(fe_.LastFrame().At(16, 16).Char, ' ');  // the box's edge is not written over
        EXPECT_EQ(fe_.LastFrame().At(64, 16).Char, ' ');
        EXPECT_EQ(Beeps(), beeps + 1);
        EXPECT_EQ(entry_.LineCount, 1);
        EXPECT_EQ(body_.Lines[0].str(), Colour(0x0C) + "keep me");
        EXPECT_EQ(Text(3, 2, 7), "keep me");
        ExpectEditorStateBack();
    }
    // Esc, or an empty name, leaves without a word.
    fe_.AddKey(Esc);
    fe_.AddKey(Enter);
    editor::ImportText(entry_, body_);
    editor::ImportText(entry_, body_);
    EXPECT_EQ(Text(3, 2, 7), "keep me");
    ExpectEditorStateBack();
}

TEST_F(ExchangeTest, ExportWritesTheBareCharactersInCodePage437) {
    screen::WriteAt(3, 2, "caf\x82", 0x0C);
    screen::WriteAt(7, 2, " \xC4\xC4", 0x4F);
    screen::WriteAt(3, 4, "third", 0x07);
    fe_.AddKey(Enter);  // the offered name: the home directory's BULLETIN.ASC

    editor::ExportText(entry_, body_);

    // 13 is the length of "/BULLETIN.ASC", so the comparison covers the offered name and nothing
    // of the field behind it.
    EXPECT_EQ(fe_.LastFrame().Text(15, 18, 46).substr(0, dir_.string().size() + 13),
              dir_.string() + "/BULLETIN.ASC");
    EXPECT_EQ(ReadAll(dir_ / "BULLETIN.ASC"), "caf\x82 \xC4\xC4\r\n\r\nthird\r\n");
    EXPECT_EQ(entry_.LineCount, 3);
    EXPECT_EQ(Text(3, 2, 7), "caf\x82 \xC4\xC4");
    ExpectEditorStateBack();
}

TEST_F(ExchangeTest, TheOfferedNameAlwaysFitsItsFieldWhole) {
    // A name cut at the field's 46 characters would name another file; the
    // bare name is the home's, wherever the program was started from.
    const std::string deep = dir_.string() + "/news-and-bulletins/";
    ASSERT_GT(deep.size() + 12, 46u);
    struct Case {
        std::string home;
        std::string offered;
    };
    const Case cases[] = {
        {dir_.string() + "/", dir_.string() + "/BULLETIN.ASC"},
        {"", "BULLETIN.ASC"},  // a home of "the current directory"
        {deep, "BULLETIN.ASC"},
    };
    for (const Case& c : cases) {
        state::HomeDirectory = c.home;
        store::Table.SetDirectory(state::HomeDirectory);
        EXPECT_EQ(editor::OfferedExportName(), c.offered) << c.home;
    }
}

TEST_F(ExchangeTest, ABareNameIsExportedToAndImportedFromTheHomeDirectory) {
    fs::create_directory(dir_ / "elsewhere");
    fs::current_path(dir_ / "elsewhere");
    screen::WriteAt(3, 2, "home text", 0x07);
    fe_.AddExtended(platform::scan::Home);  // the offered name out of the field
    for (int i = 0; i < 46; ++i) fe_.AddExtended(platform::scan::Del);
    fe_.AddKeys("MINE.TXT");
    fe_.AddKey(Enter);
    editor::ExportText(entry_, body_);
    EXPECT_EQ(ReadAll(dir_ / "MINE.TXT"), "home text\r\n");
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere" / "MINE.TXT"));

    WriteAll(dir_ / "IN.TXT", "from home\r\n");
    WriteAll(dir_ / "elsewhere" / "IN.TXT", "from elsewhere\r\n");
    fe_.AddKeys("IN.TXT");
    fe_.AddKey(Enter);
    editor::ImportText(entry_, body_);
    EXPECT_EQ(Text(3, 2, 9), "from home");
}

TEST_F(ExchangeTest, ExportWithNothingOrNowhereToWriteTellsSo) {
    fe_.AddKey(' ');
    editor::ExportText(entry_, body_);
    EXPECT_EQ(fe_.LastFrame().Text(12, 33, 16), "No text to save!");
    EXPECT_EQ(Beeps(), 1);
    ExpectEditorStateBack();

    screen::WriteAt(3, 2, "text", 0x07);
    WriteAll(dir_ / "kept.asc", "yesterday");
    chmod(dir_.c_str(), 0555);  // nothing can be made beside the file
    const bool root = geteuid() == 0;
    for (std::string name : {"/no/such/dir/x.asc", "kept.asc"}) {
        if (root && name == "kept.asc") continue;  // root writes anywhere
        Type(std::string(60, '\b') + name);
        fe_.AddKey(Enter);
        fe_.AddKey(' ');
        editor::ExportText(entry_, body_);
        EXPECT_EQ(fe_.LastFrame().Text(15, 18, 46), "            Unable to create file!            ") << name;
        EXPECT_EQ(fe_.LastFrame().Text(16, 18, 46),
                  name == "kept.asc" ? editor::FailureReason(5, (dir_ / "kept.asc").string())
                                     : "      Path not found: /no/such/dir/x.asc      ");
        ExpectEditorStateBack();
    }
    chmod(dir_.c_str(), 0755);
    EXPECT_EQ(ReadAll(dir_ / "kept.asc"), "yesterday");

    // The program's own files are never replaced by an export, under
    // their names or through a link; the box names the file.
    WriteAll(dir_ / "VESTRAN.DAT", "bodies");
    WriteAll(dir_ / "NIGHT.VSS", "a style");
    fs::create_directory(dir_ / "out");
    fs::create_symlink("../VESTRAN.DAT", dir_ / "out" / "news.txt");
    const std::pair<std::string, std::string> named[] = {
        {"vestran.dat", "/VESTRAN.DAT"}, {"NIGHT.VSS", "/NIGHT.VSS"}, {"out/news.txt", "/out/news.txt"}};
    for (const auto& [name, shownAs] : named) {
        Type(std::string(60, '\b') + name);
        fe_.AddKey(Enter);
        fe_.AddKey(' ');
        editor::ExportText(entry_, body_);
        EXPECT_EQ(fe_.LastFrame().Text(15, 18, 46), "      It is one of Vestran's own files:       ") << name;
        const std::string shown = fe_.LastFrame().Text(16, 18, 46);
        EXPECT_NE(shown.find(shownAs), std::string::npos) << shown;
    }
    EXPECT_TRUE(fs::is_symlink(dir_ / "out" / "news.txt"));
    EXPECT_EQ(ReadAll(dir_ / "VESTRAN.DAT"), "bodies");
    EXPECT_EQ(ReadAll(dir_ / "NIGHT.VSS"), "a style");
}

// ---- the external editor ----

class ExternalEditorTest : public ExchangeTest {
  protected:
    void Configure(const std::string& commandLine) {
        ASSERT_LE(commandLine.size(), 20u);
        state::Config.ExternalEditor = commandLine;
    }
    // Only the given slots are overwritten. Those behind them keep what an earlier run left, and
    // LineCount alone says where the text ends.
    void GiveBody(const std::vector<std::string>& lines) {
        for (std::size_t i = 0; i < lines.size(); ++i) body_.Lines[i].assign(lines[i]);
        entry_.LineCount = static_cast<std::uint8_t>(lines.size());
    }
    bool Run() { return editor::RunExternalEditor(entry_, body_); }
    fs::path Exchange() const { return dir_ / "VESTRAN.TMP"; }
};

// The command line becomes "./ed.sh -w", so the script sees the option as $1 and the exchange file
// as $2. In the tests without options the file is $1.
TEST_F(ExternalEditorTest, TheEditorGetsTheTextAndItsOptionsAndGivesItBack) {
    // The options go to the program as they were typed, the exchange file
    // last; what it saw is kept for the test.
    Configure(Script("ed.sh",
                     "echo \"$@\" > args\ncp \"$2\" seen\n"
                     "printf 'one\\r\\n\\r\\ntwo\\r\\n\\r\\n\\r\\n' > \"$2\"\n") +
              " -w");
    GiveBody({Colour(0x0E) + "old" + Colour(0x1F) + " one", "", Colour(0x07) + "\xC4"});

    EXPECT_TRUE(Run());

    EXPECT_EQ(ReadAll(dir_ / "args"), "-w VESTRAN.TMP\n");
    EXPECT_EQ(ReadAll(dir_ / "seen"), "old one\r\n\r\n\xC4\r\n");
    // The script writes five lines: "one", an empty one, "two" and two more empty ones. The empty
    // line between texts stays, the two at the end go, whereas an import would count all five.
    EXPECT_EQ(entry_.LineCount, 3);  // trailing empty lines dropped
    // No colour change is put in front, unlike after an import, so the line is drawn in whatever
    // colour is current. That is why the cell checked below has the style's default.
    EXPECT_EQ(body_.Lines[0].str(), "one");
    EXPECT_EQ(body_.Lines[1].str(), "");
    EXPECT_EQ(body_.Lines[2].str(), "two");
    EXPECT_FALSE(fs::exists(Exchange()));
    EXPECT_EQ(Text(3, 4, 5), "two  ");
    EXPECT_EQ(fe_.CurrentFrame().At(3, 4).Attr, 0x0B);  // the style's default colour
    EXPECT_EQ(fe_.BareHandovers(), 1);                  // the editor draws its own screen
    EXPECT_GE(fe_.NowMs(), 300u);
}

TEST_F(ExternalEditorTest, ADamagedLineCountGivesTheEditorNoMoreThanTheBody) {
    // The body on its own in memory, so that a read past its 22 lines is
    // caught by the sanitizer builds, not only by what the editor got.
    auto body = std::make_unique<store::BulletinBody>();
    for (int n = 0; n < store::BodyLines; ++n) body->Lines[n] = "line " + std::to_string(n + 1);
    entry_.LineCount = 200;
    Configure(Script("ed.sh", "cp \"$1\" seen\n"));
    EXPECT_TRUE(editor::RunExternalEditor(entry_, *body));
    std::string expected;
    for (int n = 1; n <= store::BodyLines; ++n) expected += "line " + std::to_string(n) + "\r\n";
    EXPECT_EQ(ReadAll(dir_ / "seen"), expected);
    EXPECT_EQ(entry_.LineCount, 22);
}

// The script's printf turns the octal escapes into UTF-8 bytes, for example 303 274 into C3 BC,
// which comes back as 81h. On the way out even 01h is written as the picture code page 437 shows
// for it.
TEST_F(ExternalEditorTest, OnAUtf8TerminalTheFileIsUtf8BothWays) {
    fe_.SetUtf8(true);
    Configure(
        Script("ed.sh", "cp \"$1\" seen\nprintf 'gr\\303\\274\\303\\237e \\342\\202\\254\\n' > \"$1\"\n"));
    GiveBody({Colour(0x07) + "caf\x82 \xC4\x01"});
    EXPECT_TRUE(Run());
    EXPECT_EQ(ReadAll(dir_ / "seen"), "caf\xC3\xA9 \xE2\x94\x80\xE2\x98\xBA\r\n");
    EXPECT_EQ(body_.Lines[0].str(),
              "gr\x81\xE1"
              "e ?");  // the euro sign has no CP437 form
}

TEST_F(ExternalEditorTest, UpperCaseNamesFindTheProgramAndLongOutputIsCut) {
    std::string lines;
    for (int i = 1; i <= 25; ++i) lines += "echo line" + std::to_string(i) + std::string(90, 'x') + "\n";
    std::string script = Script("myedit", "{\n" + lines + "} > \"$1\"\n");
    // Written by an older version, the command line is in capitals.
    Configure(platform::UpperCase(script));
    EXPECT_TRUE(Run());
    EXPECT_EQ(entry_.LineCount, 22);
    EXPECT_EQ(body_.Lines[21].str(), "line22" + std::string(70, 'x'));
}

TEST_F(ExternalEditorTest, TheTextComesBackThroughTheImportsFilter) {
    // Escapes and form feeds an editor leaves (or a file pasted into it)
    // are treated as an import treats them; an over-long line is cut the
    // same way, after its form feeds are gone.
    Configure(Script("esc.sh",
                     "printf 'clear \\033[2J screen\\r\\n\\014page\\014 two\\r\\n' > \"$1\"\n"
                     "printf '\\014%076d\\r\\n' 7 >> \"$1\"\n"));
    EXPECT_TRUE(Run());
    EXPECT_EQ(entry_.LineCount, 3);
    EXPECT_EQ(body_.Lines[0].str(), "clear `[2J screen");
    EXPECT_EQ(body_.Lines[1].str(), "page two");
    EXPECT_EQ(body_.Lines[2].str(), std::string(75, '0') + "7");
    EXPECT_EQ(Text(3, 2, 17), "clear `[2J screen");
}

// A save that fails after the external editor hands the text back to it:
// the second run gets what the first one gave, and saving then stores it.
TEST_F(ExternalEditorTest, AFailedSaveRunsTheEditorAgainWithTheText) {
    Configure(Script("twice.sh",
                     "n=$(cat runs 2>/dev/null || echo 0); n=$((n+1)); echo $n > runs\n"
                     "if [ $n = 1 ]; then printf 'typed\\r\\n' > \"$1\"; else cp \"$1\" seen; fi\n"));
    int saves = 0;
    std::string saved;
    const editor::SaveBulletin save =
        [&](store::IndexEntry&, const store::BulletinBody& body) -> std::optional<platform::RunTimeError> {
        if (++saves == 1) {
            platform::RunTimeError failure{5, 0, 0};
            failure.File.Path = (dir_ / "VESTRAN.DAT").string();
            return failure;
        }
        saved = body.Lines[0].str();
        return std::nullopt;
    };
    Type("S\r");        // the subject
    fe_.AddKey(Enter);  // Yes, save
    fe_.AddKey(' ');    // the box
    fe_.AddKey(Enter);  // Yes, save again
    EXPECT_TRUE(editor::EditBulletin(entry_, body_, save));
    EXPECT_EQ(fe_.KeysLeft(), 0u);
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(ReadAll(dir_ / "runs"), "2\n");
    EXPECT_EQ(ReadAll(dir_ / "seen"), "typed\r\n");
    EXPECT_EQ(saved, "typed");
    bool told = false;
    for (const testkit::Frame& f : fe_.Frames()) told |= f.Text(11, 11, 19) == "File access denied:";
    EXPECT_TRUE(told);
}

TEST_F(ExternalEditorTest, FailuresEndTheEditUnsaved) {
    struct Case {
        const char* what;
        std::string commandLine;
        std::string row12, row13;
        int column;  // of the message on row 13, 0 when none
        const char* message;
    };
    const std::string loading = "Loading external editor...";
    // There are two kinds of notice. A program that cannot start or reports an error gets a second
    // row with the reason; one that ends well but leaves no text, by emptying, blanking or
    // deleting the file, gets a single row.
    const Case cases[] = {
        {"exits with 1", Script("fails", "exit 1\n"), "Error loading editor!      ",
         "Editor returned errorlevel #1.", 0, ""},
        {"not there", "./nothere", "Error loading editor!      ", "Error (2):", 36, "File not found."},
        {"not runnable", Script("plain", ""), "Error loading editor!      ", "Error (5):", 36,
         "Access denied."},
        {"leaves nothing", Script("wipes", ": > \"$1\"\n"), "     No bulletin entered! ", "", 0, ""},
        {"leaves blank lines", Script("blank", "printf '\\n\\n' > \"$1\"\n"), "     No bulletin entered! ",
         "", 0, ""},
        {"removes it", Script("removes", "rm \"$1\"\n"), "     No bulletin entered! ", "", 0, ""},
    };
    // Script makes every file executable, so the right is taken away again once the table has been
    // built.
    chmod((dir_ / "plain").c_str(), 0644);
    for (const Case& c : cases) {
        Configure(c.commandLine);
        GiveBody({"text"});
        fe_.AddKey(' ');
        EXPECT_FALSE(Run()) << c.what;
        const testkit::Frame& f = fe_.LastFrame();
        // The text for a missing bulletin starts with blanks and sits one column further right
        // than the error text.
        const int at = c.row12[0] == ' ' ? 26 : 25;
        EXPECT_EQ(f.Text(12, at, static_cast<int>(c.row12.size())), c.row12) << c.what;
        EXPECT_EQ(f.At(26, 12).Attr, 0x71);
        if (!c.row13.empty()) {
            EXPECT_EQ(f.Text(13, 25, static_cast<int>(c.row13.size())), c.row13) << c.what;
        }
        if (c.column) {
            // One cell more than the message is compared, to see that it ends there.
            EXPECT_EQ(f.Text(13, c.column, static_cast<int>(std::string(c.message).size()) + 1),
                      std::string(c.message) + " ")
                << c.what;
        }
        EXPECT_EQ(fe_.KeysLeft(), 0u);
    }
}

TEST_F(ExternalEditorTest, TheExchangeFileIsAlwaysNewAndOurOwn) {
    // Appending instead of overwriting lets anything already in the file survive into the result,
    // and the copy is taken first to show what the editor was given.
    Configure(Script("ed.sh", "cp \"$1\" seen\necho fine >> \"$1\"\n"));
    // A leftover of a killed run is replaced, not appended to.
    WriteAll(Exchange(), "leftover\r\n");
    GiveBody({"mine"});
    EXPECT_TRUE(Run());
    EXPECT_EQ(ReadAll(dir_ / "seen"), "mine\r\n");

    // A link planted under the name is not written through.
    WriteAll(dir_ / "victim", "precious");
    fs::create_symlink(dir_ / "victim", Exchange());
    GiveBody({"mine"});
    EXPECT_TRUE(Run());
    EXPECT_EQ(ReadAll(dir_ / "victim"), "precious");
    EXPECT_EQ(ReadAll(dir_ / "seen"), "mine\r\n");

    // Only this user may read the draft.
    Configure(Script("ed2.sh", "stat -c %a \"$1\" > mode\necho x > \"$1\"\n"));
    EXPECT_TRUE(Run());
    EXPECT_EQ(ReadAll(dir_ / "mode"), "600\n");

    // Not a file to replace: told in the box like a program that cannot start.
    fs::create_directory(Exchange());
    fe_.AddKey(' ');
    EXPECT_FALSE(Run());
    EXPECT_EQ(fe_.LastFrame().Text(13, 25, 25), "Error (5): Access denied.");
    // Three children for the three runs that succeeded: the directory in the way was noticed
    // before the editor was started.
    EXPECT_EQ(fe_.ChildrenRun(), 3);
    fs::remove(Exchange());

    // Another user's file is neither written nor removed (root can give one away).
    if (geteuid() != 0) return;
    WriteAll(Exchange(), "theirs");
    // Root could write to this file regardless of its mode, so the refusal must come from a look
    // at the owner.
    ASSERT_EQ(chown(Exchange().c_str(), 65534, 65534), 0);
    fe_.AddKey(' ');
    EXPECT_FALSE(Run());
    EXPECT_EQ(ReadAll(Exchange()), "theirs");
    EXPECT_EQ(fe_.ChildrenRun(), 3);
}

// Here the owner changes while the editor runs, so the check before the start cannot notice it.
// The file has to be checked again when it is read back, and the edit then ends as if nothing had
// been entered.
TEST_F(ExternalEditorTest, AFileSwappedForAnotherUsersIsNotReadBack) {
    if (geteuid() != 0) GTEST_SKIP() << "needs a file of another user";
    Configure(Script("swap.sh", "rm \"$1\"\necho stolen > \"$1\"\nchown 65534 \"$1\"\n"));
    GiveBody({"mine"});
    fe_.AddKey(' ');
    EXPECT_FALSE(Run());
    EXPECT_EQ(fe_.LastFrame().Text(12, 26, 26), "     No bulletin entered! ");
}

}  // namespace
