// SPDX-License-Identifier: MIT
// The front end shows the emulated PC somewhere: on a real terminal, or to a
// test. The machine calls it whenever the program waits (for a key, during a
// delay, before a child program, at exit): programs never "refresh".
#pragma once

#include <cstdint>

#include "platform/pc/clock.h"

namespace platform {

// Thrown from a front end's WaitForKey when the user ends the program from
// the notice of a terminal too small for the screen (Esc or Ctrl-C there):
// the program unwinds to its main and ends, having written nothing.
struct LeftAtNotice {};
// The exit code of such an end, 128 + SIGINT as for an interrupted program.
constexpr int LeftAtNoticeExitCode = 130;

class FrontEnd {
  public:
    virtual ~FrontEnd() = default;

    // Show the screen and block until at least one key byte is queued.
    virtual void WaitForKey() = 0;
    // Queue whatever input has arrived, without blocking.
    virtual void PollKeys() = 0;
    // Show the screen and let the time pass.
    virtual void Wait(unsigned milliseconds) = 0;
    // Speaker: a tone of this frequency, 0 = silence.
    virtual void Tone(unsigned hertz) = 0;
    // The console's 07h.
    virtual void Bell() = 0;
    virtual DosDate Today() = 0;
    // Around a child program: give the terminal back, then take it again and
    // redraw every cell.
    virtual void ReleaseTerminal() = 0;
    virtual void ReclaimTerminal() = 0;
    // The same for a full-screen program that draws its own screen: the
    // terminal is given back bare, with nothing of the program's screen.
    virtual void ReleaseTerminalBare() { ReleaseTerminal(); }
    // True when the terminal shows and types UTF-8, false for code page 437
    // bytes: the encoding a text file handed to the user's own programs is in.
    virtual bool Utf8() const { return false; }
    // The program ends: show the final screen where the user will see it.
    virtual void Shutdown() = 0;
};

// Today by the host's clock and time zone: the date of every front end that
// shows a real machine.
DosDate HostToday();

// The machine has one front end at a time. Until one is installed, a
// headless fallback is used: no input (ReadKey is a run-time error), real
// date, waits return at once.
void InstallFrontEnd(FrontEnd* frontEnd);
FrontEnd& ActiveFrontEnd();

}  // namespace platform
