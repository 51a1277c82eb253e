// Whether the terminal can show the screen at all. The programs draw by
// moving the cursor; a terminal that cannot (TERM=dumb: an editor's shell
// buffer, a printing terminal) would get a stream of escape sequences.
#pragma once

namespace platform {

// False for a terminal type (TERM's value) that cannot address the cursor:
// "dumb", or a terminfo entry without cursor addressing. A type the
// terminfo database does not know (SyncTERM and other BBS terminals are
// often missing from it), and TERM not set at all, are taken for the ANSI
// terminal they nearly always are.
bool TerminalTypeAddressesCursor(const char* term);

}  // namespace platform
