// SPDX-License-Identifier: MIT
// No failure loses a sysop's data: whole runs of vestran in a real home
// directory, with a second program holding it, odd set-ups, and failures
// and kills at every file call of the runs that write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/faults.h"
#include "platform/dos/lock.h"
#include "platform/dos/process.h"
#include "platform/pc/runerror.h"
#include "style/dates.h"
#include "testing/scripted.h"
#include "testing/vestran/home.h"
#include "tests/support/test_files.h"
#include "vestran/app/load_style.h"
#include "vestran/app/main_menu.h"
#include "vestran/app/startup.h"
#include "vestran/app/unattended.h"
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

class HomeTest : public ::testing::Test {
  public:
    void SetUp() override {
        testkit::ResetProgramState();
        SetHome(dir_);
    }
    void TearDown() override { testkit::ResetProgramState(); }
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
    testkit::TempDir temp_{"vsafe"};
    const fs::path dir_ = temp_.Dir();
    fs::path home_;
};

// A process that holds the home directory's lock until told to let go.
struct OtherVestran {
    pid_t Pid = -1;
    // The writing end of the pipe the other process waits on, or -1 once it is closed, which makes
    // a second LetGo do nothing.
    int Release = -1;

    // One pipe carries a byte from the child when it has the lock, the other keeps the child
    // waiting. Since the parent reads that byte before it goes on, the lock is held by the time
    // the constructor returns with a valid Pid.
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
            // The read gives 0 when the parent closes its end, and that is the signal to leave.
            // _exit skips the test program's own exit handlers and buffers, which the child copied
            // from its parent.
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
        // Closing the pipe ends the child's read; waiting for the child then makes sure it is
        // gone, and its lock with it, when LetGo returns.
        close(Release);
        Release = -1;
        int status = 0;
        waitpid(Pid, &status, 0);
    }
    ~OtherVestran() { LetGo(); }
};

// True while a descriptor of this process has the file open.
bool OpenInThisProcess(const fs::path& file) {
    struct stat want;
    if (stat(file.c_str(), &want) != 0) return false;
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec)) {
        struct stat st;
        if (stat(fd.path().c_str(), &st) == 0 && st.st_dev == want.st_dev && st.st_ino == want.st_ino)
            return true;
    }
    return false;
}

// ---- one program at a time ----

