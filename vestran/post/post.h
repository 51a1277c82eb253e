// SPDX-License-Identifier: MIT
// Posting the news: each bulletin not posted before becomes an echomail
// message, and all of them go in one packet into the inbound directory of
// the board's own tosser, which puts them into its message base with its
// own locks, indexes and duplicate checks (and passes them on to the echo).
//
// Posted once: the posted set (posted.h) records each bulletin as it is
// posted. A bulletin gets its serial, and the set says it is on its way,
// before its packet is written; only once the packet is in place does the
// set say it is posted. A run that ends in between leaves it on its way,
// and the next run writes it again with the same serial: the same MSGID,
// which the tosser's duplicate check turns away if the first packet got
// through.
#pragma once

#include <cstdint>
#include <string>

#include "vestran/post/packet.h"
#include "vestran/post/settings.h"
#include "vestran/store/bulletins.h"

namespace post {

// The file in a packet directory that holds the next MSGID serial a home
// posting there may take.
constexpr const char* SerialsFileName = ".VESTRAN.SER";

struct PostRun {
    Settings Values;
    std::string PacketDirectory;  // the inbound directory as a path to open, ending in "/"
    std::string PostedPath;       // the posted set
    std::string SysopName;        // code page 437: the messages' sender
    std::string BbsName;          // the Origin line when the settings give none
    const store::Bulletins* Bulletins = nullptr;
    LocalTime Now;
    // The lowest serial a new message takes: the clock's seconds, so that
    // serials keep rising past any earlier one even when the posted set is
    // lost and started anew.
    std::uint32_t SerialFloor = 0;
};

struct PostResult {
    int Posted = 0;          // bulletins written into the packet
    std::string PacketPath;  // the packet put in place; empty when none was
    int Error = 0;           // DOS error: the packet could not be written (nothing posted)
    std::string Reason;      // with Error, where its words would name the wrong cause: why
    std::string Problem;     // the posted set cannot be used: why (nothing posted)
};

// The side file a packet is written to before it takes its name: hidden,
// and no "*.pkt", so no tosser takes it half written. Its name is the
// home's own (the machine and the real directory of its posted set): two
// homes posting into one inbound directory never write, sweep or take each
// other's, and a home's next run finds what a killed run of its own left.
std::string PacketSidePath(const std::string& packetDirectory, const std::string& postedPath);

// Posts what is new. I/O errors on the posted set end the run through
// RunError; a packet that cannot be written is PostResult::Error, its
// bulletins still waiting for the next run.
[[nodiscard]] PostResult PostNewBulletins(const PostRun& run);

}  // namespace post
