// SPDX-License-Identifier: MIT
#include "platform/pc/runerror.h"

#include <cstring>
#include <map>
#include <utility>

namespace platform {

namespace {

// Puts error codes into words and raises them as RunTimeError exceptions. NoteFileFailure leaves
// the details of a failed file call in one process-wide record, and the next RunError attaches
// them when one of the noted codes matches its own. The note therefore has to come before the
// RunError it explains. Looking up words touches only the constant table and leaves that record
// alone.
const std::map<int, const char*>& MessageTable() {
    static const std::map<int, const char*> table = {
        {1, "Invalid function number"},
        {2, "File not found"},
        {3, "Path not found"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {6, "Invalid file handle"},
        {12, "Invalid file access code"},
        {15, "Invalid drive number"},
        {16, "Cannot remove current directory"},
        {17, "Cannot rename across drives"},
        {18, "No more files"},
        {100, "Disk read error"},
        {101, "Disk write error"},
        {102, "File not assigned"},
        {103, "File not open"},
        {104, "File not open for input"},
        {105, "File not open for output"},
        {106, "Invalid numeric format"},
        {150, "Disk is write-protected"},
        {151, "Bad drive request struct length"},
        {152, "Drive not ready"},
        {154, "CRC error in data"},
        {156, "Disk seek error"},
        {157, "Unknown media type"},
        {158, "Sector Not Found"},
        {159, "Printer out of paper"},
        {160, "Device write fault"},
        {161, "Device read fault"},
        {162, "Hardware failure"},
        {200, "Division by zero"},
        {201, "Range check error"},
        {202, "Stack overflow error"},
        {203, "Heap overflow error"},
        {204, "Invalid pointer operation"},
        {205, "Floating point overflow"},
        {206, "Floating point underflow"},
        {207, "Invalid floating point operation"},
        {208, "Overlay manager not installed"},
        {209, "Overlay file read error"},
        {210, "Object not initialized"},
        {211, "Call to abstract method"},
        {212, "Stream registration error"},
        {213, "Collection index out of range"},
        {214, "Collection overflow error"},
        {215, "Arithmetic overflow error"},
        {216, "General Protection fault"},
    };
    return table;
}

}  // namespace

std::string RunTimeErrorMessage(int code) {
    auto it = MessageTable().find(code);
    return it == MessageTable().end() ? std::string() : std::string(it->second);
}

std::string ErrorInWords(int code) {
    const std::string words = RunTimeErrorMessage(code);
    // Code 2 gives "File not found"; code 7 has no entry and gives "error 7".
    return words.empty() ? "error " + std::to_string(code) : words;
}

namespace {
FileFailure& LastFailure() {
    static FileFailure failure;
    return failure;
}
}  // namespace

void NoteFileFailure(const FileFailure& failure) { LastFailure() = failure; }

// Hands on the caller's location, so the address names the place that raised the error and not
// this line.
[[noreturn]] void RunError(int code, SourceLocation where) { RunError(code, std::string(), where); }

[[noreturn]] void RunError(int code, std::string path, SourceLocation where) {
    // There is no code segment on this machine; the source file and line
    // make a stable address that tells the developer where it failed.
    std::uint16_t segment = 0;
    // A hash of the file name, cut to 16 bits at each step: "ab" gives 97 * 31 + 98 = 3105. Bytes
    // are taken as unsigned, so the result doesn't depend on whether char is signed.
    for (const char* p = where.file_name(); *p; ++p)
        segment = static_cast<std::uint16_t>(segment * 31 + static_cast<unsigned char>(*p));
    RunTimeError error{code, segment, static_cast<std::uint16_t>(where.line())};
    error.File.Path = std::move(path);
    // Only a failure that gave this very error is its cause; an older one
    // that was dealt with (a file that was not there) is not.
    FileFailure& last = LastFailure();
    // With Codes {2, 3, 0, 0}, code 3 replaces the caller's path with the whole noted failure,
    // while code 5 keeps the path. Zeros are unused slots and match nothing.
    for (int noted : last.Codes) {
        if (noted != 0 && noted == code && !last.Path.empty()) {
            error.File = last;
            break;
        }
    }
    // Cleared whether it matched or not, so that a later error can't pick it up; error.File holds
    // its own copy.
    last = {};
    throw error;
}

}  // namespace platform
