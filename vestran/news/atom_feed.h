// SPDX-License-Identifier: MIT
// The news as an Atom 1.0 feed (RFC 4287): one entry per bulletin, newest
// first, so that the board's web visitors can follow it in a feed reader.
// Each entry holds the bulletin as the web page draws it, with its colours
// as inline styles (feed readers drop style sheets), escaped as XML text.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace news {

// The date a bulletin is filed under.
struct FeedDate {
    int Year = 1980, Month = 1, Day = 1;
};

// What names one bulletin for its ids: its date and subject (CP437).
struct BulletinKey {
    FeedDate Date;
    std::string Subject;
};

// A name-based UUID (version 5, SHA-1) of the bytes, in Vestran's own
// namespace, as "xxxxxxxx-xxxx-5xxx-yxxx-xxxxxxxxxxxx".
std::string NameUuid(std::string_view name);

// The ids of the bulletins (newest first), one each: the UUID of the board's
// name, the date and the subject, so that a bulletin keeps its id from one
// compile to the next and a new or re-dated one gets a new id. Bulletins of
// the same date and subject are told apart by how many older ones share
// them, so a bulletin added on top leaves the ids below it as they were.
std::vector<std::string> BulletinUuids(std::string_view board, const std::vector<BulletinKey>& bulletins);

// The anchor of a bulletin on the web page, from its UUID.
std::string BulletinAnchor(const std::string& uuid);

struct FeedEntry {
    std::string Uuid;
    FeedDate Date;
    std::string Subject;  // CP437
    std::string Content;  // the bulletin as HTML (UTF-8)
    std::string Link;     // the bulletin on the page (UTF-8); empty: none
};

struct AtomFeed {
    std::string BoardName;  // CP437; the feed's title
    std::string SysopName;  // CP437; the feed's author
    std::time_t Updated = 0;
    std::string SelfLink;  // the feed's own address (UTF-8); empty: none
    std::string PageLink;  // the web page's address (UTF-8); empty: none
    std::vector<FeedEntry> Entries;
};

// Text as XML character data or an attribute value, UTF-8: the characters
// XML reserves escaped, malformed UTF-8 and the characters XML 1.0 does not
// allow (control characters, surrogates, U+FFFE, U+FFFF) as U+FFFD.
std::string XmlText(std::string_view utf8);

// RFC 3339 in local time with its offset from UTC: "2027-01-04T23:18:08+01:00".
std::string Rfc3339(std::time_t when);
// The start of the day in local time, in the same form.
std::string Rfc3339(const FeedDate& day);

std::string AtomFeedXml(const AtomFeed& feed);

}  // namespace news
