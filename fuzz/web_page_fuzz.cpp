// SPDX-License-Identifier: MIT
// The screen the web page and the picture are drawn from, and the page.
//
// Input: a byte n (bulletins, n mod 8), then for each bulletin a subject
// (a length byte and its bytes) and two words, where it begins and how long
// it is in the stream; then the feed's address (a length byte and its
// bytes); then the ANSI stream (the rest): VESTRAN.HDR lands in
// it as it is, so it is outside bytes.
//
// Promises checked: the cursor never leaves the screen; the page keeps no
// more than its most rows; the stream drawn in pieces gives the cells it gives drawn
// whole; the page is UTF-8 with no control byte but the line end, every
// bulletin is one article, and every "<" on it opens one of the page's own
// tags: nothing of a subject or of the stream becomes markup. The feed of
// the same news holds only characters XML allows, and every "<" on it
// opens one of the feed's own tags.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support.h"
#include "platform/pc/cp437.h"
#include "vestran/news/atom_feed.h"
#include "vestran/news/cells.h"
#include "vestran/news/html_page.h"

namespace {

std::size_t Count(const std::string& text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The tags the page is made of; every "<" opens one of them.
bool OpensOwnTag(std::string_view rest) {
    static const char* const tags[] = {
        "!DOCTYPE html>",
        "html lang=",
        "/html>",
        "head>",
        "/head>",
        "meta ",
        "title>",
        "/title>",
        "style>",
        "/style>",
        "body>",
        "/body>",
        "main>",
        "/main>",
        "header>",
        "/header>",
        "h1 ",
        "/h1>",
        "h2 ",
        "/h2>",
        "pre>",
        "/pre>",
        "article ",
        "/article>",
        "footer>",
        "/footer>",
        "span class=\"",
        "/span>",
        "a href=\"#",
        "/a>",
        "link rel=\"alternate\" type=\"application/atom+xml\" ",
    };
    for (const char* tag : tags)
        if (rest.substr(0, std::string_view(tag).size()) == tag) return true;
    return false;
}

bool OpensFeedTag(std::string_view rest) {
    static const char* const tags[] = {
        "?xml version=", "feed xmlns=", "/feed>",
        "title>",        "/title>",     "id>",
        "/id>",          "updated>",    "/updated>",
        "author>",       "/author>",    "name>",
        "/name>",        "generator>",  "/generator>",
        "link rel=",     "entry>",      "/entry>",
        "published>",    "/published>", "content type=\"html\">",
        "/content>",
    };
    for (const char* tag : tags)
        if (rest.substr(0, std::string_view(tag).size()) == tag) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in{data, size};
    news::WebNews news;
    const int bulletins = in.Byte() % 8;
    for (int k = 0; k < bulletins; ++k) {
        news::WebBulletin b;
        b.Subject = in.Chunk8();
        b.Begin = in.Word();
        b.End = b.Begin + in.Word();
        news.Bulletins.push_back(b);
    }
    news.BoardName = "Fuzz <BBS> & Co";
    news.FeedLink = in.Chunk8();
    news.Ansi = in.Rest();

    // Drawn in the pieces the bulletins cut it into, checking the cursor
    // after each.
    news::AnsiTerminal t;
    std::size_t fed = 0;
    std::vector<std::size_t> cuts;
    for (const news::WebBulletin& b : news.Bulletins) cuts.insert(cuts.end(), {b.Begin, b.End});
    cuts.push_back(news.Ansi.size());
    for (std::size_t cut : cuts) {
        if (cut > news.Ansi.size() || cut < fed) continue;
        news::FeedAnsi(t, std::string_view(news.Ansi).substr(fed, cut - fed));
        fed = cut;
        FUZZ_CHECK(t.Row >= t.Top && t.Row < t.Top + news::ScreenRows);
        FUZZ_CHECK(t.Column >= 0 && t.Column < news::PageColumns);
        FUZZ_CHECK(t.SavedRow >= 0 && t.SavedRow < news::ScreenRows);
    }
    FUZZ_CHECK(t.Rows.size() <= static_cast<std::size_t>(news::MaxPageRows));
    std::vector<news::CellRow> pieces = t.Rows;
    pieces.resize(news::UsedRows(pieces));
    FUZZ_CHECK(pieces == news::DrawAnsi(news.Ansi));

    const std::string page = news::HtmlPage(news);
    std::size_t pos = 0;
    while (pos < page.size()) {
        const auto b = static_cast<unsigned char>(page[pos]);
        FUZZ_CHECK(b >= 0x20 || b == '\n');
        if (b == '<') FUZZ_CHECK(OpensOwnTag(std::string_view(page).substr(pos + 1)));
        FUZZ_CHECK(platform::DecodeUtf8(page, pos) != U'\uFFFD');
    }
    FUZZ_CHECK(Count(page, "<article ") == news.Bulletins.size());
    FUZZ_CHECK(Count(page, "<span ") == Count(page, "</span>"));

    news::AtomFeed feed;
    feed.BoardName = news.BoardName;
    feed.SysopName = news.Bulletins.empty() ? "" : news.Bulletins.front().Subject;
    feed.PageLink = news.FeedLink;
    const std::vector<std::string> contents = news::BulletinsAsHtml(news);
    FUZZ_CHECK(contents.size() == news.Bulletins.size());
    for (std::size_t k = 0; k < contents.size(); ++k)
        feed.Entries.push_back({news::NameUuid(news.Bulletins[k].Subject),
                                {2027, 1, 4},
                                news.Bulletins[k].Subject,
                                contents[k],
                                news.FeedLink});
    const std::string xml = news::AtomFeedXml(feed);
    for (pos = 0; pos < xml.size();) {
        if (xml[pos] == '<') FUZZ_CHECK(OpensFeedTag(std::string_view(xml).substr(pos + 1)));
        const char32_t c = platform::DecodeUtf8(xml, pos);
        FUZZ_CHECK(c == '\n' || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF && !(c >= 0xD800 && c <= 0xDFFF)));
    }
    FUZZ_CHECK(Count(xml, "<entry>") == news.Bulletins.size());
    return 0;
}
