// SPDX-License-Identifier: MIT
#include "vestran/app/error_report.h"

#include "platform/pc/console.h"
#include "platform/pc/video.h"

namespace app {

namespace {

std::string Hex4(unsigned value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out(4, '0');
    for (int i = 3; i >= 0; --i) {
        out[i] = digits[value & 0x0F];
        value >>= 4;
    }
    return out;
}

}  // namespace

std::string CannotCreateInWords(int error, bool ownFile) {
    return ownFile ? "It is one of Vestran's own files" : ErrorInWords(error);
}

void ErrorReporter(const platform::RunTimeError& error) {
    // Setting the mode again clears the screen and puts blinking back on.
    platform::SetVideoMode(platform::Bios.Mode);
    platform::console::TextAttr = 0x07;
    platform::console::WriteLn();
    platform::console::WriteLn("Runtime Error (" + std::to_string(error.Code) +
                               "): " + RunTimeErrorMessage(error.Code));
    platform::console::WriteLn("Address = " + Hex4(error.Segment) + ":" + Hex4(error.Offset));
}

}  // namespace app
