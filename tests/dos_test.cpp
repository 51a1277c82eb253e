// SPDX-License-Identifier: MIT
// DOS files on a real temporary directory: names, errors, records, text,
// replacement, rename and find.
#include "platform/dos/dos.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "testing/machine.h"

namespace dos = platform::dos;
namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary directory and runs inside it, so a bare DOS name such as
// "REC.DAT" lands there. The helpers go to the same files through host calls, which lets a test
// prepare and check them without relying on the DOS layer.
class DosTest : public ::testing::Test {
  protected:
    void SetUp() override { testkit::ResetProgramState(); }

    // No case folding here: the name must be spelt exactly as it is on disk.
    std::string In(const std::string& name) const { return dir_ + "/" + name; }
    // The temp directory as a DOS path on drive C.
    std::string DosDir() const {
        // The directory /tmp/x becomes C:\tmp\x.
        std::string d = "C:" + dir_;
        for (char& c : d)
            if (c == '/') c = '\\';
        return d;
    }
    // Replaces an existing file. The parent directory must exist, as a failed open is not
    // reported. The stream closes on return, so the bytes are in the file by then.
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream out(In(name), std::ios::binary);
        out << bytes;
    }
    // A missing file also gives an empty string, so a test that expects "" needs Exists beside it.
    std::string Get(const std::string& name) const {
        std::ifstream in(In(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& name) const {
        struct stat st;
        // lstat does not follow links, so a dangling link counts as existing and a leftover link
        // would be noticed.
        return lstat(In(name).c_str(), &st) == 0;
    }
    mode_t Mode(const std::string& name) const {
        struct stat st;
        EXPECT_EQ(stat(In(name).c_str(), &st), 0);
        // Drops the file type bits, so that the result compares directly with a value such as
        // 0600.
        return st.st_mode & 07777;
    }

    // The current directory while the test runs.
    testkit::TempDir temp_{"dostest", testkit::TempDir::Enter::Yes};
    // Initialised from temp_, so it must stay declared below it. Being a copy, it holds still when
    // a test changes the current directory.
    const std::string dir_ = temp_.Dir().string();
};

// Runs body in a child process as an unprivileged user (tests here run as
// root, who may write anything); returns the child's exit code.
int AsNobody(const std::function<int()>& body) {
    // The child works on a copy of memory: neither variables it sets nor gtest failures it records
    // reach the parent. A body must therefore report through its exit code alone.
    pid_t pid = fork();
    if (pid == 0) {
        // The group goes first, because a process that has given up root may no longer change it.
        // 99 means the switch itself failed.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
        // _exit leaves without running destructors or exit handlers that belong to the parent.
        // Only the low eight bits of the result survive, so a body must return 0 to 255.
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // 98 marks a child that did not exit normally, for instance one ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// ---- names ----

TEST_F(DosTest, HostPathFindsNamesIgnoringCase) {
    fs::create_directory(In("Data"));
    Put("Data/News.ANS", "x");
    Put("dup.txt", "lower");
    Put("DUP.TXT", "upper");

    struct Case {
        std::string dos;
        std::string host;
    };
    // Each part of the path is looked up in turn. In "DATA\NEW\FILE.TXT" the first part becomes
    // Data; NEW does not exist, so it and what follows keep their spelling. A trailing separator
    // survives as "Data/", while an empty path or a bare drive means the current directory.
    const Case cases[] = {
        {DosDir() + "\\DATA\\NEWS.ANS", In("Data/News.ANS")},  // drive, backslashes, case
        {dir_ + "/data/news.ans", In("Data/News.ANS")},        // host separators
        {"DATA\\news.ans", In("Data/News.ANS")},               // relative to the current directory
        {"C:data/NEWS.ans", In("Data/News.ANS")},              // drive-relative
        {"data\\\\NEWS.ANS", In("Data/News.ANS")},             // doubled separator
        {"dup.txt", In("dup.txt")},                            // exact match wins...
        {"DUP.TXT", In("DUP.TXT")},
        {"Dup.Txt", In("DUP.TXT")},                        // ...else the first in byte order
        {"DATA\\NEW\\FILE.TXT", In("Data/NEW/FILE.TXT")},  // missing names kept as given
        {"data\\", In("Data/")},
        {"", dir_},
        {"C:", dir_},
    };
    for (const Case& c : cases) EXPECT_EQ(dos::HostPath(c.dos), c.host) << c.dos;
    // A backslash right after the drive means the root, unlike the bare "C:" above.
    EXPECT_EQ(dos::HostPath("C:\\"), "/");
}

// ---- errors ----

TEST(DosErrors, ErrnoTable) {
    using dos::IoContext;
    struct Case {
        int err;
        IoContext context;
        int dos;
    };
    // The context matters for some errors only: EIO is 100 when reading, 101 when writing and 162
    // otherwise, while EROFS is 150 both in general and when writing. An errno without an entry of
    // its own follows the same pattern as EIO.
    const Case cases[] = {
        {0, IoContext::General, 0},           {ENOENT, IoContext::General, 2},
        {ENOTDIR, IoContext::General, 3},     {EMFILE, IoContext::General, 4},
        {ENFILE, IoContext::General, 4},      {EACCES, IoContext::General, 5},
        {EPERM, IoContext::General, 5},       {EISDIR, IoContext::General, 5},
        {EEXIST, IoContext::General, 5},      {EBADF, IoContext::General, 6},
        {ENOMEM, IoContext::General, 8},      {EXDEV, IoContext::General, 17},
        {EROFS, IoContext::General, 150},     {EROFS, IoContext::Write, 150},
        {ENOSPC, IoContext::Write, 101},      {EDQUOT, IoContext::Write, 101},
        {EIO, IoContext::Read, 100},          {EIO, IoContext::Write, 101},
        {EIO, IoContext::General, 162},       {ENXIO, IoContext::General, 152},
        {EHWPOISON, IoContext::General, 162},  // unknown: a hardware failure
        {EHWPOISON, IoContext::Read, 100},
    };
    for (const Case& c : cases) EXPECT_EQ(dos::ErrorFromErrno(c.err, c.context), c.dos) << "errno " << c.err;
}

TEST_F(DosTest, OpenErrorsTellFileFromPath) {
    fs::create_directory(In("sub"));
    dos::File f;
    // 2 means that the directory is there but the file is not; 3 means that a directory on the way
    // is missing.
    EXPECT_EQ(dos::Reset(f, "MISSING.DAT", 4), 2);
    EXPECT_EQ(dos::Reset(f, "NODIR\\MISSING.DAT", 4), 3);
    EXPECT_EQ(dos::Rewrite(f, "NODIR\\NEW.DAT", 4), 3);
    // "SUB" finds the directory sub, and a directory cannot be opened as a file, hence 5 and not
    // 2.
    EXPECT_EQ(dos::Reset(f, "SUB", 4), 5);
    EXPECT_EQ(dos::Rewrite(f, "sub", 4), 5);
    EXPECT_FALSE(f.IsOpen());
    char b;
    // The failed opens must leave f closed, so using it gives 103. One byte is enough for b
    // although records are 4 long, since nothing is read.
    EXPECT_EQ(dos::ReadRecords(f, &b), 103);
    EXPECT_EQ(dos::Close(f), 103);
}

// ---- record files ----

TEST_F(DosTest, RecordsCountWholeRecordsAndShortReadIs100) {
    dos::File f;
    ASSERT_EQ(dos::Rewrite(f, "REC.DAT", 4), 0);
    ASSERT_EQ(dos::WriteRecords(f, "AAAABBBBCCCC", 3), 0);
    ASSERT_EQ(dos::Close(f), 0);
    // The file now has 14 bytes: three whole records of 4 and 2 bytes over, which RecordCount must
    // leave out.
    Put("REC.DAT", Get("REC.DAT") + "zz");  // stray bytes of a torn write

    ASSERT_EQ(dos::Reset(f, "rec.dat", 4), 0);
    EXPECT_TRUE(f.Writable());
    long count = 0, pos = 0;
    ASSERT_EQ(dos::RecordCount(f, count), 0);
    EXPECT_EQ(count, 3);
    // Records count from 0, so this goes to byte 4, the start of "BBBB".
    ASSERT_EQ(dos::Seek(f, 1), 0);
    // Two records of 4 bytes plus a zero that ends the string for EXPECT_STREQ.
    char buf[9] = {};
    ASSERT_EQ(dos::ReadRecords(f, buf, 2), 0);
    EXPECT_STREQ(buf, "BBBBCCCC");
    ASSERT_EQ(dos::RecordPosition(f, pos), 0);
    // Started at record 1 and read two, so the position is 3, at byte 12.
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(dos::ReadRecords(f, buf), 100);  // only "zz" is left
    EXPECT_EQ(dos::Seek(f, -1), 156);

    // Overwrite in place, then cut behind record 2.
    ASSERT_EQ(dos::Seek(f, 1), 0);
    ASSERT_EQ(dos::WriteRecords(f, "XXXX"), 0);
    // The write covered bytes 4 to 7 and left the position at record 2, so the cut comes at byte 8
    // and takes "CCCC" and the stray "zz" with it.
    ASSERT_EQ(dos::Truncate(f), 0);
    ASSERT_EQ(dos::RecordCount(f, count), 0);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(dos::Close(f), 0);
    EXPECT_EQ(Get("REC.DAT"), "AAAAXXXX");

    // ReadBytes reports what is there.
    ASSERT_EQ(dos::Reset(f, "REC.DAT", 1), 0);
    std::size_t got = 0;
    char big[32];
    // Asking for 32 bytes where 8 are left is no error here, and neither is reading at the end,
    // which gives 0 bytes. ReadRecords answers 100 to a short read.
    ASSERT_EQ(dos::ReadBytes(f, big, sizeof big, got), 0);
    EXPECT_EQ(got, 8u);
    ASSERT_EQ(dos::ReadBytes(f, big, sizeof big, got), 0);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(dos::Close(f), 0);

    // Rewrite empties an existing file.
    ASSERT_EQ(dos::Rewrite(f, "REC.DAT", 4), 0);
    ASSERT_EQ(dos::RecordCount(f, count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(dos::Close(f), 0);
}

TEST_F(DosTest, RewriteHonoursTheUmask) {
    mode_t old = umask(027);
    dos::File f;
    ASSERT_EQ(dos::Rewrite(f, "NEW.DAT", 1), 0);
    EXPECT_EQ(dos::Close(f), 0);
    umask(old);
    // 0666 without the bits of 027 leaves 0640.
    EXPECT_EQ(Mode("NEW.DAT"), 0640u);
}

TEST_F(DosTest, ResetFallsBackToReadOnlyWhenWritingIsNotAllowed) {
    Put("RO.DAT", "ABCD");
    chmod(In("RO.DAT").c_str(), 0444);
    // The other user must be able to pass through the directory to reach the file, but may not
    // create anything in it.
    chmod(dir_.c_str(), 0755);
    std::string path = In("RO.DAT");
    // Each check has its own exit code, so a failure of the EXPECT_EQ below tells which step went
    // wrong.
    int rc = AsNobody([&] {
        dos::File f;
        if (dos::Reset(f, path, 4) != 0) return 1;
        if (f.Writable()) return 2;
        char buf[4];
        if (dos::ReadRecords(f, buf) != 0) return 3;
        if (dos::WriteRecords(f, "WXYZ") != 5) return 4;
        if (dos::Truncate(f) != 5) return 5;
        dos::File g;
        if (dos::Rewrite(g, path, 4) != 5) return 6;  // and nothing else lets it be written
        return 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Get("RO.DAT"), "ABCD");

    // Nor may a replacement go round it, although the directory would allow
    // a rename over it.
    chmod(dir_.c_str(), 0777);
    // The DOS error is itself the exit code. With the directory open to all, the refusal has to
    // come from the mode of the target file.
    rc = AsNobody([&] { return dos::ReplaceWholeFile(path, "WXYZ", 4); });
    EXPECT_EQ(rc, 5);
    EXPECT_EQ(Get("RO.DAT"), "ABCD");
    EXPECT_FALSE(Exists(".RO.DAT.new"));
}

// ---- text files ----

std::vector<std::string> ReadAllLines(const std::string& path, std::size_t maxLength = 255) {
    dos::TextFile t;
    std::vector<std::string> lines;
    // EXPECT and not ASSERT, because the ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_EQ(dos::OpenText(t, path), 0);
    std::string line;
    // Eof is asked before each read, so an empty file gives no lines at all, not one empty line.
    while (!dos::Eof(t)) {
        EXPECT_EQ(dos::ReadLine(t, line, maxLength), 0);
        lines.push_back(line);
        // Ends the loop if Eof never comes true. A test file must stay within 10001 lines to be
        // read whole.
        if (lines.size() > 10000) break;
    }
    EXPECT_EQ(dos::CloseText(t), 0);
    return lines;
}

TEST_F(DosTest, TextLineEnds) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string bytes;
        Lines lines;
    };
    // A last line without a line end still counts. The literal after \x1a is split because the b
    // would otherwise be read as another hex digit, and the text with a zero byte needs its length
    // given, or it would stop at that byte.
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},  // LF then CR: two line ends
        {"a\r\n\x1a", {"a"}},        // Eof just before the final 1Ah
        {"a\x1a"
         "b\r\nc\r\n",
         {"a"}},  // 1Ah ends the text
        {"\r\n", {""}},
        {"", {}},
        {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
    };
    for (const Case& c : cases) {
        Put("T.TXT", c.bytes);
        EXPECT_EQ(ReadAllLines("t.txt"), c.lines) << testing::PrintToString(c.bytes);
    }
}

TEST_F(DosTest, LongLineIsCutAndTheRestSkipped) {
    // Of the 300 characters 255 are kept and 45 dropped; the dropped ones must not come back as a
    // line of their own.
    Put("LONG.TXT", std::string(300, 'x') + "\r\nnext\r\n");
    auto lines = ReadAllLines("LONG.TXT");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(255, 'x'));
    EXPECT_EQ(lines[1], "next");
}

TEST_F(DosTest, CrLfSplitAcrossReadBlocksIsOneLineEnd) {
    // The text is read in blocks of 4096: the CR is the last byte of the
    // first block, its LF the first of the second.
    Put("SPLIT.TXT", std::string(4095, 'a') + "\r\nb");
    // The limit is raised to 5000 because the default of 255 would cut the first line. An LF taken
    // as a second line end would show up as a third, empty line.
    auto lines = ReadAllLines("SPLIT.TXT", 5000);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 4095u);
    EXPECT_EQ(lines[1], "b");
}

TEST_F(DosTest, TextWriteAppendAndWrongDirection) {
    dos::TextFile t;
    ASSERT_EQ(dos::CreateText(t, "OUT.TXT"), 0);
    ASSERT_EQ(dos::WriteLine(t, "one"), 0);
    // WriteText adds no line end, so "tw" and the following "o" form one line.
    ASSERT_EQ(dos::WriteText(t, "tw"), 0);
    ASSERT_EQ(dos::WriteLine(t, "o"), 0);
    std::string line;
    // A text file is open in one direction only: reading one opened for writing gives 104, and
    // writing one opened for reading gives 105 further down.
    EXPECT_EQ(dos::ReadLine(t, line), 104);
    ASSERT_EQ(dos::CloseText(t), 0);
    EXPECT_EQ(Get("OUT.TXT"), "one\r\ntwo\r\n");

    // Many lines go through the buffer whole.
    ASSERT_EQ(dos::CreateText(t, "MANY.TXT"), 0);
    // About 32,000 bytes in all, so lines cross the 4096-byte blocks of the reader many times.
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(dos::WriteLine(t, "line " + std::to_string(i)), 0);
    ASSERT_EQ(dos::CloseText(t), 0);
    auto lines = ReadAllLines("MANY.TXT");
    ASSERT_EQ(lines.size(), 3000u);
    EXPECT_EQ(lines[2999], "line 2999");

    // Append goes on before a closing 1Ah.
    Put("OLD.TXT", "x\r\n\x1a");
    ASSERT_EQ(dos::AppendText(t, "old.txt"), 0);
    ASSERT_EQ(dos::WriteLine(t, "add"), 0);
    ASSERT_EQ(dos::CloseText(t), 0);
    // The 1Ah is gone: left in place it would end the text before "add" for any later reader.
    EXPECT_EQ(Get("OLD.TXT"), "x\r\nadd\r\n");
    // AppendText does not create a missing file.
    EXPECT_EQ(dos::AppendText(t, "NONE.TXT"), 2);

    ASSERT_EQ(dos::OpenText(t, "OUT.TXT"), 0);
    EXPECT_EQ(dos::WriteLine(t, "no"), 105);
    EXPECT_EQ(dos::CloseText(t), 0);
    EXPECT_EQ(dos::OpenText(t, "NONE.TXT"), 2);
}

// ---- whole-file replacement ----

TEST_F(DosTest, ReplacementLeavesTheTargetAloneUntilCommitted) {
    Put("style.vss", "old");
    std::string side = dos::ReplacementPath(In("style.vss"));
    EXPECT_EQ(side, In(".style.vss.new"));

    dos::File f;
    ASSERT_EQ(dos::BeginReplace(f, "STYLE.VSS", 1), 0);
    // The side name is built from the name found on disk, not from "STYLE.VSS" as passed in.
    EXPECT_EQ(f.Path(), side);
    ASSERT_EQ(dos::WriteRecords(f, "new!", 4), 0);
    EXPECT_EQ(Get("style.vss"), "old");
    // Abandoning closes f and deletes the side file, after which f can be used for the next
    // replacement.
    dos::AbandonReplace(f);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(Get("style.vss"), "old");
    EXPECT_FALSE(Exists(".style.vss.new"));

    ASSERT_EQ(dos::BeginReplace(f, "STYLE.VSS", 1), 0);
    ASSERT_EQ(dos::WriteRecords(f, "new!", 4), 0);
    EXPECT_EQ(Get("style.vss"), "old");
    ASSERT_EQ(dos::CommitReplace(f), 0);
    EXPECT_EQ(Get("style.vss"), "new!");
    EXPECT_FALSE(Exists(".style.vss.new"));
    EXPECT_FALSE(Exists("STYLE.VSS"));  // the existing name was replaced, no twin made
}

TEST_F(DosTest, OneTargetTakesOneReplacementAtATime) {
    Put("news.ans", "old");
    dos::File first, second;
    ASSERT_EQ(dos::BeginReplace(first, "NEWS.ANS", 1), 0);
    // The two spellings differ, but both lead to news.ans and so to the same side file.
    EXPECT_EQ(dos::BeginReplace(second, "news.ans", 1), dos::error::AccessDenied);
    ASSERT_EQ(dos::WriteRecords(first, "new", 3), 0);
    ASSERT_EQ(dos::CommitReplace(first), 0);
    EXPECT_EQ(Get("news.ans"), "new");
    // Once the first is done the name is free again, also after an abandon.
    ASSERT_EQ(dos::BeginReplace(second, "NEWS.ANS", 1), 0);
    dos::AbandonReplace(second);
    ASSERT_EQ(dos::BeginReplace(first, "NEWS.ANS", 1), 0);
    dos::AbandonReplace(first);
    EXPECT_EQ(Get("news.ans"), "new");
}

TEST_F(DosTest, ReplaceWholeFileKeepsModeAndLinks) {
    Put("private.cfg", "old");
    chmod(In("private.cfg").c_str(), 0600);
    // The new content must take over the mode of the old file, or private data could become
    // readable to others.
    ASSERT_EQ(dos::ReplaceWholeFile("PRIVATE.CFG", "fresh", 5), 0);
    EXPECT_EQ(Get("private.cfg"), "fresh");
    EXPECT_EQ(Mode("private.cfg"), 0600u);

    Put("shared.cfg", "old");
    // chmod ignores the umask, whereas a mode given on creation is masked: with 022, 0666 would
    // end up as 0644. Keeping 0666 thus takes more than creating the side file with that mode.
    chmod(In("shared.cfg").c_str(), 0666);  // wider than the umask allows
    ASSERT_EQ(dos::ReplaceWholeFile("shared.cfg", "x", 1), 0);
    EXPECT_EQ(Mode("shared.cfg"), 0666u);

    fs::create_directory(In("real"));
    Put("real/news.ans", "old");
    // The replacement has to land on the file behind the link. Renaming over NEWS.ANS itself would
    // turn the link into a plain file and leave real/news.ans old.
    fs::create_symlink(In("real/news.ans"), In("NEWS.ANS"));
    ASSERT_EQ(dos::ReplaceWholeFile("NEWS.ANS", "linked", 6), 0);
    EXPECT_TRUE(fs::is_symlink(In("NEWS.ANS")));
    EXPECT_EQ(Get("real/news.ans"), "linked");

    ASSERT_EQ(dos::ReplaceWholeFile("BRAND.NEW", "", 0), 0);
    // Needed beside the next check, since Get gives "" for a missing file too.
    EXPECT_TRUE(Exists("BRAND.NEW"));
    EXPECT_EQ(Get("BRAND.NEW"), "");
}

TEST_F(DosTest, ReplacementFailuresLeaveNoSideFile) {
    fs::create_directory(In("ADIR"));
    dos::File f;
    EXPECT_EQ(dos::BeginReplace(f, "ADIR", 1), 5);
    EXPECT_EQ(dos::BeginReplace(f, "NODIR\\X.CFG", 1), 3);
    EXPECT_FALSE(Exists(".ADIR.new"));

    // A directory that turns up under the target's name while writing.
    ASSERT_EQ(dos::BeginReplace(f, "LATE.CFG", 1), 0);
    ASSERT_EQ(dos::WriteRecords(f, "x", 1), 0);
    fs::create_directory(In("LATE.CFG"));
    Put("LATE.CFG/keep", "k");
    // Which error comes back is left open. The failed commit must remove its side file itself, as
    // nobody calls AbandonReplace here.
    EXPECT_NE(dos::CommitReplace(f), 0);
    EXPECT_FALSE(Exists(".LATE.CFG.new"));
    EXPECT_EQ(Get("LATE.CFG/keep"), "k");
}

TEST_F(DosTest, LeftoverReplacementIsRemovedAndReplaced) {
    Put("VESTRAN.IDX", "index");
    Put(".VESTRAN.IDX.new", "half-written");
    // The name is matched on disk first, so the lower-case spelling still leads to
    // .VESTRAN.IDX.new.
    dos::RemoveLeftoverReplacement("vestran.idx");
    EXPECT_FALSE(Exists(".VESTRAN.IDX.new"));
    EXPECT_EQ(Get("VESTRAN.IDX"), "index");

    // A leftover planted as a link is removed, not written through.
    Put("victim", "safe");
    fs::create_symlink(In("victim"), In(".VESTRAN.IDX.new"));
    ASSERT_EQ(dos::ReplaceWholeFile("VESTRAN.IDX", "idx2", 4), 0);
    EXPECT_EQ(Get("victim"), "safe");
    EXPECT_EQ(Get("VESTRAN.IDX"), "idx2");
}

// ---- rename and erase ----

TEST_F(DosTest, RenameNeverReplacesAndTheUpgradeDanceWorks) {
    Put("vestran.dat", "new data");
    Put("VESTRAN.OLD", "older");
    // The new name is taken under another case, which counts as existing. A plain host rename
    // would have made a second file beside it.
    EXPECT_EQ(dos::Rename("VESTRAN.DAT", "vestran.old"), 5);
    EXPECT_EQ(Get("vestran.dat"), "new data");
    EXPECT_EQ(Get("VESTRAN.OLD"), "older");

    ASSERT_EQ(dos::Erase("VESTRAN.OLD"), 0);
    // With the old backup erased first, the name is free and the rename goes through.
    ASSERT_EQ(dos::Rename("VESTRAN.DAT", "VESTRAN.OLD"), 0);
    EXPECT_EQ(Get("VESTRAN.OLD"), "new data");
    EXPECT_FALSE(Exists("vestran.dat"));

    // The source has just been renamed away, hence 2. A missing directory gives 3 on either side
    // of the rename.
    EXPECT_EQ(dos::Rename("VESTRAN.DAT", "X.DAT"), 2);
    EXPECT_EQ(dos::Rename("NODIR\\VESTRAN.DAT", "X.DAT"), 3);
    EXPECT_EQ(dos::Rename("VESTRAN.OLD", "NODIR\\X.DAT"), 3);
    EXPECT_EQ(dos::Erase("VESTRAN.DAT"), 2);
    EXPECT_EQ(dos::Erase("NODIR\\VESTRAN.DAT"), 3);
    fs::create_directory(In("sub"));
    EXPECT_EQ(dos::Erase("SUB"), 5);
}

// ---- find ----

class FindTest : public DosTest {
  protected:
    void SetUp() override {
        // The base version must run first, as it resets the program state. The entries that follow
        // cover mixed case, a name without a dot, one with two dots, and kinds that need an
        // attribute to be found.
        DosTest::SetUp();
        Put("b.VSS", "12345");
        Put("a.vss", "1");
        Put("C.VSS", "");
        Put("readme", "hello");
        Put("x.vss.bak", "");
        Put(".hidden.vss", "");
        fs::create_directory(In("SUB.VSS"));
        ASSERT_EQ(mkfifo(In("pipe.vss").c_str(), 0644), 0);
        // Points to nothing, so it must not appear in any of the expected lists.
        fs::create_symlink(In("gone"), In("dangling.vss"));
    }

    std::vector<std::string> Find(const std::string& pattern, std::uint8_t attributes, int* first = nullptr) {
        dos::SearchRec rec;
        std::vector<std::string> names;
        int rc = dos::FindFirst(pattern, attributes, rec);
        if (first) *first = rc;
        while (rc == 0) {
            names.push_back(rec.Name);
            rc = dos::FindNext(rec);
        }
        // A search that found something must end with 18. One that found nothing may carry the
        // error of FindFirst, such as 2 or 3, which the caller checks through first.
        EXPECT_TRUE(rc == 18 || names.empty()) << rc;
        return names;
    }
};

TEST_F(FindTest, PatternsAndAttributes) {
    using Names = std::vector<std::string>;
    using namespace dos::attr;
    struct Case {
        std::string pattern;
        std::uint8_t attributes;
        Names names;
    };
    // Sorted without regard to case: in byte order "C.VSS" would come first.
    const Names normalVss = {"a.vss", "b.VSS", "C.VSS"};
    // Attributes add to the normal files and do not filter them: Directory brings in SUB.VSS
    // beside the three, and System the pipe. "*.*" also matches readme, which has no dot, while
    // "*.VSS" does not match x.vss.bak.
    const Case cases[] = {
        {"*.VSS", 0, normalVss},
        {"*.vss", Archive, normalVss},
        {"*.VSS", Directory, {"a.vss", "b.VSS", "C.VSS", "SUB.VSS"}},
        {"*.VSS", Hidden, {".hidden.vss", "a.vss", "b.VSS", "C.VSS"}},
        {"*.VSS", System, {"a.vss", "b.VSS", "C.VSS", "pipe.vss"}},
        {"?.vss", 0, normalVss},
        {"*.*", 0, {"a.vss", "b.VSS", "C.VSS", "readme", "x.vss.bak"}},
        {"*", 0, {"a.vss", "b.VSS", "C.VSS", "readme", "x.vss.bak"}},
        {"README.*", 0, {"readme"}},
        {"*.*", Directory, {".", "..", "a.vss", "b.VSS", "C.VSS", "readme", "SUB.VSS", "x.vss.bak"}},
        {"C:*.VSS", 0, normalVss},
        {DosDir() + "\\*.VSS", 0, normalVss},
        {"sub.vss\\*.*", AnyFile, {".", ".."}},
    };
    for (const Case& c : cases) EXPECT_EQ(Find(c.pattern, c.attributes), c.names) << c.pattern;

    int rc = 0;
    EXPECT_TRUE(Find("*.TXT", AnyFile, &rc).empty());
    EXPECT_EQ(rc, 2);
    EXPECT_TRUE(Find("NODIR\\*.*", 0, &rc).empty());
    EXPECT_EQ(rc, 3);
    EXPECT_TRUE(Find("SUB.VSS", 0, &rc).empty());  // a directory needs its attribute
    EXPECT_EQ(rc, 2);
}

// The looks that open nothing: a file that is there, whatever its case, and
// its size.
TEST_F(DosTest, FileQueriesFindWithoutOpening) {
    Put("news.ans", std::string(1234, 'x'));
    Put("empty.txt", "");
    fs::create_directory(In("sub"));

    EXPECT_TRUE(dos::FileExists(In("news.ans")));
    EXPECT_TRUE(dos::FileExists(In("NEWS.ANS")));  // DOS names ignore case
    EXPECT_FALSE(dos::FileExists(In("missing.ans")));
    EXPECT_FALSE(dos::FileExists(In("nodir/news.ans")));
    EXPECT_FALSE(dos::FileExists(In("sub")));  // a directory is no file

    EXPECT_EQ(dos::FileSize(In("news.ans")), 1234u);
    EXPECT_EQ(dos::FileSize(In("NEWS.ANS")), 1234u) << "DOS names are found whatever their case";
    // A pattern works as well, and gives the size of the file it matches.
    EXPECT_EQ(dos::FileSize(In("*.ANS")), 1234u);
    EXPECT_EQ(dos::FileSize(In("empty.txt")), 0u);
    // A missing file and an empty one both give 0, so only FileExists can tell them apart.
    EXPECT_EQ(dos::FileSize(In("missing.txt")), 0u);
    EXPECT_EQ(dos::FileSize(In("nodir/missing.txt")), 0u);
}

TEST_F(FindTest, SizesAndAttributesOfWhatIsFound) {
    chmod(In("a.vss").c_str(), 0444);
    dos::SearchRec rec;
    ASSERT_EQ(dos::FindFirst(dir_ + "/B.VSS", dos::attr::Archive, rec), 0);  // FileSize's search
    EXPECT_EQ(rec.Name, "b.VSS");
    EXPECT_EQ(rec.Size, 5u);
    EXPECT_EQ(rec.Attr, dos::attr::Archive);
    EXPECT_EQ(dos::FindNext(rec), 18);
    // Asked twice on purpose: a finished search stays finished.
    EXPECT_EQ(dos::FindNext(rec), 18);

    ASSERT_EQ(dos::FindFirst("A.VSS", 0, rec), 0);
    // A read-only file is found with attribute 0; the bit is reported but need not be asked for.
    EXPECT_EQ(rec.Attr, dos::attr::Archive | dos::attr::ReadOnly);
    ASSERT_EQ(dos::FindFirst("SUB.VSS", dos::attr::Directory, rec), 0);
    EXPECT_EQ(rec.Attr, dos::attr::Directory);
    EXPECT_EQ(rec.Size, 0u);
    ASSERT_EQ(dos::FindFirst(".HIDDEN.VSS", dos::attr::Hidden, rec), 0);
    EXPECT_EQ(rec.Attr, dos::attr::Hidden | dos::attr::Archive);
}

TEST_F(FindTest, SizeAbove4GbIsClamped) {
    int fd = open(In("huge.dat").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // 5 GiB is 5368709120 bytes, above the 32-bit limit of 4294967295. Merely cutting off the
    // upper bits would report 1 GiB. The LL makes the shift 64 bits wide, as the result does not
    // fit an int.
    int r = ftruncate(fd, 5LL << 30);  // sparse: no disk space used
    close(fd);
    if (r != 0) GTEST_SKIP() << "no sparse files here";
    dos::SearchRec rec;
    ASSERT_EQ(dos::FindFirst("HUGE.DAT", 0, rec), 0);
    EXPECT_EQ(rec.Size, 0xFFFFFFFFu);
}

// ---- current directory ----

TEST_F(DosTest, ChangeDirectoryFindsNamesIgnoringCase) {
    fs::create_directory(In("Sub"));
    ASSERT_EQ(dos::ChangeDirectory("SUB"), 0);
    std::string cwd;
    ASSERT_EQ(dos::GetCurrentDirectory(cwd), 0);
    // The answer is the host path with the name as it is on disk, without drive or backslashes.
    EXPECT_EQ(cwd, In("Sub"));
    EXPECT_EQ(dos::ChangeDirectory("NOWHERE"), 3);
    Put("Sub/file", "");
    // The failed change to NOWHERE left Sub current, so "FILE" does match Sub/file. It is not a
    // directory, which gives 3 just like a missing one.
    EXPECT_EQ(dos::ChangeDirectory("FILE"), 3);
    ASSERT_EQ(dos::ChangeDirectory(DosDir()), 0);
    ASSERT_EQ(dos::GetCurrentDirectory(cwd), 0);
    EXPECT_EQ(cwd, dir_);
}

}  // namespace
