// SPDX-License-Identifier: MIT
// The news writers two ways: WriteMarkup, which takes characters and colour
// changes on a path of its own, against the same markup written element by
// element as the markup reader splits it (WriteMarkupElement). The fast
// path restates the reader's rules for its two elements; on any input the
// two must give the same bytes.
//
// Input: a flags byte (bit 0 template mode; bits 1-3 the ASCII, ANSI and
// AVATAR outputs enabled; bit 4 no bulletin; bit 5 no style), the current
// attribute, a repeat count r (the markup is written r + 1 times over in one
// piece, so that short inputs cross the writers' chunks and blocks), a
// package (below 7: the sysop's text written so that that BBS package shows
// it as typed; else as it is), the style's MaxSubjectLength and DatePicture (length byte and 14 bytes), the
// bulletin's 76-byte index entry, NewestDate (4 bytes), the BBS name
// (one-byte length, bytes) and the markup (the rest).
//
// Promises checked: the same bytes in each output, the same text noted as
// still read as a code, and the same attribute afterwards; each element
// moves the reader on.
#include <string>

#include "fuzz/support.h"
#include "style/style.h"
#include "vestran/news/writers.h"
#include "vestran/state/bbs_codes.h"
#include "vestran/store/bulletins.h"

namespace {

// A little over two of the writers' 256 KiB blocks at most.
constexpr std::size_t MaxMarkup = 600 * 1024;

struct Written {
    news::NewsOutputs Out;
    std::string Ascii, Ansi, Avatar;
};

void SetUp(Written& w, std::uint8_t flags, std::uint8_t attr, std::uint8_t package,
           const style::StyleRecord& style, const store::IndexEntry& entry, style::DayNumber newest,
           const std::string& bbsName) {
    w.Out.CurrentAttr = attr;
    w.Out.Bulletin = (flags & 0x10) ? nullptr : &entry;
    w.Out.Newest = newest;
    w.Out.BbsName = bbsName;
    w.Out.Style = (flags & 0x20) ? nullptr : &style;
    news::NewsOutput* outputs[] = {&w.Out.Ascii, &w.Out.Ansi, &w.Out.Avatar};
    std::string* memory[] = {&w.Ascii, &w.Ansi, &w.Avatar};
    for (int k = 0; k < 3; ++k) {
        outputs[k]->Enabled = (flags >> (1 + k)) & 1;
        outputs[k]->Memory = memory[k];
    }
    if (package < state::BbsPackageCount) {
        const auto p = static_cast<state::BbsPackage>(package);
        news::WriteLiterallyFor(w.Out, p, state::CodesOf(p).Pause);
    }
}

bool SameUnwritten(const news::NewsOutput& a, const news::NewsOutput& b) {
    const auto& x = a.Literal.Unwritten();
    const auto& y = b.Literal.Unwritten();
    if (x.size() != y.size()) return false;
    for (std::size_t k = 0; k < x.size(); ++k)
        if (x[k].Place != y[k].Place || x[k].Text != y[k].Text) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in{data, size};
    const std::uint8_t flags = in.Byte();
    const bool templateMode = flags & 0x01;
    const std::uint8_t attr = in.Byte();
    const int repeats = in.Byte() + 1;
    const std::uint8_t package = in.Byte();
    style::StyleRecord style{};
    style.MaxSubjectLength = in.Byte();
    in.Fill(style.DatePicture);
    const store::IndexEntry entry = in.Record<store::IndexEntry>();
    const auto newest = static_cast<style::DayNumber>(in.Long());
    const std::string bbsName = in.Chunk8();
    const std::string piece = in.Rest();
    std::string markup;
    for (int k = 0; k < repeats && markup.size() + piece.size() <= MaxMarkup; ++k) markup += piece;

    Written fast, byElement;
    SetUp(fast, flags, attr, package, style, entry, newest, bbsName);
    SetUp(byElement, flags, attr, package, style, entry, newest, bbsName);

    news::WriteMarkup(fast.Out, markup, templateMode);
    for (std::size_t i = 0; i < markup.size();) {
        const std::size_t next = news::WriteMarkupElement(byElement.Out, markup, i, templateMode);
        FUZZ_CHECK(next > i && next <= markup.size());
        i = next;
    }
    news::FlushOutputs(fast.Out);
    news::FlushOutputs(byElement.Out);

    FUZZ_CHECK(fast.Ascii == byElement.Ascii);
    FUZZ_CHECK(fast.Ansi == byElement.Ansi);
    FUZZ_CHECK(fast.Avatar == byElement.Avatar);
    FUZZ_CHECK(SameUnwritten(fast.Out.Ascii, byElement.Out.Ascii));
    FUZZ_CHECK(SameUnwritten(fast.Out.Ansi, byElement.Out.Ansi));
    FUZZ_CHECK(SameUnwritten(fast.Out.Avatar, byElement.Out.Avatar));
    FUZZ_CHECK(fast.Out.CurrentAttr == byElement.Out.CurrentAttr);
    return 0;
}
