// SPDX-License-Identifier: MIT
// VESTRAN.CFG: which file sizes take which road at start-up, the first-run
// road through the setup form, the version 1.12 text conversion, and the
// home directory taken from the program's own path.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/faults.h"
#include "platform/dos/process.h"
#include "platform/pc/console.h"
#include "platform/pc/runerror.h"
#include "style/style.h"
#include "testing/scripted.h"
#include "testing/vestran/home.h"
#include "tests/support/test_files.h"
#include "vestran/app/halt.h"
#include "vestran/app/startup.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Binary mode keeps every byte as it lies on disk. A file that cannot be opened gives an empty
// vector, the same as a file of size zero, so callers compare the result with the bytes or the
// size they expect.
Bytes ReadFileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever stood under the name, so the file ends up exactly as long as the text given.
// Binary mode matters because the size decides how start-up treats VESTRAN.CFG and because the old
// text files carry their own "\r\n".
void WriteFileBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The memory image of the record. Tests write it straight to VESTRAN.CFG and compare it with what
// is read back, so the layout of ConfigRecord must equal the file layout, with no padding between
// fields.
Bytes RecordBytes(const state::ConfigRecord& r) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
    return Bytes(p, p + sizeof r);
}

// The new-file defaults written out field by field, independent of the code
// that makes them.
Bytes ExpectedDefaultBytes(std::int32_t createdOn) {
    // Starts from zeros, so a comparison with the whole vector also demands zeros in the unused
    // tail of each string and in the gaps between fields.
    Bytes b(255, 0);
    // Writes a string with its length in front: put(71, "SysOp") sets b[71] to 5 and b[72] to
    // b[76] to the letters. Nothing ends the string but that length byte.
    auto put = [&](std::size_t offset, std::string_view text) {
        b[offset] = static_cast<std::uint8_t>(text.size());
        std::memcpy(&b[offset + 1], text.data(), text.size());
    };
    put(1, "System Operator");
    put(32, "No Name BBS");
    put(71, "SysOp");
    // Low byte first, whatever the byte order of the host. For 2451545, which is 0x256859, bytes
    // 86 to 89 become 59 68 25 00.
    for (int i = 0; i < 4; ++i) b[86 + i] = static_cast<std::uint8_t>(createdOn >> (8 * i));
    // A string of one character whose code is 1: length 1 at offset 90 and the value 1 at offset
    // 91.
    put(90, "\x01");
    put(98, "NEWS.ANS");
    put(134, "NEWS.ASC");
    put(170, "NEWS.AVT");
    put(206, "DEFAULT.VSS");
    b[240] = 45;
    b[241] = 20;
    b[242] = 1;
    b[243] = 0x01;
    return b;
}

// The Julian day number of 1 January 2000. It has to agree with the date the tests hand to
// SetToday, since new and converted records are stamped with that day.
constexpr std::int32_t Jan1st2000 = 2451545;

// A whole screen row holding this text and blanks after it.
std::string Row(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

// Gives each test a temporary home directory and a scripted front end that supplies the keys, the
// date and the clock. The code under test keeps its results in globals such as state::Config and
// store::Table, which the tests read after LoadConfiguration.
class ConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Lower-case on disk: the home directory is upper-cased and must
        // still find it.
        fe_.SetToday({2000, 1, 1, 6});
        // Tests read screen rows by position, and some expect a row to be blank, so nothing from
        // an earlier test may remain.
        platform::console::ClrScr();
    }

    fs::path Cfg() const { return dir_ / "VESTRAN.CFG"; }

    // A 1.12 text configuration; line 3 is padded so that even a short
    // file is longer than one record.
    void WriteOldConfig(std::vector<std::string> lines) {
        if (lines.size() >= 3) lines[2] += std::string(260, 'x');
        std::string text;
        for (const auto& l : lines) text += l + "\r\n";
        // 256 is the smallest size that leads to the upgrade question. A failed ASSERT leaves this
        // helper but not the test that called it.
        ASSERT_GE(text.size(), 256u);
        WriteFileBytes(Cfg(), text);
    }

    // Loads and returns the record as it was written to disk.
    state::ConfigRecord SavedRecord() {
        Bytes b = ReadFileBytes(Cfg());
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // With a wrong size the caller gets a zeroed record and its own checks fail too.
        EXPECT_EQ(b.size(), 255u);
        state::ConfigRecord r{};
        if (b.size() == 255) std::memcpy(&r, b.data(), 255);
        return r;
    }

    // The order of these members matters: dir_ is initialised from home_, so home_ must be
    // declared before it.
    testkit::TempHome home_{"vcfg"};
    fs::path dir_ = home_.Dir();
    testkit::ScriptedFrontEnd fe_;
};

