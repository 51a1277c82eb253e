// SPDX-License-Identifier: MIT
// "An unexpected I/O error ends the program": one call, RunError(code).
// It throws a RunTimeError that unwinds to main, where the program's error
// reporter turns the code into words. The only other exceptions end a run on
// purpose: vestran's Halt (an orderly end with an exit code) and, in tests,
// the scripted front end's ScriptExhausted.
#pragma once

#include <cstdint>
#include <source_location>
#include <string>

namespace platform {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// clang before 15 has no __builtin_source_location, so libstdc++ leaves
// std::source_location out; the older builtins give the same two facts.
struct SourceLocation {
    const char* File = "";
    unsigned Line = 0;
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            unsigned line = __builtin_LINE()) {
        return {file, line};
    }
    constexpr const char* file_name() const { return File; }
    constexpr unsigned line() const { return Line; }
};
#endif

// The file call that failed last: what it was doing, to which file and why,
// so that the report of the run-time error it leads to can name the file
// the DOS error alone does not.
struct FileFailure {
    std::string Doing;  // "create", "open", "read", "write", "replace", ...
    std::string Path;   // the host's name of the file; empty: no file failed
    int Errno = 0;
    // Why, in words, when errno has none for it (something that is there
    // but is no regular file); empty: errno's own words.
    std::string Reason;
    // What to do, when the caller knows better than errno tells.
    std::string Advice;
    // The DOS errors the failure can have been reported as (0: none more).
    int Codes[4] = {};
};

struct RunTimeError {
    int Code;
    // Where it was raised, standing in for the PC's segment:offset.
    std::uint16_t Segment;
    std::uint16_t Offset;
    // The file it came from, so that whoever reports it can say which: the
    // last file call's failure when that gave this very code; else the
    // name the caller gave (File.Path alone, Doing empty); else empty.
    FileFailure File{};
};

// Remembers a file call's failure until the next one, or until a run-time
// error of one of its codes takes it along.
void NoteFileFailure(const FileFailure& failure);

// The run time's words for an error code (a DOS error or a run-time
// error); empty for a code without an entry.
std::string RunTimeErrorMessage(int code);
// The words for a DOS error code, "error N" for one without an entry.
std::string ErrorInWords(int code);

[[noreturn]] void RunError(int code, SourceLocation where = SourceLocation::current());
[[noreturn]] void RunError(int code, std::string path, SourceLocation where = SourceLocation::current());

// Ends the program on any DOS error other than 0.
inline void CheckIo(int dosError, SourceLocation where = SourceLocation::current()) {
    if (dosError != 0) RunError(dosError, where);
}
// The same, for an error that came from the file at path.
inline void CheckIo(int dosError, const std::string& path, SourceLocation where = SourceLocation::current()) {
    if (dosError != 0) RunError(dosError, path, where);
}

}  // namespace platform
