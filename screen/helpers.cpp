/*
 * Flag bits, a beep, a file size lookup and a-z upper casing, independent of each other except
 * that UpperCase folds each byte through UpperCaseChar.
 */
#include "screen/helpers.h"

#include "platform/clock.h"
#include "platform/dos.h"

namespace screen {

void IncludeFlag(std::uint8_t& flags, int bit) {
    // The mask keeps the shift inside the byte: bit 9 acts on bit 1.
    flags = static_cast<std::uint8_t>(flags | (1u << (bit & 7)));
}
void ExcludeFlag(std::uint8_t& flags, int bit) {
    flags = static_cast<std::uint8_t>(flags & ~(1u << (bit & 7)));
}
int TestFlag(std::uint8_t flags, int bit) { return (flags >> (bit & 7)) & 1; }

unsigned BeepHertz = 700;

void Beep() {
    platform::Sound(BeepHertz);
    platform::Delay(70);
    platform::NoSound();
}

std::uint32_t FileSizeOf(std::string_view path) {
    // A search, not an open: it also works for a file that is open elsewhere.
    platform::dos::SearchRec rec;
    // An empty file gives 0 as well, so 0 does not prove the file missing.
    if (platform::dos::FindFirst(path, platform::dos::attr::Archive, rec) != platform::dos::error::None)
        return 0;
    return rec.Size;
}

std::uint8_t UpperCaseChar(std::uint8_t ch) {
    return ch >= 'a' && ch <= 'z' ? static_cast<std::uint8_t>(ch - 32) : ch;
}

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(UpperCaseChar(static_cast<std::uint8_t>(c)));
    return out;
}

}  // namespace screen
