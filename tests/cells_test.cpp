// SPDX-License-Identifier: MIT
// The terminal the web page and the picture are drawn from: colours as the
// news writers send them, line drawing, header art placed by cursor moves,
// the 80-column wrap and its fix-up, scrolling and clear screens.
#include "vestran/news/cells.h"

#include <gtest/gtest.h>

#include <string>

#include "vestran/news/writers.h"

using namespace news;
using namespace std::string_literals;

namespace {

std::string Text(const CellRow& row) {
    std::string s;
    for (int c = 0; c < UsedColumns(row); ++c) s += static_cast<char>(row[c].Char);
    return s;
}

// Every colour change the writers send draws in the colour they meant
// (the ANSI file carries no bright background: bit 7 is left out).
TEST(Cells, EveryWriterColourChangeDrawsItsAttribute) {
    for (int from = 0; from < 0x80; ++from) {
        AnsiTerminal t;
        FeedAnsi(t, SgrSequence(0x07, static_cast<std::uint8_t>(from)));
        ASSERT_EQ(DrawingAttr(t), from) << "from 07h to " << from;
        const AnsiTerminal start = t;
        for (int to = 0; to < 0x100; ++to) {
            if (to == from) continue;  // the writers send nothing then
            t = start;
            FeedAnsi(t, SgrSequence(static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to)));
            ASSERT_EQ(DrawingAttr(t), to & 0x7F) << "from " << from << " to " << to;
        }
    }
}

TEST(Cells, ColourCodesOfAnsiEditors) {
    struct Case {
        std::string sgr;
        int attr;
    };
    const Case cases[] = {
        {"\x1b[0m", 0x07},       {"\x1b[m", 0x07},
        {"\x1b[1;31m", 0x0C},    {"\x1b[34;43m", 0x61},
        {"\x1b[5;47;30m", 0xF0}, {"\x1b[1;5;37;41m", 0xCF},
        {"\x1b[7m", 0x70},       {"\x1b[1;32m\x1b[22m", 0x02},
        {"\x1b[94;101m", 0xC9},  {"\x1b[31;44m\x1b[39;49m", 0x07},
    };
    for (const Case& c : cases) {
        AnsiTerminal t;
        FeedAnsi(t, c.sgr + "X");
        EXPECT_EQ(t.Rows.at(0)[0].Attr, c.attr) << c.sgr.substr(1);
        EXPECT_EQ(t.Rows[0][0].Char, 'X');
    }
}

// Box characters and the PC's picture glyphs stay the bytes they are; the
// terminal's own controls do their job and draw nothing.
TEST(Cells, LineDrawingAndControlBytes) {
    const auto rows =
        DrawAnsi("\xDA\xC4\xC4\xBF\r\n\xB3\x01\x7F\xB3\r\n\xC0\xC4\xC4\xD9\r\nab\bc\tT\a\x00z"s);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(Text(rows[0]), "\xDA\xC4\xC4\xBF");
    EXPECT_EQ(Text(rows[1]), "\xB3\x01\x7F\xB3");
    EXPECT_EQ(Text(rows[2]), "\xC0\xC4\xC4\xD9");
    EXPECT_EQ(Text(rows[3]), "ac      Tz");
}

// Header art as an ANSI editor saves it: positioned by cursor moves, some
// runs painted, the cursor saved and put back.
TEST(Cells, HeaderArtWithCursorMoves) {
    const std::string art =
        "\x1b[2J\x1b[1;1H\x1b[1;33;44m+\x1b[6C+"  // row 1: corners 7 apart
        "\x1b[3;1H\x1b[s"                         // row 3 saved
        "\x1b[2;4H\x1b[0;31mX\x1b[2DY"            // row 2: Y over col 3, X at 4
        "\x1b[u\x1b[32mZ\x1b[A\x1b[5C\x1b[K"      // Z on row 3, erase rest of row 2 from col 7
        "\x1b[10;78Habcde"                        // wraps onto row 11
        "\x1b[99A\x1b[99B!"                       // stops at the screen's edges
        "\x1b[255D\x1b[?7h\x1b[?33l";             // move to column 1, modes: nothing drawn
    AnsiTerminal t;
    FeedAnsi(t, art);
    const auto& r = t.Rows;
    ASSERT_EQ(r.size(), 25u);
    EXPECT_EQ(Text(r[0]), "+      +");
    EXPECT_EQ(r[0][0].Attr, 0x1E);
    EXPECT_EQ(r[0][1].Attr, 0x07) << "a cursor move paints nothing";
    EXPECT_EQ(Text(r[1]), "  YX");
    EXPECT_EQ(r[1][2].Attr, 0x04);
    EXPECT_EQ(Text(r[2]), "Z");
    EXPECT_EQ(r[2][0].Attr, 0x02);
    EXPECT_EQ(Text(r[9]).substr(77), "abc");
    EXPECT_EQ(Text(r[10]), "de");
    EXPECT_EQ(Text(r[24]), "  !");
    EXPECT_EQ(t.Column, 0);
    EXPECT_EQ(t.Row, 24);
}

