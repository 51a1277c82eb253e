// SPDX-License-Identifier: MIT
// Start-up to the first frame: each program started on a terminal of its
// own (a pseudo-terminal, 80 x 25, TERM=xterm-256color, a UTF-8 locale), on
// a copy of the demo data, timed from the fork to the moment its first
// screen has reached the terminal; then it is ended. What is measured is
// mostly the dynamic loader's work: the libraries a program starts with.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path Build = VESTRAN_BINARY_DIR;

// A scratch home with the demo data, made once and removed at the end.
struct ScratchHome {
    fs::path Dir = fs::temp_directory_path() / ("vestran-startup-" + std::to_string(getpid()));
    ScratchHome() {
        fs::create_directories(Dir);
        fs::copy(Build / "demo-data", Dir,
                 fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    }
    ~ScratchHome() {
        std::error_code error;
        fs::remove_all(Dir, error);
    }
};

const fs::path& DemoHome() {
    static const ScratchHome home;
    return home.Dir;
}

// Seconds from the fork until the terminal has shown text, or -1.
double FirstFrame(const fs::path& program, const std::string& shows) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    const std::string home = DemoHome().string();  // made here, not in each child
    int master = -1;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) return -1;
    if (pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        unsetenv("LC_ALL");
        execl(program.c_str(), program.c_str(), "--home", home.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string seen;
    double seconds = -1;
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) break;
        char buf[4096];
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        seen.append(buf, static_cast<std::size_t>(n));
        if (seen.find(shows) != std::string::npos) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    return seconds;
}

void Run(benchmark::State& state, const fs::path& program, const std::string& shows) {
    for (auto _ : state) {
        const double seconds = FirstFrame(program, shows);
        if (seconds < 0) {
            state.SkipWithError(("no first frame from " + program.string()).c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_VestranFirstFrame(benchmark::State& state) { Run(state, Build / "vestran", "Add A New Bulletin"); }
void BM_EditvssFirstFrame(benchmark::State& state) { Run(state, Build / "editvss", "Preview"); }

}  // namespace

BENCHMARK(BM_VestranFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditvssFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
