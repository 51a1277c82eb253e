// SPDX-License-Identifier: MIT
// The on-screen preview of a style's header template.
#pragma once

#include <string_view>

#include "style/dates.h"
#include "style/style.h"

namespace style {

// Draws a style's template from the cursor on, as the top of one bulletin
// with this subject and date, on a board of this name whose newest bulletin
// is dated newest.
void PreviewTemplate(const StyleRecord& style, std::string_view subject, DayNumber date,
                     std::string_view bbsName, DayNumber newest);

}  // namespace style
