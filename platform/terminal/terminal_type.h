// SPDX-License-Identifier: MIT
// What the terminal can do, from its terminfo entry. The programs draw by
// moving the cursor; a terminal that cannot (TERM=dumb: an editor's shell
// buffer, a printing terminal) would get a stream of escape sequences. The
// rest decides which of the renderer's ANSI sequences the terminal gets.
#pragma once

#include <string>

namespace platform {

struct TerminalCapabilities {
    // The terminfo database has an entry for the type. When it has not
    // (SyncTERM and other BBS terminals are often missing from it, or TERM
    // is not set at all), the terminal is taken for the ANSI colour terminal
    // it nearly always is: the values below.
    bool Known = false;
    bool AddressesCursor = true;  // cup
    // 16 or more: the bright colours have codes of their own (90-97,
    // 100-107). 8: a bright foreground is bold, a bright background shows
    // dark. Fewer: no colours; bold, reverse video and blinking show what
    // they can.
    int Colours = 16;
    bool EraseInColour = true;  // bce: erases in the background in force
    // smcup and rmcup, padding dropped; empty for a terminal that has none
    // (then the program draws over the shell's screen and clears it at the end).
    std::string EnterAlternateScreen = "\x1b[?1049h";
    std::string LeaveAlternateScreen = "\x1b[?1049l";
    bool CursorVisibility = true;               // civis and cnorm
    std::string ShowCursor = "\x1b[?25h";       // cnorm, as the end leaves it
    bool CursorShapes = true;                   // Ss (DECSCUSR)
    std::string ResetCursorShape = "\x1b[0 q";  // the user's own shape
    // The moves besides cup and the relative CSI A/B/C/D moves.
    bool ColumnAddress = true;     // hpa: CSI n G
    bool RowAddress = false;       // vpa: CSI n d, which not every BBS terminal has
    bool LineFeedDown = true;      // cud1 is LF
    bool BackspaceLeft = true;     // cub1 is BS
    bool ReverseIndex = true;      // ri is ESC M
    bool InsertCharacter = true;   // ich or ich1: CSI n @
    bool AutoMargins = true;       // am: writing the last column wraps
    bool DeferredWrap = false;     // xenl: ... only at the next character
    bool EraseLine = true;         // el: CSI K
    bool EraseBelow = false;       // ed: CSI J
    bool EraseCharacters = false;  // ech: CSI n X
    bool RepeatCharacter = false;  // rep: CSI n b
    // An xterm-like emulator (the entry's XT flag, or a TERM of xterm's
    // family): it may take a request to resize its window (CSI 8;r;c t).
    bool XtermLike = false;
};

// The capabilities of a terminal type (TERM's value). "dumb", and an entry
// without cursor addressing, cannot address the cursor.
TerminalCapabilities ReadTerminalCapabilities(const char* term);

// Whether a terminal of this type can show the screen at all.
bool TerminalTypeAddressesCursor(const char* term);

}  // namespace platform
