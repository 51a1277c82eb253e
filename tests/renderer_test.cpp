// SPDX-License-Identifier: MIT
#include "platform/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

using platform::BiosVideoState;
using platform::Renderer;

constexpr int Columns = 80, Rows = 25;

// A screen of cells and the BIOS state, as the renderer reads them.
struct Screen {
    std::array<std::uint8_t, 4000> Cells{};
    BiosVideoState Bios;

    Screen() {
        Fill(' ', 0x07);
        Bios.Blink = false;
        Bios.CursorStart = 1;  // hidden unless a test shows it
        Bios.CursorEnd = 0;
    }
    void Fill(std::uint8_t ch, std::uint8_t attr) {
        for (int i = 0; i < Columns * Rows; ++i) {
            Cells[i * 2] = ch;
            Cells[i * 2 + 1] = attr;
        }
    }
    void Put(int x, int y, std::uint8_t ch, std::uint8_t attr) {
        Cells[(y * Columns + x) * 2] = ch;
        Cells[(y * Columns + x) * 2 + 1] = attr;
    }
    void Text(int x, int y, std::string_view s, std::uint8_t attr) {
        for (char c : s) Put(x++, y, static_cast<std::uint8_t>(c), attr);
    }
};

// Renders one frame; also checks the one-write-per-frame promise.
std::string Render(Renderer& r, const Screen& s) {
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

// A small terminal that understands what a terminal would of the renderer's
// output, and complains about anything else, and about any sequence its
// capabilities (Caps, as terminfo gives them) lack: it shows whether the
// bytes really put the screen there.
struct Terminal {
    struct Cell {
        std::string Glyph = " ";
        int Fg = -1, Bg = -1;  // ANSI colour 0-15, -1 the terminal's default
        bool Blink = false, Bold = false, Reverse = false;
    };
    int Cols, RowCount;
    bool Utf8;
    bool DeferredWrap;  // xterm's way; older terminals wrap at once
    bool Bce = true;    // erases in the colours in force, as xterm does
    bool AutoMargins = true;
    platform::TerminalCapabilities Caps;
    std::vector<Cell> Grid;
    int Row = 0, Col = 0;
    bool WrapPending = false;
    int Fg = -1, Bg = -1;
    bool Blink = false, Bold = false, Reverse = false;
    bool CursorVisible = true;
    int CursorShape = 0;
    bool Scrolled = false;
    std::string LastPrinted;  // what a repeat repeats; empty after anything else
    std::vector<std::string> Errors;

    Terminal(int cols = Columns, int rows = Rows, bool utf8 = true, bool deferredWrap = true)
        : Cols(cols),
          RowCount(rows),
          Utf8(utf8),
          DeferredWrap(deferredWrap),
          Grid(static_cast<std::size_t>(cols * rows)) {}

    Cell& At(int x, int y) { return Grid[static_cast<std::size_t>(y * Cols + x)]; }
    Cell Erased() const { return Bce ? Cell{" ", Fg, Bg, false, false, Reverse} : Cell{}; }

    // A terminfo entry's terminal: its wrap, its erase, what it knows.
    void Follow(const platform::TerminalCapabilities& caps) {
        Caps = caps;
        Bce = caps.EraseInColour;
        AutoMargins = caps.AutoMargins;
        DeferredWrap = caps.DeferredWrap;
    }

    void LineFeed() {
        if (Row == RowCount - 1)
            Scrolled = true;
        else
            ++Row;
    }

    void Print(std::string glyph) {
        LastPrinted = glyph;
        if (WrapPending) {
            WrapPending = false;
            Col = 0;
            LineFeed();
        }
        At(Col, Row) = {std::move(glyph), Fg, Bg, Blink, Bold, Reverse};
        if (Col == Cols - 1) {
            if (!AutoMargins) {
                // stays in the last column
            } else if (DeferredWrap) {
                WrapPending = true;
            } else {
                Col = 0;
                LineFeed();
            }
        } else {
            ++Col;
        }
    }

    void Sgr(const std::vector<int>& ps) {
        // Only a terminal of sixteen colours or more is taken to know the
        // codes that turn one attribute off, and the bright colours' codes.
        const bool sixteen = Caps.Colours >= 16, colours = Caps.Colours >= 8;
        for (int p : ps) {
            if (p == 0)
                Fg = Bg = -1, Blink = Bold = Reverse = false;
            else if (p == 1)
                Bold = true;
            else if (p == 5)
                Blink = true;
            else if (p == 7)
                Reverse = true;
            else if (p == 25 && sixteen)
                Blink = false;
            else if (p >= 30 && p <= 37 && colours)
                Fg = p - 30;
            else if (p >= 90 && p <= 97 && sixteen)
                Fg = p - 90 + 8;
            else if (p >= 40 && p <= 47 && colours)
                Bg = p - 40;
            else if (p >= 100 && p <= 107 && sixteen)
                Bg = p - 100 + 8;
            else
                Errors.push_back("SGR " + std::to_string(p));
        }
    }

    void Csi(std::string_view params, std::string_view intermediates, char final) {
        bool priv = !params.empty() && params[0] == '?';
        if (priv) params.remove_prefix(1);
        std::vector<int> ps;
        std::string num;
        bool any = false;
        for (char c : params) {
            if (c == ';') {
                ps.push_back(num.empty() ? 0 : std::stoi(num));
                num.clear();
            } else {
                num += c;
            }
            any = true;
        }
        if (any) ps.push_back(num.empty() ? 0 : std::stoi(num));
        auto p = [&](std::size_t i, int dflt) { return i < ps.size() && ps[i] != 0 ? ps[i] : dflt; };
        // Only a repeat keeps a pending wrap (it prints); everything else ends it.
        if (final != 'b') WrapPending = false;
        const std::string repeated = LastPrinted;
        LastPrinted.clear();
        if (final == 'b') LastPrinted = repeated;
        if (priv) {
            if (ps == std::vector<int>{25} && (final == 'h' || final == 'l') && Caps.CursorVisibility)
                CursorVisible = final == 'h';
            else
                Errors.push_back("private CSI");
            return;
        }
        if (intermediates == " " && final == 'q' && Caps.CursorShapes) {
            CursorShape = p(0, 0);
            return;
        }
        if (!intermediates.empty()) {
            Errors.push_back("intermediates");
            return;
        }
        switch (final) {
            case 'H':
                Row = std::min(p(0, 1), RowCount) - 1;
                Col = std::min(p(1, 1), Cols) - 1;
                break;
            case 'A': Row = std::max(0, Row - p(0, 1)); break;
            case 'B': Row = std::min(RowCount - 1, Row + p(0, 1)); break;
            case 'C': Col = std::min(Cols - 1, Col + p(0, 1)); break;
            case 'D': Col = std::max(0, Col - p(0, 1)); break;
            case 'G':
                if (!Caps.ColumnAddress) Errors.push_back("CSI G");
                Col = std::min(p(0, 1), Cols) - 1;
                break;
            case 'J':
                if (p(0, 0) == 2) {
                    for (Cell& c : Grid) c = Erased();
                } else if (p(0, 0) == 0 && Caps.EraseBelow) {
                    for (int i = Row * Cols + Col; i < Cols * RowCount; ++i)
                        Grid[static_cast<std::size_t>(i)] = Erased();
                } else {
                    Errors.push_back("ED " + std::to_string(p(0, 0)));
                }
                break;
            case 'K':
                if (p(0, 0) != 0 || !Caps.EraseLine) Errors.push_back("EL");
                for (int x = Col; x < Cols; ++x) At(x, Row) = Erased();
                break;
            case 'X':
                if (!Caps.EraseCharacters) Errors.push_back("ECH");
                for (int x = Col; x < std::min(Cols, Col + p(0, 1)); ++x) At(x, Row) = Erased();
                break;
            case 'b': {
                if (!Caps.RepeatCharacter || LastPrinted.empty()) {
                    Errors.push_back("REP");
                    break;
                }
                const std::string glyph = LastPrinted;
                for (int n = p(0, 1); n > 0; --n) Print(glyph);
                break;
            }
            case '@': {
                if (!Caps.InsertCharacter) Errors.push_back("CSI @");
                int n = p(0, 1);
                for (int x = Cols - 1; x >= Col; --x) At(x, Row) = x - n >= Col ? At(x - n, Row) : Erased();
                break;
            }
            case 'm': Sgr(ps.empty() ? std::vector<int>{0} : ps); break;
            default: Errors.push_back(std::string("CSI ") + final);
        }
    }

    void Feed(std::string_view s) {
        std::size_t i = 0;
        while (i < s.size()) {
            auto c = static_cast<unsigned char>(s[i]);
            if (c < 0x20 && c != 0x1B) LastPrinted.clear();  // a repeat repeats only what was just printed
            if (c == 0x1B) {
                if (i + 1 < s.size() && s[i + 1] == 'M') {
                    if (!Caps.ReverseIndex) Errors.push_back("ESC M");
                    WrapPending = false;
                    LastPrinted.clear();
                    if (Row == 0)
                        Scrolled = true;
                    else
                        --Row;
                    i += 2;
                    continue;
                }
                if (i + 1 >= s.size() || s[i + 1] != '[') {
                    Errors.push_back("ESC");
                    return;
                }
                std::size_t j = i + 2, p0 = j;
                while (j < s.size() && s[j] >= 0x30 && s[j] <= 0x3F) ++j;
                std::size_t i0 = j;
                while (j < s.size() && s[j] >= 0x20 && s[j] <= 0x2F) ++j;
                if (j >= s.size()) {
                    Errors.push_back("cut CSI");
                    return;
                }
                Csi(s.substr(p0, i0 - p0), s.substr(i0, j - i0), s[j]);
                i = j + 1;
            } else if (c == '\r') {
                Col = 0, WrapPending = false, ++i;
            } else if (c == '\n') {
                if (!Caps.LineFeedDown) Errors.push_back("LF");
                WrapPending = false, LineFeed(), ++i;
            } else if (c == '\b') {
                if (!Caps.BackspaceLeft) Errors.push_back("BS");
                if (Col > 0) --Col;
                WrapPending = false, ++i;
            } else if (c < 0x20 || c == 0x7F) {
                Errors.push_back("control byte " + std::to_string(c));
                ++i;
            } else if (Utf8 && c >= 0x80) {
                std::size_t start = i;
                platform::DecodeUtf8(s, i);
                Print(std::string(s.substr(start, i - start)));
            } else {
                Print(std::string(1, static_cast<char>(c)));
                ++i;
            }
        }
    }
};

// PC colour number to ANSI colour number, written out independently of the renderer.
constexpr int AnsiOfPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

const std::string& ExpectedGlyph(std::uint8_t ch, bool utf8) {
    static const auto table = [] {
        std::array<std::array<std::string, 256>, 2> t;
        for (int b = 0; b < 256; ++b) {
            auto byte = static_cast<std::uint8_t>(b);
            t[1][b] = b == 0 ? " " : platform::Cp437ToUtf8(byte);
            t[0][b] = std::string(platform::GlyphBytes(byte, false));
        }
        return t;
    }();
    return table[utf8 ? 1 : 0][ch];
}

// The backgrounds a terminal without colours shows in reverse video.
bool LightBackground(int pc) { return pc == 3 || pc == 7 || pc == 9 || pc >= 10; }

// The terminal shows exactly the screen: every cell, colours, cursor. With
// eight colours a bright foreground is bold and a bright background dark;
// without colours bold, reverse video for a light background, and blinking
// show what can be shown.
void ExpectShows(Terminal& t, const Screen& s, const std::string& context) {
    ASSERT_TRUE(t.Errors.empty()) << context << ": " << t.Errors.front();
    ASSERT_FALSE(t.Scrolled) << context;
    int bad = 0;
    for (int y = 0; y < Rows && bad < 3; ++y) {
        for (int x = 0; x < Columns && bad < 3; ++x) {
            std::uint8_t ch = s.Cells[(y * Columns + x) * 2], attr = s.Cells[(y * Columns + x) * 2 + 1];
            int pcBg = s.Bios.Blink ? (attr >> 4) & 7 : attr >> 4;
            int fg = AnsiOfPc[attr & 15], bg = AnsiOfPc[pcBg];
            bool bold = false, reverse = false;
            if (t.Caps.Colours < 8) {
                bold = attr & 8, reverse = LightBackground(pcBg);
                fg = bg = -1;
            } else if (t.Caps.Colours < 16) {
                bold = attr & 8;
                fg = AnsiOfPc[attr & 7], bg = AnsiOfPc[pcBg & 7];
            }
            bool blink = s.Bios.Blink && (attr & 0x80);
            const Terminal::Cell& c = t.At(x, y);
            // A blank shows its background only: its foreground, boldness
            // and blinking are not seen.
            bool blank = c.Glyph == " " && ExpectedGlyph(ch, t.Utf8) == " ";
            if (c.Glyph != ExpectedGlyph(ch, t.Utf8) || c.Bg != bg || c.Reverse != reverse ||
                (!blank && (c.Fg != fg || c.Blink != blink || c.Bold != bold))) {
                ++bad;
                ADD_FAILURE() << context << ": cell " << x << "," << y << " shows '" << c.Glyph << "' "
                              << c.Fg << "/" << c.Bg << (c.Blink ? " blink" : "") << ", want " << fg << "/"
                              << bg;
            }
        }
    }
    bool visible = s.Bios.CursorStart <= s.Bios.CursorEnd && !(s.Bios.CursorStart & 0x20);
    if (t.Caps.CursorVisibility) {
        EXPECT_EQ(t.CursorVisible, visible) << context;
    }
    if (visible) {
        EXPECT_EQ(t.Row, s.Bios.CursorRow) << context;
        EXPECT_EQ(t.Col, s.Bios.CursorColumn) << context;
    }
}

void RandomScreen(Screen& s, std::mt19937& rng) {
    for (auto& b : s.Cells) b = static_cast<std::uint8_t>(rng());
}

// Random frames of the kinds programs make: a cell, a row, a box, a whole
// new screen, blinking switched, the cursor moved or reshaped.
void Mutate(Screen& s, std::mt19937& rng) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    switch (pick(8)) {
        case 0:
            s.Put(pick(Columns), pick(Rows), static_cast<std::uint8_t>(rng()),
                  static_cast<std::uint8_t>(rng()));
            break;
        case 1: {
            int y = pick(Rows);
            std::uint8_t attr = static_cast<std::uint8_t>(rng());
            for (int x = 0; x < Columns; ++x) s.Put(x, y, static_cast<std::uint8_t>('A' + pick(26)), attr);
            break;
        }
        case 2: {
            // Boxes of one character, often blanks (erased, or repeated).
            int x0 = pick(Columns), y0 = pick(Rows), w = 1 + pick(Columns - x0), h = 1 + pick(Rows - y0);
            std::uint8_t attr = static_cast<std::uint8_t>(rng()), ch = static_cast<std::uint8_t>(rng());
            if (pick(2) == 0) ch = pick(2) ? ' ' : 0;
            for (int y = y0; y < y0 + h; ++y)
                for (int x = x0; x < x0 + w; ++x) s.Put(x, y, ch, attr);
            break;
        }
        case 3: RandomScreen(s, rng); break;
        case 4: s.Bios.Blink = !s.Bios.Blink; break;
        case 5: s.Bios.CursorColumn = pick(Columns), s.Bios.CursorRow = pick(Rows); break;
        case 7: {
            // The rest of the screen from a cell blank, as a dialog closing leaves it.
            std::uint8_t attr = static_cast<std::uint8_t>(rng());
            for (int i = pick(Columns * Rows); i < Columns * Rows; ++i)
                s.Put(i % Columns, i / Columns, ' ', attr);
            break;
        }
        case 6: {
            static const std::uint8_t shapes[][2] = {{6, 7}, {4, 7}, {1, 0}, {0, 7}, {0x20, 7}};
            auto& shape = shapes[pick(5)];
            s.Bios.CursorStart = shape[0], s.Bios.CursorEnd = shape[1];
            break;
        }
    }
    // Sparse changes: a few cells here and there in one row.
    if (pick(2) == 0) {
        int y = pick(Rows);
        for (int n = pick(6); n > 0; --n)
            s.Put(pick(Columns), y, static_cast<std::uint8_t>('a' + pick(26)),
                  static_cast<std::uint8_t>(rng()));
    }
}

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
        std::mt19937 rng(20261222);
        Renderer r;
        r.Utf8 = kind.Utf8;
        r.Caps.EraseInColour = kind.Bce;
        Terminal t(kind.Cols, kind.Rows, kind.Utf8, kind.DeferredWrap);
        t.Bce = kind.Bce;
        if (kind.Term != nullptr) {
            r.Caps = platform::ReadTerminalCapabilities(kind.Term);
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
            if (HasFailure()) return;
            Mutate(s, rng);
        }
    }
}

