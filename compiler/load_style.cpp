// VESTRAN's current style: finding, loading and, when need be, creating it.
// Kept apart from the record's readers and writers, which EDITVSS shares
// without the configuration and the bulletin store.
#include <string>

#include "compiler/dates.h"
#include "compiler/style.h"
#include "platform/runerror.h"
#include "screen/helpers.h"
#include "screen/screen.h"
#include "shell/config.h"
#include "store/upgrade.h"

namespace compiler {

namespace {

constexpr char DefaultStyleName[] = "DEFAULT.VSS";

std::string StylePath(const std::string& name) { return shell::HomeDirectory + TrimRight(name); }

}  // namespace

void LoadStyle() {
    std::string name = shell::Config.StyleFileName.str();
    if (shell::UpgradingFrom112 && screen::FileSizeOf(StylePath(name)) != sizeof(StyleRecord)) {
        // A missing old style file is no error: the fallbacks below apply.
        store::ConvertStyle112(shell::HomeDirectory, TrimRight(name));
    }
    if (ReadStyleFile(StylePath(name), CurrentStyle)) return;

    if (TrimRight(name) != DefaultStyleName) {
        shell::Config.StyleFileName = DefaultStyleName;
        name = shell::Config.StyleFileName.str();
        if (ReadStyleFile(StylePath(name), CurrentStyle)) return;
    }

    if (!shell::FreshConfig) {
        screen::WriteMessage("Unable To Load " + name + "...  Creating New One...");
    }
    CurrentStyle = DefaultStyle();
    SaveStyle();
}

void SaveStyle() {
    platform::CheckIo(WriteStyleFile(StylePath(shell::Config.StyleFileName.str()), CurrentStyle));
}

}  // namespace compiler
