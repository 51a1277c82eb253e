// SPDX-License-Identifier: MIT
// Version 1.12 kept its style and its bulletins as text, with colours written
// as a backquote, a foreground and a background letter. These conversions
// turn that text into the current records once, while an upgrade runs.
#include "vestran/store/upgrade.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/pc/runerror.h"
#include "platform/pc/text.h"
#include "style/dates.h"
#include "style/style.h"
#include "vestran/state/home.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace store {

namespace dos = platform::dos;
using platform::CheckIo;

using state::ConversionColour;

namespace {

constexpr std::size_t MaxLine = 255;

// "0"-"9", "A"-"F" (and "a"-"f" where lower case is allowed); anything else
// is 0.
int HexValue(char c, bool lowerCaseToo) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (lowerCaseToo && c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

// One unit of converted markup: a colour change (two bytes) or a character.
// A line is cut between units, never inside a colour change.
using Units = std::vector<std::string>;

Units ConvertUnits(std::string_view line) {
    Units units;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '`' && i + 2 < line.size()) {
            char fgChar = line[i + 1];
            char bgChar = line[i + 2];
            int fg = (fgChar == 'X' || fgChar == 'x') ? (ConversionColour & 0x0F) : HexValue(fgChar, true);
            int bg = (bgChar == 'X' || bgChar == 'x') ? (ConversionColour >> 4) : HexValue(bgChar, false);
            // The old background was a single decimal digit.
            if (bg >= 10) bg = 0;
            ConversionColour = static_cast<std::uint8_t>(bg * 16 + fg);
            units.push_back(std::string{'\0', static_cast<char>(ConversionColour)});
            i += 2;
            continue;
        }
        units.emplace_back(1, c);
    }
    return units;
}

// The whole units of a converted line that fit in limit bytes.
std::string Join(const Units& units, std::size_t limit) {
    std::string out;
    for (const auto& unit : units) {
        if (out.size() + unit.size() > limit) break;
        out += unit;
    }
    return out;
}

// 1 to 15 for "1"-"9" and "A"-"F", 0 for anything else.
std::uint8_t ColourDigit(const std::string& line, std::size_t position) {
    if (position >= line.size()) return 0;
    return static_cast<std::uint8_t>(HexValue(line[position], false));
}

std::uint8_t DecimalByte(const std::string& line) {
    std::size_t begin = line.find_first_not_of(' ');
    std::size_t end = line.find_last_not_of(' ');
    if (begin == std::string::npos) return 0;
    unsigned value = 0;
    for (std::size_t i = begin; i <= end; ++i) {
        char c = line[i];
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > 255) return 0;
    }
    return static_cast<std::uint8_t>(value);
}

bool TwoDigits(std::string_view text, int& value) {
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') return false;
    value = (text[0] - '0') * 10 + (text[1] - '0');
    return true;
}

// "MmmDD-YY" of the 1900s; anything else is today.
style::DayNumber ParseOldDate(const std::string& text) {
    if (text.size() != 8) return style::ClockToday();
    int month = 0;
    for (int m = 1; m <= 12; ++m) {
        if (text.compare(0, 3, style::MonthNames[m]) == 0) month = m;
    }
    int day = 0;
    int year = 0;
    if (month == 0 || !TwoDigits(std::string_view(text).substr(3, 2), day) || day >= 32 ||
        !TwoDigits(std::string_view(text).substr(6, 2), year)) {
        return style::ClockToday();
    }
    return style::DateToDayNumber(year + 1900, month, day);
}

// One old bulletin as it is read.
struct PendingBulletin {
    IndexEntry Entry{};
    BulletinBody Body{};
    int LinesRead = 0;     // body lines of the old text, also those that do not fit
    std::string LastLine;  // the last of them, converted
};

void Finish(PendingBulletin& b) {
    // The old program stored its signature as the last body line; the
    // current one adds the signature itself when compiling.
    if (b.LinesRead > 0 && b.LinesRead <= BodyLines && b.LastLine.find("--- ") != std::string::npos) {
        --b.Entry.LineCount;
    }
}

}  // namespace

std::string ConvertOldColours(std::string_view line, std::size_t limit) {
    return Join(ConvertUnits(line), limit < MaxLine ? limit : MaxLine);
}

int ConvertStyle112(const std::string& homeDirectory, const std::string& styleFileName) {
    dos::TextFile in;
    int rc = dos::OpenText(in, homeDirectory + state::OldStylesFileName);
    if (rc != dos::error::None) return rc;

    style::StyleRecord style{};
    style.DatePicture = "MmmDD-YY";

    std::string line;
    for (int n = 1; n <= 4 && !dos::Eof(in); ++n) {
        CheckIo(dos::ReadLine(in, line, MaxLine));
        switch (n) {
            case 1: style.DefaultColour = ColourDigit(line, 1); break;
            case 2: style.MaxSubjectLength = DecimalByte(line); break;
            case 3: style.PauseString = ConvertOldColours(line, platform::StrN<100>::Capacity); break;
            case 4: style.TitleBarColour = ColourDigit(line, 0); break;
        }
    }

    // The template: each line and its line end, as far as the record holds
    // them. Later lines are still converted so the shared colour moves on as
    // it did in the old text.
    ConversionColour = 0x07;
    std::size_t length = 0;
    bool full = false;
    while (!dos::Eof(in)) {
        CheckIo(dos::ReadLine(in, line, MaxLine));
        Units units = ConvertUnits(line);
        if (full) continue;
        std::string bytes = Join(units, MaxLine);
        if (length + bytes.size() <= style::TemplateCapacity) {
            std::memcpy(style.Template + length, bytes.data(), bytes.size());
            length += bytes.size();
        } else {
            // The last line that does not fit whole keeps its leading units.
            std::string part = Join(units, style::TemplateCapacity - length);
            std::memcpy(style.Template + length, part.data(), part.size());
            length += part.size();
            full = true;
            continue;
        }
        if (length == style::TemplateCapacity) {
            full = true;
            continue;
        }
        style.Template[length++] = 13;
    }
    style.TemplateLength.set(static_cast<std::uint16_t>(length));
    CheckIo(dos::CloseText(in));

    style.Title = "Default";
    style.Creator = "Unknown";
    CheckIo(style::WriteStyleFile(homeDirectory + platform::TrimRight(styleFileName), style));
    return 0;
}

