// SPDX-License-Identifier: MIT
// Bulletin styles: one 1180-byte StyleRecord per *.VSS file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/pc/strn.h"

namespace style {

using platform::LE16;
using platform::StrN;

constexpr std::size_t TemplateCapacity = 1025;

struct StyleRecord {
    std::uint8_t Reserved0;
    StrN<15> Title;
    StrN<15> Creator;
    StrN<100> PauseString;  // colour markup
    StrN<14> DatePicture;
    std::uint8_t MaxSubjectLength;  // 20-62
    std::uint8_t DefaultColour;     // 1-15
    std::uint8_t TitleBarColour;    // 0 none, 1-7 background of the title bar
    std::uint8_t StyleFlags;        // bit 0 WackyStart
    LE16 TemplateLength;            // at most 1025
    std::uint8_t Template[TemplateCapacity];
};
static_assert(sizeof(StyleRecord) == 1180);
static_assert(offsetof(StyleRecord, Title) == 1);
static_assert(offsetof(StyleRecord, Creator) == 17);
static_assert(offsetof(StyleRecord, PauseString) == 33);
static_assert(offsetof(StyleRecord, DatePicture) == 134);
static_assert(offsetof(StyleRecord, MaxSubjectLength) == 149);
static_assert(offsetof(StyleRecord, DefaultColour) == 150);
static_assert(offsetof(StyleRecord, TitleBarColour) == 151);
static_assert(offsetof(StyleRecord, StyleFlags) == 152);
static_assert(offsetof(StyleRecord, TemplateLength) == 153);
static_assert(offsetof(StyleRecord, Template) == 155);

constexpr int WackyStart = 0;  // bit of StyleFlags

// The template bytes in use (TemplateLength clamped to the record).
inline std::size_t TemplateBytes(const StyleRecord& s) {
    std::size_t n = s.TemplateLength.get();
    return n > TemplateCapacity ? TemplateCapacity : n;
}

// A zeroed record with the default fields: "Default Style" by "Orvel
// Kastamir", its 38-byte pause string and 194-byte template.
StyleRecord DefaultStyle();

// Reads the first record of a style file: the DOS error of the open or of
// the read (100 when the file holds no whole record), 0 when the record was
// read. opened tells the two apart. A damaged template length is clamped to
// the record.
[[nodiscard]] int ReadStyleRecord(const std::string& path, StyleRecord& style, bool& opened);
// The same, for callers to whom a file that cannot be read is as good as
// none: false when it cannot be opened or holds no whole record.
[[nodiscard]] bool ReadStyleFile(const std::string& path, StyleRecord& style);
// Replaces a style file with one record (DOS error code).
[[nodiscard]] int WriteStyleFile(const std::string& path, const StyleRecord& style);

}  // namespace style
