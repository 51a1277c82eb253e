// SPDX-License-Identifier: MIT
// Child programs: start errors, exit codes, the command line, signals and
// the current directory, with the scripted front end standing in for the
// terminal.
#include "platform/dos/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/pc/frontend.h"
#include "testing/machine.h"
#include "testing/scripted.h"

namespace process = platform::process;
namespace fs = std::filesystem;

namespace {

volatile sig_atomic_t interruptsSeen = 0;

class ProcessTest : public ::testing::Test {
  protected:
    void SetUp() override { testkit::ResetProgramState(); }

    std::string In(const std::string& name) const { return dir_ + "/" + name; }
    void Put(const std::string& name, const std::string& bytes, mode_t mode = 0644) const {
        {
            std::ofstream out(In(name), std::ios::binary);
            out << bytes;
        }
        chmod(In(name).c_str(), mode);
    }
    std::string Get(const std::string& name) const {
        std::ifstream in(In(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A shell script run as a program file: the script is ours, the command
    // line still goes to it word by word.
    process::ExecResult RunScript(const std::string& body, const std::string& args = "") {
        Put("script.sh", body);
        return process::Exec("/bin/sh", In("script.sh") + " " + args);
    }

    // The current directory while the test runs.
    testkit::TempDir temp_{"proctest", testkit::TempDir::Enter::Yes};
    const std::string dir_ = temp_.Dir().string();
    testkit::ScriptedFrontEnd fe_;
};

TEST_F(ProcessTest, ExitCodesAndTerminalHandOver) {
    auto r = process::Exec("/bin/true", "");
    EXPECT_EQ(r.DosError, 0);
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(fe_.ChildrenRun(), 1);

    r = process::Exec("C:\\BIN\\FALSE", "");  // a DOS path, found ignoring case
    EXPECT_EQ(r.DosError, 0);
    EXPECT_EQ(r.ExitCode, 1);

    r = RunScript("exit 7\n");
    EXPECT_EQ(r.DosError, 0);
    EXPECT_EQ(r.ExitCode, 7);

    r = RunScript("kill -TERM $$\n");
    EXPECT_EQ(r.ExitCode, 128 + SIGTERM);
    EXPECT_EQ(fe_.ChildrenRun(), 4);
}

TEST_F(ProcessTest, StartErrors) {
    Put("plain.txt", "not a program", 0644);
    Put("noshebang", "exit 0\n", 0755);
    fs::create_directory(In("adir"));
    struct Case {
        std::string program;
        int dosError;
        int childrenRun;  // the terminal is handed over only for a program that exists
    };
    const Case cases[] = {
        {"/nonexistent/prog", 2, 0},
        {"no-such-program-anywhere", 2, 0},
        {"", 2, 0},
        {In("plain.txt"), 5, 1},
        {In("noshebang"), 5, 1},
        {In("adir"), 5, 1},
    };
    for (const Case& c : cases) {
        int before = fe_.ChildrenRun();
        auto r = process::Exec(c.program, "");
        EXPECT_EQ(r.DosError, c.dosError) << c.program;
        EXPECT_EQ(fe_.ChildrenRun() - before, c.childrenRun) << c.program;
    }
}

TEST_F(ProcessTest, BareNameIsSearchedOnPathNotInTheCurrentDirectory) {
    EXPECT_EQ(process::Exec("true", "").DosError, 0);
    EXPECT_EQ(process::Exec("FALSE", "").ExitCode, 1);

    Put("planted", "#!/bin/sh\nexit 0\n", 0755);
    EXPECT_EQ(process::Exec("planted", "").DosError, 2);
    EXPECT_EQ(process::Exec(".\\planted", "").DosError, 0);  // named with its directory, it runs
}

TEST_F(ProcessTest, CommandLineIsSplitAtBlanksAndNothingElse) {
    EXPECT_EQ(process::Exec("/usr/bin/test", "  abc   =  abc ").ExitCode, 0);
    EXPECT_EQ(process::Exec("/usr/bin/test", "abc = abd").ExitCode, 1);
    EXPECT_EQ(process::Exec("/usr/bin/test", "\tx\t=\tx").ExitCode, 0);

    // A shell would have run a second command and expanded the variable.
    ASSERT_EQ(process::Exec("/usr/bin/touch", In("a;touch") + " " + In("$HOME")).DosError, 0);
    EXPECT_TRUE(fs::exists(In("a;touch")));
    EXPECT_TRUE(fs::exists(In("$HOME")));
    EXPECT_FALSE(fs::exists("touch"));
}

TEST_F(ProcessTest, CurrentDirectoryIsInheritedButNotChangedBack) {
    fs::create_directory(In("elsewhere"));
    auto r = RunScript("pwd > out.txt\ncd elsewhere\npwd > out2.txt\n");
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(Get("out.txt"), dir_ + "\n");
    EXPECT_EQ(Get("elsewhere/out2.txt"), In("elsewhere") + "\n");
    EXPECT_EQ(fs::current_path(), fs::path(dir_));
}

TEST_F(ProcessTest, SignalsWhileTheChildRuns) {
    // Our own SIGINT handling is back afterwards.
    struct sigaction mine {
    }, seen{}, old{};
    mine.sa_handler = [](int) { interruptsSeen = interruptsSeen + 1; };
    sigemptyset(&mine.sa_mask);
    sigaction(SIGINT, &mine, &old);
    // Whatever we ignore or block is not passed on to the child.
    signal(SIGUSR1, SIG_IGN);
    sigset_t block, oldMask;
    sigemptyset(&block);
    sigaddset(&block, SIGUSR2);
    sigprocmask(SIG_BLOCK, &block, &oldMask);

    // Ctrl-C in the shell reaches the whole process group: it must not end us.
    interruptsSeen = 0;
    auto r = RunScript("kill -INT $PPID\nkill -QUIT $PPID\nexit 3\n");
    EXPECT_EQ(r.ExitCode, 3);
    EXPECT_EQ(interruptsSeen, 0);
    // The child's SIGINT is its default again, so Ctrl-C ends it.
    r = RunScript("kill -INT $$\nexit 0\n");
    EXPECT_EQ(r.ExitCode, 128 + SIGINT);
    r = RunScript("kill -USR1 $$\nexit 0\n");
    EXPECT_EQ(r.ExitCode, 128 + SIGUSR1);
    // The child's own mask, read by the child itself with our stdout going
    // to a file.
    int out = open(In("mask.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(out, 0);
    int savedOut = dup(1);
    dup2(out, 1);
    r = process::Exec("grep", "SigBlk /proc/self/status");
    dup2(savedOut, 1);
    close(savedOut);
    close(out);
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(Get("mask.txt"), "SigBlk:\t0000000000000000\n");

    sigaction(SIGINT, nullptr, &seen);
    EXPECT_EQ(seen.sa_handler, mine.sa_handler);
    sigaction(SIGINT, &old, nullptr);
    signal(SIGUSR1, SIG_DFL);
    sigset_t nowMask;
    sigprocmask(SIG_SETMASK, &oldMask, &nowMask);
    EXPECT_TRUE(sigismember(&nowMask, SIGUSR2));
    EXPECT_FALSE(sigismember(&nowMask, SIGCHLD));
}

TEST(CommandInterpreter, ComspecThenLoginShell) {
    const char* saved = std::getenv("COMSPEC");
    std::string keep = saved ? saved : "";
    const passwd* pw = getpwuid(getuid());
    std::string login = pw && pw->pw_shell && pw->pw_shell[0] ? pw->pw_shell : "/bin/sh";

    setenv("COMSPEC", "/opt/dos/command.com", 1);
    EXPECT_EQ(process::CommandInterpreter(), "/opt/dos/command.com");
    EXPECT_EQ(process::GetEnv("COMSPEC"), std::optional<std::string>("/opt/dos/command.com"));
    setenv("COMSPEC", "", 1);
    EXPECT_EQ(process::CommandInterpreter(), login);
    unsetenv("COMSPEC");
    EXPECT_EQ(process::CommandInterpreter(), login);
    EXPECT_EQ(process::GetEnv("COMSPEC"), std::nullopt);

    if (saved) setenv("COMSPEC", keep.c_str(), 1);
}

}  // namespace
