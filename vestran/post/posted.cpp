// SPDX-License-Identifier: MIT
#include "vestran/post/posted.h"

#include <cstring>

namespace post {

namespace {

// "Vestran posted", then a byte for what is behind it and the file's
// version, so that neither a stray file nor a later layout is misread.
constexpr char Magic[16] = {'V', 'e', 's', 't', 'r', 'a', 'n', ' ', 'p', 'o', 's', 't', 'e', 'd', 0x1A, 1};
constexpr std::size_t HeaderSize = 24;  // magic, next serial, count
constexpr std::size_t RecordSize = 72;  // date, subject (62 and its length), serial, state
constexpr std::size_t MaxSubject = 62;
// The index holds at most 50 bulletins, and the set no more than that.
constexpr std::uint32_t MaxEntries = 50;

void Put32(std::string& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
}

std::uint32_t Get32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
    return v;
}

}  // namespace

std::string PostedSetBytes(const PostedSet& set) {
    std::string out(Magic, sizeof Magic);
    Put32(out, set.NextSerial);
    Put32(out, static_cast<std::uint32_t>(set.Entries.size()));
    for (const PostedEntry& e : set.Entries) {
        Put32(out, static_cast<std::uint32_t>(e.Date));
        const std::string subject = e.Subject.substr(0, MaxSubject);
        out += static_cast<char>(subject.size());
        out += subject;
        out.append(MaxSubject - subject.size(), '\0');
        Put32(out, e.Serial);
        out += static_cast<char>(e.Waiting ? 1 : 0);
    }
    return out;
}

bool ParsePostedSet(const std::string& bytes, PostedSet& set, std::string& problem) {
    if (bytes.size() < HeaderSize || std::memcmp(bytes.data(), Magic, sizeof Magic) != 0) {
        problem = "is not a list of posted bulletins";
        return false;
    }
    const std::uint32_t count = Get32(bytes, 20);
    if (count > MaxEntries || bytes.size() != HeaderSize + count * RecordSize) {
        problem = "is damaged (its size does not match its count of bulletins)";
        return false;
    }
    PostedSet read;
    read.NextSerial = Get32(bytes, 16);
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::size_t at = HeaderSize + k * RecordSize;
        PostedEntry e;
        e.Date = static_cast<style::DayNumber>(Get32(bytes, at));
        const std::size_t length = static_cast<unsigned char>(bytes[at + 4]);
        const unsigned char state = static_cast<unsigned char>(bytes[at + 4 + 1 + MaxSubject + 4]);
        if (length > MaxSubject || state > 1) {
            problem = "is damaged (bulletin " + std::to_string(k + 1) + " of it)";
            return false;
        }
        e.Subject = bytes.substr(at + 5, length);
        e.Serial = Get32(bytes, at + 5 + MaxSubject);
        e.Waiting = state == 1;
        read.Entries.push_back(std::move(e));
    }
    set = std::move(read);
    return true;
}

}  // namespace post
