// SPDX-License-Identifier: MIT
// What a name is when it is there but is no file to read or replace: the
// words that tell a user why it is not used, where a DOS error code alone
// ("File not found", "File access denied") would name the wrong cause.
#pragma once

#include <string>
#include <string_view>

namespace platform::dos {

// "a directory", "a FIFO", "a device" or "a socket" for what the DOS path
// names (a link followed); empty for a regular file or a name not there.
std::string NonRegularKind(std::string_view dosPath);

// "is not a regular file (a FIFO)" and the like; empty as above.
std::string NotRegularWords(std::string_view dosPath);

}  // namespace platform::dos
