// SPDX-License-Identifier: MIT
// The compile run: template lines and their measure, the 80-column fix-up,
// the purges, the title block, what happens when an
// output cannot be written, and a whole run checked byte for byte.
#include "vestran/news/compile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/faults.h"
#include "platform/pc/frontend.h"
#include "platform/pc/runerror.h"
#include "style/dates.h"
#include "style/style.h"
#include "testing/scripted.h"
#include "testing/vestran/home.h"
#include "tests/support/test_files.h"
#include "vestran/app/compile_window.h"
#include "vestran/news/template.h"
#include "vestran/news/web_outputs.h"
#include "vestran/news/writers.h"
#include "vestran/state/bbs_codes.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace fs = std::filesystem;
using namespace style;
using namespace news;
using namespace state;
using namespace std::string_literals;
using app::CompileBulletins;

namespace {

using testsupport::Bytes;
using testsupport::ReadAll;
using testsupport::WriteAll;

const std::string Esc = "\x1b";

// ---- The fixture notation (tests/fixtures/compile/README.md) ----

std::string DecodeEscapes(const std::string& text, const std::string& where) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{') {
            const std::size_t star = text.find('*', i);
            std::size_t close = star;
            // The closing brace of the repeat, skipping escaped ones.
            while (close != std::string::npos && close < text.size()) {
                if (text[close] == '\\') {
                    close += 2;
                } else if (text[close] == '}') {
                    break;
                } else {
                    ++close;
                }
            }
            if (star == std::string::npos || close >= text.size())
                throw std::runtime_error("bad repeat: " + where);
            const int count = std::stoi(text.substr(i + 1, star - i - 1));
            const std::string unit = DecodeEscapes(text.substr(star + 1, close - star - 1), where);
            for (int k = 0; k < count; ++k) out += unit;
            i = close;
        } else if (c == '\\') {
            if (i + 1 >= text.size()) throw std::runtime_error("lone backslash: " + where);
            const char e = text[++i];
            switch (e) {
                case 'e': out += '\x1b'; break;
                case 'r': out += '\r'; break;
                case 'n': out += '\n'; break;
                case 'f': out += '\f'; break;
                case '\\':
                case '{':
                case '}': out += e; break;
                case 'x':
                    if (i + 2 >= text.size()) throw std::runtime_error("short \\x: " + where);
                    out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                    break;
                default: throw std::runtime_error("unknown escape: " + where);
            }
        } else {
            out += c;
        }
    }
    return out;
}

std::string LoadFixture(const std::string& name) {
    const fs::path path = fs::path(VESTRAN_SOURCE_DIR) / "tests/fixtures/compile" / name;
    std::ifstream in(path);
    if (!in) throw std::runtime_error("missing fixture " + path.string());
    std::string line, bytes;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        const std::string where = name + ":" + std::to_string(number);
        if (line.back() == ' ') throw std::runtime_error("trailing blank: " + where);
        bytes += DecodeEscapes(line, where);
    }
    return bytes;
}

// Where two byte strings first differ, for a readable failure.
std::string FirstDifference(const std::string& actual, const std::string& expected) {
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    if (at == actual.size() && at == expected.size()) return "equal";
    auto show = [at](const std::string& s) {
        std::string r;
        for (std::size_t k = at; k < s.size() && k < at + 24; ++k) {
            const auto b = static_cast<unsigned char>(s[k]);
            char buf[8];
            std::snprintf(buf, sizeof buf, b >= 32 && b < 127 ? "%c" : "\\x%02X", b);
            r += buf;
        }
        return r;
    };
    return "offset " + std::to_string(at) + ": got \"" + show(actual) + "\" want \"" + show(expected) + "\"";
}

// ---- A real directory for a compile run ----

class CompileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fe_.SetToday({2026, 12, 22, 2});
        platform::InstallFrontEnd(&fe_);

        state::Config.BbsName = "Night Owl BBS";
        state::Config.Signature = "SysOp";
        state::Config.PauseCode = "\x01";
        state::Config.AnsiFileName = Name("NEWS.ANS");
        state::Config.AsciiFileName = Name("NEWS.ASC");
        state::Config.AvatarFileName = Name("NEWS.AVT");
        state::Config.TodaysDatePlacement = 0;
        state::Config.OptionFlags = 1;  // AllowAbort

        CurrentStyle = DefaultStyle();
    }
    void TearDown() override { platform::InstallFrontEnd(nullptr); }

    std::string Name(const char* file) const { return (dir_ / file).string(); }
    std::string Read(const char* file) const { return ReadAll(dir_ / file); }

    static DayNumber Day(int y, int m, int d) { return DateToDayNumber(y, m, d); }
    static DayNumber Today() { return Day(2026, 12, 22); }

    // Adds a bulletin at the end of the table (the oldest place) with its
    // body as the next record of VESTRAN.DAT.
    void AddBulletin(const std::string& subject, DayNumber date, std::vector<std::string> lines,
                     int readingDelay = 0) {
        ASSERT_TRUE(store::Table.Add(store::IndexEntry{}));
        store::IndexEntry& e = store::Table.Entry(store::Table.Count());
        e.Date.set(date);
        e.Subject = subject;
        e.ReadingDelay = static_cast<std::uint8_t>(readingDelay);
        e.LineCount = static_cast<std::uint8_t>(lines.size());
        store::BulletinBody body{};
        for (std::size_t n = 0; n < lines.size(); ++n) body.Lines[n] = lines[n];
        const std::string data = Read("VESTRAN.DAT");
        e.DataRecord = static_cast<std::uint8_t>(data.size() / sizeof body + 1);
        WriteAll(dir_ / "VESTRAN.DAT", data + std::string(reinterpret_cast<const char*>(&body), sizeof body));
        store::Table.UpdateNewestDate();
    }

    void SetTemplate(const std::string& bytes) {
        std::memset(CurrentStyle.Template, 0, sizeof CurrentStyle.Template);
        std::memcpy(CurrentStyle.Template, bytes.data(), bytes.size());
        CurrentStyle.TemplateLength.set(static_cast<std::uint16_t>(bytes.size()));
    }

    // The input of the fixtures small.*.txt (and packages/*.txt): two
    // bulletins, a title bar in blue, the date line above the header, a
    // VESTRAN.HDR, a template line of exactly 80 columns on blue, a reading
    // delay of 3, the pause prompt after each bulletin, aborting off and a
    // clear screen at the end.
    void SmallHome() {
        state::Config.TodaysDatePlacement = 1;
        state::Config.OptionFlags = 0x06;  // PromptForEnter and ClearScreen; abort not allowed
        CurrentStyle.MaxSubjectLength = 20;
        CurrentStyle.DefaultColour = 0x0F;
        CurrentStyle.TitleBarColour = 1;
        CurrentStyle.PauseString = "\0\x0D"s + "More";
        SetTemplate("\0\x0B"s + "|L \0\x0D|D\r"s + "\0\x1E!=@-"s + std::string(60, '\xC4') + "\r" + "tail");
        AddBulletin("Welcome", Day(2026, 12, 20), {"\0\x0E"s + "Hello |F03there", "\0\x4F"s + "Red bar"}, 3);
        AddBulletin("Old news here", Day(2026, 12, 1), {"Plain"});
        WriteAll(dir_ / "VESTRAN.HDR", Esc + "[2J" + Esc + "[1;33mHi" + Esc + "[3Cthere\r\n");
    }

    // Files the run may have left beside the news files.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs the compile with one key for its closing prompt.
    void Compile() {
        fe_.AddKey(' ');
        CompileBulletins();
        EXPECT_EQ(fe_.KeysLeft(), 0u);
    }

    testkit::TempHome home_{"vc"};
    fs::path dir_ = home_.Dir();
    testkit::ScriptedFrontEnd fe_;
};

// ---- MeasureTemplateLine ----

