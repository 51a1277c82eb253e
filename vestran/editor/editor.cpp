// SPDX-License-Identifier: MIT
#include "vestran/editor/editor.h"

#include "pictures/vestran/images.h"
#include "platform/pc/console.h"
#include "screen/helpers.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "vestran/editor/body.h"
#include "vestran/editor/dialogs.h"
#include "vestran/editor/exchange.h"
#include "vestran/editor/keys.h"
#include "vestran/state/state.h"
#include "widgets/save_failure.h"

namespace editor {

namespace console = platform::console;

namespace {

// The confirmed bulletin written through the caller's save; false, after
// the box that says why, when it could not be.
[[nodiscard]] bool Store(store::IndexEntry& entry, const store::BulletinBody& body,
                         const SaveBulletin& save) {
    if (!save) return true;
    const std::optional<platform::RunTimeError> failure = save(entry, body);
    if (!failure) return true;
    widgets::ShowSaveFailure(pictures::vestran::SaveFailedBox, *failure, screen::VestranBeepHertz);
    return false;
}

}  // namespace

bool EditBulletin(store::IndexEntry& entry, store::BulletinBody& body, const SaveBulletin& save) {
    const style::StyleRecord& style = state::CurrentStyle;
    screen::Show(pictures::vestran::EditorScreen);
    ClearEditArea(style.DefaultColour);
    EditorState state;

    const auto width = static_cast<std::size_t>(SubjectWidth());
    if (entry.Subject.size() > width) entry.Subject.assign(entry.Subject.str().substr(0, width));
    if (!AskSubject(entry)) return false;

    if (state::Config.ExternalEditor.size() > 0) {
        // A save that fails hands the text back to the external editor,
        // where the user left it, to be saved again or given up there.
        for (;;) {
            if (!RunExternalEditor(entry, body)) return false;
            if (!SaveQuestion(entry.LineCount)) return false;
            if (Store(entry, body, save)) return true;
        }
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
        if (result == KeyResult::Abandoned) return false;
        if (result == KeyResult::Saved) {
            const int column = console::WhereX(), row = console::WhereY();
            const std::uint8_t colour = console::TextAttr;
            if (Store(entry, body, save)) return true;
            // Back where the save was asked for, to carry on.
            console::GotoXY(column, row);
            console::TextAttr = colour;
            screen::CursorOn();
        }
    }
}

}  // namespace editor