// A line of exactly 80 columns has wrapped already; the writers' fix-up (a
// blank, up, CR LF) brings the next line right under it, on black and on a
// coloured background.
TEST(Cells, LineOfEightyColumnsAndTheWrapFixUp) {
    const std::string line(80, '\xCD');
    {
        const auto rows = DrawAnsi(line + " \x1b[A\r\n" + "next\r\n");
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(Text(rows[0]), line);
        EXPECT_EQ(Text(rows[1]), "next");
    }
    {
        AnsiTerminal t;
        FeedAnsi(t, "\x1b[44m" + line + " \x1b[40m\x1b[A\r\n\x1b[K\x1b[44m" + "n");
        ASSERT_EQ(t.Rows.size(), 2u);
        EXPECT_EQ(UsedColumns(t.Rows[0]), 80);
        EXPECT_EQ(t.Rows[0][79].Attr, 0x17);
        EXPECT_EQ(t.Rows[1][0], (Cell{'n', 0x17}));
        EXPECT_EQ(UsedColumns(t.Rows[1]), 1) << "the fix-up's painted blank is erased again";
    }
    // Without the fix-up a CR LF after the 80th column leaves an empty row.
    const auto rows = DrawAnsi(line + "\r\nnext");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(UsedColumns(rows[1]), 0);
}

// The news is longer than a screen: rows that scroll off stay on the page,
// cursor moves stay within the screen, a clear screen goes on below.
TEST(Cells, ScrollingAndClearScreen) {
    std::string news = "\x1b[2J";
    for (int i = 1; i <= 30; ++i) news += "line " + std::to_string(i) + "\r\n";
    AnsiTerminal t;
    FeedAnsi(t, news);
    EXPECT_EQ(t.Top, 6);
    FeedAnsi(t, "\x1b[99A*\x1b[1;10H#");
    EXPECT_EQ(Text(t.Rows[6]), "*ine 7   #");
    FeedAnsi(t, "\x1b[30;1Hend\x1b[2J");
    EXPECT_EQ(t.Row, 31) << "a fresh screen below the last row drawn";
    FeedAnsi(t, "after\x1b[2J");
    const auto rows = DrawAnsi(news + "\x1b[2J");
    EXPECT_EQ(rows.size(), 30u) << "a clear screen at the end adds nothing to the page";
    EXPECT_EQ(Text(t.Rows[31]), "after");
    // A clear screen in a colour paints the whole fresh screen.
    EXPECT_EQ(DrawAnsi("x\x1b[41m\x1b[2J").size(), 26u);
}

// However much a stream draws, the page keeps its first rows only.
TEST(Cells, ThePageKeepsItsFirstRowsOnly) {
    std::string lines;
    for (int i = 0; i < MaxPageRows + 100; ++i) lines += std::to_string(i) + "\r\n";
    const auto rows = DrawAnsi(lines);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(MaxPageRows));
    EXPECT_EQ(Text(rows.back()), std::to_string(MaxPageRows - 1));
    // Clear screens in colour each paint a screen of their own.
    EXPECT_EQ(DrawAnsi("\x1b[44m" + std::string(1000, '\x0c')).size(), static_cast<std::size_t>(MaxPageRows));
}

// Sequences split between calls, unfinished or overlong ones never show.
TEST(Cells, BrokenSequencesDrawNothingOfThemselves) {
    AnsiTerminal t;
    FeedAnsi(t, "a\x1b[1;3");
    FeedAnsi(t, "1mb\x1b[" + std::string(60, '1') + "c\x1b");
    FeedAnsi(t, "[\rd");
    EXPECT_EQ(Text(t.Rows[0]), "db");
    EXPECT_EQ(t.Rows[0][1].Attr, 0x0C);
}

}  // namespace
