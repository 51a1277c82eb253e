// SPDX-License-Identifier: MIT
// Terminal input: the key decoder fed any bytes with any timing.
//
// Input: a settings byte (bit 0: a UTF-8 terminal; bits 1-7: the ESC delay
// in ms), then steps of a control byte and up to 15 bytes: the low four bits
// say how many bytes arrive, the high four how much time passed since the
// step before (TimeSteps). A step of no bytes is a poll.
//
// Promises checked: keys come whole (the 00h of an extended key always has
// its scan code behind it, in the same hand-over); the time until a timeout
// is -1 exactly when nothing waits and never more than the delay; what is
// pending is never more than one short key sequence; a poll once the delay
// has passed leaves nothing pending; and, with an ESC delay above 0, the
// bytes of a step give the same keys whether they arrive together or one at
// a time (with no delay at all, every byte ends the wait of the one before).
// The whole input is also read as the ESCDELAY variable's text, which may
// never ask for more than 10 s.
//
// And the input is made the text of a terminal string (OSC, DCS, SOS, PM or
// APC, 7-bit or as a UTF-8 terminal sends C1, ended by BEL, ESC \ or ST),
// with the bytes that end a string taken out, and sent between two keys in
// pieces the input's bytes size: only those two keys come out.
#include <string>

#include "fuzz/support.h"
#include "platform/terminal/key_decoder.h"

namespace {

constexpr unsigned long TimeSteps[16] = {0,  0,  1,   2,   5,    10,   24,    25,
                                         26, 40, 100, 500, 1000, 5000, 60000, 3600000};

// Longest key sequence the decoder waits on, with room for a UTF-8 lead.
constexpr std::size_t MaxPending = 32;

void CheckWholeKeys(const std::string& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == '\0') {
            FUZZ_CHECK(i + 1 < keys.size());
            ++i;
        }
    }
}

void CheckState(const platform::KeyDecoder& d, unsigned long now) {
    FUZZ_CHECK(d.Pending.size() <= MaxPending);
    const int wait = platform::MsUntilKeyTimeout(d, now);
    if (d.Pending.empty()) {
        FUZZ_CHECK(wait == -1);
    } else {
        FUZZ_CHECK(wait >= 0 && static_cast<unsigned>(wait) <= d.EscDelayMs);
    }
}

// The string promise; the delay is above 0, so that the pieces, all sent
// at one moment, are one burst.
void CheckStringSwallowed(bool utf8, unsigned escDelayMs, const std::string& input) {
    const std::uint8_t choice = input.empty() ? 0 : static_cast<std::uint8_t>(input.back());
    static const char* const introducers[] = {"\x1b]", "\x1bP",    "\x1bX",   "\x1b^",
                                              "\x1b_", "\xc2\x9d", "\xc2\x90"};
    const std::size_t introducerCount = utf8 ? 7 : 5;  // C2h forms only mean C1 in UTF-8
    const char* const terminators[] = {"\x07", "\x1b\\", utf8 ? "\xc2\x9c" : "\x9c"};

    std::string text;
    for (char c : input) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x07 || b == 0x1B || (utf8 ? b == 0xC2 : b == 0x9C)) continue;
        text += c;
    }
    const std::string bytes = std::string("x") + introducers[choice % introducerCount] + text +
                              terminators[(choice >> 3) % 3] + "y";

    platform::KeyDecoder d;
    d.Utf8 = utf8;
    d.EscDelayMs = escDelayMs;
    std::string keys;
    std::size_t at = 0;
    for (std::size_t i = 0; at < bytes.size(); ++i) {
        const std::size_t piece = 1 + (i < input.size() ? static_cast<unsigned char>(input[i]) % 16 : 15);
        keys += platform::FeedKeyDecoder(d, std::string_view(bytes).substr(at, piece), 0);
        at += piece;
    }
    keys += platform::PollKeyDecoder(d, escDelayMs);
    FUZZ_CHECK(keys == "xy");
    FUZZ_CHECK(!d.InString && d.Pending.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string environment(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(platform::EscDelayFromEnv(environment.c_str()) <= 10000);

    fuzz::Input in{data, size};
    const std::uint8_t settings = in.Byte();
    if ((settings >> 1) > 0) CheckStringSwallowed((settings & 1) != 0, settings >> 1, environment);

    platform::KeyDecoder whole;
    whole.Utf8 = (settings & 1) != 0;
    whole.EscDelayMs = settings >> 1;
    platform::KeyDecoder single = whole;  // the same bytes, one at a time

    std::string wholeKeys, singleKeys;
    unsigned long now = 0;
    while (in.Left() > 0) {
        const std::uint8_t control = in.Byte();
        now += TimeSteps[control >> 4];
        const std::string bytes = in.Bytes(control & 0x0F);

        std::string keys;
        if (bytes.empty()) {
            keys = platform::PollKeyDecoder(whole, now);
            CheckWholeKeys(keys);
            wholeKeys += keys;
            keys = platform::PollKeyDecoder(single, now);
            CheckWholeKeys(keys);
            singleKeys += keys;
        } else {
            keys = platform::FeedKeyDecoder(whole, bytes, now);
            CheckWholeKeys(keys);
            wholeKeys += keys;
            for (char c : bytes) {
                keys = platform::FeedKeyDecoder(single, std::string_view(&c, 1), now);
                CheckWholeKeys(keys);
                singleKeys += keys;
            }
        }
        CheckState(whole, now);
        CheckState(single, now);
        if (whole.EscDelayMs > 0) FUZZ_CHECK(wholeKeys == singleKeys);
    }

    // The quiet time after the last byte settles everything still pending.
    now += whole.EscDelayMs;
    const std::string last = platform::PollKeyDecoder(whole, now);
    CheckWholeKeys(last);
    FUZZ_CHECK(whole.Pending.empty());
    FUZZ_CHECK(platform::MsUntilKeyTimeout(whole, now) == -1);
    const std::string singleLast = platform::PollKeyDecoder(single, now);
    if (whole.EscDelayMs > 0) FUZZ_CHECK(wholeKeys + last == singleKeys + singleLast);
    return 0;
}
