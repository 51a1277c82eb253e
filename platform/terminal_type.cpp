#include "platform/terminal_type.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace {

// Where terminfo entries are looked for, in the order the curses library
// looks: TERMINFO, ~/.terminfo, TERMINFO_DIRS (an empty member stands for
// the system's own places), then the system's own places.
std::vector<std::string> TerminfoDirectories() {
    const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo",
                                             "/usr/lib/terminfo"};
    std::vector<std::string> dirs;
    if (const char* t = std::getenv("TERMINFO"); t != nullptr && *t != '\0') dirs.push_back(t);
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        dirs.push_back(std::string(home) + "/.terminfo");
    if (const char* list = std::getenv("TERMINFO_DIRS"); list != nullptr) {
        std::string all = list;
        std::size_t start = 0;
        while (start <= all.size()) {
            std::size_t end = all.find(':', start);
            if (end == std::string::npos) end = all.size();
            std::string dir = all.substr(start, end - start);
            if (dir.empty())
                dirs.insert(dirs.end(), system.begin(), system.end());
            else
                dirs.push_back(dir);
            start = end + 1;
        }
    }
    dirs.insert(dirs.end(), system.begin(), system.end());
    return dirs;
}

std::optional<std::string> ReadEntry(const std::string& term) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
    for (const std::string& dir : TerminfoDirectories()) {
        // Letter folders on Linux, hexadecimal ones on some other systems.
        for (const std::string& sub : {std::string(1, term[0]), std::string(hex)}) {
            std::ifstream in(dir + "/" + sub + "/" + term, std::ios::binary);
            if (in) return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return std::nullopt;
}

unsigned Short(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// The compiled terminfo form: a header of six 16-bit numbers, the names,
// the booleans, the numbers (16 or 32 bits each), then one 16-bit offset
// per string capability, negative for one the terminal lacks. Cursor
// addressing ("cup") is string capability 10. Nullopt for bytes that are
// not such an entry.
std::optional<bool> EntryHasCursorAddressing(const std::string& bytes) {
    constexpr unsigned Legacy = 0432, Extended = 01036;
    constexpr unsigned CursorAddress = 10;
    if (bytes.size() < 12) return std::nullopt;
    const unsigned magic = Short(bytes, 0);
    if (magic != Legacy && magic != Extended) return std::nullopt;
    const std::size_t namesSize = Short(bytes, 2), boolCount = Short(bytes, 4), numCount = Short(bytes, 6),
                      stringCount = Short(bytes, 8);
    std::size_t at = 12 + namesSize + boolCount;
    if (at % 2 != 0) ++at;  // numbers start on an even byte
    at += numCount * (magic == Extended ? 4 : 2);
    if (stringCount <= CursorAddress) return false;
    at += 2 * CursorAddress;
    if (at + 2 > bytes.size()) return std::nullopt;
    return Short(bytes, at) < 0x8000;
}

}  // namespace

bool TerminalTypeAddressesCursor(const char* term) {
    if (term == nullptr || *term == '\0') return true;
    const std::string name = term;
    if (name == "dumb") return false;
    if (name.find('/') != std::string::npos || name[0] == '.') return true;  // no entry can have that name
    const std::optional<std::string> entry = ReadEntry(name);
    if (!entry) return true;
    return EntryHasCursorAddressing(*entry).value_or(true);
}

}  // namespace platform
