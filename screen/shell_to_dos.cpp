// SPDX-License-Identifier: MIT
#include "screen/shell_to_dos.h"

#include <array>
#include <cstring>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/process.h"
#include "platform/pc/console.h"
#include "platform/pc/runerror.h"
#include "platform/pc/video.h"
#include "screen/screen.h"

namespace screen {

void ShellToDos() {
    namespace console = platform::console;
    std::string directory;
    platform::CheckIo(platform::dos::GetCurrentDirectory(directory));
    int column = console::WhereX();
    int row = console::WhereY();
    std::uint8_t attr = console::TextAttr;

    // A save of its own, not the one save slot: the shell can be called from
    // inside a box or a preview that holds the slot, and must give back both
    // the screen it left and the slot's screen under it.
    std::array<std::uint8_t, SaveSlotSize> saved;
    std::memcpy(saved.data(), platform::VideoMemory, saved.size());
    console::TextAttr = 0x07;
    console::ClrScr();
    screen::WriteAt(1, 1, "Type EXIT to return to Vestran.", 0x0F);
    // The command interpreter expects the normal blinking attribute.
    screen::SetBlink(true);
    // A failure to start it is not reported: as if EXIT had been typed at once.
    (void)platform::process::Exec(platform::process::CommandInterpreter(), "");
    screen::SetBlink(false);
    std::memcpy(platform::VideoMemory, saved.data(), saved.size());

    // Whatever the user did in the shell, the program carries on where it was.
    platform::CheckIo(platform::dos::ChangeDirectory(directory));
    console::GotoXY(column, row);
    console::TextAttr = attr;
}

}  // namespace screen
