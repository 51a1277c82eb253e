// SPDX-License-Identifier: MIT
#include "vestran/app/bulletin_list.h"

#include <optional>

#include "pictures/vestran/images.h"
#include "platform/pc/console.h"
#include "platform/pc/runerror.h"
#include "platform/pc/text.h"
#include "screen/helpers.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "vestran/app/compile_window.h"
#include "vestran/editor/editor.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace app {

namespace {

namespace images = pictures::vestran;
using store::Table;

constexpr int ListColumn = 18, ListTop = 7, ListRows = 14, ListWidth = 46;
constexpr std::uint8_t Selected = 0xE0, Unselected = 0x4F;

void ShowNotice(const screen::CrunchedImage& box) {
    screen::Show(box);
    screen::Beep(screen::VestranBeepHertz);
    screen::ReadFullKey();
}

// The window of the list: the entry on its first row and the selected one.
struct ListWindow {
    int Top = 1;
    int Sel = 1;
};

// After a deletion or a compile that purged entries, the selection stays on
// an entry that is still there and in sight.
void KeepInside(ListWindow& w) {
    if (w.Sel > Table.Count()) w.Sel = Table.Count();
    if (w.Sel < 1) w.Sel = 1;
    if (w.Top > w.Sel) w.Top = w.Sel;
    if (w.Sel > w.Top + ListRows - 1) w.Top = w.Sel - ListRows + 1;
}

void DrawList(const ListWindow& w) {
    for (int i = w.Top; i < w.Top + ListRows; ++i) {
        const int row = ListTop + (i - w.Top);
        if (i > Table.Count())
            screen::WriteAt(ListColumn, row, std::string(ListWidth, ' '), Unselected);
        else
            screen::WriteAt(ListColumn, row,
                            platform::PadRight(Table.Entry(i).Subject.str(), ListWidth).substr(0, ListWidth),
                            i == w.Sel ? Selected : Unselected);
    }
}

void DrawListBox() {
    screen::Show(images::MainScreen);
    screen::Show(images::BulletinListBox);
}

// A store from the editor: a failure before the bulletin is on disk is
// handed back for the editor to tell, with the work still in it; one after
// it is stored loses nothing and ends the program as any I/O error does.
template <typename StoreCall>
[[nodiscard]] std::optional<platform::RunTimeError> StoreOrTell(StoreCall store) {
    bool stored = false;
    try {
        store(&stored);
    } catch (const platform::RunTimeError& error) {
        if (stored) throw;
        return error;
    }
    return std::nullopt;
}

// Enter on an entry. An edit that is not saved writes nothing, and the entry
// gets back what the editor changed in it.
void EditEntry(int k) {
    store::BulletinBody body = Table.ReadBody(k);
    const store::IndexEntry kept = Table.Entry(k);
    const auto save = [k](store::IndexEntry&, const store::BulletinBody& text) {
        return StoreOrTell([&](bool* stored) { Table.StoreBulletin(k, text, stored); });
    };
    if (editor::EditBulletin(Table.Entry(k), body, save)) {
        CompileBulletins();
    } else {
        Table.Entry(k) = kept;
    }
}

}  // namespace

void AddBulletin() {
    // The table has room for 50; a 51st is never made.
    if (Table.Full()) {
        ShowNotice(images::TableFullBox);
        return;
    }
    state::RefreshToday();
    store::IndexEntry entry{};
    entry.Date.set(state::TodayNumber());
    store::BulletinBody body{};

    // The new bulletin joins the table only when it is stored: a save that
    // fails leaves the table as the index file has it, and the text in the
    // editor to be saved again.
    const auto save = [](store::IndexEntry& edited, const store::BulletinBody& text) {
        (void)Table.Add(edited);  // there is room: a full table opens no editor
        Table.MoveNewestToFront();
        // Storing replaces the whole index, in its new order, once the body
        // is on disk: an index written first would hold the new bulletin
        // without its body if the store then failed.
        auto failure = StoreOrTell([&](bool* stored) { Table.StoreBulletin(1, text, stored); });
        if (failure) Table.Remove(1);
        return failure;
    };
    if (editor::EditBulletin(entry, body, save)) {
        Table.UpdateNewestDate();
        CompileBulletins();
    }
}

void EditOldEntries() {
    if (Table.Count() == 0) {
        ShowNotice(images::NoBulletinsBox);
        return;
    }
    DrawListBox();
    ListWindow w;
    for (;;) {
        DrawList(w);
        const screen::Key key = screen::ReadFullKey();
        if (key.Char == screen::key::Enter) {
            EditEntry(w.Sel);
            if (Table.Count() == 0) {  // the compile purged them all
                DrawListBox();
                ShowNotice(images::NoBulletinsBox);
                return;
            }
            KeepInside(w);
            DrawListBox();
        } else if (key.IsExtended(screen::scan::Del)) {
            Table.DeleteBulletin(w.Sel);
            Table.UpdateNewestDate();
            if (Table.Count() == 0) {
                ShowNotice(images::NoBulletinsBox);
                return;
            }
            CompileBulletins();
            if (Table.Count() == 0) {  // the compile purged the rest
                DrawListBox();
                ShowNotice(images::NoBulletinsBox);
                return;
            }
            KeepInside(w);
            DrawListBox();
        } else if (key.IsExtended(screen::scan::Up)) {
            if (w.Sel > 1) {
                --w.Sel;
                if (w.Sel < w.Top) --w.Top;
            }
        } else if (key.IsExtended(screen::scan::Down)) {
            if (w.Sel < Table.Count()) {
                ++w.Sel;
                if (w.Sel > w.Top + ListRows - 1) ++w.Top;
            }
        } else if (key.Char == screen::key::Space || key.Char == screen::key::Esc) {
            platform::console::TextAttr = 0x07;
            return;
        }
    }
}

}  // namespace app
