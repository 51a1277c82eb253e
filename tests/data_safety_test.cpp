// No failure loses a sysop's data: whole runs of vestran in a real home
// directory, with a second program holding it, odd set-ups, and failures
// and kills at every file call of the runs that write.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/faults.h"
#include "platform/lock.h"
#include "platform/process.h"
#include "testing/scripted.h"
#include "tests/support/test_files.h"
#include "vestran/app/main_menu.h"
#include "vestran/state/config.h"
#include "vestran/state/lock.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace {

namespace fs = std::filesystem;
namespace faults = platform::dos::faults;
using testkit::ScriptedFrontEnd;
using testsupport::ReadAll;
using testsupport::WriteAll;

bool ScreenHas(const testkit::Frame& f, const std::string& text) {
    for (int row = 1; row <= 25; ++row)
        if (f.Text(row).find(text) != std::string::npos) return true;
    return false;
}

class HomeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testsupport::MakeTempDir("vsafe");
        SetHome(dir_);
    }
    void TearDown() override {
        faults::Disarm();
        store::ClearTable();
        fs::remove_all(dir_);
    }
    void SetHome(const fs::path& home) {
        home_ = home;
        platform::process::SetProgramPath((home / "vestran").string());
    }
    // A configuration that starts straight at the main menu, its news
    // files in the home directory.
    void WriteConfig(const std::function<void(state::ConfigRecord&)>& change = {}) {
        state::ConfigRecord c = state::DefaultConfig();
        c.AnsiFileName = (home_ / "NEWS.ANS").string();
        c.AsciiFileName = (home_ / "NEWS.ASC").string();
        c.AvatarFileName = (home_ / "NEWS.AVT").string();
        if (change) change(c);
        WriteAll(home_ / "VESTRAN.CFG", std::string(reinterpret_cast<const char*>(&c), sizeof c));
    }
    fs::path dir_, home_;
};

// A process that holds the home directory's lock until told to let go.
struct OtherVestran {
    pid_t Pid = -1;
    int Release = -1;

    explicit OtherVestran(const fs::path& home) {
        int ready[2], go[2];
        if (pipe(ready) != 0 || pipe(go) != 0) return;
        Pid = fork();
        if (Pid == 0) {
            close(go[1]);  // or the read below never sees the end
            close(ready[0]);
            platform::lock::Lock lock;
            long holder = 0;
            char c = 'x';
            if (platform::lock::Acquire(lock, (home / state::LockFileName).string(), 0, holder) == 0) c = 'r';
            if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) < 0) _exit(1);
            _exit(0);
        }
        char c = 0;
        if (read(ready[0], &c, 1) != 1 || c != 'r') Pid = -1;
        close(ready[0]);
        close(ready[1]);
        close(go[0]);
        Release = go[1];
    }
    void LetGo() {
        if (Release < 0) return;
        close(Release);
        Release = -1;
        int status = 0;
        waitpid(Pid, &status, 0);
    }
    ~OtherVestran() { LetGo(); }
};

// ---- one program at a time ----

TEST_F(HomeTest, ASecondVestranSaysTheBulletinsAreInUseAndTouchesNothing) {
    OtherVestran other(home_);
    ASSERT_GT(other.Pid, 0);
    {
        ScriptedFrontEnd fe;
        fe.AddKey('Q');
        EXPECT_EQ(app::RunVestran(), state::InUseExitCode);
        const testkit::Frame now = fe.CurrentFrame();
        EXPECT_TRUE(ScreenHas(
            now, "The bulletins are in use by another Vestran (process " + std::to_string(other.Pid) + ")."));
        EXPECT_TRUE(ScreenHas(now, "Try again when it has finished."));
        EXPECT_EQ(fe.KeysLeft(), 1u) << "no key was read";
    }
    EXPECT_FALSE(fs::exists(home_ / "VESTRAN.CFG"));
    EXPECT_FALSE(fs::exists(home_ / "VESTRAN.IDX"));

    other.LetGo();
    WriteConfig();
    ScriptedFrontEnd fe;
    fe.AddKey('Q');
    EXPECT_EQ(app::RunVestran(), 0);
    EXPECT_FALSE(state::HomeDirectoryLocked()) << "let go at the end of the run";
}

TEST_F(HomeTest, AWaitingStartGetsTheBulletinsOnceTheOtherLetsGo) {
    OtherVestran other(home_);
    ASSERT_GT(other.Pid, 0);
    state::HomeDirectory = home_.string() + "/";
    long holder = 0;
    EXPECT_FALSE(state::LockHomeDirectory(0, holder));
    EXPECT_EQ(holder, other.Pid);
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other.LetGo();
    });
    EXPECT_TRUE(state::LockHomeDirectory(10, holder));
    letGo.join();
    state::UnlockHomeDirectory();
}

// ---- the home directory ----

TEST_F(HomeTest, TheHomeDirectoryIsTheProgramsOwnNotATwinThatDiffersInCase) {
    fs::create_directory(dir_ / "news");
    fs::create_directory(dir_ / "NEWS");
    SetHome(dir_ / "news");
    WriteConfig([](state::ConfigRecord& c) { c.BbsName = "Lower Case BBS"; });
    ScriptedFrontEnd fe;
    fe.AddKey('Q');
    EXPECT_EQ(app::RunVestran(), 0);
    EXPECT_EQ(state::Config.BbsName.str(), "Lower Case BBS");
    EXPECT_EQ(state::HomeDirectory, (dir_ / "news").string() + "/");
    EXPECT_TRUE(fs::is_empty(dir_ / "NEWS"));
    EXPECT_TRUE(fs::exists(dir_ / "news" / "DEFAULT.VSS"));
}

}  // namespace
