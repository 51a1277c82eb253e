// SPDX-License-Identifier: MIT
#include "platform/terminal/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/pc/cp437.h"
#include "tests/support/model_terminal.h"

namespace {

using platform::BiosVideoState;
using platform::Renderer;
using testsupport::Columns;
using testsupport::ExpectShows;
using testsupport::Mutate;
using testsupport::RandomScreen;
using testsupport::Rows;
using testsupport::Screen;
using testsupport::Terminal;

// Renders one frame; also checks the one-write-per-frame promise.
std::string Render(Renderer& r, const Screen& s) {
    // Collects what the frame sends. A frame with nothing to say gives an empty string, which
    // callers compare with "". If the sink is called at all, it has to be called once and with
    // bytes in hand.
    std::string out;
    int writes = 0;
    platform::RenderFrame(r, s.Cells.data(), s.Bios, [&](std::string_view bytes) {
        out.append(bytes);
        ++writes;
    });
    EXPECT_LE(writes, 1);
    if (writes == 1) {
        EXPECT_FALSE(out.empty());
    }
    return out;
}

// One terminal to imitate. With Term null, the flags here set up both the renderer and the model
// terminal; with Term set, the capabilities read from that entry replace the renderer's.
struct TerminalKind {
    const char* Name;
    int Cols, Rows;
    bool Utf8, DeferredWrap;
    bool Bce = true;
    const char* Term = nullptr;  // a terminfo entry the renderer and the terminal follow
};

// The terminal types whose entries decide what is sent, from the system's
// terminfo database (ncurses-base), and one it does not know.
constexpr const char* TermTable[] = {"xterm-256color",        "xterm", "screen", "linux", "vt100", "ansi",
                                     "vtest-unknown-terminal"};

// Runs the renderer against a model terminal, 200 frames per kind. Both keep their state from
// frame to frame, so each frame after the first is checked as a difference on top of the last, and
// a wrong belief about the cursor or the colours shows up as a wrong screen later.
TEST(Renderer, TerminalShowsEveryFrameExactly) {
    const TerminalKind kinds[] = {
        {"xterm 80x25 utf8", 80, 25, true, true},
        {"immediate wrap 80x25 raw", 80, 25, false, false},
        {"immediate wrap 80x25 utf8", 80, 25, true, false},
        {"larger 100x30", 100, 30, true, true},
        {"wider only 81x25 immediate wrap", 81, 25, false, false},
        {"no colour erase 80x25", 80, 25, true, true, false},
        {"xterm-256color", 80, 25, true, true, true, "xterm-256color"},
        {"xterm", 80, 25, true, true, true, "xterm"},
        {"screen", 80, 25, true, true, true, "screen"},
        {"linux", 80, 25, true, true, true, "linux"},
        {"vt100", 80, 25, false, true, true, "vt100"},
        {"vt100 larger", 100, 30, true, true, true, "vt100"},
        {"ansi", 80, 25, false, true, true, "ansi"},
        {"unknown terminal", 80, 25, true, true, true, "vtest-unknown-terminal"},
    };
    for (const TerminalKind& kind : kinds) {
        // Seeded afresh for each kind, so a failing frame number can be reached again without
        // depending on the kinds before it.
        std::mt19937 rng(20261222);
        Renderer r;
        r.Utf8 = kind.Utf8;
        r.Caps.EraseInColour = kind.Bce;
        Terminal t(kind.Cols, kind.Rows, kind.Utf8, kind.DeferredWrap);
        t.Bce = kind.Bce;
        // Caps is replaced as a whole here, including the EraseInColour set above. The terminal
        // has to follow the same capabilities before its first Feed, or the two would disagree on
        // what a sequence does.
        if (kind.Term != nullptr) {
            r.Caps = platform::ReadTerminalCapabilities(kind.Term);
            // One name is meant to be missing from the database. For the others a missing entry is
            // reported by name, since the frames would otherwise be drawn with capabilities that
            // are not that terminal's.
            if (!r.Caps.Known && std::string_view(kind.Term) != "vtest-unknown-terminal") {
                ADD_FAILURE() << kind.Term << " is not in the terminfo database";
                continue;
            }
            t.Follow(r.Caps);
        }
        platform::SetTerminalSize(r, kind.Cols, kind.Rows);
        Screen s;
        RandomScreen(s, rng);
        for (int frame = 0; frame < 200; ++frame) {
            t.Feed(Render(r, s));
            ExpectShows(t, s, std::string(kind.Name) + " frame " + std::to_string(frame));
            // Stops at the first bad frame: later ones build on it and would only repeat the
            // mismatch.
            if (HasFailure()) return;
            Mutate(s, rng);
        }
    }
}

// Every SGR parameter a stretch of output sends.
std::set<int> SgrCodes(std::string_view out) {
    std::set<int> codes;
    // Looks at each CSI in turn and keeps those whose digits and semicolons end in 'm'. A cursor
    // move ends in another letter, and "\x1b[?25h" stops at the '?', so both are passed over.
    for (std::size_t at = out.find("\x1b["); at != std::string_view::npos; at = out.find("\x1b[", at + 2)) {
        std::size_t end = out.find_first_not_of("0123456789;", at + 2);
        if (end == std::string_view::npos || out[end] != 'm') continue;
        std::string params(out.substr(at + 2, end - at - 2));
        std::size_t start = 0;
        // The test is <= so that an empty parameter at the end still counts: "\x1b[m" has no
        // parameters at all and yields 0, while "0;97;40" yields 0, 97 and 40.
        while (start <= params.size()) {
            std::size_t semi = params.find(';', start);
            if (semi == std::string::npos) semi = params.size();
            // An omitted parameter means 0 in SGR. Handling it here also keeps the empty string
            // away from std::stoi, which would throw.
            codes.insert(semi == start ? 0 : std::stoi(params.substr(start, semi - start)));
            start = semi + 1;
        }
    }
    return codes;
}

// Draws the same three texts on each terminal and looks at which kinds of sequence come out, then
// checks that the result still shows the screen.
TEST(Renderer, EachTerminalGetsOnlyWhatItsEntryHas) {
    struct Case {
        const char* Term;
        int Palette;  // 16: codes for the bright colours; 8: bold for them; 0: no colours
        bool AlternateScreen, CursorShapes, CursorVisibility;
    } cases[] = {
        {"xterm-256color", 16, true, true, true},
        {"xterm", 8, true, true, true},
        {"screen", 8, true, false, true},
        {"linux", 8, false, false, true},
        {"vt100", 0, false, false, false},
        {"ansi", 8, false, false, false},
        {"vtest-unknown-terminal", 16, true, true, true},  // taken for an ANSI terminal
    };
    // A name added to TermTable without a row here does not compile. Only the counts are compared,
    // not the names or their order.
    static_assert(std::size(cases) == std::size(TermTable));
    Screen s;
    s.Text(10, 5, "Hello", 0x0F);  // bright white on black
    s.Text(10, 6, "Menu", 0x9F);   // bright white on bright blue
    s.Text(10, 7, "Box", 0x70);    // black on grey: reverse video without colours
    // A visible underline cursor just behind "Hello" (column 10 + 5), so that the frame has a
    // reason to send both a shape and a visibility sequence where the terminal has them.
    s.Bios.CursorStart = 6, s.Bios.CursorEnd = 7, s.Bios.CursorRow = 5, s.Bios.CursorColumn = 15;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Term);
        Renderer r;
        r.Caps = platform::ReadTerminalCapabilities(c.Term);
        EXPECT_EQ(r.Caps.Known, std::string_view(c.Term) != "vtest-unknown-terminal");
        // Rendering does not send the switch to the alternate screen, so it is put in front for
        // the search below and cut off again before the model terminal is fed.
        const std::string out = r.Caps.EnterAlternateScreen + Render(r, s);
        const std::set<int> codes = SgrCodes(out);
        auto any = [&](int from, int to) {
            return std::any_of(codes.begin(), codes.end(),
                               [&](int code) { return code >= from && code <= to; });
        };
        // 90-97 and 100-107 are the bright foregrounds and backgrounds, 30-37 and 40-47 the
        // ordinary ones. With 8 colours the bright white text falls back on code 1 (bold); with
        // none, 0x70 can only be told apart by code 7 (reverse).
        EXPECT_EQ(any(90, 107), c.Palette == 16) << out;
        EXPECT_EQ(any(30, 47), c.Palette >= 8) << out;
        EXPECT_EQ(codes.count(1) == 1, c.Palette < 16) << out;
        EXPECT_EQ(codes.count(7) == 1, c.Palette == 0) << out;
        EXPECT_EQ(out.find("\x1b[?1049h") != std::string::npos, c.AlternateScreen) << out;
        EXPECT_EQ(out.find(" q") != std::string::npos, c.CursorShapes) << out;
        // The prefix matches both "\x1b[?25h" and "\x1b[?25l", showing and hiding.
        EXPECT_EQ(out.find("\x1b[?25") != std::string::npos, c.CursorVisibility) << out;
        Terminal t(80, 25, true, true);
        t.Follow(r.Caps);
        t.Feed(out.substr(r.Caps.EnterAlternateScreen.size()));
        ExpectShows(t, s, c.Term);
    }
}

