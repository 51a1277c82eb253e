// SPDX-License-Identifier: MIT
// Which directory a run keeps its files in: beside the program, unless the
// program is in a directory of the whole system, where it takes one of the
// user's own; and a run-time error from a file names the file and says
// what to do.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/faults.h"
#include "platform/dos/process.h"
#include "platform/pc/cp437.h"
#include "testing/scripted.h"
#include "testing/vestran/home.h"
#include "tests/support/test_files.h"
#include "vestran/app/error_report.h"
#include "vestran/app/main_menu.h"
#include "vestran/state/home.h"

namespace {

namespace fs = std::filesystem;
using testkit::ScriptedFrontEnd;

// Sets (or, with nullopt, removes) an environment variable for the life of
// the object, and puts the old value back after.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied into a string at once, because the pointer from getenv need not stay valid after
        // the setenv below.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            // An empty value is still set here, which differs from nullopt; the table of homes has
            // a case for each. The 1 lets it replace an old value.
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // A variable that was not set before is removed again and not left empty. Objects in an inner
    // scope go first, so a case in a loop gives back the fixture's value.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, at the wrong moment.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Just the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    // Empty when the variable did not exist, which the destructor must tell apart from an empty
    // value.
    std::optional<std::string> old_;
};

// The screen at each timed wait (a notice standing for a while).
struct WaitWatcher : ScriptedFrontEnd {
    std::vector<testkit::Frame> AtWaits;
    // The frame is taken before the wait is passed on, while the notice still stands on the
    // screen.
    void Wait(unsigned milliseconds) override {
        AtWaits.push_back(CurrentFrame());
        ScriptedFrontEnd::Wait(milliseconds);
    }
};

// The report's rows from the fourth on, joined as one text.
std::string ReportTail(const testkit::Frame& end) {
    // Undoes the wrapping of a long message: the blanks at the end of each row go and the rows are
    // joined with one blank, so that the tests can compare the message as a single line.
    std::string text;
    for (int row = 4; row <= 25; ++row) {
        std::string line = end.Text(row);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // The message ends at the first empty row; what stands below is not part of it.
        if (line.empty()) break;
        text += (text.empty() ? "" : " ") + line;
    }
    return text;
}

class HomeChoiceTest : public ::testing::Test {
  protected:
    // The order of these members matters: dir_ comes from scratch_, and home_ needs dir_.
    testkit::TempHome scratch_{"vchoice"};
    std::string dir_ = scratch_.Dir().string();
    // Both variables are removed, so that the settings of whoever runs the tests cannot choose the
    // home.
    ScopedEnv vestranHome_{"VESTRAN_HOME", std::nullopt};
    ScopedEnv xdg_{"XDG_DATA_HOME", std::nullopt};
    // The user directory is named here but not made; a test that needs it as something else can
    // still create it.
    ScopedEnv home_{"HOME", dir_ + "/user"};
};

TEST_F(HomeChoiceTest, SystemDirectoriesAreThoseOfEveryoneAndTheBinOfAnInstall) {
    fs::create_directories(dir_ + "/prefix/bin");
    // The documents beside bin make the prefix an install. other/bin lacks them and so counts as
    // an ordinary directory.
    fs::create_directories(dir_ + "/prefix/share/doc/vestran");
    fs::create_directories(dir_ + "/other/bin");
    fs::create_directories(dir_ + "/board");
    struct Case {
        std::string Directory;
        bool System;
    };
    const Case cases[] = {
        {"/usr/bin/", true},           {"/usr/bin", true}, {"/bin/", true}, {"/usr/local/bin/", true},
        {dir_ + "/prefix/bin/", true},  // installed: its documents are beside it
        {dir_ + "/other/bin/", false},  // a folder that happens to be called bin
        {dir_ + "/board/", false},     {"", false},
    };
    // The answer is the same with and without the last slash, and an empty directory is no system
    // directory.
    for (const Case& c : cases) EXPECT_EQ(state::IsSystemDirectory(c.Directory), c.System) << c.Directory;
}

