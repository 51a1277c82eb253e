// SPDX-License-Identifier: MIT
// Start-up's file loaders and a compile run over what they loaded: the
// configuration (the 255-byte record with any bytes, the 1.12 text form, a
// short or missing file), the style files, the bulletin index and data
// files, VESTRAN.HDR and the 1.12 style text, all in a scratch home
// directory; then CompileBulletins, driven by scripted keys.
//
// Input (fuzz/README.md has the layout with examples):
//   flags byte: bits 0-1 the configuration's form: 0 the record (the piece
//     made exactly 255 bytes), 1 the 1.12 text (padded with 1Ah, its end of
//     text, to the 256 bytes that mark it), 2 the piece as it is, 3 no file;
//     bit 2 the style piece goes under the configured name and the second
//     style piece is DEFAULT.VSS, else the style piece is DEFAULT.VSS and
//     the second one OTHER.VSS (a list to pick from); bit 3 VESTRAN.HDR
//     there; bit 4 VESTRAN.STL there; bit 5
//     news files keep only the last component of their names, else the
//     whole name made relative; bit 6 no VESTRAN.IDX; bit 7 no VESTRAN.DAT.
//   today: two bytes, days after 1 January 1990.
//   then pieces of a two-byte length and bytes: the keys typed before the
//   fixed ones, the configuration, the style, the second style (not written
//   when empty), VESTRAN.IDX, VESTRAN.DAT, VESTRAN.HDR, VESTRAN.STL.
//
// The keys: each input byte is one key press, 00h and the byte after it one
// extended key (at most MaxKeyBytes of them: the scripted front end keeps a
// frame for every key); then "Y" (the 1.12 upgrade question), Esc (leaves
// the setup menu of a fresh configuration) and Enters for the compile window.
//
// A run-time error (an I/O error the program ends on), running out of keys
// and the upgrade declined are ways the program ends and are fine here;
// crashes, sanitizer reports, hangs and broken promises are not. Promises
// checked: at most 50 bulletins in the table; no side file of a news file
// outlives the compile run; a run that ends in a run-time error leaves the
// previous news files as they were.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/support.h"
#include "platform/dos/dos.h"
#include "platform/dos/process.h"
#include "platform/pc/runerror.h"
#include "platform/pc/text.h"
#include "style/dates.h"
#include "style/style.h"
#include "testing/scripted.h"
#include "vestran/app/compile_window.h"
#include "vestran/app/halt.h"
#include "vestran/app/startup.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace {

constexpr style::DayNumber FirstOf1990 = 2447893;
constexpr std::size_t ConfigSize = sizeof(state::ConfigRecord);
constexpr std::size_t MaxKeyBytes = 64;

template <std::size_t N>
void Contain(platform::StrN<N>& name, bool lastOnly) {
    name = fuzz::ContainedName(name.str(), lastOnly);
}

// The file names of a configuration record kept inside the scratch directory.
void ContainNames(state::ConfigRecord& c, bool lastOnly) {
    Contain(c.AnsiFileName, lastOnly);
    Contain(c.AsciiFileName, lastOnly);
    Contain(c.AvatarFileName, lastOnly);
    Contain(c.StyleFileName, true);
}

std::string RecordBytes(std::string piece, bool lastOnly, std::string& styleName) {
    piece.resize(ConfigSize, '\0');
    state::ConfigRecord c;
    std::memcpy(&c, piece.data(), ConfigSize);
    ContainNames(c, lastOnly);
    styleName = platform::TrimRight(c.StyleFileName.str());
    return std::string(reinterpret_cast<const char*>(&c), ConfigSize);
}

const std::string PreviousContent = "the news of the run before";

struct NewsFile {
    std::string HostPath;
    std::string SideFile;
    bool Previous;  // made here before the run, with PreviousContent
};

// The enabled news files. Those that do not exist yet get a previous
// version, unless two outputs share a file (each would replace it in turn).
// A name with a 00h in it names what its bytes before the 00h name, as the
// system calls see it; such names are left out of the checks.
std::vector<NewsFile> PreviousNewsFiles() {
    namespace dos = platform::dos;
    std::vector<NewsFile> files;
    for (const auto* name :
         {&state::Config.AvatarFileName, &state::Config.AnsiFileName, &state::Config.AsciiFileName}) {
        if (name->empty() || name->str().find('\0') != std::string::npos) continue;
        const std::string host = dos::HostPath(name->str());
        files.push_back({host, dos::ReplacementPath(host), false});
    }
    for (std::size_t a = 0; a < files.size(); ++a) {
        for (std::size_t b = 0; b < a; ++b) {
            if (files[a].HostPath == files[b].HostPath) return files;
        }
    }
    const std::string& dir = fuzz::ScratchDirectory();
    for (NewsFile& f : files) {
        const bool inScratch = f.HostPath.compare(0, dir.size(), dir) == 0 &&
                               f.HostPath.find('/', dir.size()) == std::string::npos;
        if (inScratch && !std::filesystem::exists(f.HostPath)) {
            f.Previous = fuzz::TryWriteScratchFile(f.HostPath.substr(dir.size()), PreviousContent);
        }
    }
    return files;
}

