// SPDX-License-Identifier: MIT
// Text written so that each BBS package shows it as typed: for every package
// and file kind, each leader, each code it reads in text and the glyph
// bytes, in the encoding that package was seen to show as typed, and what
// has none noted, alone and through the news writers; then the leader
// decided by the bytes that follow it in the file, whether text or the
// writer's own.
#include "vestran/news/literal.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "vestran/news/writers.h"

using namespace news;
using namespace std::string_literals;

namespace {

constexpr unsigned Ans = 1, Asc = 2, Avt = 4, All = Ans | Asc | Avt;

struct Case {
    BbsPackage Package;
    unsigned Kinds;
    std::string Typed;
    std::string Written;
    std::vector<std::string> Unwritten;  // what is still read as a code
    std::uint8_t Attr = 7;
};

std::string KindName(NewsKind k) {
    return k == NewsKind::Ansi ? "ANS" : k == NewsKind::Ascii ? "ASC" : "AVT";
}

// Every leader and code of every package, typed as a sysop would type it.
const std::vector<std::string> EveryCode = {
    "50%OFF",
    "%da",
    "50%DOWN",
    "|07",
    "|AO",
    "|@x",
    "|{pausescr}",
    "@DATE@",
    "@EXEC:x@",
    "%PA",
    "a\x01"
    "b",
    "a\x02"
    "b",
    "a\x03"
    "b",
    "a\x0F"
    "b",
    "a\x17"
    "b",
    "\x0B"
    "J",
};

const std::vector<Case> Cases = {
    // Synchronet: 01h ")" after every "@", and after "|" or 03h with a digit
    // (codes only with its extra attribute codes on); 01h as 01h "A".
    {BbsPackage::Synchronet, Ans | Asc, "@DATE@", "@\x01)DATE@\x01)", {}},
    {BbsPackage::Synchronet, Ans | Asc, "@EXEC:x@", "@\x01)EXEC:x@\x01)", {}},
    {BbsPackage::Synchronet, Ans | Asc, "a@b.org", "a@\x01)b.org", {}},
    {BbsPackage::Synchronet, Ans | Asc, "|07 |x", "|\x01)07 |x", {}},
    {BbsPackage::Synchronet,
     Ans,
     "a\x01"
     "b",
     "a\x01"
     "Ab",
     {}},
    {BbsPackage::Synchronet,
     Ans,
     "\x03"
     "1\x03"
     "x",
     "\x03\x01)1\x03x",
     {}},
    // Never sent to a caller without ANSI: written safe, and noted.
    {BbsPackage::Synchronet,
     Asc,
     "a\x01"
     "b",
     "a\x01"
     "Ab",
     {"\x01"}},
    {BbsPackage::Synchronet,
     Asc,
     "a\x03"
     "b",
     "a\x03"
     "b",
     {"\x03"}},
    {BbsPackage::Synchronet,
     Avt,
     "@DATE@ \x01"
     "b",
     "@DATE@ \x01"
     "b",
     {}},
    {BbsPackage::Synchronet, Ans | Asc, "50%OFF |AO \x0F \x17", "50%OFF |AO \x0F \x17", {}},
    // A 1Ah ends its display of the file: nothing can show it.
    {BbsPackage::Synchronet,
     Ans | Asc,
     "a\x1A"
     "b",
     "a\x1A"
     "b",
     {"\x1A"}},

    // ENiGMA½: "%" and two capitals, known or not; the ANSI file repeats
    // the colours in force, the ASCII file puts a NUL after the "%".
    {BbsPackage::Enigma, Ans, "50%OFF", "50%\x1b[37mOFF", {}},
    {BbsPackage::Enigma, Ans, "50%OFF", "50%\x1b[1mOFF", {}, 15},
    {BbsPackage::Enigma, Ans, "%DT", "%\x1b[34mDT", {}, 0x41},
    {BbsPackage::Enigma, Ans, "%DT", "%\x1b[0mDT", {}, 0},  // no colour set yet
    {BbsPackage::Enigma, Asc, "50%OFF", "50%\0OFF"s, {}},
    {BbsPackage::Enigma, Ans | Asc, "%da %Da 50% OFF %O", "%da %Da 50% OFF %O", {}},
    {BbsPackage::Enigma, Avt, "50%OFF", "50%OFF", {}},

    // WWIV: 03h 03h right after a "|" that makes a code; its colour bytes
    // show only at a line's end.
    {BbsPackage::Wwiv,
     Ans | Asc,
     "|07",
     "|\x03\x03"
     "07",
     {}},
    {BbsPackage::Wwiv, Ans | Asc, "|@x", "|\x03\x03@x", {}},
    {BbsPackage::Wwiv, Ans | Asc, "|{pausescr}", "|\x03\x03{pausescr}", {}},
    {BbsPackage::Wwiv, Ans | Asc, "|AO |7a |", "|AO |7a |", {}},
    {BbsPackage::Wwiv,
     Ans | Asc,
     "a\x03"
     "b",
     "a\x03"
     "b",
     {"\x03"
      "b"}},
    {BbsPackage::Wwiv,
     Ans | Asc,
     "a\x0F"
     "b",
     "a\x0F"
     "b",
     {"\x0F"
      "b"}},
    {BbsPackage::Wwiv, Ans | Asc, "a\x03\r\nb\x0F", "a\x03\r\nb\x0F", {}},
    {BbsPackage::Wwiv, Avt, "|07", "|07", {}},

    // Mystic: the bar of a code as its own "|PI".
    {BbsPackage::Mystic, Ans | Asc, "|07", "|PI07", {}},
    {BbsPackage::Mystic, Ans | Asc, "|AO|DA", "|PIAO|PIDA", {}},
    {BbsPackage::Mystic, Ans | Asc, "| a |x", "| a |x", {}},
    {BbsPackage::Mystic, Ans | Asc, "50%OFF @DATE@ \x03", "50%OFF @DATE@ \x03", {}},
    {BbsPackage::Mystic, Avt, "|07", "|07", {}},

    // Renegade: a NUL after "%" and two letters in either case, and after
    // "|" and a digit, in every file.
    {BbsPackage::Renegade, All, "50%OFF", "50%\0OFF"s, {}},
    {BbsPackage::Renegade, All, "%da", "%\0da"s, {}},
    {BbsPackage::Renegade, All, "50%DOWN", "50%\0DOWN"s, {}},
    {BbsPackage::Renegade,
     All,
     "|07",
     "|\0"
     "07"s,
     {}},
    {BbsPackage::Renegade, All, "50% off |x %1a", "50% off |x %1a", {}},

    // Classic: no way to write its codes as text; each is noted.
    {BbsPackage::Classic,
     All,
     "a\x02"
     "b\x03"
     "c\x17"
     "d",
     "a\x02"
     "b\x03"
     "c\x17"
     "d",
     {"\x02", "\x03", "\x17"}},
    {BbsPackage::Classic,
     All,
     "\x0B"
     "J \x0B"
     "x",
     "\x0B"
     "J \x0B"
     "x",
     {"\x0B"
      "J"}},
    {BbsPackage::Classic, All, "\x01 %PA %pa", "\x01 %PA %pa", {"\x01", "%PA"}},
    {BbsPackage::Classic, All, "50%OFF |07 @DATE@ \x0F", "50%OFF |07 @DATE@ \x0F", {}},
};

TEST(LiteralText, EachPackageAndFileGetsTheEncodingItShowsAsTyped) {
    for (const Case& c : Cases) {
        for (const NewsKind kind : {NewsKind::Ansi, NewsKind::Ascii, NewsKind::Avatar}) {
            const unsigned bit = kind == NewsKind::Ansi ? Ans : kind == NewsKind::Ascii ? Asc : Avt;
            if (!(c.Kinds & bit)) continue;
            SCOPED_TRACE(std::string(CodesOf(c.Package).Name) + " " + KindName(kind) + ": " + c.Typed);
            std::vector<UnwrittenCode> unwritten;
            EXPECT_EQ(WriteLiterally(c.Package, kind, c.Typed, c.Attr, &unwritten, CodesOf(c.Package).Pause),
                      c.Written);
            std::vector<std::string> texts;
            for (const UnwrittenCode& u : unwritten) texts.push_back(u.Text);
            EXPECT_EQ(texts, c.Unwritten);
        }
    }
}

// The same table through the news writers, as a body line is written (the
// writers' fast path included) and as plain text: each file gets its
// encoding, the line end after it as it is.
TEST(LiteralText, TheWritersGiveEachFileItsEncoding) {
    for (const Case& c : Cases) {
        for (const bool asMarkup : {true, false}) {
            SCOPED_TRACE(std::string(CodesOf(c.Package).Name) + (asMarkup ? " markup: " : " text: ") +
                         c.Typed);
            NewsOutputs out;
            std::string ascii, ansi, avatar;
            for (auto [o, memory] :
                 {std::pair{&out.Ascii, &ascii}, {&out.Ansi, &ansi}, {&out.Avatar, &avatar}}) {
                o->Enabled = true;
                o->Memory = memory;
            }
            out.CurrentAttr = c.Attr;
            WriteLiterallyFor(out, c.Package, CodesOf(c.Package).Pause);
            if (asMarkup)
                WriteMarkup(out, c.Typed, false);
            else
                WriteText(out, c.Typed, {TextSource::Body, 1, 1});
            WriteMarkup(out, "\r\n", false);
            FlushOutputs(out);
            for (const auto& [kind, bit, file] : {std::tuple{NewsKind::Ansi, Ans, &ansi},
                                                  {NewsKind::Ascii, Asc, &ascii},
                                                  {NewsKind::Avatar, Avt, &avatar}}) {
                if (c.Kinds & bit) {
                    EXPECT_EQ(*file, c.Written + "\r\n") << KindName(kind);
                }
            }
        }
    }
}

TEST(LiteralText, NoneWritesEveryCodeAsItIsAndNotesNothing) {
    for (const std::string& typed : EveryCode) {
        for (const NewsKind kind : {NewsKind::Ansi, NewsKind::Ascii, NewsKind::Avatar}) {
            std::vector<UnwrittenCode> unwritten;
            EXPECT_EQ(WriteLiterally(BbsPackage::None, kind, typed, 7, &unwritten), typed);
            EXPECT_TRUE(unwritten.empty());
        }
    }
}

TEST(LiteralText, TheClassicBoardsReadTheConfiguredPauseCodeInText) {
    std::vector<UnwrittenCode> unwritten;
    EXPECT_EQ(WriteLiterally(BbsPackage::Classic, NewsKind::Ansi, "Hit ^P now ^", 7, &unwritten, "^P"),
              "Hit ^P now ^");
    ASSERT_EQ(unwritten.size(), 1u);
    EXPECT_EQ(unwritten[0].Text, "^P");
}

TEST(LiteralText, WhatFollowsInTheFileDecidesNotWhatFollowsInTheText) {
    std::string out;
    // The ANSI file puts a colour's escape sequence between "%" and "OF":
    // no code there. The ASCII file has nothing between them: a code.
    LiteralText ansi(BbsPackage::Enigma, NewsKind::Ansi, "");
    ansi.Text('%', 7, 1, out);
    ansi.Code("\x1b[31m", out);
    ansi.Text('O', 1, 1, out);
    ansi.Text('F', 1, 1, out);
    ansi.End(out);
    EXPECT_EQ(out, "%\x1b[31mOF");

    out.clear();
    LiteralText ascii(BbsPackage::Enigma, NewsKind::Ascii, "");
    ascii.Text('%', 7, 1, out);
    EXPECT_TRUE(ascii.Holding());
    EXPECT_EQ(out, "");
    ascii.Text('O', 7, 2, out);
    ascii.Text('F', 7, 2, out);
    EXPECT_EQ(out, "%\0OF"s);

    // The writer's own code after a bar: Mystic would read the two.
    out.clear();
    LiteralText mystic(BbsPackage::Mystic, NewsKind::Ansi, "");
    mystic.Text('|', 7, 1, out);
    mystic.Code("|AO", out);
    EXPECT_EQ(out, "|PI|AO");

    // A leader that is itself followed by a leader: each decided in turn,
    // and the place noted is the leader's.
    out.clear();
    LiteralText wwiv(BbsPackage::Wwiv, NewsKind::Ascii, "");
    for (const char c : "\x03|07"s) wwiv.Text(static_cast<std::uint8_t>(c), 7, c == '\x03' ? 5 : 6, out);
    wwiv.End(out);
    EXPECT_EQ(out,
              "\x03|\x03\x03"
              "07");
    ASSERT_EQ(wwiv.Unwritten().size(), 1u);
    EXPECT_EQ(wwiv.Unwritten()[0].Place, 5);
    EXPECT_EQ(wwiv.Unwritten()[0].Text, "\x03|");
}

}  // namespace