TEST(Renderer, RunsAreRepeatedAndBlanksErasedWhereTheTerminalCan) {
    // A framed window over a screen of text; then the window closes onto a
    // screen blank from its third row on.
    Screen text, window, closed;
    // Row y is filled with one letter, 'a' for row 0 to 'y' for row 24, so no cell is blank and
    // closing the window later has to change the whole screen.
    for (int y = 0; y < Rows; ++y) text.Text(0, y, std::string(Columns, 'a' + y % 26), 0x07);
    window = text;
    // A row of dashes; a row of double lines, not repeated (tmux repeats
    // only ASCII, whatever the TERM inside it says).
    for (int x = 5; x < 75; ++x) window.Put(x, 4, '-', 0x1F);
    for (int x = 5; x < 75; ++x) window.Put(x, 5, 0xCD, 0x1F);
    std::string doubleLine;
    // The UTF-8 bytes of U+2550, the glyph of CP437 byte 0xCD, written out 70 times: the run must
    // appear in full on each terminal.
    for (int x = 5; x < 75; ++x) doubleLine += "\xE2\x95\x90";
    closed.Fill(' ', 0x17);
    closed.Text(0, 0, "Title", 0x1F);
    closed.Text(0, 1, "Status", 0x1F);
    struct Case {
        const char* Term;
        bool Repeats, ErasesBelow;
    } cases[] = {{"xterm-256color", true, true}, {"screen", false, false}, {"vt100", false, false}};
    // The three screens go through one renderer in this order, since each output is the difference
    // from the screen before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Term);
        Renderer r;
        r.Caps = platform::ReadTerminalCapabilities(c.Term);
        Terminal t;
        t.Follow(r.Caps);
        t.Feed(Render(r, text));
        const std::string framed = Render(r, window);
        // The window is 70 cells wide, columns 5 to 74: one dash is sent as a character and
        // "\x1b[69b" repeats it 69 times.
        EXPECT_EQ(framed.find("-\x1b[69b") != std::string::npos, c.Repeats) << framed;
        EXPECT_NE(framed.find(doubleLine), std::string::npos) << framed;
        t.Feed(framed);
        ExpectShows(t, window, "framed");
        const std::string blank = Render(r, closed);
        // "\x1b[J" erases from the cursor to the end of the screen, which covers the 23 blank rows
        // below "Status" in one sequence.
        EXPECT_EQ(blank.find("\x1b[J") != std::string::npos, c.ErasesBelow) << blank;
        if (c.ErasesBelow) {
            // Fewer bytes than a single 80-column row of spaces, so the blanks behind "Title" and
            // "Status" cannot have been written out either.
            EXPECT_LT(blank.size(), 60u) << blank;
        }
        t.Feed(blank);
        ExpectShows(t, closed, "closed");
    }
}

