// SPDX-License-Identifier: MIT
// The one piece of state the whole style editor shares: the style being
// edited, where its file lives and what it is called.
#pragma once

#include <string>

#include "style/style.h"

namespace editvss {

struct EditedStyle {
    style::StyleRecord Record{};
    // Prefix for opening, listing and writing style files: empty for the
    // current directory, otherwise ending in a path separator.
    std::string Directory;
    // The file name without ".VSS"; the extension is added whenever the file
    // is opened or written.
    std::string Name = "DEFAULT";
    // The file the record was read from, as it was opened; empty for a style
    // that came from no file (the defaults, "Create New"). The save field
    // holds only eight characters of a name cut at its first dot, so a save
    // that keeps the field as it was goes here, and only here is a file
    // replaced without the overwrite question.
    std::string LoadedPath;
};

extern EditedStyle CurrentStyle;

// The style a new file gets, byte for byte the one vestran creates.
void SetDefaultStyle(style::StyleRecord& record);

enum class StyleLoad {
    Read,        // the record came from the file
    Absent,      // no such file (or directory): the defaults are in the record
    Unreadable,  // the file is there but cannot be opened: the record is untouched
};

// Reads the first record of a style file into record. A file that is not
// there gives the defaults; one that holds less than a whole record ends the
// program with a run-time error (100). dosError gets the reason of a failed
// open.
[[nodiscard]] StyleLoad LoadStyleOrDefaults(const std::string& path, style::StyleRecord& record,
                                            int* dosError = nullptr);

}  // namespace editvss
