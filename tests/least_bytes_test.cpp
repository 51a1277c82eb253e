// SPDX-License-Identifier: MIT
// The renderer benchmark's floor is only worth its ratios if it is a real
// update: bytes a terminal takes to the very screen, which the renderer
// never beats from the same terminal state.
#include "bench/least_bytes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/terminal/renderer.h"
#include "platform/terminal/terminal_type.h"
#include "tests/support/model_terminal.h"

namespace {

using testsupport::Columns;
using testsupport::Screen;
using testsupport::Terminal;

// The frame as the floor sees it: the cursor is not its concern.
Screen WithoutCursor(Screen s) {
    s.Bios.CursorStart = 1, s.Bios.CursorEnd = 0;
    return s;
}

// xterm-256color; the same with only the common ANSI moves and erases; and
// one that erases in its own colours, not those in force.
std::vector<platform::TerminalCapabilities> Terminals() {
    const platform::TerminalCapabilities xterm = platform::ReadTerminalCapabilities("xterm-256color");
    platform::TerminalCapabilities plain = xterm, noColourErase = xterm;
    plain.RowAddress = plain.ColumnAddress = plain.LineFeedDown = false;
    plain.BackspaceLeft = plain.ReverseIndex = false;
    plain.EraseCharacters = plain.EraseBelow = plain.RepeatCharacter = false;
    noColourErase.EraseInColour = false;
    return {xterm, plain, noColourErase};
}

TEST(LeastUpdate, IsAStreamThatShowsEveryFrame) {
    for (const platform::TerminalCapabilities& caps : Terminals()) {
        SCOPED_TRACE(!caps.EraseInColour    ? "no colour erase"
                     : caps.RepeatCharacter ? "xterm-256color"
                                            : "plain ANSI");
        std::mt19937 rng(20270101);
        Terminal t;
        t.Follow(caps);
        t.CursorVisible = false;
        bench::FloorTerminal floor;
        Screen previous, s;
        testsupport::RandomScreen(s, rng);
        for (int frame = 0; frame < 120; ++frame) {
            const std::string update =
                bench::LeastUpdate(floor, frame == 0 ? nullptr : previous.Cells.data(), previous.Bios.Blink,
                                   s.Cells.data(), s.Bios.Blink, caps);
            t.Feed(update);
            const std::string context = "frame " + std::to_string(frame);
            ExpectShows(t, WithoutCursor(s), context);
            // What it says of the terminal after it is so.
            if (floor.CursorKnown) {
                EXPECT_FALSE(t.WrapPending) << context;
                EXPECT_EQ(t.Row * Columns + t.Col, floor.Cursor) << context;
            }
            ASSERT_TRUE(floor.SgrKnown) << context;
            EXPECT_EQ(t.Fg, testsupport::AnsiOfPc[floor.Sgr & 0x0F]) << context;
            EXPECT_EQ(t.Bg, testsupport::AnsiOfPc[(floor.Sgr >> 4) & 0x0F]) << context;
            EXPECT_EQ(t.Blink, (floor.Sgr & 0x100) != 0) << context;
            if (HasFailure()) return;
            previous = s;
            testsupport::Mutate(s, rng);
        }
    }
}

TEST(LeastUpdate, TheRendererNeverSendsLessFromTheSameTerminal) {
    const platform::TerminalCapabilities caps = platform::ReadTerminalCapabilities("xterm-256color");
    std::mt19937 rng(20270102);
    platform::Renderer r;
    r.Caps = caps;
    Screen previous, s;
    testsupport::RandomScreen(s, rng);
    for (int frame = 0; frame < 200; ++frame) {
        bench::FloorTerminal floor{r.SgrKnown, static_cast<int>(r.Sgr), r.CursorKnown,
                                   r.CursorRow * Columns + r.CursorColumn};
        const std::string least = bench::LeastUpdate(floor, frame == 0 ? nullptr : previous.Cells.data(),
                                                     previous.Bios.Blink, s.Cells.data(), s.Bios.Blink, caps);
        std::string sent;
        platform::RenderFrame(r, s.Cells.data(), s.Bios, [&](std::string_view b) { sent += b; });
        ASSERT_LE(least.size(), sent.size())
            << "frame " << frame << "\nrenderer: " << sent << "\nfloor: " << least;
        previous = s;
        testsupport::Mutate(s, rng);
    }
}

// The cheapest choice where it is the only one: each of the terminal's ways
// of moving, erasing and repeating, writing unchanged cells again, and the
// colours a blank leaves in force.
TEST(LeastUpdate, TakesTheCheapestOfEveryChoice) {
    struct Case {
        const char* Name;
        void (*Change)(Screen& from, Screen& to);
        int CursorColumn, CursorRow;
        std::string Expected;
    } cases[] = {
        {"an absolute move", [](Screen&, Screen& to) { to.Put(40, 12, 'X', 0x07); }, 0, 0, "\x1b[13;41HX"},
        {"reverse index one row up", [](Screen&, Screen& to) { to.Put(10, 4, 'X', 0x07); }, 10, 5, "\x1bMX"},
        {"the row addressed", [](Screen&, Screen& to) { to.Put(5, 3, 'X', 0x07); }, 5, 20, "\x1b[4dX"},
        {"the rest of the row erased",
         [](Screen& from, Screen& to) {
             from.Text(0, 7, std::string(80, 'h'), 0x07);
             to.Text(0, 7, std::string(20, 'h'), 0x07);
         },
         20, 7, "\x1b[K"},
        {"the rest of the screen erased",
         [](Screen& from, Screen&) {
             for (int y = 10; y < 25; ++y) from.Text(0, y, std::string(80, 'h'), 0x07);
         },
         0, 10, "\x1b[J"},
        {"a character repeated", [](Screen&, Screen& to) { to.Text(0, 2, std::string(10, 'x'), 0x07); }, 0, 2,
         "x\x1b[9b"},
        {"unchanged cells written again",
         [](Screen& from, Screen& to) {
             from.Text(0, 0, "abcdef", 0x07);
             to.Text(0, 0, "AbcDef", 0x07);
         },
         0, 0, "AbcD"},
        {"an erase that starts before the first changed cell",
         [](Screen& from, Screen&) { from.Text(10, 6, std::string(70, 'h'), 0x07); }, 1, 5, "\n\x1b[K"},
        {"a repeat that starts before the first changed cell",
         [](Screen& from, Screen& to) {
             from.Text(0, 6, std::string(40, 'x'), 0x07);
             to.Text(0, 6, std::string(80, 'x'), 0x07);
         },
         1, 5, "\nx\x1b[78b"},
        {"a blank sets the next text's colour",
         [](Screen&, Screen& to) {
             to.Put(0, 0, ' ', 0x10);
             to.Put(1, 0, 'A', 0x1E);
         },
         0, 0, "\x1b[93;44m A"},
    };
    const platform::TerminalCapabilities caps = platform::ReadTerminalCapabilities("xterm-256color");
    for (const Case& c : cases) {
        Screen from, to;
        c.Change(from, to);
        bench::FloorTerminal floor{true, 0x07, true, c.CursorRow * Columns + c.CursorColumn};
        EXPECT_EQ(bench::LeastUpdate(floor, from.Cells.data(), false, to.Cells.data(), false, caps),
                  c.Expected)
            << c.Name;
    }
}

TEST(LeastUpdate, AnUnknownTerminalIsClearedInTheBestBackground) {
    Screen to;
    to.Fill(' ', 0x10);
    to.Text(0, 0, "Hi", 0x1F);
    bench::FloorTerminal floor;
    EXPECT_EQ(bench::LeastUpdate(floor, nullptr, false, to.Cells.data(), false,
                                 platform::ReadTerminalCapabilities("xterm-256color")),
              "\x1b[0;97;44m\x1b[2J\x1b[HHi");
    EXPECT_TRUE(floor.CursorKnown);
    EXPECT_EQ(floor.Cursor, 2);
}

// The colourless rough floor counts the glyphs of the changed cells and one
// absolute move per run, whatever the colours cost.
TEST(ColourlessDiff, GlyphsAndAMovePerRun) {
    Screen from, to;
    to.Text(3, 1, "ab", 0x1E);  // a run: ESC [ 2 ; 4 H and two glyphs
    to.Put(79, 1, 0xCD, 0x07);  // a run at the row's end: ESC [ 2 ; 8 0 H and three bytes
    to.Put(0, 2, 'c', 0x07);    // the next row starts a run of its own
    EXPECT_EQ(bench::ColourlessDiffBytes(from.Cells.data(), to.Cells.data()), (6u + 2) + (7u + 3) + (6u + 1));
}

}  // namespace
