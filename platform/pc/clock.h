// SPDX-License-Identifier: MIT
// PC speaker, delays and the DOS date. On a terminal a tone becomes the
// terminal bell; under the scripted front end time is virtual.
#pragma once

namespace platform {

struct DosDate {
    int Year;
    int Month;      // 1-12
    int Day;        // 1-31
    int DayOfWeek;  // 0 = Sunday
};

void Sound(unsigned hertz);
void NoSound();
void Delay(unsigned milliseconds);
DosDate GetDate();

}  // namespace platform
