// SPDX-License-Identifier: MIT
// What the terminal renderer costs per frame, in time and in bytes on the
// line (a slow SSH or modem link feels every byte), for the xterm-256color
// terminal. Each case prints:
//   bytes      what the renderer sends (per update, or per key);
//   least      the floor: the fewest bytes that show the same frames,
//              searched for apart from the renderer (bench/least_bytes.h);
//   ncurses    what ncurses sends for the same screens (xterm-256color);
//   x_least, x_ncurses   bytes over each of them, the ratios the README quotes;
//   colourless the changed cells' glyphs and one cursor move per run of
//              them, colours left out: a rough measure, not a floor (a
//              repeat or an erase goes below it), shown for comparison
//              (x_colourless).
// The recorded scenarios keep the cursor hidden, as ncurses, which never
// moves one, is measured; "shown" is the renderer with the cursor as the
// program has it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/least_bytes.h"
#include "bench/ncurses_reference.h"
#include "editvss/program.h"
#include "pictures/vestran/images.h"
#include "platform/dos/dos.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/video.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/terminal_type.h"
#include "screen/screen.h"
#include "style/style.h"
#include "testing/scripted.h"
#include "testing/vestran/home.h"
#include "vestran/app/main_menu.h"
#include "vestran/editor/editor.h"
#include "vestran/state/state.h"

namespace {

namespace scan = platform::scan;
using Cells = std::array<std::uint8_t, 4000>;

// One screen as a program left it for its next key.
struct Shot {
    Cells Screen{};
    platform::BiosVideoState Bios;
    Shot() {
        Bios.Blink = false;
        Bios.CursorStart = 1;  // hidden
        Bios.CursorEnd = 0;
    }
};

void Put(Cells& c, int x, int y, std::uint8_t ch, std::uint8_t attr) {
    c[(y * 80 + x) * 2] = ch;
    c[(y * 80 + x) * 2 + 1] = attr;
}

// A screen like the programs draw: a frame, shaded panels, some text.
Cells MenuLikeScreen(unsigned seed) {
    Cells c{};
    unsigned s = seed;
    auto next = [&] { return s = s * 1103515245u + 12345u, (s >> 16) & 0x7FFF; };
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 80; ++x) {
            bool edge = y == 0 || y == 24 || x == 0 || x == 79;
            bool panel = x < 9 || x > 70;
            std::uint8_t shades[] = {0xDB, 0xB2, 0xB1, 0xB0};
            if (edge)
                Put(c, x, y, y == 0 || y == 24 ? 0xCD : 0xB3, 0x01);
            else if (panel)
                Put(c, x, y, shades[(x + y + seed) % 4], 0x19);
            else
                Put(c, x, y, static_cast<std::uint8_t>('a' + next() % 26),
                    static_cast<std::uint8_t>(next() % 3 ? 0x07 : 0x0F));
        }
    }
    return c;
}

Shot ShotOf(const Cells& cells) {
    Shot s;
    s.Screen = cells;
    return s;
}

std::vector<Shot> ShotsOf(const std::vector<testkit::Frame>& frames) {
    std::vector<Shot> shots;
    for (const testkit::Frame& f : frames) {
        Shot s;
        for (std::size_t i = 0; i < 2000; ++i) {
            s.Screen[i * 2] = f.Cells[i].Char;
            s.Screen[i * 2 + 1] = f.Cells[i].Attr;
        }
        s.Bios.Blink = f.Blink;
        s.Bios.CursorStart = f.CursorStart;
        s.Bios.CursorEnd = f.CursorEnd;
        s.Bios.CursorColumn = f.CursorColumn - 1;
        s.Bios.CursorRow = f.CursorRow - 1;
        shots.push_back(s);
    }
    return shots;
}

platform::TerminalCapabilities Xterm() { return platform::ReadTerminalCapabilities("xterm-256color"); }

// Renders the frames one after another from a terminal whose content is
// unknown; the bytes of each.
std::vector<std::size_t> RenderedBytes(const std::vector<Shot>& shots, bool keepCursor) {
    platform::Renderer r;
    r.Caps = Xterm();
    std::vector<std::size_t> bytes;
    for (const Shot& s : shots) {
        platform::BiosVideoState bios = s.Bios;
        if (!keepCursor) bios.CursorStart = 1, bios.CursorEnd = 0;
        std::size_t sent = 0;
        platform::RenderFrame(r, s.Screen.data(), bios, [&](std::string_view b) { sent += b.size(); });
        bytes.push_back(sent);
    }
    return bytes;
}

