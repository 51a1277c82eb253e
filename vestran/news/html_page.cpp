// SPDX-License-Identifier: MIT
#include "vestran/news/html_page.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/pc/cp437.h"
#include "platform/pc/text.h"
#include "vestran/news/cells.h"

namespace news {

namespace {

// Gutters beside the 80 columns: room for the bulletins' links on the left
// and for a window's scroll bar on the right.
constexpr int GutterPixels = 24;

std::string StyleSheet() {
    std::string css =
        "html{background:#000;-webkit-text-size-adjust:100%;text-size-adjust:100%}"
        "body{margin:0;padding:1em " +
        std::to_string(GutterPixels) +
        "px;background:#000;color:#aaa}"
        "main{width:max-content;margin:0 auto}"
        "pre{margin:0;font:16px/normal \"DejaVu Sans Mono\",\"Liberation Mono\",Consolas,"
        "\"Courier New\",monospace;white-space:pre;color:#aaa;background:#000}"
        // A window narrower than 80 columns at 16 pixels scales the text to
        // fit instead of scrolling sideways: a character of these fonts is at
        // most 0.61 of its size wide. The line height stays the font's own,
        // so box-drawing rows still join.
        "pre{font-size:min(16px,calc((100vw - " +
        std::to_string(2 * GutterPixels) +
        "px) / 48.8))}"
        "article{position:relative}"
        // Each bulletin's heading is a link to itself, a mark in the gutter
        // beside its first row: the template draws the subject itself.
        "h2.pl{position:absolute;right:100%;top:0;margin:0;padding:0 6px 0 0;font:bold 14px/1.2 sans-serif}"
        "h2.pl a{color:#555;text-decoration:none}"
        "h2.pl a:hover,h2.pl a:focus,article:target h2.pl a{color:#ff5}"
        "h2.pl a::before{content:\"#\";content:\"#\"/\"\"}"
        // Read by screen readers, not drawn.
        ".vh{position:absolute;width:1px;height:1px;margin:-1px;padding:0;overflow:hidden;"
        "clip:rect(0 0 0 0);clip-path:inset(50%);white-space:nowrap;border:0}";
    char rule[40];
    for (int c = 0; c < 16; ++c) {
        std::snprintf(rule, sizeof rule, ".f%d{color:#%06x}", c, static_cast<unsigned>(PcPalette[c]));
        css += rule;
    }
    for (int c = 0; c < 16; ++c) {
        std::snprintf(rule, sizeof rule, ".b%d{background:#%06x}", c, static_cast<unsigned>(PcPalette[c]));
        css += rule;
    }
    return css;
}

// How a run's colours are written: as the page's classes, or as inline
// styles for a feed reader, which has no style sheet of ours.
enum class Look { Classes, Inline };

// A <pre> block of a bulletin in a feed: the look of the page's blocks.
constexpr char InlinePre[] =
    "<pre style=\"margin:0;padding:8px;font-family:'DejaVu Sans Mono','Liberation Mono',Consolas,"
    "'Courier New',monospace;line-height:normal;white-space:pre;overflow-x:auto;color:#aaa;"
    "background:#000\">";

void AppendChar(std::string& out, std::uint8_t ch) {
    switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case 0: out += ' '; break;
        default: platform::AppendUtf8(out, platform::Cp437ToUnicode[ch]); break;
    }
}

// The opening tag of a run in an attribute; none for the page's own grey
// on black.
std::string OpenRun(std::uint8_t attr, Look look) {
    const int fg = attr & 0x0F, bg = attr >> 4;
    if (fg == 7 && bg == 0) return {};
    char text[64];
    if (look == Look::Inline) {
        std::string style;
        if (fg != 7) {
            std::snprintf(text, sizeof text, "color:#%06x", static_cast<unsigned>(PcPalette[fg]));
            style += text;
        }
        if (bg != 0) {
            std::snprintf(text, sizeof text, "%sbackground:#%06x", style.empty() ? "" : ";",
                          static_cast<unsigned>(PcPalette[bg]));
            style += text;
        }
        return "<span style=\"" + style + "\">";
    }
    std::string classes;
    if (fg != 7) {
        classes += 'f';
        classes += std::to_string(fg);
    }
    if (bg != 0) {
        classes += classes.empty() ? "b" : " b";
        classes += std::to_string(bg);
    }
    return "<span class=\"" + classes + "\">";
}

// One row: runs of one colour in a span each. A blank shows only its
// background, so it joins the run before it whatever its foreground.
void AppendRow(std::string& out, const CellRow& row, Look look) {
    const int used = UsedColumns(row);
    int open = -1;  // attribute of the open run; -1 none
    bool spanOpen = false;
    for (int c = 0; c < used; ++c) {
        const Cell cell = row[c];
        const bool blank = cell.Char == ' ' || cell.Char == 0 || cell.Char == 0xFF;
        const bool joins = open >= 0 && (cell.Attr == open || (blank && (cell.Attr >> 4) == (open >> 4)));
        if (!joins) {
            if (spanOpen) out += "</span>";
            open = cell.Attr;
            const std::string tag = OpenRun(cell.Attr, look);
            out += tag;
            spanOpen = !tag.empty();
        }
        AppendChar(out, cell.Char);
    }
    if (spanOpen) out += "</span>";
    out += '\n';
}

// Rows [from, to) as one block. The parser drops a line end straight after
// <pre>, so one is put there for an empty first row to keep.
void AppendRows(std::string& out, const std::vector<CellRow>& rows, int from, int to,
                Look look = Look::Classes) {
    out += look == Look::Inline ? InlinePre : "<pre>";
    out += '\n';
    for (int r = from; r < to; ++r) AppendRow(out, rows[r], look);
    out += "</pre>";
}

// Rows a style's templates, bodies and prompts could ever fill below the
// header: some 40 a bulletin is usual, a template of nothing but clear
// screens in colour comes to some 3,000.
constexpr int MaxBulletinRows = 50 * MaxPageRows;

}  // namespace

