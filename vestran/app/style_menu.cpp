// SPDX-License-Identifier: MIT
#include "vestran/app/style_menu.h"

#include <string>
#include <utility>

#include "pictures/vestran/images.h"
#include "platform/dos/dos.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/runerror.h"
#include "platform/pc/text.h"
#include "screen/helpers.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "style/markup.h"
#include "style/preview.h"
#include "vestran/app/load_style.h"
#include "vestran/news/writers.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace app {

using namespace style;
using namespace state;

namespace con = platform::console;
namespace dos = platform::dos;

namespace {

// Builds a sorted list of style files, runs a scrolling picker over it and draws the previews.
// ListStyles gives SelectStyle a list that stays fixed while the picker runs, and each preview
// reads its style record from disk again. The pick goes into the shared Config before LoadStyle is
// called. The previews also draw on the shared CurrentStyle, Today and bulletin table, so Today
// has to be refreshed before PreviewStyle runs.
constexpr std::uint8_t SelectedEntryAttr = 0xE0;  // black on yellow
constexpr std::uint8_t OtherEntryAttr = 0x4F;     // bright white on red
constexpr std::uint8_t HeadingAttr = 0x70;        // black on grey
constexpr int ListColumn = 26;
constexpr int ListFirstRow = 10;
constexpr std::size_t NameWidth = 12;  // a DOS 8.3 name; StyleFileName holds no more

void WaitForAnyKey() { screen::ReadFullKey(); }

// Name order with letters folded to upper case, compared character by
// character; true when a belongs after b.
bool NameAfter(const std::string& a, const std::string& b) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = platform::UpperCaseChar(static_cast<std::uint8_t>(a[i]));
        const auto cb = platform::UpperCaseChar(static_cast<std::uint8_t>(b[i]));
        if (ca != cb) return ca > cb;
    }
    // With an equal common part the longer name comes after. Equal names give false both ways,
    // which the sort in ListStyles needs in order to end.
    return a.size() > b.size();
}

// The first record of a style file that the search found. One that cannot
// be opened ends the program; the DOS error code of the read comes back.
[[nodiscard]] int ReadFoundStyle(const std::string& fileName, StyleRecord& style) {
    bool opened = false;
    // The flag separates a failed open from a failed read. A read error is left to the caller:
    // ListStyles skips the file, while SelectStyle passes the code to CheckIo.
    const int rc = ReadStyleRecord(state::HomeDirectory + fileName, style, opened);
    // A name that is no regular file (a FIFO, a device) is not there.
    if (!opened && rc != dos::error::FileNotFound) platform::RunError(rc);
    return rc;
}

// Both top and selected count from 1, hence the k - 1 on the index. With top 3 and 12 entries,
// entries 3 to 10 fill rows 10 to 17.
void DrawEntries(const std::vector<StyleListEntry>& list, int top, int selected) {
    int count = static_cast<int>(list.size());
    for (int k = top; k <= top + StyleListRows - 1 && k <= count; ++k) {
        const StyleListEntry& e = list[k - 1];
        // The padded fields make every entry 30 cells wide (12 + 3 + 15), so a redraw while
        // scrolling covers the old text completely.
        screen::WriteAt(ListColumn, ListFirstRow + (k - top), e.FileName + "   " + e.Title,
                        k == selected ? SelectedEntryAttr : OtherEntryAttr);
    }
}

}  // namespace

std::vector<StyleListEntry> ListStyles() {
    std::vector<StyleListEntry> list;
    dos::SearchRec rec;
    int rc = dos::FindFirst(state::HomeDirectory + "*.VSS", dos::attr::System, rec);
    // The limit counts accepted entries in search order, before sorting, so files past it are
    // dropped whatever their names.
    while (rc == dos::error::None && static_cast<int>(list.size()) < MaxStyleListEntries) {
        // A longer host name could not be stored as the configured style.
        StyleRecord style;
        // The length test comes first, so a file with a longer name is never opened and cannot end
        // the program.
        if (rec.Name.size() <= NameWidth && ReadFoundStyle(rec.Name, style) == dos::error::None) {
            list.push_back(
                {platform::PadRight(rec.Name, NameWidth), platform::PadRight(style.Title.str(), 15)});
        }
        rc = dos::FindNext(rec);
    }

    // Passes repeat until one makes no swap; a list of one entry or none ends after the first.
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            if (NameAfter(list[i].FileName, list[i + 1].FileName)) {
                std::swap(list[i], list[i + 1]);
                swapped = true;
            }
        }
    }
    return list;
}