double Sum(const std::vector<std::size_t>& v, std::size_t from) {
    double total = 0;
    for (std::size_t i = from; i < v.size(); ++i) total += static_cast<double>(v[i]);
    return total;
}

// Times the rendering of the frames and reports the bytes of frames
// [from, end), divided by `per` (updates or keys), beside the floor and
// ncurses.
void Measure(benchmark::State& state, const std::vector<Shot>& shots, std::size_t from, double per) {
    auto render = [](platform::Renderer& r, const Shot& s) {
        platform::BiosVideoState bios = s.Bios;
        bios.CursorStart = 1, bios.CursorEnd = 0;
        platform::RenderFrame(r, s.Screen.data(), bios,
                              [](std::string_view b) { benchmark::DoNotOptimize(b.data()); });
    };
    // The time is that of the frames measured, from the terminal as the
    // frames before them leave it.
    platform::Renderer before;
    before.Caps = Xterm();
    for (std::size_t i = 0; i < from; ++i) render(before, shots[i]);
    for (auto _ : state) {
        platform::Renderer r = before;
        for (std::size_t i = from; i < shots.size(); ++i) render(r, shots[i]);
    }
    const double bytes = Sum(RenderedBytes(shots, false), from) / per;
    std::vector<std::size_t> least, colourless;
    bench::FloorTerminal terminal;
    const platform::TerminalCapabilities xterm = Xterm();
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const std::uint8_t* previous = i == 0 ? nullptr : shots[i - 1].Screen.data();
        const bool previousBlink = i != 0 && shots[i - 1].Bios.Blink;
        least.push_back(bench::LeastUpdate(terminal, previous, previousBlink, shots[i].Screen.data(),
                                           shots[i].Bios.Blink, xterm)
                            .size());
        if (previous != nullptr)
            colourless.push_back(bench::ColourlessDiffBytes(previous, shots[i].Screen.data()));
    }
    state.counters["bytes"] = bytes;
    state.counters["least"] = Sum(least, from) / per;
    state.counters["x_least"] = bytes / (Sum(least, from) / per);
    if (from > 0) {
        state.counters["colourless"] = Sum(colourless, from - 1) / per;
        state.counters["x_colourless"] = bytes / (Sum(colourless, from - 1) / per);
    }
    const bool cursor = std::any_of(shots.begin(), shots.end(), [](const Shot& s) {
        return s.Bios.CursorStart <= s.Bios.CursorEnd && !(s.Bios.CursorStart & 0x20);
    });
    if (cursor) state.counters["shown"] = Sum(RenderedBytes(shots, true), from) / per;
#ifdef VESTRAN_NCURSES_REFERENCE
    std::vector<const std::uint8_t*> screens;
    for (const Shot& s : shots) screens.push_back(s.Screen.data());
    const std::vector<std::size_t> ncurses = bench::NcursesFrameBytes(screens);
    if (!ncurses.empty()) {
        state.counters["ncurses"] = Sum(ncurses, from) / per;
        state.counters["x_ncurses"] = bytes / (Sum(ncurses, from) / per);
    }
#endif
}

// Two screens shown in turn: the update each way, on average.
void BackAndForth(benchmark::State& state, const Cells& a, const Cells& b) {
    Measure(state, {ShotOf(a), ShotOf(b), ShotOf(a)}, 1, 2);
}

void OneChangedCell(benchmark::State& state) {
    Cells a = MenuLikeScreen(1), b = a;
    Put(b, 40, 12, 'X', 0x4F);
    BackAndForth(state, a, b);
}

void OneChangedRow(benchmark::State& state) {
    // A menu highlight moving: one label's colours and a row of text.
    Cells a = MenuLikeScreen(2), b = a;
    for (int x = 1; x < 79; ++x) Put(b, x, 13, static_cast<std::uint8_t>('A' + x % 26), 0x9F);
    BackAndForth(state, a, b);
}

void FullNewScreen(benchmark::State& state) { BackAndForth(state, MenuLikeScreen(3), MenuLikeScreen(4)); }

// The main menu, as vestran first shows it.
Cells MainMenuScreen() {
    testkit::ResetProgramState();
    platform::SetVideoMode(3);
    screen::Show(pictures::vestran::MainScreen);
    screen::WriteAt(33, 12, "Add A New Bulletin", 0x9F);
    Cells c{};
    std::copy_n(platform::VideoMemory, c.size(), c.begin());
    return c;
}

// A whole screen on a terminal whose content is unknown: after start-up, a
// child program or a resize.
void FirstFullFrame(benchmark::State& state) { Measure(state, {ShotOf(MainMenuScreen())}, 0, 1); }

