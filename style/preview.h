// SPDX-License-Identifier: MIT
// The on-screen preview of a style's header template, for both programs.
//
// Markup is walked on the screen in five places, each with the rules of the
// screen it is drawn on; they differ on purpose, and here is which rule is
// whose:
//
// - PreviewTemplate (here): a style's template, in vestran (the style list,
//   View Bulletin Style, the bulletin editor's preview) with the board's
//   values, and in editvss (Alt-P, the load list) with samples. The
//   programs differ in the three rules of TemplatePreview: "|N", a blank run
//   cut off by the template's end, and a line end on an empty line.
// - style::DrawMarkupLine (markup.h): vestran's pause strings. Colours,
//   "|N" as the newest bulletin's date, upper-case blank runs; the other
//   bar codes show nothing; a cut-off code ends the line.
// - editvss::DrawMarkup (editvss/preview.h): editvss's pause string in the
//   settings form and the preview, with the codes expanded or shown as
//   typed, and stopped at a cell of the form.
// - editor::WriteBodyLine (vestran/editor/preview.cpp): a bulletin's body
//   as the board sends it: colours without blinking, a bell as a tone, every
//   "|" code as typed (the codes are the compiler's).
// - The news writers (vestran/news/writers.h): no screen; the same markup
//   into the news files, by the rules of each package's reader.
#pragma once

#include <string_view>

#include "style/dates.h"
#include "style/style.h"

namespace style {

// What a template preview fills the placeholders with, and the rules in
// which vestran's preview and editvss's differ (the defaults: vestran's).
struct TemplatePreview {
    std::string_view Subject;
    DayNumber Date = 0;  // the bulletin's, for "|D"
    std::string_view BbsName;
    DayNumber Newest = 0;  // the newest bulletin's, for "|N"
    // vestran shows "|N" as Newest; editvss has no bulletins and shows
    // nothing for it.
    bool ShowsNewest = true;
    // "|F" with fewer than two bytes left in the template: vestran stops
    // drawing there; editvss uses up the bar and the letter and shows what
    // is left.
    bool CutRunEnds = true;
    // A line end closes the line unless the cursor stands in column 1 (an
    // 80-column line has wrapped already). editvss keeps an empty line (a
    // line end with nothing but colours since the last) as a line, as the
    // news does; vestran's preview does not.
    bool KeepsEmptyLines = false;
};

// Draws a style's template from the cursor on, as the top of one bulletin,
// then ends the line.
void PreviewTemplate(const StyleRecord& style, const TemplatePreview& preview);

}  // namespace style
