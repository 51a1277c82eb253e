// SPDX-License-Identifier: MIT
// The BIOS keyboard: a queue of PC key bytes. A plain key is its character
// code; an extended key is 0 followed by its scan code, queued together.
#pragma once

#include <cstdint>

namespace platform::keyboard {

// Waits for a key; the front end shows the screen while it waits.
std::uint8_t ReadKey();
// True when a key byte is waiting (the front end looks for new input first).
bool KeyPressed();

// For the front ends: append key bytes to the queue.
void PushKey(std::uint8_t byte);
void PushExtended(std::uint8_t scanCode);
// Drops everything queued (used when a front end is installed).
void Clear();
bool QueueEmpty();

}  // namespace platform::keyboard

namespace platform {
// Scan codes the programs use.
namespace scan {
constexpr std::uint8_t F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40, F7 = 0x41, F8 = 0x42,
                       F9 = 0x43, F10 = 0x44, F11 = 0x85, F12 = 0x86;
constexpr std::uint8_t Home = 0x47, Up = 0x48, PgUp = 0x49, Left = 0x4B, Right = 0x4D, End = 0x4F,
                       Down = 0x50, PgDn = 0x51, Ins = 0x52, Del = 0x53;
constexpr std::uint8_t CtrlLeft = 0x73, CtrlRight = 0x74, CtrlHome = 0x77;
constexpr std::uint8_t ShiftTab = 0x0F;
// Alt+letter: the letter's key position on the PC keyboard.
constexpr std::uint8_t AltQ = 0x10, AltW = 0x11, AltE = 0x12, AltR = 0x13, AltT = 0x14, AltY = 0x15,
                       AltU = 0x16, AltI = 0x17, AltO = 0x18, AltP = 0x19, AltA = 0x1E, AltS = 0x1F,
                       AltD = 0x20, AltF = 0x21, AltG = 0x22, AltH = 0x23, AltJ = 0x24, AltK = 0x25,
                       AltL = 0x26, AltZ = 0x2C, AltX = 0x2D, AltC = 0x2E, AltV = 0x2F, AltB = 0x30,
                       AltN = 0x31, AltM = 0x32;
constexpr std::uint8_t Alt1 = 0x78;  // Alt-1 .. Alt-9 are 78h .. 80h, Alt-0 81h
// Scan code of Alt+letter ('A'..'Z', either case), 0 when not a letter.
std::uint8_t AltLetter(char letter);
}  // namespace scan
}  // namespace platform