TEST_F(CompileTest, MeasureCountsTheVisibleColumnsOfATemplateLine) {
    CurrentStyle.MaxSubjectLength = 40;
    CurrentStyle.DatePicture = "Ddd, DD.MM.YYYY";  // cut to 14: "Ddd, DD.MM.YYY"
    struct Case {
        std::string Line;
        int Width;
    };
    const Case cases[] = {
        {"", 0},
        {"abc \xCD\xB3", 6},
        {"\0\x1F"s + "ab" + "\0\x0D"s, 2},  // colour changes take no room
        {"!=", 0},
        {"@ ", 40},
        {"[!-@ ]", 42},  // the two repeats make the subject width
        {"|L|R", 80},
        {"|S", 0},
        {"|D", 14},
        {"|N", 14},
        {"v|V", 5},
        {"|F12x", 13},
        {"|Fxy", 3},  // no run: F, x and y are text
        {"`\x01\x02"
         "ab",
         2},         // a colour code of 1.12 data
        {"|B", 13},  // what the writer puts there: the board name
        {"|l", 40},
        {"a|Qb", 2},
        {"abcd|H02", 2},
        {"ab|", 2},
        {"ab@", 2},  // a bare "@" at the end: no padding character, nothing written
        {"|S@", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeasureTemplateLine(c.Line, CurrentStyle, Config.BbsName.str()), c.Width) << c.Line;
}

// ---- The header template ----

class HeaderTest : public CompileTest {
  protected:
    void SetUp() override {
        CompileTest::SetUp();
        out_ = NewsOutputs{};
        entry_ = store::IndexEntry{};
        entry_.Subject = "Hello";
        entry_.Date.set(Day(2026, 12, 20));
        out_.Style = &CurrentStyle;
        out_.Bulletin = &entry_;
        out_.BbsName = "Night Owl BBS";
        for (auto [o, name] : {std::pair{&out_.Ascii, "A"}, {&out_.Ansi, "B"}, {&out_.Avatar, "C"}}) {
            ASSERT_EQ(platform::dos::Rewrite(o->File, Name(name), 1), 0);
            o->Enabled = true;
        }
    }
    void TearDown() override {
        for (NewsOutput* o : {&out_.Ascii, &out_.Ansi, &out_.Avatar}) {
            if (o->File.IsOpen()) (void)platform::dos::Close(o->File);  // only cleaning up after the test
        }
        CompileTest::TearDown();
    }
    std::string Ascii() { return Flushed("A"); }
    std::string Ansi() { return Flushed("B"); }
    std::string Avt() { return Flushed("C"); }
    std::string Flushed(const char* name) {
        FlushOutputs(out_);
        return Read(name);
    }

    store::IndexEntry entry_{};
    NewsOutputs out_;
};

TEST_F(HeaderTest, TheDefaultTemplateIsThreeLinesOf79Columns) {
    const std::string dbl(64, '\xCD'), sgl(64, '\xC4');
    const std::string expected = " \xD5" + dbl + "\xB8\xD5" + std::string(10, '\xCD') + "\xB8\r\n" +
                                 " \xB3 Hello" + std::string(57, ' ') + " \xB3\xB3 Dec20-26 \xB3\r\n" +
                                 " \xC0" + sgl + "\xD9\xC0" + std::string(10, '\xC4') + "\xD9\r\n";
    WriteTemplateHeader(out_);
    EXPECT_EQ(Ascii(), expected);
    for (std::size_t at = 0, end; (end = expected.find("\r\n", at)) != std::string::npos; at = end + 2) {
        EXPECT_EQ(end - at, 79u);
    }
    // Each line ends in CR LF in the coloured outputs too: no fix-up.
    EXPECT_EQ(Ansi().find(Esc + "[A"), std::string::npos);
    EXPECT_EQ(Avt().find(Bytes({22, 3})), std::string::npos);
}

TEST_F(HeaderTest, An80ColumnLineOnBlackIsFollowedByTheCursorFixUp) {
    SetTemplate("\0\x07"s + std::string(80, 'x') + "\r" + "y\r" + "after the last line end");
    WriteTemplateHeader(out_);
    // ASCII: the terminal wrapped, the next line follows directly.
    EXPECT_EQ(Ascii(), std::string(80, 'x') + "y\r\n");
    EXPECT_EQ(Ansi(), Esc + "[37m" + std::string(80, 'x') + " " + Esc + "[A\r\n" + "y\r\n");
    EXPECT_EQ(Avt(), Bytes({22, 1, 7}) + std::string(80, 'x') + Bytes({22, 3, 13, 10}) + "y\r\n");
}

TEST_F(HeaderTest, An80ColumnLineOnAColouredBackgroundRepaintsAfterTheFixUp) {
    // 60 characters and the two repeats, which make the subject width: 80.
    CurrentStyle.MaxSubjectLength = 20;
    SetTemplate("\0\x4E"s + std::string(60, '-') + "!*@." + "\r");
    WriteTemplateHeader(out_);
    const std::string line = std::string(60, '-') + "*****" + std::string(15, '.');
    EXPECT_EQ(Ascii(), line);
    EXPECT_EQ(Ansi(),
              Esc + "[1;33;41m" + line + " " + Esc + "[40m" + Esc + "[A\r\n" + Esc + "[K" + Esc + "[41m");
    EXPECT_EQ(Avt(), Bytes({22, 1, 0x4E}) + line + Bytes({22, 1, 0, 22, 7, 22, 3, 13, 10, 22, 1, 0x4E}));
}

TEST_F(HeaderTest, A13AfterAZeroIsAColourNotALineEnd) {
    SetTemplate("\0\r"s + "ab\r" + "\0\x07"s + "c\r");
    WriteTemplateHeader(out_);
    EXPECT_EQ(Ascii(), "ab\r\nc\r\n");
    EXPECT_EQ(Avt(), Bytes({22, 1, 13}) + "ab\r\n" + Bytes({22, 1, 7}) + "c\r\n");
}

// ---- Whole runs ----

// The input of the fixtures small.*.txt; see their comments.
TEST_F(CompileTest, ASmallCompileWritesExactlyTheExpectedFiles) {
    SmallHome();

    Compile();

    const std::string asc = Read("NEWS.ASC"), ans = Read("NEWS.ANS"), avt = Read("NEWS.AVT");
    ASSERT_GT(asc.size(), 600u);
    EXPECT_EQ(asc, LoadFixture("small.asc.txt")) << FirstDifference(asc, LoadFixture("small.asc.txt"));
    EXPECT_EQ(ans, LoadFixture("small.ans.txt")) << FirstDifference(ans, LoadFixture("small.ans.txt"));
    EXPECT_EQ(avt, LoadFixture("small.avt.txt")) << FirstDifference(avt, LoadFixture("small.avt.txt"));
    // The side files are gone once the news files are in place.
    EXPECT_EQ(Listing(),
              (std::vector<std::string>{"NEWS.ANS", "NEWS.ASC", "NEWS.AVT", "VESTRAN.DAT", "VESTRAN.HDR"}));

    // The closing window: full bar, 100 %, the closing text.
    const testkit::Frame& f = fe_.LastFrame();
    EXPECT_NE(
        f.Text(11, 22, 38)
            .find("\xC4\xC4\xC4\xC4\xCD\xCD\xCD\xB5 Compile Bulletins \xC6\xCD\xCD\xCD\xC4\xC4\xC4\xC4"),
        std::string::npos);
    EXPECT_EQ(f.Text(13, 25, 27), "All done!  Press any key...");
    EXPECT_EQ(f.At(25, 13).Attr, 0x71);
    EXPECT_EQ(f.Text(15, 24, 35), std::string(35, '\xDB'));
    EXPECT_EQ(f.At(24, 15).Attr, 0x76);
    EXPECT_EQ(f.At(58, 15).Attr, 0x76);
    EXPECT_EQ(f.Text(16, 39, 4), "100%");
    EXPECT_EQ(f.At(39, 16).Attr, 0x7F);
    EXPECT_FALSE(f.CursorVisible());
}

// The input of the fixtures damaged.*.txt: what a style editor leaves when
// it trims the blank after a padding "@", and a reading delay no dialog can
// set. The first template line measured 80 once, and took the 80-column
// fix-up; the delay counted down through 200 control bytes.
TEST_F(CompileTest, ADamagedStyleAndIndexStillWriteWhatTheyShow) {
    state::Config.Signature = "";
    CurrentStyle.TitleBarColour = 0;
    CurrentStyle.PauseString = "P";
    ASSERT_EQ(CurrentStyle.MaxSubjectLength, 62);
    SetTemplate("\0\x0B"s + "\xB3 The news today: |S@\r" + "\0\x0E"s + "\xC4\xC4\xC4\r");
    AddBulletin("Hello", Day(2026, 12, 20), {"Body"}, 200);

    Compile();

    const std::string asc = Read("NEWS.ASC"), ans = Read("NEWS.ANS"), avt = Read("NEWS.AVT");
    EXPECT_EQ(asc, LoadFixture("damaged.asc.txt")) << FirstDifference(asc, LoadFixture("damaged.asc.txt"));
    EXPECT_EQ(ans, LoadFixture("damaged.ans.txt")) << FirstDifference(ans, LoadFixture("damaged.ans.txt"));
    EXPECT_EQ(avt, LoadFixture("damaged.avt.txt")) << FirstDifference(avt, LoadFixture("damaged.avt.txt"));
}

TEST_F(CompileTest, TheScreenIsPutBackAfterTheRun) {
    AddBulletin("One", Today(), {"x"});
    testkit::Frame before = fe_.CurrentFrame();
    Compile();
    const testkit::Frame after = fe_.CurrentFrame();
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(after.Text(row), before.Text(row)) << row;
}

TEST_F(CompileTest, NoTitleBarAndNoDateLineLeaveOnlyTheAbortByteAndALineEnd) {
    state::Config.OptionFlags = 0;  // abort not allowed, no prompt, no clear screen
    state::Config.Signature = "";
    CurrentStyle.TitleBarColour = 0;
    CurrentStyle.PauseString = "\0\x05"s + "Key";
    SetTemplate("");
    AddBulletin("One", Today(), {"x"});
    AddBulletin("Two", Today(), {"y"});
    Compile();
    // First bytes, abort off, CR LF; then per bulletin the separator, the
    // body and an empty line; abort on after the first (no reading delay);
    // the trailer's pause string, colour 7 and pause code.
    EXPECT_EQ(Read("NEWS.ASC"),
              "\f\x02\r\n"
              "\r\n  x\r\n\r\n\x03"
              "\r\n  y\r\n\r\n"
              "Key\x01");
    EXPECT_EQ(Read("NEWS.ANS"), Esc + "[2J\x02\r\n" + Esc + "[1;37m\r\n  x\r\n\r\n\x03" + "\r\n  y\r\n\r\n" +
                                    Esc + "[0;35mKey" + Esc + "[37m\x01");
    EXPECT_EQ(Read("NEWS.AVT"), "\f\x02\r\n" + Bytes({22, 1, 15}) + "\r\n  x\r\n\r\n\x03" +
                                    Bytes({22, 1, 15}) + "\r\n  y\r\n\r\n" + Bytes({22, 1, 5}) + "Key" +
                                    Bytes({22, 1, 7}) + "\x01");
}

TEST_F(CompileTest, TheDateLineBelowTheHeaderHasAnEmptyLineAfterIt) {
    // A whole run with the date line after VESTRAN.HDR, a green title bar,
    // a body line on blue, abort not allowed, no prompt and no clear screen.
    state::Config.TodaysDatePlacement = 2;
    state::Config.OptionFlags = 0;
    CurrentStyle.TitleBarColour = 2;
    CurrentStyle.PauseString = "\0\x0D"s + "More";
    SetTemplate("\0\x0B"s + "|S\r");
    AddBulletin("One", Day(2026, 12, 21), {"\0\x1F"s + "hi"});
    WriteAll(dir_ / "VESTRAN.HDR", "HDR");
    Compile();

    const std::string bar1 = " VST Bulletin Generator v1.20", bar2 = " \xB3 ", bar3 = "By Orvelino Kastamir";
    const std::string board = "Night Owl BBS" + std::string(12, ' ');
    const std::string dateLine = " Today's date is \x0BJ.  The newest entry is on Dec21-26.\r\n\r\n";
    const std::string signature = "--- SysOp\r\n\r\n";
    // Title bar 2Fh/2Ah, the header's reset to 07h, the date line in 0Ah,
    // the template in 0Bh, the separator in 0Fh, the body line in 1Fh and
    // back to 0Fh before its end, abort on after the first bulletin, then
    // the pause string in 0Dh, colour 7 and the pause code.
    EXPECT_EQ(Read("NEWS.ASC"), "\f\x02" + bar1 + bar2 + bar3 + bar2 + board + "\r\n" + "HDR\r\n" + dateLine +
                                    "One\r\n" + "\r\n" + "  hi\r\n" + "\r\n" + std::string(60, ' ') +
                                    signature + "\x03" + "More\x01");
    EXPECT_EQ(Read("NEWS.ANS"), Esc + "[2J\x02" + Esc + "[1;37;42m" + bar1 + Esc + "[32m" + bar2 + Esc +
                                    "[37m" + bar3 + Esc + "[32m" + bar2 + Esc + "[37m" + board + "\r\n" +
                                    "HDR" + Esc + "[0m\r\n" + Esc + "[1;32m" + dateLine + Esc +
                                    "[36mOne\r\n" + Esc + "[37m\r\n" + "  " + Esc + "[44mhi" + Esc +
                                    "[40m\r\n" + "\r\n" + Esc + "[60C" + signature + "\x03" + Esc +
                                    "[35mMore" + Esc + "[0m\x01");
    EXPECT_EQ(Read("NEWS.AVT"),
              "\f\x02" + Bytes({22, 1, 0x2F}) + bar1 + Bytes({22, 1, 0x2A}) + bar2 + Bytes({22, 1, 0x2F}) +
                  bar3 + Bytes({22, 1, 0x2A}) + bar2 + Bytes({22, 1, 0x2F}) + board + "\r\n" + "HDR" +
                  Bytes({22, 1, 7}) + "\r\n" + Bytes({22, 1, 0x0A}) + dateLine + Bytes({22, 1, 0x0B}) +
                  "One\r\n" + Bytes({22, 1, 0x0F}) + "\r\n" + "  " + Bytes({22, 1, 0x1F}) + "hi" +
                  Bytes({22, 1, 0x0F}) + "\r\n" + "\r\n" + Bytes({22, 1, 0x0F, 22, 25, 1, 32, 60}) +
                  signature + "\x03" + Bytes({22, 1, 0x0D}) + "More" + Bytes({22, 1, 7}) + "\x01");
}

TEST_F(CompileTest, ADamagedLineCountAndAMissingBodyStillCompile) {
    state::Config.Signature = "";
    CurrentStyle.TitleBarColour = 0;
    CurrentStyle.PauseString = "P";
    SetTemplate("");
    AddBulletin("Damaged", Today(), {"first"});
    store::Table.Entry(1).LineCount = 200;  // no more than the body's 22 lines are read
    AddBulletin("No body", Today(), {"a", "b"});
    store::Table.Entry(2).DataRecord = 0;  // compiles as two empty lines
    Compile();
    std::string lines;
    for (int k = 2; k <= 22; ++k) lines += "  \r\n";
    EXPECT_EQ(Read("NEWS.ASC"),
              "\f\r\n"
              "\r\n  first\r\n" +
                  lines + "\r\n" + "\r\n  \r\n  \r\n\r\n" + "P\x01");
}

TEST_F(CompileTest, WithNoFileNamesTheRunPurgesShowsProgressAndWritesNothing) {
    state::Config.AnsiFileName = "";
    state::Config.AsciiFileName = "";
    state::Config.AvatarFileName = "";
    state::Config.MaximumBulletins = 20;
    for (int n = 1; n <= 22; ++n) AddBulletin("Bulletin " + std::to_string(n), Today(), {"body"});
    Compile();
    // One purge by count per run: only the oldest goes.
    ASSERT_EQ(store::Table.Count(), 21);
    EXPECT_EQ(store::Table.Entry(21).Subject.str(), "Bulletin 21");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"VESTRAN.DAT", "VESTRAN.IDX"}));
    EXPECT_EQ(Read("VESTRAN.DAT").size(), 21 * sizeof(store::BulletinBody));
    EXPECT_EQ(fe_.LastFrame().Text(15, 24, 35), std::string(35, '\xDB'));
    EXPECT_EQ(fe_.LastFrame().Text(13, 25, 27), "All done!  Press any key...");
}

