// SPDX-License-Identifier: MIT
// The one reader of colour markup: each element kind, its operand and its
// length, at the ends of the markup as well as in the middle.
#include <gtest/gtest.h>

#include <string>

#include "style/markup.h"

namespace {

using namespace std::string_literals;
using style::MarkupKind;

// Checks the markup reader one element at a time, and the text that template placeholders turn
// into. Each table row gives some markup, a starting position and whether template rules apply,
// followed by everything the reader should report. Positions at the very end of the markup matter
// most, since an element may be cut short there.
struct ReaderCase {
    std::string Markup;
    std::size_t Pos;
    bool Template;
    MarkupKind Kind;
    // The attribute for a colour change, otherwise the character itself with its case kept: "|d"
    // gives 'd', not 'D'.
    int Byte;
    int Fill;
    // The two-digit count of a run, or -1 when there is none: "|F07" gives 7.
    int Count;
    // Set when the markup ends before two characters could follow the run letter, as in "|F0". In
    // "|F7x" both are there but are not digits, so it stays false.
    bool CountCut;
    // How many bytes the element takes up. "|F7x" takes 2, which leaves "7x" to be read as text.
    std::size_t Length;
};

TEST(MarkupReader, EachElementWithItsOperandAndLength) {
    // clang-format off
    const ReaderCase cases[] = {
        {"a",            0, false, MarkupKind::Char,   'a',  0,  -1, false, 1},
        {"\0\x4F"s "x",  0, false, MarkupKind::Colour, 0x4F, 0,  -1, false, 2},
        {"\0\0"s,        0, false, MarkupKind::Colour, 0,    0,  -1, false, 2},  // black on black
        {"x\0"s,         1, false, MarkupKind::CutOff, 0,    0,  -1, false, 1},
        {"|D",           0, true,  MarkupKind::Code,   'D',  0,  -1, false, 2},
        {"|d",           0, false, MarkupKind::Code,   'd',  0,  -1, false, 2},
        {"|",            0, true,  MarkupKind::CutOff, '|',  0,  -1, false, 1},
        {"|F07",         0, false, MarkupKind::Run,    'F',  0,   7, false, 4},
        {"|h12x",        0, true,  MarkupKind::Run,    'h',  0,  12, false, 4},
        {"|F7x",         0, false, MarkupKind::Run,    'F',  0,  -1, false, 2},  // one digit is no count
        {"|F0",          0, false, MarkupKind::Run,    'F',  0,  -1, true,  2},  // count cut off
        {"|F",           0, false, MarkupKind::Run,    'F',  0,  -1, true,  2},
        {"!=",           0, true,  MarkupKind::Repeat, '!',  '=', -1, false, 2},
        {"@-",           0, true,  MarkupKind::Repeat, '@',  '-', -1, false, 2},
        {"@",            0, true,  MarkupKind::CutOff, '@',  0,  -1, false, 1},
        {"@-",           0, false, MarkupKind::Char,   '@',  0,  -1, false, 1},  // repeats are template-only
        {"!",            0, false, MarkupKind::Char,   '!',  0,  -1, false, 1},
        {"\r",           0, true,  MarkupKind::Char,   13,   0,  -1, false, 1},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Prints the markup with its zero and control bytes escaped, so that a failing row can be
        // recognised.
        SCOPED_TRACE(testing::PrintToString(c.Markup) + " at " + std::to_string(c.Pos));
        const style::MarkupElement e = style::ReadMarkupElement(c.Markup, c.Pos, c.Template);
        EXPECT_EQ(e.Kind, c.Kind);
        EXPECT_EQ(e.Byte, c.Byte);
        EXPECT_EQ(e.Fill, c.Fill);
        EXPECT_EQ(e.Count, c.Count);
        EXPECT_EQ(e.CountCut, c.CountCut);
        EXPECT_EQ(e.Length, c.Length);
    }
}

TEST(MarkupReader, PlaceholdersInEitherCase) {
    style::StyleRecord s = style::DefaultStyle();
    // Wider than "News" by four, so the padded forms get four blanks, after the text for L and
    // before it for R.
    s.MaxSubjectLength = 8;
    s.DatePicture = "DD/MM/YY";
    // Keeps a pointer to the style, which must therefore outlive it. The two dates are a day
    // apart, so mixing up D and N would show.
    const style::TemplateValues v{&s, "News", style::DateToDayNumber(2026, 12, 25),
                                  style::DateToDayNumber(2026, 12, 24), "The Board"};
    EXPECT_EQ(style::PlaceholderText('B', v), "The Board");
    EXPECT_EQ(style::PlaceholderText('d', v), "25/12/26");
    EXPECT_EQ(style::PlaceholderText('N', v), "24/12/26");
    EXPECT_EQ(style::PlaceholderText('l', v), "News    ");
    EXPECT_EQ(style::PlaceholderText('R', v), "    News");
    EXPECT_EQ(style::PlaceholderText('s', v), "News");
    EXPECT_EQ(style::PlaceholderText('V', v), "1.20");
    EXPECT_EQ(style::PlaceholderText('Z', v), "");
}

}  // namespace
