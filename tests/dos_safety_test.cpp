// SPDX-License-Identifier: MIT
// What the DOS layer guarantees about the files it touches: handles close
// themselves, only regular files are read or replaced, replacements keep
// links, owner and mode, and the fault seam makes every failure reachable.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/faults.h"
#include "platform/dos/lock.h"
#include "support/test_files.h"
#include "testing/machine.h"

namespace dos = platform::dos;
namespace faults = platform::dos::faults;
namespace fs = std::filesystem;
using testsupport::ReadAll;
using testsupport::WriteAll;

namespace {

class DosSafetyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testkit::ResetProgramState();
        chmod(dir_.c_str(), 0755);
    }
    void TearDown() override { faults::Disarm(); }
    std::string In(const std::string& name) const { return (dir_ / name).string(); }
    bool Exists(const std::string& name) const {
        struct stat st;
        return lstat(In(name).c_str(), &st) == 0;
    }
    struct stat Stat(const std::string& name) const {
        struct stat st {};
        EXPECT_EQ(stat(In(name).c_str(), &st), 0) << name;
        return st;
    }
    // The side file of a replacement of name, or nothing left of one.
    bool SideFileLeft(const std::string& name) const { return Exists("." + name + ".new"); }

    testkit::TempDir temp_{"dossafety"};
    const fs::path& dir_ = temp_.Dir();
};

// Runs body in a child process and gives its exit code; 200 + the signal
// when it was killed by one.
int InChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
}

// Runs body in a child process as a user that permissions hold back: as
// root, root gives way to nobody; anyone else is that already.
int Unprivileged(const std::function<int()>& body) {
    return InChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 99;
        return body();
    });
}

bool FdIsOpen(int fd) { return fd >= 0 && fcntl(fd, F_GETFD) != -1; }

// ---- handles ----

TEST_F(DosSafetyTest, FilesCloseWhenTheyGoOutOfScope) {
    WriteAll(In("DATA.DAT"), "abcd");
    int fd = -1, textFd = -1;
    {
        dos::File f;
        ASSERT_EQ(dos::Reset(f, In("DATA.DAT"), 1), 0);
        fd = f.Descriptor();
        dos::TextFile t;
        ASSERT_EQ(dos::OpenText(t, In("DATA.DAT")), 0);
        textFd = t.Descriptor();
    }
    EXPECT_FALSE(FdIsOpen(fd));
    EXPECT_FALSE(FdIsOpen(textFd));

    // A moved file keeps working and only its last owner closes it.
    dos::File moved;
    {
        dos::File f;
        ASSERT_EQ(dos::Reset(f, In("DATA.DAT"), 2), 0);
        moved = std::move(f);
        EXPECT_FALSE(f.IsOpen());
    }
    char two[2];
    ASSERT_EQ(dos::ReadRecords(moved, two), 0);
    EXPECT_EQ(std::string(two, 2), "ab");
}

TEST_F(DosSafetyTest, AReplacementNobodyCommittedIsThrownAway) {
    WriteAll(In("STYLE.VSS"), "old");
    {
        dos::File f;
        ASSERT_EQ(dos::BeginReplace(f, In("STYLE.VSS"), 1), 0);
        ASSERT_EQ(dos::WriteRecords(f, "new", 3), 0);
    }
    EXPECT_EQ(ReadAll(In("STYLE.VSS")), "old");
    EXPECT_FALSE(SideFileLeft("STYLE.VSS"));
    // And the target is free for the next one.
    EXPECT_EQ(dos::ReplaceWholeFile(In("STYLE.VSS"), "new", 3), 0);
    EXPECT_EQ(ReadAll(In("STYLE.VSS")), "new");
}

// ---- only "not found" creates ----

TEST_F(DosSafetyTest, OnlyAMissingFileIsCreated) {
    dos::File f;
    ASSERT_EQ(dos::OpenOrCreate(f, In("NEW.IDX"), 4), 0);
    EXPECT_TRUE(Exists("NEW.IDX"));
    EXPECT_EQ(dos::OpenOrCreate(f, In("NODIR/NEW.IDX"), 4), 3);

    WriteAll(In("VESTRAN.IDX"), "keep");
    for (int err : {EIO, ENOSPC, ENOMEM, EMFILE, ENFILE}) {
        faults::Arm(faults::Call::Open, 1, err, faults::Outcome::Fail);
        EXPECT_EQ(dos::OpenOrCreate(f, In("VESTRAN.IDX"), 4), dos::ErrorFromErrno(err)) << err;
        EXPECT_FALSE(f.IsOpen());
        EXPECT_EQ(faults::Count(faults::Call::Open), 1) << "no second open creates it";
        EXPECT_EQ(ReadAll(In("VESTRAN.IDX")), "keep");
    }
}

