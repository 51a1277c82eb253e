// SPDX-License-Identifier: MIT
// Colour markup: the byte format of body lines, templates and pause strings.
// Byte 0 + attribute is a colour change; "|F nn" a blank run, "|H nn" an
// erase run, "|" + letter a placeholder (templates); "!" c and "@" c the
// subject repeats (templates); every other byte is itself.
//
// Everything that reads markup walks it with ReadMarkupElement and decides
// for itself what each element means on its medium: the news writers, the
// screen, the template preview and the width measure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "style/dates.h"
#include "style/style.h"

namespace style {

enum class MarkupKind : std::uint8_t {
    Char,    // a byte that stands for itself
    Colour,  // 00h + attribute
    Code,    // "|" + a letter that is not a run
    Run,     // "|F", "|f", "|H" or "|h", normally with a two-digit count
    Repeat,  // "!" or "@" + the character repeated (templates only)
    CutOff,  // 00h, "|", "!" or "@" as the last byte: its operand is missing
};

struct MarkupElement {
    MarkupKind Kind = MarkupKind::Char;
    // Char: the byte; Colour: the attribute; Code and Run: the letter;
    // Repeat and CutOff: the lead byte.
    std::uint8_t Byte = 0;
    std::uint8_t Fill = 0;  // Repeat: the character repeated
    // Run: the count; -1 when the letter is not followed by two digits.
    int Count = -1;
    // Run: fewer than two bytes follow the letter.
    bool CountCut = false;
    std::size_t Length = 1;  // the bytes the element takes
};

// The element that starts at markup[pos] (pos inside the markup). "!" and
// "@" are repeats only in templates; elsewhere they are characters.
MarkupElement ReadMarkupElement(std::string_view markup, std::size_t pos, bool templateMode);

// The markup of a colour change to this attribute.
inline std::string Colour(std::uint8_t attr) { return std::string{'\0', static_cast<char>(attr)}; }

// What a template's placeholders stand for.
struct TemplateValues {
    const StyleRecord* Style = nullptr;
    std::string_view Subject;
    DayNumber Date = 0;    // the bulletin's
    DayNumber Newest = 0;  // the newest bulletin's
    std::string_view BbsName;
};

// The text of "|" + letter (either case) in a template; empty for a letter
// that is no placeholder.
std::string PlaceholderText(std::uint8_t letter, const TemplateValues& values);

// Draws one line of markup at the console cursor; "|N" shows the newest
// bulletin's date through the date picture.
void DrawMarkupLine(std::string_view markup, DayNumber newest, std::string_view datePicture);

}  // namespace style
