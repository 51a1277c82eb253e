// SPDX-License-Identifier: MIT
// VESTRAN on a real terminal, or --compile for a script.
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/process.h"
#include "platform/pc/random.h"
#include "platform/terminal/charset.h"
#include "platform/terminal/output.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_type.h"
#include "vestran/app/command_line.h"
#include "vestran/app/main_menu.h"
#include "vestran/app/unattended.h"
#include "vestran/state/home.h"

namespace {

namespace output = platform::output;

// A report that could not be written is an I/O error of its own, said on
// standard error while that still works.
int Reported(int code) {
    if (const int error = output::Out().Error(); error != 0) {
        output::Err() << "vestran: write error on standard output: " << output::ErrorText(error) << "\n";
        if (code == app::exit_code::NewsWritten || code == app::exit_code::NothingToCompile)
            code = app::exit_code::ReportNotWritten;
    }
    if (output::Err().Error() != 0 &&
        (code == app::exit_code::NewsWritten || code == app::exit_code::NothingToCompile))
        code = app::exit_code::ReportNotWritten;
    return code;
}

int Print(const std::string& text) {
    output::Out() << text;
    return Reported(0);
}

}  // namespace

int main(int argc, char** argv) {
    // Before any file is opened: a closed standard output must not become
    // the lock file.
    output::OpenClosedStandardDescriptors();
    // The home directory comes from the program's own path, as it was typed.
    platform::process::SetProgramPath(argc > 0 ? argv[0] : "");
    platform::process::TreatFileSizeLimitAsWriteError();
    const app::CommandLine line =
        app::ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    switch (line.Do) {
        case app::Action::Help: return Print(app::HelpText());
        case app::Action::Version: return Print(app::VersionText());
        case app::Action::Invalid:
            output::Err() << app::UsageErrorText(line.Problem);
            return app::exit_code::Usage;
        case app::Action::Compile:
            // No terminal is touched: standard input and output may be
            // anything. Each line is in the log as soon as it is said (a
            // purge is done for good), and a log reader that goes away
            // does not cut the compile short.
            std::signal(SIGPIPE, SIG_IGN);
            state::HomeDirectoryOption = line.Home;
            return Reported(app::RunUnattendedCompile(line, output::Out(), output::Err()));
        case app::Action::Menu: break;
    }
    state::HomeDirectoryOption = line.Home;
    // The editor's random colouring differs from run to run, as a sysop
    // expects of it; tests seed a fixed sequence instead.
    platform::Randomize();
    platform::SetCharsetOption(line.Charset);
    output::Err() << platform::CharsetVariableProblem("vestran");
    // Before anything is drawn or any file touched.
    const char* term = std::getenv("TERM");
    if (!platform::TerminalTypeAddressesCursor(term)) {
        output::Err() << output::NoFullScreenText("vestran", term);
        return app::exit_code::Usage;
    }
    std::unique_ptr<platform::FrontEnd> terminal;
    try {
        terminal = platform::StartTerminalFrontEnd();
    } catch (const platform::LeftAtNotice&) {
        return platform::LeftAtNoticeExitCode;
    }
    if (!terminal) {
        output::Err()
            << "vestran: standard input and output must be a terminal (vestran --compile needs none)\n";
        return app::exit_code::NoTerminal;
    }
    platform::InstallFrontEnd(terminal.get());
    int exitCode = app::RunVestran();
    // What the program leaves on the screen stays on the terminal.
    terminal->Shutdown();
    platform::InstallFrontEnd(nullptr);
    return exitCode;
}
