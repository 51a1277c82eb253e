// SPDX-License-Identifier: MIT
// The web page of the news: every bulletin an article under its subject,
// text escaped and in Unicode, colours as classes, no escape sequence and
// no control byte on the page.
#include "vestran/news/html_page.h"

#include <gtest/gtest.h>

#include <string>

using namespace news;
using namespace std::string_literals;

namespace {

// The text between the first `from` at or after pos and the next `to`.
std::string Between(const std::string& page, const std::string& from, const std::string& to,
                    std::size_t pos = 0) {
    const std::size_t a = page.find(from, pos);
    if (a == std::string::npos) return {};
    const std::size_t b = page.find(to, a + from.size());
    return page.substr(a + from.size(), b == std::string::npos ? std::string::npos : b - a - from.size());
}

WebNews SmallNews() {
    WebNews news;
    news.BoardName = "Caf\x82 <Night> & Day";
    const std::string title = "\x1b[2J\x1b[1;37;44m Title bar \x1b[0m\r\n\r\n";
    const std::string first =
        "\x1b[1;33m\xDA\xC4\xC4\xBF <script>alert(1)</script> & Co\r\n"
        "\x1b[0m  body one\r\n\r\n";
    const std::string second = "\x1b[36mSecond\r\n  a < b && c > d\r\n";
    const std::string trailer = "\x1b[37mPress Enter\x1b[2J";
    news.Ansi = title + first + second + trailer;
    news.Bulletins.push_back(
        {title.size(), title.size() + first.size(), "<script>alert(1)</script> & Co", "bulletin-one"});
    news.Bulletins.push_back(
        {title.size() + first.size(), title.size() + first.size() + second.size(), "Second", "bulletin-two"});
    return news;
}

// Each bulletin is an article with its own address, under a heading that
// links to it and names its subject.
TEST(HtmlPage, EachBulletinIsAnArticleUnderItsSubject) {
    const std::string page = HtmlPage(SmallNews());
    const std::string first =
        Between(page, "<article id=\"bulletin-one\" aria-labelledby=\"bulletin-one-h\">", "</article>");
    const std::string second =
        Between(page, "<article id=\"bulletin-two\" aria-labelledby=\"bulletin-two-h\">", "</article>");
    EXPECT_EQ(Between(first, "<h2 class=\"pl\" id=\"bulletin-one-h\">", "</h2>"),
              "<a href=\"#bulletin-one\"><span class=\"vh\">&lt;script&gt;alert(1)&lt;/script&gt; &amp; "
              "Co</span></a>");
    EXPECT_NE(first.find("<span class=\"f14\">┌──┐ &lt;script&gt;alert(1)&lt;/script&gt; &amp; Co</span>\n"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("\n  body one\n\n</pre>"), std::string::npos) << first;
    EXPECT_EQ(first.find("Second"), std::string::npos);
    EXPECT_EQ(Between(second, "<span class=\"vh\">", "</span>"), "Second");
    EXPECT_NE(second.find("<pre>\n<span class=\"f3\">Second</span>\n<span class=\"f3\">  a &lt; b &amp;&amp; "
                          "c &gt; d</span>\n</pre>"),
              std::string::npos)
        << second;
    // The title block before the first bulletin, the trailer after the last.
    const std::string header = Between(page, "<header>", "</header>");
    EXPECT_NE(header.find("<span class=\"f15 b1\"> Title bar </span>\n\n</pre>"), std::string::npos)
        << header;
    EXPECT_NE(Between(page, "<footer>", "</footer>").find("Press Enter"), std::string::npos);
    EXPECT_EQ(Between(page, "<title>", "</title>"), "Café &lt;Night&gt; &amp; Day News");

    // A bulletin without a subject (blanks only, or none) is still named.
    for (const std::string& blank : {""s, "  \0 "s}) {
        WebNews news = SmallNews();
        news.Bulletins[1].Subject = blank;
        EXPECT_EQ(Between(HtmlPage(news), "<a href=\"#bulletin-two\"><span class=\"vh\">", "</span>"),
                  "Bulletin 2");
    }
}

TEST(HtmlPage, NothingButTextAndMarkupOnThePage) {
    const std::string page = HtmlPage(SmallNews());
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    for (const char c : page)
        ASSERT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n') << "control byte " << int(c);
    EXPECT_EQ(page.find("src="), std::string::npos);
    // No link leaves the page but the feed's, when there is one.
    for (std::size_t at = page.find("href=\""); at != std::string::npos; at = page.find("href=\"", at + 1))
        EXPECT_EQ(page[at + 6], '#') << page.substr(at, 40);
    EXPECT_EQ(page.find("<link"), std::string::npos);
}

TEST(HtmlPage, NamesItsFeed) {
    WebNews news = SmallNews();
    news.FeedLink = "feeds/news \"atom\".xml?a=1&b=<2>\x01";
    const std::string page = HtmlPage(news);
    EXPECT_NE(
        page.find("<link rel=\"alternate\" type=\"application/atom+xml\" title=\"Café &lt;Night&gt; &amp; "
                  "Day News\" href=\"feeds/news &quot;atom&quot;.xml?a=1&amp;b=&lt;2&gt;%01\">\n"),
        std::string::npos)
        << page;
    EXPECT_LT(page.find("<link"), page.find("</head>"));
}

// For a feed reader, a bulletin is the page's block with its colours
// inline: no class refers to a style sheet the reader does not have.
TEST(HtmlPage, BulletinsWithInlineColours) {
    const std::vector<std::string> bulletins = BulletinsAsHtml(SmallNews());
    ASSERT_EQ(bulletins.size(), 2u);
    EXPECT_EQ(bulletins[0].find("class="), std::string::npos);
    EXPECT_EQ(bulletins[0].rfind("<pre style=\"", 0), 0u);
    EXPECT_NE(
        bulletins[0].find("<span style=\"color:#ffff55\">┌──┐ &lt;script&gt;alert(1)&lt;/script&gt; &amp; "
                          "Co</span>\n  body one\n\n</pre>"),
        std::string::npos)
        << bulletins[0];
    EXPECT_NE(bulletins[1].find("\">\n<span style=\"color:#00aaaa\">Second</span>\n"), std::string::npos)
        << bulletins[1];
    EXPECT_EQ(bulletins[1].find("Press Enter"), std::string::npos);
}

// A row of 80 columns is one line; a blank shows only its background, so
// it joins the run before it; trailing black blanks are left out; an empty
// first row stays (the parser drops only the line end after <pre>).
TEST(HtmlPage, RowsAndRuns) {
    WebNews news;
    news.Ansi = "\r\n" + std::string(80, '\xC4') + " \x1b[A\r\n" +
                "\x1b[1;31;42mAB\x1b[0;34;42m  \x1b[0;1;31;42mC\x1b[0m   \r\n";
    news.Bulletins.push_back({0, news.Ansi.size(), "S", {}});
    const std::string page = HtmlPage(news);
    std::string line;
    for (int i = 0; i < 80; ++i) line += "─";
    EXPECT_NE(page.find("<pre>\n\n" + line + "\n<span class=\"f12 b2\">AB  C</span>\n</pre>"),
              std::string::npos)
        << page;
}

TEST(HtmlPage, Cp437TextInUnicode) {
    EXPECT_EQ(HtmlText("\x01\x03\xB0\xB1\xB2\xDB\xE1\xF8\x7F \"x\""), "☺♥░▒▓█ß°⌂ &quot;x&quot;");
}

}  // namespace

namespace {

// A header, then two bulletins, as the compile lays them out.
WebNews WithHeader(const std::string& header) {
    WebNews news;
    const std::string first = "first body\r\n", second = "second body\r\n";
    news.Ansi = header + first + second;
    news.Bulletins.push_back({header.size(), header.size() + first.size(), "One", "one"});
    news.Bulletins.push_back({header.size() + first.size(), news.Ansi.size(), "Two", "two"});
    return news;
}

// Header art drawn with cursor moves that leave the cursor above its
// lowest row: the art stays in the page's header, each bulletin below it
// in its own article.
TEST(HtmlPage, HeaderArtPlacedWithCursorMovesStaysInTheHeader) {
    const WebNews news = WithHeader("\x1b[2J\x1b[6;10Hlow art\x1b[2;1Hhigh art\x1b[1;1H");
    const std::string page = HtmlPage(news);
    const std::string header = Between(page, "<header>", "</header>");
    EXPECT_NE(header.find("low art"), std::string::npos) << header;
    EXPECT_NE(header.find("high art"), std::string::npos) << header;
    const std::string one = Between(page, "<article id=\"one\"", "</article>");
    EXPECT_EQ(one.find("art"), std::string::npos) << one;
    EXPECT_NE(one.find("first body"), std::string::npos) << one;
    const WebDrawing drawn = DrawWebNews(news);
    EXPECT_EQ(drawn.HeaderRows, 6);
    EXPECT_EQ(drawn.Spans.front().first, 6);
    EXPECT_EQ(drawn.HeaderCutTo, 0);
}

// A header taller than the page keeps for it is cut, and says so; every
// bulletin is still on the page and in the picture's rows.
TEST(HtmlPage, ATallHeaderIsCutAndEveryBulletinStays) {
    std::string header;
    for (int row = 1; row <= 4500; ++row) header += "header row " + std::to_string(row) + "\r\n";
    const WebNews news = WithHeader(header);
    const WebDrawing drawn = DrawWebNews(news);
    EXPECT_EQ(drawn.HeaderCutTo, MaxPageRows);
    ASSERT_EQ(drawn.Spans.size(), 2u);
    EXPECT_EQ(drawn.Spans[0].first, MaxPageRows);
    const auto text = [&](int row) {
        const CellRow& cells = drawn.Rows.at(static_cast<std::size_t>(row));
        std::string s;
        for (const Cell& c : cells) s += static_cast<char>(c.Char);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(text(MaxPageRows - 1), "header row 4000");
    EXPECT_EQ(text(MaxPageRows), "first body");
    EXPECT_EQ(text(MaxPageRows + 1), "second body");
    const std::string page = HtmlPage(news, drawn);
    EXPECT_NE(Between(page, "<article id=\"one\"", "</article>").find("first body"), std::string::npos);
    EXPECT_NE(Between(page, "<article id=\"two\"", "</article>").find("second body"), std::string::npos);
    EXPECT_EQ(page.find("header row 4001"), std::string::npos);
    // A header that fits is whole; one of more blank rows than that is cut
    // too, its bulletins right below what is kept.
    EXPECT_EQ(DrawWebNews(WithHeader("short\r\n")).HeaderCutTo, 0);
    std::string blank = "x";
    for (int row = 1; row <= 4500; ++row) blank += "\r\n";
    const WebDrawing cut = DrawWebNews(WithHeader(blank));
    EXPECT_EQ(cut.HeaderCutTo, MaxPageRows);
    EXPECT_EQ(cut.Spans.front().first, MaxPageRows);
}

}  // namespace
