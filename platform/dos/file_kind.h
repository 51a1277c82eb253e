// SPDX-License-Identifier: MIT
// What a name is when it is there but is no file to read or replace: the
// words that tell a user why it is not used, where a DOS error code alone
// ("File not found", "File access denied") would name the wrong cause.
#pragma once

#include <string>
#include <string_view>

namespace platform::dos {

// "a directory", "a FIFO", "a device" or "a socket" for what the DOS path
// names (a link followed), or "a link that leads round in a circle"; empty
// for a regular file or a name not there.
std::string NonRegularKind(std::string_view dosPath);

// "is not a regular file (a FIFO)" and the like; empty as above.
std::string NotRegularWords(std::string_view dosPath);

// Ends the run with run-time error 5 (File access denied), its report naming
// the file and what it is: for a name that is there but can be neither read
// nor replaced.
[[noreturn]] void RunErrorNotRegular(const char* doing, std::string_view dosPath);

namespace detail {
// Notes that a call found no regular file at hostPath, for the report of
// the run-time error it leads to (code: the DOS error the call gives).
void NoteNotRegular(const char* doing, const std::string& hostPath, int code);
}  // namespace detail

}  // namespace platform::dos
