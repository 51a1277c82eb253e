// SPDX-License-Identifier: MIT
// The demo data set as the build leaves it in demo-data: records that the
// program reads back whole, a store that keeps its invariant, styles whose
// headers fit the screen, and a compile run that turns it into news files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/dos/dos.h"
#include "platform/pc/frontend.h"
#include "style/dates.h"
#include "style/style.h"
#include "testing/scripted.h"
#include "testing/vestran/home.h"
#include "tests/support/test_files.h"
#include "vestran/app/compile_window.h"
#include "vestran/news/template.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadAll;

// Reads the generated demo files both as raw records and through the program's own bulletin table,
// then runs a compile on them. Each test gets a fresh copy of the template in a temporary home,
// with a scripted front end and a fixed day, so changes made by one test do not reach the next
// through the files. The bulletin table, configuration and current style are globals that outlive
// a test, so a test that uses them loads them itself first.
template <typename Record>
Record ReadRecord(const fs::path& p) {
    std::string bytes = ReadAll(p);
    // Zeroed first, so a file of the wrong size gives an empty record instead of indeterminate
    // fields.
    Record r{};
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that returns a record.
    EXPECT_EQ(bytes.size(), sizeof r) << p;
    if (bytes.size() == sizeof r) std::memcpy(&r, bytes.data(), sizeof r);
    return r;
}

class DemoDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a missing template gives
        // this one message.
        ASSERT_TRUE(fs::exists(Template() / "VESTRAN.CFG")) << "the demo_data target has not run";
        // A copy, as run-demo makes one: the template itself stays untouched.
        fs::copy(Template(), dir_, fs::copy_options::recursive);
        // The last number is the weekday counted from Sunday as 0, so 2 is a Tuesday.
        fe_.SetToday({2026, 12, 22, 2});
    }

    static fs::path Template() { return fs::path(VESTRAN_BINARY_DIR) / "demo-data"; }

    // Must stay declared before dir_, which is initialised from it; members are initialised in the
    // order of declaration.
    testkit::TempHome home_{"vdemo"};
    fs::path dir_ = home_.Dir();
    testkit::ScriptedFrontEnd fe_;
};

TEST_F(DemoDataTest, ConfigurationNamesTheDemoBoardAndWritesNewsBesideIt) {
    auto c = ReadRecord<state::ConfigRecord>(dir_ / "VESTRAN.CFG");
    EXPECT_EQ(c.BbsName.str(), "Vestran Demo BBS");
    EXPECT_FALSE(c.SysopName.empty());
    EXPECT_EQ(c.AnsiFileName.str(), "NEWS.ANS");
    EXPECT_EQ(c.AsciiFileName.str(), "NEWS.ASC");
    EXPECT_EQ(c.AvatarFileName.str(), "NEWS.AVT");
    EXPECT_EQ(c.DaysOld, 0);
    EXPECT_EQ(c.PauseCode.str(), "\x01");
    EXPECT_TRUE(fs::exists(dir_ / c.StyleFileName.str()));
}

TEST_F(DemoDataTest, DefaultStyleIsExactlyTheProgramsDefault) {
    style::StyleRecord expected = style::DefaultStyle();
    // Compares raw bytes, so a difference counts even where no single field check would look.
    EXPECT_EQ(ReadAll(dir_ / "DEFAULT.VSS"),
              std::string(reinterpret_cast<const char*>(&expected), sizeof expected));
}

TEST_F(DemoDataTest, EveryStyleIsOneRecordWhoseHeaderLinesFitTheScreen) {
    auto c = ReadRecord<state::ConfigRecord>(dir_ / "VESTRAN.CFG");
    int styles = 0;
    for (const auto& item : fs::directory_iterator(dir_)) {
        if (item.path().extension() != ".VSS") continue;
        ++styles;
        auto s = ReadRecord<style::StyleRecord>(item.path());
        SCOPED_TRACE(item.path().filename().string());
        EXPECT_FALSE(s.Title.empty());
        EXPECT_GE(s.MaxSubjectLength, 20);
        EXPECT_LE(s.MaxSubjectLength, 62);
        EXPECT_GE(s.DefaultColour, 1);
        EXPECT_LE(s.DefaultColour, 15);
        EXPECT_LE(s.TitleBarColour, 7);
        // Fatal, because the next line copies this many bytes out of Template and would run past
        // its end.
        ASSERT_LE(s.TemplateLength.get(), style::TemplateCapacity);
        std::string bytes(reinterpret_cast<const char*>(s.Template), s.TemplateLength.get());
        ASSERT_FALSE(bytes.empty());
        // The loop below measures a line only when it meets its '\r'; text after the last one
        // would go unchecked.
        EXPECT_EQ(bytes.back(), '\r');
        std::string line;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // A zero byte and the byte after it belong together and are copied as a pair, so a 13
            // in second place does not end the line. The bytes A, 0, 13, B, 13 give one line of
            // four bytes.
            if (bytes[i] == '\0' && i + 1 < bytes.size()) {
                line += bytes.substr(i, 2);
                ++i;
            } else if (bytes[i] == '\r') {
                EXPECT_LE(news::MeasureTemplateLine(line, s, c.BbsName.str()), 80) << line;
                line.clear();
            } else {
                line += bytes[i];
            }
        }
    }
    // Without this a directory with no styles would pass, as the loop would check nothing.
    EXPECT_GE(styles, 3);
}

