// SPDX-License-Identifier: MIT
#include "vestran/post/settings.h"

#include <array>
#include <cctype>
#include <charconv>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/file_kind.h"
#include "platform/pc/cp437.h"

namespace post {

namespace {

namespace dos = platform::dos;

// A settings file is a dozen lines; anything near this size is no settings
// file, and is not read through.
constexpr std::size_t MaxSettingsBytes = 64 * 1024;
constexpr std::size_t MaxAreaTag = 60;
constexpr std::size_t MaxPassword = 8;  // the packet header's field
constexpr std::size_t MaxName = 35;     // a message header's name field, less its NUL

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A word of printable ASCII: area tags and passwords travel in every
// tosser's configuration and logs, where a blank or a high byte would end
// or garble them.
bool IsWord(std::string_view text) {
    for (const char c : text)
        if (c <= ' ' || c > '~') return false;
    return true;
}

bool HasControl(std::string_view cp437) {
    for (const char c : cp437)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

bool ParseNumber(std::string_view text, int lowest, int& value) {
    if (text.empty() || text.size() > 5) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value >= lowest && value <= 32767;
}

// What the sysop typed: UTF-8 on Linux is taken as its characters, anything
// else as code page 437 bytes already.
std::string AsCp437(std::string_view typed) {
    return platform::IsUtf8Text(typed) ? platform::Utf8TextToCp437(typed) : std::string(typed);
}

enum class Key { Area, From, To, Packets, Password, Origin, ToName };
struct KeyName {
    Key Which;
    std::string_view Name;
};
constexpr std::array<KeyName, 7> Keys{{{Key::Area, "area"},
                                       {Key::From, "from"},
                                       {Key::To, "to"},
                                       {Key::Packets, "packets"},
                                       {Key::Password, "password"},
                                       {Key::Origin, "origin"},
                                       {Key::ToName, "to_name"}}};

// Takes one value; returns what is wrong with it, or nothing.
std::string Apply(Key key, std::string_view value, Settings& s) {
    switch (key) {
        case Key::Area:
            if (value.empty() || value.size() > MaxAreaTag || !IsWord(value))
                return "area: an area tag is one word of at most 60 letters, digits and signs, such as "
                       "ANNOUNCE";
            s.Area = value;
            return {};
        case Key::From:
        case Key::To: {
            Address address;
            if (!ParseAddress(value, address))
                return std::string(key == Key::From ? "from" : "to") + ": \"" + std::string(value) +
                       "\" is not an address (zone:net/node or zone:net/node.point, such as 21:1/100.1)";
            (key == Key::From ? s.From : s.To) = address;
            return {};
        }
        case Key::Packets:
            if (value.empty()) return "packets: the directory the tosser takes packets from is missing";
            s.Packets = value;
            return {};
        case Key::Password:
            if (value.size() > MaxPassword || !IsWord(value))
                return "password: a packet password is at most 8 letters, digits or signs, no blanks";
            s.Password = value;
            return {};
        case Key::Origin: {
            std::string text = AsCp437(value);
            if (HasControl(text)) return "origin: the text holds a control character";
            s.Origin = text;
            return {};
        }
        case Key::ToName: {
            std::string text = AsCp437(value);
            if (HasControl(text)) return "to_name: the name holds a control character";
            if (text.empty() || text.size() > MaxName)
                return "to_name: a name of 1 to 35 characters, such as All";
            s.ToName = text;
            return {};
        }
    }
    return {};
}

}  // namespace

bool ParseAddress(std::string_view text, Address& address) {
    const std::size_t colon = text.find(':');
    const std::size_t slash = text.find('/');
    if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon) return false;
    std::string_view node = text.substr(slash + 1);
    std::string_view point;
    if (const std::size_t dot = node.find('.'); dot != std::string_view::npos) {
        point = node.substr(dot + 1);
        node = node.substr(0, dot);
        if (point.empty()) return false;
    }
    Address a;
    if (!ParseNumber(text.substr(0, colon), 1, a.Zone) ||
        !ParseNumber(text.substr(colon + 1, slash - colon - 1), 0, a.Net) || !ParseNumber(node, 0, a.Node) ||
        (!point.empty() && !ParseNumber(point, 0, a.Point)))
        return false;
    address = a;
    return true;
}

std::string AddressText(const Address& a) {
    std::string text = std::to_string(a.Zone) + ":" + std::to_string(a.Net) + "/" + std::to_string(a.Node);
    if (a.Point != 0) {
        // Appended piece by piece: "." put in front of a temporary is an
        // insert GCC 12's optimiser warns of as an overlapping copy.
        text += '.';
        text += std::to_string(a.Point);
    }
    return text;
}

SettingsRead ParseSettings(std::string_view text) {
    SettingsRead read;
    read.Found = true;
    // An editor that saves UTF-8 with a byte order mark puts it before the
    // first key, where it would make an unknown key of an invisible one.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::array<int, Keys.size()> setOn{};  // the line each key was set on
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        read.Line = lineNumber;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            read.Problem = "not a setting: write key = value";
            return read;
        }
        std::string key(Trim(line.substr(0, equals)));
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::size_t which = 0;
        while (which < Keys.size() && Keys[which].Name != key) ++which;
        if (which == Keys.size()) {
            read.Problem = "unknown key \"" + platform::Cp437ToUtf8(AsCp437(key)) +
                           "\" (the keys are area, from, to, packets, password, origin and to_name)";
            return read;
        }
        if (setOn[which] != 0) {
            read.Problem = key + " is set twice (first on line " + std::to_string(setOn[which]) + ")";
            return read;
        }
        setOn[which] = lineNumber;
        if (std::string problem = Apply(Keys[which].Which, Trim(line.substr(equals + 1)), read.Values);
            !problem.empty()) {
            read.Problem = std::move(problem);
            return read;
        }
    }
    read.Line = 0;
    std::string missing;
    for (std::size_t k = 0; k < 4; ++k) {  // area, from, to and packets have no default
        if (setOn[k] != 0) continue;
        if (!missing.empty()) missing += ", ";
        missing += Keys[k].Name;
    }
    if (!missing.empty()) read.Problem = "missing: " + missing + " (area, from, to and packets must be set)";
    return read;
}

SettingsRead ReadSettings(const std::string& path) {
    SettingsRead read;
    // A directory or a FIFO of that name is there: neither "missing" nor
    // a file whose access is denied.
    if (const std::string kind = dos::NonRegularKind(path); !kind.empty()) {
        read.Found = true;
        read.Problem = "not a regular file but " + kind;
        return read;
    }
    dos::File f;
    if (const int error = dos::Reset(f, path, 1); error != 0) {
        read.Error = error;
        read.Found = !(error == dos::error::FileNotFound || error == dos::error::PathNotFound);
        read.Problem = read.Found ? "cannot be read" : "is missing";
        return read;
    }
    // ReadBytes reads on to the end of the file or of the buffer.
    std::string bytes(MaxSettingsBytes + 1, '\0');
    std::size_t got = 0;
    const int error = dos::ReadBytes(f, bytes.data(), bytes.size(), got);
    (void)dos::Close(f);  // only read: nothing a close could lose
    if (error != 0) {
        read.Found = true;
        read.Error = error;
        read.Problem = "cannot be read";
        return read;
    }
    if (got > MaxSettingsBytes) {
        read.Found = true;
        read.Problem = "too long to be a settings file";
        return read;
    }
    bytes.resize(got);
    return ParseSettings(bytes);
}

}  // namespace post
