// SPDX-License-Identifier: MIT
// Reader of the screen pictures in pictures/*/*.pic (the format is described in
// pictures/README.md). The cruncher turns what it reads into image bytes, and
// the image test reads the same pictures to check those bytes, so both use
// this one reader. Header-only: the cruncher is built before any library.
#pragma once

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pc/cp437.h"

namespace picture {

// Turns the text of a picture file into a grid of CP437 characters and a matching grid of
// attribute bytes, with their place on the 80 x 25 screen. ReadPicture loads the file and hands
// its text to ParsePicture, which walks the lines once and fills a Picture. Colour codes are
// looked up while an attribute row is read, so colour lines must stand above the attributes, just
// as at and size must stand above both grids. CharAt, AttrAt and Offset check nothing themselves
// and rely on a parse that returned true.
struct Picture {
    std::string Name;    // C++ identifier of the image
    std::string Source;  // file it came from, for messages
    int Row = 0;         // top-left cell, from 1
    int Column = 0;
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Chars;  // Width * Height, CP437, row by row
    // Attribute bytes in the same layout as Chars, so one index serves both.
    std::vector<std::uint8_t> Attrs;

    // Byte offset of the top-left cell in text video memory, at two bytes a cell and 80 cells a
    // row. Row 3, column 5 gives (2 * 80 + 4) * 2 = 328. Row and Column must be set first: their
    // default 0 would give a negative number before the cast.
    std::size_t Offset() const { return static_cast<std::size_t>(((Row - 1) * 80 + (Column - 1)) * 2); }
    // Here x and y count from 0 inside the image, unlike Row and Column, which count from 1 on the
    // screen.
    std::uint8_t CharAt(int x, int y) const { return Chars[static_cast<std::size_t>(y * Width + x)]; }
    std::uint8_t AttrAt(int x, int y) const { return Attrs[static_cast<std::size_t>(y * Width + x)]; }
};

namespace detail {

// The name is pasted into generated C++ as a variable name, so it may hold letters, digits and
// underscores, with no digit in front.
inline bool IsIdentifier(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// Takes "1F" or "1Fh"; a single digit is refused. "1Fh" loses its h, then gives 1 * 16 + 15 = 31.
// On failure value is left as it was.
inline bool ParseHexByte(const std::string& s, std::uint8_t& value) {
    std::string digits = s;
    if (digits.size() == 3 && (digits[2] == 'h' || digits[2] == 'H')) digits.pop_back();
    if (digits.size() != 2) return false;
    unsigned v = 0;
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        v = v * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                               ? c - '0'
                                               : (std::toupper(c) - 'A' + 10));
    }
    value = static_cast<std::uint8_t>(v);
    return true;
}

// Files are opened in binary mode, so a CR LF ending leaves its CR on the line. It would make an
// attribute row one code too wide.
inline void StripCarriageReturn(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

}  // namespace detail

// Reads one picture from text. On a fault returns false with a message that
// names the line.
inline bool ParsePicture(const std::string& text, const std::string& sourceName, Picture& out,
                         std::string& error) {
    out = Picture{};
    out.Source = sourceName;
    std::map<char, std::uint8_t> colours;
    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            detail::StripCarriageReturn(line);
            lines.push_back(line);
        }
    }
    // Returns false so that a caller can write return fail(...). Indexes count from 0 and the
    // message counts from 1.
    auto fail = [&](std::size_t lineIndex, const std::string& what) {
        error = sourceName + ":" + std::to_string(lineIndex + 1) + ": " + what;
        return false;
    };

    bool havePicture = false, haveAttributes = false, haveAt = false, haveSize = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::istringstream words(line);
        std::string keyword;
        // Skips blank lines and comments. The rows of a grid are taken further down and never
        // reach this test, so a row may be blank or begin with #.
        if (!(words >> keyword) || keyword[0] == '#') continue;

        if (keyword == "image") {
            if (!(words >> out.Name) || !detail::IsIdentifier(out.Name))
                return fail(i, "image needs a C++ identifier");
        } else if (keyword == "at") {
            // Only the corner is tested here, since size may still follow; whether the whole image
            // fits is decided at the end.
            if (!(words >> out.Row >> out.Column) || out.Row < 1 || out.Row > 25 || out.Column < 1 ||
                out.Column > 80)
                return fail(i, "at needs a row 1-25 and a column 1-80");
            haveAt = true;
        } else if (keyword == "size") {
            if (!(words >> out.Width >> out.Height) || out.Width < 1 || out.Height < 1)
                return fail(i, "size needs a width and a height");
            haveSize = true;
        } else if (keyword == "colour" || keyword == "color") {
            std::string code, hex;
            std::uint8_t value = 0;
            if (!(words >> code >> hex) || code.size() != 1 ||
                !std::isgraph(static_cast<unsigned char>(code[0])) || !detail::ParseHexByte(hex, value))
                return fail(i, "colour needs a one-character code and two hex digits");
            // A second meaning for a code is refused, as it would change the colours of later rows
            // only.
            if (colours.count(code[0])) return fail(i, std::string("colour code ") + code + " given twice");
            colours[code[0]] = value;
        } else if (keyword == "picture" || keyword == "attributes") {
            if (!haveAt || !haveSize) return fail(i, "at and size must come before the picture");
            // The rows are lines i + 1 to i + Height, so the last index must exist. With the
            // keyword at index 5 and Height 3, rows 6 to 8 need at least 9 lines.
            if (i + static_cast<std::size_t>(out.Height) >= lines.size())
                return fail(i, keyword + " needs " + std::to_string(out.Height) + " rows");
            bool isPicture = keyword == "picture";
            if (isPicture ? havePicture : haveAttributes) return fail(i, keyword + " given twice");
            std::vector<std::uint8_t>& layer = isPicture ? out.Chars : out.Attrs;
            for (int y = 0; y < out.Height; ++y) {
                // Moves the outer loop's index too: a fault names the row itself, and parsing goes
                // on after the last row.
                const std::string& row = lines[++i];
                std::vector<std::uint8_t> cells;
                if (isPicture) {
                    // Trailing blanks may be dropped by an editor: short rows are
                    // filled with blanks.
                    for (std::size_t pos = 0; pos < row.size();) {
                        char32_t cp = platform::DecodeUtf8(row, pos);
                        int b = platform::UnicodeToCp437(cp);
                        if (b < 0 || cp == 0xFFFD) return fail(i, "character outside code page 437");
                        cells.push_back(static_cast<std::uint8_t>(b));
                    }
                    // Counts cells, not UTF-8 bytes, and must come before resize, which would
                    // silently cut a wide row.
                    if (cells.size() > static_cast<std::size_t>(out.Width))
                        return fail(i, "picture row wider than " + std::to_string(out.Width));
                    cells.resize(static_cast<std::size_t>(out.Width), 0x20);
                } else {
                    // No filling here: a blank cannot be a colour code, so a short row has no
                    // attribute to fall back on.
                    if (row.size() != static_cast<std::size_t>(out.Width))
                        return fail(i, "attribute row must be " + std::to_string(out.Width) + " codes wide");
                    for (char c : row) {
                        auto it = colours.find(c);
                        if (it == colours.end())
                            return fail(i, std::string("unknown colour code '") + c + "'");
                        cells.push_back(it->second);
                    }
                }
                layer.insert(layer.end(), cells.begin(), cells.end());
            }
            (isPicture ? havePicture : haveAttributes) = true;
        } else {
            return fail(i, "unknown keyword " + keyword);
        }
    }
    if (out.Name.empty()) return fail(0, "no image name");
    if (!havePicture || !haveAttributes) return fail(0, "needs both a picture and its attributes");
    // Finds the end of the last cell in bytes. A full screen gives (79 + 24 * 80) * 2 + 2 = 4000,
    // which just fits. The column test is needed as well, because a row running past column 80
    // would go on in the next screen row and still lie below 4000.
    if (out.Offset() + static_cast<std::size_t>(out.Width - 1 + (out.Height - 1) * 80) * 2 + 2 > 4000 ||
        out.Column - 1 + out.Width > 80)
        return fail(0, "the image does not fit on the screen at its place");
    return true;
}

// The path becomes the source name, so it opens the message of each fault, whether in reading or
// in parsing.
inline bool ReadPicture(const std::string& path, Picture& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParsePicture(text.str(), path, out, error);
}

}  // namespace picture