TEST_F(CompileTest, APurgeByAgeKeepsABulletinExactlyDaysOldDays) {
    state::Config.DaysOld = 45;
    AddBulletin("new", Today(), {"a"});
    AddBulletin("46 days", Today() - 46, {"b"});
    AddBulletin("45 days", Today() - 45, {"c"});
    AddBulletin("100 days", Today() - 100, {"d"});
    AddBulletin("47 days", Today() - 47, {"e"});
    Compile();
    ASSERT_EQ(store::Table.Count(), 2);
    EXPECT_EQ(store::Table.Entry(1).Subject.str(), "new");
    EXPECT_EQ(store::Table.Entry(2).Subject.str(), "45 days");
    // The survivors' bodies are what the news shows.
    const std::string asc = Read("NEWS.ASC");
    EXPECT_NE(asc.find("  a\r\n"), std::string::npos);
    EXPECT_NE(asc.find("  c\r\n"), std::string::npos);
    EXPECT_EQ(asc.find("  b\r\n"), std::string::npos);
}

TEST_F(CompileTest, TheNewsNeverAnnouncesTheDateOfAPurgedBulletin) {
    // Converted old data can have its newest entry first in the list but
    // old enough to go; the date line must name what is left.
    state::Config.DaysOld = 30;
    state::Config.TodaysDatePlacement = 1;
    AddBulletin("stale", Today() - 40, {"a"});
    AddBulletin("fresh", Today() - 3, {"b"});
    store::Table.SetNewestDate(Today() - 40);  // entry 1's date, as the index gives it
    Compile();
    ASSERT_EQ(store::Table.Count(), 1);
    EXPECT_EQ(store::Table.NewestDate(), Today() - 3);
    EXPECT_NE(Read("NEWS.ASC").find("The newest entry is on Dec19-26."), std::string::npos);
}

TEST_F(CompileTest, APurgeOfEveryBulletinIsNothingToCompileAndTouchesNoNewsFile) {
    state::Config.DaysOld = 10;
    WriteAll(dir_ / "NEWS.ASC", "old news");
    AddBulletin("old", Today() - 11, {"a"});
    Compile();
    EXPECT_EQ(store::Table.Count(), 0);
    EXPECT_EQ(Read("NEWS.ASC"), "old news");
    const testkit::Frame& f = fe_.LastFrame();
    EXPECT_EQ(f.Text(14, 32, 19), "Nothing to compile!");
    EXPECT_EQ(f.At(32, 14).Attr, 0x71);
    EXPECT_EQ(f.Text(13, 25, 15), std::string(15, ' '));
    EXPECT_EQ(f.Text(15, 24, 35), std::string(35, ' '));
    EXPECT_EQ(f.At(24, 15).Attr, 0x7F);
}

TEST_F(CompileTest, AnEmptyListIsNothingToCompile) {
    const testkit::Frame before = fe_.CurrentFrame();
    fe_.AddExtended(0x3B);  // both bytes of an extended key are taken
    CompileBulletins();
    EXPECT_EQ(fe_.KeysLeft(), 0u);
    EXPECT_EQ(fe_.LastFrame().Text(14, 32, 19), "Nothing to compile!");
    EXPECT_EQ(fe_.LastFrame().Text(13, 25, 15), std::string(15, ' '));
    EXPECT_EQ(fe_.CurrentFrame().Text(14), before.Text(14));
    EXPECT_EQ(Listing(), std::vector<std::string>{});
}

TEST_F(CompileTest, AnOutputThatCannotBeCreatedLeavesThePreviousNewsFilesWhole) {
    WriteAll(dir_ / "NEWS.AVT", "previous avatar");
    WriteAll(dir_ / "NEWS.ANS", "previous ansi");
    WriteAll(dir_ / "NEWS.ASC", "previous ascii");
    // AVATAR and ANSI open first; the ASCII file's directory is missing.
    const std::string bad = Name("NO") + "/NEWS.ASC";
    state::Config.AsciiFileName = bad;
    AddBulletin("One", Today(), {"x"});
    Compile();
    EXPECT_EQ(Read("NEWS.AVT"), "previous avatar");
    EXPECT_EQ(Read("NEWS.ANS"), "previous ansi");
    EXPECT_EQ(Read("NEWS.ASC"), "previous ascii");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"NEWS.ANS", "NEWS.ASC", "NEWS.AVT", "VESTRAN.DAT"}));
    const testkit::Frame& f = fe_.LastFrame();
    EXPECT_EQ(f.Text(13, 24, 17), "Unable to create ");
    EXPECT_EQ(f.Text(14, 24, static_cast<int>(bad.size()) + 1), bad + "!");
    EXPECT_EQ(f.At(24, 14).Attr, 0x74);
    // Why, in words, and where that is on Linux; the progress bar is gone.
    EXPECT_EQ(f.Text(15, 23, 36), " Path not found:" + std::string(20, ' '));
    EXPECT_EQ(f.Text(16, 24, static_cast<int>(bad.size())), bad);
}

