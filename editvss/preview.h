// SPDX-License-Identifier: MIT
// How a style looks at the top of a bulletin, with sample values.
#pragma once

#include <string_view>

#include "style/style.h"

namespace editvss {

// Shows the style's header template on a cleared screen, with the sample
// subject, a made-up board name and today's date, then a line of sample text
// and the pause string, until a key is pressed. Framed, the screen, cursor
// and colour are put back afterwards; unframed, the caller redraws.
void PreviewStyle(const style::StyleRecord& record, std::string_view subject, bool framed);

// Draws colour markup at the console cursor. With expandCodes, "|F nn"
// shows nn blanks and other "|" codes show nothing. Drawing stops where the
// cursor would pass (lastColumn, lastRow), when one is given.
struct DrawLimit {
    int LastColumn = 0;  // 0: no limit
    int LastRow = 0;
};
void DrawMarkup(std::string_view text, bool expandCodes, DrawLimit limit = {});

}  // namespace editvss
