// SPDX-License-Identifier: MIT
// Conversion of version 1.12 text data: the style file VESTRAN.STL into a
// style record, and the text VESTRAN.DAT into VESTRAN.IDX and VESTRAN.DAT
// (the old file kept as VESTRAN.OLD). Both run only while an upgrade from
// 1.12 is under way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace store {

// One line of old text as colour markup: each colour code becomes 00h and
// its attribute, other characters stay. Cut to limit bytes (at most 255),
// never inside a colour change.
std::string ConvertOldColours(std::string_view line, std::size_t limit = 255);

// Reads VESTRAN.STL in homeDirectory and writes styleFileName there as one
// style record. 0 when written; the DOS error code when VESTRAN.STL cannot
// be opened (nothing is written then).
[[nodiscard]] int ConvertStyle112(const std::string& homeDirectory, const std::string& styleFileName);

// Turns the text VESTRAN.DAT in homeDirectory into new index and data files,
// keeping the old text as VESTRAN.OLD. 0 when converted; the DOS error code
// when VESTRAN.DAT cannot be opened (nothing is done then).
[[nodiscard]] int ConvertData112(const std::string& homeDirectory);
// What start-up runs during an upgrade: ConvertData112 when VESTRAN.DAT is
// not whole bodies, or, when there is no VESTRAN.DAT but a VESTRAN.OLD, the
// conversion of an earlier start that was cut short, run again from it.
// Any I/O error ends the run (RunError).
void ConvertData112IfNeeded(const std::string& homeDirectory);

}  // namespace store
