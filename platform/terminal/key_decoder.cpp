// SPDX-License-Identifier: MIT
#include "platform/terminal/key_decoder.h"

#include <cstdint>
#include <vector>

#include "platform/pc/cp437.h"
#include "platform/pc/keyboard.h"

namespace platform {

namespace {

constexpr char Esc = 0x1B;
// Longer than any key sequence a terminal sends; anything past it is noise
// (a stuck paste, line garbage) and is swallowed whole.
constexpr std::size_t MaxSequence = 24;

std::string Extended(std::uint8_t scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// The shifted, controlled and alted scan codes of the PC's extended keys.
struct ModifiedKey {
    std::uint8_t Plain, Shift, Ctrl, Alt;
};

constexpr ModifiedKey ModifiedKeys[] = {
    {scan::Home, scan::Home, scan::CtrlHome, 0x97},
    {scan::Up, scan::Up, 0x8D, 0x98},
    {scan::PgUp, scan::PgUp, 0x84, 0x99},
    {scan::Left, scan::Left, scan::CtrlLeft, 0x9B},
    {scan::Right, scan::Right, scan::CtrlRight, 0x9D},
    {scan::End, scan::End, 0x75, 0x9F},
    {scan::Down, scan::Down, 0x91, 0xA0},
    {scan::PgDn, scan::PgDn, 0x76, 0xA1},
    {scan::Ins, scan::Ins, 0x92, 0xA2},
    {scan::Del, scan::Del, 0x93, 0xA3},
    {scan::F1, 0x54, 0x5E, 0x68},
    {scan::F2, 0x55, 0x5F, 0x69},
    {scan::F3, 0x56, 0x60, 0x6A},
    {scan::F4, 0x57, 0x61, 0x6B},
    {scan::F5, 0x58, 0x62, 0x6C},
    {scan::F6, 0x59, 0x63, 0x6D},
    {scan::F7, 0x5A, 0x64, 0x6E},
    {scan::F8, 0x5B, 0x65, 0x6F},
    {scan::F9, 0x5C, 0x66, 0x70},
    {scan::F10, 0x5D, 0x67, 0x71},
    {scan::F11, 0x87, 0x89, 0x8B},
    {scan::F12, 0x88, 0x8A, 0x8C},
};

// Modifier bits as xterm numbers them in "CSI 1 ; m X" (m - 1).
constexpr int ModShift = 1, ModAlt = 2, ModCtrl = 4, ModMeta = 8;

std::string KeyWithModifiers(std::uint8_t scanCode, int modifiers) {
    for (const ModifiedKey& k : ModifiedKeys) {
        if (k.Plain != scanCode) continue;
        // Alt wins over Ctrl over Shift, as the BIOS has it.
        if (modifiers & (ModAlt | ModMeta)) return Extended(k.Alt);
        if (modifiers & ModCtrl) return Extended(k.Ctrl);
        if (modifiers & ModShift) return Extended(k.Shift);
        return Extended(k.Plain);
    }
    return Extended(scanCode);
}

// A key pressed with Alt: letters, digits, "-" and "=" have their own scan
// codes, so do the extended keys of the table; anything else is just itself.
std::string WithAlt(const std::string& key) {
    if (key.size() == 1) {
        auto c = static_cast<unsigned char>(key[0]);
        if (std::uint8_t code = scan::AltLetter(static_cast<char>(c))) return Extended(code);
        if (c >= '1' && c <= '9') return Extended(static_cast<std::uint8_t>(scan::Alt1 + (c - '1')));
        if (c == '0') return Extended(static_cast<std::uint8_t>(scan::Alt1 + 9));
        if (c == '-') return Extended(0x82);
        if (c == '=') return Extended(0x83);
        return key;
    }
    if (key.size() == 2 && key[0] == '\0') return KeyWithModifiers(static_cast<std::uint8_t>(key[1]), ModAlt);
    return key;
}

// One byte below 80h as the PC keyboard gives it.
std::string PlainKey(unsigned char c) {
    switch (c) {
        case 0x00: return Extended(0x03);  // Ctrl-@ (and Ctrl-Space on most terminals)
        case 0x0A: return "\r";            // LF from a terminal that sends it for Enter
        case 0x7F: return "\b";            // the Backspace key of most terminals
        default: return std::string(1, static_cast<char>(c));
    }
}

enum class Step { Done, NeedMore };

struct Decoded {
    Step Result = Step::Done;
    std::size_t Consumed = 0;
    std::string Keys;  // empty when the bytes were dropped
};

Decoded Done(std::size_t consumed, std::string keys = {}) { return {Step::Done, consumed, std::move(keys)}; }
Decoded NeedMore() { return {Step::NeedMore, 0, {}}; }

// The numbers of a control sequence's parameter bytes; false for private
// forms ("<", "=", ">", "?") that no key sends.
bool ParseParameters(std::string_view text, std::vector<int>& numbers) {
    numbers.clear();
    if (text.empty()) return true;
    int value = 0;
    bool inSub = false;  // after ":" (sub-parameters are ignored)
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (!inSub && value < 10000) value = value * 10 + (c - '0');
        } else if (c == ';') {
            numbers.push_back(value);
            value = 0;
            inSub = false;
        } else if (c == ':') {
            inSub = true;
        } else {
            return false;
        }
    }
    numbers.push_back(value);
    return true;
}

// Every key sequence, as terminals send them after ESC and an introducer:
// "[" for CSI, "O" for SS3 ("[[" for the Linux console's F1-F5), then a
// number, a final byte. A key whose row
// has Modifiable takes Shift, Ctrl and Alt from the parameters: the second
// one after a key number ("CSI 5 ; 5 ~"), the second or the only one where
// the number is no key number ("CSI 1 ; 5 C", "CSI 5 C", "SS3 5 P").
constexpr int AnyNumber = -1;  // any parameters, or none
constexpr int NoNumber = -2;   // no parameter at all

struct KeySequence {
    std::string_view Introducer;
    int Number;
    char Final;
    std::uint8_t Scan;  // the extended key; 0 for the plain key in Plain
    bool Modifiable;
    char Plain = 0;
};

// clang-format off
constexpr KeySequence KeySequences[] = {
    // CSI n ~: xterm, VTE, the Linux console, tmux and screen, rxvt.
    {"[", 1, '~', scan::Home, true},  // tmux, screen, the Linux console
    {"[", 7, '~', scan::Home, true},  // rxvt
    {"[", 2, '~', scan::Ins, true},
    {"[", 3, '~', scan::Del, true},
    {"[", 4, '~', scan::End, true},
    {"[", 8, '~', scan::End, true},   // rxvt
    {"[", 5, '~', scan::PgUp, true},
    {"[", 6, '~', scan::PgDn, true},
    {"[", 11, '~', scan::F1, true},
    {"[", 12, '~', scan::F2, true},
    {"[", 13, '~', scan::F3, true},
    {"[", 14, '~', scan::F4, true},
    {"[", 15, '~', scan::F5, true},
    {"[", 17, '~', scan::F6, true},
    {"[", 18, '~', scan::F7, true},
    {"[", 19, '~', scan::F8, true},
    {"[", 20, '~', scan::F9, true},
    {"[", 21, '~', scan::F10, true},
    {"[", 23, '~', scan::F11, true},
    {"[", 24, '~', scan::F12, true},
    // The Linux console's F1-F5.
    {"[[", NoNumber, 'A', scan::F1, false},
    {"[[", NoNumber, 'B', scan::F2, false},
    {"[[", NoNumber, 'C', scan::F3, false},
    {"[[", NoNumber, 'D', scan::F4, false},
    {"[[", NoNumber, 'E', scan::F5, false},
    // Letters, in both CSI and SS3 forms.
    {"[", AnyNumber, 'A', scan::Up, true},
    {"[", AnyNumber, 'B', scan::Down, true},
    {"[", AnyNumber, 'C', scan::Right, true},
    {"[", AnyNumber, 'D', scan::Left, true},
    {"[", AnyNumber, 'H', scan::Home, true},
    {"[", AnyNumber, 'F', scan::End, true},
    {"[", AnyNumber, 'P', scan::F1, true},
    {"[", AnyNumber, 'Q', scan::F2, true},
    {"[", AnyNumber, 'R', scan::F3, true},
    {"[", AnyNumber, 'S', scan::F4, true},
    {"O", AnyNumber, 'A', scan::Up, true},
    {"O", AnyNumber, 'B', scan::Down, true},
    {"O", AnyNumber, 'C', scan::Right, true},
    {"O", AnyNumber, 'D', scan::Left, true},
    {"O", AnyNumber, 'H', scan::Home, true},
    {"O", AnyNumber, 'F', scan::End, true},
    {"O", AnyNumber, 'P', scan::F1, true},
    {"O", AnyNumber, 'Q', scan::F2, true},
    {"O", AnyNumber, 'R', scan::F3, true},
    {"O", AnyNumber, 'S', scan::F4, true},
    {"[", AnyNumber, 'Z', scan::ShiftTab, false},
    // SyncTERM and other ANSI-BBS terminals.
    {"[", NoNumber, '@', scan::Ins, false},
    {"[", AnyNumber, 'K', scan::End, false},
    {"[", AnyNumber, 'V', scan::PgUp, false},
    {"[", AnyNumber, 'U', scan::PgDn, false},
    {"O", AnyNumber, 't', scan::F5, false},
    {"O", AnyNumber, 'u', scan::F6, false},
    {"O", AnyNumber, 'v', scan::F7, false},
    {"O", AnyNumber, 'l', scan::F8, false},
    {"O", AnyNumber, 'w', scan::F9, false},
    {"O", AnyNumber, 'x', scan::F10, false},
    // rxvt: Shift+arrows (the PC's own arrows), Ctrl+arrows.
    {"[", AnyNumber, 'a', scan::Up, false},
    {"[", AnyNumber, 'b', scan::Down, false},
    {"[", AnyNumber, 'c', scan::Right, false},
    {"[", AnyNumber, 'd', scan::Left, false},
    {"O", AnyNumber, 'a', 0x8D, false},
    {"O", AnyNumber, 'b', 0x91, false},
    {"O", AnyNumber, 'c', scan::CtrlRight, false},
    {"O", AnyNumber, 'd', scan::CtrlLeft, false},
    // The keypad's Enter in application mode.
    {"O", AnyNumber, 'M', 0, false, '\r'},
};
// clang-format on

// rxvt's modified forms of the "CSI n ~" keys end in another final byte
// instead: "^" Ctrl, "$" Shift, "@" Ctrl+Shift.
int RxvtModifiers(char final) {
    switch (final) {
        case '^': return ModCtrl;
        case '$': return ModShift;
        case '@': return ModCtrl | ModShift;
        default: return -1;
    }
}

const KeySequence* FindSequence(std::string_view introducer, const std::vector<int>& numbers, char final) {
    const int first = numbers.empty() ? 0 : numbers[0];
    for (const KeySequence& k : KeySequences) {
        if (k.Introducer != introducer || k.Final != final) continue;
        if (k.Number == AnyNumber || (k.Number == NoNumber && numbers.empty()) ||
            (k.Number >= 0 && k.Number == first))
            return &k;
    }
    return nullptr;
}

// The modifiers a sequence's parameters give its key.
int SentModifiers(const KeySequence& k, const std::vector<int>& numbers) {
    int m = 1;
    if (numbers.size() >= 2)
        m = numbers[1];
    else if (k.Number == AnyNumber && numbers.size() == 1 && numbers[0] > 1)
        m = numbers[0];
    return m > 1 ? m - 1 : 0;
}

std::string SequenceKey(std::string_view introducer, const std::vector<int>& numbers, char final) {
    if (const KeySequence* k = FindSequence(introducer, numbers, final)) {
        if (k->Plain) return std::string(1, k->Plain);
        if (!k->Modifiable) return Extended(k->Scan);
        return KeyWithModifiers(k->Scan, SentModifiers(*k, numbers));
    }
    if (const int mods = RxvtModifiers(final); introducer == "[" && mods >= 0 && !numbers.empty())
        if (const KeySequence* k = FindSequence("[", numbers, '~')) return KeyWithModifiers(k->Scan, mods);
    return {};
}

bool IsParameterByte(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediateByte(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool IsFinalByte(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// buf starts with ESC and an introducer ("[" or "O"): parameters,
// intermediates and a final byte follow.
Decoded ControlSequence(KeyDecoder& d, std::string_view buf, bool timedOut) {
    const bool csi = buf[1] == '[';
    if (buf.size() == 2) {
        // Alt-[ or Alt-O typed alone: nothing followed in time.
        if (timedOut) return Done(2, WithAlt(std::string(1, buf[1])));
        return NeedMore();
    }
    // The Linux console's F1-F5: "ESC [ [ A" to "ESC [ [ E".
    if (csi && buf[2] == '[') {
        if (buf.size() == 3) return timedOut ? Done(3) : NeedMore();
        const char c = buf[3];
        if (!IsFinalByte(static_cast<unsigned char>(c))) return Done(3);
        return Done(4, SequenceKey("[[", {}, c));
    }
    std::size_t i = 2;
    while (i < buf.size() && IsParameterByte(static_cast<unsigned char>(buf[i]))) ++i;
    const std::size_t parametersEnd = i;
    // rxvt ends Shift+key with "$", which is an intermediate byte elsewhere.
    const bool rxvtShift = csi && i < buf.size() && buf[i] == '$' && parametersEnd > 2;
    if (!rxvtShift)
        while (i < buf.size() && IsIntermediateByte(static_cast<unsigned char>(buf[i]))) ++i;
    // Past the longest key sequence the rest is swallowed byte by byte, the
    // same way whether the sequence came in one read or in many.
    if (i > MaxSequence) {
        d.SkippingOverlong = true;
        return Done(i);
    }
    if (i >= buf.size()) return timedOut ? Done(buf.size()) : NeedMore();
    auto c = static_cast<unsigned char>(buf[i]);
    if (!rxvtShift && !IsFinalByte(c)) return Done(i);  // broken off: drop what came, decode the rest
    const std::size_t length = i + 1;
    if (length > MaxSequence) return Done(length);
    if (!rxvtShift && i != parametersEnd) return Done(length);  // intermediates: no key sends them
    std::vector<int> numbers;
    if (!ParseParameters(buf.substr(2, parametersEnd - 2), numbers)) return Done(length);
    const char final = static_cast<char>(c);
    return Done(length, SequenceKey(csi ? "[" : "O", numbers, final));
}

Decoded DecodeOne(KeyDecoder& d, std::string_view buf, bool timedOut);

// ESC and these begin a string that runs to a terminator: OSC "]", DCS "P",
// SOS "X", PM "^" and APC "_". Terminals and multiplexers send them unasked
// (colour and clipboard replies, titles, tmux passthrough); no key does.
bool IsStringIntroducer(char c) { return c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_'; }

Decoded EscapePrefixed(KeyDecoder& d, std::string_view buf, bool timedOut) {
    if (buf.size() == 1) return timedOut ? Done(1, "\x1b") : NeedMore();
    const char second = buf[1];
    if (second == '[' || second == 'O') return ControlSequence(d, buf, timedOut);
    if (IsStringIntroducer(second)) {
        // Alt held with that key when nothing follows in time, as for "ESC [".
        if (buf.size() == 2 && timedOut) return Done(2, WithAlt(std::string(1, second)));
        if (buf.size() == 2) return NeedMore();
        d.InString = true;
        return Done(2);
    }
    // A string terminator with no string open (one given up on, and its
    // end arriving late): no key.
    if (second == '\\') return Done(2);
    if (second == Esc) {
        if (buf.size() == 2) return timedOut ? Done(1, "\x1b") : NeedMore();
        if (buf[2] != '[' && buf[2] != 'O') return Done(1, "\x1b");
    }
    // ESC before a key is Alt held down with it.
    Decoded inner = DecodeOne(d, buf.substr(1), timedOut);
    if (inner.Result == Step::NeedMore) return inner;
    return Done(inner.Consumed + 1, WithAlt(inner.Keys));
}

// On a UTF-8 terminal a byte that starts no valid character is line noise
// or a control in the wrong encoding (a lone C1 byte such as 9Bh): it is
// dropped, never read as a key.
Decoded Utf8Character(std::string_view buf, bool timedOut) {
    auto lead = static_cast<unsigned char>(buf[0]);
    std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0) return Done(1);
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= buf.size()) {
            if (!timedOut) return NeedMore();
            return Done(i);  // cut off: lost
        }
        if ((static_cast<unsigned char>(buf[i]) & 0xC0) != 0x80) return Done(1);
    }
    std::size_t pos = 0;
    char32_t cp = DecodeUtf8(buf.substr(0, length), pos);
    if (pos != length) return Done(length);  // overlong form or surrogate
    int byte = UnicodeToCp437(cp);
    if (byte < 0) return Done(length);
    return Done(length, std::string(1, static_cast<char>(byte)));
}

Decoded DecodeOne(KeyDecoder& d, std::string_view buf, bool timedOut) {
    auto c = static_cast<unsigned char>(buf[0]);
    if (c == Esc) return EscapePrefixed(d, buf, timedOut);
    if (c < 0x80) return Done(1, PlainKey(c));
    if (!d.Utf8) return Done(1, std::string(1, static_cast<char>(c)));
    return Utf8Character(buf, timedOut);
}

// The 7-bit form (ESC and this byte) of a C1 control that a UTF-8 terminal
// sends as the two bytes C2h and the control (U+0080-U+009F); 0 for one
// that starts nothing a key or a string could be.
char SevenBitForm(unsigned char control) {
    switch (control) {
        case 0x8F:  // SS3
        case 0x90:  // DCS
        case 0x98:  // SOS
        case 0x9B:  // CSI
        case 0x9C:  // ST
        case 0x9D:  // OSC
        case 0x9E:  // PM
        case 0x9F:  // APC
            return static_cast<char>(control - 0x40);
        default: return 0;
    }
}

// Inside a string: how many bytes of buf it takes, up to and with its
// terminator (BEL, ESC \, or ST as one byte, 9Ch, on a raw terminal and
// C2h 9Ch on a UTF-8 one). Another ESC ends it too, and begins what comes
// next, as terminals have it. Sets InString false when the string ends;
// returns npos when the bytes so far cannot tell yet.
std::size_t StringBytes(KeyDecoder& d, std::string_view buf, bool timedOut) {
    for (std::size_t i = 0; i < buf.size(); ++i) {
        auto c = static_cast<unsigned char>(buf[i]);
        if (c == 0x07 || (c == 0x9C && !d.Utf8)) {
            d.InString = false;
            return i + 1;
        }
        const bool mayEnd = c == Esc || (c == 0xC2 && d.Utf8);
        if (!mayEnd) continue;
        if (i + 1 == buf.size()) {
            if (!timedOut) return i == 0 ? std::string_view::npos : i;
            if (c == Esc) {  // nothing followed: the Esc key
                d.InString = false;
                return i;
            }
            continue;
        }
        auto next = static_cast<unsigned char>(buf[i + 1]);
        if (c == Esc) {
            d.InString = false;
            return next == '\\' ? i + 2 : i;
        }
        if (next == 0x9C) {
            d.InString = false;
            return i + 2;
        }
    }
    return buf.size();
}

// Whether buf, which starts with ESC, is a cursor position report (its
// length, its column in column), could still become one (npos), or is none (0).
std::size_t CursorReport(std::string_view buf, int& column) {
    std::size_t i = 1;
    if (i == buf.size()) return std::string_view::npos;
    if (buf[i++] != '[') return 0;
    for (int part = 0; part < 2; ++part) {
        const std::size_t digits = i;
        int value = 0;
        while (i < buf.size() && buf[i] >= '0' && buf[i] <= '9') {
            if (i - digits >= 5) return 0;  // no screen is that large
            value = value * 10 + (buf[i++] - '0');
        }
        if (i == buf.size()) return std::string_view::npos;
        if (i == digits || buf[i++] != (part == 0 ? ';' : 'R')) return 0;
        column = value;
    }
    return i;
}

bool WatchingForReport(const KeyDecoder& d) {
    return d.ReportUntilMs != 0 && d.LastByteMs <= d.ReportUntilMs;
}

// reportWaitOver: the line has been quiet for ReportWaitMs, so a held start
// of a report is given up on and decoded as keys.
std::string Process(KeyDecoder& d, bool timedOut, bool reportWaitOver = false) {
    std::string keys;
    std::size_t pos = 0;
    std::string_view buf = d.Pending;
    while (pos < buf.size()) {
        if (d.InString) {
            std::size_t taken = StringBytes(d, buf.substr(pos), timedOut);
            if (taken == std::string_view::npos) break;
            pos += taken;
            continue;
        }
        auto c = static_cast<unsigned char>(buf[pos]);
        if (d.Utf8 && c == 0xC2 && pos + 1 < buf.size()) {
            if (char seven = SevenBitForm(static_cast<unsigned char>(buf[pos + 1]))) {
                d.Pending[pos] = Esc;
                d.Pending[pos + 1] = seven;
                c = Esc;
            }
        }
        if (d.SkippingOverlong) {
            if (IsParameterByte(c) || IsIntermediateByte(c)) {
                ++pos;
                continue;
            }
            d.SkippingOverlong = false;
            if (IsFinalByte(c)) {
                ++pos;
                continue;
            }
        }
        // Telnet-style Enter: CR LF or CR NUL is one key.
        if (d.AfterCr && (c == '\n' || c == 0)) {
            d.AfterCr = false;
            ++pos;
            continue;
        }
        if (c == Esc && WatchingForReport(d)) {
            int column = 0;
            const std::size_t report = CursorReport(buf.substr(pos), column);
            if (report == std::string_view::npos && !reportWaitOver) break;
            if (report != 0 && report != std::string_view::npos) {
                d.Report = column;
                d.ReportUntilMs = 0;
                d.AfterCr = false;
                pos += report;
                continue;
            }
        }
        Decoded step = DecodeOne(d, buf.substr(pos), timedOut);
        if (step.Result == Step::NeedMore) break;
        d.AfterCr = c == '\r';
        keys += step.Keys;
        pos += step.Consumed;
    }
    d.Pending.erase(0, pos);
    return keys;
}

// A string that is never ended (cut off by a multiplexer, a reply lost
// halfway) gives way once the line has been quiet this long, so it cannot
// swallow the keys typed after it for good. Longer than the ESC delay:
// a long reply may come in several reads.
unsigned StringQuietMs(const KeyDecoder& d) { return d.EscDelayMs > 200 ? d.EscDelayMs : 200; }

void GiveUpQuietString(KeyDecoder& d, unsigned long nowMs) {
    if (d.InString && nowMs >= d.LastByteMs && nowMs - d.LastByteMs >= StringQuietMs(d)) d.InString = false;
}

unsigned long QuietMs(const KeyDecoder& d, unsigned long nowMs) {
    return nowMs >= d.LastByteMs ? nowMs - d.LastByteMs : 0;
}

bool QuietLongEnough(const KeyDecoder& d, unsigned long nowMs) { return QuietMs(d, nowMs) >= d.EscDelayMs; }

unsigned ReportWait(const KeyDecoder& d) { return d.EscDelayMs > ReportWaitMs ? d.EscDelayMs : ReportWaitMs; }

// What is pending is the start of an awaited report, held past the ESC delay.
bool HoldingReport(const KeyDecoder& d) {
    int column = 0;
    return !d.InString && !d.Pending.empty() && d.Pending[0] == Esc && WatchingForReport(d) &&
           CursorReport(d.Pending, column) == std::string_view::npos;
}

}  // namespace

std::string FeedKeyDecoder(KeyDecoder& decoder, std::string_view bytes, unsigned long nowMs) {
    std::string keys = PollKeyDecoder(decoder, nowMs);
    GiveUpQuietString(decoder, nowMs);
    if (bytes.empty()) return keys;
    // A start of a report held past the ESC delay that these bytes show to
    // be none: it is what it would have been without the hold (a lone ESC
    // the Esc key), and the new bytes begin afresh.
    if (HoldingReport(decoder) && QuietLongEnough(decoder, nowMs)) {
        int column = 0;
        if (CursorReport(decoder.Pending + std::string(bytes), column) == 0)
            keys += Process(decoder, true, true);
    }
    decoder.Pending.append(bytes);
    decoder.LastByteMs = nowMs;
    keys += Process(decoder, false);
    return keys;
}

std::string PollKeyDecoder(KeyDecoder& decoder, unsigned long nowMs) {
    if (!QuietLongEnough(decoder, nowMs)) return {};
    GiveUpQuietString(decoder, nowMs);
    decoder.AfterCr = false;
    decoder.SkippingOverlong = false;
    if (decoder.Pending.empty()) return {};
    return Process(decoder, true, QuietMs(decoder, nowMs) >= ReportWait(decoder));
}

int MsUntilKeyTimeout(const KeyDecoder& decoder, unsigned long nowMs) {
    if (decoder.Pending.empty()) return -1;
    const unsigned long wait = HoldingReport(decoder) ? ReportWait(decoder) : decoder.EscDelayMs;
    const unsigned long elapsed = QuietMs(decoder, nowMs);
    return elapsed >= wait ? 0 : static_cast<int>(wait - elapsed);
}

unsigned EscDelayFromEnv(const char* value) {
    if (value == nullptr || *value == '\0') return DefaultEscDelayMs;
    unsigned long ms = 0;
    for (const char* p = value; *p; ++p) {
        if (*p < '0' || *p > '9') return DefaultEscDelayMs;
        ms = ms * 10 + static_cast<unsigned long>(*p - '0');
        if (ms > 10000) return 10000;  // a typo should not make Esc take minutes
    }
    return static_cast<unsigned>(ms);
}

}  // namespace platform