// The result ends in a separator and has symbolic links and ".." resolved, and backslashes in the
// given path count as separators. The expected values are built on d itself, so the temporary
// directory must already be a fully resolved path.
TEST(HomeDirectoryFor, TheRealDirectoryOfTheProgram) {
    // news/ beside an empty NEWS/: an upper-cased home would pick the twin.
    const testkit::TempDir temp("vhome");
    const fs::path& dir = temp.Dir();
    fs::create_directories(dir / "news" / "sub");
    fs::create_directory(dir / "NEWS");
    fs::create_directory_symlink(dir / "news", dir / "linked");
    const std::string d = dir.string();
    struct Case {
        std::string path;
        std::string home;
    } cases[] = {
        {d + "/news/vestran", d + "/news/"},
        {d + "/news/sub/../vestran", d + "/news/"},
        {d + "/linked/vestran", d + "/news/"},
        {d + "\\news\\VESTRAN.EXE", d + "/news/"},
        {"C:\\NO\\SUCH\\VESTRAN.EXE", "C:\\NO\\SUCH\\"},  // nothing to resolve: as given
        {"/vestran", "/"},
        {"VESTRAN", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(state::HomeDirectoryFor(c.path), c.home) << c.path;
    // A relative path is resolved against the current directory. That directory belongs to the
    // whole process, so it is put back for the tests that follow.
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    EXPECT_EQ(state::HomeDirectoryFor("news/vestran"), d + "/news/");
    fs::current_path(before);
}

// ---- Which road a file size takes ----

TEST_F(ConfigTest, ShortFilesAreTreatedAsMissing) {
    // 254 is one byte short of a record, the largest size still treated as missing.
    for (std::size_t size : {0u, 1u, 254u}) {
        SCOPED_TRACE(size);
        WriteFileBytes(Cfg(), std::string(size, 'A'));
        // A new front end for each size, so that Frames() counts the waits of this pass alone. It
        // needs its own date, because CreatedOn is part of the bytes compared below.
        testkit::ScriptedFrontEnd fe;
        fe.SetToday({2000, 1, 1, 6});
        fe.AddKey(27);  // leave the setup form at once
        app::LoadConfiguration();
        EXPECT_TRUE(state::FreshConfig);
        EXPECT_EQ(fe.Frames().size(), 1u);  // the setup form waited once
        EXPECT_EQ(ReadFileBytes(Cfg()), ExpectedDefaultBytes(Jan1st2000));
        store::Table.Clear();
    }
}

TEST_F(ConfigTest, ExactRecordIsLoadedAsItIsAndWrittenBackAsItWas) {
    state::ConfigRecord r = state::DefaultConfig();
    r.SysopName = "Jane Doe";
    r.MaximumBulletins = 7;
    // The length says 3 but 13 characters are stored. The ten behind the length must survive
    // loading and saving, which a copy by string value would lose.
    r.Reserved57.Len = 3;
    std::memcpy(r.Reserved57.Chars, "abcdefghijklm", 13);
    r.BbsSoftware = 0xAA;  // a package this program does not know: kept
    r.Reserved245[9] = 0x55;
    r.SysopName.Chars[29] = 'Z';  // behind the length: carried along
    const Bytes original = RecordBytes(r);
    WriteFileBytes(Cfg(), std::string(original.begin(), original.end()));
    // The style it names exists, so nothing is said and no key is waited for.
    ASSERT_EQ(style::WriteStyleFile((dir_ / "DEFAULT.VSS").string(), style::DefaultStyle()), 0);

    app::LoadConfiguration();

    EXPECT_FALSE(state::FreshConfig);
    EXPECT_FALSE(state::UpgradingFrom112);
    EXPECT_TRUE(fe_.Frames().empty());
    EXPECT_EQ(RecordBytes(state::Config), original);
    // Saving without a change must give the same bytes, including the reserved fields and the
    // unknown package code.
    state::SaveConfiguration();
    EXPECT_EQ(ReadFileBytes(Cfg()), original);
}

TEST_F(ConfigTest, LongerFilesAskAboutTheOldVersion) {
    // 256 is one byte more than a record, and 510 is exactly two records, which shows that a whole
    // multiple of the record size is not accepted either.
    for (std::size_t size : {256u, 510u, 4000u}) {
        SCOPED_TRACE(size);
        const std::string content(size, 'A');
        WriteFileBytes(Cfg(), content);
        testkit::ScriptedFrontEnd fe;
        fe.AddKey('n');
        try {
            app::LoadConfiguration();
            ADD_FAILURE() << "the program went on";
        } catch (const app::ProgramHalt& h) {
            EXPECT_EQ(h.ExitCode, 1);
        }
        // ASSERT, because the next line indexes the first frame.
        ASSERT_EQ(fe.Frames().size(), 1u);
        EXPECT_TRUE(fe.Frames()[0].Shows("version 1.12 (Y/N)? "));
        const Bytes after = ReadFileBytes(Cfg());
        EXPECT_EQ(std::string(after.begin(), after.end()), content);
    }
}

// ---- First run ----

TEST_F(ConfigTest, FirstRunGoesThroughTheSetupFormAndWritesTheDefaults) {
    // Typed while the message stands: it must not leave the form at once.
    fe_.AddTypeAhead("\x1b\x1b");
    fe_.AddKey(27);

    app::LoadConfiguration();

    // The message about the missing file stays up for at least 1.6 seconds on the front end's
    // clock before the form takes over.
    EXPECT_GE(fe_.NowMs(), 1600u);
    EXPECT_TRUE(state::FreshConfig);
    EXPECT_FALSE(state::UpgradingFrom112);
    // The scripted Escape was used up, so the form did wait for it and was not closed by the two
    // typed ahead.
    EXPECT_EQ(fe_.KeysLeft(), 0u);
    ASSERT_EQ(fe_.Frames().size(), 1u);
    const testkit::Frame& form = fe_.Frames()[0];
    // Text takes row, column and width, all counted from 1.
    EXPECT_EQ(form.Text(5, 14, 19), " SysOp's Name      ");
    EXPECT_EQ(form.At(14, 5).Attr, 0x9F);
    EXPECT_EQ(form.Text(5, 35, 15), "System Operator");

    EXPECT_EQ(ReadFileBytes(Cfg()), ExpectedDefaultBytes(Jan1st2000));
    // The default style was made without a word, and the index is there.
    EXPECT_EQ(fs::file_size(dir_ / "DEFAULT.VSS"), 1180u);
    EXPECT_TRUE(fs::exists(dir_ / "VESTRAN.IDX"));
    EXPECT_EQ(state::CurrentStyle.MaxSubjectLength, 62);
}

TEST_F(ConfigTest, ConfigurationThatCannotBeCreatedEndsTheProgramAfterTheMessage) {
    // Missing, and the disk is full when it is made (the third open: the
    // look for it, the open-or-create's look, the create).
    platform::dos::faults::Arm(platform::dos::faults::Call::Open, 3, ENOSPC,
                               platform::dos::faults::Outcome::Fail);
    try {
        app::LoadConfiguration();
        ADD_FAILURE() << "the program went on";
    } catch (const platform::RunTimeError& e) {
        EXPECT_EQ(e.Code, 101);
    }
    // Disarmed before the checks below touch the disk again.
    platform::dos::faults::Disarm();
    // The failed create must leave no empty or partial file, which the next start would find.
    EXPECT_FALSE(fs::exists(Cfg()));
    const testkit::Frame now = fe_.CurrentFrame();
    EXPECT_EQ(now.Text(1), Row("Unable To Load Vestran.Cfg...  Creating New One..."));
    // The cursor still stands right below the message: the setup form was never drawn.
    EXPECT_EQ(now.CursorRow, 2);
    EXPECT_EQ(now.CursorColumn, 1);
}

TEST_F(ConfigTest, AConfigurationThatExistsButCannotBeOpenedIsReportedNotReplaced) {
    // Something under its name that no record can be read from.
    fs::create_directory(Cfg());
    try {
        app::LoadConfiguration();
        ADD_FAILURE() << "the program went on";
    } catch (const platform::RunTimeError& e) {
        EXPECT_EQ(e.Code, 5);
    }
    // A blank first row shows that the "Unable To Load" message did not appear, so the start did
    // not take the road for a missing file.
    EXPECT_EQ(fe_.CurrentFrame().Text(1), Row(""));
    EXPECT_TRUE(fs::is_directory(Cfg()));
}

TEST_F(ConfigTest, WithoutAPathTheCurrentDirectoryIsHome) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    // A program path without a directory part gives an empty home, and file names are then
    // relative to the current directory.
    platform::process::SetProgramPath("VESTRAN");
    state::ConfigRecord r = state::DefaultConfig();
    r.BbsName = "Here BBS";
    const Bytes original = RecordBytes(r);
    // Written in lower case on purpose: the configuration is found whatever the case of its name.
    WriteFileBytes(dir_ / "vestran.cfg", std::string(original.begin(), original.end()));

    app::LoadConfiguration();
    fs::current_path(before);

    EXPECT_EQ(state::HomeDirectory, "");
    EXPECT_EQ(state::Config.BbsName.str(), "Here BBS");
    EXPECT_TRUE(fs::exists(dir_ / "DEFAULT.VSS"));
    EXPECT_TRUE(fs::exists(dir_ / "VESTRAN.IDX"));
}

TEST_F(ConfigTest, LeftoversOfAKilledRunAreRemoved) {
    state::ConfigRecord r = state::DefaultConfig();
    // The "x" stands in the place of a program name and is dropped, which leaves the home
    // directory with its separator.
    const std::string ansi = state::HomeDirectoryFor(dir_.string() + "/x") + "NEWS.ANS";
    // The field holds 35 characters. A longer path would be cut, and the record would then name a
    // different file from the one whose leftover is planted below.
    ASSERT_LE(ansi.size(), 35u);
    r.AnsiFileName = ansi;
    const Bytes original = RecordBytes(r);
    WriteFileBytes(Cfg(), std::string(original.begin(), original.end()));
    // One leftover each for the configuration, the index and the bulletin file named in the
    // record. The last shows that the clean-up follows the names in the loaded configuration.
    const std::vector<fs::path> leftovers = {
        platform::dos::ReplacementPath(Cfg().string()),
        platform::dos::ReplacementPath((dir_ / "VESTRAN.IDX").string()),
        platform::dos::ReplacementPath(platform::dos::HostPath(ansi)),
    };
    for (const auto& p : leftovers) WriteFileBytes(p, "half written");

    app::LoadConfiguration();

    for (const auto& p : leftovers) EXPECT_FALSE(fs::exists(p)) << p;
    EXPECT_EQ(ReadFileBytes(Cfg()), original);
}

// ---- Version 1.12 ----

struct OldConfigCase {
    // Also becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<std::string> lines;
    const char* sysop;
    const char* bbs;
    const char* signature;
    const char* ansi;
    const char* ascii;
    const char* avatar;
    std::uint8_t flags;
    const char* editor;
};

// GoogleTest finds this by its name and parameter type and prints the case name in place of the
// raw bytes of the struct.
void PrintTo(const OldConfigCase& c, std::ostream* os) { *os << c.name; }

class OldConfigTest : public ConfigTest, public ::testing::WithParamInterface<OldConfigCase> {};

TEST_P(OldConfigTest, TextLinesBecomeTheRecord) {
    const OldConfigCase& c = GetParam();
    WriteOldConfig(c.lines);
    fe_.AddKey('x');  // not an answer
    fe_.AddKey('y');

    app::LoadConfiguration();

    // One frame for each wait: the 'x' is passed over and the question waits again for the 'y'.
    ASSERT_EQ(fe_.Frames().size(), 2u);
    const testkit::Frame& asked = fe_.Frames()[0];
    EXPECT_EQ(asked.Text(1, 1, 74),
              "Vestran.Cfg is from a previous version of Vestran.  Are you upgrading from");
    EXPECT_EQ(asked.Text(2, 1, 20), "version 1.12 (Y/N)? ");
    EXPECT_TRUE(asked.CursorVisible());
    // The question fills columns 1 to 20, so the answer is echoed in column 21, in upper case
    // although a small 'y' was typed.
    EXPECT_EQ(fe_.CurrentFrame().Text(2, 21, 1), "Y");
    EXPECT_FALSE(fe_.CurrentFrame().CursorVisible());
    // The flag marks a conversion under way and must be down again once the start is complete.
    EXPECT_FALSE(state::UpgradingFrom112);
    EXPECT_FALSE(state::FreshConfig);

    // Read from the disk and not from state::Config, which proves that the converted record was
    // saved.
    const state::ConfigRecord saved = SavedRecord();
    EXPECT_EQ(saved.SysopName.str(), c.sysop);
    EXPECT_EQ(saved.BbsName.str(), c.bbs);
    EXPECT_EQ(saved.Signature.str(), c.signature);
    EXPECT_EQ(saved.AnsiFileName.str(), c.ansi);
    EXPECT_EQ(saved.AsciiFileName.str(), c.ascii);
    EXPECT_EQ(saved.AvatarFileName.str(), c.avatar);
    EXPECT_EQ(saved.OptionFlags, c.flags);
    EXPECT_EQ(saved.ExternalEditor.str(), c.editor);
    // The upgrade's own defaults.
    EXPECT_EQ(saved.StyleFileName.str(), "V112.VSS");
    EXPECT_EQ(saved.DaysOld, 30);
    EXPECT_EQ(saved.MaximumBulletins, 10);
    EXPECT_EQ(saved.TodaysDatePlacement, 1);
    EXPECT_EQ(saved.PauseCode.str(), "\x01");
    EXPECT_EQ(saved.CreatedOn.get(), Jan1st2000);
}

// Longer than any of the three name fields it goes into, which keep 30, 24 and 14 characters.
const std::string Long40(40, 'N');

// The news names are made from directory, base name and extension in upper case, with a backslash
// added if the directory lacks one: "c:\bbs\txt" and "news" give C:\BBS\TXT\NEWS.ANS, while
// "d:\out\" gets no second one. Missing lines fall back to defaults such as "SysOp" and NEWS.ANS.
// In the last case the joined path is cut at 35 characters, before the extension, so all three
// names come out alike; the editor is cut at 20.
INSTANTIATE_TEST_SUITE_P(
    Lines, OldConfigTest,
    ::testing::Values(OldConfigCase{"AllTen",
                                    {"Jane Doe", "The Board", "", "Jane", "c:\\bbs\\txt", "news", "0", "",
                                     "1", "c:\\dos\\edit.exe"},
                                    "Jane Doe",
                                    "The Board",
                                    "Jane",
                                    "C:\\BBS\\TXT\\NEWS.ANS",
                                    "C:\\BBS\\TXT\\NEWS.ASC",
                                    "C:\\BBS\\TXT\\NEWS.AVT",
                                    0x05,
                                    "C:\\DOS\\EDIT.EXE"},
                      OldConfigCase{"AbortOffPromptOff",
                                    {"A", "B", "", "S", "d:\\out\\", "n", "1", "", "0", ""},
                                    "A",
                                    "B",
                                    "S",
                                    "D:\\OUT\\N.ANS",
                                    "D:\\OUT\\N.ASC",
                                    "D:\\OUT\\N.AVT",
                                    0x00,
                                    ""},
                      OldConfigCase{"OnlyThreeLines",
                                    {"Jane Doe", "The Board", ""},
                                    "Jane Doe",
                                    "The Board",
                                    "SysOp",
                                    "NEWS.ANS",
                                    "NEWS.ASC",
                                    "NEWS.AVT",
                                    0x00,
                                    ""},
                      OldConfigCase{"LongLinesAreCut",
                                    {Long40, Long40, "", Long40, "c:\\a-rather-long-directory\\x",
                                     "longbasename", "7", "", "1", "c:\\editors\\a-long-editor.exe"},
                                    "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNN",
                                    "NNNNNNNNNNNNNNNNNNNNNNNN",
                                    "NNNNNNNNNNNNNN",
                                    "C:\\A-RATHER-LONG-DIRECTORY\\X\\LONGBA",
                                    "C:\\A-RATHER-LONG-DIRECTORY\\X\\LONGBA",
                                    "C:\\A-RATHER-LONG-DIRECTORY\\X\\LONGBA",
                                    0x05,
                                    "C:\\EDITORS\\A-LONG-ED"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigTest, UpgradeConvertsTheOldStyleAndBulletinsToo) {
    WriteOldConfig({"Jane Doe", "The Board", ""});
    // The second line, 40, is the subject length checked below. It differs from the 62 of the
    // default style, so the check cannot pass on a style that was merely created new.
    WriteFileBytes(dir_ / "VESTRAN.STL", "0F\r\n40\r\nPress a key\r\n1\r\nHeader line\r\n");
    // The colon marks a subject line and is not part of the subject.
    WriteFileBytes(dir_ / "VESTRAN.DAT", ":First subject\r\nJan05-96\r\nSome text\r\n");
    fe_.AddKey('Y');

    app::LoadConfiguration();

    EXPECT_FALSE(state::UpgradingFrom112);
    EXPECT_EQ(state::Config.StyleFileName.str(), "V112.VSS");
    EXPECT_EQ(fs::file_size(dir_ / "V112.VSS"), 1180u);
    EXPECT_EQ(state::CurrentStyle.MaxSubjectLength, 40);
    EXPECT_TRUE(fs::exists(dir_ / "VESTRAN.OLD"));
    // Entries are counted from 1, and the count is asserted before the first one is read.
    ASSERT_EQ(store::Table.Count(), 1);
    EXPECT_EQ(store::Table.Entry(1).Subject.str(), "First subject");
}

TEST_F(ConfigTest, DecliningTheUpgradeEndsWithCodeOneAndKeepsTheFile) {
    WriteOldConfig({"Jane Doe", "The Board", "", "Jane", "c:\\bbs\\txt", "news"});
    const Bytes before = ReadFileBytes(Cfg());
    // Not an answer, so the question stays until the 'n'.
    fe_.AddKey('q');
    fe_.AddKey('n');
    try {
        app::LoadConfiguration();
        ADD_FAILURE() << "the program went on";
    } catch (const app::ProgramHalt& h) {
        EXPECT_EQ(h.ExitCode, 1);
    }
    EXPECT_EQ(ReadFileBytes(Cfg()), before);
    const testkit::Frame now = fe_.CurrentFrame();
    EXPECT_EQ(now.Text(2, 21, 1), "N");
    EXPECT_EQ(now.Text(3), Row(""));
    EXPECT_EQ(now.Text(4),
              Row("If you are upgrading from a version previous to v1.12, please run UPCONFIG.EXE"));
    EXPECT_EQ(now.Text(5), Row("before attempting to run Vestran."));
    EXPECT_EQ(now.CursorRow, 6);
    // The program halts before the bulletin index is made, so declining leaves no new index
    // behind.
    EXPECT_FALSE(fs::exists(dir_ / "VESTRAN.IDX"));
}

}  // namespace
