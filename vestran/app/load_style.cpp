// SPDX-License-Identifier: MIT
#include "vestran/app/load_style.h"

#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/file_kind.h"
#include "platform/pc/clock.h"
#include "platform/pc/runerror.h"
#include "platform/pc/text.h"
#include "screen/screen.h"
#include "style/style.h"
#include "vestran/state/state.h"
#include "vestran/store/upgrade.h"

namespace app {

using namespace style;
using namespace state;

namespace {

constexpr char DefaultStyleName[] = "DEFAULT.VSS";

std::string StylePath(const std::string& name) { return state::HomeDirectory + platform::TrimRight(name); }

// Reads a style file into the current style. False when it is not there,
// is no regular file or holds no whole record, the cases a default may
// stand in for; any other failure ends the run, so that a style that
// exists is never replaced because it could not be read.
[[nodiscard]] bool ReadStyle(const std::string& path) {
    // A directory cannot even be opened for reading: it is no style, as a
    // FIFO or a device is not, and not a file to fail on.
    if (!platform::dos::NonRegularKind(path).empty()) return false;
    bool opened = false;
    const int rc = ReadStyleRecord(path, state::CurrentStyle, opened);
    if (rc == platform::dos::error::None) return true;
    if (!opened && (rc == platform::dos::error::FileNotFound || rc == platform::dos::error::PathNotFound))
        return false;
    if (opened && rc == platform::dos::error::DiskReadError &&
        platform::dos::FileSize(path) < sizeof(StyleRecord))
        return false;
    platform::RunError(rc);
}

}  // namespace

void LoadStyle() {
    std::string name = state::Config.StyleFileName.str();
    if (state::UpgradingFrom112 && platform::dos::FileSize(StylePath(name)) != sizeof(StyleRecord)) {
        // A missing old style file is no error: the fallbacks below apply.
        // One that is there but cannot be read is, or the upgrade would go
        // on without it.
        const int rc = store::ConvertStyle112(state::HomeDirectory, platform::TrimRight(name));
        if (rc != platform::dos::error::FileNotFound && rc != platform::dos::error::PathNotFound)
            platform::CheckIo(rc);
    }
    if (ReadStyle(StylePath(name))) return;

    if (platform::TrimRight(name) != DefaultStyleName) {
        state::Config.StyleFileName = DefaultStyleName;
        name = state::Config.StyleFileName.str();
        if (ReadStyle(StylePath(name))) return;
    }

    state::CurrentStyle = DefaultStyle();
    // A directory, FIFO or device of that name cannot be read, and is not
    // to be replaced by a style file either: the defaults serve in memory.
    if (!platform::dos::NonRegularKind(StylePath(name)).empty()) {
        screen::WriteMessage("Unable To Load " + name + "...  Not A Regular File; Default Style Used...\r\n");
        // Long enough to be read before the next screen covers it.
        platform::Delay(1600);
        return;
    }
    if (!state::FreshConfig) {
        screen::WriteMessage("Unable To Load " + name + "...  Creating New One...");
    }
    SaveStyle();
}

void SaveStyle() {
    platform::CheckIo(WriteStyleFile(StylePath(state::Config.StyleFileName.str()), state::CurrentStyle));
}

}  // namespace app
