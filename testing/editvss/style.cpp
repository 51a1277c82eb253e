// SPDX-License-Identifier: MIT
// editvss's part of the test kit: its program-wide state in the one reset
// (testkit::ResetProgramState).
#include "editvss/current_style.h"
#include "testing/machine.h"

namespace testkit {

namespace {

// The style being edited, its directory and names, as editvss finds them
// before it has read its command line.
void ResetEditvss() { editvss::CurrentStyle = editvss::EditedStyle{}; }

[[maybe_unused]] const bool added = AddProgramReset(ResetEditvss);

}  // namespace

}  // namespace testkit
