// SPDX-License-Identifier: MIT
// A model of the terminal the renderer draws on, for the suites that check
// what a stream of bytes puts on the screen: it understands what a terminal
// would, and complains about anything else and about any sequence its
// capabilities (as terminfo gives them) lack. Beside it, a screen of PC
// cells, the check that the terminal shows it, and random screens.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/cp437.h"
#include "platform/pc/video.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/terminal_type.h"

namespace testsupport {

constexpr int Columns = 80, Rows = 25;

// A screen of cells and the BIOS state, as the renderer reads them.
struct Screen {
    std::array<std::uint8_t, 4000> Cells{};
    platform::BiosVideoState Bios;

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
            case 'd':
                if (!Caps.RowAddress) Errors.push_back("CSI d");
                Row = std::min(p(0, 1), RowCount) - 1;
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
inline constexpr int AnsiOfPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

inline const std::string& ExpectedGlyph(std::uint8_t ch, bool utf8) {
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
inline bool LightBackground(int pc) { return pc == 3 || pc == 7 || pc == 9 || pc >= 10; }

// The terminal shows exactly the screen: every cell, colours, cursor. With
// eight colours a bright foreground is bold and a bright background dark;
// without colours bold, reverse video for a light background, and blinking
// show what can be shown.
inline void ExpectShows(Terminal& t, const Screen& s, const std::string& context) {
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

inline void RandomScreen(Screen& s, std::mt19937& rng) {
    for (auto& b : s.Cells) b = static_cast<std::uint8_t>(rng());
}

// Random frames of the kinds programs make: a cell, a row, a box, a whole
// new screen, blinking switched, the cursor moved or reshaped.
inline void Mutate(Screen& s, std::mt19937& rng) {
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

}  // namespace testsupport
