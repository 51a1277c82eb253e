// SPDX-License-Identifier: MIT
// Bulletin text in and out of the editor as plain text files: import (Alt-1),
// export (Alt-2), and a whole edit in an external editor program through the
// exchange file VESTRAN.TMP.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "vestran/state/home.h"
#include "vestran/store/bulletins.h"

namespace editor {

// The exchange file, in the current directory.
using state::ExchangeFileName;

// Asks for a file name and replaces the body with the file's first 22 lines,
// each in the current colour. The text on screen stays when the file cannot
// be read.
void ImportText(store::IndexEntry& entry, store::BulletinBody& body);
// Asks for a file name (HomeDirectory + BULLETIN.ASC offered) and writes the
// body's text without its colours, one line per row, in code page 437.
void ExportText(store::IndexEntry& entry, store::BulletinBody& body);
// Hands the body's text to the configured external editor and takes back
// what it left in the exchange file, without colours. True when at least one
// line came back; the lines are then also on screen.
[[nodiscard]] bool RunExternalEditor(store::IndexEntry& entry, store::BulletinBody& body);
// What the external editor left in the exchange file, taken back after it
// ended well: at most 22 lines, each through the import's filter, without colours,
// trailing empty lines dropped, drawn into the EditArea in the style's
// default colour; the file is removed once read. False, with "No bulletin
// entered!" in the box, when it is gone, unreadable or holds no text.
[[nodiscard]] bool ReadBackExchangeFile(store::IndexEntry& entry, store::BulletinBody& body);

// ---- The text conversions behind them ----

// The export file name offered: BULLETIN.ASC in the home directory, as a
// path the 46-character field can hold (from the current directory when
// the whole one is too long), or empty when there is none.
std::string OfferedExportName();
// A line's characters without its colour changes.
std::string PlainText(std::string_view markup);
// The next (at most 22) lines of an open text file as code page 437, each
// at most 255 characters. With utf8 set, text that is valid UTF-8 and holds
// characters beyond ASCII is converted (a character the code page lacks
// becomes "?", a byte order mark is dropped); anything else is taken as code
// page 437 bytes. 0 or a DOS error code.
[[nodiscard]] int ReadTextLines(platform::dos::TextFile& file, bool utf8, std::vector<std::string>& lines);
// Why a file could not be read or made, for the box: the DOS error in
// words and the Linux path the name came to ("Path not found: /x/y.txt"),
// centred in the 46 cells under the name field, the path's start left out
// where the whole does not fit.
std::string FailureReason(int dosError, std::string_view name);
// An imported line, or one the external editor gave back, as it is stored
// (after the colour change of an import): form feeds removed, cut to 76
// characters, ESC turned into a backquote, 00h into a blank.
std::string ImportedLine(std::string_view text);

}  // namespace editor
