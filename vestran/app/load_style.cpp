#include "vestran/app/load_style.h"

#include <string>

#include "platform/runerror.h"
#include "screen/helpers.h"
#include "screen/screen.h"
#include "style/dates.h"
#include "style/style.h"
#include "vestran/state/state.h"
#include "vestran/store/upgrade.h"

namespace app {

using namespace style;
using namespace state;

namespace {

constexpr char DefaultStyleName[] = "DEFAULT.VSS";

std::string StylePath(const std::string& name) { return state::HomeDirectory + TrimRight(name); }

}  // namespace

void LoadStyle() {
    std::string name = state::Config.StyleFileName.str();
    if (state::UpgradingFrom112 && screen::FileSizeOf(StylePath(name)) != sizeof(StyleRecord)) {
        // A missing old style file is no error: the fallbacks below apply.
        store::ConvertStyle112(state::HomeDirectory, TrimRight(name));
    }
    if (ReadStyleFile(StylePath(name), state::CurrentStyle)) return;

    if (TrimRight(name) != DefaultStyleName) {
        state::Config.StyleFileName = DefaultStyleName;
        name = state::Config.StyleFileName.str();
        if (ReadStyleFile(StylePath(name), state::CurrentStyle)) return;
    }

    if (!state::FreshConfig) {
        screen::WriteMessage("Unable To Load " + name + "...  Creating New One...");
    }
    state::CurrentStyle = DefaultStyle();
    SaveStyle();
}

void SaveStyle() {
    platform::CheckIo(WriteStyleFile(StylePath(state::Config.StyleFileName.str()), state::CurrentStyle));
}

}  // namespace app
