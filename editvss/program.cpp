// SPDX-License-Identifier: MIT
#include "editvss/program.h"

#include <cstdio>

#include "editvss/command_line.h"
#include "editvss/current_style.h"
#include "editvss/template_editor.h"
#include "platform/pc/console.h"
#include "platform/pc/frontend.h"
#include "platform/pc/runerror.h"
#include "platform/pc/video.h"
#include "screen/screen.h"

namespace editvss {

namespace {

std::string Hex4(unsigned value) {
    char text[5];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
    return text;
}

// editvss has no reporter in words: the bare report of the run time, on a
// fresh screen, so that it is what the terminal is left showing.
void BareRunTimeReport(const platform::RunTimeError& error) {
    platform::SetVideoMode(platform::Bios.Mode);
    platform::console::TextAttr = 0x07;
    platform::console::WriteLn("Runtime error " + std::to_string(error.Code) + " at " + Hex4(error.Segment) +
                               ":" + Hex4(error.Offset) + ".");
}

}  // namespace

int RunEditvss(const std::vector<std::string>& args) {
    // A freshly started PC program: a cleared colour text screen.
    platform::SetVideoMode(3);
    platform::console::Reset();
    screen::StartScreen();
    CurrentStyle = EditedStyle{};

    int exitCode = 0;
    try {
        CommandLine line = ParseCommandLine(args);
        switch (line.Action) {
            case StartAction::Usage: WriteUsage(); break;
            case StartAction::InvalidName: WriteInvalidName(line.Path); break;
            // main answers these on standard output or error, with no screen.
            case StartAction::Help:
            case StartAction::Version:
            case StartAction::Invalid: break;
            case StartAction::Edit: {
                int dosError = 0;
                const StyleLoad load = LoadStyleOrDefaults(line.Path, CurrentStyle.Record, &dosError);
                if (load == StyleLoad::Unreadable) {
                    WriteUnreadable(line.Path, dosError);
                    exitCode = dosError;
                    break;
                }
                if (load == StyleLoad::Read) CurrentStyle.LoadedPath = line.Path;
                CurrentStyle.Directory = line.Directory;
                CurrentStyle.Name = line.Name;
                TemplateEditor();
                break;
            }
        }
    } catch (const platform::RunTimeError& error) {
        BareRunTimeReport(error);
        exitCode = error.Code;
    } catch (const platform::LeftAtNotice&) {
        exitCode = platform::LeftAtNoticeExitCode;
    }
    screen::RestoreStartupCursor();
    return exitCode;
}

}  // namespace editvss