// Every SGR parameter a stretch of output sends.
std::set<int> SgrCodes(std::string_view out) {
    std::set<int> codes;
    for (std::size_t at = out.find("\x1b["); at != std::string_view::npos; at = out.find("\x1b[", at + 2)) {
        std::size_t end = out.find_first_not_of("0123456789;", at + 2);
        if (end == std::string_view::npos || out[end] != 'm') continue;
        std::string params(out.substr(at + 2, end - at - 2));
        std::size_t start = 0;
        while (start <= params.size()) {
            std::size_t semi = params.find(';', start);
            if (semi == std::string::npos) semi = params.size();
            codes.insert(semi == start ? 0 : std::stoi(params.substr(start, semi - start)));
            start = semi + 1;
        }
    }
    return codes;
}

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
    static_assert(std::size(cases) == std::size(TermTable));
    Screen s;
    s.Text(10, 5, "Hello", 0x0F);  // bright white on black
    s.Text(10, 6, "Menu", 0x9F);   // bright white on bright blue
    s.Text(10, 7, "Box", 0x70);    // black on grey: reverse video without colours
    s.Bios.CursorStart = 6, s.Bios.CursorEnd = 7, s.Bios.CursorRow = 5, s.Bios.CursorColumn = 15;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Term);
        Renderer r;
        r.Caps = platform::ReadTerminalCapabilities(c.Term);
        EXPECT_EQ(r.Caps.Known, std::string_view(c.Term) != "vtest-unknown-terminal");
        const std::string out = r.Caps.EnterAlternateScreen + Render(r, s);
        const std::set<int> codes = SgrCodes(out);
        auto any = [&](int from, int to) {
            return std::any_of(codes.begin(), codes.end(),
                               [&](int code) { return code >= from && code <= to; });
        };
        EXPECT_EQ(any(90, 107), c.Palette == 16) << out;
        EXPECT_EQ(any(30, 47), c.Palette >= 8) << out;
        EXPECT_EQ(codes.count(1) == 1, c.Palette < 16) << out;
        EXPECT_EQ(codes.count(7) == 1, c.Palette == 0) << out;
        EXPECT_EQ(out.find("\x1b[?1049h") != std::string::npos, c.AlternateScreen) << out;
        EXPECT_EQ(out.find(" q") != std::string::npos, c.CursorShapes) << out;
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
    for (int y = 0; y < Rows; ++y) text.Text(0, y, std::string(Columns, 'a' + y % 26), 0x07);
    window = text;
    // A row of dashes; a row of double lines, not repeated (tmux repeats
    // only ASCII, whatever the TERM inside it says).
    for (int x = 5; x < 75; ++x) window.Put(x, 4, '-', 0x1F);
    for (int x = 5; x < 75; ++x) window.Put(x, 5, 0xCD, 0x1F);
    std::string doubleLine;
    for (int x = 5; x < 75; ++x) doubleLine += "\xE2\x95\x90";
    closed.Fill(' ', 0x17);
    closed.Text(0, 0, "Title", 0x1F);
    closed.Text(0, 1, "Status", 0x1F);
    struct Case {
        const char* Term;
        bool Repeats, ErasesBelow;
    } cases[] = {{"xterm-256color", true, true}, {"screen", false, false}, {"vt100", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Term);
        Renderer r;
        r.Caps = platform::ReadTerminalCapabilities(c.Term);
        Terminal t;
        t.Follow(r.Caps);
        t.Feed(Render(r, text));
        const std::string framed = Render(r, window);
        EXPECT_EQ(framed.find("-\x1b[69b") != std::string::npos, c.Repeats) << framed;
        EXPECT_NE(framed.find(doubleLine), std::string::npos) << framed;
        t.Feed(framed);
        ExpectShows(t, window, "framed");
        const std::string blank = Render(r, closed);
        EXPECT_EQ(blank.find("\x1b[J") != std::string::npos, c.ErasesBelow) << blank;
        if (c.ErasesBelow) {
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
    s.Bios.CursorStart = 6, s.Bios.CursorEnd = 7;
    EXPECT_FALSE(Render(r, s).empty());
    EXPECT_EQ(Render(r, s), "");
}

TEST(Renderer, WholeRedrawClearsToTheCommonestBlank) {
    struct Case {
        const char* Name;
        std::uint8_t Attr;  // of the blank screen
        bool Blink;
        bool EraseInColour;
        int Cols, Rows;
        const char* Start;  // what the frame begins with
        long Blanks;        // blanks sent (the 4 of "Menu" are not blanks)
    } cases[] = {
        {"grey on black", 0x07, false, true, 80, 25, "\x1b[?25l\x1b[0;37;40m\x1b[2J", 0},
        // A blank's foreground and blinking are not seen: any will do.
        {"black on black", 0x00, false, true, 80, 25, "\x1b[?25l\x1b[0;37;40m\x1b[2J", 0},
        {"bright background", 0x9F, false, true, 80, 25, "\x1b[?25l\x1b[0;37;104m\x1b[2J", 0},
        {"blinking", 0x9F, true, true, 80, 25, "\x1b[?25l\x1b[0;37;44m\x1b[2J", 0},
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
        s.Bios.Blink = c.Blink;
        s.Text(30, 12, "Menu", 0x1F);
        std::string out = Render(r, s);
        EXPECT_EQ(out.rfind(c.Start, 0), 0u) << c.Name << ": " << out.substr(0, 40);
        EXPECT_EQ(std::count(out.begin(), out.end(), ' '), c.Blanks) << c.Name;
        Terminal t(c.Cols, c.Rows);
        t.Bce = c.EraseInColour;
        t.Feed(out);
        ExpectShows(t, s, c.Name);
    }
}

TEST(Renderer, OneChangedCellIsAMoveAndTheCharacter) {
    Renderer r;
    Screen s;
    Render(r, s);
    s.Put(10, 5, 'X', 0x07);
    EXPECT_EQ(Render(r, s), "\x1b[6;11HX");
    s.Put(11, 5, 'Y', 0x07);  // the cursor is already there
    EXPECT_EQ(Render(r, s), "Y");
    s.Put(0, 6, 'Z', 0x07);  // start of the next row
    EXPECT_EQ(Render(r, s), "\n\rZ");
    s.Put(3, 6, 'W', 0x07);  // two unchanged blanks are cheaper to write again than to jump
    EXPECT_EQ(Render(r, s), "  W");
    s.Put(40, 6, 'V', 0x07);
    EXPECT_EQ(Render(r, s), "\x1b[36CV");
    s.Put(0, 0, 'U', 0x07);
    EXPECT_EQ(Render(r, s), "\x1b[HU");
}

TEST(Renderer, SgrOnlyWhereTheColoursChange) {
    Renderer r;
    Screen s;
    Render(r, s);
    s.Text(0, 2, "ab", 0x1F);
    s.Text(2, 2, "cd", 0x17);
    EXPECT_EQ(Render(r, s), "\x1b[3H\x1b[97;44mab\x1b[37mcd");
    s.Text(0, 3, "e", 0x17);  // same colours as in force
    EXPECT_EQ(Render(r, s), "\n\re");
}

TEST(Renderer, PcColoursMapToAnsi) {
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
    for (const Case& c : cases) EXPECT_EQ(platform::SgrParameters(c.Attr, c.Blink), c.Sgr) << int(c.Attr);
}

TEST(Renderer, BlinkSwitchRedrawsOnlyTheCellsItChanges) {
    Renderer r;
    Screen s;
    s.Text(0, 0, "bright", 0x9F);
    s.Text(0, 1, "plain", 0x1F);
    Terminal t;
    t.Feed(Render(r, s));
    s.Bios.Blink = true;
    std::string out = Render(r, s);
    EXPECT_NE(out.find("bright"), std::string::npos);
    EXPECT_EQ(out.find("plain"), std::string::npos);
    t.Feed(out);
    ExpectShows(t, s, "blinking on");
}

TEST(Renderer, CursorShapes) {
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
        if (*c.Expect == '\0') {
            EXPECT_EQ(out.find(" q"), std::string::npos);
        }
    }
    r.Caps.CursorShapes = false;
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
    EXPECT_NE(out.find("\x1b[@"), std::string::npos) << out;
    Terminal strict(80, 25, true, false);  // a terminal that wraps at once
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
    EXPECT_EQ(Render(r, s), "");
    platform::SetTerminalSize(r, 80, 25);
    out = Render(r, s);
    Terminal t;
    t.Feed(out);
    ExpectShows(t, s, "after the resize");
}

TEST(Renderer, OnlyGnuScreenIsTakenNotToEraseInColour) {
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
    s.Bios.CursorRow = 4, s.Bios.CursorColumn = 0;
    EXPECT_EQ(platform::ScreenForShell(s.Cells.data(), s.Bios, true),
              "\r\n"
              "  \x1b[0;97;40mBox\x1b[94;44m  \x1b[0m\r\n"
              "plain\r\n"
              "\r\n");
    // The cursor's own row counts when it holds text.
    s.Text(0, 4, "C:\\>", 0x07);
    std::string withPrompt = platform::ScreenForShell(s.Cells.data(), s.Bios, true);
    EXPECT_EQ(withPrompt.substr(withPrompt.size() - 6), "C:\\>\r\n");
    // Nothing at all on a blank screen with the cursor home.
    Screen blank;
    blank.Bios.CursorRow = 0;
    EXPECT_EQ(platform::ScreenForShell(blank.Cells.data(), blank.Bios, true), "");
}

}  // namespace