// What starting vestran sends: the blank screen of the first wait, then the
// main menu over it.
void StartUp(benchmark::State& state) {
    Cells blank{};
    for (int i = 0; i < 2000; ++i) blank[i * 2] = ' ', blank[i * 2 + 1] = 0x07;
    Measure(state, {ShotOf(blank), ShotOf(MainMenuScreen())}, 0, 1);
}

// The main menu walked: the highlight down through every item and back up.
std::vector<Shot> MainMenuWalk() {
    testkit::TempHome home{"vbench"};
    {
        testkit::ScriptedFrontEnd first;  // the first run's setup, left with Esc
        first.AddKey(27);
        first.AddKey('Q');
        app::RunVestran();
    }
    testkit::ScriptedFrontEnd fe;
    for (int i = 0; i < 5; ++i) fe.AddExtended(scan::Down);
    for (int i = 0; i < 5; ++i) fe.AddExtended(scan::Up);
    fe.AddKey('Q');
    app::RunVestran();
    return ShotsOf(fe.Frames());
}

void MainMenuKeys(benchmark::State& state) {
    const std::vector<Shot> shots = MainMenuWalk();
    Measure(state, shots, 1, static_cast<double>(shots.size() - 1));
}

// Twenty keys of the bulletin editor: text typed, a colour chosen in the
// palette, more text in it, a move.
constexpr std::size_t EditorKeyCount = 20;

std::vector<Shot> EditorSession() {
    testkit::ResetProgramState();
    state::CurrentStyle = style::DefaultStyle();
    platform::SetVideoMode(3);
    platform::console::Reset();
    screen::StartScreen();
    screen::SetBlink(false);

    testkit::ScriptedFrontEnd fe;
    auto type = [&](const std::string& text) {
        for (char c : text) fe.AddKey(static_cast<std::uint8_t>(c));
    };
    fe.AddKeys("\r");  // the subject as it is
    type("Big news");
    fe.AddExtended(scan::AltA);  // the palette: two colours on, taken
    fe.AddExtended(scan::Down);
    fe.AddExtended(scan::Down);
    fe.AddKeys("\r");
    fe.AddKeys("\r");
    type("today");
    fe.AddExtended(scan::Home);
    fe.AddKeys("\x1b");  // abort, Continue
    fe.AddKeys("\r");

    store::IndexEntry entry{};
    entry.Subject.assign("Speed");
    store::BulletinBody body{};
    editor::EditBulletin(entry, body);
    std::vector<Shot> shots = ShotsOf(fe.Frames());
    shots.resize(EditorKeyCount + 1);  // not the abort's question
    return shots;
}

void EditorKeys(benchmark::State& state) { Measure(state, EditorSession(), 1, EditorKeyCount); }

// The style editor: from the template window to the settings form and back,
// the preview from each, a move in each.
std::vector<Shot> StyleEditorSession() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vbench-editvss-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string previous;
    if (platform::dos::GetCurrentDirectory(previous) != 0 ||
        platform::dos::ChangeDirectory(dir.string()) != 0)
        throw std::runtime_error("the benchmark's directory cannot be entered: " + dir.string());

    testkit::ResetProgramState();
    testkit::ScriptedFrontEnd fe;
    fe.AddKeys("\t");  // the settings form
    fe.AddExtended(scan::Down);
    fe.AddExtended(scan::Down);
    fe.AddExtended(scan::AltP);  // its preview
    fe.AddKeys("x");
    fe.AddKeys("\t");  // the template window
    fe.AddExtended(scan::Down);
    fe.AddExtended(scan::AltP);  // its preview
    fe.AddKeys("x");
    fe.AddKeys("\t");
    fe.AddKeys("\t");
    fe.AddKeys("\x1b");  // abandon, Continue
    fe.AddKeys("\r");
    editvss::RunEditvss({});

    (void)platform::dos::ChangeDirectory(previous);  // the shots are taken; a lost way back harms nothing
    std::filesystem::remove_all(dir);
    return ShotsOf(fe.Frames());
}

void StyleEditorKeys(benchmark::State& state) {
    const std::vector<Shot> shots = StyleEditorSession();
    Measure(state, shots, 1, static_cast<double>(shots.size() - 1));
}

BENCHMARK(OneChangedCell);
BENCHMARK(OneChangedRow);
BENCHMARK(FullNewScreen);
BENCHMARK(FirstFullFrame);
BENCHMARK(StartUp);
BENCHMARK(MainMenuKeys);
BENCHMARK(EditorKeys);
BENCHMARK(StyleEditorKeys);

}  // namespace