TEST_F(DemoDataTest, BulletinsLoadNewestFirstWithEveryBodyInItsOwnRecord) {
    store::Table.LoadIndex();
    // Fatal, because an empty table would leave records empty, and reading its first element below
    // would be undefined.
    ASSERT_GE(store::Table.Count(), 5);
    EXPECT_EQ(fs::file_size(dir_ / "VESTRAN.DAT"), store::Table.Count() * sizeof(store::BulletinBody));
    std::set<int> records;
    // Gathered over the whole set: one bulletin with each feature is enough, not every bulletin
    // needs it.
    bool delay = false, blankRun = false, boxCharacter = false;
    for (int i = 1; i <= store::Table.Count(); ++i) {
        const store::IndexEntry& e = store::Table.Entry(i);
        SCOPED_TRACE(e.Subject.str());
        if (i > 1) {
            EXPECT_LE(e.Date.get(), store::Table.Entry(i - 1).Date.get());
        }
        EXPECT_FALSE(e.Subject.empty());
        EXPECT_LE(e.Subject.size(), 50u);  // fits the narrowest demo style
        EXPECT_LE(e.ReadingDelay, 7);
        EXPECT_GE(e.LineCount, 1);
        EXPECT_LE(e.LineCount, store::BodyLines);
        records.insert(e.DataRecord);
        delay |= e.ReadingDelay > 0;
        const store::BulletinBody body = store::Table.ReadBody(i);
        for (int k = 0; k < store::BodyLines; ++k) {
            std::string line = body.Lines[k].str();
            if (k >= e.LineCount) {
                EXPECT_TRUE(line.empty()) << "line " << k + 1;
            }
            blankRun |= line.find("|F") != std::string::npos;
            boxCharacter |= line.find('\xc4') != std::string::npos || line.find('\xb3') != std::string::npos;
        }
    }
    // Together with the lowest and highest number below, this proves that the records are exactly
    // 1 to Count, each used once. For five bulletins, five different numbers from 1 to 5 leave no
    // gap and no sharing.
    EXPECT_EQ(records.size(), static_cast<std::size_t>(store::Table.Count()));
    EXPECT_EQ(*records.begin(), 1);
    EXPECT_EQ(*records.rbegin(), store::Table.Count());
    EXPECT_TRUE(delay);
    EXPECT_TRUE(blankRun);
    EXPECT_TRUE(boxCharacter);
    EXPECT_EQ(store::Table.NewestDate(), store::Table.Entry(1).Date.get());
}

TEST_F(DemoDataTest, CompilesIntoTheThreeNewsFilesInItsDirectory) {
    std::string previous;
    ASSERT_EQ(platform::dos::GetCurrentDirectory(previous), 0);
    // The news file names in the configuration have no directory, so the run must start inside the
    // copy. The current directory belongs to the whole process; it is put back right after the
    // compile, before the checks, so that later tests do not inherit it.
    ASSERT_EQ(platform::dos::ChangeDirectory(dir_.string()), 0);
    state::Config = ReadRecord<state::ConfigRecord>(dir_ / "VESTRAN.CFG");
    state::CurrentStyle = ReadRecord<style::StyleRecord>(dir_ / "DEFAULT.VSS");
    store::Table.LoadIndex();
    const int count = store::Table.Count();
    // Queued beforehand, since the test gets no turn while the compile runs.
    fe_.AddKey(' ');
    app::CompileBulletins();
    EXPECT_EQ(platform::dos::ChangeDirectory(previous), 0);

    EXPECT_EQ(store::Table.Count(), count);  // nothing purged
    std::string ascii = ReadAll(dir_ / "NEWS.ASC");
    for (int i = 1; i <= count; ++i)
        EXPECT_NE(ascii.find(store::Table.Entry(i).Subject.str()), std::string::npos) << i;
    EXPECT_FALSE(ReadAll(dir_ / "NEWS.ANS").empty());
    EXPECT_FALSE(ReadAll(dir_ / "NEWS.AVT").empty());
}

}  // namespace
