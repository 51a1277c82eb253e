// SPDX-License-Identifier: MIT
// editvss on a real terminal.
#include <sysexits.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editvss/command_line.h"
#include "editvss/program.h"
#include "platform/dos/process.h"
#include "platform/pc/frontend.h"
#include "platform/pc/video.h"
#include "platform/terminal/charset.h"
#include "platform/terminal/output.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_type.h"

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

namespace output = platform::output;

// What is printed where the command was typed; a text that could not be
// written is an I/O error, said on standard error while that still works.
int WriteOut(const std::string& text, int exitCode = 0) {
    output::Out() << text;
    if (const int error = output::Out().Error(); error != 0) {
        output::Err() << "editvss: write error on standard output: " << output::ErrorText(error) << "\n";
        return EX_IOERR;
    }
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    // Before any file is opened: a closed standard output must not become a
    // style file's descriptor.
    output::OpenClosedStandardDescriptors();
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);

    // The Linux options, and the mistakes in them, in the usual GNU form.
    const editvss::CommandLine line = editvss::ParseCommandLine(args);
    switch (line.Action) {
        case editvss::StartAction::Help: return WriteOut(editvss::HelpText());
        case editvss::StartAction::Version: return WriteOut(editvss::VersionText());
        case editvss::StartAction::Invalid:
            output::Err() << editvss::UsageErrorText(line.Problem);
            return EX_USAGE;
        default: break;
    }
    platform::SetCharsetOption(line.Charset);
    output::Err() << platform::CharsetVariableProblem("editvss");

    // The usage text and the refusal of a wildcard need no terminal: they
    // are printed where the command was typed, and can be piped.
    if (line.Action != editvss::StartAction::Edit) {
        int exitCode = editvss::RunEditvss(args);
        const bool utf8 = platform::TerminalCharset() == platform::Charset::Utf8;
        return WriteOut(isatty(STDOUT_FILENO)
                            ? platform::ScreenForShell(platform::VideoMemory, platform::Bios, utf8)
                            : PlainScreen(),
                        exitCode);
    }

    platform::process::TreatFileSizeLimitAsWriteError();
    // Before anything is drawn or any file touched.
    const char* term = std::getenv("TERM");
    if (!platform::TerminalTypeAddressesCursor(term)) {
        output::Err() << output::NoFullScreenText("editvss", term);
        return EX_USAGE;
    }
    std::unique_ptr<platform::FrontEnd> terminal;
    try {
        terminal = platform::StartTerminalFrontEnd();
    } catch (const platform::LeftAtNotice&) {
        return platform::LeftAtNoticeExitCode;
    }
    if (!terminal) {
        output::Err() << "editvss: standard input and output must be a terminal\n";
        return EX_UNAVAILABLE;
    }
    platform::InstallFrontEnd(terminal.get());
    int exitCode = editvss::RunEditvss(args);
    // What the program leaves on the screen (a run-time error report, a file
    // it would not touch) stays on the terminal.
    terminal->Shutdown();
    platform::InstallFrontEnd(nullptr);
    return exitCode;
}
