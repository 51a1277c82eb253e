// SPDX-License-Identifier: MIT
// A text file imported into the bulletin editor (Alt-1), and the same bytes
// read back as the exchange file of an external editor.
//
// Input: a flags byte (bit 0: the terminal is UTF-8), the editor's current
// colour, then the text file's bytes (the rest).
//
// Promises checked: the import waits for exactly the keys of its name and
// Enter, and one more for the notice when the file is too long to be read
// whole; at most 22 lines come in, as many as the line count says, each a
// colour change to the current colour and at most 76 characters with no
// form feed, escape or 00h among them; the screen shows them in the
// EditArea and captures back to no more lines; a file of plain ASCII text
// reads the same whether UTF-8 is looked for or not.
#include <string>
#include <vector>

#include "fuzz/support.h"
#include "platform/dos/dos.h"
#include "platform/pc/console.h"
#include "platform/pc/frontend.h"
#include "platform/pc/video.h"
#include "testing/scripted.h"
#include "vestran/editor/body.h"
#include "vestran/editor/exchange.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace {

namespace dos = platform::dos;

std::vector<std::string> ReadLines(const std::string& path, bool utf8, bool* cut = nullptr) {
    dos::TextFile file;
    FUZZ_CHECK(dos::OpenText(file, path) == 0);
    std::vector<std::string> lines;
    FUZZ_CHECK(editor::ReadTextLines(file, utf8, lines) == 0);
    if (cut) *cut = dos::TextLimitMet(file);
    FUZZ_CHECK(dos::CloseText(file) == 0);
    return lines;
}

bool PlainAscii(const std::string& bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testkit::ResetProgramState();
    fuzz::Input in{data, size};
    const bool utf8 = in.Byte() & 1;
    const std::uint8_t colour = in.Byte();
    const std::string text = in.Rest();
    const std::string dir = fuzz::ScratchDirectory();
    fuzz::WriteScratchFile("IN.TXT", text);
    state::HomeDirectory = dir;
    store::Table.SetDirectory(state::HomeDirectory);

    bool cut = false;
    const std::vector<std::string> lines = ReadLines(dir + "IN.TXT", utf8, &cut);
    FUZZ_CHECK(lines.size() <= 22);
    for (const std::string& line : lines) FUZZ_CHECK(line.size() <= 255);
    if (PlainAscii(text)) FUZZ_CHECK(ReadLines(dir + "IN.TXT", !utf8) == lines);

    testkit::ScriptedFrontEnd fe;
    fe.SetUtf8(utf8);
    platform::InstallFrontEnd(&fe);
    for (char c : dir + "IN.TXT") fe.AddKey(static_cast<std::uint8_t>(c));
    fe.AddKey(13);
    if (cut) fe.AddKey(' ');  // closes the notice that the rest was left out
    platform::SetVideoMode(3);
    editor::ClearEditArea(colour);
    platform::console::GotoXY(3, 2);

    store::IndexEntry entry{};
    store::BulletinBody body{};
    editor::ImportText(entry, body);
    FUZZ_CHECK(fe.KeysLeft() == 0);
    FUZZ_CHECK(entry.LineCount == lines.size());
    for (int n = 0; n < entry.LineCount; ++n) {
        const std::string line = body.Lines[n].str();
        FUZZ_CHECK(line.size() >= 2 && line.size() <= 78);
        FUZZ_CHECK(line[0] == '\0' && static_cast<std::uint8_t>(line[1]) == colour);
        FUZZ_CHECK(line.find_first_of(std::string("\x0C\x1B\0", 3), 2) == std::string::npos);
    }
    FUZZ_CHECK(platform::console::TextAttr == colour);

    store::IndexEntry captured{};
    store::BulletinBody capturedBody{};
    editor::CaptureBody(captured, capturedBody);
    FUZZ_CHECK(captured.LineCount <= entry.LineCount);
    platform::InstallFrontEnd(nullptr);
    return 0;
}