namespace {

// Converts the old text at sourcePath into new index and data files. Both
// are written beside their targets and put in place only once whole, the
// index first: until the data file is in place a restart finds the
// conversion unfinished and runs it again from the kept text.
void ConvertOldText(const std::string& homeDirectory, const std::string& sourcePath, bool keepSource) {
    const std::string datPath = homeDirectory + state::DataFileName;
    const std::string oldPath = homeDirectory + state::OldDataFileName;
    const std::string idxPath = homeDirectory + state::IndexFileName;

    dos::TextFile in;
    CheckIo(dos::OpenText(in, sourcePath));
    dos::File data;
    dos::File index;
    CheckIo(dos::BeginReplace(data, datPath, sizeof(BulletinBody)));
    CheckIo(dos::BeginReplace(index, idxPath, sizeof(IndexEntry)));

    int n = 0;
    PendingBulletin b;
    // Bulletins past the table's room are left in VESTRAN.OLD only.
    auto finishPending = [&] {
        if (n == 0 || n > MaxBulletins) return;
        Finish(b);
        CheckIo(dos::WriteRecords(data, &b.Body));
        CheckIo(dos::WriteRecords(index, &b.Entry));
    };

    std::string line;
    while (!dos::Eof(in)) {
        CheckIo(dos::ReadLine(in, line, MaxLine));
        if (line.empty()) continue;
        if (line[0] == ':') {
            finishPending();
            b = PendingBulletin{};
            ++n;
            b.Entry.DataRecord = static_cast<std::uint8_t>(n <= MaxBulletins ? n : 0);
            b.Entry.Subject = std::string_view(line).substr(1);
            std::string dateText;
            if (!dos::Eof(in)) CheckIo(dos::ReadLine(in, dateText, MaxLine));
            b.Entry.Date.set(ParseOldDate(dateText));
            continue;
        }
        // Lines before the first bulletin are not part of any; their colour
        // codes still move the shared colour, as the old text reads on.
        std::string converted = line == "^" ? std::string() : ConvertOldColours(line, BodyLineCapacity);
        if (n == 0) continue;
        ++b.LinesRead;
        b.LastLine = converted;
        if (b.LinesRead <= BodyLines) {
            b.Entry.LineCount = static_cast<std::uint8_t>(b.LinesRead);
            b.Body.Lines[b.LinesRead - 1] = converted;
        }
    }
    finishPending();
    CheckIo(dos::CloseText(in));
    CheckIo(dos::ReadyToCommit(data));
    CheckIo(dos::ReadyToCommit(index));

    if (keepSource) {
        // DOS will not rename over an existing file: a VESTRAN.OLD left by
        // an earlier attempt makes way for this one.
        int rc = dos::Rename(sourcePath, oldPath);
        if (rc == dos::error::AccessDenied) {
            CheckIo(dos::Erase(oldPath));
            rc = dos::Rename(sourcePath, oldPath);
        }
        CheckIo(rc);
    }
    CheckIo(dos::CommitReplace(index));
    CheckIo(dos::CommitReplace(data));
}

}  // namespace

int ConvertData112(const std::string& homeDirectory) {
    const std::string datPath = homeDirectory + state::DataFileName;
    dos::TextFile probe;
    int rc = dos::OpenText(probe, datPath);
    if (rc != dos::error::None) return rc;
    CheckIo(dos::CloseText(probe));
    ConvertOldText(homeDirectory, datPath, true);
    return 0;
}

void ConvertData112IfNeeded(const std::string& homeDirectory) {
    const std::string datPath = homeDirectory + state::DataFileName;
    dos::File probe;
    const int rc = dos::Reset(probe, datPath, 1);
    if (rc == dos::error::None) {
        long size = 0;
        CheckIo(dos::RecordCount(probe, size));
        CheckIo(dos::Close(probe));
        // Current data files are whole bodies; anything else is the 1.12 text.
        if (size % sizeof(BulletinBody) != 0) CheckIo(ConvertData112(homeDirectory));
        return;
    }
    if (rc != dos::error::FileNotFound) CheckIo(rc);
    // No data file: an upgrade cut short after the text was kept as
    // VESTRAN.OLD. Without that either there is nothing to convert.
    const std::string oldPath = homeDirectory + state::OldDataFileName;
    dos::TextFile old;
    const int oldRc = dos::OpenText(old, oldPath);
    if (oldRc == dos::error::FileNotFound) return;
    CheckIo(oldRc);
    CheckIo(dos::CloseText(old));
    ConvertOldText(homeDirectory, oldPath, false);
}

}  // namespace store
