// SPDX-License-Identifier: MIT
// "Add A New Bulletin" and "Edit Old Entries": a new bulletin through the
// editor, and the scrolling list of the stored ones to edit or delete. Every
// change is written to the index and data files at once and compiled.
#pragma once

namespace app {

void AddBulletin();
void EditOldEntries();

}  // namespace app