TEST_F(CompileTest, UnableToCreateNamesTheLinuxPathAndStaysWithinTheWindow) {
    AddBulletin("One", Today(), {"x"});
    struct Case {
        std::string Name;
        std::string Row14, Row15, Row16;
    };
    // 35 characters in all, the longest a name can be.
    const std::string deep = Name("NO/") + std::string(35 - Name("NO/").size() - 4, 'x') + ".AVT";
    const Case cases[] = {
        {"C:\\RA\\TXTFILES\\NEWS.AVT", "C:\\RA\\TXTFILES\\NEWS.AVT!",
         "Path not found:", "/RA/TXTFILES/NEWS.AVT"},
        {"C:\\RA\\..\\TXT\\NEWS.AVT", "C:\\RA\\..\\TXT\\NEWS.AVT!", "Path not found:", "/TXT/NEWS.AVT"},
        {deep, "..." + (deep + "!").substr(deep.size() + 1 - 31),
         "Path not found:", "..." + deep.substr(deep.size() - 31)},
    };
    for (const Case& c : cases) {
        state::Config.AvatarFileName = c.Name;
        Compile();
        const testkit::Frame& f = fe_.LastFrame();
        for (auto [row, text] : {std::pair{14, &c.Row14}, {15, &c.Row15}, {16, &c.Row16}}) {
            EXPECT_EQ(f.Text(row, 24, 35), *text + std::string(35 - text->size(), ' '))
                << c.Name << " row " << row;
            EXPECT_EQ(f.At(59, row).Char, 0xB3) << c.Name << " row " << row;
        }
    }
}

TEST_F(CompileTest, ANewsFileThatIsOneOfTheProgramsOwnFilesIsRefusedSayingSo) {
    // "File access denied" alone would send the sysop looking at the modes.
    AddBulletin("One", Today(), {"x"});
    const std::string before = Read("VESTRAN.DAT");
    state::Config.AvatarFileName = Name("vestran.dat");
    Compile();
    const testkit::Frame& f = fe_.LastFrame();
    EXPECT_EQ(f.Text(13, 24, 17), "Unable to create ");
    EXPECT_EQ(f.Text(15, 24, 35), "It is one of Vestran's own files:  ");
    const std::string row16 = f.Text(16, 24, 35);
    EXPECT_NE(row16.find("/VESTRAN.DAT"), std::string::npos) << row16;
    EXPECT_EQ(f.At(59, 15).Char, 0xB3);
    EXPECT_EQ(Read("VESTRAN.DAT"), before);
}

TEST_F(CompileTest, TwoOutputsNamingOneFileAreRefusedNotCrashed) {
    // A slip in the setup: ANSI and ASCII both go to one file. The run says
    // so and leaves yesterday's news, instead of ending the program.
    WriteAll(dir_ / "NEWS.ANS", "previous ansi");
    state::Config.AsciiFileName = Name("news.ans");
    AddBulletin("One", Today(), {"x"});
    Compile();
    EXPECT_EQ(Read("NEWS.ANS"), "previous ansi");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"NEWS.ANS", "VESTRAN.DAT"}));
    EXPECT_EQ(fe_.LastFrame().Text(13, 24, 17), "Unable to create ");
    // The other file by its own name: its whole path would not fit.
    EXPECT_EQ(fe_.LastFrame().Text(15, 24, 35), "Same file as NEWS.ANS:" + std::string(13, ' '));
}

TEST_F(CompileTest, ANewsFileThatIsNoFileIsRefusedSayingWhatItIs) {
    // "File access denied" would send the sysop looking at the modes.
    AddBulletin("One", Today(), {"x"});
    struct Case {
        const char* Kind;
        std::function<void(const fs::path&)> Make;
    };
    const Case cases[] = {
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
        {"a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        fs::remove(dir_ / "NEWS.AVT");
        c.Make(dir_ / "NEWS.AVT");
        Compile();
        const std::string words = std::string("It is ") + c.Kind + ":";
        EXPECT_EQ(fe_.LastFrame().Text(15, 24, 35), words + std::string(35 - words.size(), ' '));
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir_ / "NEWS.AVT")));
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(dir_ / "NEWS.AVT")));
    }
}

TEST_F(CompileTest, ARunThatFailsMidwayLeavesThePreviousNewsFilesWhole) {
    WriteAll(dir_ / "NEWS.AVT", "previous avatar");
    WriteAll(dir_ / "NEWS.ANS", "previous ansi");
    AddBulletin("One", Today(), {"x"});
    AddBulletin("Two", Today(), {"y"});
    // The disk fails on a write of the news.
    platform::dos::faults::Arm(platform::dos::faults::Call::Write, 3, EIO,
                               platform::dos::faults::Outcome::Short);
    try {
        Compile();
        FAIL() << "the run should have ended with a run-time error";
    } catch (const platform::RunTimeError& e) {
        EXPECT_EQ(e.Code, platform::dos::error::DiskWriteError);
    }
    platform::dos::faults::Disarm();
    EXPECT_EQ(Read("NEWS.AVT"), "previous avatar");
    EXPECT_EQ(Read("NEWS.ANS"), "previous ansi");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"NEWS.ANS", "NEWS.AVT", "VESTRAN.DAT"}));
}

// ---- The news for each BBS package ----

struct PackageCase {
    const char* name;
    state::BbsPackage package;
    const char* fixtures;  // the fixture names' start
};

void PrintTo(const PackageCase& c, std::ostream* os) { *os << c.name; }

class PackageCompileTest : public CompileTest, public ::testing::WithParamInterface<PackageCase> {
  protected:
    // The three news files against the fixtures whose names start so.
    void ExpectFixtures(const std::string& prefix, const char* run) {
        const std::pair<const char*, const char*> files[] = {
            {"NEWS.ASC", ".asc.txt"}, {"NEWS.ANS", ".ans.txt"}, {"NEWS.AVT", ".avt.txt"}};
        for (const auto& [file, fixture] : files) {
            SCOPED_TRACE(std::string(run) + " " + file);
            const std::string want = LoadFixture(prefix + fixture);
            const std::string got = Read(file);
            EXPECT_EQ(got, want) << FirstDifference(got, want);
        }
    }
};

// The small compile written for each package, the package chosen as the
// setup menu chooses it (its pause code comes along). The classic row is
// the small compile's own fixtures: files written before the setting keep
// their bytes.
TEST_P(PackageCompileTest, EachRoleIsWrittenInThePackagesCodeInEveryOutputAndEveryRun) {
    const PackageCase& c = GetParam();
    SmallHome();
    state::ChangePackage(state::Config, c.package);
    const std::string prefix = c.fixtures;

    Compile();
    ExpectFixtures(prefix, "");

    // The run without a screen writes the same.
    for (const char* file : {"NEWS.ASC", "NEWS.ANS", "NEWS.AVT"}) fs::remove(dir_ / file);
    (void)CompileWithoutScreen(app::ProgramCompileInputs(), {});  // the files written tell
    ExpectFixtures(prefix, "without a screen");
}

