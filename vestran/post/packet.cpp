// SPDX-License-Identifier: MIT
#include "vestran/post/packet.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

#include "platform/pc/cp437.h"
#include "platform/pc/version.h"
#include "style/markup.h"

namespace post {

namespace {

constexpr unsigned char SoftCr = 0x8D;  // ì in code page 437, a line break to many readers

constexpr std::size_t MaxNameField = 35;     // the header's 36 bytes, less the NUL
constexpr std::size_t MaxSubjectField = 71;  // 72, less the NUL

const char* const MonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void Put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void PutField(std::string& out, std::string_view text, std::size_t size) {
    const std::string cut(text.substr(0, size));
    out += cut;
    out.append(size - cut.size(), '\0');
}

// A text field of a message header: NUL-terminated, at most max bytes.
void PutString(std::string& out, std::string_view text, std::size_t max) {
    out += SafeText(text.substr(0, max));
    out += '\0';
}

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// One body line's markup as the text it shows.
std::string Shown(std::string_view markup) {
    std::string text;
    for (std::size_t i = 0; i < markup.size();) {
        const style::MarkupElement e = style::ReadMarkupElement(markup, i, false);
        switch (e.Kind) {
            case style::MarkupKind::Colour: break;
            case style::MarkupKind::CutOff:
                if (e.Byte == '|') text += '|';
                break;
            case style::MarkupKind::Run:
                if (e.Count < 0) {
                    // Not a run after all: the bar goes, the letter is text.
                    i += 1;
                    continue;
                }
                if (e.Byte == 'F' || e.Byte == 'f') {
                    text.append(static_cast<std::size_t>(e.Count), ' ');
                } else {
                    // Backspace, blank, backspace: what it erases is gone.
                    text.resize(text.size() - std::min(text.size(), static_cast<std::size_t>(e.Count)));
                }
                break;
            case style::MarkupKind::Code:
                // Outside a template a bar is text, and so is the letter.
                text += '|';
                i += 1;
                continue;
            case style::MarkupKind::Repeat:
            case style::MarkupKind::Char: text += static_cast<char>(e.Byte); break;
        }
        i += e.Length;
    }
    return text;
}

// A line a tosser or reader would take for one of the lines it reads at the
// end of a message gets one sign changed, as message editors do it.
std::string Defused(std::string line) {
    if (line == "---" || line.rfind("--- ", 0) == 0) line[1] = '+';
    if (line.rfind(" * Origin:", 0) == 0) line[1] = '+';
    if (line.rfind("SEEN-BY:", 0) == 0) line[4] = '+';
    return line;
}

// The line in pieces of at most MessageColumns: at the last blank that
// fits, or straight across a run without one.
void Wrap(std::string line, std::vector<std::string>& out) {
    while (line.size() > MessageColumns) {
        std::size_t cut = line.rfind(' ', MessageColumns);
        std::string piece = cut == std::string::npos ? std::string() : TrimRight(line.substr(0, cut));
        if (piece.empty()) {
            piece = line.substr(0, MessageColumns);
            cut = MessageColumns;
        } else {
            ++cut;
        }
        out.push_back(Defused(std::move(piece)));
        const std::size_t next = line.find_first_not_of(' ', cut);
        line = next == std::string::npos ? std::string() : line.substr(next);
    }
    out.push_back(Defused(std::move(line)));
}

std::string TwoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n % 100);
    return text;
}

// "04 Jan 27  23:19:28": the date a message header holds.
std::string DateTimeField(style::DayNumber day, const LocalTime& time) {
    const style::CalendarDate d = style::DayNumberToDate(day);
    const int month = d.Month >= 1 && d.Month <= 12 ? d.Month : 1;
    return TwoDigits(d.Day) + " " + MonthNames[month - 1] + " " + TwoDigits(d.Year) + "  " +
           TwoDigits(time.Hour) + ":" + TwoDigits(time.Minute) + ":" + TwoDigits(time.Second);
}

// "1/100": a node in SEEN-BY and PATH, which carry no zone and no point.
std::string NetNode(const Address& a) { return std::to_string(a.Net) + "/" + std::to_string(a.Node); }

// The node that sends it and the node that takes it have seen it: in net
// and node order, a node of the same net as the one before by its number.
// A point is no node of it, nor is its boss, who has not seen the message
// unless it is the node that takes it.
std::string SeenByLine(const Address& from, const Address& to) {
    std::vector<std::pair<int, int>> nodes{{to.Net, to.Node}};
    if (from.Point == 0) nodes.emplace_back(from.Net, from.Node);
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    std::string line = "SEEN-BY:";
    int net = -1;
    for (const auto& [n, node] : nodes) {
        line += " ";
        if (n != net) line += std::to_string(n) + "/";
        line += std::to_string(node);
        net = n;
    }
    return line;
}

int VersionPart(int which) {
    int major = 0, minor = 0;
    std::sscanf(platform::ProgramVersion, "%d.%d", &major, &minor);
    return which == 0 ? major : minor;
}

}  // namespace

LocalTime NowLocal() {
    const std::time_t now = std::time(nullptr);
    LocalTime t;
    std::tm local{}, utc{};
    if (const std::tm* l = std::localtime(&now)) local = *l;
    if (const std::tm* u = std::gmtime(&now)) utc = *u;
    t.Year = local.tm_year + 1900;
    t.Month = local.tm_mon + 1;
    t.Day = local.tm_mday;
    t.Hour = local.tm_hour;
    t.Minute = local.tm_min;
    t.Second = local.tm_sec;
    // The two clocks are at most a day apart.
    int days = local.tm_yday - utc.tm_yday;
    if (local.tm_year != utc.tm_year) days = local.tm_year > utc.tm_year ? 1 : -1;
    t.UtcOffsetMinutes = (days * 24 + local.tm_hour - utc.tm_hour) * 60 + local.tm_min - utc.tm_min;
    return t;
}