void AddKeys(testkit::ScriptedFrontEnd& fe, const std::string& keys) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (keys[k] == '\0' && k + 1 < keys.size()) {
            fe.AddExtended(static_cast<std::uint8_t>(keys[++k]));
        } else {
            fe.AddKey(static_cast<std::uint8_t>(keys[k]));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testkit::ResetProgramState();
    fuzz::EmptyScratchDirectory();
    fuzz::Input in{data, size};
    const std::uint8_t flags = in.Byte();
    const style::CalendarDate today = style::DayNumberToDate(FirstOf1990 + in.Word());
    const std::string keys = in.Chunk().substr(0, MaxKeyBytes);
    std::string config = in.Chunk();
    const std::string style = in.Chunk();
    const std::string secondStyle = in.Chunk();
    const std::string index = in.Chunk();
    const std::string bodies = in.Chunk();
    const std::string header = in.Chunk();
    const std::string oldStyle = in.Chunk();
    const bool lastOnly = flags & 0x20;

    std::string styleName = "DEFAULT.VSS";
    switch (flags & 3) {
        case 0: fuzz::WriteScratchFile("VESTRAN.CFG", RecordBytes(config, lastOnly, styleName)); break;
        case 1:
            if (config.size() <= ConfigSize) config.resize(ConfigSize + 1, '\x1a');
            fuzz::WriteScratchFile("VESTRAN.CFG", config);
            styleName = "V112.VSS";
            break;
        case 2:
            if (config.size() == ConfigSize) config = RecordBytes(config, lastOnly, styleName);
            if (config.size() > ConfigSize) styleName = "V112.VSS";
            fuzz::WriteScratchFile("VESTRAN.CFG", config);
            break;
        default: break;
    }
    const bool byName = (flags & 4) && !styleName.empty();
    fuzz::TryWriteScratchFile(byName ? styleName : "DEFAULT.VSS", style);
    if (!secondStyle.empty()) fuzz::WriteScratchFile(byName ? "DEFAULT.VSS" : "OTHER.VSS", secondStyle);
    if (!(flags & 0x40)) fuzz::WriteScratchFile("VESTRAN.IDX", index);
    if (!(flags & 0x80)) fuzz::WriteScratchFile("VESTRAN.DAT", bodies);
    if (flags & 0x08) fuzz::WriteScratchFile("VESTRAN.HDR", header);
    if (flags & 0x10) fuzz::WriteScratchFile("VESTRAN.STL", oldStyle);

    testkit::ScriptedFrontEnd fe;
    fe.SetToday({today.Year, today.Month, today.Day, today.DayOfWeek});
    AddKeys(fe, keys);
    fe.AddKey('Y');
    fe.AddKey(27);
    for (int k = 0; k < 4; ++k) fe.AddKey('\r');
    // Started as "./VESTRAN" in the scratch directory: the home directory is
    // "./", and relative news file names land there too. (An absolute home
    // is upper-cased, and every lookup would then search its parents.)
    const fuzz::InScratchDirectory here;
    platform::process::SetProgramPath("./VESTRAN");

    try {
        app::LoadConfiguration();
    } catch (const platform::RunTimeError&) {
        return 0;
    } catch (const testkit::ScriptExhausted&) {
        return 0;
    } catch (const app::ProgramHalt&) {
        return 0;
    }
    FUZZ_CHECK(store::Table.Count() >= 0 && store::Table.Count() <= store::MaxBulletins);
    // A 1.12 configuration and the setup menu can name any place.
    ContainNames(state::Config, lastOnly);

    std::vector<NewsFile> news = PreviousNewsFiles();
    bool ended = false;
    try {
        app::CompileBulletins();
    } catch (const platform::RunTimeError&) {
        ended = true;
    } catch (const testkit::ScriptExhausted&) {}
    FUZZ_CHECK(store::Table.Count() >= 0 && store::Table.Count() <= store::MaxBulletins);
    // Side files never outlive the run, and a run that ends the program
    // leaves the previous news files as they were.
    for (const NewsFile& f : news) {
        FUZZ_CHECK(!std::filesystem::exists(f.SideFile));
        if (ended && f.Previous) {
            std::string bytes;
            FUZZ_CHECK(fuzz::ReadScratchFile(f.HostPath.substr(fuzz::ScratchDirectory().size()), bytes));
            FUZZ_CHECK(bytes == PreviousContent);
        }
    }
    return 0;
}
