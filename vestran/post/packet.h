// SPDX-License-Identifier: MIT
// FidoNet packets of type 2+ (the stone-age packet header with the
// capability word that names the point and both zones), each holding
// echomail messages, and the plain text a bulletin becomes in one.
//
// A message's text is carried to every node of an echo and shown by every
// reader there: whatever a bulletin holds is written so that it stays text.
// No byte of it can end the message (NUL), start a control line (01h), break
// a line (CR, LF, the soft CR 8Dh) or look like the lines a tosser reads at
// the end of a message (tear line, Origin, SEEN-BY).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "style/dates.h"
#include "vestran/post/settings.h"

namespace post {

// The local time, and how far it is ahead of UTC.
struct LocalTime {
    int Year = 1980;
    int Month = 1;  // 1-12
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int UtcOffsetMinutes = 0;
};
// Now, from the system clock.
LocalTime NowLocal();

// The widest line a message carries: readers show 80 columns, and a line
// that fills the last one wraps on many of them.
constexpr std::size_t MessageColumns = 79;

// A bulletin's body lines (colour markup) as the plain text of a message:
// colours dropped, blank runs as blanks, erase runs taking back what they
// erase, the rest of code page 437 kept; each line cut at its trailing
// blanks, wrapped at a blank (or cut, where it has none) to MessageColumns,
// and made safe. Trailing empty lines are left out.
std::vector<std::string> PlainLines(const std::vector<std::string>& markupLines);

// Code page 437 text with every byte that is not text in a message replaced
// by a printable stand-in: control bytes by the glyph they show on a PC,
// drawn with a look-alike, the soft CR (8Dh) by "i".
std::string SafeText(std::string_view cp437);

struct Message {
    std::string FromName;  // code page 437; cut to 35
    std::string ToName;
    std::string Subject;             // cut to 71
    style::DayNumber Date = 0;       // written with the packet's time of day
    std::uint32_t Serial = 0;        // the MSGID's serial
    std::vector<std::string> Lines;  // PlainLines
};

struct PacketInfo {
    Address From;
    Address To;
    std::string Password;  // at most 8
    std::string Area;
    std::string Origin;  // the Origin line's text, code page 437
    LocalTime Written;
    std::string ProgramName = "Vestran";  // the PID and tear line
};

// The whole packet: header, each message, and the two zero bytes that end it.
std::string PacketBytes(const PacketInfo& info, const std::vector<Message>& messages);

// The kludge and control lines, as the packet writes them (without CR).
std::string MsgidLine(const Address& from, std::uint32_t serial);  // "\x01MSGID: 21:1/100.1 0000002a"
std::string TzutcLine(int utcOffsetMinutes);                       // "\x01TZUTC: 0100", "\x01TZUTC: -0500"
std::string OriginLine(std::string_view text,
                       const Address& from);  // " * Origin: ... (21:1/100.1)", at most 79

}  // namespace post
