// SPDX-License-Identifier: MIT
#include "vestran/news/atom_feed.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "platform/pc/cp437.h"
#include "platform/pc/text.h"

namespace news {

namespace {

// SHA-1 (FIPS 180-4), only as the hash of name-based UUIDs: nothing here
// is a secret, it only has to be the one every other UUID tool computes.
std::array<std::uint8_t, 20> Sha1(std::string_view data) {
    std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::string message(data);
    const std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
    message += '\x80';
    while (message.size() % 64 != 56) message += '\0';
    for (int k = 7; k >= 0; --k) message += static_cast<char>((bits >> (8 * k)) & 0xFF);
    const auto rotl = [](std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); };
    for (std::size_t block = 0; block < message.size(); block += 64) {
        std::uint32_t w[80];
        for (int t = 0; t < 16; ++t) {
            w[t] = 0;
            for (int k = 0; k < 4; ++k)
                w[t] = (w[t] << 8) | static_cast<std::uint8_t>(message[block + 4 * t + k]);
        }
        for (int t = 16; t < 80; ++t) w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int t = 0; t < 80; ++t) {
            std::uint32_t f, k;
            if (t < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (t < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (t < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            const std::uint32_t next = rotl(a, 5) + f + e + k + w[t];
            e = d;
            d = c;
            c = rotl(b, 30);
            b = a;
            a = next;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }
    std::array<std::uint8_t, 20> digest{};
    for (int i = 0; i < 20; ++i) digest[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

// The namespace of every UUID Vestran names; never to change, or every
// reader sees every bulletin as new.
constexpr std::uint8_t Namespace[16] = {0xb4, 0x3a, 0x39, 0x43, 0x30, 0xc7, 0x49, 0xc8,
                                        0xae, 0x9d, 0x0b, 0x8a, 0x92, 0x95, 0x17, 0xe1};

std::string IsoDate(const FeedDate& d) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.Year, d.Month, d.Day);
    return text;
}

bool AllowedInXml(char32_t c) {
    if (c == 0x09 || c == 0x0A || c == 0x0D) return true;
    if (c < 0x20) return false;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

std::string Element(const char* name, const std::string& text) {
    return std::string("<") + name + ">" + XmlText(text) + "</" + name + ">\n";
}

// An address as an attribute: a control character, and bytes that are no
// UTF-8, percent-encoded (an attribute's line ends and tabs would be read
// back as blanks), the rest as XML text.
std::string Link(const char* rel, const char* type, const std::string& href) {
    std::string url;
    for (std::size_t pos = 0; pos < href.size();) {
        const std::size_t start = pos;
        const char32_t c = platform::DecodeUtf8(href, pos);
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || !AllowedInXml(c) || c == 0xFFFD) {
            platform::AppendPercentEncoded(url, std::string_view(href).substr(start, pos - start));
        } else {
            url.append(href, start, pos - start);
        }
    }
    return std::string("<link rel=\"") + rel + "\" type=\"" + type + "\" href=\"" + XmlText(url) + "\"/>\n";
}

}  // namespace

std::string NameUuid(std::string_view name) {
    std::string input(reinterpret_cast<const char*>(Namespace), sizeof Namespace);
    input += name;
    std::array<std::uint8_t, 20> hash = Sha1(input);
    hash[6] = static_cast<std::uint8_t>((hash[6] & 0x0F) | 0x50);
    hash[8] = static_cast<std::uint8_t>((hash[8] & 0x3F) | 0x80);
    std::string uuid;
    static constexpr char Hex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) uuid += '-';
        uuid += Hex[hash[i] >> 4];
        uuid += Hex[hash[i] & 0x0F];
    }
    return uuid;
}

std::vector<std::string> BulletinUuids(std::string_view board, const std::vector<BulletinKey>& bulletins) {
    std::vector<std::string> uuids(bulletins.size());
    std::map<std::pair<std::string, std::string>, int> seen;
    std::set<std::string> named;
    for (std::size_t k = bulletins.size(); k-- > 0;) {
        const BulletinKey& b = bulletins[k];
        const std::string date = IsoDate(b.Date);
        const std::string base = std::string(board) + "\n" + date + "\n" + b.Subject;
        // The name with its count after it; the first has none.
        const auto counted = [&base](int count) {
            std::string name = base;
            if (count > 1) {
                name += '\n';
                name += std::to_string(count);
            }
            return name;
        };
        int count = ++seen[{date, b.Subject}];
        // A subject may hold a line end and a number of its own ("Down" and
        // "Down\n2" on one day beside a second "Down"): a name another
        // bulletin has already is counted on until it is this one's alone.
        std::string name = counted(count);
        while (!named.insert(name).second) name = counted(++count);
        uuids[k] = NameUuid(name);
    }
    return uuids;
}

std::string BulletinAnchor(const std::string& uuid) { return "bulletin-" + uuid; }

std::string XmlText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 8);
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = platform::DecodeUtf8(utf8, pos);
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            // A line end in an attribute would be read back as a blank.
            case '\r': out += "&#13;"; break;
            default: platform::AppendUtf8(out, AllowedInXml(c) ? c : 0xFFFD); break;
        }
    }
    return out;
}

