// SPDX-License-Identifier: MIT
// The compile run at its heaviest: 50 bulletins of 22 full lines that change
// colour at every cell, all three news files written. Beside it, the same
// bytes written with one write per file: the floor the run is measured
// against (the writers buffer their output and write it in 256 KiB blocks;
// what is left over the floor is the markup itself and reading the bodies).
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/dos/dos.h"
#include "platform/pc/frontend.h"
#include "style/dates.h"
#include "style/style.h"
#include "testing/scripted.h"
#include "vestran/app/compile_window.h"
#include "vestran/news/compile.h"
#include "vestran/news/writers.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace fs = std::filesystem;

namespace {

const char* const NewsNames[] = {"NEWS.AVT", "NEWS.ANS", "NEWS.ASC"};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A home directory with 50 bulletins whose every cell has its own colour.
struct HeavyRun {
    fs::path Dir;
    std::unique_ptr<testkit::ScriptedFrontEnd> FrontEnd;

    HeavyRun() {
        char pattern[] = "/tmp/vbXXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        Dir = pattern;
        state::HomeDirectory = Dir.string() + "/";
        store::Table.SetDirectory(state::HomeDirectory);
        FrontEnd = std::make_unique<testkit::ScriptedFrontEnd>();
        platform::InstallFrontEnd(FrontEnd.get());

        state::Config = state::ConfigRecord{};
        state::Config.BbsName = "Benchmark BBS";
        state::Config.Signature = "SysOp";
        state::Config.PauseCode = "\x01";
        state::Config.AnsiFileName = (Dir / "NEWS.ANS").string();
        state::Config.AsciiFileName = (Dir / "NEWS.ASC").string();
        state::Config.AvatarFileName = (Dir / "NEWS.AVT").string();
        state::Config.TodaysDatePlacement = 1;
        state::Config.OptionFlags = 0x05;  // AllowAbort, PromptForEnter
        state::CurrentStyle = style::DefaultStyle();

        store::Table.Clear();
        std::ofstream data(Dir / "VESTRAN.DAT", std::ios::binary);
        const style::DayNumber today = style::DateToDayNumber(2026, 12, 22);
        for (int k = 1; k <= store::MaxBulletins; ++k) {
            (void)store::Table.Add(store::IndexEntry{});  // cleared above: room for all 50
            store::IndexEntry& e = store::Table.Entry(k);
            e.Date.set(today);
            e.Subject = "Bulletin number " + std::to_string(k);
            e.ReadingDelay = static_cast<std::uint8_t>(k % 4);
            e.LineCount = store::BodyLines;
            e.DataRecord = static_cast<std::uint8_t>(k);
            store::BulletinBody body{};
            for (int line = 0; line < store::BodyLines; ++line) {
                std::string markup;
                // 76 cells of colour change and character fill the 228 bytes.
                for (int cell = 0; cell < 76; ++cell) {
                    markup += '\0';
                    markup += static_cast<char>(((cell + line + k) * 37) % 0x80);
                    markup += static_cast<char>('A' + cell % 26);
                }
                body.Lines[line] = markup;
            }
            data.write(reinterpret_cast<const char*>(&body), sizeof body);
        }
        store::Table.UpdateNewestDate();
    }
    ~HeavyRun() {
        store::Table.Clear();
        platform::InstallFrontEnd(nullptr);
        fs::remove_all(Dir);
    }