WebDrawing DrawWebNews(const WebNews& news) {
    WebDrawing drawn;
    auto terminal = std::make_unique<AnsiTerminal>();
    std::size_t fed = 0;
    int lastRow = 0;
    const auto feedTo = [&](std::size_t offset) {
        offset = std::clamp(offset, fed, news.Ansi.size());
        FeedAnsi(*terminal, std::string_view(news.Ansi).substr(fed, offset - fed));
        fed = offset;
        lastRow = std::max(lastRow, RowAfterCursor(*terminal));
        return lastRow;
    };
    feedTo(news.Bulletins.empty() ? news.Ansi.size() : news.Bulletins.front().Begin);
    // The header ends below the last row it drew, wherever its cursor moves
    // left the cursor; one cut short ends at its last row kept.
    drawn.HeaderRows = std::min(std::max(lastRow, UsedRows(terminal->Rows)), MaxPageRows);
    if (terminal->Cut || lastRow > MaxPageRows) drawn.HeaderRows = drawn.HeaderCutTo = MaxPageRows;
    if (!news.Bulletins.empty()) {
        AnsiTerminal& t = *terminal;
        if (RowAfterCursor(t) != drawn.HeaderRows) {
            t.Row = drawn.HeaderRows;
            t.Column = 0;
            t.Top = std::max(0, t.Row - (ScreenRows - 1));
        }
        t.RowLimit = drawn.HeaderRows + MaxBulletinRows;
        lastRow = drawn.HeaderRows;
    }
    for (const WebBulletin& b : news.Bulletins) {
        const int first = feedTo(b.Begin);
        drawn.Spans.emplace_back(first, feedTo(b.End));
    }
    feedTo(news.Ansi.size());
    const int used = UsedRows(terminal->Rows);
    for (auto& [first, end] : drawn.Spans) {
        first = std::min(first, used);
        end = std::min(end, used);
    }
    drawn.HeaderRows = std::min(drawn.HeaderRows, used);
    terminal->Rows.resize(static_cast<std::size_t>(used));
    drawn.Rows = std::move(terminal->Rows);
    return drawn;
}

