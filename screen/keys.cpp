// SPDX-License-Identifier: MIT
#include "screen/keys.h"

namespace screen {

// Builds a Key from one or two keyboard reads; Scan stays 0 unless a second byte was read.
Key ReadFullKey() {
    Key key;
    key.Char = platform::keyboard::ReadKey();
    if (key.Char == 0 && platform::keyboard::KeyPressed()) key.Scan = platform::keyboard::ReadKey();
    return key;
}

}  // namespace screen
