#include "editvss/current_style.h"

#include "platform/dos.h"
#include "platform/runerror.h"

namespace editvss {

EditedStyle CurrentStyle;

void SetDefaultStyle(style::StyleRecord& record) { record = style::DefaultStyle(); }

StyleLoad LoadStyleOrDefaults(const std::string& path, style::StyleRecord& record, int* dosError) {
    namespace dos = platform::dos;
    dos::File f;
    int rc = dos::Reset(f, path, sizeof(style::StyleRecord));
    if (dosError) *dosError = rc;
    if (rc == dos::error::FileNotFound || rc == dos::error::PathNotFound) {
        SetDefaultStyle(record);
        return StyleLoad::Absent;
    }
    // Anything else may be a style file that exists: it must never be
    // mistaken for a missing one, or the next save would replace it.
    if (rc != dos::error::None) return StyleLoad::Unreadable;
    style::StyleRecord read;
    platform::CheckIo(dos::ReadRecords(f, &read, 1));
    // No editor stores a longer template; a damaged length must not make
    // anyone read past the record.
    if (read.TemplateLength.get() > style::TemplateCapacity)
        read.TemplateLength.set(static_cast<std::uint16_t>(style::TemplateCapacity));
    record = read;
    return StyleLoad::Read;
}

}  // namespace editvss
