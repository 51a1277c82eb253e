// What the terminal renderer costs per frame, in time and in bytes on the
// line (a slow SSH or modem link feels every byte). "bytes" is what one
// update sends; "least" is the changed cells' glyphs plus one absolute
// cursor move per run of changed cells, the floor a plain diff would reach;
// "ncurses" is what ncurses sends for the same screens (xterm-256color).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/ncurses_reference.h"
#include "pictures/vestran/images.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/renderer.h"
#include "platform/video.h"
#include "screen/screen.h"
#include "style/style.h"
#include "testing/home.h"
#include "testing/scripted.h"
#include "vestran/editor/editor.h"
#include "vestran/state/state.h"

namespace {

using Cells = std::array<std::uint8_t, 4000>;

struct Case {
    Cells A{}, B{};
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

std::string AbsoluteMove(int row, int column) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

std::size_t LeastBytes(const Cells& from, const Cells& to, bool utf8) {
    std::size_t bytes = 0;
    bool inRun = false;
    for (int i = 0; i < 2000; ++i) {
        bool changed = from[i * 2] != to[i * 2] || from[i * 2 + 1] != to[i * 2 + 1];
        if (changed) {
            if (!inRun) bytes += AbsoluteMove(i / 80, i % 80).size();
            bytes += platform::GlyphBytes(to[i * 2], utf8).size();
        }
        inRun = changed && i % 80 != 79;
    }
    return bytes;
}

void RunCase(benchmark::State& state, const Case& c) {
    platform::Renderer r;
    platform::BiosVideoState bios;
    bios.Blink = false;
    bios.CursorStart = 1;
    bios.CursorEnd = 0;
    std::size_t sent = 0;
    auto sink = [&](std::string_view bytes) { sent += bytes.size(); };
    platform::RenderFrame(r, c.A.data(), bios, sink);
    sent = 0;
    bool onA = true;
    for (auto _ : state) {
        onA = !onA;
        platform::RenderFrame(r, onA ? c.A.data() : c.B.data(), bios, sink);
    }
    auto updates = static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(sent) / updates;
    state.counters["least"] =
        static_cast<double>(LeastBytes(c.A, c.B, true) + LeastBytes(c.B, c.A, true)) / 2.0;
}

void OneChangedCell(benchmark::State& state) {
    Case c;
    c.A = MenuLikeScreen(1);
    c.B = c.A;
    Put(c.B, 40, 12, 'X', 0x4F);
    RunCase(state, c);
}

void OneChangedRow(benchmark::State& state) {
    // A menu highlight moving: one label's colours and a row of text.
    Case c;
    c.A = MenuLikeScreen(2);
    c.B = c.A;
    for (int x = 1; x < 79; ++x) Put(c.B, x, 13, static_cast<std::uint8_t>('A' + x % 26), 0x9F);
    RunCase(state, c);
}

void FullNewScreen(benchmark::State& state) {
    Case c;
    c.A = MenuLikeScreen(3);
    c.B = MenuLikeScreen(4);
    RunCase(state, c);
}

// The main menu, as vestran first shows it.
Cells MainMenuScreen() {
    screen::Show(pictures::vestran::MainScreen);
    screen::WriteAt(33, 12, "Add A New Bulletin", 0x9F);
    Cells c{};
    std::copy_n(platform::VideoMemory, c.size(), c.begin());
    return c;
}

void ReportNcurses(benchmark::State& state, const std::vector<const std::uint8_t*>& screens) {
#ifdef VESTRAN_NCURSES_REFERENCE
    state.counters["ncurses"] = static_cast<double>(bench::NcursesBytes(screens));
#else
    (void)state, (void)screens;
#endif
}

// Sends the screens one after another to a terminal whose content is
// unknown and counts the bytes, beside what ncurses sends for them.
void SendToUnknownTerminal(benchmark::State& state, const std::vector<const std::uint8_t*>& screens) {
    platform::Renderer r;
    platform::BiosVideoState bios;
    bios.Blink = false;
    bios.CursorStart = 0x20;
    std::size_t sent = 0;
    auto sink = [&](std::string_view bytes) { sent += bytes.size(); };
    for (auto _ : state) {
        platform::ForgetTerminal(r);
        sent = 0;
        for (const std::uint8_t* cells : screens) platform::RenderFrame(r, cells, bios, sink);
    }
    state.counters["bytes"] = static_cast<double>(sent);
    ReportNcurses(state, screens);
}

// A whole screen on a terminal whose content is unknown: after start-up, a
// child program or a resize.
void FirstFullFrame(benchmark::State& state) {
    const Cells menu = MainMenuScreen();
    SendToUnknownTerminal(state, {menu.data()});
}

// What starting vestran sends: the blank screen of the first wait, then the
// main menu over it.
void StartUp(benchmark::State& state) {
    const Cells blank{};
    const Cells menu = MainMenuScreen();
    SendToUnknownTerminal(state, {blank.data(), menu.data()});
}

// The bulletin editor as a sysop uses it: each frame is the screen as the
// editor waited for its next key. A line typed, the cursor moved about, a
// colour chosen in the palette, more text, the help box opened and closed.
struct EditorFrame {
    Cells Screen{};
    platform::BiosVideoState Bios;
};

std::vector<EditorFrame> EditorSession() {
    namespace scan = platform::scan;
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
    type("The quick brown fox jumps over the lazy dog.");
    for (std::uint8_t code :
         {scan::Down, scan::Down, scan::Home, scan::Up, scan::Right, scan::Right, scan::End})
        fe.AddExtended(code);
    fe.AddExtended(scan::AltA);  // the palette: two colours on, taken
    fe.AddExtended(scan::Down);
    fe.AddExtended(scan::Down);
    fe.AddKeys("\r");
    fe.AddKeys("\r");
    type("Colours in the news!");
    fe.AddExtended(scan::F1);  // the help, closed by any key
    fe.AddKeys("x");
    fe.AddKeys("\x1b");  // abort, Continue
    fe.AddKeys("\r");

    store::IndexEntry entry{};
    entry.Subject.assign("Speed");
    store::BulletinBody body{};
    editor::EditBulletin(entry, body);

    std::vector<EditorFrame> frames;
    for (const testkit::Frame& f : fe.Frames()) {
        EditorFrame e;
        for (std::size_t i = 0; i < 2000; ++i) {
            e.Screen[i * 2] = f.Cells[i].Char;
            e.Screen[i * 2 + 1] = f.Cells[i].Attr;
        }
        e.Bios.Blink = f.Blink;
        e.Bios.CursorStart = f.CursorStart;
        e.Bios.CursorEnd = f.CursorEnd;
        e.Bios.CursorColumn = f.CursorColumn - 1;
        e.Bios.CursorRow = f.CursorRow - 1;
        frames.push_back(e);
    }
    return frames;
}

// Bytes per key of the editor session after its first frame: "bytes" with
// the cursor shown and moved as the editor has it, "hidden" with the cursor
// kept hidden, as in the ncurses figure (which never moves a cursor).
void EditorKeys(benchmark::State& state) {
    const std::vector<EditorFrame> frames = EditorSession();
    const auto keys = static_cast<double>(frames.size() - 1);
    std::size_t shown = 0, hidden = 0;
    for (auto _ : state) {
        for (bool cursor : {true, false}) {
            platform::Renderer r;
            std::size_t sent = 0;
            auto sink = [&](std::string_view bytes) { sent += bytes.size(); };
            for (std::size_t i = 0; i < frames.size(); ++i) {
                platform::BiosVideoState bios = frames[i].Bios;
                if (!cursor) bios.CursorStart = 1, bios.CursorEnd = 0;
                platform::RenderFrame(r, frames[i].Screen.data(), bios, sink);
                if (i == 0) sent = 0;
            }
            (cursor ? shown : hidden) = sent;
        }
    }
    state.counters["keys"] = keys;
    state.counters["bytes"] = static_cast<double>(shown) / keys;
    state.counters["hidden"] = static_cast<double>(hidden) / keys;
#ifdef VESTRAN_NCURSES_REFERENCE
    std::vector<const std::uint8_t*> all;
    for (const EditorFrame& f : frames) all.push_back(f.Screen.data());
    const std::size_t first = bench::NcursesBytes({all.front()});
    state.counters["ncurses"] = static_cast<double>(bench::NcursesBytes(all) - first) / keys;
#endif
}

BENCHMARK(EditorKeys);
BENCHMARK(FirstFullFrame);
BENCHMARK(StartUp);
BENCHMARK(OneChangedCell);
BENCHMARK(OneChangedRow);
BENCHMARK(FullNewScreen);

}  // namespace
