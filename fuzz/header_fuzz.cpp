// SPDX-License-Identifier: MIT
// VESTRAN.HDR, the ANSI header copied into the news files.
//
// Input: a flags byte (bits 0-2: the ASCII, ANSI and AVATAR outputs
// enabled), then the header file's bytes (the rest).
//
// Promises checked: the ASCII output never receives an escape byte; ANSI and
// AVATAR receive the same bytes except for how each resets the colour at the
// end; the current attribute is 7 afterwards.
#include <string>

#include "fuzz/support.h"
#include "platform/dos/dos.h"
#include "vestran/news/header_file.h"
#include "vestran/news/writers.h"

namespace {

namespace dos = platform::dos;

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testkit::ResetProgramState();
    fuzz::Input in{data, size};
    const std::uint8_t flags = in.Byte();
    const std::string dir = fuzz::ScratchDirectory();
    fuzz::WriteScratchFile("VESTRAN.HDR", in.Rest());

    news::NewsOutputs out;
    out.CurrentAttr = 0x1F;
    news::NewsOutput* outputs[] = {&out.Ascii, &out.Ansi, &out.Avatar};
    const char* names[] = {"OUT.ASC", "OUT.ANS", "OUT.AVT"};
    for (int k = 0; k < 3; ++k) {
        outputs[k]->Enabled = (flags >> k) & 1;
        // Left empty when disabled, so that a stray write would show.
        FUZZ_CHECK(dos::Rewrite(outputs[k]->File, dir + names[k], 1) == 0);
        if (!outputs[k]->Enabled) FUZZ_CHECK(dos::Close(outputs[k]->File) == 0);
    }

    news::IncludeHeaderFile(out, dir + "VESTRAN.HDR");
    FUZZ_CHECK(out.CurrentAttr == 7);
    news::FlushOutputs(out);
    for (news::NewsOutput* o : outputs) {
        if (o->Enabled) FUZZ_CHECK(dos::Close(o->File) == 0);
    }

    std::string ascii, ansi, avatar;
    FUZZ_CHECK(fuzz::ReadScratchFile(names[0], ascii) && fuzz::ReadScratchFile(names[1], ansi) &&
               fuzz::ReadScratchFile(names[2], avatar));
    for (int k = 0; k < 3; ++k) {
        const std::string& bytes = k == 0 ? ascii : k == 1 ? ansi : avatar;
        if (!outputs[k]->Enabled) FUZZ_CHECK(bytes.empty());
    }
    FUZZ_CHECK(ascii.find('\x1b') == std::string::npos);
    if (out.Ansi.Enabled && out.Avatar.Enabled) {
        const std::string ansiEnd = "\x1b[0m\r\n";
        const std::string avatarEnd = std::string{22, 1, 7} + "\r\n";
        FUZZ_CHECK(EndsWith(ansi, ansiEnd) && EndsWith(avatar, avatarEnd));
        FUZZ_CHECK(ansi.substr(0, ansi.size() - ansiEnd.size()) ==
                   avatar.substr(0, avatar.size() - avatarEnd.size()));
    }
    return 0;
}
