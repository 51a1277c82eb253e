// SPDX-License-Identifier: MIT
// The conversions of version 1.12 text: the style file VESTRAN.STL and the
// text VESTRAN.DAT, and the old colour codes on their own.
//
// Input: a flags byte (bit 0 VESTRAN.STL there; bit 1 VESTRAN.DAT there;
// bit 2 a VESTRAN.OLD of an earlier attempt there), the conversion colour
// at the start, the cut limit of ConvertOldColours, today (two bytes: days
// after 1 January 1990), VESTRAN.STL (two-byte length, bytes), then the
// old VESTRAN.DAT (the rest).
//
// Promises checked: what the conversions write fits the current records
// (one 1180-byte style with at most 1025 template bytes and a pause string
// of at most 100; at most 50 index entries of at most 62-character subjects
// and 22 lines, data records 1 to n in order, one 5038-byte body each, no
// line over 228); the old text is kept whole as VESTRAN.OLD; a converted
// line is cut between colour changes, never inside one (checked when the old
// text holds no 00h of its own, which the conversion copies as it is).
#include <cstring>
#include <string>

#include "fuzz/support.h"
#include "style/dates.h"
#include "style/style.h"
#include "testing/scripted.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"
#include "vestran/store/upgrade.h"

namespace {

constexpr style::DayNumber FirstOf1990 = 2447893;

bool wholeUnitsExpected = true;

// A converted line is whole colour changes (00h and an attribute) and
// characters, never cut after a 00h.
void CheckWholeColourChanges(const std::string& markup) {
    if (!wholeUnitsExpected) return;
    for (std::size_t i = 0; i < markup.size(); ++i) {
        if (markup[i] == '\0') {
            FUZZ_CHECK(i + 1 < markup.size());
            ++i;
        }
    }
}

void CheckStyle(const std::string& bytes) {
    FUZZ_CHECK(bytes.size() == sizeof(style::StyleRecord));
    style::StyleRecord style;
    std::memcpy(&style, bytes.data(), sizeof style);
    FUZZ_CHECK(style.TemplateLength.get() <= style::TemplateCapacity);
    FUZZ_CHECK(style.PauseString.Len <= 100);
    FUZZ_CHECK(style.Title.str() == "Default" && style.Creator.str() == "Unknown");
    CheckWholeColourChanges(style.PauseString.str());
}

void CheckData(const std::string& index, const std::string& data) {
    constexpr std::size_t entrySize = sizeof(store::IndexEntry), bodySize = sizeof(store::BulletinBody);
    FUZZ_CHECK(index.size() % entrySize == 0);
    const std::size_t count = index.size() / entrySize;
    FUZZ_CHECK(count <= store::MaxBulletins);
    FUZZ_CHECK(data.size() == count * bodySize);
    for (std::size_t k = 0; k < count; ++k) {
        store::IndexEntry entry;
        std::memcpy(&entry, index.data() + k * entrySize, entrySize);
        FUZZ_CHECK(entry.Subject.Len <= 62);
        FUZZ_CHECK(entry.LineCount <= store::BodyLines);
        FUZZ_CHECK(entry.DataRecord == k + 1);
        FUZZ_CHECK(entry.ReadingDelay == 0);
        store::BulletinBody body;
        std::memcpy(&body, data.data() + k * bodySize, bodySize);
        for (const auto& line : body.Lines) {
            FUZZ_CHECK(line.Len <= store::BodyLineCapacity);
            CheckWholeColourChanges(line.str());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testkit::ResetProgramState();
    fuzz::EmptyScratchDirectory();
    fuzz::Input in{data, size};
    const std::uint8_t flags = in.Byte();
    const std::uint8_t startColour = in.Byte();
    const std::size_t limit = in.Byte();
    const style::CalendarDate today = style::DayNumberToDate(FirstOf1990 + in.Word());
    const std::string stl = in.Chunk();
    const std::string dat = in.Rest();
    wholeUnitsExpected = stl.find('\0') == std::string::npos && dat.find('\0') == std::string::npos;

    testkit::ScriptedFrontEnd fe;
    fe.SetToday({today.Year, today.Month, today.Day, today.DayOfWeek});
    const std::string& home = fuzz::ScratchDirectory();
    if (flags & 1) fuzz::WriteScratchFile("VESTRAN.STL", stl);
    if (flags & 2) fuzz::WriteScratchFile("VESTRAN.DAT", dat);
    if (flags & 4) fuzz::WriteScratchFile("VESTRAN.OLD", "left by an earlier attempt");

    state::ConversionColour = startColour;
    const std::string line = store::ConvertOldColours(stl, limit);
    FUZZ_CHECK(line.size() <= (limit < 255 ? limit : 255));
    CheckWholeColourChanges(line);

    const int styleRc = store::ConvertStyle112(home, "V112.VSS");
    std::string bytes;
    FUZZ_CHECK((styleRc == 0) == ((flags & 1) != 0));
    if (styleRc == 0) {
        FUZZ_CHECK(fuzz::ReadScratchFile("V112.VSS", bytes));
        CheckStyle(bytes);
    }

    const int dataRc = store::ConvertData112(home);
    FUZZ_CHECK((dataRc == 0) == ((flags & 2) != 0));
    if (dataRc == 0) {
        std::string index, bodies, old;
        FUZZ_CHECK(fuzz::ReadScratchFile("VESTRAN.IDX", index) &&
                   fuzz::ReadScratchFile("VESTRAN.DAT", bodies) && fuzz::ReadScratchFile("VESTRAN.OLD", old));
        FUZZ_CHECK(old == dat);
        CheckData(index, bodies);
    }
    return 0;
}
