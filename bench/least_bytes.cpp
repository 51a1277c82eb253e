// SPDX-License-Identifier: MIT
// The search is a shortest path over the cells in reading order. A state is
// "the cells before this one are done, the cursor is on this one, these
// colours are in force", and its value the fewest bytes that reach it. From
// each state every step a writer can take next is tried: jump over unchanged
// cells, or write this cell (changing colours first where they do not show
// it), possibly repeated or, for a blank, erased with the cells after it.
// Writing the last column leaves the cursor where the terminal's wrap puts
// it, which terminals disagree on: it is taken as unknown there.
#include "bench/least_bytes.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/terminal/renderer.h"

namespace bench {

namespace {

constexpr int Columns = 80;
constexpr int CellCount = 2000;
constexpr int UnknownSgr = 512;  // the colours in force are not known
constexpr int SgrStates = 513;
constexpr std::uint32_t Never = std::numeric_limits<std::uint32_t>::max();
// No absolute move is longer than ESC [ 2 5 ; 8 0 H. Writing more unchanged
// cells again than that, to reach a changed one, never beats jumping to it.
constexpr int LongestMove = 8;

// What a cell shows: a blank shows only its background.
struct Look {
    std::uint8_t Glyph = ' ';
    bool Blank = true;
    int Foreground = 0, Background = 0, Blinking = 0;

    bool operator==(const Look& o) const {
        if (Glyph != o.Glyph || Background != o.Background) return false;
        return Blank || (Foreground == o.Foreground && Blinking == o.Blinking);
    }
    int Sgr() const { return Foreground | Background << 4 | Blinking << 8; }
};

Look LookOf(const std::uint8_t* cells, int i, bool blink) {
    Look look;
    look.Glyph = cells[i * 2] == 0 ? ' ' : cells[i * 2];
    look.Blank = look.Glyph == ' ';
    const std::uint8_t attr = cells[i * 2 + 1];
    look.Foreground = attr & 0x0F;
    look.Background = blink ? (attr >> 4) & 0x07 : attr >> 4;
    look.Blinking = blink && (attr & 0x80) ? 1 : 0;
    return look;
}

bool Shows(int sgr, const Look& look) {
    if (sgr == UnknownSgr || ((sgr >> 4) & 0x0F) != look.Background) return false;
    return look.Blank || ((sgr & 0x0F) == look.Foreground && (sgr >> 8) == look.Blinking);
}

std::string Number(int n) { return std::to_string(n); }
std::string Csi(int n, char final) { return "\x1b[" + (n == 1 ? std::string() : Number(n)) + final; }

// PC colour bits are blue 1, green 2, red 4; ANSI's are red 1, green 2, blue 4.
int Ansi(int pc) { return (pc & 8) | (pc & 1) << 2 | (pc & 2) | (pc & 4) >> 2; }
std::string ForegroundCode(int pc) { return Number(pc < 8 ? 30 + Ansi(pc) : 90 + Ansi(pc) - 8); }
std::string BackgroundCode(int pc) { return Number(pc < 8 ? 40 + Ansi(pc) : 100 + Ansi(pc) - 8); }

// The shortest SGR between two colour states. From unknown colours a reset
// comes first.
std::string Sgr(int from, int to) {
    if (from == to) return {};
    const int fg = to & 0x0F, bg = (to >> 4) & 0x0F, blinking = to >> 8;
    std::vector<std::string> parameters;
    if (from == UnknownSgr) {
        parameters.push_back("0");
        if (blinking) parameters.push_back("5");
        parameters.push_back(ForegroundCode(fg));
        parameters.push_back(BackgroundCode(bg));
    } else {
        if ((from ^ to) & 0x100) parameters.push_back(blinking ? "5" : "25");
        if ((from ^ to) & 0x0F) parameters.push_back(ForegroundCode(fg));
        if ((from ^ to) & 0xF0) parameters.push_back(BackgroundCode(bg));
    }
    std::string out = "\x1b[";
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i != 0) out += ';';
        out += parameters[i];
    }
    return out + 'm';
}