INSTANTIATE_TEST_SUITE_P(
    Packages, PackageCompileTest,
    ::testing::Values(PackageCase{"Classic", state::BbsPackage::Classic, "small"},
                      PackageCase{"Synchronet", state::BbsPackage::Synchronet, "packages/synchronet"},
                      PackageCase{"Mystic", state::BbsPackage::Mystic, "packages/mystic"},
                      PackageCase{"Enigma", state::BbsPackage::Enigma, "packages/enigma"},
                      PackageCase{"Wwiv", state::BbsPackage::Wwiv, "packages/wwiv"},
                      PackageCase{"Renegade", state::BbsPackage::Renegade, "packages/renegade"},
                      PackageCase{"None", state::BbsPackage::None, "packages/none"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompileTest, TheFirstBulletinAllowsAbortingAgainInThePackagesCode) {
    // Aborting off and no reading delay on the first bulletin: the abort
    // code after it is the package's.
    state::Config.OptionFlags = 0;
    state::Config.Signature = "";
    CurrentStyle.TitleBarColour = 0;
    state::ChangePackage(state::Config, state::BbsPackage::Synchronet);
    AddBulletin("One", Day(2026, 12, 20), {"x"});
    Compile();
    const std::string asc = Read("NEWS.ASC");
    // The pause count reset before the opening clear, then the code.
    EXPECT_EQ(asc.substr(0, 11), "\x01Q\f@QOFF@\r\n");
    EXPECT_NE(asc.find("x\r\n\r\n@QON@"), std::string::npos) << asc;
}

TEST_F(CompileTest, ARunForAnotherPackageWritesItsCodesAndItsOwnPauseCode) {
    // The board runs Synchronet, with a pause code of the sysop's own; a run
    // for None (as for a web page) has no code at all, the typed pause code
    // included. The configured run keeps that pause code.
    SmallHome();
    state::ChangePackage(state::Config, state::BbsPackage::Synchronet);
    state::Config.PauseCode = "Hit!";
    std::string none, synchronet;
    CompileOptions options;
    options.Outputs = {{NewsKind::Ascii, "NEWS.TXT", &none}};
    options.Purge = false;
    options.Package = state::BbsPackage::None;
    (void)news::Compile(app::ProgramCompileInputs(), options);  // the bytes written tell
    EXPECT_EQ(none, LoadFixture("packages/none.asc.txt"))
        << FirstDifference(none, LoadFixture("packages/none.asc.txt"));

    options.Outputs = {{NewsKind::Ascii, "NEWS.TXT", &synchronet}};
    options.Package.reset();
    (void)news::Compile(app::ProgramCompileInputs(), options);  // the bytes written tell
    EXPECT_NE(synchronet.find("@DATE@"), std::string::npos);
    EXPECT_NE(synchronet.find("MoreHit!\r\n"), std::string::npos);
}

TEST_F(CompileTest, ARunWithoutPausePromptsLeavesTheStylesPromptOutAfterEachBulletinAndAtTheEnd) {
    // A web page has no caller to press a key: with Prompt For Enter on or
    // off, the style's pause string ("More") is nowhere in it.
    SmallHome();
    for (const int flags : {0x06, 0x04}) {
        state::Config.OptionFlags = static_cast<std::uint8_t>(flags);
        std::string shown, read;
        CompileOptions options;
        options.Purge = false;
        options.Package = state::BbsPackage::Synchronet;  // a board that waits for the key
        options.Outputs = {{NewsKind::Ascii, "NEWS.TXT", &shown}};
        (void)news::Compile(app::ProgramCompileInputs(), options);  // the bytes written tell
        options.Outputs = {{NewsKind::Ascii, "NEWS.TXT", &read}};
        options.PausePrompts = false;
        (void)news::Compile(app::ProgramCompileInputs(), options);  // the bytes written tell
        EXPECT_NE(shown.find("More"), std::string::npos) << flags;
        EXPECT_EQ(read.find("More"), std::string::npos) << flags << "\n" << read;
        EXPECT_NE(read.find("Old news here"), std::string::npos);
    }
}

// ---- The sysop's text on each package ----

// The three news files of one run for a package, in memory.
struct PackageRun {
    std::string Ascii, Ansi, Avatar;
    CompileResult Result;
    const std::string& Of(NewsKind kind) const {
        return kind == NewsKind::Ascii ? Ascii : kind == NewsKind::Ansi ? Ansi : Avatar;
    }
};

PackageRun RunFor(BbsPackage package) {
    PackageRun run;
    CompileOptions options;
    options.Outputs = {{NewsKind::Avatar, "NEWS.AVT", &run.Avatar},
                       {NewsKind::Ansi, "NEWS.ANS", &run.Ansi},
                       {NewsKind::Ascii, "NEWS.ASC", &run.Ascii}};
    options.Purge = false;
    options.Package = package;
    run.Result = news::Compile(app::ProgramCompileInputs(), options);
    return run;
}

const BbsPackage EveryPackage[] = {BbsPackage::Classic, BbsPackage::Synchronet, BbsPackage::Mystic,
                                   BbsPackage::Enigma,  BbsPackage::Wwiv,       BbsPackage::Renegade,
                                   BbsPackage::None};

TEST_F(CompileTest, EveryPieceOfTheSysopsTextIsWrittenAsThePackageShowsItAndEveryCodeAsACode) {
    // Each piece holds leaders of every package; each must come out in the
    // package's encoding for its file, the run's own codes untouched.
    const std::string name = "50%OFF|07 @Inc@";  // title bar, and |B in the template
    const std::string subject = "%DA |AO @DATE@";
    const std::string signature = "|{x} @QON@ %PA";
    const std::string body = "|DE 10%DOWN |@x";
    state::Config.BbsName = name;
    state::Config.Signature = signature;
    state::Config.TodaysDatePlacement = 1;
    state::Config.OptionFlags = 0x04;  // prompt after each bulletin, aborting off
    CurrentStyle.TitleBarColour = 1;
    CurrentStyle.PauseString = "|PA%PA";
    CurrentStyle.DefaultColour = 7;
    SetTemplate("\0\x07[|S] |B\r"s);
    AddBulletin("x", Today(), {"y"});
    store::Table.Entry(1).Subject = subject;
    AddBulletin("x", Today(), {body}, 2);
    store::Table.Entry(2).Subject = "Two";

    for (const BbsPackage package : EveryPackage) {
        state::ChangePackage(state::Config, package);
        const PackageRun run = RunFor(package);
        const BbsCodes& codes = CodesOf(package);
        for (const NewsKind kind : {NewsKind::Ansi, NewsKind::Ascii, NewsKind::Avatar}) {
            SCOPED_TRACE(std::string(codes.Name) + (kind == NewsKind::Ansi    ? " ANS"
                                                    : kind == NewsKind::Ascii ? " ASC"
                                                                              : " AVT"));
            const std::string& file = run.Of(kind);
            // Every piece is written in grey but the title bar's name.
            const auto text = [&](const std::string& typed, std::uint8_t attr = 7) {
                return WriteLiterally(package, kind, typed, attr, nullptr, state::Config.PauseCode.str());
            };
            const auto has = [&](const std::string& wanted) {
                EXPECT_NE(file.find(wanted), std::string::npos) << FirstDifference(file, wanted);
            };
            has("[" + text(subject) + "] " + text(name) + "\r\n");
            has(text(name.substr(0, 6), 0x1F));  // in the title bar, padded there
            has("--- " + text(signature) + "\r\n");
            has("  " + text(body) + "\r\n");
            // The style's prompt only where the board waits for the key.
            if (!state::Config.PauseCode.empty())
                has(text("|PA%PA") + state::Config.PauseCode.str() + "\r\n");
            if (!codes.TodaysDate.empty()) has("Today's date is " + std::string(codes.TodaysDate) + ".");
            if (!codes.NoAbort.empty()) {
                // Right after the opening clear (on Synchronet's ASCII file,
                // its pause count reset and the form feed).
                const bool reset = package == BbsPackage::Synchronet && kind == NewsKind::Ascii;
                EXPECT_EQ(file.find(codes.NoAbort), kind == NewsKind::Ansi ? 4u : reset ? 3u : 1u);
            }
            if (!codes.Wait.empty()) has(std::string(codes.Wait) + "\x08");
        }
    }
}

TEST_F(CompileTest, ALeaderIsDecidedByWhatFollowsItInEachFile) {
    // "%" and "OF" with a colour change between them: the ASCII file has
    // nothing between them (a code to ENiGMA½ and Renegade), the ANSI file
    // an escape sequence and the AVATAR file its colour code (no code).
    SetTemplate("");
    CurrentStyle.DefaultColour = 7;
    AddBulletin("x", Today(), {"50%\0\x0C"s + "OFF"});
    for (const BbsPackage package : {BbsPackage::Enigma, BbsPackage::Renegade}) {
        state::ChangePackage(state::Config, package);
        const PackageRun run = RunFor(package);
        EXPECT_NE(run.Ascii.find("  50%\0OFF\r\n"s), std::string::npos) << run.Ascii;
        EXPECT_NE(run.Ansi.find("50%" + Esc + "[1;31mOFF"), std::string::npos) << run.Ansi;
        EXPECT_NE(run.Avatar.find("50%" + Bytes({22, 1, 0x0C}) + "OFF"), std::string::npos);
    }
}

// The columns a package shows for one line of the ASCII file, or -1 where
// it still finds one of its codes there (which would show something else).
int ShownColumns(BbsPackage package, const std::string& line) {
    int columns = 0;
    for (std::size_t k = 0; k < line.size(); ++k) {
        const auto at = [&](std::size_t n) { return n < line.size() ? line[n] : '\0'; };
        if (package == BbsPackage::Mystic && line[k] == '|') {
            if (at(k + 1) == 'P' && at(k + 2) == 'I')
                k += 2;  // its own bar
            else if (std::isgraph(static_cast<unsigned char>(at(k + 1))) &&
                     std::isgraph(static_cast<unsigned char>(at(k + 2))))
                return -1;
        } else if (package == BbsPackage::Renegade && line[k] == '\0') {
            continue;  // breaks a code and shows nothing
        } else if (package == BbsPackage::Renegade &&
                   ((line[k] == '%' && std::isalpha(at(k + 1)) && std::isalpha(at(k + 2))) ||
                    (line[k] == '|' && std::isdigit(at(k + 1))))) {
            return -1;
        }
        ++columns;
    }
    return columns;
}

TEST_F(CompileTest, ACodeInASubjectKeepsTheBoxOnMysticAndRenegade) {
    // A box one column either side of a 20-column subject: typed codes that
    // a package expanded after the padding would push its right side out.
    CurrentStyle.MaxSubjectLength = 20;
    SetTemplate("\xBA|L\xBA\r");
    AddBulletin("|DA %DA |07 %pa", Today(), {"y"});
    for (const BbsPackage package : {BbsPackage::Mystic, BbsPackage::Renegade}) {
        state::ChangePackage(state::Config, package);
        const std::string ascii = RunFor(package).Ascii;
        const std::size_t begin = ascii.find('\xBA'), end = ascii.find("\xBA\r\n", begin + 1);
        ASSERT_NE(end, std::string::npos) << ascii;
        EXPECT_EQ(ShownColumns(package, ascii.substr(begin, end + 1 - begin)), 22) << CodesOf(package).Name;
    }
}

// A caller's view of one news file as the package's reader takes it, built
// from what each reader was seen to do: the text it shows (colours and
// cursor moves left out) and every code it acts on, in order.
struct ReaderView {
    std::string Shown;
    std::vector<std::string> Codes;
};

ReaderView ReadAs(BbsPackage package, NewsKind kind, const std::string& file, const std::string& pauseCode) {
    ReaderView v;
    const auto at = [&](std::size_t n) { return n < file.size() ? static_cast<unsigned char>(file[n]) : 0u; };
    const auto digit = [](unsigned c) { return c >= '0' && c <= '9'; };
    const auto capital = [](unsigned c) { return c >= 'A' && c <= 'Z'; };
    const auto letter = [&](unsigned c) { return capital(c) || (c >= 'a' && c <= 'z'); };
    const auto code = [&](std::size_t& k, std::size_t length) {
        v.Codes.push_back(file.substr(k, length));
        k += length;
    };
    for (std::size_t k = 0; k < file.size();) {
        const unsigned b = at(k);
        if (b == 0x1B && at(k + 1) == '[') {  // colours and cursor moves
            std::size_t j = k + 2;
            while (j < file.size() && !(at(j) >= 0x40 && at(j) <= 0x7E)) ++j;
            k = j + 1;
            continue;
        }
        if (kind == NewsKind::Avatar && b == 0x16) {  // AVATAR's own codes
            k += at(k + 1) == 1 ? 3 : at(k + 1) == 25 ? 5 : 2;
            continue;
        }
        switch (package) {
            case BbsPackage::Synchronet:
                if (b == 0x1A || b == 0) {
                    v.Codes.push_back("end of file");
                    return v;
                }
                if (b == 0x01) {
                    if (at(k + 1) == ')') {
                        k += 2;
                    } else if (at(k + 1) == 'A') {
                        if (kind == NewsKind::Ansi) v.Shown += '\x01';
                        k += 2;
                    } else {
                        code(k, 2);
                    }
                    continue;
                }
                if (b == 0x03 && kind == NewsKind::Ascii) {
                    ++k;
                    continue;
                }
                // With its extra attribute codes on.
                if ((b == '|' && digit(at(k + 1)) && digit(at(k + 2))) || (b == 0x03 && digit(at(k + 1)))) {
                    code(k, b == '|' ? 3 : 2);
                    continue;
                }
                if (b == '@' && capital(at(k + 1))) {
                    std::size_t j = k + 1;
                    bool argument = false;
                    while (j < file.size() && at(j) != '@' &&
                           (argument ? at(j) > ' ' : capital(at(j)) || digit(at(j)) || at(j) == '_'))
                        argument = argument || at(j++) == ':';
                    if (at(j) == '@') {
                        code(k, j + 1 - k);
                        continue;
                    }
                }
                break;
            case BbsPackage::Enigma:
                if (b == '%' && capital(at(k + 1)) && capital(at(k + 2))) {
                    code(k, 3);
                    continue;
                }
                if (b == 0) {  // a column of nothing
                    ++k;
                    continue;
                }
                break;
            case BbsPackage::Wwiv:
                if (b == '|' && ((digit(at(k + 1)) && digit(at(k + 2))) || at(k + 1) == '@')) {
                    code(k, 3);
                    continue;
                }
                if (b == '|' && at(k + 1) == '{') {
                    const std::size_t close = file.find('}', k);
                    code(k, close == std::string::npos ? file.size() - k : close + 1 - k);
                    continue;
                }
                if ((b == 0x03 || b == 0x0F) && at(k + 1) != '\r' && k + 1 < file.size()) {
                    code(k, b == 0x03 ? 2 : 3);
                    continue;
                }
                break;
            case BbsPackage::Mystic:
                if (b == '|' && at(k + 1) == 'P' && at(k + 2) == 'I') {
                    v.Shown += '|';
                    k += 3;
                    continue;
                }
                if (b == '|' && at(k + 1) > ' ' && at(k + 1) < 0x7F && at(k + 2) > ' ' && at(k + 2) < 0x7F) {
                    code(k, 3);
                    continue;
                }
                break;
            case BbsPackage::Renegade:
                if ((b == '%' && letter(at(k + 1)) && letter(at(k + 2))) || (b == '|' && digit(at(k + 1)))) {
                    code(k, b == '%' ? 3 : digit(at(k + 2)) ? 3 : 2);
                    continue;
                }
                if (b == 0) {
                    ++k;
                    continue;
                }
                break;
            case BbsPackage::Classic:
                if (!pauseCode.empty() && file.compare(k, pauseCode.size(), pauseCode) == 0) {
                    code(k, pauseCode.size());
                    continue;
                }
                if (b == 0x01 || b == 0x02 || b == 0x03 || b == 0x17) {
                    code(k, 1);
                    continue;
                }
                if ((b == 0x0B && at(k + 1) == 'J') || file.compare(k, 3, "%PA") == 0) {
                    code(k, b == 0x0B ? 2 : 3);
                    continue;
                }
                break;
            case BbsPackage::None: break;
        }
        v.Shown += static_cast<char>(b);
        ++k;
    }
    return v;
}

// The codes a package's reader may meet in the news: the run's own roles
// (abort, date, wait, pause, the countdown's digits and the clear's reset),
// and the colour WWIV's encoding of its bar is.
bool IsRoleCode(BbsPackage package, const std::string& code) {
    const BbsCodes& c = CodesOf(package);
    for (const std::string_view role : {c.NoAbort, c.AbortAgain, c.TodaysDate, c.Wait, c.Pause})
        if (!role.empty() && code == role) return true;
    switch (package) {
        case BbsPackage::Synchronet: return code == "\x01;" || code == "\x01P" || code == "\x01Q";
        case BbsPackage::Mystic: return code == "|DE" || code == "|PB" || code == "|PN";
        case BbsPackage::Wwiv:
            return code == "\x03\x03" || code == "|{sleep 1000}" ||
                   (code.size() == 4 && code.compare(0, 2, "|{") == 0 && code[3] == '}');
        default: return false;
    }
}

bool PackageShows(BbsPackage package, NewsKind kind) {
    return kind != NewsKind::Avatar || package == BbsPackage::Classic || package == BbsPackage::Renegade;
}

TEST_F(CompileTest, EachReaderShowsEveryTypedItemAsTypedAndActsOnlyOnTheRunsRoles) {
    // Every leader of every package, in every kind of typed item, the body
    // with colour changes between a leader and its code; for each package
    // what it has an encoding for.
    const std::vector<std::string> typed = {"50%OFF", "%da",     "50%DOWN",  "|07",      "|AO", "|PI",
                                            "|@x",    "|{x}",    "@DATE@",   "@EXEC:x@", "%PA", "||07",
                                            "%%PA",   "@@CLS@@", "@X0F@0F@", "a@b.org"};
    const std::string glyphs =
        "\x01\x02\x03\x0B"
        "J\x0F\x17";
    const auto readsGlyphs = [](BbsPackage p, NewsKind kind) {
        return p == BbsPackage::Classic || p == BbsPackage::Wwiv ||
               (p == BbsPackage::Synchronet && kind == NewsKind::Ascii);
    };
    const std::string bodyColours = "50%\0\x0C"s + "OFF |\0\x0E" + "07 @\0\x0B" + "DATE@ %d\0\x0A" + "a";
    state::Config.BbsName = "|07 %DA @DATE@ 5%OFF";
    state::Config.Signature = "|AO %PA @QON@";
    state::Config.TodaysDatePlacement = 1;
    state::Config.OptionFlags = 0x06;  // the pause after each bulletin, aborting off, a closing clear
    CurrentStyle.PauseString = "|PA %PA @CLS@";
    CurrentStyle.DefaultColour = 0x0F;
    CurrentStyle.MaxSubjectLength = 24;
    SetTemplate("\0\x0B"s + "|S \0\x0E" + "%ST 5%of |B\r");
    std::vector<std::string> lines = {bodyColours};
    for (std::size_t k = 0; k < typed.size(); k += 4)
        lines.push_back(typed[k] + " " + typed[k + 1] + " " + typed[k + 2] + " " + typed[k + 3]);
    lines.push_back("x" + glyphs + "y");
    AddBulletin("%DA |AO @DATE@ |{1}", Today(), lines, 3);
    AddBulletin("%pa |DE @PAUSE@", Today(), {"last"});

    const std::vector<std::string> pieces = {
        "50%OFF |07 @DATE@ %da", "%DA |AO @DATE@ |{1}", "%pa |DE @PAUSE@", "%ST 5%of ",
        "|07 %DA @DATE@ 5%OFF",  "|AO %PA @QON@",       "|PA %PA @CLS@"};
    for (const BbsPackage package : EveryPackage) {
        state::ChangePackage(state::Config, package);
        const PackageRun run = RunFor(package);
        for (const NewsKind kind : {NewsKind::Ansi, NewsKind::Ascii, NewsKind::Avatar}) {
            if (!PackageShows(package, kind)) continue;
            SCOPED_TRACE(std::string(CodesOf(package).Name) + (kind == NewsKind::Ansi    ? " ANS"
                                                               : kind == NewsKind::Ascii ? " ASC"
                                                                                         : " AVT"));
            const ReaderView view = ReadAs(package, kind, run.Of(kind), state::Config.PauseCode.str());
            const std::string name = kind == NewsKind::Ansi    ? "NEWS.ANS"
                                     : kind == NewsKind::Ascii ? "NEWS.ASC"
                                                               : "NEWS.AVT";
            // The places no encoding exists for are exactly the glyphs and
            // the classic boards' own "%PA", each listed with this file.
            std::vector<std::string> listed;
            std::set<int> places;
            for (const UnwrittenText& u : run.Result.Unwritten)
                if (std::find(u.Files.begin(), u.Files.end(), name) != u.Files.end()) {
                    listed.push_back(u.Text);
                    places.insert(PlaceNumber(u.Place));
                }
            const auto line = [](int n) { return PlaceNumber({TextSource::Body, 1, n}); };
            std::vector<std::string> extra;
            for (const std::string& c : view.Codes)
                if (!IsRoleCode(package, c)) extra.push_back(c);
            if (package == BbsPackage::Classic) {
                EXPECT_FALSE(listed.empty());
                for (const std::string& c : extra) {
                    const bool known = c == "%PA" || (c.size() <= 2 && glyphs.find(c) != std::string::npos);
                    EXPECT_TRUE(known) << c;
                }
                // Body lines 4 and 5 ("%PA", "%%PA"), the glyphs' line 6,
                // the signature and the pause prompt; each bulletin's
                // signature and prompt told once.
                EXPECT_EQ(places,
                          (std::set<int>{line(4), line(5), line(6), PlaceNumber({TextSource::Signature}),
                                         PlaceNumber({TextSource::Style})}));
                continue;
            }
            if (readsGlyphs(package, kind)) {
                EXPECT_EQ(places, std::set<int>{line(6)});
                for (const std::string& c : extra)
                    EXPECT_TRUE(!c.empty() && glyphs.find(c[0]) != std::string::npos) << c;
            } else {
                EXPECT_EQ(extra, std::vector<std::string>{});
                EXPECT_EQ(listed, std::vector<std::string>{});
                EXPECT_NE(view.Shown.find("x" + glyphs + "y"), std::string::npos);
            }
            for (const std::string& t : typed) EXPECT_NE(view.Shown.find(t), std::string::npos) << t;
            // The style's pause prompt is written only where the board
            // waits for the key after it.
            for (const std::string& p : pieces) {
                if (p == pieces.back() && state::Config.PauseCode.empty()) {
                    EXPECT_EQ(view.Shown.find(p), std::string::npos) << p;
                    continue;
                }
                EXPECT_NE(view.Shown.find(p), std::string::npos) << p;
            }
        }
    }
}

TEST_F(CompileTest, ASubjectOfCodesKeepsItsBoxOfEveryWidthOnEveryReader) {
    SetTemplate("\xBA|L\xBA\r");
    AddBulletin("|DA%DA|07%pa@DATE@", Today(), {"y"});
    for (const int width : {18, 30, 60}) {
        CurrentStyle.MaxSubjectLength = static_cast<std::uint8_t>(width);
        for (const BbsPackage package : EveryPackage) {
            if (package == BbsPackage::Classic) continue;  // it reads none of these
            state::ChangePackage(state::Config, package);
            const PackageRun run = RunFor(package);
            for (const NewsKind kind : {NewsKind::Ansi, NewsKind::Ascii}) {
                SCOPED_TRACE(std::string(CodesOf(package).Name) + " " + std::to_string(width));
                const std::string shown = ReadAs(package, kind, run.Of(kind), "").Shown;
                const std::size_t begin = shown.find('\xBA'), end = shown.find('\xBA', begin + 1);
                ASSERT_NE(end, std::string::npos);
                EXPECT_EQ(shown.substr(begin + 1, end - begin - 1),
                          "|DA%DA|07%pa@DATE@" + std::string(width - 18, ' '));
            }
        }
    }
}
TEST_F(CompileTest, TextNoEncodingExistsForIsListedOncePerPlaceWithItsFiles) {
    state::Config.Signature = "\x03Me";
    state::Config.BbsName = "Plain";
    SetTemplate("|S\r");
    AddBulletin("First", Today(),
                {"fine",
                 "a\x03"
                 "b and \x03"
                 "c"});
    AddBulletin(
        "He\x0F"
        "llo",
        Today(), {"last\x03"});
    state::ChangePackage(state::Config, BbsPackage::Wwiv);
    const PackageRun wwiv = RunFor(BbsPackage::Wwiv);
    // Line 2 of bulletin 1 twice (two texts), the signature once for both
    // bulletins, the subject of bulletin 2; a 03h at a line's end shows.
    // The AVATAR file is not one WWIV shows.
    const std::vector<std::string> both = {"NEWS.ANS", "NEWS.ASC"};
    ASSERT_EQ(wwiv.Result.Unwritten.size(), 4u);
    const auto expect = [&](std::size_t n, TextSource source, int bulletin, int line, const std::string& text,
                            const std::string& subject) {
        SCOPED_TRACE(n);
        const UnwrittenText& u = wwiv.Result.Unwritten[n];
        EXPECT_EQ(static_cast<int>(u.Place.Source), static_cast<int>(source));
        EXPECT_EQ(u.Place.Bulletin, bulletin);
        EXPECT_EQ(u.Place.Line, line);
        EXPECT_EQ(u.Text, text);
        EXPECT_EQ(u.Subject, subject);
        EXPECT_EQ(u.Files, both);
    };
    expect(0, TextSource::Body, 1, 2,
           "\x03"
           "b",
           "First");
    expect(1, TextSource::Body, 1, 2,
           "\x03"
           "c",
           "First");
    expect(2, TextSource::Signature, 0, 0, "\x03M", "");
    expect(3, TextSource::Subject, 2, 0,
           "\x0F"
           "l",
           "He\x0F"
           "llo");

    // On Synchronet only the ASCII file cannot show a 03h; on None nothing
    // is a code.
    state::ChangePackage(state::Config, BbsPackage::Synchronet);
    const PackageRun synchronet = RunFor(BbsPackage::Synchronet);
    ASSERT_FALSE(synchronet.Result.Unwritten.empty());
    for (const UnwrittenText& u : synchronet.Result.Unwritten)
        EXPECT_EQ(u.Files, std::vector<std::string>{"NEWS.ASC"});
    EXPECT_TRUE(RunFor(BbsPackage::None).Result.Unwritten.empty());
}

TEST_F(CompileTest, AGlyphBeforeAColourChangeIsListedAsTypedOnceForBothFiles) {
    // A ♥ and then a colour change on WWIV: the ANSI file has an escape
    // sequence after it, the ASCII file the next letter. The list names
    // what the sysop typed, in one line for both files.
    SetTemplate("|S\r");
    AddBulletin("One", Today(), {"a\x03\0\x0C"s + "b"});
    state::ChangePackage(state::Config, BbsPackage::Wwiv);
    const PackageRun run = RunFor(BbsPackage::Wwiv);
    ASSERT_EQ(run.Result.Unwritten.size(), 1u);
    EXPECT_EQ(run.Result.Unwritten[0].Text,
              "\x03"
              "b");
    EXPECT_EQ(run.Result.Unwritten[0].Files, (std::vector<std::string>{"NEWS.ANS", "NEWS.ASC"}));
}
TEST_F(CompileTest, TheCompileWindowCountsTheCodesInTextAndTheListNamesEach) {
    // Classic boards read every ♥ as a code: two places, listed in the home.
    SetTemplate("|S\r");
    AddBulletin("Love \x03", Today(), {"I \x03 it"});
    Compile();
    EXPECT_EQ(fe_.LastFrame().Text(13, 25, 27), "All done!  Press any key...");
    EXPECT_EQ(fe_.LastFrame().Text(14, 25, 33), "2 codes in text: see VESTRAN.WRN ");
    EXPECT_EQ(
        Read("VESTRAN.WRN"),
        "Text of yours that Classic will still read as one of its codes (it has no way to show it as "
        "typed):\n"
        "bulletin 1 \"Love \u2665\", its subject: \"\u2665\" is read as a code by Classic in NEWS.AVT, "
        "NEWS.ANS, NEWS.ASC\n"
        "bulletin 1 \"Love \u2665\", line 1: \"\u2665\" is read as a code by Classic in NEWS.AVT, NEWS.ANS, "
        "NEWS.ASC\n");
    // For a package that shows it, the next run says nothing and the list
    // is gone.
    state::ChangePackage(state::Config, BbsPackage::None);
    Compile();
    EXPECT_EQ(fe_.LastFrame().Text(14, 25, 33), std::string(33, ' '));
    EXPECT_FALSE(fs::exists(dir_ / "VESTRAN.WRN"));
}

TEST_F(CompileTest, ANewsFileFoundUnderAnotherCaseTakesTheConfiguredName) {
    // Yesterday's files in capitals, the configuration now in small letters
    // for Mystic (which looks names up case-sensitively, and finds only
    // those).
    state::ChangePackage(state::Config, BbsPackage::Mystic);
    WriteAll(dir_ / "NEWS.ANS", "old");
    WriteAll(dir_ / "news.asc", "old");
    fs::permissions(dir_ / "NEWS.ANS",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    state::Config.AnsiFileName = Name("news.ans");
    state::Config.AsciiFileName = Name("news.asc");
    state::Config.AvatarFileName = "";
    AddBulletin("One", Today(), {"x"});
    Compile();
    EXPECT_EQ(Listing(), (std::vector<std::string>{"VESTRAN.DAT", "news.ans", "news.asc"}));
    EXPECT_NE(Read("news.ans").find("One"), std::string::npos);
    EXPECT_NE(Read("news.asc").find("One"), std::string::npos);
    // The same file, its mode kept.
    EXPECT_EQ(fs::status(dir_ / "news.ans").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(CompileTest, WwivsLinesAreNeverMadeBlackWhereNoColourWasSet) {
    // No title bar, no date line, a template and body without colours:
    // everything shows in the terminal's own colours, the reset's too, so
    // no line end is followed by a colour of its own.
    CurrentStyle.TitleBarColour = 0;
    CurrentStyle.DefaultColour = 7;
    SetTemplate("|S\r");
    AddBulletin("One", Today(), {"x", "y"});
    state::ChangePackage(state::Config, BbsPackage::Wwiv);
    const std::string ansi = RunFor(BbsPackage::Wwiv).Ansi;
    EXPECT_EQ(ansi.find("\x1b[0;30m"), std::string::npos) << ansi;
    EXPECT_NE(ansi.find("\x1b[2J\r\nOne\r\n\x1b[0m\r\n  x\r\n  y\r\n"), std::string::npos) << ansi;
}

TEST_F(CompileTest, TheRespellingRenamesOnlyTheNameThisRunWrote) {
    // Mystic's names in small letters; on disk a link in capitals to another
    // board's file, and a file in capitals that is a hard link to one. The
    // news goes where each leads; only the home's own names take the new
    // spelling, and the other board's files keep theirs.
    const fs::path other = dir_ / "other";
    fs::create_directory(other);
    WriteAll(other / "board.ans", "theirs");
    WriteAll(other / "NEWS.ASC", "theirs");
    fs::create_symlink(other / "board.ans", dir_ / "NEWS.ANS");
    fs::create_hard_link(other / "NEWS.ASC", dir_ / "NEWS.ASC");
    state::ChangePackage(state::Config, BbsPackage::Mystic);
    state::Config.AnsiFileName = Name("news.ans");
    state::Config.AsciiFileName = Name("news.asc");
    state::Config.AvatarFileName = "";
    AddBulletin("One", Today(), {"x"});
    Compile();
    EXPECT_EQ(Listing(), (std::vector<std::string>{"VESTRAN.DAT", "news.ans", "news.asc", "other"}));
    EXPECT_TRUE(fs::is_symlink(dir_ / "news.ans"));
    EXPECT_EQ(fs::read_symlink(dir_ / "news.ans"), other / "board.ans");
    EXPECT_NE(ReadAll(other / "board.ans").find("One"), std::string::npos);
    EXPECT_NE(Read("news.asc").find("One"), std::string::npos);
    // Still one file under both names, the other board's name as it was.
    EXPECT_TRUE(fs::equivalent(other / "NEWS.ASC", dir_ / "news.asc"));
}

TEST_F(CompileTest, ADirectoryUnderAnotherCaseOfTheNameIsNeitherRenamedNorWritten) {
    fs::create_directory(dir_ / "NEWS.ANS");
    WriteAll(dir_ / "NEWS.ANS" / "keep", "x");
    state::ChangePackage(state::Config, BbsPackage::Mystic);
    state::Config.AnsiFileName = Name("news.ans");
    state::Config.AsciiFileName = "";
    state::Config.AvatarFileName = "";
    AddBulletin("One", Today(), {"x"});
    Compile();
    EXPECT_EQ(Listing(), (std::vector<std::string>{"NEWS.ANS", "VESTRAN.DAT"}));
    EXPECT_EQ(ReadAll(dir_ / "NEWS.ANS" / "keep"), "x");
}

TEST_F(CompileTest, ARespellingThatFailsLeavesTheNewNewsUnderItsOldName) {
    // The rename to the configured spelling is refused: the error is the
    // run's, and the news already in place stays there whole, no side file.
    namespace faults = platform::dos::faults;
    WriteAll(dir_ / "NEWS.ANS", "old");
    state::ChangePackage(state::Config, BbsPackage::Mystic);
    state::Config.AnsiFileName = Name("news.ans");
    state::Config.AsciiFileName = "";
    state::Config.AvatarFileName = "";
    AddBulletin("One", Today(), {"x"});
    // The first rename puts the new news in place, the second respells it.
    faults::Arm(faults::Call::Rename, 2, EACCES, faults::Outcome::Fail, "news.ans");
    int code = 0;
    try {
        fe_.AddKey(' ');
        CompileBulletins();
    } catch (const platform::RunTimeError& e) {
        code = e.Code;
    }
    faults::Disarm();
    EXPECT_EQ(code, 5);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"NEWS.ANS", "VESTRAN.DAT"}));
    EXPECT_NE(Read("NEWS.ANS").find("One"), std::string::npos);
}
TEST_F(CompileTest, ForABoardThatIgnoresCaseANewsFileKeepsItsSpelling) {
    // The setup stores a typed name in capitals: a board's own news.ans
    // stays news.ans.
    WriteAll(dir_ / "news.ans", "old");
    state::Config.AsciiFileName = "";
    state::Config.AvatarFileName = "";
    AddBulletin("One", Today(), {"x"});
    Compile();
    EXPECT_EQ(Listing(), (std::vector<std::string>{"VESTRAN.DAT", "news.ans"}));
    EXPECT_NE(Read("news.ans").find("One"), std::string::npos);
}

}  // namespace

// ---- The run without a screen (vestran --compile) ----

TEST_F(CompileTest, WithoutAScreenTheRunWritesTheSameBytesAndAsksForNoKey) {
    SmallHome();
    const testkit::Frame before = fe_.CurrentFrame();

    // No key is scripted: a wait for one would end the test.
    const UnattendedCompile result = CompileWithoutScreen(app::ProgramCompileInputs(), {});

    EXPECT_EQ(Read("NEWS.ASC"), LoadFixture("small.asc.txt"));
    EXPECT_EQ(Read("NEWS.ANS"), LoadFixture("small.ans.txt"));
    EXPECT_EQ(Read("NEWS.AVT"), LoadFixture("small.avt.txt"));
    EXPECT_EQ(result.Bulletins, 2);
    ASSERT_EQ(result.Files.size(), 3u);
    for (const FileResult& file : result.Files) {
        EXPECT_EQ(file.Error, 0) << file.Name;
        EXPECT_EQ(file.Bytes, fs::file_size(file.Name)) << file.Name;
    }
    EXPECT_EQ(Listing(),
              (std::vector<std::string>{"NEWS.ANS", "NEWS.ASC", "NEWS.AVT", "VESTRAN.DAT", "VESTRAN.HDR"}));
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(fe_.CurrentFrame().Text(row), before.Text(row)) << row;
}

TEST_F(CompileTest, WithoutAScreenAnOutputThatCannotBeCreatedLeavesOnlyItselfOut) {
    WriteAll(dir_ / "NEWS.AVT", "previous avatar");
    WriteAll(dir_ / "NEWS.ASC", "previous ascii");
    const std::string bad = Name("NO") + "/NEWS.ASC";
    state::Config.AsciiFileName = bad;
    AddBulletin("One", Today(), {"x"});

    const UnattendedCompile result = CompileWithoutScreen(app::ProgramCompileInputs(), {});

    EXPECT_EQ(Read("NEWS.ASC"), "previous ascii");
    EXPECT_NE(Read("NEWS.AVT"), "previous avatar");
    EXPECT_EQ(Read("NEWS.ANS").rfind(Esc + "[2J", 0), 0u);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"NEWS.ANS", "NEWS.ASC", "NEWS.AVT", "VESTRAN.DAT"}));
    ASSERT_EQ(result.Files.size(), 3u);
    int failed = 0;
    for (const FileResult& file : result.Files) {
        if (file.Name != bad) continue;
        ++failed;
        EXPECT_EQ(file.Error, platform::dos::error::PathNotFound);
    }
    EXPECT_EQ(failed, 1);
}