// ---- what is not a regular file ----

// A FIFO, a socket and a character device (a twin of /dev/null), and links
// to them: nothing here may open, block on or replace them.
class SpecialFilesTest : public DosSafetyTest {
  protected:
    void SetUp() override {
        DosSafetyTest::SetUp();
        ASSERT_EQ(mkfifo(In("FIFO").c_str(), 0666), 0);
        int s = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::string sock = In("SOCK");
        ASSERT_LT(sock.size(), sizeof addr.sun_path);
        sock.copy(addr.sun_path, sock.size());
        ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        close(s);
        names_ = {"FIFO", "SOCK"};
        if (mknod(In("NULLDEV").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) names_.push_back("NULLDEV");
        fs::create_symlink(In("FIFO"), In("FIFOLINK"));
        names_.push_back("FIFOLINK");
    }
    bool StillSpecial(const std::string& name) {
        struct stat st;
        return stat(In(name).c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    }
    std::vector<std::string> names_;
};

TEST_F(SpecialFilesTest, ReadersFindNothingWritersAreRefused) {
    // Run where a hang would show as a timeout, not a stuck test program.
    for (const std::string& name : names_) {
        int rc = InChild([&] {
            alarm(5);
            dos::File f;
            dos::TextFile t;
            if (dos::Reset(f, In(name), 1) != 2) return 1;
            if (dos::OpenText(t, In(name)) != 2) return 2;
            if (dos::OpenOrCreate(f, In(name), 1) != 5) return 3;
            if (dos::Rewrite(f, In(name), 1) != 5) return 4;
            if (dos::CreateText(t, In(name)) != 5) return 5;
            if (dos::AppendText(t, In(name)) != 5) return 6;
            if (name != "FIFOLINK" && dos::Erase(In(name)) != 5) return 9;
            if (dos::BeginReplace(f, In(name), 1) != 5) return 7;
            if (dos::ReplaceWholeFile(In(name), "x", 1) != 5) return 8;
            return 0;
        });
        EXPECT_EQ(rc, 0) << name;
        EXPECT_TRUE(StillSpecial(name)) << name;
        EXPECT_FALSE(SideFileLeft(name)) << name;
    }
    EXPECT_TRUE(fs::is_symlink(In("FIFOLINK")));
}

// ---- replacement rules ----

TEST_F(DosSafetyTest, ALinkIsFollowedAndKeptEvenWhenItDangles) {
    fs::create_directory(In("real"));
    fs::create_symlink("real/NEWS.ANS", In("NEWS.ANS"));  // relative, and nothing there yet
    ASSERT_EQ(dos::ReplaceWholeFile(In("NEWS.ANS"), "first", 5), 0);
    EXPECT_TRUE(fs::is_symlink(In("NEWS.ANS")));
    EXPECT_EQ(ReadAll(In("real/NEWS.ANS")), "first");

    fs::create_symlink(In("NEWS.ANS"), In("CHAIN.ANS"));  // a link to a link
    ASSERT_EQ(dos::ReplaceWholeFile(In("chain.ans"), "second", 6), 0);
    EXPECT_TRUE(fs::is_symlink(In("CHAIN.ANS")));
    EXPECT_TRUE(fs::is_symlink(In("NEWS.ANS")));
    EXPECT_EQ(ReadAll(In("real/NEWS.ANS")), "second");
    EXPECT_FALSE(Exists("real/.NEWS.ANS.new"));

    // Links that lead round in a circle, to themselves or to each other,
    // are refused and kept.
    fs::create_symlink("LOOP.ANS", In("LOOP.ANS"));
    fs::create_symlink("TWO.ANS", In("ONE.ANS"));
    fs::create_symlink("ONE.ANS", In("TWO.ANS"));
    for (const char* loop : {"LOOP.ANS", "ONE.ANS", "TWO.ANS"}) {
        EXPECT_EQ(dos::ReplaceWholeFile(In(loop), "third", 5), dos::error::AccessDenied) << loop;
        EXPECT_TRUE(fs::is_symlink(In(loop))) << loop;
    }
    EXPECT_EQ(fs::read_symlink(In("ONE.ANS")), "TWO.ANS");
    EXPECT_EQ(fs::read_symlink(In("TWO.ANS")), "ONE.ANS");
}

TEST_F(DosSafetyTest, OwnerGroupAndModeAreKept) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    WriteAll(In("NEWS.ASC"), "old");
    ASSERT_EQ(chown(In("NEWS.ASC").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(In("NEWS.ASC").c_str(), 0640), 0);
    ASSERT_EQ(dos::ReplaceWholeFile(In("NEWS.ASC"), "new", 3), 0);
    struct stat st = Stat("NEWS.ASC");
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadAll(In("NEWS.ASC")), "new");
}

TEST_F(DosSafetyTest, HardLinksKeepSeeingOneFile) {
    WriteAll(In("NEWS.AVT"), "old news");
    ASSERT_EQ(link(In("NEWS.AVT").c_str(), In("BBS.AVT").c_str()), 0);
    const ino_t inode = Stat("NEWS.AVT").st_ino;

    dos::File f;
    ASSERT_EQ(dos::BeginReplace(f, In("NEWS.AVT"), 1), 0);
    EXPECT_TRUE(f.InPlace());
    ASSERT_EQ(dos::WriteRecords(f, "new", 3), 0);
    EXPECT_EQ(ReadAll(In("BBS.AVT")), "old news") << "untouched until committed";
    EXPECT_FALSE(SideFileLeft("NEWS.AVT"));
    ASSERT_EQ(dos::CommitReplace(f), 0);
    EXPECT_EQ(Stat("NEWS.AVT").st_ino, inode);
    EXPECT_EQ(ReadAll(In("BBS.AVT")), "new");
    EXPECT_EQ(ReadAll(In("NEWS.AVT")), "new");
}

TEST_F(DosSafetyTest, AFailedInPlaceRewritePutsTheOldBytesBack) {
    WriteAll(In("NEWS.AVT"), "yesterday's news, longer than today's");
    ASSERT_EQ(link(In("NEWS.AVT").c_str(), In("BBS.AVT").c_str()), 0);
    struct Case {
        faults::Call call;
        faults::Outcome what;
        int dosError;
    };
    const Case cases[] = {
        {faults::Call::Write, faults::Outcome::Short, 101},  // half the new bytes went over the old
        {faults::Call::Truncate, faults::Outcome::Fail, 101},
        {faults::Call::Open, faults::Outcome::Fail, 101},
    };
    for (const Case& c : cases) {
        dos::File f;
        ASSERT_EQ(dos::BeginReplace(f, In("NEWS.AVT"), 1), 0);
        ASSERT_EQ(dos::WriteRecords(f, "today", 5), 0);
        faults::Arm(c.call, 1, ENOSPC, c.what);
        EXPECT_EQ(dos::CommitReplace(f), c.dosError);
        faults::Disarm();
        EXPECT_EQ(ReadAll(In("BBS.AVT")), "yesterday's news, longer than today's");
    }
}

TEST_F(DosSafetyTest, ADirectoryThatRefusesTheSideFileGetsTheFileRewrittenInPlace) {
    WriteAll(In("SHARED.CFG"), "old");
    ASSERT_EQ(chmod(In("SHARED.CFG").c_str(), 0666), 0);
    ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);  // nobody may add names
    std::string path = In("SHARED.CFG");
    int rc = Unprivileged([&] {
        if (dos::ReplaceWholeFile(path, "new settings", 12) != 0) return 1;
        // A new file needs the directory, and is refused as before.
        return dos::ReplaceWholeFile(path + ".2", "x", 1) == 5 ? 0 : 2;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadAll(In("SHARED.CFG")), "new settings");
    EXPECT_FALSE(SideFileLeft("SHARED.CFG"));

    // A sticky folder: the side file may be made, but not renamed over
    // someone else's file.
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
        GTEST_SKIP() << "a file of another user in a sticky folder needs root to set up";
    }
    ASSERT_EQ(chmod(dir_.c_str(), 01777), 0);
    rc = InChild([&] {
        if (setgid(65534) != 0 || setuid(65534) != 0) return 99;
        return dos::ReplaceWholeFile(path, "sticky", 6);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadAll(In("SHARED.CFG")), "sticky");
    EXPECT_EQ(Stat("SHARED.CFG").st_uid, 0u);
    EXPECT_FALSE(SideFileLeft("SHARED.CFG"));
}

TEST_F(DosSafetyTest, ATargetIsCheckedBeforeAnythingIsRenamed) {
    dos::File f;
    EXPECT_EQ(dos::BeginReplace(f, In("NEWS.ANS") + "\\", 1), 3);
    EXPECT_EQ(dos::BeginReplace(f, In("NODIR/NEWS.ANS"), 1), 3);
    EXPECT_FALSE(Exists(".NEWS.ANS.new"));

    // Something that is no file turns up under the name while writing:
    // the check says so, and the side file is gone.
    ASSERT_EQ(dos::BeginReplace(f, In("NEWS.ASC"), 1), 0);
    ASSERT_EQ(dos::WriteRecords(f, "x", 1), 0);
    ASSERT_EQ(mkfifo(In("NEWS.ASC").c_str(), 0666), 0);
    EXPECT_EQ(dos::ReadyToCommit(f), 5);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(SideFileLeft("NEWS.ASC"));
    EXPECT_EQ(dos::CommitReplace(f), 103);
}

TEST_F(DosSafetyTest, ASideFileTakenOverByAnotherProgramIsNeitherRenamedNorRemoved) {
    // Another vestran, of another home directory, writes the same news file
    // and starts its side file after this one.
    WriteAll(In("NEWS.ANS"), "yesterday's news");
    dos::File f;
    ASSERT_EQ(dos::BeginReplace(f, In("NEWS.ANS"), 1), 0);
    ASSERT_EQ(dos::WriteRecords(f, "ours", 4), 0);
    ASSERT_EQ(unlink(f.Path().c_str()), 0);
    WriteAll(f.Path(), "theirs, half writ");
    EXPECT_EQ(dos::CommitReplace(f), 5);
    EXPECT_EQ(ReadAll(In("NEWS.ANS")), "yesterday's news");
    EXPECT_EQ(ReadAll(In(".NEWS.ANS.new")), "theirs, half writ");
}

TEST_F(DosSafetyTest, SameFileSeesThroughCaseLinksAndHardLinks) {
    WriteAll(In("vestran.dat"), "bodies");
    ASSERT_EQ(link(In("vestran.dat").c_str(), In("hard.dat").c_str()), 0);
    fs::create_symlink(In("vestran.dat"), In("soft.dat"));
    WriteAll(In("other.dat"), "");
    EXPECT_TRUE(dos::SameFile(In("VESTRAN.DAT"), In("vestran.dat")));
    EXPECT_TRUE(dos::SameFile(In("HARD.DAT"), In("VESTRAN.DAT")));
    EXPECT_TRUE(dos::SameFile(In("SOFT.DAT"), In("VESTRAN.DAT")));
    EXPECT_FALSE(dos::SameFile(In("OTHER.DAT"), In("VESTRAN.DAT")));
    // Neither there yet: the directory and the name decide, however the
    // way to the directory is spelt; Linux names keep their case.
    fs::create_directory(In("out"));
    fs::create_directory_symlink(In("out"), In("via"));
    EXPECT_TRUE(dos::SameFile(In("VESTRAN.IDX"), In("vestran.idx")));
    EXPECT_FALSE(dos::SameFile(In("VESTRAN.IDX"), In("VESTRAN.HDR")));
    EXPECT_TRUE(dos::SameFile(In("out/x"), In("out/./x")));
    EXPECT_TRUE(dos::SameFile(In("via/x"), In("out/../out/x")));
    EXPECT_TRUE(dos::SameFile(dos::LinuxName(In("out/x")), dos::LinuxName(In("via/x"))));
    EXPECT_FALSE(dos::SameFile(dos::LinuxName(In("out/x")), dos::LinuxName(In("out/X"))));
    // A Linux name that differs only in case from a file there is the file
    // a DOS name of it finds.
    EXPECT_TRUE(dos::SameFile(dos::LinuxName(In("VESTRAN.dat")), In("vestran.dat")));
    EXPECT_FALSE(dos::SameFile(dos::LinuxName(In("VESTRAN.dat")), dos::LinuxName(In("vestran.dat"))));
}

// Two spellings of one target cannot both be replaced: the second is
// refused before either is written, as two of the same spelling are.
TEST_F(DosSafetyTest, OneTargetIsReplacedOnceHoweverItIsSpelt) {
    fs::create_directory(In("out"));
    fs::create_directory_symlink(In("out"), In("via"));
    for (const std::string& other : {In("out/./news"), In("via/news"), In("OUT/news")}) {
        dos::File first, second;
        ASSERT_EQ(dos::BeginReplace(first, In("out/news"), 1), 0);
        EXPECT_EQ(dos::BeginReplace(second, other, 1), 5) << other;
        dos::AbandonReplace(first);
    }
    EXPECT_TRUE(fs::is_empty(In("out")));
}

// ---- the fault seam ----

TEST_F(DosSafetyTest, TheSeamCountsAndFailsEachKindOfCall) {
    faults::ResetCounts();
    ASSERT_EQ(dos::ReplaceWholeFile(In("A.CFG"), "12345678", 8), 0);
    EXPECT_EQ(faults::Count(faults::Call::Open), 1);
    EXPECT_EQ(faults::Count(faults::Call::Write), 1);
    EXPECT_EQ(faults::Count(faults::Call::Rename), 1);
    EXPECT_EQ(faults::Count(faults::Call::Truncate), 0);

    struct Case {
        faults::Call call;
        long nth;
        int err;
        faults::Outcome what;
        int dosError;
        const char* left;  // what A.CFG holds afterwards
    };
    const Case cases[] = {
        {faults::Call::Open, 1, EMFILE, faults::Outcome::Fail, 4, "12345678"},
        {faults::Call::Write, 1, ENOSPC, faults::Outcome::Fail, 101, "12345678"},
        {faults::Call::Write, 1, EIO, faults::Outcome::Short, 101, "12345678"},
        {faults::Call::Rename, 1, EIO, faults::Outcome::Fail, 162, "12345678"},
        {faults::Call::Rename, 2, EIO, faults::Outcome::Fail, 0, "abcdefgh"},  // there is no second
    };
    for (const Case& c : cases) {
        faults::Arm(c.call, c.nth, c.err, c.what);
        EXPECT_EQ(dos::ReplaceWholeFile(In("A.CFG"), "abcdefgh", 8), c.dosError);
        faults::Disarm();
        EXPECT_EQ(ReadAll(In("A.CFG")), c.left);
        EXPECT_FALSE(SideFileLeft("A.CFG"));
        WriteAll(In("A.CFG"), "12345678");
    }

    // A short write leaves exactly half of what was asked on disk.
    dos::File f;
    ASSERT_EQ(dos::Rewrite(f, In("B.DAT"), 1), 0);
    faults::Arm(faults::Call::Write, 1, ENOSPC, faults::Outcome::Short);
    EXPECT_EQ(dos::WriteRecords(f, "abcdefgh", 8), 101);
    ASSERT_EQ(dos::Close(f), 0);
    EXPECT_EQ(ReadAll(In("B.DAT")), "abcd");
}

TEST_F(DosSafetyTest, AKillEndsTheProcessWhereItStands) {
    WriteAll(In("B.DAT"), "");
    const int rc = InChild([&] {
        dos::File f;
        if (dos::Reset(f, In("B.DAT"), 1) != 0) return 1;
        faults::Arm(faults::Call::Write, 2, 0, faults::Outcome::TornKill);
        (void)dos::WriteRecords(f, "first", 5);
        (void)dos::WriteRecords(f, "SECOND", 6);
        return 2;  // never reached
    });
    EXPECT_EQ(rc, faults::KilledExitCode);
    EXPECT_EQ(ReadAll(In("B.DAT")), "firstSEC");

    // Killed before a rename: the old file stands, the side file is left
    // for the next start to clear away.
    WriteAll(In("C.CFG"), "old");
    EXPECT_EQ(InChild([&] {
                  faults::Arm(faults::Call::Rename, 1, 0, faults::Outcome::Kill);
                  return dos::ReplaceWholeFile(In("C.CFG"), "new", 3);
              }),
              faults::KilledExitCode);
    EXPECT_EQ(ReadAll(In("C.CFG")), "old");
    EXPECT_TRUE(SideFileLeft("C.CFG"));
    dos::RemoveLeftoverReplacement(In("C.CFG"));
    EXPECT_FALSE(SideFileLeft("C.CFG"));
}

}  // namespace