TEST(Renderer, NothingChangedSendsNothing) {
    Renderer r;
    Screen s;
    s.Text(10, 5, "Hello", 0x1F);
    EXPECT_FALSE(Render(r, s).empty());
    EXPECT_EQ(Render(r, s), "");
    // No cell changes here. The cursor's scan lines alone are enough to make a frame, and once
    // sent they are remembered like the cells.
    s.Bios.CursorStart = 6, s.Bios.CursorEnd = 7;
    EXPECT_FALSE(Render(r, s).empty());
    EXPECT_EQ(Render(r, s), "");
}

TEST(Renderer, WholeRedrawClearsToTheCommonestBlank) {
    // The clear can paint blanks only if the terminal erases in the current background colour and
    // has no margin around the 80 x 25 cells. Otherwise it is sent in default colours and the
    // blanks are written one by one: 80 x 25 = 2000, less the 4 letters, gives 1996.
    struct Case {
        const char* Name;
        std::uint8_t Attr;  // of the blank screen
        bool Blink;
        bool EraseInColour;
        int Cols, Rows;
        const char* Start;  // what the frame begins with
        long Blanks;        // blanks sent (the 4 of "Menu" are not blanks)
    } cases[] = {
        // A blank's foreground and blinking are not seen: the clear sets
        // those of the first text, bright white "Menu".
        {"grey on black", 0x07, false, true, 80, 25, "\x1b[?25l\x1b[0;97;40m\x1b[2J", 0},
        {"black on black", 0x00, false, true, 80, 25, "\x1b[?25l\x1b[0;97;40m\x1b[2J", 0},
        {"bright background", 0x9F, false, true, 80, 25, "\x1b[?25l\x1b[0;97;104m\x1b[2J", 0},
        {"blinking", 0x9F, true, true, 80, 25, "\x1b[?25l\x1b[0;97;44m\x1b[2J", 0},
        // A larger terminal's margin keeps its own colours.
        {"larger terminal", 0x07, false, true, 100, 30, "\x1b[?25l\x1b[0m\x1b[2J", 1996},
        {"no colour erase", 0x07, false, false, 80, 25, "\x1b[?25l\x1b[0m\x1b[2J", 1996},
    };
    for (const Case& c : cases) {
        Renderer r;
        r.Caps.EraseInColour = c.EraseInColour;
        platform::SetTerminalSize(r, c.Cols, c.Rows);
        Screen s;
        s.Fill(' ', c.Attr);
        // Decides how bit 7 of 0x9F is read: as a bright background (104) when off, as blinking on
        // plain blue (44) when on.
        s.Bios.Blink = c.Blink;
        s.Text(30, 12, "Menu", 0x1F);
        std::string out = Render(r, s);
        // rfind with position 0 can only match at the very start, so this is a starts-with test.
        EXPECT_EQ(out.rfind(c.Start, 0), 0u) << c.Name << ": " << out.substr(0, 40);
        EXPECT_EQ(std::count(out.begin(), out.end(), ' '), c.Blanks) << c.Name;
        Terminal t(c.Cols, c.Rows);
        t.Bce = c.EraseInColour;
        t.Feed(out);
        ExpectShows(t, s, c.Name);
    }
}

