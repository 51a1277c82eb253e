// SPDX-License-Identifier: MIT
// The news feed: ids that stay with a bulletin, dates a reader can place,
// and XML that no subject or text can break. Real feed readers and a strict
// XML parser read the feed of a whole compile in tests/cli/web_page_test.sh.
#include "vestran/news/atom_feed.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

#include "platform/pc/cp437.h"

using namespace news;
using namespace std::string_literals;

namespace {

// Name-based UUIDs as Python's uuid module computes them in the same
// namespace; the lengths cross SHA-1's block and padding boundaries.
TEST(AtomFeed, NameUuidsAreVersion5) {
    const struct {
        std::string Name;
        const char* Uuid;
    } cases[] = {
        {"", "3901d723-c7e4-5c68-a04e-8c1a9a7c5b39"},
        {"abc", "e3e2a504-bb01-555f-adb8-ac976a68132e"},
        {std::string(40, 'x'), "62108674-c6db-5db0-96b9-abb8f1bb9c37"},
        {std::string(100, 'y'), "2f61ddc0-326b-5d80-b3b5-21489e30ef87"},
        {"Caf\x82 BBS\n2027-01-04\nNew files", "73b9e90d-47ed-5e11-8172-2aae8d514c10"},
    };
    for (const auto& c : cases) EXPECT_EQ(NameUuid(c.Name), c.Uuid) << c.Name.size();
}

TEST(AtomFeed, IdsStayWithTheirBulletin) {
    const std::vector<BulletinKey> news = {
        {{2027, 1, 4}, "New files"}, {{2027, 1, 2}, "Meeting"}, {{2027, 1, 1}, "Welcome"}};
    const std::vector<std::string> ids = BulletinUuids("Night Owl", news);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(BulletinUuids("Night Owl", news), ids);
    EXPECT_EQ(ids[0], NameUuid("Night Owl\n2027-01-04\nNew files"));
    EXPECT_NE(ids[0], ids[1]);

    // A new bulletin on top, one purged at the bottom: the others keep theirs.
    const std::vector<std::string> later =
        BulletinUuids("Night Owl", {{{2027, 1, 5}, "Outage"}, news[0], news[1]});
    EXPECT_EQ(later[1], ids[0]);
    EXPECT_EQ(later[2], ids[1]);

    // Re-dated, or another board: a new id.
    std::vector<BulletinKey> redated = news;
    redated[1].Date.Day = 3;
    const std::vector<std::string> moved = BulletinUuids("Night Owl", redated);
    EXPECT_NE(moved[1], ids[1]);
    EXPECT_EQ(moved[0], ids[0]);
    EXPECT_EQ(moved[2], ids[2]);
    EXPECT_NE(BulletinUuids("Night Owl BBS", news)[0], ids[0]);
}

// Two bulletins of one date and subject still have an id each, and adding
// a third on top leaves the two as they were.
TEST(AtomFeed, SameDateAndSubjectStillTwoIds) {
    const BulletinKey same{{2027, 1, 4}, "Down for repairs"};
    const std::vector<std::string> two = BulletinUuids("B", {same, same});
    EXPECT_NE(two[0], two[1]);
    const std::vector<std::string> three = BulletinUuids("B", {same, same, same});
    EXPECT_EQ(three[1], two[0]);
    EXPECT_EQ(three[2], two[1]);
    EXPECT_NE(three[0], three[1]);

    // A subject that spells what the count adds ("\n2", the glyph of byte
    // 10 and a digit) is still a bulletin of its own, wherever it stands.
    const BulletinKey spelt{{2027, 1, 4}, "Down for repairs\n2"};
    for (const std::vector<BulletinKey>& news :
         {std::vector<BulletinKey>{spelt, same, same}, std::vector<BulletinKey>{same, same, spelt},
          std::vector<BulletinKey>{same, spelt, same}}) {
        const std::vector<std::string> ids = BulletinUuids("B", news);
        EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 3u) << news[0].Subject.size();
    }
    // The older two keep the ids they had without it.
    EXPECT_EQ(BulletinUuids("B", {spelt, same, same})[1], two[0]);
    EXPECT_EQ(BulletinUuids("B", {spelt, same, same})[2], two[1]);
}

