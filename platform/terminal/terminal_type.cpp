// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal_type.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>

// The X/Open terminfo functions, from the system's libtinfo. Where the
// curses development files are not installed, the build declares them here
// itself: only the run-time library is needed.
#ifdef VESTRAN_HAVE_TERM_H
#include <term.h>
namespace {
using TerminfoEntry = TERMINAL;
}
#else
extern "C" {
struct term;
int setupterm(const char* term, int fd, int* error);
int tigetflag(const char* name);
int tigetnum(const char* name);
char* tigetstr(const char* name);
struct term* set_curterm(struct term* entry);
int del_curterm(struct term* entry);
}
namespace {
using TerminfoEntry = struct term;
}
#endif

namespace platform {

namespace {

bool Flag(const char* name) { return tigetflag(name) > 0; }

// A string capability as the terminal gets it: nullopt-like empty for one
// the entry lacks, padding ("$<5>", for terminals of the 1980s) dropped.
std::string String(const char* name) {
    const char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    std::string out;
    for (const char* p = s; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end != nullptr) {
                p = end;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

bool Has(const char* name) {
    const char* s = tigetstr(name);
    return s != nullptr && s != reinterpret_cast<const char*>(-1);
}

TerminalCapabilities FromEntry() {
    TerminalCapabilities caps;
    caps.Known = true;
    caps.AddressesCursor = Has("cup");
    caps.Colours = Has("setaf") ? tigetnum("colors") : 0;
    if (caps.Colours < 0) caps.Colours = 0;
    caps.EraseInColour = Flag("bce");
    caps.EnterAlternateScreen = String("smcup");
    caps.LeaveAlternateScreen = String("rmcup");
    if (caps.EnterAlternateScreen.empty() || caps.LeaveAlternateScreen.empty())
        caps.EnterAlternateScreen.clear(), caps.LeaveAlternateScreen.clear();
    caps.CursorVisibility = Has("civis") && Has("cnorm");
    caps.ShowCursor = caps.CursorVisibility ? String("cnorm") : std::string();
    caps.CursorShapes = Has("Ss");
    // DECSCUSR 0 is the shape the user chose for the terminal; the Se of
    // xterm's entries (a steady block) would overrule that choice.
    caps.ResetCursorShape = caps.CursorShapes ? "\x1b[0 q" : std::string();
    // The renderer sends these moves in their ANSI form: an entry with
    // another form of them is taken not to have them.
    caps.ColumnAddress = String("hpa") == "\x1b[%i%p1%dG";
    caps.RowAddress = String("vpa") == "\x1b[%i%p1%dd";
    caps.LineFeedDown = String("cud1") == "\n";
    caps.BackspaceLeft = String("cub1") == "\b";
    caps.ReverseIndex = String("ri") == "\x1bM";
    caps.InsertCharacter = Has("ich") || Has("ich1");
    caps.AutoMargins = Flag("am");
    caps.DeferredWrap = Flag("xenl");
    caps.EraseLine = String("el") == "\x1b[K";
    caps.EraseBelow = String("ed") == "\x1b[J";
    caps.EraseCharacters = Has("ech");
    caps.RepeatCharacter = Has("rep");
    return caps;
}

}  // namespace

TerminalCapabilities ReadTerminalCapabilities(const char* term) {
    TerminalCapabilities caps;
    if (term == nullptr || *term == '\0') return caps;
    const std::string_view name = term;
    caps.XtermLike = name.substr(0, 5) == "xterm";
    if (name == "dumb") {
        caps.AddressesCursor = false;
        return caps;
    }
    if (name.find('/') != std::string_view::npos || name[0] == '.')
        return caps;  // no entry can have that name
    int error = 0;
    if (setupterm(term, STDOUT_FILENO, &error) != 0) return caps;  // not in the database, or no database
    const bool xtermByName = caps.XtermLike;
    caps = FromEntry();
    caps.XtermLike = xtermByName || Flag("XT");
    // The entry is read: the library's copy goes.
    del_curterm(set_curterm(nullptr));
    return caps;
}

bool TerminalTypeAddressesCursor(const char* term) { return ReadTerminalCapabilities(term).AddressesCursor; }

}  // namespace platform
