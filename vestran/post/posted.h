// SPDX-License-Identifier: MIT
// VESTRAN.PST: the bulletins posted so far, each by its date and subject,
// and the serial the next message takes. A bulletin is in the set from the
// run that first posts it until it is deleted or purged; one that is
// waiting for its packet to be put in place is marked so, and keeps its
// serial (and so its message's MSGID) until a packet with it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "style/dates.h"

namespace post {

struct PostedEntry {
    style::DayNumber Date = 0;
    std::string Subject;  // code page 437, as the index holds it
    std::uint32_t Serial = 0;
    bool Waiting = false;  // written into a packet that may not be in place
    bool operator==(const PostedEntry&) const = default;
};

struct PostedSet {
    std::uint32_t NextSerial = 1;
    std::vector<PostedEntry> Entries;
    bool operator==(const PostedSet&) const = default;
};

// The file's bytes, and the set they hold.
std::string PostedSetBytes(const PostedSet& set);
// False, with what is wrong, for bytes that are no posted set: a damaged
// set is never taken for an empty one (that would post every bulletin
// again).
[[nodiscard]] bool ParsePostedSet(const std::string& bytes, PostedSet& set, std::string& problem);

}  // namespace post