const std::string& Shorter(const std::string& a, const std::string& b) { return b.size() < a.size() ? b : a; }

// The cheapest of the cursor moves the terminal has.
std::string Move(const platform::TerminalCapabilities& caps, bool known, int from, int to) {
    if (known && from == to) return {};
    const int row = to / Columns, column = to % Columns;
    std::string absolute = "\x1b[";
    if (row != 0 || column != 0) absolute += Number(row + 1);
    if (column != 0) absolute += ';', absolute += Number(column + 1);
    absolute += 'H';
    if (!known) return absolute;
    const int dr = row - from / Columns, dc = column - from % Columns;
    std::string vertical;
    if (dr != 0) {
        vertical = dr > 0 ? Csi(dr, 'B') : Csi(-dr, 'A');
        if (caps.RowAddress) vertical = Shorter(vertical, Csi(row + 1, 'd'));
        if (dr > 0 && caps.LineFeedDown) vertical = Shorter(vertical, std::string(dr, '\n'));
        if (dr == -1 && caps.ReverseIndex) vertical = "\x1bM";
    }
    std::string horizontal;
    if (dc != 0 && column == 0) {
        horizontal = "\r";
    } else if (dc != 0) {
        std::string fromStart(1, '\r');
        fromStart += Csi(column, 'C');
        horizontal = Shorter(dc > 0 ? Csi(dc, 'C') : Csi(-dc, 'D'), fromStart);
        if (caps.ColumnAddress) horizontal = Shorter(horizontal, Csi(column + 1, 'G'));
        if (dc < 0 && caps.BackspaceLeft) horizontal = Shorter(horizontal, std::string(-dc, '\b'));
    }
    return Shorter(absolute, vertical + horizontal);
}

// What Sgr and Move send, counted without building it: the search weighs
// far more choices than it keeps. Run checks the two agree on every update.
std::size_t Digits(int n) { return n < 10 ? 1 : n < 100 ? 2 : 3; }
std::size_t CsiBytes(int n) { return n == 1 ? 3 : 3 + Digits(n); }

std::size_t SgrBytes(int from, int to) {
    if (from == to) return 0;
    const std::size_t background = ((to >> 4) & 0x0F) < 8 ? 2 : 3, blinking = to >> 8;
    if (from == UnknownSgr) return 3 + 2 + (blinking ? 2 : 0) + 3 + background;  // ESC [ 0 ; 5 ; fg ; bg m
    std::size_t digits = 0, parameters = 0;
    if ((from ^ to) & 0x100) digits += blinking ? 1 : 2, ++parameters;
    if ((from ^ to) & 0x0F) digits += 2, ++parameters;
    if ((from ^ to) & 0xF0) digits += background, ++parameters;
    return 3 + digits + (parameters - 1);
}

std::size_t MoveBytes(const platform::TerminalCapabilities& caps, bool known, int from, int to) {
    if (known && from == to) return 0;
    const int row = to / Columns, column = to % Columns;
    const std::size_t absolute =
        row == 0 && column == 0 ? 3 : 3 + Digits(row + 1) + (column ? 1 + Digits(column + 1) : 0);
    if (!known) return absolute;
    const int dr = row - from / Columns, dc = column - from % Columns;
    std::size_t vertical = 0;
    if (dr != 0) {
        vertical = CsiBytes(dr > 0 ? dr : -dr);
        if (caps.RowAddress) vertical = std::min(vertical, CsiBytes(row + 1));
        if (dr > 0 && caps.LineFeedDown) vertical = std::min<std::size_t>(vertical, dr);
        if (dr == -1 && caps.ReverseIndex) vertical = 2;
    }
    std::size_t horizontal = 0;
    if (dc != 0 && column == 0) {
        horizontal = 1;
    } else if (dc != 0) {
        horizontal = std::min(CsiBytes(dc > 0 ? dc : -dc), 1 + CsiBytes(column));
        if (caps.ColumnAddress) horizontal = std::min(horizontal, CsiBytes(column + 1));
        if (dc < 0 && caps.BackspaceLeft) horizontal = std::min<std::size_t>(horizontal, -dc);
    }
    return std::min(absolute, vertical + horizontal);
}

