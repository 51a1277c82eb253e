// SPDX-License-Identifier: MIT
// Colour markup from files: WriteMarkup in and out of template mode,
// DrawMarkupLine, MeasureTemplateLine, and a style's header template with
// its 80-column fix-up, all with a style and a bulletin made of input bytes.
//
// Input: a flags byte (bit 0 template mode; bits 1-3 the ASCII, ANSI and
// AVATAR outputs enabled; bit 4 no bulletin; bit 5 no style in
// NewsOutputs.Style, which the writers read as a blank one; bit 6 write the
// template header; bit 7 the wrap fix-up), the current attribute, the style's MaxSubjectLength,
// DatePicture (length byte and 14 bytes) and TemplateLength (two bytes),
// the template (two-byte length, then bytes), the bulletin's 76-byte index
// entry, NewestDate (4 bytes), the BBS name (one-byte length, bytes) and the
// markup (the rest).
//
// Promise checked besides memory safety: markup without colour changes and
// codes ("|", 00h) gives the same bytes in all three outputs.
#include <algorithm>
#include <cstring>
#include <string>

#include "fuzz/support.h"
#include "platform/dos/dos.h"
#include "style/markup.h"
#include "style/style.h"
#include "vestran/news/template.h"
#include "vestran/news/writers.h"
#include "vestran/store/bulletins.h"

namespace {

namespace dos = platform::dos;

struct Output {
    news::NewsOutput& Stream;
    const char* Name;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testkit::ResetProgramState();
    fuzz::Input in{data, size};
    const std::uint8_t flags = in.Byte();
    const bool templateMode = flags & 0x01;

    style::StyleRecord style{};
    const std::uint8_t attr = in.Byte();
    style.MaxSubjectLength = in.Byte();
    in.Fill(style.DatePicture);
    style.TemplateLength.set(in.Word());
    const std::string templateBytes = in.Chunk();
    std::memcpy(style.Template, templateBytes.data(),
                std::min(templateBytes.size(), style::TemplateCapacity));
    const store::IndexEntry entry = in.Record<store::IndexEntry>();
    const auto newest = static_cast<style::DayNumber>(in.Long());
    const std::string bbsName = in.Chunk8();
    const std::string markup = in.Rest();

    news::NewsOutputs out;
    out.CurrentAttr = attr;
    out.Bulletin = (flags & 0x10) ? nullptr : &entry;
    out.Newest = newest;
    out.BbsName = bbsName;
    out.Style = (flags & 0x20) ? nullptr : &style;
    const std::string dir = fuzz::ScratchDirectory();
    Output outputs[] = {{out.Ascii, "OUT.ASC"}, {out.Ansi, "OUT.ANS"}, {out.Avatar, "OUT.AVT"}};
    for (int k = 0; k < 3; ++k) {
        outputs[k].Stream.Enabled = (flags >> (1 + k)) & 1;
        if (outputs[k].Stream.Enabled)
            FUZZ_CHECK(dos::Rewrite(outputs[k].Stream.File, dir + outputs[k].Name, 1) == 0);
    }

    news::WriteMarkup(out, markup, templateMode);
    bool plain = markup.find('\0') == std::string::npos && markup.find('|') == std::string::npos;
    if (templateMode)
        plain = plain && markup.find('!') == std::string::npos && markup.find('@') == std::string::npos;
    if (flags & 0x40) {
        news::WriteTemplateHeader(out);
        plain = false;
    }
    if (flags & 0x80) {
        news::WriteWrapFixUp(out);
        plain = false;
    }
    news::FlushOutputs(out);
    for (const Output& o : outputs) {
        if (o.Stream.Enabled) FUZZ_CHECK(dos::Close(o.Stream.File) == 0);
    }
    if (plain && (flags & 0x0E) == 0x0E) {
        std::string ascii, ansi, avatar;
        FUZZ_CHECK(fuzz::ReadScratchFile("OUT.ASC", ascii) && fuzz::ReadScratchFile("OUT.ANS", ansi) &&
                   fuzz::ReadScratchFile("OUT.AVT", avatar));
        FUZZ_CHECK(ascii == markup && ansi == markup && avatar == markup);
    }

    style::DrawMarkupLine(markup, newest, style.DatePicture.str());
    FUZZ_CHECK(news::MeasureTemplateLine(markup, style, bbsName) >= 0);
    FUZZ_CHECK(news::MeasureTemplateLine(markup, style::StyleRecord{}, {}) >= 0);
    return 0;
}