// Checks the exact bytes, so the order of the steps matters: each expected move starts from where
// the character before it left the cursor. The attribute stays 0x07 throughout, which is why no
// colour codes appear.
TEST(Renderer, OneChangedCellIsAMoveAndTheCharacter) {
    Renderer r;
    Screen s;
    // The first frame is a full paint. Its output is dropped, but it gives the renderer the screen
    // that the next frames differ from.
    Render(r, s);
    s.Put(10, 5, 'X', 0x07);
    // Terminal positions count from 1 and give the row first: column 10, row 5 becomes "6;11".
    EXPECT_EQ(Render(r, s), "\x1b[6;11HX");
    s.Put(11, 5, 'Y', 0x07);  // the cursor is already there
    EXPECT_EQ(Render(r, s), "Y");
    s.Put(0, 6, 'Z', 0x07);  // start of the next row
    EXPECT_EQ(Render(r, s), "\n\rZ");
    s.Put(3, 6, 'W', 0x07);  // two unchanged blanks are cheaper to write again than to jump
    EXPECT_EQ(Render(r, s), "  W");
    s.Put(40, 6, 'V', 0x07);
    // 'W' in column 3 left the cursor in column 4, so column 40 is 36 to the right.
    EXPECT_EQ(Render(r, s), "\x1b[36CV");
    s.Put(0, 0, 'U', 0x07);
    EXPECT_EQ(Render(r, s), "\x1b[HU");
    // Far up the same column: the row addressed, where the terminal can.
    for (const bool rowAddress : {false, true}) {
        // 'A' in column 5 leaves the cursor in column 6, exactly the column of 'B', so only the
        // row differs: 20 - 3 = 17 up, or row 4 when addressed directly and counted from 1.
        Renderer far;
        far.Caps.RowAddress = rowAddress;
        Screen t;
        t.Put(5, 20, 'A', 0x07);
        Render(far, t);
        t.Put(6, 3, 'B', 0x07);
        EXPECT_EQ(Render(far, t), rowAddress ? "\x1b[4dB" : "\x1b[17AB");
    }
}