// ---- one program at a time ----

namespace lock = platform::lock;

TEST_F(DosSafetyTest, ALockIsHeldByOneAndNamesItsHolder) {
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const std::string path = In("VESTRAN.LCK");
    pid_t child = fork();
    if (child == 0) {
        lock::Lock mine;
        long holder = 0;
        if (lock::Acquire(mine, path, 0, holder) != 0) _exit(1);
        char c = 'r';
        if (write(ready[1], &c, 1) != 1) _exit(2);
        if (read(done[0], &c, 1) != 1) _exit(3);  // hold until told
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);

    lock::Lock second;
    long holder = 0;
    EXPECT_EQ(lock::Acquire(second, path, 0, holder), 5);
    EXPECT_EQ(holder, child);
    EXPECT_FALSE(second.Held());

    // A bounded wait gets it once the holder lets go.
    ASSERT_EQ(write(done[1], "g", 1), 1);
    EXPECT_EQ(lock::Acquire(second, path, 5000, holder), 0);
    EXPECT_TRUE(second.Held());
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(std::stol(ReadAll(path)), static_cast<long>(getpid()));

    // The id of a process that is gone names nobody.
    WriteAll(path, "999999999\n");
    lock::Lock fourth;
    EXPECT_EQ(lock::Acquire(fourth, path, 0, holder), 5);
    EXPECT_EQ(holder, 0);

    // Within one process too, a second holder is refused until release.
    lock::Lock third;
    EXPECT_EQ(lock::Acquire(third, path, 100, holder), 5);
    lock::Release(second);
    EXPECT_EQ(lock::Acquire(third, path, 0, holder), 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

TEST_F(DosSafetyTest, AHolderThatHasNotYetWrittenItsIdIsStillNamed) {
    // The holder is caught between taking the lock and writing its id: the
    // file is empty, or holds the id of one that is gone.
    for (const char* before : {"", "999999999\n"}) {
        const std::string path = In("VESTRAN.LCK");
        WriteAll(path, before);
        int ready[2], done[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(done), 0);
        pid_t child = fork();
        if (child == 0) {
            const int fd = open(path.c_str(), O_RDWR);
            if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
            char c = 'r';
            if (write(ready[1], &c, 1) != 1) _exit(2);
            usleep(30 * 1000);
            const std::string id = std::to_string(getpid()) + "\n";
            if (pwrite(fd, id.data(), id.size(), 0) != static_cast<ssize_t>(id.size())) _exit(3);
            if (read(done[0], &c, 1) != 1) _exit(4);  // hold until told
            _exit(0);
        }
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        lock::Lock second;
        long holder = 0;
        EXPECT_EQ(lock::Acquire(second, path, 0, holder), 5);
        EXPECT_EQ(holder, child) << "before: " << before;
        ASSERT_EQ(write(done[1], "g", 1), 1);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
    }
}

TEST_F(DosSafetyTest, ALockFileIsNeverWrittenThroughALinkOrAnotherName) {
    // Someone who may write the folder points the lock file at a file of
    // the user who runs vestran.
    WriteAll(In("precious"), "the user's own file, not a lock");
    fs::create_symlink(In("precious"), In("VESTRAN.LCK"));
    ASSERT_EQ(link(In("precious").c_str(), In("HARD.LCK").c_str()), 0);
    for (const char* name : {"VESTRAN.LCK", "HARD.LCK"}) {
        lock::Lock first, second;
        long holder = -1;
        EXPECT_EQ(lock::Acquire(first, In(name), 0, holder), 0) << name;
        EXPECT_EQ(lock::Acquire(second, In(name), 0, holder), 5) << name << ": still one at a time";
    }
    EXPECT_EQ(ReadAll(In("precious")), "the user's own file, not a lock");
    EXPECT_TRUE(fs::is_symlink(In("VESTRAN.LCK")));
}

TEST_F(DosSafetyTest, AFolderThatRefusesTheLockFileIsLockedItself) {
    const std::string path = In("VESTRAN.LCK");
    ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
    const int rc = Unprivileged([&] {
        lock::Lock first, second;
        long holder = -1;
        if (lock::Acquire(first, path, 0, holder) != 0) return 1;
        if (lock::Acquire(second, path, 0, holder) != 5 || holder != 0) return 2;
        return 0;
    });
    chmod(dir_.c_str(), 0755);
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(Exists("VESTRAN.LCK"));
}
