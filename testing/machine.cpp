// SPDX-License-Identifier: MIT
#include "testing/machine.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/dos/faults.h"
#include "platform/pc/console.h"
#include "platform/pc/frontend.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/random.h"
#include "platform/pc/video.h"
#include "platform/terminal/charset.h"
#include "screen/screen.h"
#include "testing/scripted.h"

namespace testkit {

namespace {

std::vector<ProgramReset>& ProgramResets() {
    // Built on first use, so static objects in other source files can add their resets before
    // main, whatever order they are initialised in.
    static std::vector<ProgramReset> resets;
    return resets;
}

}  // namespace

// Adding the same function twice keeps one entry. The result is always true and serves to
// initialise a static object.
bool AddProgramReset(ProgramReset reset) {
    for (ProgramReset r : ProgramResets())
        if (r == reset) return true;
    ProgramResets().push_back(reset);
    return true;
}

void ResetProgramState() {
    // The programs' resets run in the order they were added, before the machine's own state is put
    // back.
    for (ProgramReset reset : ProgramResets()) reset();

    // A scripted front end that is still alive is installed again, so a reset in the middle of a
    // test keeps its script; with none alive this installs null.
    platform::InstallFrontEnd(ScriptedFrontEnd::Live());
    platform::keyboard::Clear();
    platform::SetCharsetOption("");
    platform::dos::faults::Disarm();
    platform::dos::faults::ResetCounts();
    platform::RandSeed(0);

    screen::RestoreScreen();  // empties the save slot a run may have left full
    std::memset(platform::VideoMemory, 0, sizeof platform::VideoMemory);
    platform::SetVideoMode(3);
    platform::console::Reset();
    screen::StartScreen();  // the start-up cursor and mode are those of mode 3
}

TempDir::TempDir(const std::string& tag, Enter enter) {
    std::string pattern = "/tmp/" + tag + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::filesystem::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
    dir_ = pattern;
    if (enter == Enter::Yes) {
        // Remembered before the change, and left empty when the directory is not entered.
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Goes back first, so the process does not stand in the directory being removed. The error
    // codes keep a failure here from throwing out of the destructor.
    if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(dir_, ignored);
}

}  // namespace testkit
