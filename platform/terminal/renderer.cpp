// SPDX-License-Identifier: MIT
#include "platform/terminal/renderer.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc/cp437.h"

namespace platform {

namespace {

constexpr int CellCount = ScreenColumns * ScreenRows;

struct GlyphTables {
    std::string Utf8[256];
    std::string Raw[256];
    GlyphTables() {
        for (int b = 0; b < 256; ++b) {
            auto byte = static_cast<std::uint8_t>(b);
            Utf8[b] = Cp437ToUtf8(byte);
            // A raw CP437 terminal takes the low bytes as controls; high
            // bytes are fine there: they are the code page's own glyphs.
            Raw[b] = std::string(1, static_cast<char>(ControlStandIn(byte)));
        }
        Utf8[0].assign(1, ' ');
    }
};

const GlyphTables& Glyphs() {
    static const GlyphTables tables;
    return tables;
}

// How the terminal shows colours: codes of their own for all sixteen, eight
// with bold for the bright foregrounds, or none (bold, reverse, blinking).
enum class Palette { Sixteen, Eight, Mono };

Palette PaletteOf(int colours) {
    return colours >= 16 ? Palette::Sixteen : colours >= 8 ? Palette::Eight : Palette::Mono;
}

// A cell's look: glyph byte in bits 0-7, then what the SGR state holds:
// foreground 8-11 (bit 11 is bold where bright colours are bold),
// background 12-15, blinking bit 16. Without colours the foreground holds
// bold only and the background reverse video only.
constexpr std::uint32_t SgrShift = 8;
constexpr std::uint32_t BoldBit = 0x08, ReverseBit = 0x10, BlinkBit = 0x100;

// The backgrounds a screen without colours shows in reverse video: the
// light ones, so that dialogs, menus and highlight bars stand out from the
// dark screens around them.
constexpr bool LightBackground(std::uint32_t bg) { return ((0xFE88u >> bg) & 1) != 0; }

std::uint32_t SgrOf(std::uint8_t attr, bool blink, Palette palette) {
    std::uint32_t fg = attr & 0x0F;
    std::uint32_t bg = blink ? (attr >> 4) & 0x07 : attr >> 4;
    std::uint32_t blinking = blink && (attr & 0x80) ? 1 : 0;
    if (palette == Palette::Eight) bg &= 0x07;  // no bright backgrounds
    if (palette == Palette::Mono) fg &= BoldBit, bg = LightBackground(bg) ? 1 : 0;
    return fg | bg << 4 | blinking << 8;
}

constexpr std::uint32_t ForegroundBits = 0x0F, BackgroundBits = 0xF0;

// A blank shows only its background: its foreground and blinking are not
// seen, so they are left out of its look, and any foreground will do to
// write it.
std::uint32_t LookOf(std::uint8_t ch, std::uint8_t attr, bool blink, Palette palette) {
    if (ch == 0) ch = ' ';  // they look the same in both glyph modes
    std::uint32_t sgr = SgrOf(attr, blink, palette);
    if (ch == ' ') sgr &= BackgroundBits;
    return ch | sgr << SgrShift;
}

bool IsBlankLook(std::uint32_t look) { return (look & 0xFF) == ' '; }

// Whether a cell of this look shows right when written in the colours in force.
bool ShowsIn(std::uint32_t look, std::uint32_t sgrInForce) {
    std::uint32_t sgr = look >> SgrShift;
    if (IsBlankLook(look)) return (sgrInForce & BackgroundBits) == sgr;
    return sgrInForce == sgr;
}

// PC colour bits are blue 1, green 2, red 4; ANSI's are red 1, green 2, blue 4.
int AnsiColour(std::uint32_t pc) { return static_cast<int>(((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2)); }

int ForegroundCode(std::uint32_t fg) { return fg < 8 ? 30 + AnsiColour(fg) : 90 + AnsiColour(fg - 8); }
int BackgroundCode(std::uint32_t bg) { return bg < 8 ? 40 + AnsiColour(bg) : 100 + AnsiColour(bg - 8); }

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

// SGR parameters, joined by semicolons.
struct SgrParams {
    std::string& Out;
    bool First = true;
    void operator()(int n) {
        if (!First) Out += ';';
        AppendNumber(Out, n);
        First = false;
    }
};

// The parameters that set a state from the terminal's plain one.
void AppendFullSgr(SgrParams& param, std::uint32_t sgr, Palette palette) {
    if (sgr & BlinkBit) param(5);
    switch (palette) {
        case Palette::Sixteen:
            param(ForegroundCode(sgr & 0x0F));
            param(BackgroundCode((sgr >> 4) & 0x0F));
            break;
        case Palette::Eight:
            if (sgr & BoldBit) param(1);
            param(30 + AnsiColour(sgr & 0x07));
            param(40 + AnsiColour((sgr >> 4) & 0x07));
            break;
        case Palette::Mono:
            if (sgr & BoldBit) param(1);
            if (sgr & ReverseBit) param(7);
            break;
    }
}

// The shortest SGR from one colour state to another; from an unknown state
// everything is said, after a reset. Only a terminal with sixteen colours is
// sure to know the codes that turn one attribute off (22, 25, 27): elsewhere
// turning bold, blinking or reverse off resets and says the rest again.
void AppendSgrChange(std::string& out, bool fromKnown, std::uint32_t from, std::uint32_t to,
                     Palette palette) {
    out += "\x1b[";
    SgrParams param{out};
    const std::uint32_t attributes = palette == Palette::Mono    ? BoldBit | ReverseBit | BlinkBit
                                     : palette == Palette::Eight ? BoldBit | BlinkBit
                                                                 : 0;
    if (!fromKnown || (from & ~to & attributes) != 0) {
        param(0);
        AppendFullSgr(param, to, palette);
    } else {
        const std::uint32_t changed = from ^ to;
        if (changed & BlinkBit) param(to & BlinkBit ? 5 : 25);
        switch (palette) {
            case Palette::Sixteen:
                if (changed & 0x0F) param(ForegroundCode(to & 0x0F));
                if (changed & 0xF0) param(BackgroundCode((to >> 4) & 0x0F));
                break;
            case Palette::Eight:
                if (changed & BoldBit) param(1);
                if (changed & 0x07) param(30 + AnsiColour(to & 0x07));
                if (changed & 0x70) param(40 + AnsiColour((to >> 4) & 0x07));
                break;
            case Palette::Mono:
                if (changed & BoldBit) param(1);
                if (changed & ReverseBit) param(7);
                break;
        }
    }
    out += 'm';
}

std::string Csi(int n, char final) {
    std::string s = "\x1b[";
    if (n != 1) AppendNumber(s, n);
    s += final;
    return s;
}

std::string AbsoluteMove(int row, int column) {
    if (row == 0 && column == 0) return "\x1b[H";
    std::string s = "\x1b[";
    AppendNumber(s, row + 1);
    if (column != 0) {
        s += ';';
        AppendNumber(s, column + 1);
    }
    s += 'H';
    return s;
}

const std::string& Shorter(const std::string& a, const std::string& b) { return b.size() < a.size() ? b : a; }

// The cheapest way from a known cursor cell to another, of the moves the
// terminal has. LF only moves down: the terminal's output is not translated
// (no ONLCR).
std::string RelativeMove(const TerminalCapabilities& caps, int fromRow, int fromColumn, int row, int column) {
    std::string vertical;
    int dr = row - fromRow;
    if (dr > 0 && caps.LineFeedDown)
        vertical = Shorter(std::string(static_cast<std::size_t>(dr), '\n'), Csi(dr, 'B'));
    else if (dr > 0)
        vertical = Csi(dr, 'B');
    else if (dr == -1 && caps.ReverseIndex)
        vertical = "\x1bM";  // reverse index; never at the top row here
    else if (dr < 0)
        vertical = Csi(-dr, 'A');
    if (dr != 0 && caps.RowAddress) vertical = Shorter(vertical, Csi(row + 1, 'd'));

    std::string horizontal;
    int dc = column - fromColumn;
    if (dc != 0) {
        if (column == 0) {
            horizontal = "\r";
        } else {
            std::string relative = dc > 0 ? Csi(dc, 'C') : Csi(-dc, 'D');
            if (dc < 0 && caps.BackspaceLeft)
                relative = Shorter(std::string(static_cast<std::size_t>(-dc), '\b'), relative);
            if (caps.ColumnAddress) relative = Shorter(relative, Csi(column + 1, 'G'));
            std::string fromStart = "\r";
            fromStart += Csi(column, 'C');
            horizontal = Shorter(relative, fromStart);
        }
    }
    vertical += horizontal;
    return vertical;
}

struct Frame {
    Renderer& R;
    const std::uint8_t* Cells;
    bool Blink;
    Palette Colours;
    const std::string* GlyphTable;
    std::string Out;

    std::uint32_t NewLook(int index) const {
        return LookOf(Cells[index * 2], Cells[index * 2 + 1], Blink, Colours);
    }
    const std::string& Glyph(std::uint32_t look) const { return GlyphTable[look & 0xFF]; }

    // The cheapest move from a cursor place (known or not) to a cell.
    std::string MoveBytes(bool known, int fromRow, int fromColumn, int row, int column) const {
        if (known && fromRow == row && fromColumn == column) return {};
        std::string move = AbsoluteMove(row, column);
        if (known) {
            move = Shorter(move, RelativeMove(R.Caps, fromRow, fromColumn, row, column));
            // Joining runs: the unchanged cells in between may cost less to
            // write again than to jump over, when they are in the colours in force.
            if (fromRow == row && fromColumn < column && R.SgrKnown) {
                if (std::optional<std::string> gap = Gap(row, fromColumn, column, R.Sgr, move.size()))
                    move = std::move(*gap);
            }
        }
        return move;
    }

    // The glyphs of the unchanged cells of a row from one column up to
    // another, when they all show in the colours `sgr` and come to no more
    // than `most` bytes.
    std::optional<std::string> Gap(int row, int fromColumn, int toColumn, std::uint32_t sgr,
                                   std::size_t most) const {
        if (!R.ShadowValid) return std::nullopt;
        std::string gap;
        for (int x = fromColumn; x < toColumn; ++x) {
            const std::uint32_t shown = R.Shadow[row * ScreenColumns + x];
            if (!ShowsIn(shown, sgr)) return std::nullopt;
            gap += Glyph(shown);
            if (gap.size() > most) return std::nullopt;
        }
        return gap;
    }

    void MoveTo(int row, int column) {
        Out += MoveBytes(R.CursorKnown, R.CursorRow, R.CursorColumn, row, column);
        R.CursorKnown = true;
        R.CursorRow = row;
        R.CursorColumn = column;
    }

    // To the changed cell at `index`, which starts a run of cells that look
    // like `look`. When the run needs colours of its own, they are set
    // first, and the unchanged cells before it in the row may then cost
    // less to write again in them than to jump over.
    void MoveToRun(int index, std::uint32_t look) {
        const int row = index / ScreenColumns, column = index % ScreenColumns;
        const bool recolour = !(R.SgrKnown && ShowsIn(look, R.Sgr));
        if (recolour && R.CursorKnown && R.CursorRow == row && R.CursorColumn < column) {
            const std::size_t move = MoveBytes(true, row, R.CursorColumn, row, column).size();
            const std::uint32_t sgr = ColoursFor(index, look);
            if (std::optional<std::string> gap = Gap(row, R.CursorColumn, column, sgr, move - 1)) {
                SetSgr(sgr);
                Out += *gap;
                R.CursorColumn = column;
                return;
            }
        }
        MoveTo(row, column);
    }

    bool Changed(int index) const { return !R.ShadowValid || R.Shadow[index] != NewLook(index); }

    int NextChanged(int index) const {
        while (index < CellCount && !Changed(index)) ++index;
        return index;
    }

    // What the move costs from the cursor left on cell `cursorAt` (CellCount:
    // where the terminal's wrap puts it, unknown) to the next changed cell
    // from `next` on.
    std::size_t MoveCost(int cursorAt, int next) const {
        next = NextChanged(next);
        if (next >= CellCount) return 0;
        return MoveBytes(cursorAt < CellCount, cursorAt / ScreenColumns, cursorAt % ScreenColumns,
                         next / ScreenColumns, next % ScreenColumns)
            .size();
    }

    // Where the cursor is after printing the cells up to `last`.
    static int AfterPrinting(int last) {
        return last % ScreenColumns == ScreenColumns - 1 ? CellCount : last + 1;
    }

    void Covered(int first, int last, std::uint32_t look) {
        for (int j = first; j <= last; ++j) R.Shadow[j] = look;
    }

    // After the last column the cursor's place depends on how the terminal
    // wraps: take it as unknown.
    void CursorAfter(int last) {
        if (last % ScreenColumns == ScreenColumns - 1)
            R.CursorKnown = false;
        else
            R.CursorColumn = last % ScreenColumns + 1;
    }

    // Sends the changed cell at `index` (the cursor is on it) and, where that
    // costs less, the cells after it in the row that look the same: by
    // repeating the character, or for blanks by erasing (characters, the rest
    // of the row, the rest of the screen) in the background in force. A run
    // prints no further than `lastPrinted`. Returns the last cell it sent.
    int PutRun(int index, std::uint32_t look, int lastPrinted, bool eraseBelow) {
        const int rowEnd = index - index % ScreenColumns + ScreenColumns - 1;
        int end = index;  // the cells that look the same
        while (end < rowEnd && NewLook(end + 1) == look) ++end;
        int changedEnd = index;
        for (int j = index + 1; j <= end; ++j)
            if (Changed(j)) changedEnd = j;
        SetColours(index, look);

        const std::string& glyph = Glyph(look);
        const int printEnd = std::max(index, std::min(changedEnd, lastPrinted));
        const int count = printEnd - index + 1;
        std::string print;
        // Only a plain ASCII character is repeated: tmux repeats nothing
        // else, whatever the TERM inside it says.
        const bool ascii = glyph.size() == 1 && static_cast<unsigned char>(glyph[0]) < 0x80;
        if (R.Caps.RepeatCharacter && ascii && count > 1) {
            std::string repeat = glyph + Csi(count - 1, 'b');
            if (repeat.size() < glyph.size() * static_cast<std::size_t>(count)) print = std::move(repeat);
        }
        if (print.empty())
            for (int j = index; j <= printEnd; ++j) print += glyph;
        int erasedEnd = -1;
        std::string erase;

        // Erasing leaves the cursor where it is. A terminal that erases in
        // its own colours, or in reverse video, would not show the blanks.
        if (IsBlankLook(look) && R.Caps.EraseInColour && Colours != Palette::Mono) {
            std::size_t best = print.size() + MoveCost(AfterPrinting(printEnd), printEnd + 1);
            auto consider = [&](std::string bytes, int coveredEnd) {
                std::size_t cost = bytes.size() + MoveCost(index, coveredEnd + 1);
                if (cost < best) best = cost, erasedEnd = coveredEnd, erase = std::move(bytes);
            };
            if (R.Caps.EraseCharacters) consider(Csi(changedEnd - index + 1, 'X'), changedEnd);
            const bool restOfRow = end == rowEnd && R.TerminalColumns == ScreenColumns;
            if (restOfRow && R.Caps.EraseLine) consider("\x1b[K", rowEnd);
            if (restOfRow && eraseBelow) {
                bool blankBelow = true;
                for (int j = rowEnd + 1; j < CellCount && blankBelow; ++j) blankBelow = NewLook(j) == look;
                if (blankBelow) consider("\x1b[J", CellCount - 1);
            }
        }
        if (erasedEnd >= 0) {
            Out += erase;
            Covered(index, erasedEnd, look);
            return erasedEnd;
        }
        Out += print;
        Covered(index, printEnd, look);
        CursorAfter(printEnd);
        return printEnd;
    }

    // The colours to write the cell at `index` in, when those in force do
    // not show it. A blank needs only its background: it takes the
    // foreground of the next text to be written after it, which then needs
    // no SGR of its own, or else keeps the one in force (grey when nothing
    // is in force yet). Blinking stays as it is: a console that shows it as
    // a bright background would show it on the blank too.
    std::uint32_t ColoursFor(int index, std::uint32_t look) const {
        const std::uint32_t sgr = look >> SgrShift;
        if (!IsBlankLook(look)) return sgr;
        const std::uint32_t inForce = R.SgrKnown ? R.Sgr : SgrOf(0x07, false, Colours);
        for (int j = index + 1; j < CellCount; ++j) {
            if (!Changed(j)) continue;
            const std::uint32_t next = NewLook(j);
            if (!IsBlankLook(next)) return sgr | (next >> SgrShift & ForegroundBits) | (inForce & BlinkBit);
            if (next >> SgrShift != sgr) break;  // colours change before any text comes
        }
        return sgr | (inForce & ~BackgroundBits);
    }

    void SetSgr(std::uint32_t sgr) {
        AppendSgrChange(Out, R.SgrKnown, R.Sgr, sgr, Colours);
        R.SgrKnown = true;
        R.Sgr = sgr;
    }

    void SetColours(int index, std::uint32_t look) {
        if (R.SgrKnown && ShowsIn(look, R.Sgr)) return;
        SetSgr(ColoursFor(index, look));
    }

    // The bottom-right cell written one cell early and pushed into place
    // with an insert, so no terminal can scroll, whatever its wrap rules.
    void PutBottomRight() {
        const int last = CellCount - 1;
        const int before = last - 1;
        MoveTo(ScreenRows - 1, ScreenColumns - 2);
        std::uint32_t lastLook = NewLook(last);
        SetColours(last, lastLook);
        Out += Glyph(lastLook);
        Out += "\x1b[D\x1b[@";
        std::uint32_t beforeLook = NewLook(before);
        SetColours(before, beforeLook);
        Out += Glyph(beforeLook);
        R.Shadow[last] = lastLook;
        R.Shadow[before] = beforeLook;
        R.CursorColumn = ScreenColumns - 1;
    }
};

int DecscusrShape(const BiosVideoState& bios) {
    int start = bios.CursorStart & 0x1F;
    int lines = bios.CursorEnd - start + 1;
    return lines <= 2 ? 3 : 1;  // blinking underline for a thin cursor, else blinking block
}

bool CursorShown(const BiosVideoState& bios) {
    // Start above end hides it, as does bit 5 of the start line.
    return (bios.CursorStart & 0x20) == 0 && (bios.CursorStart & 0x1F) <= bios.CursorEnd;
}

bool IsBlank(std::uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

// The background of the commonest blank cell (one that shows as a space),
// and how many cells are such blanks.
struct CommonBlank {
    std::uint32_t Sgr = 0;
    int Count = 0;
};

CommonBlank CommonestBlank(const std::uint8_t* cells, bool blink, Palette palette) {
    // Every SGR state fits in 9 bits: foreground, background, blinking.
    std::array<int, 512> counts{};
    CommonBlank best;
    for (int i = 0; i < CellCount; ++i) {
        std::uint32_t look = LookOf(cells[i * 2], cells[i * 2 + 1], blink, palette);
        if (!IsBlankLook(look)) continue;
        std::uint32_t sgr = look >> SgrShift;
        if (++counts[sgr] > best.Count) best = {sgr, counts[sgr]};
    }
    return best;
}

}  // namespace

std::string_view GlyphBytes(std::uint8_t ch, bool utf8) {
    return utf8 ? Glyphs().Utf8[ch] : Glyphs().Raw[ch];
}

std::string SgrParameters(std::uint8_t attr, bool blink) {
    std::string s;
    SgrParams param{s};
    AppendFullSgr(param, SgrOf(attr, blink, Palette::Sixteen), Palette::Sixteen);
    return s;
}

std::string SmallTerminalNotice(int columns, int rows) {
    return "Vestran needs an 80 x 25 terminal; this one is " + std::to_string(columns) + " x " +
           std::to_string(rows) + ".\r\nMake the window larger, or press Esc or Ctrl-C to leave.";
}

std::string SmallTerminalEnd(int columns, int rows) {
    return "Vestran needs an 80 x 25 terminal; this one was " + std::to_string(columns) + " x " +
           std::to_string(rows) + ".";
}

bool LeavesAtNotice(std::string_view keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == '\0') {
            ++i;  // an extended key's scan code is no character
        } else if (keys[i] == '\x1b' || keys[i] == '\x03') {
            return true;
        }
    }
    return false;
}

std::string ResizeRequest(int columns, int rows) {
    return "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(columns) + "t";
}

bool ErasesInColour(const char* term, bool insideTmux) {
    if (insideTmux || term == nullptr) return true;
    const std::string_view type(term);
    const bool screen =
        type.substr(0, 6) == "screen" && (type.size() == 6 || type[6] == '.' || type[6] == '-');
    return !screen;
}

void ForgetTerminal(Renderer& renderer) {
    renderer.ShadowValid = false;
    renderer.NoticeShown = false;
    renderer.SgrKnown = false;
    renderer.CursorKnown = false;
    renderer.CursorVisible = -1;
    renderer.CursorShape = -1;
}

void SetTerminalSize(Renderer& renderer, int columns, int rows) {
    if (renderer.TerminalColumns == columns && renderer.TerminalRows == rows) return;
    renderer.TerminalColumns = columns;
    renderer.TerminalRows = rows;
    ForgetTerminal(renderer);
}

void RenderFrame(Renderer& renderer, const std::uint8_t* cells, const BiosVideoState& bios,
                 const ByteSink& sink) {
    Renderer& r = renderer;
    if (r.TerminalColumns < ScreenColumns || r.TerminalRows < ScreenRows) {
        if (r.NoticeShown) return;
        ForgetTerminal(r);
        r.NoticeShown = true;
        r.CursorVisible = 0;
        std::string notice = "\x1b[0m\x1b[2J\x1b[H";
        if (r.Caps.CursorVisibility) notice += "\x1b[?25l";
        sink(notice + SmallTerminalNotice(r.TerminalColumns, r.TerminalRows));
        return;
    }

    const Palette palette = PaletteOf(r.Caps.Colours);
    Frame f{r, cells, bios.Blink, palette, r.Utf8 ? Glyphs().Utf8 : Glyphs().Raw, {}};
    const bool shown = CursorShown(bios);
    // Hide first, so a cursor going away does not wander over the updates.
    if (!shown && r.CursorVisible != 0 && r.Caps.CursorVisibility) {
        f.Out += "\x1b[?25l";
        r.CursorVisible = 0;
    }
    const bool exactFit = r.TerminalColumns == ScreenColumns && r.TerminalRows == ScreenRows;
    if (!r.ShadowValid) {
        r.SgrKnown = false;
        r.CursorKnown = false;
        r.NoticeShown = false;
        CommonBlank blank = CommonestBlank(cells, bios.Blink, palette);
        if (exactFit && r.Caps.EraseInColour && blank.Count > 0) {
            // Clearing in the colours of the commonest blank leaves those
            // cells drawn: the terminal then knows them as sent.
            f.SetColours(-1, ' ' | blank.Sgr << SgrShift);
            f.Out += "\x1b[2J";
            r.Shadow.fill(' ' | blank.Sgr << SgrShift);
            r.ShadowValid = true;
        } else {
            // Reset colours before clearing, so a larger terminal's margin
            // is in its own colours; then every cell is sent, blanks included.
            f.Out += "\x1b[0m\x1b[2J";
        }
    }
    // The bottom-right cell of a terminal exactly 80 x 25: pushed into place
    // with an insert where the terminal has one, written as it is where
    // writing it cannot scroll (no automatic margins, or a wrap deferred to
    // the next character), else left alone.
    const bool cornerByInsert = exactFit && r.Caps.InsertCharacter;
    const bool cornerSkipped = exactFit && !cornerByInsert && r.Caps.AutoMargins && !r.Caps.DeferredWrap;
    // A run of cells printed in one go stops short of the bottom-right pair.
    const int lastPrinted = exactFit ? CellCount - 3 : CellCount - 1;
    // Erasing below the cursor reaches the terminal's last row only on a
    // terminal of exactly the screen's size.
    const bool eraseBelow = exactFit && r.Caps.EraseBelow;
    for (int i = 0; i < CellCount; ++i) {
        std::uint32_t look = f.NewLook(i);
        if (r.ShadowValid && r.Shadow[i] == look) continue;
        if (cornerByInsert && i == CellCount - 2 && !(r.ShadowValid && r.Shadow[i + 1] == f.NewLook(i + 1)))
            continue;  // goes with the bottom-right cell
        if (i == CellCount - 1 && cornerByInsert) {
            f.PutBottomRight();
            continue;
        }
        if (i == CellCount - 1 && cornerSkipped) continue;
        f.MoveToRun(i, look);
        i = f.PutRun(i, look, lastPrinted, eraseBelow);
    }
    r.ShadowValid = true;

    if (shown) {
        int row = bios.CursorRow < 0 ? 0 : bios.CursorRow >= ScreenRows ? ScreenRows - 1 : bios.CursorRow;
        int column = bios.CursorColumn < 0                ? 0
                     : bios.CursorColumn >= ScreenColumns ? ScreenColumns - 1
                                                          : bios.CursorColumn;
        f.MoveTo(row, column);
        int shape = DecscusrShape(bios);
        if (r.Caps.CursorShapes && r.CursorShape != shape) {
            f.Out += "\x1b[" + std::to_string(shape) + " q";
            r.CursorShape = shape;
        }
        if (r.CursorVisible != 1 && r.Caps.CursorVisibility) {
            f.Out += "\x1b[?25h";
            r.CursorVisible = 1;
        }
    }
    if (!f.Out.empty()) sink(f.Out);
}

std::string ScreenForShell(const std::uint8_t* cells, const BiosVideoState& bios, bool utf8, int colours) {
    const Palette palette = PaletteOf(colours);
    auto cellAt = [&](int row, int column) { return cells + (row * ScreenColumns + column) * 2; };
    auto defaultBlank = [&](int row, int column) {
        const std::uint8_t* c = cellAt(row, column);
        return IsBlank(c[0]) &&
               ((SgrOf(c[1], bios.Blink, palette) >> 4) & 0x1F) == 0;  // no background, no blinking
    };
    int cursorRow = bios.CursorRow < 0 ? 0 : bios.CursorRow >= ScreenRows ? ScreenRows - 1 : bios.CursorRow;
    int lastRow = cursorRow - 1;
    for (int x = 0; x < ScreenColumns; ++x)
        if (!IsBlank(cellAt(cursorRow, x)[0])) lastRow = cursorRow;

    const std::uint32_t plain = SgrOf(0x07, bios.Blink, palette);
    std::string out;
    for (int row = 0; row <= lastRow; ++row) {
        int end = ScreenColumns;
        while (end > 0 && defaultBlank(row, end - 1)) --end;
        bool plainColours = true;  // the terminal's own colours, as after a reset
        std::uint32_t sgr = 0;
        for (int x = 0; x < end; ++x) {
            const std::uint8_t* c = cellAt(row, x);
            std::uint32_t want = SgrOf(c[1], bios.Blink, palette);
            if (want == plain) {
                if (!plainColours) out += "\x1b[0m";
                plainColours = true;
            } else if (plainColours || want != sgr) {
                AppendSgrChange(out, !plainColours, sgr, want, palette);
                plainColours = false;
                sgr = want;
            }
            out += GlyphBytes(c[0], utf8);
        }
        if (!plainColours) out += "\x1b[0m";
        out += "\r\n";
    }
    return out;
}

}  // namespace platform
