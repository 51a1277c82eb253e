// editvss, the bulletin style editor. Until its screens are built it answers
// with its usage text, whatever its arguments.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/version.h"

namespace {

// The text as the program writes it: each "|" starts a new line.
void WriteUsageLine(std::string_view text) {
    for (char c : text) std::fputs(c == '|' ? "\n" : std::string(1, c).c_str(), stdout);
}

}  // namespace

int main() {
    WriteUsageLine(std::string("Vestran v") + platform::ProgramVersion + " Bulletin Style Editor||");
    WriteUsageLine("USAGE:||");
    WriteUsageLine("EDITVSS [/?] [VSSFile[.VSS]]||");
    WriteUsageLine(" /?        Brings up this help screen.|");
    WriteUsageLine(" VSSFile   Specify alternate .VSS file rather than the default DEFAULT.VSS.|");
    return 0;
}