TEST_F(HomeTest, ASecondVestranSaysTheBulletinsAreInUseAndTouchesNothing) {
    OtherVestran other(home_);
    ASSERT_GT(other.Pid, 0);
    {
        ScriptedFrontEnd fe;
        fe.AddKey('Q');
        EXPECT_EQ(app::RunVestran(), state::InUseExitCode);
        const testkit::Frame now = fe.CurrentFrame();
        EXPECT_TRUE(now.Shows("The bulletins are in use by another Vestran (process " +
                              std::to_string(other.Pid) + ")."));
        EXPECT_TRUE(now.Shows("Try again when it has finished."));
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
    store::Table.SetDirectory(state::HomeDirectory);
    long holder = 0;
    EXPECT_FALSE(state::LockHomeDirectory(0, holder));
    EXPECT_EQ(holder, other.Pid);
    // Let go once the start waits, that is once it has the lock file open: a
    // fixed pause may be over before it has even begun, on a busy machine.
    bool sawItWait = false;
    std::thread letGo([&] {
        for (int i = 0; i < 2000 && !sawItWait; ++i) {
            sawItWait = OpenInThisProcess(home_ / state::LockFileName);
            if (!sawItWait) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        other.LetGo();
    });
    EXPECT_TRUE(state::LockHomeDirectory(10, holder));
    letGo.join();
    EXPECT_TRUE(sawItWait) << "the start was never seen waiting for the lock";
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

// ---- every file call of the runs that write, failed or cut short ----

using Files = std::map<std::string, std::string>;

// Everything in a home directory, by name.
Files Snapshot(const fs::path& home) {
    Files files;
    for (const auto& e : fs::directory_iterator(home))
        if (e.is_regular_file()) files[e.path().filename().string()] = ReadAll(e.path());
    return files;
}

void Restore(const fs::path& home, const Files& files) {
    for (const auto& e : fs::directory_iterator(home)) fs::remove_all(e.path());
    for (const auto& [name, bytes] : files) WriteAll(home / name, bytes);
}

// The bulletins as the index and data files hold them: subject to body.
// Empty when the two do not agree (an entry past the end of the data, two
// entries on one body).
struct Bulletins {
    bool Agree = true;
    std::map<std::string, std::string> BodyOf;
    long Unused = 0;  // records of the data file that no entry names
};

Bulletins ReadBulletins(const Files& files) {
    Bulletins b;
    const std::string idx = files.count("VESTRAN.IDX") ? files.at("VESTRAN.IDX") : "";
    const std::string dat = files.count("VESTRAN.DAT") ? files.at("VESTRAN.DAT") : "";
    const std::size_t records = dat.size() / sizeof(store::BulletinBody);
    std::vector<bool> used(records + 1);
    for (std::size_t at = 0; at + sizeof(store::IndexEntry) <= idx.size(); at += sizeof(store::IndexEntry)) {
        store::IndexEntry e;
        std::memcpy(&e, idx.data() + at, sizeof e);
        std::string body(sizeof(store::BulletinBody), '\0');
        if (e.DataRecord != 0) {
            if (e.DataRecord > records || used[e.DataRecord]) b.Agree = false;
            if (e.DataRecord > records) continue;
            used[e.DataRecord] = true;
            body = dat.substr((e.DataRecord - 1) * sizeof(store::BulletinBody), sizeof(store::BulletinBody));
        }
        b.BodyOf[e.Subject.str()] = body;
    }
    for (std::size_t r = 1; r <= records; ++r) b.Unused += used[r] ? 0 : 1;
    return b;
}

// One flow that writes, run in a child process with one fault armed; the
// flow returns the exit code of its run. Restart starts vestran again on
// what it left and quits.
struct Flow {
    const char* Name;
    std::function<void(HomeTest&)> Prepare;
    std::function<int()> Run;
    // Starting again finishes what the run began (an upgrade): then every
    // bulletin of the clean run must be there afterwards.
    bool RestartFinishes = false;
};

void PrintTo(const Flow& flow, std::ostream* os) { *os << flow.Name; }

int QuitAtOnce() {
    // This runs in the test process itself, where the state of an earlier run is still in memory;
    // a real start begins without it.
    testkit::ResetProgramState();
    ScriptedFrontEnd fe;
    fe.AddKey('Y');  // an upgrade cut short asks again; the menu ignores it
    fe.AddKey('Q');
    return app::RunVestran();
}

constexpr int ToldInTheWindow = 252;
constexpr int ToldInABox = 253;

int RunWithKeys(const std::vector<std::string>& keys) {
    ScriptedFrontEnd fe;
    for (const std::string& k : keys) fe.AddKeys(k);
    const int rc = app::RunVestran();
    // A failure must be told on the screen, not only in the exit code.
    if (rc != 0 && !fe.CurrentFrame().Shows("Runtime Error (" + std::to_string(rc) + ")")) return 251;
    // A news file that cannot be created is told in the compile window.
    for (const testkit::Frame& f : fe.Frames())
        if (rc == 0 && f.Shows("Unable to create ")) return ToldInTheWindow;
    // A save that could not be written is told in a box, and the run goes on.
    for (const testkit::Frame& f : fe.Frames())
        if (rc == 0 && f.Shows("Unable To Save")) return ToldInABox;
    return rc;
}

// A flow of direct calls: the exit code the run-time error would give.
int RunCalls(const std::function<void()>& calls) {
    ScriptedFrontEnd fe;
    try {
        app::LoadConfiguration();
        calls();
    } catch (const platform::RunTimeError& e) {
        return e.Code;
    }
    return 0;
}

// vestran --compile, which has a start-up of its own: a failure must be
// told on standard error, not only in the exit code. One it works around
// (a style it cannot read gives way to the default style) is told there
// as a warning, and the run goes on.
constexpr int WarnedAndWentOn = 250;
int RunUnattended() {
    app::CommandLine line;
    line.Do = app::Action::Compile;
    line.WaitSeconds = 0;
    std::ostringstream out, err;
    const int rc = app::RunUnattendedCompile(line, out, err);
    if (!err.str().empty() && err.str().rfind("vestran: ", 0) != 0) return 251;
    if (rc != 0 && err.str().empty()) return 251;
    if (rc == 0 && !err.str().empty()) return WarnedAndWentOn;
    return rc;
}

void AddStored(const std::string& subject, style::DayNumber date, const std::string& line) {
    store::IndexEntry entry{};
    entry.Date.set(date);
    entry.Subject = subject;
    entry.LineCount = 1;
    ASSERT_TRUE(store::Table.Add(entry));
    store::BulletinBody body{};
    body.Lines[0] = line;
    store::Table.MoveNewestToFront();
    store::Table.StoreBulletin(1, body);
}

// Six bulletins: two older than DaysOld, one more than MaximumBulletins.
void PrepareBulletins(HomeTest& t) {
    t.WriteConfig([](state::ConfigRecord& c) {
        c.DaysOld = 30;
        c.MaximumBulletins = 5;
    });
    WriteAll(t.home_ / "NEWS.ANS", "yesterday's ansi");
    WriteAll(t.home_ / "NEWS.ASC", "yesterday's ascii");
    WriteAll(t.home_ / "NEWS.AVT", "yesterday's avatar");
    ScriptedFrontEnd fe;
    app::LoadConfiguration();
    const style::DayNumber today = style::DateToDayNumber(2026, 12, 22);
    const int age[] = {40, 35, 10, 3, 2, 1};
    for (int i = 0; i < 6; ++i)
        AddStored("Bulletin " + std::to_string(i), today - age[i], "body of bulletin " + std::to_string(i));
    // The flow takes the lock itself, mostly from a child process, and would be refused there
    // while this process held it.
    state::UnlockHomeDirectory();
}

void PrepareUpgrade(HomeTest& t) {
    // The run of 260 characters makes the text longer than the 255-byte record, which is how an
    // old configuration is told from a new one.
    std::string cfg = "Old Sysop\r\nOld BBS\r\n" + std::string(260, 'x') +
                      "\r\nSig\r\nc:\\bbs\\\r\nnews\r\n0\r\n\r\n1\r\n\r\n";
    WriteAll(t.home_ / "VESTRAN.CFG", cfg);
    WriteAll(t.home_ / "VESTRAN.STL", "`F\r\n40\r\n`5Press a key\r\n`4\r\n`9Header line\r\n");
    std::string dat;
    for (int i = 0; i < 8; ++i)
        dat += ":Old bulletin " + std::to_string(i) + "\r\nJan0" + std::to_string(i + 1) + "-96\r\nline of " +
               std::to_string(i) + "\r\n";
    WriteAll(t.home_ / "VESTRAN.DAT", dat);
}

const Flow kFlows[] = {
    {"purging compile", PrepareBulletins,
     [] {
         return RunWithKeys({"5", " ", "Q"});
     }},
    {"unattended compile", PrepareBulletins, RunUnattended},
    {"setup save", PrepareBulletins,
     [] {
         // A key for the box a failed save shows; the menu takes none.
         return RunWithKeys({"4", std::string{'\0', 0x48}, " ", "\x1b", "x", "Q"});
     }},
    {"style save", PrepareBulletins,
     [] {
         return RunCalls([] {
             state::CurrentStyle.Title = "Changed";
             app::SaveStyle();
         });
     }},
    {"bulletin store", PrepareBulletins,
     [] {
         return RunCalls([] {
             store::BulletinBody body = store::Table.ReadBody(3);
             body.Lines[0] = "changed body";
             store::Table.StoreBulletin(3, body);
             AddStored("Brand new", style::DateToDayNumber(2026, 12, 22), "new body");
         });
     }},
    {"1.12 upgrade", PrepareUpgrade,
     [] {
         return RunWithKeys({"Y", "Q"});
     },
     true},
};

// Each flow twice: its calls failed (and cut short), and its calls killed.
class SweepTest : public HomeTest, public ::testing::WithParamInterface<std::tuple<Flow, bool>> {};

TEST_P(SweepTest, EveryFailedOrCutShortFileCallLeavesOldOrNewFiles) {
    const Flow& flow = std::get<0>(GetParam());
    const bool kills = std::get<1>(GetParam());
    flow.Prepare(*this);
    const Files before = Snapshot(home_);

    // A clean run: what it leaves, and how many calls of each kind it makes.
    testkit::ResetProgramState();
    faults::ResetCounts();
    ASSERT_EQ(flow.Run(), 0) << "a clean run";
    const long calls[] = {faults::Count(faults::Call::Open), faults::Count(faults::Call::Write),
                          faults::Count(faults::Call::Rename), faults::Count(faults::Call::Truncate)};
    // Every flow here opens, writes and renames: a sweep over nothing
    // would prove nothing.
    ASSERT_GT(calls[0], 0);
    ASSERT_GT(calls[1], 0);
    ASSERT_GT(calls[2], 0);
    const Files after = Snapshot(home_);
    ASSERT_NE(before, after);
    const Bulletins old = ReadBulletins(before), fresh = ReadBulletins(after);
    ASSERT_TRUE(old.Agree && fresh.Agree);

    const int errnos[] = {EIO, ENOSPC, EMFILE};
    for (int kind = 0; kind < 4; ++kind) {
        const auto call = static_cast<faults::Call>(kind);
        std::vector<faults::Outcome> outcomes = {kills ? faults::Outcome::Kill : faults::Outcome::Fail};
        if (call == faults::Call::Write)
            outcomes.push_back(kills ? faults::Outcome::TornKill : faults::Outcome::Short);
        for (long k = 1; k <= calls[kind]; ++k) {
            for (faults::Outcome what : outcomes) {
                const std::string where = std::string(flow.Name) + ": call kind " + std::to_string(kind) +
                                          " #" + std::to_string(k) + " outcome " +
                                          std::to_string(static_cast<int>(what));
                Restore(home_, before);

                pid_t pid = fork();
                if (pid == 0) {
                    testkit::ResetProgramState();
                    faults::Arm(call, k, errnos[k % 3], what);
                    _exit(flow.Run());
                }
                int status = 0;
                waitpid(pid, &status, 0);
                ASSERT_TRUE(WIFEXITED(status)) << where;
                const int rc = WEXITSTATUS(status);
                const bool killed = what == faults::Outcome::Kill || what == faults::Outcome::TornKill;
                if (killed) {
                    EXPECT_EQ(rc, faults::KilledExitCode) << where;
                } else {
                    EXPECT_NE(rc, 0) << where << ": the failure was not reported";
                    EXPECT_NE(rc, 251) << where << ": no run-time error on the screen";
                }

                // Start again, as the sysop would.
                faults::Disarm();
                EXPECT_EQ(QuitAtOnce(), 0) << where;
                const Files now = Snapshot(home_);
                for (const auto& [name, bytes] : now) {
                    EXPECT_FALSE(name.size() > 4 && name[0] == '.' && name.substr(name.size() - 4) == ".new")
                        << where << ": side file " << name << " left";
                }
                for (const char* name : {"VESTRAN.CFG", "DEFAULT.VSS", "NEWS.ANS", "NEWS.ASC", "NEWS.AVT",
                                         "VESTRAN.OLD", "V112.VSS"}) {
                    const bool was = before.count(name), will = after.count(name), is = now.count(name);
                    if (was && will) {
                        EXPECT_TRUE(is) << where << ": " << name << " is gone";
                    }
                    if (!is) continue;
                    const std::string& bytes = now.at(name);
                    EXPECT_TRUE((was && bytes == before.at(name)) || (will && bytes == after.at(name)))
                        << where << ": " << name << " is neither old nor new";
                }
                const Bulletins b = ReadBulletins(now);
                EXPECT_TRUE(b.Agree) << where << ": index and data disagree";
                EXPECT_EQ(b.Unused, 0) << where << ": the start left records that no entry names";
                if (flow.RestartFinishes) {
                    EXPECT_EQ(b.BodyOf, fresh.BodyOf)
                        << where << ": the start after it did not finish the run";
                    EXPECT_EQ(now.at("VESTRAN.CFG"), after.at("VESTRAN.CFG")) << where;
                }
                for (const auto& [subject, body] : fresh.BodyOf) {
                    const bool keptOrNew = b.BodyOf.count(subject) || !old.BodyOf.count(subject);
                    EXPECT_TRUE(keptOrNew) << where << ": " << subject << " is missing";
                }
                for (const auto& [subject, body] : b.BodyOf) {
                    const bool wasThere = old.BodyOf.count(subject) && old.BodyOf.at(subject) == body;
                    const bool isNew = fresh.BodyOf.count(subject) && fresh.BodyOf.at(subject) == body;
                    EXPECT_TRUE(wasThere || isNew) << where << ": the body of " << subject << " is damaged";
                }
                if (HasFailure()) return;  // the first case that breaks tells enough
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Flows, SweepTest, ::testing::Combine(::testing::ValuesIn(kFlows), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Flow, bool>>& info) {
                             // Test names are kept to letters and digits, so "1.12 upgrade"
                             // becomes "112upgradeKilled" or "112upgradeFailed".
                             std::string name;
                             for (const char* c = std::get<0>(info.param).Name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name + (std::get<1>(info.param) ? "Killed" : "Failed");
                         });

// A store killed between its two index replacements: B's new body is in
// record 3 and the index names it, B's old record 2 is named by nobody.
// Either start gives the record back, B keeping its new body.
TEST_F(HomeTest, BothStartsGiveBackTheRecordACutShortStoreLeft) {
    const std::pair<const char*, std::function<int()>> starts[] = {{"menu", QuitAtOnce},
                                                                   {"--compile", RunUnattended}};
    for (const auto& [what, start] : starts) {
        for (const auto& e : fs::directory_iterator(home_)) fs::remove_all(e.path());
        WriteConfig();
        {
            ScriptedFrontEnd fe;
            testkit::ResetProgramState();
            app::LoadConfiguration();
            AddStored("A", style::DateToDayNumber(2026, 12, 22), "body of A");
            AddStored("B", style::DateToDayNumber(2026, 12, 22), "old body of B");
            store::BulletinBody body{};
            body.Lines[0] = "new body of B";
            std::string data = ReadAll(home_ / "VESTRAN.DAT");
            WriteAll(home_ / "VESTRAN.DAT",
                     data + std::string(reinterpret_cast<const char*>(&body), sizeof body));
            store::Table.Entry(1).DataRecord = 3;
            store::Table.WriteIndex();
            state::UnlockHomeDirectory();
        }
        ASSERT_EQ(ReadBulletins(Snapshot(home_)).Unused, 1) << what;

        testkit::ResetProgramState();
        EXPECT_EQ(start(), 0) << what;
        const Bulletins b = ReadBulletins(Snapshot(home_));
        EXPECT_TRUE(b.Agree) << what;
        EXPECT_EQ(b.Unused, 0) << what;
        EXPECT_EQ(fs::file_size(home_ / "VESTRAN.DAT"), 2 * sizeof(store::BulletinBody)) << what;
        ASSERT_EQ(b.BodyOf.count("B"), 1u) << what;
        store::BulletinBody kept;
        std::memcpy(&kept, b.BodyOf.at("B").data(), sizeof kept);
        EXPECT_EQ(kept.Lines[0].str(), "new body of B") << what;
    }
}

// ---- what the compile run may write, and what it reads ----

class CompileRunTest : public HomeTest {
  public:
    void SetUp() override {
        HomeTest::SetUp();
        WriteConfig();
        WriteAll(home_ / "NEWS.ANS", "yesterday's ansi");
        WriteAll(home_ / "NEWS.ASC", "yesterday's ascii");
        WriteAll(home_ / "NEWS.AVT", "yesterday's avatar");
        ScriptedFrontEnd fe;
        app::LoadConfiguration();
        AddStored("Only", style::DateToDayNumber(2026, 12, 22), "the body");
        state::UnlockHomeDirectory();
    }
    // Compiles from the main menu; the frame the compile window left.
    testkit::Frame Compile(const std::function<void(state::ConfigRecord&)>& change = {}) {
        // The configuration is written anew for each call, so the change of one compile does not
        // carry over to the next.
        WriteConfig(change);
        testkit::ResetProgramState();
        ScriptedFrontEnd fe;
        fe.AddKeys("5");
        fe.AddKeys(" ");
        fe.AddKeys("Q");
        EXPECT_EQ(app::RunVestran(), 0);
        // The first frame is the main menu waiting for "5", the second the compile window waiting
        // for the blank; at() throws when there is no second one.
        return fe.Frames().at(1);
    }
};

TEST_F(CompileRunTest, ANewsFileNamedAfterOneOfTheProgramsOwnFilesIsRefused) {
    // The literal is split after the escape because E is a hex digit and would be read as part of
    // it.
    WriteAll(home_ / "vestran",
             "\x7f"
             "ELF the program");
    WriteAll(home_ / "VESTRAN.HDR", "header");
    WriteAll(home_ / "OTHER.VSS", std::string(1180, 's'));
    const std::string h = home_.string() + "/";
    // Some names differ in case from the file on disk, such as VESTRAN for the program vestran, so
    // a plain comparison of strings would let them through.
    for (const std::string& name :
         std::vector<std::string>{h + "VESTRAN.DAT", h + "vestran.cfg", h + "VESTRAN", h + "VESTRAN.IDX",
                                  h + "vestran.hdr", h + "DEFAULT.VSS", h + "other.vss", h + "VESTRAN.LCK"}) {
        const Files before = Snapshot(home_);
        const testkit::Frame f = Compile([&](state::ConfigRecord& c) { c.AsciiFileName = name; });
        EXPECT_EQ(f.Text(13, 24, 17), "Unable to create ") << name;
        EXPECT_EQ(f.Text(14, 24, static_cast<int>(name.size()) + 1), name + "!") << name;
        const Files now = Snapshot(home_);
        for (const auto& [file, bytes] : before) {
            // Compile itself writes a new configuration, so this file may differ from the snapshot
            // without the run having touched it.
            if (file == "VESTRAN.CFG") continue;
            EXPECT_EQ(now.at(file), bytes) << name << " touched " << file;
        }
    }
}

TEST_F(CompileRunTest, ANameThatCannotBeRenamedIntoStopsTheRunBeforeAnyFileIsReplaced) {
    // NEWS.AVT is written first; NEWS.ANS\ names a directory that is not there.
    const testkit::Frame f =
        Compile([&](state::ConfigRecord& c) { c.AnsiFileName = (home_ / "NEWS.ANS\\").string(); });
    EXPECT_EQ(f.Text(13, 24, 17), "Unable to create ");
    // Though it is written first, NEWS.AVT keeps its old text, so the replacing has to wait until
    // the other names have proved usable.
    EXPECT_EQ(ReadAll(home_ / "NEWS.AVT"), "yesterday's avatar");
    EXPECT_EQ(ReadAll(home_ / "NEWS.ASC"), "yesterday's ascii");
}

TEST_F(CompileRunTest, NewsFilesThatAreNoRegularFilesAreRefusedAndLeftAsTheyAre) {
    fs::remove(home_ / "NEWS.ANS");
    // Opening a FIFO for writing blocks until somebody reads from it, so a program that just
    // opened its output would hang here.
    ASSERT_EQ(mkfifo((home_ / "NEWS.ANS").c_str(), 0644), 0);
    const testkit::Frame f = Compile();
    EXPECT_EQ(f.Text(14, 24, 5), (home_ / "NEWS.ANS").string().substr(0, 5));
    EXPECT_EQ(f.Text(13, 24, 17), "Unable to create ");
    EXPECT_TRUE(fs::is_fifo(home_ / "NEWS.ANS"));
    EXPECT_EQ(ReadAll(home_ / "NEWS.AVT"), "yesterday's avatar");

    // And a news file that is a link to one: the link and what it names stay.
    fs::remove(home_ / "NEWS.ANS");
    // Replacing by rename would put a regular file where the link was; the checks below would find
    // that out.
    fs::create_symlink("/dev/null", home_ / "NEWS.ANS");
    Compile();
    EXPECT_TRUE(fs::is_symlink(home_ / "NEWS.ANS"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(CompileRunTest, AHeaderGivesTheAsciiFileNoMoreBlanksThanItsRowHasLeft) {
    // "AB" takes 2 of the 80 columns, so the move of 32767 comes out as 78 blanks before "CD". The
    // second row's move of 5 fits and gives 5 blanks.
    std::string header = "AB\x1b[32767CCD\r\n\x1b[5CX\r\n";
    for (int i = 0; i < 10000; ++i) header += "\x1b[32767C";  // 80 KB of forward moves
    WriteAll(home_ / "VESTRAN.HDR", header);
    Compile();
    const std::string ascii = ReadAll(home_ / "NEWS.ASC");
    EXPECT_NE(ascii.find("AB" + std::string(78, ' ') + "CD\r\n"), std::string::npos);
    EXPECT_NE(ascii.find("\r\n     X\r\n"), std::string::npos);
    EXPECT_LT(ascii.size(), 10000u) << "the forward moves at the margin add nothing";
    // ANSI and AVATAR pass the moves on as they are.
    EXPECT_NE(ReadAll(home_ / "NEWS.ANS").find("AB\x1b[32767CCD"), std::string::npos);
}

TEST_F(CompileRunTest, AHeaderOrStyleThatIsAFifoIsNotThereAndNothingWaitsOnIt) {
    ASSERT_EQ(mkfifo((home_ / "VESTRAN.HDR").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((home_ / "PIPE.VSS").c_str(), 0644), 0);
    alarm(20);  // a hang ends the test program instead of stalling the suite
    Compile();
    testkit::ResetProgramState();
    {
        // The style list of the setup menu reads every *.VSS.
        ScriptedFrontEnd fe;
        fe.AddKeys("4");
        fe.AddKeys(std::string{'\0', 0x50});
        // One step down above and six here lead from item 1 to item 8.
        for (int i = 0; i < 6; ++i) fe.AddKeys(std::string{'\0', 0x50});
        fe.AddKeys("\r");    // item 8: the style list
        fe.AddKeys("\x1b");  // leave the list
        fe.AddKeys("\x1b");  // leave the setup menu
        fe.AddKeys("Q");
        EXPECT_EQ(app::RunVestran(), 0);
    }
    alarm(0);
    EXPECT_NE(ReadAll(home_ / "NEWS.ASC").find("the body"), std::string::npos);
    EXPECT_TRUE(fs::is_fifo(home_ / "VESTRAN.HDR"));
}

TEST_F(CompileRunTest, AFileThatExistsButCannotBeOpenedIsReportedNeverMadeAnew) {
    const Files before = Snapshot(home_);
    for (const char* name : {"VESTRAN.CFG", "VESTRAN.IDX", "VESTRAN.DAT", "DEFAULT.VSS"}) {
        for (int err : {EIO, ENOSPC, ENOMEM, EMFILE, ENFILE}) {
            Restore(home_, before);
            testkit::ResetProgramState();
            // The name limits the fault to this file, and it strikes at the first open, where a
            // program could mistake the failure for a missing file.
            faults::Arm(faults::Call::Open, 1, err, faults::Outcome::Fail, name);
            const int rc = RunWithKeys({"5", " ", "Q"});
            faults::Disarm();
            EXPECT_EQ(rc, platform::dos::ErrorFromErrno(err)) << name << " errno " << err;
            EXPECT_EQ(Snapshot(home_), before) << name << " errno " << err;
        }
    }
}

// A configuration or style that is there but is no file: nothing is made
// in its place, and what it is decides the outcome. A configuration that
// cannot be read ends the run on its access; a style the defaults stand in
// for, in memory.
TEST_F(HomeTest, AConfigurationOrStyleThatIsNoFileIsNeverReplaced) {
    struct Case {
        const char* Name;
        const char* File;
        std::function<void(const fs::path&)> Make;
        int Exit;
    };
    const auto link = [](const fs::path& p) { fs::create_symlink("/dev/null", p); };
    const auto fifo = [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); };
    const auto directory = [](const fs::path& p) { fs::create_directory(p); };
    const Case cases[] = {
        {"configuration, a link to a device", "VESTRAN.CFG", link, platform::dos::error::AccessDenied},
        {"configuration, a FIFO", "VESTRAN.CFG", fifo, platform::dos::error::AccessDenied},
        {"configuration, a directory", "VESTRAN.CFG", directory, platform::dos::error::AccessDenied},
        {"style, a FIFO", "DEFAULT.VSS", fifo, 0},
        {"style, a link to a device", "DEFAULT.VSS", link, 0},
        {"style, a directory", "DEFAULT.VSS", directory, 0},
    };
    alarm(20);  // a read that waits on a FIFO ends the test program
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const auto& entry : fs::directory_iterator(home_)) fs::remove_all(entry.path());
        if (std::string(c.File) != "VESTRAN.CFG") WriteConfig();
        c.Make(home_ / c.File);
        const auto kind = fs::symlink_status(home_ / c.File).type();
        testkit::ResetProgramState();
        ScriptedFrontEnd fe;
        if (c.Exit == 0) {
            // The start-up, up to the main menu, which would cover the notice.
            app::LoadConfiguration();
            EXPECT_TRUE(fe.CurrentFrame().Shows("Unable To Load DEFAULT.VSS...  Not A Regular File"));
            EXPECT_EQ(state::CurrentStyle.Title.str(), style::DefaultStyle().Title.str());
        } else {
            fe.AddKey('Q');
            EXPECT_EQ(app::RunVestran(), c.Exit);
            EXPECT_TRUE(fe.CurrentFrame().Shows("Runtime Error (5)"));
            // The report names the file and says what it is.
            EXPECT_TRUE(fe.CurrentFrame().Shows("VESTRAN.CFG: "));
            EXPECT_TRUE(fe.CurrentFrame().Shows(
                std::string(c.Name).ends_with("directory") ? "Is a directory" : "not a regular file"));
        }
        EXPECT_EQ(fs::symlink_status(home_ / c.File).type(), kind);
    }
    alarm(0);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