TEST(Renderer, SgrOnlyWhereTheColoursChange) {
    Renderer r;
    Screen s;
    Render(r, s);
    s.Text(0, 2, "ab", 0x1F);
    s.Text(2, 2, "cd", 0x17);
    // From 0x1F to 0x17 only the foreground differs, so just 37 is sent and the 44 stays in force.
    // The move "\x1b[3H" leaves out the column, which then defaults to 1.
    EXPECT_EQ(Render(r, s), "\x1b[3H\x1b[97;44mab\x1b[37mcd");
    s.Text(0, 3, "e", 0x17);  // same colours as in force
    EXPECT_EQ(Render(r, s), "\n\re");
}

TEST(Renderer, PcColoursMapToAnsi) {
    // The PC counts blue as 1 and red as 4, ANSI the other way round, so those two bits swap. In
    // 0x36 the background 3 (cyan) becomes 6, giving 46, and the foreground 6 (brown) becomes 3,
    // giving 33. Bright colours count from 90 and 100 instead of 30 and 40.
    struct Case {
        std::uint8_t Attr;
        bool Blink;
        const char* Sgr;
    } cases[] = {
        {0x07, false, "37;40"},   // light grey on black
        {0x01, false, "34;40"},   // blue is ANSI 4
        {0x04, false, "31;40"},   // red is ANSI 1
        {0x4F, false, "97;41"},   // white on red
        {0x1C, false, "91;44"},   // light red on blue
        {0x9F, false, "97;104"},  // white on light blue: bit 7 is a bright background
        {0xE0, false, "30;103"},  // black on yellow
        {0x9F, true, "5;97;44"},  // with blinking on, bit 7 blinks
        {0x36, false, "33;46"},   // brown on cyan
        {0x0E, false, "93;40"},
    };
    // Cast to int so that a failure prints the attribute as a number, not as a character.
    for (const Case& c : cases) EXPECT_EQ(platform::SgrParameters(c.Attr, c.Blink), c.Sgr) << int(c.Attr);
}

TEST(Renderer, BlinkSwitchRedrawsOnlyTheCellsItChanges) {
    Renderer r;
    Screen s;
    s.Text(0, 0, "bright", 0x9F);
    s.Text(0, 1, "plain", 0x1F);
    Terminal t;
    t.Feed(Render(r, s));
    // The cells themselves stay the same, but 0x9F now means blinking on blue instead of a bright
    // background. 0x1F has bit 7 clear and looks as before, so its row must not be sent.
    s.Bios.Blink = true;
    std::string out = Render(r, s);
    EXPECT_NE(out.find("bright"), std::string::npos);
    EXPECT_EQ(out.find("plain"), std::string::npos);
    t.Feed(out);
    ExpectShows(t, s, "blinking on");
}

TEST(Renderer, CursorShapes) {
    // The rows run in order through one renderer, and each expects only what changed since the row
    // before. Moving or dropping a row alters what the next one should send.
    struct Case {
        std::uint8_t Start, End;
        const char* Expect;
    } cases[] = {
        {6, 7, "\x1b[3 q\x1b[?25h"},  // underline
        {4, 7, "\x1b[1 q"},           // half block: a block
        {0, 7, ""},                   // still a block: nothing to say
        {11, 12, "\x1b[3 q"},         // monochrome underline
        {1, 0, "\x1b[?25l"},          // start above end hides it
        {6, 7, "\x1b[?25h"},          // the shape is still known
        {0x26, 7, "\x1b[?25l"},       // the BIOS's other way to hide it
    };
    Renderer r;
    Screen s;
    Render(r, s);
    for (const Case& c : cases) {
        s.Bios.CursorStart = c.Start, s.Bios.CursorEnd = c.End;
        std::string out = Render(r, s);
        EXPECT_NE(out.find(c.Expect), std::string::npos) << int(c.Start) << "-" << int(c.End) << ": " << out;
        // Searching for an empty string succeeds on any output, so the row that expects nothing
        // needs this check of its own.
        if (*c.Expect == '\0') {
            EXPECT_EQ(out.find(" q"), std::string::npos);
        }
    }
    r.Caps.CursorShapes = false;
    // Without this the shape might be missing merely because it was already known. Forgetting
    // makes the next frame set up the terminal anew, so its absence is down to the capability.
    platform::ForgetTerminal(r);
    s.Bios.CursorStart = 6, s.Bios.CursorEnd = 7;
    EXPECT_EQ(Render(r, s).find(" q"), std::string::npos);
}