class Search {
  public:
    // From the screen `from` to `to`; with no `from`, every cell is written.
    Search(const std::uint8_t* from, bool fromBlink, const std::uint8_t* to, bool blink,
           const platform::TerminalCapabilities& caps)
        : caps_(caps), best_(StateCount, Never), parent_(StateCount, NoParent), reached_(CellCount) {
        for (int i = 0; i < CellCount; ++i) {
            looks_[i] = LookOf(to, i, blink);
            changed_[i] = from == nullptr || !(LookOf(from, i, fromBlink) == looks_[i]);
            sameBefore_[i] = i % Columns != 0 && looks_[i - 1] == looks_[i] ? sameBefore_[i - 1] + 1 : 0;
        }
        nextChanged_[CellCount] = CellCount;
        int nextText = 7, nextChangedText = 7;
        for (int i = CellCount - 1; i >= 0; --i) {
            nextChanged_[i] = changed_[i] ? i : nextChanged_[i + 1];
            const bool rowGoesOn = i % Columns != Columns - 1;
            sameAfter_[i] = rowGoesOn && looks_[i + 1] == looks_[i] ? sameAfter_[i + 1] + 1 : 0;
            sameToEnd_[i] = i == CellCount - 1 || (looks_[i + 1] == looks_[i] && sameToEnd_[i + 1]);
            textAfter_[i] = nextText;
            changedTextAfter_[i] = nextChangedText;
            if (looks_[i].Blank) continue;
            nextText = looks_[i].Foreground | looks_[i].Blinking << 8;
            if (changed_[i]) nextChangedText = nextText;
        }
    }

