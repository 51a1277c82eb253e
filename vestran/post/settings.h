// SPDX-License-Identifier: MIT
// VESTRAN.FTN: where and how new bulletins are posted as FidoNet messages.
// One "key = value" a line, "#" starting a comment line, blank lines
// ignored. The sysop writes it by hand, so every mistake is named with its
// line rather than guessed around.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace post {

// A FidoNet address, zone:net/node or zone:net/node.point.
struct Address {
    int Zone = 0;
    int Net = 0;
    int Node = 0;
    int Point = 0;
};

// "21:1/100" or "21:1/100.1"; false for anything else (every number 0 to
// 32767, the zone at least 1).
[[nodiscard]] bool ParseAddress(std::string_view text, Address& address);
// The address as it is written in messages: the point only when not 0.
std::string AddressText(const Address& address);

struct Settings {
    std::string Area;            // the echomail area tag, as typed
    Address From;                // the address the messages come from
    Address To;                  // the node whose tosser takes the packets
    std::string Packets;         // its inbound directory, as typed
    std::string Password;        // the packet password, at most 8 characters; may be empty
    std::string Origin;          // code page 437; empty: the BBS name
    std::string ToName = "All";  // code page 437
};

// What reading the file came to.
struct SettingsRead {
    bool Found = false;  // false: there is no such file (Problem says so)
    Settings Values;
    std::string Problem;  // empty when Values can be used
    int Line = 0;         // the line Problem is about; 0: the file as a whole
    int Error = 0;        // a DOS error reading it, 0 otherwise
};

// Reads the settings file at path. Text typed in UTF-8 is kept as the same
// characters in code page 437, as the messages carry it.
[[nodiscard]] SettingsRead ReadSettings(const std::string& path);

// The settings of a text, line by line (the same rules, without a file).
[[nodiscard]] SettingsRead ParseSettings(std::string_view text);

}  // namespace post