namespace {

// An address as an attribute value: the characters HTML reserves escaped;
// a control character, and bytes that are no UTF-8, percent-encoded.
std::string AttributeText(std::string_view utf8) {
    std::string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        const char32_t c = platform::DecodeUtf8(utf8, pos);
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xFFFD) {
                    platform::AppendPercentEncoded(out, std::string_view(utf8).substr(start, pos - start));
                } else {
                    platform::AppendUtf8(out, c);
                }
                break;
        }
    }
    return out;
}

}  // namespace

std::string HtmlText(std::string_view cp437) {
    std::string out;
    for (const char c : cp437) AppendChar(out, static_cast<std::uint8_t>(c));
    return out;
}

std::string HtmlPage(const WebNews& news) { return HtmlPage(news, DrawWebNews(news)); }

std::string HtmlPage(const WebNews& news, const WebDrawing& drawn) {
    const std::vector<CellRow>& rows = drawn.Rows;
    const std::vector<std::pair<int, int>>& spans = drawn.Spans;
    const int used = static_cast<int>(rows.size());

    const std::string title = news.BoardName.empty() ? "News" : HtmlText(news.BoardName) + " News";
    std::string page;
    page.reserve(news.Ansi.size() * 3 + 4096);
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    page += "<meta name=\"generator\" content=\"Vestran\">\n";
    page += "<title>" + title + "</title>\n";
    if (!news.FeedLink.empty())
        page += "<link rel=\"alternate\" type=\"application/atom+xml\" title=\"" + title + "\" href=\"" +
                AttributeText(news.FeedLink) + "\">\n";
    page += "<style>" + StyleSheet() + "</style>\n</head>\n<body>\n<main>\n";
    page += "<header><h1 class=\"vh\">" + title + "</h1>";
    int row = 0;
    const int firstBulletin = spans.empty() ? used : spans.front().first;
    if (firstBulletin > 0) AppendRows(page, rows, 0, firstBulletin);
    page += "</header>\n";
    row = firstBulletin;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const auto [begin, end] = spans[i];
        if (begin > row) {
            AppendRows(page, rows, row, begin);
            page += '\n';
        }
        const WebBulletin& b = news.Bulletins[i];
        const std::string id = AttributeText(b.Id.empty() ? "bulletin-" + std::to_string(i + 1) : b.Id);
        // A heading and a link with no words are nothing to a screen reader:
        // a bulletin without a subject is named by its number.
        const bool untitled = b.Subject.find_first_not_of(" \0", 0, 2) == std::string::npos;
        const std::string name = untitled ? "Bulletin " + std::to_string(i + 1) : HtmlText(b.Subject);
        page += "<article id=\"" + id + "\" aria-labelledby=\"" + id + "-h\"><h2 class=\"pl\" id=\"" + id +
                "-h\"><a href=\"#" + id + "\"><span class=\"vh\">" + name + "</span></a></h2>";
        AppendRows(page, rows, std::max(begin, row), std::max(end, row));
        page += "</article>\n";
        row = std::max(end, row);
    }
    if (used > row) {
        page += "<footer>";
        AppendRows(page, rows, row, used);
        page += "</footer>\n";
    }
    page += "</main>\n</body>\n</html>\n";
    return page;
}

std::vector<std::string> BulletinsAsHtml(const WebNews& news) { return BulletinsAsHtml(DrawWebNews(news)); }

std::vector<std::string> BulletinsAsHtml(const WebDrawing& drawn) {
    std::vector<std::string> bulletins;
    for (const auto& [begin, end] : drawn.Spans) {
        std::string& html = bulletins.emplace_back();
        AppendRows(html, drawn.Rows, begin, std::max(begin, end), Look::Inline);
    }
    return bulletins;
}

}  // namespace news
