// SPDX-License-Identifier: MIT
#include "editvss/current_style.h"

#include "platform/dos/dos.h"
#include "platform/pc/runerror.h"

namespace editvss {

EditedStyle CurrentStyle;

void SetDefaultStyle(style::StyleRecord& record) { record = style::DefaultStyle(); }

StyleLoad LoadStyleOrDefaults(const std::string& path, style::StyleRecord& record, int* dosError) {
    namespace dos = platform::dos;
    bool opened = false;
    style::StyleRecord read;
    const int rc = style::ReadStyleRecord(path, read, opened);
    if (dosError) *dosError = opened ? dos::error::None : rc;
    if (!opened && (rc == dos::error::FileNotFound || rc == dos::error::PathNotFound)) {
        SetDefaultStyle(record);
        return StyleLoad::Absent;
    }
    // Anything else may be a style file that exists: it must never be
    // mistaken for a missing one, or the next save would replace it.
    if (!opened) return StyleLoad::Unreadable;
    platform::CheckIo(rc);
    record = read;
    return StyleLoad::Read;
}

}  // namespace editvss