    // The cheapest bytes from a terminal in state `start`, after `lead` has
    // been sent; `end` is the state they leave the terminal in.
    std::string Run(const FloorTerminal& start, const std::string& lead, FloorTerminal& end) {
        Jump(start.CursorKnown, start.Cursor, 0, start.SgrKnown ? start.Sgr : UnknownSgr, lead.size(),
             NoParent, [&] { return lead; });
        for (int i = 0; i < CellCount; ++i)
            for (int sgr : reached_[i]) Step(i, sgr);
        end = done_;
        std::vector<const std::string*> steps{&doneStep_};
        for (std::uint32_t s = doneParent_; s != NoParent; s = parent_[s]) steps.push_back(&step_[s]);
        std::string bytes;
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) bytes += **it;
        if (bytes.size() != doneBytes_) throw std::logic_error("the floor's counted and sent bytes differ");
        return bytes;
    }

  private:
    static constexpr std::size_t StateCount = static_cast<std::size_t>(CellCount) * SgrStates;
    static constexpr std::uint32_t NoParent = Never;
    static std::uint32_t State(int cell, int sgr) {
        return static_cast<std::uint32_t>(cell * SgrStates + sgr);
    }

    // A state reached for `bytes` in all, from `parent` by the step `make()` builds.
    template <typename Make>
    void Reach(int cell, int sgr, std::size_t bytes, std::uint32_t parent, Make make) {
        const std::uint32_t s = State(cell, sgr);
        if (best_[s] == Never) reached_[cell].push_back(sgr);
        if (bytes >= best_[s]) return;
        best_[s] = static_cast<std::uint32_t>(bytes);
        parent_[s] = parent;
        step_[s] = make();
    }

    template <typename Make>
    void Finish(std::size_t bytes, int sgr, bool cursorKnown, int cursor, std::uint32_t parent, Make make) {
        if (bytes >= doneBytes_) return;
        doneBytes_ = bytes;
        doneParent_ = parent;
        doneStep_ = make();
        done_ = {sgr != UnknownSgr, sgr == UnknownSgr ? 0 : sgr, cursorKnown, cursor};
    }

    // The cells before `frontier` are done and the cursor is on `cursor` (if
    // known), the step `make()` builds having been sent since `parent`: the
    // cursor moves on to the next changed cell, or to an unchanged one
    // shortly before it to write the cells between again. A repeat or an
    // erase through the next changed cell may also start further back in
    // the run of cells that look like it, where the cursor gets cheaply:
    // at the run's first cell, or in the cursor's own column.
    template <typename Make>
    void Jump(bool known, int cursor, int frontier, int sgr, std::size_t bytes, std::uint32_t parent,
              Make make) {
        const int next = nextChanged_[frontier];
        if (next == CellCount) return Finish(bytes, sgr, known, cursor, parent, make);
        auto to = [&](int k) {
            Reach(k, sgr, bytes + MoveBytes(caps_, known, cursor, k), parent,
                  [&] { return make() + Move(caps_, known, cursor, k); });
        };
        const int nearest = std::max(frontier, next - LongestMove);
        for (int k = nearest; k <= next; ++k) to(k);
        const int runStart = std::max(frontier, next - sameBefore_[next]);
        if (runStart >= nearest) return;
        to(runStart);
        const int underCursor = next - next % Columns + cursor % Columns;
        if (known && underCursor > runStart && underCursor < nearest) to(underCursor);
    }

    // The step `make()` builds wrote the cells up to `last`, and the cursor
    // went on after them.
    template <typename Make>
    void Written(int last, int sgr, std::size_t bytes, std::uint32_t parent, Make make) {
        if (last % Columns == Columns - 1)
            Jump(false, 0, last + 1, sgr, bytes, parent, make);
        else
            Reach(last + 1, sgr, bytes, parent, make);
    }

    // The colours to write a cell in, from those in force: as they are, if
    // they show it. A blank needs only its background: it keeps the
    // foreground in force, or sets with it that of the text written next
    // (the next text on the screen, or the next that changed).
    std::vector<int> ColoursFor(int cell, int sgr) const {
        const Look& look = looks_[cell];
        if (Shows(sgr, look)) return {sgr};
        if (!look.Blank) return {look.Sgr()};
        std::vector<int> choices{textAfter_[cell] | look.Background << 4};
        if (changedTextAfter_[cell] != textAfter_[cell])
            choices.push_back(changedTextAfter_[cell] | look.Background << 4);
        if (sgr != UnknownSgr) choices.push_back((sgr & ~0xF0) | look.Background << 4);
        return choices;
    }

    void Step(int cell, int sgr) {
        const std::uint32_t here = State(cell, sgr);
        const std::size_t bytes = best_[here];
        const Look& look = looks_[cell];
        if (!changed_[cell]) Jump(true, cell, cell + 1, sgr, bytes, here, [] { return std::string(); });
        const std::string_view glyph = platform::GlyphBytes(look.Glyph, true);
        const bool ascii = glyph.size() == 1 && static_cast<unsigned char>(glyph[0]) < 0x80;
        for (int colours : ColoursFor(cell, sgr)) {
            const std::size_t base = bytes + SgrBytes(sgr, colours);
            // The step: the colours, then what it does.
            auto then = [&](std::string_view action) { return Sgr(sgr, colours) + std::string(action); };
            Written(cell, colours, base + glyph.size(), here, [&] { return then(glyph); });
            if (ascii && caps_.RepeatCharacter)
                for (int more = 1; more <= sameAfter_[cell]; ++more)
                    Written(cell + more, colours, base + 1 + CsiBytes(more), here,
                            [&] { return then(std::string(glyph) + Csi(more, 'b')); });
            if (!look.Blank || !caps_.EraseInColour) continue;
            // Erasing leaves the cursor where it is. Erasing past the last
            // changed blank of the run gains nothing.
            const int blanks = sameAfter_[cell] + 1;
            if (caps_.EraseCharacters)
                for (int n = 1; n <= blanks; ++n) {
                    if (!changed_[cell + n - 1]) continue;
                    Jump(true, cell, cell + n, colours, base + CsiBytes(n), here,
                         [&] { return then(Csi(n, 'X')); });
                }
            if (caps_.EraseLine && (cell + blanks) % Columns == 0)
                Jump(true, cell, cell + blanks, colours, base + 3, here, [&] { return then("\x1b[K"); });
            if (caps_.EraseBelow && sameToEnd_[cell])
                Finish(base + 3, colours, true, cell, here, [&] { return then("\x1b[J"); });
        }
    }

    const platform::TerminalCapabilities& caps_;
    std::array<Look, CellCount> looks_{};
    std::array<bool, CellCount> changed_{};
    std::array<int, CellCount + 1> nextChanged_{};
    // The cells after this one in its row that look the same, and before it.
    std::array<int, CellCount> sameAfter_{}, sameBefore_{};
    std::array<bool, CellCount> sameToEnd_{};
    // The foreground and blinking of the next cell with a glyph, and of the
    // next such cell that changed.
    std::array<int, CellCount> textAfter_{}, changedTextAfter_{};
    std::vector<std::uint32_t> best_, parent_;
    std::unordered_map<std::uint32_t, std::string> step_;  // of the states reached
    std::vector<std::vector<int>> reached_;
    std::size_t doneBytes_ = Never;
    std::uint32_t doneParent_ = NoParent;
    std::string doneStep_;
    FloorTerminal done_;
};

}  // namespace

