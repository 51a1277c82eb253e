#include "platform/runerror.h"

#include <cstring>

namespace platform {

[[noreturn]] void RunError(int code, SourceLocation where) {
    // There is no code segment on this machine; the source file and line
    // make a stable address that tells the developer where it failed.
    std::uint16_t segment = 0;
    for (const char* p = where.file_name(); *p; ++p)
        segment = static_cast<std::uint16_t>(segment * 31 + static_cast<unsigned char>(*p));
    throw RunTimeError{code, segment, static_cast<std::uint16_t>(where.line())};
}

}  // namespace platform
