// SPDX-License-Identifier: MIT
// Video memory to terminal bytes. The renderer remembers what the terminal
// shows (a shadow of every cell, the colours in force, the cursor) and sends
// only what changed: changed cells, joined into runs, the cheapest cursor
// move between them, an SGR only where the colours change. It is pure: it
// writes into a byte sink, once per frame, so tests need no terminal.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/pc/video.h"
#include "platform/terminal/terminal_type.h"

namespace platform {

using ByteSink = std::function<void(std::string_view)>;

struct Renderer {
    // UTF-8 glyphs through the CP437 table; otherwise raw CP437 bytes for a
    // terminal that speaks the code page itself (BBS terminals).
    bool Utf8 = true;
    // What the terminal has: only those sequences are sent. Where it erases
    // in the colours in force (bce), a whole redraw clears to the screen's
    // commonest blank and skips those cells instead of sending every blank.
    TerminalCapabilities Caps;
    int TerminalColumns = ScreenColumns;
    int TerminalRows = ScreenRows;

    // What the terminal shows. A cell's look is its glyph byte and the
    // colours it appears in (so turning blinking off redraws exactly the
    // cells whose bit 7 means something else now).
    bool ShadowValid = false;
    std::array<std::uint32_t, ScreenColumns * ScreenRows> Shadow{};
    bool NoticeShown = false;  // the terminal is too small and says so

    // The terminal's colours and cursor as far as they are known.
    bool SgrKnown = false;
    std::uint32_t Sgr = 0;
    bool CursorKnown = false;
    int CursorRow = 0, CursorColumn = 0;  // from 0
    int CursorVisible = -1;               // -1 unknown
    int CursorShape = -1;                 // -1 unknown, else the DECSCUSR number
};

// Sends what brings the terminal from what it shows to the screen in cells
// (the 4000 bytes of page 0) and the BIOS cursor and blink state. The sink
// is called once with the whole frame, or not at all when nothing changed.
void RenderFrame(Renderer& renderer, const std::uint8_t* cells, const BiosVideoState& bios,
                 const ByteSink& sink);

// Whether a terminal of this type (TERM's value) erases in the colours in
// force, for a type terminfo does not know. GNU screen does not unless told
// to ("defbce on"), and sets TERM to screen or screen.*; tmux, which does,
// says so in TMUX whatever its TERM.
bool ErasesInColour(const char* term, bool insideTmux);

// The terminal's content is unknown (after a child program or a resize): the
// next frame redraws every cell.
void ForgetTerminal(Renderer& renderer);
void SetTerminalSize(Renderer& renderer, int columns, int rows);

// The text a terminal too small for the screen shows instead.
std::string SmallTerminalNotice(int columns, int rows);
// What is left on the shell's screen after the program was ended there.
std::string SmallTerminalEnd(int columns, int rows);
// True when PC key bytes (an extended key is 0 and its scan code) hold Esc
// or Ctrl-C: at the notice, they end the program.
bool LeavesAtNotice(std::string_view keys);
// The xterm window operation that asks for a text area of this size.
std::string ResizeRequest(int columns, int rows);

// The screen as it is left on the normal screen when the program ends or
// hands the terminal to a child: rows 1 to the row above the cursor, and the
// cursor's row when it holds text, each with its trailing blanks on black
// dropped, ending in an SGR reset and CR LF. Attribute 07h is the terminal's
// own colours there, so plain text reads as the shell's does.
// Colours as the terminal has them (16, 8, or none below 8).
std::string ScreenForShell(const std::uint8_t* cells, const BiosVideoState& bios, bool utf8,
                           int colours = 16);

// The bytes that show one CP437 character: UTF-8, or the raw byte with the
// control bytes (00h-1Fh, 7Fh) replaced by a printable look-alike.
std::string_view GlyphBytes(std::uint8_t ch, bool utf8);

// The SGR parameters of a PC attribute ("37;44", "5;97;41"), blinking on or off.
std::string SgrParameters(std::uint8_t attr, bool blink);

}  // namespace platform
