// SPDX-License-Identifier: MIT
// What the fuzz targets share: a reader that takes an input apart (and the
// writer the seed generator builds inputs with), a scratch directory for the
// files a target feeds the program, and the check that stops a run on a
// broken promise. Between runs a target resets all program-wide state with
// the test kit's one reset, testkit::ResetProgramState (testing/machine.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/pc/strn.h"
#include "testing/machine.h"

// The entry point libFuzzer calls; the replay main of the normal build calls
// it once for every file of a corpus.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

// Takes an input apart front to back. Past its end every read gives zeros
// or an empty piece, so that any byte string is a whole input.
struct Input {
    const std::uint8_t* Data;
    std::size_t Size;
    std::size_t Pos = 0;

    std::size_t Left() const { return Size - Pos; }
    std::uint8_t Byte() { return Pos < Size ? Data[Pos++] : 0; }
    std::uint16_t Word() {
        const std::uint16_t lo = Byte();
        return static_cast<std::uint16_t>(lo | (Byte() << 8));
    }
    std::uint32_t Long() {
        const std::uint32_t lo = Word();
        return lo | (static_cast<std::uint32_t>(Word()) << 16);
    }
    // Up to count bytes: fewer at the end of the input.
    std::string Bytes(std::size_t count) {
        if (count > Left()) count = Left();
        std::string s(reinterpret_cast<const char*>(Data + Pos), count);
        Pos += count;
        return s;
    }
    // A piece with its length in front: one byte (Chunk8) or two (Chunk).
    std::string Chunk8() { return Bytes(Byte()); }
    std::string Chunk() { return Bytes(Word()); }
    std::string Rest() { return Bytes(Left()); }
    // A record of sizeof(T) bytes exactly as they come, zeros past the end.
    template <typename T>
    T Record() {
        T value{};
        const std::string bytes = Bytes(sizeof(T));
        std::memcpy(&value, bytes.data(), bytes.size());
        return value;
    }
    // A length byte and the N bytes behind it, as raw as in a file: the
    // length may claim more than N.
    template <std::size_t N>
    void Fill(platform::StrN<N>& s) {
        s.Len = Byte();
        const std::string bytes = Bytes(N);
        std::memset(s.Chars, 0, N);
        std::memcpy(s.Chars, bytes.data(), bytes.size());
    }
};

// Builds an input in the layout Input reads (the seed generator).
struct Layout {
    std::string Bytes;

    Layout& Byte(std::uint8_t b) {
        Bytes += static_cast<char>(b);
        return *this;
    }
    Layout& Word(std::uint16_t w) {
        return Byte(static_cast<std::uint8_t>(w)).Byte(static_cast<std::uint8_t>(w >> 8));
    }
    Layout& Long(std::uint32_t v) {
        return Word(static_cast<std::uint16_t>(v)).Word(static_cast<std::uint16_t>(v >> 16));
    }
    Layout& Raw(std::string_view s) {
        Bytes.append(s);
        return *this;
    }
    Layout& Chunk8(std::string_view s) {
        return Byte(static_cast<std::uint8_t>(s.size())).Raw(s.substr(0, 255));
    }
    Layout& Chunk(std::string_view s) {
        return Word(static_cast<std::uint16_t>(s.size())).Raw(s.substr(0, 65535));
    }
    template <typename T>
    Layout& Record(const T& value) {
        return Raw(std::string_view(reinterpret_cast<const char*>(&value), sizeof value));
    }
    template <std::size_t N>
    Layout& Fill(const platform::StrN<N>& s) {
        return Record(s);
    }
};

// Ends the run as a crash, so that libFuzzer keeps the input and the replay
// fails its test.
[[noreturn]] void Fail(const char* what, const char* file, int line);

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::fuzz::Fail(#condition, __FILE__, __LINE__))

// This process's scratch directory, made on first use and removed at exit.
// Ends in "/".
const std::string& ScratchDirectory();
// The scratch directory as the current one for as long as this lives, for
// the relative names a program resolves against it. libFuzzer's own
// relative paths (corpus, artifacts) are used between runs, when the
// previous directory is back.
struct InScratchDirectory {
    std::string Previous;
    InScratchDirectory();
    ~InScratchDirectory();
};
// Removes everything in it.
void EmptyScratchDirectory();
void WriteScratchFile(const std::string& name, std::string_view bytes);
// The same for a name taken from the input, which may name no file at all
// ("." or a name with a 00h in it): false when nothing could be written.
bool TryWriteScratchFile(const std::string& name, std::string_view bytes);
// The file's bytes; false when it is not there.
bool ReadScratchFile(const std::string& name, std::string& bytes);

// A configured file name made to stay inside the scratch directory: drive
// prefix and leading separators dropped and ".." components defused, or
// (lastOnly) just the last component. The program writes its news files
// wherever the configuration says, and the fuzzer runs as whoever started it.
std::string ContainedName(std::string_view name, bool lastOnly);

}  // namespace fuzz
