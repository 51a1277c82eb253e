// SPDX-License-Identifier: MIT
// Asking the terminal itself which character set it shows, for a locale that
// names none (C or POSIX: a minimal system, su, a cron shell, a container),
// where a UTF-8 terminal would otherwise be sent raw code page 437.
#pragma once

#include <optional>
#include <string>

namespace platform {

// Writes one two-byte UTF-8 character at the start of the cursor's row and
// asks where the cursor is (CSI 6n), then erases the row: nothing is left.
// True when the cursor moved one column (the pair was one character: UTF-8),
// false when it moved two; nothing when no answer came within timeoutMs.
// Bytes read that are no part of the answer (keys typed meanwhile) are
// added to typed, in order.
std::optional<bool> ProbeUtf8(int input, int output, int timeoutMs, std::string& typed);

// What the column the cursor reached after the probe's character says: true
// for UTF-8, false for a terminal that shows bytes, nothing for a column
// that fits neither.
std::optional<bool> Utf8FromProbeColumn(int column);

// Takes the first cursor position report (ESC [ row ; column R) out of
// bytes; true when there was one, its column in column.
bool TakeCursorReport(std::string& bytes, int& column);

}  // namespace platform
