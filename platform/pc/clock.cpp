// SPDX-License-Identifier: MIT
#include "platform/pc/clock.h"

#include "platform/pc/frontend.h"

namespace platform {

// Passes speaker, delay and date calls on to the active front end; silence is a tone of 0.
void Sound(unsigned hertz) { ActiveFrontEnd().Tone(hertz); }
void NoSound() { ActiveFrontEnd().Tone(0); }
void Delay(unsigned milliseconds) { ActiveFrontEnd().Wait(milliseconds); }
DosDate GetDate() { return ActiveFrontEnd().Today(); }

}  // namespace platform
