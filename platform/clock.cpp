// SPDX-License-Identifier: MIT
#include "platform/clock.h"

#include "platform/frontend.h"

namespace platform {

// Passes tones, waits and date requests to the front end active at each call.
void Sound(unsigned hertz) { ActiveFrontEnd().Tone(hertz); }
// Silence is requested as zero hertz.
void NoSound() { ActiveFrontEnd().Tone(0); }
void Delay(unsigned milliseconds) { ActiveFrontEnd().Wait(milliseconds); }
DosDate GetDate() { return ActiveFrontEnd().Today(); }

}  // namespace platform
