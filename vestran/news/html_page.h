// SPDX-License-Identifier: MIT
// The news as a web page: a standalone HTML5 document (UTF-8, no script, no
// outside file) that shows the ANSI news cell for cell as an 80-column
// screen draws it, in the 16 PC colours, with each bulletin an article under
// a heading that screen readers and search engines find.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vestran/news/cells.h"

namespace news {

// Where one bulletin stands in the ANSI stream: bytes [Begin, End).
struct WebBulletin {
    std::size_t Begin = 0;
    std::size_t End = 0;
    std::string Subject;  // CP437
    std::string Id;       // its anchor on the page; empty: "bulletin-" and its number
};

struct WebNews {
    std::string BoardName;  // CP437; names the page
    std::string Ansi;       // the ANSI news, written with no BBS codes
    std::vector<WebBulletin> Bulletins;
    std::string FeedLink;  // the news feed's address (UTF-8); empty: the page names none
};

// CP437 text as HTML text: UTF-8, with the characters HTML reserves escaped.
std::string HtmlText(std::string_view cp437);

// The news as the page and the picture show it. What comes before the
// first bulletin (the title, the sysop's header, the date line) is the
// header: it keeps its first MaxPageRows rows, and every bulletin is drawn
// below all of it, so that header art placed with cursor moves stays the
// header's and no header, however tall, leaves a bulletin out. The
// bulletins keep rows enough for anything a style can draw.
struct WebDrawing {
    std::vector<CellRow> Rows;               // without the blank rows at the end
    std::vector<std::pair<int, int>> Spans;  // each bulletin's rows [first, end)
    int HeaderRows = 0;                      // the header's rows, [0, HeaderRows)
    int HeaderCutTo = 0;                     // the rows the header was cut to; 0: it is whole
};
WebDrawing DrawWebNews(const WebNews& news);

std::string HtmlPage(const WebNews& news);
std::string HtmlPage(const WebNews& news, const WebDrawing& drawn);

// Each bulletin as the page draws it, for a feed: one <pre> block whose
// colours are inline styles, since feed readers drop style sheets.
std::vector<std::string> BulletinsAsHtml(const WebNews& news);
std::vector<std::string> BulletinsAsHtml(const WebDrawing& drawn);

}  // namespace news