TEST_F(CompileTest, ThePurgesTellEachBulletinBeforeItGoes) {
    state::Config.MaximumBulletins = 2;
    state::Config.DaysOld = 10;
    AddBulletin("New", Today(), {"a"});
    AddBulletin("Stale", Today() - 11, {"b"});
    AddBulletin("Surplus", Today(), {"c"});
    std::vector<std::string> told;
    const UnattendedCompile result =
        CompileWithoutScreen(app::ProgramCompileInputs(), [&](const store::PurgedBulletin& b) {
            told.push_back(b.Subject + (b.Reason == store::PurgeReason::TooMany ? " count " : " age ") +
                           std::to_string(Today() - b.Date));
        });
    EXPECT_EQ(told, (std::vector<std::string>{"Surplus count 0", "Stale age 11"}));
    EXPECT_EQ(result.Bulletins, 1);
    EXPECT_EQ(store::Table.Entry(1).Subject.str(), "New");
}

TEST_F(CompileTest, WithoutAScreenNothingToCompileTouchesNoFile) {
    state::Config.DaysOld = 1;
    AddBulletin("Old", Today() - 5, {"a"});
    EXPECT_EQ(CompileWithoutScreen(app::ProgramCompileInputs(), {}).Bulletins, 0);
    EXPECT_EQ(store::Table.Count(), 0);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"VESTRAN.DAT", "VESTRAN.IDX"}));
}

