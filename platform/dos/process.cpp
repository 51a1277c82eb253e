// SPDX-License-Identifier: MIT
#include "platform/dos/process.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/pc/frontend.h"

// Starts child programs and waits for them, and supplies the paths and environment values around
// that. Exec finds the program, builds its argument list, hands the terminal over, forks and
// waits, then puts the signal state back and reclaims the terminal. The child reports a failed
// execve through a pipe, which tells a program that never started from one that ended with an
// error code.
extern char** environ;

namespace platform::process {

// An ignored signal stays ignored across execve, so it is the reset loop in Exec's child that
// undoes this.
void TreatFileSizeLimitAsWriteError() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

namespace {

std::string programPath;

bool IsExecutableFile(const std::string& path) {
    // A directory passes the X_OK test when it can be searched, so the file type is checked as
    // well.
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A bare program name is looked for on PATH only, never in the current
// directory: a file dropped there must not be able to stand in for the
// command interpreter or the editor. Relative PATH entries are skipped for
// the same reason.
std::string SearchPath(const std::string& name) {
    std::string path;
    if (auto env = GetEnv("PATH"); env && !env->empty()) {
        path = *env;
    } else {
        std::size_t n = confstr(_CS_PATH, nullptr, 0);
        if (n > 0) {
            std::vector<char> buf(n);
            confstr(_CS_PATH, buf.data(), n);
            path = buf.data();
        }
        if (path.empty()) path = "/bin:/usr/bin";
    }
    std::size_t pos = 0;
    // The last entry has no colon after it: for "/bin:/usr/bin" (13 bytes) pos goes 0, 5, 14, and
    // 14 ends the loop.
    while (pos <= path.size()) {
        std::size_t end = path.find(':', pos);
        if (end == std::string::npos) end = path.size();
        std::string dir = path.substr(pos, end - pos);
        pos = end + 1;
        if (dir.empty() || dir[0] != '/') continue;
        std::string candidate = dir + (dir.back() == '/' ? "" : "/") + name;
        if (IsExecutableFile(candidate)) return candidate;
        // DOS names are case-blind: "EDIT" finds edit.
        candidate = dos::HostPath(candidate);
        if (IsExecutableFile(candidate)) return candidate;
    }
    return {};
}

// Runs of blanks count as one, and quote marks have no meaning: /c "a b" gives the three words /c,
// "a and b".
std::vector<std::string> SplitAtBlanks(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

// Takes the errno of a failed fork or execve. EAGAIN, which fork gives at a process limit, is
// reported as a shortage of memory.
int ExecError(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR: return dos::error::FileNotFound;
        case EACCES:
        case EPERM:
        case ENOEXEC:
        case EISDIR:
        case ETXTBSY: return dos::error::AccessDenied;
        case ENOMEM:
        case E2BIG:
        case EAGAIN: return dos::error::NotEnoughMemory;
        default: return dos::ErrorFromErrno(err);
    }
}

bool HasDirectoryPart(std::string_view program) {
    if (program.find_first_of("/\\") != std::string_view::npos) return true;
    return program.size() >= 2 && program[1] == ':';
}

}  // namespace

void SetProgramPath(std::string_view argv0) { programPath = std::string(argv0); }

const std::string& ProgramPath() { return programPath; }

std::string ExecutableFile() {
    std::vector<char> buf(4096);
    // readlink adds no terminating null, so the string is built from the returned length; a
    // failure gives an empty string.
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    return n > 0 ? std::string(buf.data(), static_cast<std::size_t>(n)) : std::string();
}

std::optional<std::string> GetEnv(std::string_view name) {
    // getenv needs a terminated string, which a string_view does not promise. A variable set to
    // nothing comes back as an empty string, not nullopt.
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

std::string CommandInterpreter() {
    if (auto comspec = GetEnv("COMSPEC"); comspec && !comspec->empty()) return *comspec;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_shell && pw->pw_shell[0]) return pw->pw_shell;
    return "/bin/sh";
}

ExecResult Exec(std::string_view program, std::string_view commandLine, Handover handover) {
    ExecResult result;
    if (program.empty()) {
        result.DosError = dos::error::FileNotFound;
        return result;
    }

    std::string path, arg0;
    if (HasDirectoryPart(program)) {
        path = dos::HostPath(program);
        arg0 = path;
    } else {
        path = SearchPath(std::string(program));
        arg0 = std::string(program);
    }
    struct stat st;
    // Only existence is tested here; a file that may not be run is found out by execve in the
    // child.
    if (path.empty() || stat(path.c_str(), &st) != 0) {
        result.DosError = dos::error::FileNotFound;
        return result;
    }

    // The words go to the program as they are: no shell sees them, so
    // nothing in a configured command line can turn into another command.
    std::vector<std::string> words = SplitAtBlanks(commandLine);
    // The pointers lead into arg0 and words, which must stay unchanged until the fork. The list is
    // built here because allocating memory is not async-signal-safe in the child.
    std::vector<char*> argv;
    argv.push_back(arg0.data());
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int report[2];
    // Close-on-exec makes a successful execve close the write end, so the parent reads end of file
    // instead of an errno.
    if (pipe2(report, O_CLOEXEC) != 0) {
        result.DosError = dos::ErrorFromErrno(errno);
        return result;
    }

    // As system() does: Ctrl-C and Ctrl-\ typed in the child are for the
    // child, not for us, and our own SIGCHLD handling keeps out of the wait.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction oldInt {
    }, oldQuit{};
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    sigset_t childMask, oldMask;
    sigemptyset(&childMask);
    sigaddset(&childMask, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childMask, &oldMask);

    if (handover == Handover::Bare)
        ActiveFrontEnd().ReleaseTerminalBare();
    else
        ActiveFrontEnd().ReleaseTerminal();

    pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here to execve.
        close(report[0]);
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        for (int s = 1; s < NSIG; ++s) sigaction(s, &dfl, nullptr);
        sigset_t none;
        sigemptyset(&none);
        // The signal mask survives execve too, and the child inherited the blocked SIGCHLD.
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(path.c_str(), argv.data(), environ);
        int err = errno;
        ssize_t ignored = write(report[1], &err, sizeof err);
        (void)ignored;
        // _exit skips the exit handlers and unflushed stdio buffers copied from the parent.
        _exit(127);
    }

    // With this end still open here, the read below would never see end of file.
    close(report[1]);
    if (pid < 0) {
        result.DosError = ExecError(errno);
    } else {
        int err = 0;
        ssize_t n;
        do n = read(report[0], &err, sizeof err);
        while (n < 0 && errno == EINTR);
        int status = 0;
        pid_t w;
        // The child is waited for even when execve failed, or it would stay a zombie.
        do w = waitpid(pid, &status, 0);
        while (w < 0 && errno == EINTR);
        if (n == static_cast<ssize_t>(sizeof err)) {
            result.DosError = ExecError(err);
        } else if (w == pid) {
            // Exit status 3 gives 3; death by SIGTERM (15) gives 143.
            if (WIFEXITED(status))
                result.ExitCode = WEXITSTATUS(status);
            else if (WIFSIGNALED(status))
                result.ExitCode = 128 + WTERMSIG(status);
        }
    }
    close(report[0]);

    // A SIGCHLD held back during the wait is delivered here, after the child has been reaped.
    sigprocmask(SIG_SETMASK, &oldMask, nullptr);
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);

    ActiveFrontEnd().ReclaimTerminal();
    return result;
}

}  // namespace platform::process
