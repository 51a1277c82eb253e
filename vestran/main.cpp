// VESTRAN on a real terminal, or --compile for a script.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/terminal.h"
#include "platform/terminal_type.h"
#include "vestran/app/command_line.h"
#include "vestran/app/main_menu.h"
#include "vestran/app/unattended.h"

int main(int argc, char** argv) {
    // The home directory comes from the program's own path, as it was typed.
    platform::process::SetProgramPath(argc > 0 ? argv[0] : "");
    platform::process::TreatFileSizeLimitAsWriteError();
    const app::CommandLine line =
        app::ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    switch (line.Do) {
        case app::Action::Help: std::cout << app::HelpText(); return std::cout.flush() ? 0 : 1;
        case app::Action::Version: std::cout << app::VersionText(); return std::cout.flush() ? 0 : 1;
        case app::Action::Invalid:
            std::cerr << app::UsageErrorText(line.Problem);
            return app::exit_code::Usage;
        case app::Action::Compile:
            // No terminal is touched: standard input and output may be
            // anything. Each line is in the log as soon as it is said (a
            // purge is done for good), and a log reader that goes away
            // does not cut the compile short.
            std::signal(SIGPIPE, SIG_IGN);
            std::cout << std::unitbuf;
            return app::RunUnattendedCompile(line, std::cout, std::cerr);
        case app::Action::Menu: break;
    }
    // Before anything is drawn or any file touched.
    if (!platform::TerminalTypeAddressesCursor(std::getenv("TERM"))) {
        std::fprintf(stderr,
                     "vestran needs a full-screen terminal: this one (TERM=%s) cannot move the cursor.\n"
                     "Run it in a terminal window, or over SSH or telnet from one, with TERM naming that "
                     "terminal.\n",
                     std::getenv("TERM"));
        return app::exit_code::Usage;
    }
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
