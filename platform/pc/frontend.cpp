// SPDX-License-Identifier: MIT
#include "platform/pc/frontend.h"

#include <ctime>

#include "platform/pc/runerror.h"

namespace platform {

DosDate HostToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DosDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday};
}

namespace {

// Used until a real front end is installed (and by tools that never read a
// key): there is nobody to type, so waiting for a key is an error.
class HeadlessFrontEnd : public FrontEnd {
  public:
    void WaitForKey() override { RunError(162); }
    void PollKeys() override {}
    void Wait(unsigned) override {}
    void Tone(unsigned) override {}
    void Bell() override {}
    DosDate Today() override { return HostToday(); }
    void ReleaseTerminal() override {}
    void ReclaimTerminal() override {}
    void Shutdown() override {}
};

HeadlessFrontEnd headless;
FrontEnd* active = nullptr;

}  // namespace

void InstallFrontEnd(FrontEnd* frontEnd) { active = frontEnd; }

FrontEnd& ActiveFrontEnd() { return active ? *active : headless; }

}  // namespace platform