void SelectStyle() {
    std::vector<StyleListEntry> list = ListStyles();
    if (list.empty()) {
        screen::Show(pictures::vestran::NoStylesBox);
        screen::Beep(screen::VestranBeepHertz);
        WaitForAnyKey();
        return;
    }

    int count = static_cast<int>(list.size());
    int top = 1;
    int selected = 1;
    screen::Show(pictures::vestran::StyleListBox);
    screen::Key key{};
    for (;;) {
        DrawEntries(list, top, selected);
        key = screen::ReadFullKey();
        if (key.Char == screen::key::Enter) {
            screen::SaveScreen();
            StyleRecord style;
            // The list holds names padded to 12, so the blanks must go before the name can serve
            // as a file name.
            platform::CheckIo(ReadFoundStyle(platform::TrimRight(list[selected - 1].FileName), style));
            state::RefreshToday();
            PreviewStyle(style);
            screen::RestoreScreen();
        } else if (key.IsExtended(platform::scan::Up)) {
            if (selected > 1) {
                --selected;
                // The window moves only when the selection leaves it. Going down from entry 8 to 9
                // with top 1 gives 9 > 8, so top becomes 2.
                if (selected < top) --top;
            }
        } else if (key.IsExtended(platform::scan::Down)) {
            if (selected < count) {
                ++selected;
                if (selected > top + StyleListRows - 1) ++top;
            }
        } else if (key.Char == screen::key::Space || key.Char == screen::key::Esc) {
            break;
        }
    }

    // The key that ended the loop is still held here; after Esc the configuration stays as it was.
    if (key.Char == screen::key::Space) {
        state::Config.StyleFileName = platform::TrimRight(list[selected - 1].FileName);
        LoadStyle();
    }
    con::TextColor(7);
}

void PreviewStyle(const StyleRecord& style) {
    con::ClrScr();
    screen::WriteMessage(" Design By: ");
    con::Write(style.Creator.str());
    // The label takes 14 cells, so the title ends in column 79 whatever its length: 15 characters
    // put the label at 51 and the title at 65 to 79.
    con::GotoXY(66 - static_cast<int>(style.Title.size()), 1);
    screen::WriteMessage("Design Title: ");
    con::Write(style.Title.str());
    con::WriteLn();
    con::WriteLn();

    const platform::DosDate& today = state::Today;
    const std::string title = platform::TrimRight(style.Title.str()), board = Config.BbsName.str();
    PreviewTemplate(style, {title, DateToDayNumber(today), board, store::Table.NewestDate()});

    if (screen::TestFlag(style.StyleFlags, WackyStart)) {
        screen::WriteMessage("  Sample Text For This Style.||");
    } else {
        // The mask clears the top bit, which is blink in a PC text attribute: 0x9F becomes 0x1F.
        con::TextAttr = static_cast<std::uint8_t>(style.DefaultColour & 0x7F);
        con::WriteLn("  Sample text for this style.");
        con::WriteLn();
    }
    DrawMarkupLine(style.PauseString.str(), store::Table.NewestDate(), CurrentStyle.DatePicture.str());
    con::TextColor(7);
    WaitForAnyKey();
}

void ShowPauseString() {
    con::TextColor(7);
    DrawMarkupLine("\r\n" + CurrentStyle.PauseString.str(), store::Table.NewestDate(),
                   CurrentStyle.DatePicture.str());
    // Markup in the prompt can change the colour, so grey is set again before the wait.
    con::TextColor(7);
    WaitForAnyKey();
}

void ViewBulletinStyle() {
    con::ClrScr();
    // The bar is painted across the row first, since it would otherwise wipe out the heading.
    screen::WriteAt(1, 1, std::string(80, ' '), HeadingAttr);
    screen::WriteAt(30, 1, "Preview Bulletin Style", HeadingAttr);
    con::GotoXY(1, 3);
    con::TextColor(7);
    const std::string title = CurrentStyle.Title.str(), board = Config.BbsName.str();
    PreviewTemplate(CurrentStyle, {title, TodayNumber(), board, store::Table.NewestDate()});
    ShowPauseString();
}

}  // namespace app