TEST(Renderer, CursorGoesWhereTheBiosHasIt) {
    Renderer r;
    Screen s;
    s.Bios.CursorStart = 6, s.Bios.CursorEnd = 7;
    s.Bios.CursorColumn = 2, s.Bios.CursorRow = 6;
    Render(r, s);
    // Only the cursor moves, from column 2 to 20, and the whole frame is the 18 steps to the
    // right.
    s.Bios.CursorColumn = 20;
    EXPECT_EQ(Render(r, s), "\x1b[18C");
    s.Bios.CursorRow = 7, s.Bios.CursorColumn = 0;
    EXPECT_EQ(Render(r, s), "\n\r");
}

TEST(Renderer, RawCp437NeverSendsControlBytesAsGlyphs) {
    for (int b = 0; b < 256; ++b) {
        std::string_view g = platform::GlyphBytes(static_cast<std::uint8_t>(b), false);
        ASSERT_EQ(g.size(), 1u);
        auto c = static_cast<unsigned char>(g[0]);
        // Bytes 00h-1Fh and 7Fh have glyphs on a PC but act as controls on a terminal, so in raw
        // mode they have to be replaced by something printable, still one byte long to fill one
        // cell.
        EXPECT_TRUE(c >= 0x20 && c != 0x7F) << b;
        if (b >= 0x20 && b != 0x7F) {
            EXPECT_EQ(c, b);  // the code page's own glyphs pass as they are
        }
    }
    EXPECT_EQ(platform::GlyphBytes(0x00, false), " ");
    EXPECT_EQ(platform::GlyphBytes(0x00, true), " ");
    EXPECT_EQ(platform::GlyphBytes(0x01, true), "\u263A");
    EXPECT_EQ(platform::GlyphBytes(0xC9, true), "\u2554");

    Renderer r;
    r.Utf8 = false;
    Screen s;
    // All 256 bytes, 80 to a row: three full rows and 16 cells of the fourth.
    for (int b = 0; b < 256; ++b) s.Put(b % 80, b / 80, static_cast<std::uint8_t>(b), 0x07);
    Terminal t(80, 25, false, false);
    t.Feed(Render(r, s));  // the terminal rejects any stray control byte
    ExpectShows(t, s, "all bytes raw");
}

TEST(Renderer, BottomRightCellNeverScrolls) {
    Renderer r;
    Screen s;
    Render(r, s);
    s.Put(79, 24, '\xBC', 0x01);
    std::string out = Render(r, s);
    // Writing to the last cell makes a terminal that wraps at once scroll the screen. "\x1b[@"
    // inserts a cell at the cursor and pushes the rest of the row to the right, which can bring a
    // glyph into the corner without writing there.
    EXPECT_NE(out.find("\x1b[@"), std::string::npos) << out;
    Terminal strict(80, 25, true, false);  // a terminal that wraps at once
    // A new renderer, so that the corner is also reached by a full paint and not only by a
    // one-cell update.
    Renderer fresh;
    strict.Feed(Render(fresh, s));
    ExpectShows(strict, s, "full screen on an immediate-wrap terminal");
}

TEST(Renderer, SmallTerminalShowsANoticeUntilResized) {
    Renderer r;
    Screen s;
    s.Text(0, 0, "menu", 0x1F);
    platform::SetTerminalSize(r, 60, 20);
    std::string out = Render(r, s);
    EXPECT_NE(out.find("Vestran needs an 80 x 25 terminal; this one is 60 x 20."), std::string::npos);
    EXPECT_EQ(out.find("menu"), std::string::npos);
    // The notice is remembered like any other frame and is not sent again while the size stays the
    // same.
    EXPECT_EQ(Render(r, s), "");
    platform::SetTerminalSize(r, 80, 25);
    out = Render(r, s);
    // Starts out blank and is fed only the frame after the resize, so that frame must hold the
    // whole screen and not just a difference from the notice.
    Terminal t;
    t.Feed(out);
    ExpectShows(t, s, "after the resize");
}

