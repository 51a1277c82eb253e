// SPDX-License-Identifier: MIT
// The exchange file as an external editor leaves it, taken back into the
// bulletin editor (ReadBackExchangeFile, the end of RunExternalEditor).
//
// Input: a flags byte (bit 0: the terminal is UTF-8; bit 1: the editor left
// no exchange file), the style's default colour, then the file's bytes (the
// rest).
//
// Promises checked: the text comes back exactly when the body has a line;
// at most 22 lines, none with a colour change or a 00h, each at most 76
// bytes, the last one not empty; the file is gone once it was read (a
// scratch file always can be); the
// EditArea shows each line from column 3 in the default colour and nothing
// else, and captures back to the same characters less the blanks at the
// ends of the rows; only a failure waits for a key.
#include <string>
#include <string_view>

#include "fuzz/support.h"
#include "platform/pc/console.h"
#include "platform/pc/frontend.h"
#include "platform/pc/video.h"
#include "screen/screen.h"
#include "testing/scripted.h"
#include "vestran/editor/body.h"
#include "vestran/editor/exchange.h"
#include "vestran/state/state.h"

namespace {

std::string TrimRight(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testkit::ResetProgramState();
    fuzz::Input in{data, size};
    const std::uint8_t flags = in.Byte();
    const bool utf8 = flags & 1;
    const bool gone = flags & 2;
    const std::uint8_t colour = in.Byte();
    const std::string text = in.Rest();

    fuzz::EmptyScratchDirectory();
    const fuzz::InScratchDirectory here;
    if (!gone) fuzz::WriteScratchFile(editor::ExchangeFileName, text);
    state::CurrentStyle.DefaultColour = colour;

    testkit::ScriptedFrontEnd fe;
    fe.SetUtf8(utf8);
    platform::InstallFrontEnd(&fe);
    fe.AddKey(' ');  // what a failure waits for
    platform::SetVideoMode(3);
    editor::ClearEditArea(0x07);
    screen::WriteAt(3, 2, "before", 0x4E);

    store::IndexEntry entry{};
    store::BulletinBody body{};
    const bool back = editor::ReadBackExchangeFile(entry, body);
    FUZZ_CHECK(back == (entry.LineCount > 0));
    FUZZ_CHECK(entry.LineCount <= store::BodyLines);
    FUZZ_CHECK(fe.KeysLeft() == (back ? 1u : 0u));
    std::string left;
    FUZZ_CHECK(!fuzz::ReadScratchFile(editor::ExchangeFileName, left));
    if (!back) {
        platform::InstallFrontEnd(nullptr);
        return 0;
    }

    for (int n = 0; n < entry.LineCount; ++n) {
        const std::string line = body.Lines[n].str();
        FUZZ_CHECK(line.size() <= static_cast<std::size_t>(editor::AreaWidth));
        FUZZ_CHECK(line.find('\0') == std::string::npos);
        for (int column = editor::AreaLeft; column <= editor::AreaRight; ++column) {
            const screen::CellValue cell = screen::ReadCell(column, n + 2);
            const std::size_t i = static_cast<std::size_t>(column - editor::AreaLeft);
            FUZZ_CHECK(cell.Char == (i < line.size() ? static_cast<std::uint8_t>(line[i]) : ' '));
            FUZZ_CHECK(cell.Attr == colour);
        }
    }
    FUZZ_CHECK(!body.Lines[entry.LineCount - 1].empty());
    for (int row = entry.LineCount + 2; row <= editor::AreaBottom; ++row)
        FUZZ_CHECK(screen::ReadCell(editor::AreaLeft, row).Char == ' ');

    store::IndexEntry captured{};
    store::BulletinBody capturedBody{};
    editor::CaptureBody(captured, capturedBody);
    FUZZ_CHECK(captured.LineCount <= entry.LineCount);
    for (int n = 0; n < entry.LineCount; ++n)
        FUZZ_CHECK(editor::PlainText(capturedBody.Lines[n].str()) == TrimRight(body.Lines[n].str()));
    platform::InstallFrontEnd(nullptr);
    return 0;
}
