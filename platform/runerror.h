// "An unexpected I/O error ends the program": one call, RunError(code).
// It unwinds to main, where the program's error reporter turns the code into
// words. This is the only exception type in the programs.
#pragma once

#include <cstdint>
#include <source_location>

namespace platform {

struct RunTimeError {
    int Code;
    // Where it was raised, standing in for the PC's segment:offset.
    std::uint16_t Segment;
    std::uint16_t Offset;
};

[[noreturn]] void RunError(int code, std::source_location where = std::source_location::current());

// Ends the program on any DOS error other than 0.
inline void CheckIo(int dosError, std::source_location where = std::source_location::current()) {
    if (dosError != 0) RunError(dosError, where);
}

}  // namespace platform