std::string Rfc3339(std::time_t when) {
    std::tm t{};
    const bool local = localtime_r(&when, &t) != nullptr;
    if (!local) gmtime_r(&when, &t);
    // Four digits of year whatever the year, as RFC 3339 has them.
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    // Offsets are under a day: hours and minutes of at most two digits.
    const int offset = local ? static_cast<int>(t.tm_gmtoff / 60 % (24 * 60)) : 0;
    const int size = offset < 0 ? -offset : offset;
    char zone[32] = "Z";
    if (offset != 0)
        std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', size / 60, size % 60);
    return std::string(text) + zone;
}

std::string Rfc3339(const FeedDate& day) {
    // A damaged index can date a bulletin in any year: the feed's dates
    // stay within the four digits a date has.
    const FeedDate d{std::clamp(day.Year, 1, 9999), std::clamp(day.Month, 1, 12), std::clamp(day.Day, 1, 31)};
    std::tm midnight{};
    midnight.tm_year = d.Year - 1900;
    midnight.tm_mon = d.Month - 1;
    midnight.tm_mday = d.Day;
    midnight.tm_isdst = -1;
    const std::time_t when = std::mktime(&midnight);
    // A day the clock cannot place is still a day.
    if (when == static_cast<std::time_t>(-1)) return IsoDate(d) + "T00:00:00Z";
    return Rfc3339(when);
}

std::string AtomFeedXml(const AtomFeed& feed) {
    // A title and an author are required: a board with no name is "News",
    // and one with no sysop named is its own author.
    const auto blank = [](const std::string& s) {
        return s.find_first_not_of(" \0", 0, 2) == std::string::npos;
    };
    const std::string title = blank(feed.BoardName) ? "News" : platform::Cp437ToUtf8(feed.BoardName);
    std::string author = platform::Cp437ToUtf8(feed.SysopName);
    if (blank(feed.SysopName)) author = blank(feed.BoardName) ? "Sysop" : title;

    std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\">\n";
    xml += Element("title", title);
    xml += Element("id", "urn:uuid:" + NameUuid(feed.BoardName + "\nfeed"));
    xml += Element("updated", Rfc3339(feed.Updated));
    xml += "<author><name>" + XmlText(author) + "</name></author>\n";
    xml += Element("generator", "Vestran");
    if (!feed.SelfLink.empty()) xml += Link("self", "application/atom+xml", feed.SelfLink);
    if (!feed.PageLink.empty()) xml += Link("alternate", "text/html", feed.PageLink);
    for (const FeedEntry& e : feed.Entries) {
        xml += "<entry>\n";
        xml += Element("title", platform::Cp437ToUtf8(e.Subject));
        xml += Element("id", "urn:uuid:" + e.Uuid);
        const std::string date = Rfc3339(e.Date);
        xml += Element("published", date);
        xml += Element("updated", date);
        if (!e.Link.empty()) xml += Link("alternate", "text/html", e.Link);
        xml += "<content type=\"html\">" + XmlText(e.Content) + "</content>\n";
        xml += "</entry>\n";
    }
    xml += "</feed>\n";
    return xml;
}

}  // namespace news