TEST_F(HomeChoiceTest, AProgramInASystemDirectoryTakesAHomeOfTheUsersOwn) {
    fs::create_directories(dir_ + "/board");
    fs::create_directories(dir_ + "/named");
    fs::create_directories(dir_ + "/xdg");
    fs::create_directories(dir_ + "/prefix/bin");
    fs::create_directories(dir_ + "/prefix/share/doc/vestran");
    // What is left when neither an option nor a variable gives a home: a path under the HOME set
    // by the fixture.
    const std::string user = dir_ + "/user/.local/share/vestran/";
    struct Case {
        const char* What;
        std::string Program;
        // Empty stands for no --home on the command line.
        std::string HomeOption;
        // nullopt leaves the variable unset and an empty string sets it to nothing; both must be
        // passed over.
        std::optional<std::string> VestranHome, XdgDataHome;
        // Ends in a slash, so that a file name can be put right behind it. Empty means the current
        // directory.
        std::string Home;
    };
    const Case cases[] = {
        {"/usr/bin: ~/.local/share", "/usr/bin/vestran", "", {}, {}, user},
        {"an install's bin: the same", dir_ + "/prefix/bin/vestran", "", {}, {}, user},
        {"XDG_DATA_HOME", "/usr/bin/vestran", "", {}, dir_ + "/xdg", dir_ + "/xdg/vestran/"},
        {"a relative XDG_DATA_HOME is not used", "/usr/bin/vestran", "", {}, "xdg", user},
        {"VESTRAN_HOME before XDG", "/usr/bin/vestran", "", dir_ + "/named", dir_ + "/xdg", dir_ + "/named/"},
        {"an empty VESTRAN_HOME is none", "/usr/bin/vestran", "", "", {}, user},
        {"--home before all", "/usr/bin/vestran", dir_ + "/board", dir_ + "/named", {}, dir_ + "/board/"},
        {"its own directory", dir_ + "/board/vestran", "", dir_ + "/named", dir_ + "/xdg", dir_ + "/board/"},
        // The test program, found on PATH, is in no system directory.
        {"a bare name: the current directory", "vestran", "", dir_ + "/named", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // These stand for one case and cover the fixture's settings until the end of the loop
        // body.
        ScopedEnv named("VESTRAN_HOME", c.VestranHome);
        ScopedEnv xdg("XDG_DATA_HOME", c.XdgDataHome);
        platform::process::SetProgramPath(c.Program);
        // Set in each case, also when empty, so that the directory given by the case with --home
        // does not reach the next one.
        state::HomeDirectoryOption = c.HomeOption;
        // The option wins over everything. Next a program outside the system directories keeps its
        // own directory, whatever the variables say; after that come VESTRAN_HOME, an absolute
        // XDG_DATA_HOME and the user's .local/share.
        EXPECT_EQ(state::ChosenHomeDirectory(), c.Home);
    }
}

TEST_F(HomeChoiceTest, TheUsersDirectoryIsMadeOnceAndSaidOnce) {
    platform::process::SetProgramPath("/usr/bin/vestran");
    const fs::path made = dir_ + "/user/.local/share/vestran";
    // The first run makes the directory and the configuration; the second finds both and must say
    // nothing.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        // A new front end for each run, so that the waits seen belong to this run alone.
        WaitWatcher fe;
        fe.AddKey(27);  // out of the setup menu of a new configuration
        fe.AddKey('Q');
        ASSERT_EQ(app::RunVestran(), 0);
        const std::string said = "Vestran keeps its files in " + made.string() + "/";
        // Said while the new configuration's notice stands, the first time.
        ASSERT_EQ(fe.AtWaits.empty(), run == 2);
        // The second run has no waits, so front may be called in the first one only.
        if (run == 1) {
            EXPECT_TRUE(fe.AtWaits.front().Shows(said)) << fe.AtWaits.front().Text(1);
        }
        EXPECT_EQ(state::HomeDirectory, made.string() + "/");
        EXPECT_TRUE(fs::exists(made / "VESTRAN.CFG"));
        EXPECT_TRUE(fs::exists(made / "DEFAULT.VSS"));
        // The directory is for its owner alone: read, write and search, with nothing for group or
        // others. The mask leaves the bits beyond the nine out of the comparison.
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);
    }
    // The lock belongs in the chosen home too; a user could not create it beside the program.
    EXPECT_FALSE(fs::exists("/usr/bin/VESTRAN.LCK"));
}

TEST_F(HomeChoiceTest, AHomeThatCannotBeMadeIsNamedInTheReport) {
    // HOME is a file: nothing can be made under it.
    testsupport::WriteAll(dir_ + "/user", "not a directory");
    platform::process::SetProgramPath("/usr/bin/vestran");
    ScriptedFrontEnd fe;
    const int code = app::RunVestran();
    EXPECT_NE(code, 0);
    const testkit::Frame end = fe.CurrentFrame();
    // rfind with position 0 tests how the row begins, and the number in the report must be the
    // exit code.
    EXPECT_EQ(end.Text(2).rfind("Runtime Error (" + std::to_string(code) + ")", 0), 0u) << end.Text(2);
    // The report names dir_/user, the part of the path that stood in the way, and not the full
    // home below it.
    EXPECT_EQ(ReportTail(end), "vestran: cannot create " + dir_ +
                                   "/user: File exists; a file stands in its place: move it away");
}

