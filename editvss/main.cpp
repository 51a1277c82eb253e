// editvss on a real terminal.
#include <sysexits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editvss/command_line.h"
#include "editvss/program.h"
#include "platform/frontend.h"
#include "platform/process.h"
#include "platform/renderer.h"
#include "platform/terminal.h"
#include "platform/terminal_type.h"
#include "platform/video.h"

namespace {

// The rows the program wrote, up to the cursor, as plain text for a pipe.
std::string PlainScreen() {
    std::string out;
    for (int row = 0; row <= platform::Bios.CursorRow && row < platform::ScreenRows; ++row) {
        std::string line;
        for (int x = 0; x < platform::ScreenColumns; ++x)
            line += platform::GlyphBytes(platform::CellChar(x, row), true);
        line.erase(line.find_last_not_of(' ') + 1);
        if (row == platform::Bios.CursorRow && line.empty()) break;
        out += line + "\n";
    }
    return out;
}

int WriteOut(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);

    // The Linux options, and the mistakes in them, in the usual GNU form.
    const editvss::CommandLine line = editvss::ParseCommandLine(args);
    switch (line.Action) {
        case editvss::StartAction::Help: return WriteOut(editvss::HelpText());
        case editvss::StartAction::Version: return WriteOut(editvss::VersionText());
        case editvss::StartAction::Invalid:
            std::fputs(editvss::UsageErrorText(line.Problem).c_str(), stderr);
            return EX_USAGE;
        default: break;
    }

    // The usage text and the refusal of a wildcard need no terminal: they
    // are printed where the command was typed, and can be piped.
    if (line.Action != editvss::StartAction::Edit) {
        int exitCode = editvss::RunEditvss(args);
        std::string text = isatty(STDOUT_FILENO)
                               ? platform::ScreenForShell(platform::VideoMemory, platform::Bios, true)
                               : PlainScreen();
        std::fwrite(text.data(), 1, text.size(), stdout);
        return exitCode;
    }

    platform::process::TreatFileSizeLimitAsWriteError();
    // Before anything is drawn or any file touched.
    if (!platform::TerminalTypeAddressesCursor(std::getenv("TERM"))) {
        std::fprintf(stderr,
                     "editvss needs a full-screen terminal: this one (TERM=%s) cannot move the cursor.\n"
                     "Run it in a terminal window, or over SSH or telnet from one, with TERM naming that "
                     "terminal.\n",
                     std::getenv("TERM"));
        return EX_USAGE;
    }
    auto terminal = platform::StartTerminalFrontEnd();
    if (!terminal) {
        std::fprintf(stderr, "editvss: standard input and output must be a terminal\n");
        return 1;
    }
    platform::InstallFrontEnd(terminal.get());
    int exitCode = editvss::RunEditvss(args);
    // What the program leaves on the screen (a run-time error report, a file
    // it would not touch) stays on the terminal.
    terminal->Shutdown();
    platform::InstallFrontEnd(nullptr);
    return exitCode;
}
