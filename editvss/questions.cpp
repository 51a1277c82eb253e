// SPDX-License-Identifier: MIT
#include "editvss/questions.h"

#include "pictures/editvss/images.h"
#include "screen/screen.h"
#include "widgets/question.h"

namespace editvss {

namespace pics = pictures::editvss;

// Any answer but the first button returns false, so editing goes on.
bool AbortQuestion() {
    screen::CursorOff();
    screen::SaveScreen();
    screen::Show(pics::AbortBox);
    const widgets::ButtonPair buttons{{25, 14, "Continue", 2, 2}, {43, 14, "Return", 3, 3}};
    widgets::Answer answer = widgets::AskButtons(buttons, true);
    screen::RestoreScreen();
    return answer == widgets::Answer::First;
}

// Only the first button gives true; after any other answer SaveStyleDialog writes nothing.
bool OverwriteWarning() {
    screen::Show(pics::OverwriteBox);
    const widgets::ButtonPair buttons{{29, 15, "Yes", 2, 2}, {45, 15, "No", 2, 3}, 'Y', 'N'};
    return widgets::AskButtons(buttons, true) == widgets::Answer::First;
}

// No and Escaped are kept apart because LoadStyleDialog goes on to its list after No, but gives up
// loading after Escaped.
SaveFirst SaveCurrentQuestion() {
    screen::SaveScreen();
    screen::Show(pics::SaveCurrentBox);
    const widgets::ButtonPair buttons{{31, 15, "Yes", 2, 2}, {46, 15, "No", 2, 3}, 'Y', 'N'};
    widgets::Answer answer = widgets::AskButtons(buttons, true);
    screen::RestoreScreen();
    switch (answer) {
        case widgets::Answer::First: return SaveFirst::Yes;
        case widgets::Answer::Second: return SaveFirst::No;
        // Whatever is neither button counts as turning back, so an unexpected answer can't lead to
        // a load.
        default: return SaveFirst::Escaped;
    }
}

}  // namespace editvss
