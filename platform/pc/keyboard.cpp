// SPDX-License-Identifier: MIT
#include "platform/pc/keyboard.h"

#include <deque>

#include "platform/pc/frontend.h"

namespace platform::keyboard {

namespace {
// Holds key bytes in order of arrival in one queue, which front ends fill and ReadKey empties.
// ReadKey returns a single byte, so an extended key takes two calls: 0 first, then the scan code.
std::deque<std::uint8_t> queue;
}

std::uint8_t ReadKey() {
    while (queue.empty()) ActiveFrontEnd().WaitForKey();
    std::uint8_t key = queue.front();
    queue.pop_front();
    return key;
}

bool KeyPressed() {
    // Input is polled for only when nothing is queued; no byte is removed.
    if (queue.empty()) ActiveFrontEnd().PollKeys();
    return !queue.empty();
}

void PushKey(std::uint8_t byte) { queue.push_back(byte); }

void PushExtended(std::uint8_t scanCode) {
    queue.push_back(0);
    queue.push_back(scanCode);
}

void Clear() { queue.clear(); }
bool QueueEmpty() { return queue.empty(); }

}  // namespace platform::keyboard

namespace platform::scan {

std::uint8_t AltLetter(char letter) {
    // Scan codes by key position, A to Z.
    static const std::uint8_t codes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    // Lower case is folded first: 'q' becomes 'Q', index 16, which holds 10h.
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return 0;
    return codes[letter - 'A'];
}

}  // namespace platform::scan