TEST_F(CompileTest, AnOutputInMemoryHasTheBytesOfItsFileAndTellsWhereEachBulletinLies) {
    SetTemplate("|S\r");
    AddBulletin("One", Today(), {"x"}, 2);
    AddBulletin("Two", Today(), {"y"});
    Compile();
    const std::string file = Read("NEWS.ANS");
    const std::vector<std::string> before = Listing();

    std::string memory = "left over";
    CompileOptions options;
    options.Outputs = {{NewsKind::Ansi, "NEWS.HTM", &memory}};
    options.Purge = false;
    const CompileResult result = news::Compile(app::ProgramCompileInputs(), options);

    EXPECT_EQ(memory, file) << FirstDifference(memory, file);
    EXPECT_EQ(Listing(), before);
    ASSERT_EQ(result.Outputs.size(), 1u);
    const OutputResult& out = result.Outputs[0];
    EXPECT_TRUE(out.Written);
    EXPECT_EQ(out.Bytes, memory.size());
    ASSERT_EQ(out.Bulletins.size(), 2u);
    // Each from its template line to the last code after its body, one
    // right after the other, the trailer after them.
    const auto span = [&](int k) {
        return memory.substr(out.Bulletins[k].Begin, out.Bulletins[k].End - out.Bulletins[k].Begin);
    };
    EXPECT_EQ(span(0).rfind("One\r\n", 0), 0u);
    EXPECT_EQ(span(0).substr(span(0).size() - 4), "\x08 \x08\x03");  // the reading delay erased
    EXPECT_EQ(out.Bulletins[1].Begin, out.Bulletins[0].End);
    EXPECT_EQ(span(1).rfind("Two\r\n", 0), 0u);
    EXPECT_LT(out.Bulletins[1].End, memory.size());
}

TEST_F(CompileTest, ARunThatGivesUpNamesTheOutputThatCouldNotBeCreated) {
    const std::string bad = Name("NO") + "/NEWS.ANS";
    state::Config.AnsiFileName = bad;
    AddBulletin("One", Today(), {"x"});
    const CompileResult result = news::Compile(app::ProgramCompileInputs(), CompileOptions{});
    EXPECT_TRUE(result.GivenUp);
    ASSERT_EQ(result.Outputs.size(), 2u);  // AVATAR opened first, then ANSI failed
    EXPECT_EQ(result.Outputs[1].Name, bad);
    EXPECT_EQ(result.Outputs[1].Error, platform::dos::error::PathNotFound);
    for (const OutputResult& r : result.Outputs) EXPECT_FALSE(r.Written);
    EXPECT_EQ(Listing(), std::vector<std::string>{"VESTRAN.DAT"});
}