    void Compile() {
        FrontEnd->AddKey(' ');
        app::CompileBulletins();
    }
    std::size_t BytesWritten() const {
        std::size_t total = 0;
        for (const char* name : NewsNames) total += fs::file_size(Dir / name);
        return total;
    }
};

void BM_CompileRun(benchmark::State& state) {
    HeavyRun run;
    std::size_t bytes = 0;
    for (auto _ : state) {
        run.Compile();
        // The front end keeps a frame per key; a fresh one keeps memory flat.
        state.PauseTiming();
        bytes = run.BytesWritten();
        run.FrontEnd = std::make_unique<testkit::ScriptedFrontEnd>();
        platform::InstallFrontEnd(run.FrontEnd.get());
        state.ResumeTiming();
    }
    state.counters["bytes_written"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_CompileRun)->Unit(benchmark::kMillisecond);

// The bytes of one run, each file put in place the same way (side file,
// flush, rename) but with a single write.
void BM_SameBytesOneWritePerFile(benchmark::State& state) {
    HeavyRun run;
    run.Compile();
    std::string contents[3];
    std::size_t bytes = 0;
    for (int n = 0; n < 3; ++n) {
        contents[n] = ReadAll(run.Dir / NewsNames[n]);
        bytes += contents[n].size();
    }
    for (auto _ : state) {
        for (int n = 0; n < 3; ++n) {
            const std::string target = (run.Dir / NewsNames[n]).string();
            if (platform::dos::ReplaceWholeFile(target, contents[n].data(), contents[n].size()) != 0) {
                state.SkipWithError("write failed");
                return;
            }
        }
    }
    state.counters["bytes_written"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SameBytesOneWritePerFile)->Unit(benchmark::kMillisecond);

// Wall and CPU time of this process, in milliseconds.
struct Clocks {
    double Wall = 0;
    double Cpu = 0;
    static Clocks Now() {
        timespec cpu{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        const auto wall = std::chrono::steady_clock::now().time_since_epoch();
        return {std::chrono::duration<double, std::milli>(wall).count(),
                cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6};
    }
};

// The two cases above in turns, under the same load of the machine: the
// run's wall and CPU time as a ratio of its floor's (the figures the README
// quotes). The disk's flushes make most of the wall time of both.
void BM_CompileBesideItsFloor(benchmark::State& state) {
    HeavyRun run;
    run.Compile();
    std::string contents[3];
    for (int n = 0; n < 3; ++n) contents[n] = ReadAll(run.Dir / NewsNames[n]);
    Clocks compile, floor;
    for (auto _ : state) {
        run.FrontEnd = std::make_unique<testkit::ScriptedFrontEnd>();
        platform::InstallFrontEnd(run.FrontEnd.get());
        const Clocks a = Clocks::Now();
        run.Compile();
        const Clocks b = Clocks::Now();
        for (int n = 0; n < 3; ++n) {
            const std::string target = (run.Dir / NewsNames[n]).string();
            if (platform::dos::ReplaceWholeFile(target, contents[n].data(), contents[n].size()) != 0) {
                state.SkipWithError("write failed");
                return;
            }
        }
        const Clocks c = Clocks::Now();
        compile.Wall += b.Wall - a.Wall;
        compile.Cpu += b.Cpu - a.Cpu;
        floor.Wall += c.Wall - b.Wall;
        floor.Cpu += c.Cpu - b.Cpu;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["run_ms"] = compile.Wall / runs;
    state.counters["floor_ms"] = floor.Wall / runs;
    state.counters["wall_ratio"] = compile.Wall / floor.Wall;
    state.counters["run_cpu_ms"] = compile.Cpu / runs;
    state.counters["floor_cpu_ms"] = floor.Cpu / runs;
    state.counters["cpu_ratio"] = compile.Cpu / floor.Cpu;
}
BENCHMARK(BM_CompileBesideItsFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

namespace {

// The markup writer alone, into memory: the heaviest bodies' colour changes
// and characters rendered for all three files, with no file underneath.
void BM_MarkupIntoMemory(benchmark::State& state) {
    std::string markup;
    for (int cell = 0; cell < 76 * 22 * 50; ++cell) {
        markup += '\0';
        markup += static_cast<char>((cell * 37) % 0x80);
        markup += static_cast<char>('A' + cell % 26);
    }
    std::string ascii, ansi, avatar;
    for (auto _ : state) {
        ascii.clear(), ansi.clear(), avatar.clear();
        news::NewsOutputs out;
        for (auto [output, memory] :
             {std::pair{&out.Ascii, &ascii}, {&out.Ansi, &ansi}, {&out.Avatar, &avatar}})
            output->Enabled = true, output->Memory = memory;
        news::WriteMarkup(out, markup, false);
        news::FlushOutputs(out);
        benchmark::DoNotOptimize(ansi.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * markup.size()));
}
BENCHMARK(BM_MarkupIntoMemory)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The whole run with its three outputs in memory: what it costs besides
// the files.
void BM_CompileIntoMemory(benchmark::State& state) {
    HeavyRun run;
    std::string ascii, ansi, avatar;
    for (auto _ : state) {
        news::CompileOptions options;
        options.Outputs = {{news::NewsKind::Avatar, "NEWS.AVT", &avatar},
                           {news::NewsKind::Ansi, "NEWS.ANS", &ansi},
                           {news::NewsKind::Ascii, "NEWS.ASC", &ascii}};
        options.Purge = false;
        benchmark::DoNotOptimize(news::Compile(app::ProgramCompileInputs(), options).Bulletins);
    }
}
BENCHMARK(BM_CompileIntoMemory)->Unit(benchmark::kMicrosecond);

}  // namespace
