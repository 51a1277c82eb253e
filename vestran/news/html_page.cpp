// SPDX-License-Identifier: MIT
#include "vestran/news/html_page.h"

#include <algorithm>
#include <cstdio>

#include "platform/pc/cp437.h"
#include "vestran/news/cells.h"

namespace news {

namespace {

std::string StyleSheet() {
    std::string css =
        "html{background:#000}"
        "body{margin:0;padding:1em 0;background:#000;color:#aaa}"
        "main{width:max-content;margin:0 auto}"
        "pre{margin:0;font:16px/normal \"DejaVu Sans Mono\",\"Liberation Mono\",Consolas,"
        "\"Courier New\",monospace;white-space:pre;color:#aaa;background:#000}"
        // Read by screen readers, not drawn: the template draws the subject.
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

// The classes of an attribute; none for the page's own grey on black.
std::string Classes(std::uint8_t attr) {
    const int fg = attr & 0x0F, bg = attr >> 4;
    std::string classes;
    if (fg != 7) {
        classes += 'f';
        classes += std::to_string(fg);
    }
    if (bg != 0) {
        if (!classes.empty()) classes += ' ';
        classes += 'b';
        classes += std::to_string(bg);
    }
    return classes;
}

// One row: runs of one colour in a span each. A blank shows only its
// background, so it joins the run before it whatever its foreground.
void AppendRow(std::string& out, const CellRow& row) {
    const int used = UsedColumns(row);
    int open = -1;  // attribute of the open run; -1 none
    for (int c = 0; c < used; ++c) {
        const Cell cell = row[c];
        const bool blank = cell.Char == ' ' || cell.Char == 0 || cell.Char == 0xFF;
        const bool joins = open >= 0 && (cell.Attr == open || (blank && (cell.Attr >> 4) == (open >> 4)));
        if (!joins) {
            if (open >= 0 && !Classes(static_cast<std::uint8_t>(open)).empty()) out += "</span>";
            open = cell.Attr;
            const std::string classes = Classes(cell.Attr);
            if (!classes.empty()) out += "<span class=\"" + classes + "\">";
        }
        AppendChar(out, cell.Char);
    }
    if (open >= 0 && !Classes(static_cast<std::uint8_t>(open)).empty()) out += "</span>";
    out += '\n';
}

// Rows [from, to) as one block. The parser drops a line end straight after
// <pre>, so one is put there for an empty first row to keep.
void AppendRows(std::string& out, const std::vector<CellRow>& rows, int from, int to) {
    out += "<pre>\n";
    for (int r = from; r < to; ++r) AppendRow(out, rows[r]);
    out += "</pre>";
}

}  // namespace

std::string HtmlText(std::string_view cp437) {
    std::string out;
    for (const char c : cp437) AppendChar(out, static_cast<std::uint8_t>(c));
    return out;
}

std::string HtmlPage(const WebNews& news) {
    // Draw the stream piece by piece, noting the row where each bulletin
    // begins and the row after its end.
    AnsiTerminal terminal;
    std::vector<std::pair<int, int>> spans;
    std::size_t fed = 0;
    int lastRow = 0;
    const auto feedTo = [&](std::size_t offset) {
        offset = std::clamp(offset, fed, news.Ansi.size());
        FeedAnsi(terminal, std::string_view(news.Ansi).substr(fed, offset - fed));
        fed = offset;
        lastRow = std::max(lastRow, RowAfterCursor(terminal));
        return lastRow;
    };
    for (const WebBulletin& b : news.Bulletins) {
        const int first = feedTo(b.Begin);
        spans.emplace_back(first, feedTo(b.End));
    }
    feedTo(news.Ansi.size());
    const std::vector<CellRow>& rows = terminal.Rows;
    const int used = UsedRows(rows);
    const auto clampRow = [&](int r) { return std::min(r, used); };

    const std::string title = news.BoardName.empty() ? "News" : HtmlText(news.BoardName) + " News";
    std::string page;
    page.reserve(news.Ansi.size() * 3 + 4096);
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    page += "<meta name=\"generator\" content=\"Vestran\">\n";
    page += "<title>" + title + "</title>\n<style>" + StyleSheet() + "</style>\n</head>\n<body>\n<main>\n";
    page += "<header><h1 class=\"vh\">" + title + "</h1>";
    int row = 0;
    const int firstBulletin = spans.empty() ? used : clampRow(spans.front().first);
    if (firstBulletin > 0) AppendRows(page, rows, 0, firstBulletin);
    page += "</header>\n";
    row = firstBulletin;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const int begin = clampRow(spans[i].first), end = clampRow(spans[i].second);
        if (begin > row) {
            AppendRows(page, rows, row, begin);
            page += '\n';
        }
        const std::string id = "bulletin-" + std::to_string(i + 1);
        page += "<article aria-labelledby=\"" + id + "\"><h2 class=\"vh\" id=\"" + id + "\">" +
                HtmlText(news.Bulletins[i].Subject) + "</h2>";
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

}  // namespace news
