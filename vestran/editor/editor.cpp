// SPDX-License-Identifier: MIT
#include "vestran/editor/editor.h"

#include "pictures/vestran/images.h"
#include "platform/pc/console.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "vestran/editor/body.h"
#include "vestran/editor/dialogs.h"
#include "vestran/editor/exchange.h"
#include "vestran/editor/keys.h"
#include "vestran/state/state.h"

namespace editor {

namespace console = platform::console;

bool EditBulletin(store::IndexEntry& entry, store::BulletinBody& body) {
    const style::StyleRecord& style = state::CurrentStyle;
    screen::Show(pictures::vestran::EditorScreen);
    ClearEditArea(style.DefaultColour);
    EditorState state;

    const auto width = static_cast<std::size_t>(SubjectWidth());
    if (entry.Subject.size() > width) entry.Subject.assign(entry.Subject.str().substr(0, width));
    if (!AskSubject(entry)) return false;

    if (state::Config.ExternalEditor.size() > 0) {
        if (!RunExternalEditor(entry, body)) return false;
        return SaveQuestion(entry.LineCount);
    }

    ShowBody(entry, body);
    console::GotoXY(AreaLeft, AreaTop);
    state.Mode = (style.StyleFlags >> style::WackyStart) & 1 ? ColourMode::Wacky : ColourMode::Normal;
    console::TextAttr = style.DefaultColour;
    screen::CursorOn();
    for (;;) {
        DrawStatus(state);
        widgets::ShowCursorShape(state.Cells);
        const KeyResult result = HandleKey(state, entry, body, screen::ReadFullKey());
        if (result != KeyResult::Editing) return result == KeyResult::Saved;
    }
}

}  // namespace editor
