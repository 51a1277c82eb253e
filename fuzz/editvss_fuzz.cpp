// SPDX-License-Identifier: MIT
// editvss on a style file from outside: the record is shown in the template
// window and the settings area, previewed, encoded, edited with any keys
// (Alt-D left out: it starts a shell) and saved.
//
// Input: the style file (1180 bytes; a shorter input is a short file), then
// the key steps: a byte is a key, 00h and the byte after it an extended key.
//
// Promises besides memory safety: editvss writes nothing but whole style
// files (1180 bytes, ".VSS", no side file left); and a template drawn into
// the window and encoded again is at most 964 bytes and comes back the same
// when it is drawn and encoded once more.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "editvss/current_style.h"
#include "editvss/program.h"
#include "editvss/template_editor.h"
#include "fuzz/support.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/video.h"
#include "testing/scripted.h"

namespace {

namespace fs = std::filesystem;

std::string UpperExtension(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    return ext;
}

// The window is cleared in the current colour: light grey, as wherever the
// program draws a template.
std::string EncodedFromWindow() {
    platform::console::TextAttr = 0x07;
    editvss::ShowTemplate();
    editvss::EncodeTemplate();
    const style::StyleRecord& r = editvss::CurrentStyle.Record;
    return std::string(reinterpret_cast<const char*>(r.Template), style::TemplateBytes(r));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testkit::ResetProgramState();
    fuzz::EmptyScratchDirectory();
    fuzz::Input in{data, size};
    const std::string file = in.Bytes(sizeof(style::StyleRecord));
    fuzz::WriteScratchFile("FUZZ.VSS", file);

    testkit::ScriptedFrontEnd fe;
    while (in.Left() > 0) {
        const std::uint8_t b = in.Byte();
        if (b != 0) {
            fe.AddKey(b);
        } else if (const std::uint8_t code = in.Byte(); code != platform::scan::AltD) {
            fe.AddExtended(code);
        }
    }
    {
        fuzz::InScratchDirectory here;
        try {
            editvss::RunEditvss({"fuzz"});
        } catch (const testkit::ScriptExhausted&) {
            // The keys ran out: the end of this run.
        }
    }

    for (const fs::directory_entry& e : fs::directory_iterator(fuzz::ScratchDirectory())) {
        const std::string name = e.path().filename().string();
        FUZZ_CHECK(name[0] != '.');
        FUZZ_CHECK(UpperExtension(e.path()) == ".VSS");
        if (name != "FUZZ.VSS") FUZZ_CHECK(fs::file_size(e.path()) == sizeof(style::StyleRecord));
    }

    // The window's round trip, from the record as it came.
    style::StyleRecord record{};
    std::memcpy(&record, file.data(), file.size());
    editvss::CurrentStyle.Record = record;
    platform::SetVideoMode(3);
    platform::console::Reset();
    const std::string once = EncodedFromWindow();
    FUZZ_CHECK(once.size() <= 964);
    FUZZ_CHECK(EncodedFromWindow() == once);
    return 0;
}
