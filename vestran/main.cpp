// VESTRAN on a real terminal.
#include <cstdio>

#include "platform/process.h"
#include "platform/terminal.h"
#include "vestran/app/main_menu.h"

int main(int argc, char** argv) {
    // The home directory comes from the program's own path, as it was typed.
    platform::process::SetProgramPath(argc > 0 ? argv[0] : "");
    auto terminal = platform::StartTerminalFrontEnd();
    if (!terminal) {
        std::fprintf(stderr, "vestran: standard input and output must be a terminal\n");
        return 1;
    }
    platform::InstallFrontEnd(terminal.get());
    int exitCode = app::RunVestran();
    // What the program leaves on the screen stays on the terminal.
    terminal->Shutdown();
    platform::InstallFrontEnd(nullptr);
    return exitCode;
}
