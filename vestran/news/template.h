// SPDX-License-Identifier: MIT
// The style's header template: measured in columns (the style editors keep
// its lines within 80) and written above each bulletin.
#pragma once

#include <string_view>

#include "style/style.h"
#include "vestran/news/writers.h"

namespace news {

// Visible width in columns of a template line once expanded, for a style and
// a board name.
int MeasureTemplateLine(std::string_view line, const style::StyleRecord& style, std::string_view bbsName);

// The style's header template for the bulletin out.Bulletin.
void WriteTemplateHeader(NewsOutputs& out);
// After a line of exactly 80 columns the terminal has wrapped already: ANSI
// and AVATAR step back up so that the line end does not leave an empty row.
void WriteWrapFixUp(NewsOutputs& out);

}  // namespace news