TEST(AtomFeed, XmlTextLeavesNothingXmlRejects) {
    const struct {
        std::string In;
        std::string Out;
    } cases[] = {
        {"a]]>b", "a]]&gt;b"},
        {"<script>alert('x')</script>", "&lt;script&gt;alert(&apos;x&apos;)&lt;/script&gt;"},
        {"Tom & \"Jerry\"", "Tom &amp; &quot;Jerry&quot;"},
        {"\x01\x08\x1b[0m\x7f", "\uFFFD\uFFFD\uFFFD[0m\x7f"},
        {"a\tb\nc\rd", "a\tb\nc&#13;d"},
        {"\xff\xc3(", "\uFFFD\uFFFD("},          // malformed UTF-8
        {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\xef\xbf\xbe\xef\xbf\xbf", "\uFFFD\uFFFD"},
        {"Café ░▒▓ ☺", "Café ░▒▓ ☺"},
    };
    for (const auto& c : cases) EXPECT_EQ(XmlText(c.In), c.Out) << c.In;
}

// Dates in the zone of the board's clock, as RFC 3339 writes them.
TEST(AtomFeed, DatesWithTheirOffset) {
    const char* saved = std::getenv("TZ");
    const std::string before = saved != nullptr ? saved : "";
    const auto zone = [](const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    };
    zone("UTC0");
    EXPECT_EQ(Rfc3339(std::time_t{0}), "1970-01-01T00:00:00Z");
    EXPECT_EQ(Rfc3339(FeedDate{2027, 1, 4}), "2027-01-04T00:00:00Z");
    // A damaged index's years, kept to the four digits of a date.
    EXPECT_EQ(Rfc3339(FeedDate{5881610, 7, 11}), "9999-07-11T00:00:00Z");
    EXPECT_EQ(Rfc3339(FeedDate{7, 3, 1}), "0007-03-01T00:00:00Z");
    EXPECT_EQ(Rfc3339(FeedDate{-40, 1, 1}), "0001-01-01T00:00:00Z");
    zone("<+0530>-5:30");
    EXPECT_EQ(Rfc3339(std::time_t{0}), "1970-01-01T05:30:00+05:30");
    zone("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(Rfc3339(FeedDate{2027, 7, 4}), "2027-07-04T00:00:00-04:00");
    EXPECT_EQ(Rfc3339(FeedDate{2027, 1, 4}), "2027-01-04T00:00:00-05:00");
    if (saved != nullptr)
        setenv("TZ", before.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

AtomFeed SmallFeed() {
    AtomFeed feed;
    feed.BoardName = "Caf\x82 <Night> & Day";
    feed.SysopName = "R. \"Bo\" Smith";
    feed.Updated = 1800000000;
    feed.SelfLink = "https://bbs.example.org/news.atom?a=1&b=2\t\x7f\xff";
    feed.PageLink = "https://bbs.example.org/news.html";
    feed.Entries.push_back({"11111111-2222-5333-8444-555555555555",
                            {2027, 1, 4},
                            "]]> <b>\x01\x02\x1b",
                            "<pre><span style=\"color:#ff5555\">&lt;x&gt; ]]&gt;</span></pre>",
                            "https://bbs.example.org/news.html#bulletin-1"});
    feed.Entries.push_back({"66666666-7777-5888-9999-000000000000", {2027, 1, 2}, "", "", ""});
    return feed;
}

TEST(AtomFeed, TheFeedAndItsEntries) {
    const std::string xml = AtomFeedXml(SmallFeed());
    EXPECT_EQ(
        xml.rfind(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\">\n", 0),
        0u);
    EXPECT_NE(xml.find("<title>Café &lt;Night&gt; &amp; Day</title>\n"), std::string::npos);
    EXPECT_NE(xml.find("<author><name>R. &quot;Bo&quot; Smith</name></author>"), std::string::npos);
    EXPECT_NE(xml.find("<link rel=\"self\" type=\"application/atom+xml\" "
                       "href=\"https://bbs.example.org/news.atom?a=1&amp;b=2%09%7F%FF\"/>"),
              std::string::npos);
    // The subject's control bytes as the glyphs the page shows for them.
    EXPECT_NE(xml.find("<entry>\n<title>]]&gt; &lt;b&gt;☺☻←</title>\n"
                       "<id>urn:uuid:11111111-2222-5333-8444-555555555555</id>\n"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<link rel=\"alternate\" type=\"text/html\" "
                       "href=\"https://bbs.example.org/news.html#bulletin-1\"/>\n"
                       "<content type=\"html\">&lt;pre&gt;&lt;span style=&quot;color:#ff5555&quot;&gt;"
                       "&amp;lt;x&amp;gt; ]]&amp;gt;&lt;/span&gt;&lt;/pre&gt;</content>"),
              std::string::npos)
        << xml;
    // The second entry: no link, an empty title; entries newest first.
    const std::size_t second = xml.find("urn:uuid:6666");
    ASSERT_NE(second, std::string::npos);
    EXPECT_GT(second, xml.find("urn:uuid:1111"));
    EXPECT_EQ(xml.find("<link", second), std::string::npos);
    EXPECT_EQ(xml.substr(xml.size() - 8), "</feed>\n");
}

TEST(AtomFeed, NoSysopNamedTheBoardIsTheAuthor) {
    AtomFeed feed = SmallFeed();
    feed.SysopName = "   ";
    EXPECT_NE(AtomFeedXml(feed).find("<author><name>Café &lt;Night&gt; &amp; Day</name>"), std::string::npos);
    feed.BoardName = "  ";
    const std::string xml = AtomFeedXml(feed);
    EXPECT_NE(xml.find("<title>News</title>"), std::string::npos);
    EXPECT_NE(xml.find("<author><name>Sysop</name>"), std::string::npos);
}

// Every CP437 byte in a subject: the feed holds only characters XML allows.
TEST(AtomFeed, EveryCp437ByteInASubject) {
    AtomFeed feed = SmallFeed();
    std::string subject;
    for (int b = 0; b < 256; ++b) subject += static_cast<char>(b);
    feed.Entries[0].Subject = subject;
    feed.BoardName = subject;
    const std::string xml = AtomFeedXml(feed);
    for (std::size_t pos = 0; pos < xml.size();) {
        const char32_t c = platform::DecodeUtf8(xml, pos);
        ASSERT_TRUE(c == '\n' || (c >= 0x20 && c != 0xFFFD && c != 0x7F && !(c >= 0x80 && c < 0xA0)))
            << "U+" << std::hex << static_cast<unsigned>(c) << " at " << pos;
    }
    EXPECT_NE(xml.find("&lt;=&gt;"), std::string::npos);
}

}  // namespace
