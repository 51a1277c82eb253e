// Conversion of version 1.12 text data: the style file VESTRAN.STL into a
// style record, and the text VESTRAN.DAT into VESTRAN.IDX and VESTRAN.DAT
// (the old file kept as VESTRAN.OLD). Both run only while an upgrade from
// 1.12 is under way.
#pragma once

#include <string>

namespace store {

// Reads VESTRAN.STL in homeDirectory and writes styleFileName there as one
// style record. 0 when written; the DOS error code when VESTRAN.STL cannot
// be opened (nothing is written then).
int ConvertStyle112(const std::string& homeDirectory, const std::string& styleFileName);

// Turns the text VESTRAN.DAT in homeDirectory into new index and data files,
// keeping the old text as VESTRAN.OLD. 0 when converted; the DOS error code
// when VESTRAN.DAT cannot be opened (nothing is done then).
int ConvertData112(const std::string& homeDirectory);

}  // namespace store