std::string LeastUpdate(FloorTerminal& terminal, const std::uint8_t* from, bool fromBlink,
                        const std::uint8_t* to, bool blink, const platform::TerminalCapabilities& caps) {
    if (from != nullptr) {
        Search search(from, fromBlink, to, blink, caps);
        return search.Run(terminal, {}, terminal);
    }
    if (!caps.EraseInColour) {
        // The clear leaves the terminal's own colours, which no cell has.
        Search search(nullptr, false, to, blink, caps);
        return search.Run({}, "\x1b[0m\x1b[2J", terminal);
    }
    // Unknown content: cleared first, in whichever background leads to the
    // fewest bytes, with the first text's foreground.
    int text = 7;
    for (int i = CellCount - 1; i >= 0; --i) {
        const Look look = LookOf(to, i, blink);
        if (!look.Blank) text = look.Foreground | look.Blinking << 8;
    }
    std::string least;
    FloorTerminal leastEnd;
    for (int bg = 0; bg < (blink ? 8 : 16); ++bg) {
        std::array<std::uint8_t, CellCount * 2> cleared{};
        for (int i = 0; i < CellCount; ++i)
            cleared[i * 2] = ' ', cleared[i * 2 + 1] = static_cast<std::uint8_t>(bg << 4);
        const int sgr = text | bg << 4;
        FloorTerminal end;
        Search search(cleared.data(), blink, to, blink, caps);
        std::string bytes = search.Run({true, sgr, false, 0}, Sgr(UnknownSgr, sgr) + "\x1b[2J", end);
        if (least.empty() || bytes.size() < least.size()) least = std::move(bytes), leastEnd = end;
    }
    terminal = leastEnd;
    return least;
}

std::size_t ColourlessDiffBytes(const std::uint8_t* from, const std::uint8_t* to) {
    std::size_t bytes = 0;
    bool inRun = false;
    for (int i = 0; i < CellCount; ++i) {
        const bool changed = from[i * 2] != to[i * 2] || from[i * 2 + 1] != to[i * 2 + 1];
        if (changed) {
            if (!inRun)
                bytes +=
                    4 + Number(i / Columns + 1).size() + Number(i % Columns + 1).size();  // ESC [ r ; c H
            bytes += platform::GlyphBytes(to[i * 2], true).size();
        }
        inRun = changed && i % Columns != Columns - 1;
    }
    return bytes;
}

}  // namespace bench
