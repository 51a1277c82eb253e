// SPDX-License-Identifier: MIT
#include "style/style.h"

#include <cstring>
#include <string>

#include "platform/dos/dos.h"

namespace style {

namespace {

// Markup pieces of the default record.
std::string Attr(std::uint8_t a) { return std::string{'\0', static_cast<char>(a)}; }

std::string DefaultPauseString() {
    return Attr(5) + "Press " + Attr(14) + "[" + Attr(13) + "ENTER" + Attr(14) + "] " + Attr(5) +
           "to continue...";
}

// Three lines, 79 columns each with a 62-column subject and an 8-character
// date: a subject box and a date box side by side.
std::string DefaultTemplate() {
    const char dbl = static_cast<char>(205), sgl = static_cast<char>(196);
    const char dblLeft = static_cast<char>(213), dblRight = static_cast<char>(184);
    const char bar = static_cast<char>(179);
    const char cornerLeft = static_cast<char>(192), cornerRight = static_cast<char>(217);
    std::string t;
    t += Attr(9) + " " + dblLeft + std::string(64, dbl) + dblRight;
    t += Attr(5) + dblLeft + std::string(10, dbl) + dblRight + "\r";
    t += Attr(9) + " " + bar + " " + Attr(11) + "|L " + Attr(9) + bar;
    t += Attr(5) + bar + " " + Attr(13) + "|D " + Attr(5) + bar + "\r";
    t += Attr(9) + " " + cornerLeft + std::string(64, sgl) + cornerRight;
    t += Attr(5) + cornerLeft + std::string(10, sgl) + cornerRight + "\r";
    return t;
}

}  // namespace

StyleRecord DefaultStyle() {
    StyleRecord s{};  // every byte zero
    s.Title = "Default Style";
    s.Creator = "Orvel Kastamir";
    s.PauseString = DefaultPauseString();
    s.DatePicture = "MmmDD-YY";
    s.MaxSubjectLength = 62;
    s.DefaultColour = 15;
    s.TitleBarColour = 4;
    s.StyleFlags = 0;
    std::string t = DefaultTemplate();
    std::memcpy(s.Template, t.data(), t.size());
    s.TemplateLength.set(static_cast<std::uint16_t>(t.size()));
    return s;
}

int ReadStyleRecord(const std::string& path, StyleRecord& style, bool& opened) {
    namespace dos = platform::dos;
    dos::File f;
    const int openError = dos::Reset(f, path, sizeof(StyleRecord));
    opened = openError == dos::error::None;
    if (!opened) return openError;
    StyleRecord read;
    if (const int rc = dos::ReadRecords(f, &read, 1); rc != dos::error::None) return rc;
    // Nothing that writes style files stores a longer template; a damaged
    // length must not make anyone read past the record.
    if (read.TemplateLength.get() > TemplateCapacity) {
        read.TemplateLength.set(static_cast<std::uint16_t>(TemplateCapacity));
    }
    style = read;
    return dos::error::None;
}

bool ReadStyleFile(const std::string& path, StyleRecord& style) {
    bool opened = false;
    return ReadStyleRecord(path, style, opened) == platform::dos::error::None;
}

int WriteStyleFile(const std::string& path, const StyleRecord& style) {
    // Through a side file: a failed write leaves the earlier style intact.
    return platform::dos::ReplaceWholeFile(path, &style, sizeof style);
}

}  // namespace style
