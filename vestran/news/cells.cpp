// SPDX-License-Identifier: MIT
#include "vestran/news/cells.h"

#include <algorithm>
#include <charconv>

namespace news {

const std::uint32_t PcPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

// ANSI colour digit 0-7 to the PC colour number (red and blue swap places).
constexpr int PcColourOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A sequence longer than any the writers or an ANSI editor send is noise:
// it is read to its final byte and dropped whole.
constexpr std::size_t LongestSequence = 40;

int ScreenBottom(const AnsiTerminal& t) { return t.Top + ScreenRows - 1; }

CellRow BlankRow(std::uint8_t attr) {
    CellRow row;
    row.fill(Cell{' ', attr});
    return row;
}

CellRow& RowAt(AnsiTerminal& t, int row) {
    if (row >= t.RowLimit) {
        t.Cut = true;
        return t.Discarded;
    }
    while (static_cast<int>(t.Rows.size()) <= row) t.Rows.push_back(BlankRow(0x07));
    return t.Rows[row];
}

// Blanks in the drawing colour over columns [from, to) of a row; rows not
// drawn yet are made only when the colour shows.
void Erase(AnsiTerminal& t, int row, int from, int to) {
    const std::uint8_t attr = DrawingAttr(t);
    if (row >= static_cast<int>(t.Rows.size()) && (attr & 0xF0) == 0) return;
    if (row >= t.RowLimit) {
        t.Cut = true;
        return;
    }
    CellRow& cells = RowAt(t, row);
    for (int c = std::max(from, 0); c < std::min(to, PageColumns); ++c) cells[c] = Cell{' ', attr};
}

void LineFeed(AnsiTerminal& t) {
    ++t.Row;
    if (t.Row > ScreenBottom(t)) t.Top = t.Row - (ScreenRows - 1);
}

void Put(AnsiTerminal& t, std::uint8_t ch) {
    RowAt(t, t.Row)[t.Column] = Cell{ch, DrawingAttr(t)};
    if (++t.Column == PageColumns) {
        t.Column = 0;
        LineFeed(t);
    }
}

// A clear screen on a terminal that keeps what scrolled off: the page goes
// on with a fresh screen below everything drawn so far.
void ClearScreen(AnsiTerminal& t) {
    t.Top = std::max(UsedRows(t.Rows), t.Top);
    t.Row = t.Top;
    t.Column = 0;
    if ((DrawingAttr(t) & 0xF0) != 0)
        for (int r = t.Top; r <= ScreenBottom(t); ++r) Erase(t, r, 0, PageColumns);
}

// The saved place is a place on the screen, as the terminal keeps it.
void SaveCursor(AnsiTerminal& t) {
    t.SavedRow = t.Row - t.Top;
    t.SavedColumn = t.Column;
}
void RestoreCursor(AnsiTerminal& t) {
    t.Row = t.Top + t.SavedRow;
    t.Column = t.SavedColumn;
}

std::vector<int> Parameters(std::string_view text) {
    std::vector<int> values;
    std::size_t pos = 0;
    while (true) {
        const std::size_t end = std::min(text.find(';', pos), text.size());
        int value = 0;
        const auto field = text.substr(pos, end - pos);
        if (!field.empty()) {
            const auto [p, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
            if (ec != std::errc() || p != field.data() + field.size()) value = 0;
            value = std::min(value, 9999);
        }
        values.push_back(value);
        if (end >= text.size()) break;
        pos = end + 1;
    }
    return values;
}

void SelectGraphicRendition(AnsiTerminal& t, const std::vector<int>& codes) {
    for (const int code : codes) {
        if (code == 0) {
            t.Foreground = 7;
            t.Background = 0;
            t.Bold = t.Blink = t.Reverse = false;
        } else if (code == 1) {
            t.Bold = true;
        } else if (code == 22) {
            t.Bold = false;
        } else if (code == 5 || code == 6) {
            t.Blink = true;
        } else if (code == 25) {
            t.Blink = false;
        } else if (code == 7) {
            t.Reverse = true;
        } else if (code == 27) {
            t.Reverse = false;
        } else if (code >= 30 && code <= 37) {
            t.Foreground = PcColourOfAnsi[code - 30];
        } else if (code == 39) {
            t.Foreground = 7;
        } else if (code >= 40 && code <= 47) {
            t.Background = PcColourOfAnsi[code - 40];
        } else if (code == 49) {
            t.Background = 0;
        } else if (code >= 90 && code <= 97) {
            t.Foreground = PcColourOfAnsi[code - 90] + 8;
        } else if (code >= 100 && code <= 107) {
            t.Background = PcColourOfAnsi[code - 100] + 8;
        }
    }
}

void ControlSequence(AnsiTerminal& t, std::string_view params, char final) {
    // Private modes (ESC[?7h and the like) change nothing that is drawn.
    if (!params.empty() && (params[0] == '?' || params[0] == '>' || params[0] == '=')) return;
    const std::vector<int> p = Parameters(params);
    const int n = std::max(p[0], 1);
    switch (final) {
        case 'A': t.Row = std::max(t.Row - n, t.Top); break;
        case 'B': t.Row = std::min(t.Row + n, ScreenBottom(t)); break;
        case 'C': t.Column = std::min(t.Column + n, PageColumns - 1); break;
        case 'D': t.Column = std::max(t.Column - n, 0); break;
        case 'E':
            t.Row = std::min(t.Row + n, ScreenBottom(t));
            t.Column = 0;
            break;
        case 'F':
            t.Row = std::max(t.Row - n, t.Top);
            t.Column = 0;
            break;
        case 'G': t.Column = std::min(n, PageColumns) - 1; break;
        case 'H':
        case 'f':
            t.Row = t.Top + std::min(n, ScreenRows) - 1;
            t.Column = std::min(std::max(p.size() > 1 ? p[1] : 1, 1), PageColumns) - 1;
            break;
        case 'J':
            if (p[0] == 2) {
                ClearScreen(t);
            } else if (p[0] == 1) {
                for (int r = t.Top; r < t.Row; ++r) Erase(t, r, 0, PageColumns);
                Erase(t, t.Row, 0, t.Column + 1);
            } else if (p[0] == 0) {
                Erase(t, t.Row, t.Column, PageColumns);
                for (int r = t.Row + 1; r <= ScreenBottom(t); ++r) Erase(t, r, 0, PageColumns);
            }
            break;
        case 'K':
            if (p[0] == 0) Erase(t, t.Row, t.Column, PageColumns);
            if (p[0] == 1) Erase(t, t.Row, 0, t.Column + 1);
            if (p[0] == 2) Erase(t, t.Row, 0, PageColumns);
            break;
        case 'X': Erase(t, t.Row, t.Column, t.Column + n); break;
        case 'm': SelectGraphicRendition(t, p); break;
        case 's': SaveCursor(t); break;
        case 'u': RestoreCursor(t); break;
        default: break;
    }
}

// Bytes of a sequence that began with ESC; true when it is finished.
bool SequenceDone(AnsiTerminal& t) {
    const std::string& s = t.Sequence;
    if (s.size() < 2) return false;
    if (s[1] != '[') {
        // Two-byte escapes: only the cursor save and restore draw anything.
        if (s[1] == '7') SaveCursor(t);
        if (s[1] == '8') RestoreCursor(t);
        return true;
    }
    const char last = s.back();
    if (s.size() > 2 && last >= 0x40 && last <= 0x7E) {
        if (s.size() <= LongestSequence)
            ControlSequence(t, std::string_view(s).substr(2, s.size() - 3), last);
        return true;
    }
    // An overlong sequence is read to its end but not kept.
    if (s.size() > LongestSequence) t.Sequence.resize(LongestSequence + 1);
    return false;
}

}  // namespace

std::uint8_t DrawingAttr(const AnsiTerminal& t) {
    int fg = t.Foreground | (t.Bold ? 8 : 0);
    int bg = t.Background | (t.Blink ? 8 : 0);
    if (t.Reverse) std::swap(fg, bg);
    return static_cast<std::uint8_t>((bg << 4) | fg);
}

int RowAfterCursor(const AnsiTerminal& t) { return t.Column == 0 ? t.Row : t.Row + 1; }

void FeedAnsi(AnsiTerminal& t, std::string_view bytes) {
    for (const char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        if (!t.Sequence.empty()) {
            // A control byte inside a sequence ends it unfinished and
            // counts as itself, as terminals do.
            if (b >= 0x20) {
                t.Sequence.push_back(c);
                if (SequenceDone(t)) t.Sequence.clear();
                continue;
            }
            t.Sequence.clear();
        }
        switch (b) {
            case 0x00:
            case 0x07: break;
            case 0x08: t.Column = std::max(t.Column - 1, 0); break;
            case 0x09: t.Column = std::min((t.Column / 8 + 1) * 8, PageColumns - 1); break;
            case 0x0A: LineFeed(t); break;
            case 0x0C: ClearScreen(t); break;
            case 0x0D: t.Column = 0; break;
            case 0x1B: t.Sequence.push_back(c); break;
            default: Put(t, b); break;
        }
    }
}

bool IsBlank(const Cell& cell) {
    return (cell.Char == ' ' || cell.Char == 0 || cell.Char == 0xFF) && (cell.Attr & 0xF0) == 0;
}

int UsedColumns(const CellRow& row) {
    int n = PageColumns;
    while (n > 0 && IsBlank(row[n - 1])) --n;
    return n;
}

int UsedRows(const std::vector<CellRow>& rows) {
    int n = static_cast<int>(rows.size());
    while (n > 0 && UsedColumns(rows[n - 1]) == 0) --n;
    return n;
}

std::vector<CellRow> DrawAnsi(std::string_view bytes) {
    AnsiTerminal t;
    FeedAnsi(t, bytes);
    t.Rows.resize(UsedRows(t.Rows));
    return std::move(t.Rows);
}

}  // namespace news
