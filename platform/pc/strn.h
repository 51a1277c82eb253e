// SPDX-License-Identifier: MIT
// Length-prefixed strings and little-endian integers as they sit in the
// data files: every record is a plain struct of these, so its bytes on disk
// are exactly its bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

// At most N characters in N+1 bytes, the first byte the length. The bytes
// behind the length are carried along untouched when a record is rewritten.
template <std::size_t N>
struct StrN {
    static_assert(N >= 1 && N <= 255);
    std::uint8_t Len = 0;
    std::uint8_t Chars[N] = {};

    static constexpr std::size_t Capacity = N;

    std::size_t size() const { return Len > N ? N : Len; }
    bool empty() const { return Len == 0; }
    std::string str() const { return std::string(reinterpret_cast<const char*>(Chars), size()); }
    operator std::string() const { return str(); }

    // Stores text cut to N characters; bytes behind the new length stay.
    void assign(std::string_view text) {
        std::size_t n = text.size() < N ? text.size() : N;
        if (n) std::memcpy(Chars, text.data(), n);
        Len = static_cast<std::uint8_t>(n);
    }
    StrN& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
};

struct LE16 {
    std::uint8_t Bytes[2] = {};
    std::uint16_t get() const { return static_cast<std::uint16_t>(Bytes[0] | (Bytes[1] << 8)); }
    void set(std::uint16_t v) {
        Bytes[0] = static_cast<std::uint8_t>(v);
        Bytes[1] = static_cast<std::uint8_t>(v >> 8);
    }
};

struct LE32 {
    std::uint8_t Bytes[4] = {};
    std::int32_t get() const {
        std::uint32_t v =
            Bytes[0] | (Bytes[1] << 8) | (Bytes[2] << 16) | (static_cast<std::uint32_t>(Bytes[3]) << 24);
        return static_cast<std::int32_t>(v);
    }
    void set(std::int32_t value) {
        auto v = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) Bytes[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
};

static_assert(sizeof(StrN<30>) == 31 && alignof(StrN<30>) == 1);
static_assert(sizeof(LE16) == 2 && sizeof(LE32) == 4 && alignof(LE32) == 1);

}  // namespace platform