TEST_F(HomeChoiceTest, ARunTimeErrorFromAFileNamesItAndSaysWhatToDo) {
    namespace faults = platform::dos::faults;
    const std::string home = dir_ + "/";
    struct Case {
        const char* What;
        int Errno;
        std::string Says;
    };
    const Case cases[] = {
        {"may not", EACCES, "Permission denied; name a home directory you can write with --home"},
        {"read-only", EROFS, "Read-only file system; name a home directory you can write with --home"},
        {"full", ENOSPC, "No space left on device; free some space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case must start without a configuration, or the open calls counted by the fault
        // would be different ones.
        fs::remove(home + "VESTRAN.CFG");
        // Opened to be read at start-up and again for the new configuration,
        // both finding nothing; then created.
        faults::Arm(faults::Call::Open, 3, c.Errno, faults::Outcome::Fail, "VESTRAN.CFG");
        ScriptedFrontEnd fe;
        // These two keys would end the run if the fault did not strike, so the test would then
        // fail at the exit code and not for want of keys.
        fe.AddKey(27);
        fe.AddKey('Q');
        const int code = app::RunVestran();
        // Taken off before the checks, so that the fault cannot reach a later case or test.
        faults::Disarm();
        EXPECT_NE(code, 0);
        const testkit::Frame end = fe.CurrentFrame();
        // The number in the brackets is left open, as the cases give different system errors.
        EXPECT_EQ(end.Text(2).rfind("Runtime Error (", 0), 0u) << end.Text(2);
        EXPECT_EQ(end.Text(3, 1, 10), "Address = ");
        const std::string line = ReportTail(end);
        EXPECT_EQ(line.rfind("vestran: cannot ", 0), 0u) << line;
        // Looks for the path and the advice inside the line, since the word for what was being
        // done is not fixed here.
        EXPECT_NE(line.find(home + "VESTRAN.CFG: " + c.Says), std::string::npos) << line;
    }
}

TEST_F(HomeChoiceTest, AFileThatEndsInsideARecordIsNamedAsCutShort) {
    testsupport::WriteAll(dir_ + "/SHORT.DAT", "ten bytes.");
    platform::dos::File f;
    // Opening succeeds with a record size of 255; the ten bytes are found too few when the first
    // record is read.
    ASSERT_EQ(platform::dos::Reset(f, dir_ + "/SHORT.DAT", 255), 0);
    char record[255];
    const int rc = platform::dos::ReadRecords(f, record, 1);
    EXPECT_EQ(rc, platform::dos::error::DiskReadError);
    try {
        // rc is a bare number, yet the error thrown names the file and what was being done.
        // CheckIo therefore follows the failed read, with no other file call in between.
        platform::CheckIo(rc);
        ADD_FAILURE() << "no run-time error";
    } catch (const platform::RunTimeError& error) {
        // There is no system error text in this message, because the system reported none: the
        // file merely ended too soon.
        EXPECT_EQ(app::FileFailureText(error),
                  "vestran: cannot read " + dir_ +
                      "/SHORT.DAT: it ends inside a record; it was cut short or is no "
                      "file of this kind: restore it from a backup or move it away");
    }
    (void)platform::dos::Close(f);  // only read
}

// No fixture here, so the home is saved and put back by hand. The other home is advised when the
// path that failed is the home itself or a directory above it. /home/u/.local-other begins with
// the same letters but is no such directory, so whole names must be compared. A file in the way
// keeps its own advice even on that path.
TEST(FileFailureText, AUsersHomeThatCannotBeMadeAsksForAnotherHome) {
    const std::string saved = state::HomeDirectory;
    state::HomeDirectory = "/home/u/.local/share/vestran/";
    struct Case {
        const char* Path;
        int Errno;
        std::string Advice;
    } cases[] = {
        {"/home/u/.local", EACCES, "set VESTRAN_HOME to a directory you can write, or name one with --home"},
        {"/home/u/.local/share/vestran", EROFS,
         "set VESTRAN_HOME to a directory you can write, or name one with --home"},
        {"/home/u", ENOTDIR, "set VESTRAN_HOME to a directory you can write, or name one with --home"},
        // Not on the way there: the advice of the error itself.
        {"/home/u/.local-other", EACCES, "let the user who runs vestran create it, or name another file"},
        {"/home/u/.local", EEXIST, "a file stands in its place: move it away"},
    };
    for (const Case& c : cases) {
        // The code is 5 in all cases, so the advice can differ through the path and the system
        // error alone.
        platform::RunTimeError error{5, 1, 2};
        error.File.Doing = "create";
        error.File.Path = c.Path;
        error.File.Errno = c.Errno;
        const std::string text = app::FileFailureText(error);
        // The advice is what follows the first semicolon and blank; the part before it, with the
        // system's wording, is not compared.
        EXPECT_EQ(text.substr(text.find("; ") + 2), c.Advice) << c.Path;
    }
    state::HomeDirectory = saved;
}

TEST(FileFailureText, OnlyAnErrorAFileGaveNamesOne) {
    // Nothing is filled in under File, so there is no file to name and the text is empty.
    platform::RunTimeError plain{201, 1, 2};
    EXPECT_EQ(app::FileFailureText(plain), "");
    platform::RunTimeError fromFile{5, 1, 2};
    fromFile.File.Doing = "write";
    fromFile.File.Path = "/srv/bbs/txt/NEWS.ANS";
    fromFile.File.Errno = EACCES;
    // EACCES with write asks for the right to write the file, where the case above with create
    // asks for the right to create it.
    EXPECT_EQ(app::FileFailureText(fromFile),
              "vestran: cannot write /srv/bbs/txt/NEWS.ANS: Permission denied; let the user who runs vestran "
              "write it, or name another file");
}

}  // namespace