std::string SafeText(std::string_view cp437) {
    std::string text(cp437);
    for (char& c : text) {
        const auto b = static_cast<unsigned char>(c);
        c = static_cast<char>(b == SoftCr ? 'i' : platform::ControlStandIn(b));
    }
    return text;
}

std::vector<std::string> PlainLines(const std::vector<std::string>& markupLines) {
    std::vector<std::string> lines;
    for (const std::string& markup : markupLines) Wrap(TrimRight(SafeText(Shown(markup))), lines);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

std::string MsgidLine(const Address& from, std::uint32_t serial) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(serial));
    return "\x01MSGID: " + AddressText(from) + " " + text;
}

std::string TzutcLine(int offset) {
    const int magnitude = offset < 0 ? -offset : offset;
    return std::string("\x01TZUTC: ") + (offset < 0 ? "-" : "") + TwoDigits(magnitude / 60) +
           TwoDigits(magnitude % 60);
}

std::string OriginLine(std::string_view text, const Address& from) {
    const std::string head = " * Origin: ";
    const std::string tail = " (" + AddressText(from) + ")";
    std::string shown = TrimRight(SafeText(text));
    const std::size_t room =
        MessageColumns > head.size() + tail.size() ? MessageColumns - head.size() - tail.size() : 0;
    if (shown.size() > room) shown = TrimRight(shown.substr(0, room));
    return head + shown + tail;
}

std::string PacketBytes(const PacketInfo& info, const std::vector<Message>& messages) {
    std::string out;
    const Address& from = info.From;
    const Address& to = info.To;
    const LocalTime& t = info.Written;
    // The packet header, 58 bytes. A point sends as its boss's net with
    // the net field -1, its own net in the auxiliary field, so that a
    // tosser of the oldest kind takes it for a node of no net it knows
    // rather than for the boss node itself.
    Put16(out, static_cast<unsigned>(from.Node));
    Put16(out, static_cast<unsigned>(to.Node));
    Put16(out, static_cast<unsigned>(t.Year));
    Put16(out, static_cast<unsigned>(t.Month - 1));
    Put16(out, static_cast<unsigned>(t.Day));
    Put16(out, static_cast<unsigned>(t.Hour));
    Put16(out, static_cast<unsigned>(t.Minute));
    Put16(out, static_cast<unsigned>(t.Second));
    Put16(out, 0);  // baud
    Put16(out, 2);  // packet type
    Put16(out, from.Point != 0 ? 0xFFFFu : static_cast<unsigned>(from.Net));
    Put16(out, static_cast<unsigned>(to.Net));
    out += static_cast<char>(0xFE);  // product code, low byte: one with no code of its own
    out += static_cast<char>(VersionPart(0));
    PutField(out, info.Password, 8);
    Put16(out, static_cast<unsigned>(from.Zone));
    Put16(out, static_cast<unsigned>(to.Zone));
    Put16(out, from.Point != 0 ? static_cast<unsigned>(from.Net) : 0u);  // auxiliary net
    Put16(out, 0x0100);  // the capability word, bytes swapped: a check of the one below
    out += '\0';         // product code, high byte
    out += static_cast<char>(VersionPart(1));
    Put16(out, 0x0001);  // capability word: type 2+
    Put16(out, static_cast<unsigned>(from.Zone));
    Put16(out, static_cast<unsigned>(to.Zone));
    Put16(out, static_cast<unsigned>(from.Point));
    Put16(out, static_cast<unsigned>(to.Point));
    out.append(4, '\0');  // product data

    const std::string program = info.ProgramName + " " + platform::ProgramVersion;
    for (const Message& m : messages) {
        Put16(out, 2);
        Put16(out, static_cast<unsigned>(from.Node));
        Put16(out, static_cast<unsigned>(to.Node));
        Put16(out, static_cast<unsigned>(from.Net));
        Put16(out, static_cast<unsigned>(to.Net));
        Put16(out, 0);  // attributes: echomail has none of them
        Put16(out, 0);  // cost
        PutField(out, DateTimeField(m.Date, t), 20);
        PutString(out, m.ToName, MaxNameField);
        PutString(out, m.FromName, MaxNameField);
        PutString(out, m.Subject, MaxSubjectField);

        std::string text = "AREA:" + info.Area + "\r";
        text += MsgidLine(from, m.Serial) + "\r";
        text += TzutcLine(t.UtcOffsetMinutes) + "\r";
        text += "\x01PID: " + program + "\r";
        text +=
            "\x01"
            "CHRS: CP437 2\r";
        for (const std::string& line : m.Lines) text += SafeText(line) + "\r";
        text += "\r--- " + program + "\r";
        text += OriginLine(info.Origin, from) + "\r";
        text += SeenByLine(from, to) + "\r";
        // PATH names the systems a message has passed: a node sending it
        // has, a point has not (its boss adds itself when it passes it on),
        // and the tosser taking it adds itself. A tosser that finds its own
        // address there takes the message for one that has come round in a
        // circle, and does not import it.
        if (from.Point == 0 && (from.Zone != to.Zone || from.Net != to.Net || from.Node != to.Node))
            text += "\x01PATH: " + NetNode(from) + "\r";
        out += text;
        out += '\0';
    }
    Put16(out, 0);
    return out;
}

}  // namespace post
