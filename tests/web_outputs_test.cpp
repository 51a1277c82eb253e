// SPDX-License-Identifier: MIT
// The web page and the picture of the compile for scripts: written with the
// news files and put in place with them; refused where a news file would be;
// and whatever file call fails, every file either as it was or as it was
// about to become.
#include "vestran/news/web_outputs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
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
#include "vestran/news/png_picture.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace fs = std::filesystem;
namespace faults = platform::dos::faults;
using namespace news;
using testsupport::ReadAll;
using testsupport::WriteAll;

namespace {

const char* const Outputs[] = {"NEWS.ANS", "NEWS.ASC", "NEWS.AVT", "news.html", "news.png"};

class WebOutputsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fe_.SetToday({2026, 12, 22, 2});
        platform::InstallFrontEnd(&fe_);
        state::Config.BbsName = "Night Owl BBS";
        state::Config.AnsiFileName = Name("NEWS.ANS");
        state::Config.AsciiFileName = Name("NEWS.ASC");
        state::Config.AvatarFileName = Name("NEWS.AVT");
        state::Config.OptionFlags = 1;  // AllowAbort
        state::CurrentStyle = style::DefaultStyle();
        for (const char* name : Outputs) WriteAll(dir_ / name, std::string("yesterday's ") + name);
        Add("First & <foremost>", "the \x01 first body");
        Add("Second", "the second body");
        web_ = {Name("news.html"), PngSupported() ? Name("news.png") : ""};
    }
    void TearDown() override {
        faults::Disarm();
        platform::InstallFrontEnd(nullptr);
    }

    std::string Name(const char* file) const { return (dir_ / file).string(); }

    void Add(const std::string& subject, const std::string& line) {
        ASSERT_TRUE(store::Table.Add(store::IndexEntry{}));
        const int k = store::Table.Count();
        store::IndexEntry& e = store::Table.Entry(k);
        e.Date.set(style::DateToDayNumber(2026, 12, 20 - k));
        e.Subject = subject;
        e.LineCount = 1;
        e.DataRecord = static_cast<std::uint8_t>(k);
        store::BulletinBody body{};
        body.Lines[0] = line;
        const std::string data = ReadAll(dir_ / "VESTRAN.DAT");
        WriteAll(dir_ / "VESTRAN.DAT", data + std::string(reinterpret_cast<const char*>(&body), sizeof body));
        store::Table.UpdateNewestDate();
    }

    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(dir_))
            files[entry.path().filename().string()] = ReadAll(entry.path());
        return files;
    }

    testkit::TempHome home_{"vw"};
    fs::path dir_ = home_.Dir();
    testkit::ScriptedFrontEnd fe_;
    WebTargets web_;
};

TEST_F(WebOutputsTest, PageAndPictureAreWrittenWithTheNewsFiles) {
    const UnattendedCompile result = CompileWithoutScreen(app::ProgramCompileInputs(), {}, web_);
    EXPECT_EQ(result.Bulletins, 2);
    std::vector<std::string> names;
    for (const FileResult& f : result.Files) {
        EXPECT_EQ(f.Error, 0) << f.Name;
        EXPECT_EQ(f.Bytes, fs::file_size(f.Name)) << f.Name;
        names.push_back(fs::path(f.Name).filename().string());
    }
    std::vector<std::string> want = {"NEWS.AVT", "NEWS.ANS", "NEWS.ASC", "news.html"};
    if (PngSupported()) want.push_back("news.png");
    EXPECT_EQ(names, want);

    const std::string page = ReadAll(dir_ / "news.html");
    EXPECT_NE(page.find("<h2 class=\"vh\" id=\"bulletin-1\">First &amp; &lt;foremost&gt;</h2>"),
              std::string::npos);
    EXPECT_NE(page.find("the ☺ first body"), std::string::npos);
    EXPECT_LT(page.find("id=\"bulletin-1\""), page.find("id=\"bulletin-2\">Second</h2>"));
    if (PngSupported()) {
        EXPECT_EQ(ReadAll(dir_ / "news.png").substr(1, 3), "PNG");
    }
    for (const auto& [name, bytes] : Snapshot()) EXPECT_EQ(name.find(".new"), std::string::npos) << name;
}

// A web output is refused where a news file would be: on a device, over one
// of the program's own files or over one of the news files; the rest of the
// run is written.
TEST_F(WebOutputsTest, RefusedTargetsAreLeftOutAndTheRestIsWritten) {
    const std::string own = Name("VESTRAN.DAT"), news = Name("NEWS.ASC");
    for (const std::string& target : {std::string("/dev/null"), own, news, Name("no/such/dir/x.html")}) {
        const std::string before = ReadAll(dir_ / "VESTRAN.DAT");
        const UnattendedCompile result = CompileWithoutScreen(app::ProgramCompileInputs(), {}, {target, ""});
        ASSERT_FALSE(result.Files.empty());
        EXPECT_EQ(result.Files.front().Name, target);
        EXPECT_NE(result.Files.front().Error, 0) << target;
        EXPECT_EQ(result.Files.size(), 4u) << target;
        EXPECT_EQ(ReadAll(dir_ / "VESTRAN.DAT"), before);
        EXPECT_NE(ReadAll(dir_ / "NEWS.ASC").find("Second"), std::string::npos) << target;
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// Every failing open or write of the run in turn: the run either leaves a
// file out (that one as it was, the others new) or stops with a run-time
// error and every file as it was.
TEST_F(WebOutputsTest, EveryFailedFileCallLeavesOldOrNewFiles) {
    const std::map<std::string, std::string> old = Snapshot();
    CompileWithoutScreen(app::ProgramCompileInputs(), {}, web_);
    const std::map<std::string, std::string> fresh = Snapshot();
    for (const faults::Call call : {faults::Call::Open, faults::Call::Write}) {
        for (long n = 1;; ++n) {
            for (const auto& [name, bytes] : old) WriteAll(dir_ / name, bytes);
            faults::Arm(call, n, ENOSPC);
            bool stopped = false;
            UnattendedCompile result;
            try {
                result = CompileWithoutScreen(app::ProgramCompileInputs(), {}, web_);
            } catch (const platform::RunTimeError&) {
                stopped = true;
            }
            const bool fired = faults::Count(call) >= n;
            faults::Disarm();
            const std::map<std::string, std::string> now = Snapshot();
            const std::string at = (call == faults::Call::Open ? "open " : "write ") + std::to_string(n);
            if (stopped) {
                EXPECT_EQ(now, old) << at;
                continue;
            }
            for (const auto& [name, bytes] : now) {
                bool leftOut = false;
                for (const FileResult& f : result.Files)
                    leftOut = leftOut || (f.Error != 0 && fs::path(f.Name).filename() == name);
                EXPECT_EQ(bytes, leftOut ? old.at(name) : fresh.at(name)) << at << ": " << name;
            }
            if (!fired) break;
        }
    }
}

}  // namespace
