// SPDX-License-Identifier: MIT
#include "platform/pc/text.h"

namespace platform {

// Pads, trims, repeats, splices, upper-cases and percent-encodes byte strings. Padding, trimming,
// repeating and splicing hold their results to MaxText characters. Upper-casing keeps the length
// of its input, and percent-encoding adds three characters for each byte, neither with a cut.
std::string LimitText(std::string text) {
    if (text.size() > MaxText) text.resize(MaxText);
    return text;
}

std::string PadRight(std::string_view text, int width) {
    if (width < 0) width = 0;
    if (width > static_cast<int>(MaxText)) width = MaxText;
    // Width is exact, not a minimum: "abcde" at width 3 becomes "abc", and "ab" becomes "ab" with
    // one blank.
    std::string s(text.substr(0, static_cast<std::size_t>(width)));
    if (s.size() < static_cast<std::size_t>(width)) s.append(width - s.size(), ' ');
    return LimitText(std::move(s));
}

std::string PadLeft(std::string_view text, int width) {
    if (width < 0) width = 0;
    // Narrowed first, so that the text stays right-justified.
    if (width > static_cast<int>(MaxText)) width = MaxText;
    // Text that is too long loses its right end here too: "12345" at width 3 gives "123".
    std::string s(text.substr(0, static_cast<std::size_t>(width)));
    if (s.size() < static_cast<std::size_t>(width)) s.insert(0, width - s.size(), ' ');
    return LimitText(std::move(s));
}

// Only blanks go; a tab or line end at the end stays and shields the blanks before it.
std::string TrimRight(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ') --end;
    return LimitText(std::string(text.substr(0, end)));
}

void ReplaceAt(std::string& text, int position, int count, std::string_view replacement) {
    // Delete: nothing when the position lies outside the text; the count
    // stops at the end of the text.
    if (position >= 1 && static_cast<std::size_t>(position) <= text.size() && count > 0) {
        // "abcdef" with position 3, count 2 and replacement "XYZ" becomes "abef" here, then
        // "abXYZef" after the insert.
        text.erase(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(count));
    }
    // Insert: a position before the text inserts at its start, one beyond
    // it appends.
    std::size_t at = position < 1 ? 0 : static_cast<std::size_t>(position - 1);
    // Measured against the text as shortened by the erase; insert throws for an index beyond the
    // end.
    if (at > text.size()) at = text.size();
    text.insert(at, replacement);
    if (text.size() > MaxText) text.resize(MaxText);
}

std::string RepeatChar(char ch, int count) {
    if (count <= 0) return {};
    if (count > static_cast<int>(MaxText)) count = MaxText;
    return std::string(static_cast<std::size_t>(count), ch);
}

std::uint8_t UpperCaseChar(std::uint8_t ch) {
    // Lower and upper case lie 32 apart in ASCII: 'a' is 97, 'A' is 65.
    return ch >= 'a' && ch <= 'z' ? static_cast<std::uint8_t>(ch - 32) : ch;
}

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(UpperCaseChar(static_cast<std::uint8_t>(c)));
    return out;
}

void AppendPercentEncoded(std::string& out, std::string_view bytes) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += '%';
        // The unsigned copy keeps both indexes within 0 to 15: byte E9h gives "%E9". Letters and
        // digits are encoded as well, 'A' as "%41".
        out += Hex[b >> 4];
        out += Hex[b & 15];
    }
}

}  // namespace platform