TEST(Renderer, TheNoticeSaysHowToLeaveAndOnlyEscOrCtrlCLeave) {
    Renderer r;
    Screen s;
    // One row short is enough to get the notice.
    platform::SetTerminalSize(r, 80, 24);
    Terminal t(80, 24);
    t.Feed(Render(r, s));
    // Joins the glyphs of one row. The rest of the row follows the notice, hence the substr to the
    // exact lengths, 55 and 56.
    auto row = [&t](int y) {
        std::string text;
        for (int x = 0; x < 80; ++x) text += t.At(x, y).Glyph;
        return text;
    };
    EXPECT_EQ(row(0).substr(0, 55), "Vestran needs an 80 x 25 terminal; this one is 80 x 24.");
    EXPECT_EQ(row(1).substr(0, 56), "Make the window larger, or press Esc or Ctrl-C to leave.");
    // The keys come as a string that may hold several. A zero byte marks an extended key and takes
    // the next byte with it, so an Esc or Ctrl-C code there does not count. These strings need an
    // explicit length, as a plain literal would end at the zero.
    struct Case {
        std::string Keys;
        bool Leaves;
    } cases[] = {
        {"\x1b", true},
        {"\x03", true},
        {"ab\x1b", true},
        {"q", false},
        {"\r", false},
        {std::string("\0\x1b", 2), false},  // an extended key whose scan code is 1Bh (Alt-])
        {std::string("\0\x03x", 3), false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::LeavesAtNotice(c.Keys), c.Leaves);
    // The arguments are columns then rows, while the sequence carries rows then columns.
    EXPECT_EQ(platform::ResizeRequest(80, 25), "\x1b[8;25;80t");
    EXPECT_EQ(platform::ResizeRequest(120, 25), "\x1b[8;25;120t");
}

TEST(Renderer, OnlyGnuScreenIsTakenNotToEraseInColour) {
    // "screen" counts alone or followed by '.' or '-', so "screenplay" does not match. Inside tmux
    // the same name stands for a terminal that does erase in colour, and a missing TERM is taken
    // to erase too.
    struct Case {
        const char* Term;
        bool InsideTmux;
        bool Erases;
    } cases[] = {
        {"xterm-256color", false, true},   {"linux", false, true},
        {"syncterm", false, true},         {nullptr, false, true},
        {"screen", false, false},          {"screen.xterm-256color", false, false},
        {"screen-256color", false, false}, {"screen", true, true},
        {"tmux-256color", true, true},     {"screenplay", false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ErasesInColour(c.Term, c.InsideTmux), c.Erases)
            << (c.Term ? c.Term : "(none)") << (c.InsideTmux ? " in tmux" : "");
}

TEST(Renderer, ForgetTerminalRedrawsEverything) {
    Renderer r;
    Terminal t;
    Screen s;
    s.Fill(' ', 0x17);
    s.Text(3, 3, "Setup", 0x1F);
    t.Feed(Render(r, s));
    // A child program scribbles over the screen and leaves other colours in force.
    t.Feed("\x1b[H\x1b[31;42mshell output\x1b[2J\x1b[5;5Hmore");
    // The scribbling went straight to the terminal, so the renderer still believes its last frame
    // is showing. With the screen unchanged it would send nothing, as in
    // NothingChangedSendsNothing.
    platform::ForgetTerminal(r);
    t.Feed(Render(r, s));
    ExpectShows(t, s, "after forgetting");
}

TEST(Renderer, ScreenForShellKeepsRowsAboveTheCursor) {
    Screen s;
    s.Bios.Blink = true;
    s.Text(2, 1, "Box", 0x0F);
    s.Text(5, 1, "  ", 0x19);  // coloured blanks count as text
    s.Text(0, 2, "plain", 0x07);
    // With the cursor in row 4, rows 0 to 3 come out, blank ones as bare line ends, and the empty
    // cursor row adds nothing. Text in 0x07 goes without colour codes; other colours are set where
    // they begin and reset before the line ends.
    s.Bios.CursorRow = 4, s.Bios.CursorColumn = 0;
    EXPECT_EQ(platform::ScreenForShell(s.Cells.data(), s.Bios, true),
              "\r\n"
              "  \x1b[0;97;40mBox\x1b[94;44m  \x1b[0m\r\n"
              "plain\r\n"
              "\r\n");
    // The cursor's own row counts when it holds text.
    s.Text(0, 4, "C:\\>", 0x07);
    std::string withPrompt = platform::ScreenForShell(s.Cells.data(), s.Bios, true);
    // The four characters of the prompt and its line end make up the last 6 bytes.
    EXPECT_EQ(withPrompt.substr(withPrompt.size() - 6), "C:\\>\r\n");
    // Nothing at all on a blank screen with the cursor home.
    Screen blank;
    blank.Bios.CursorRow = 0;
    EXPECT_EQ(platform::ScreenForShell(blank.Cells.data(), blank.Bios, true), "");
}

}  // namespace
