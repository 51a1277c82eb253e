// SPDX-License-Identifier: MIT
#include "editvss/load_save.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "editvss/current_style.h"
#include "editvss/preview.h"
#include "editvss/questions.h"
#include "editvss/settings_form.h"
#include "editvss/template_editor.h"
#include "pictures/editvss/images.h"
#include "platform/dos/dos.h"
#include "platform/dos/process.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/runerror.h"
#include "platform/pc/text.h"
#include "screen/helpers.h"
#include "screen/keys.h"
#include "screen/lineinput.h"
#include "screen/screen.h"
#include "widgets/save_failure.h"

namespace editvss {

namespace {

namespace console = platform::console;
namespace dos = platform::dos;
namespace scan = platform::scan;
namespace pics = pictures::editvss;

constexpr char NameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890-_";
constexpr int SaveNameWidth = 8;
// Also blocks Ins in the load dialog once the list is this long.
constexpr std::size_t MaxEntries = 150;
constexpr int VisibleEntries = 8;
constexpr int ListTop = 10, ListColumn = 26;

struct StyleListEntry {
    std::string FileName;  // as it is on disk; shown cut or padded to 12
    std::string Title;     // padded to 15
};

std::vector<StyleListEntry> ListStyles() {
    std::vector<StyleListEntry> list;
    dos::SearchRec rec;
    int rc = dos::FindFirst(CurrentStyle.Directory + "*.VSS",
                            dos::attr::ReadOnly | dos::attr::Archive | dos::attr::System, rec);
    while (rc == dos::error::None && list.size() < MaxEntries) {
        style::StyleRecord record;
        if (style::ReadStyleFile(CurrentStyle.Directory + rec.Name, record))
            list.push_back({rec.Name, platform::PadRight(record.Title.str(), 15)});
        rc = dos::FindNext(rec);
    }
    return list;
}

std::string SortKey(const std::string& name) {
    std::string key = platform::UpperCase(name);
    if (key.size() < 12) key.resize(12, ' ');
    return key;
}

void ShowEntries(const std::vector<StyleListEntry>& list, int selected, int firstVisible) {
    for (int entry = firstVisible;
         entry < firstVisible + VisibleEntries && entry <= static_cast<int>(list.size()); ++entry) {
        const StyleListEntry& e = list[static_cast<std::size_t>(entry - 1)];
        screen::WriteAt(ListColumn, entry - firstVisible + ListTop,
                        platform::PadRight(e.FileName, 12) + "   " + e.Title,
                        entry == selected ? 0xE0 : 0x4F);
    }
}

void PreviewEntry(const StyleListEntry& entry) {
    style::StyleRecord record;
    int dosError = 0;
    if (LoadStyleOrDefaults(CurrentStyle.Directory + entry.FileName, record, &dosError) != StyleLoad::Read) {
        screen::Beep(screen::EditvssBeepHertz);  // gone or locked since the list was made
        return;
    }
    PreviewStyle(record, platform::TrimRight(entry.Title), false);
    console::TextAttr = 0x07;
    screen::Show(pics::LoadBox);
}

void NoFilesFound() {
    screen::SaveScreen();
    screen::Show(pics::NoFilesBox);
    screen::Beep(screen::EditvssBeepHertz);
    screen::ReadFullKey();
    screen::RestoreScreen();
}

// Vestran keeps its configuration, bulletins and the rest as VESTRAN.*
// beside the styles it reads: a style's name that is a link to one of
// them, or to either program, must not put a style record in its place.
bool IsVestranFile(const std::string& path) {
    const dos::FileIdentity target = dos::IdentityOf(path);
    if (!target.Exists) return false;
    const auto vestranName = [](const std::filesystem::path& file) {
        const std::string name = platform::UpperCase(file.filename().string());
        return (name.starts_with("VESTRAN.") && name != "VESTRAN.VSS") || name == "VESTRAN" ||
               name == "EDITVSS";
    };
    // A symbolic link names the file it leads to.
    if (vestranName(target.Host)) return true;
    // A hard link is one of its twins, which lie beside it or beside the styles.
    const auto sameFile = [&](const std::filesystem::path& other) {
        struct stat st;
        return stat(other.c_str(), &st) == 0 && st.st_dev == target.Device && st.st_ino == target.Inode;
    };
    if (const std::string program = platform::process::ExecutableFile();
        !program.empty() && sameFile(program))
        return true;
    const std::filesystem::path styles =
        dos::HostPath(CurrentStyle.Directory.empty() ? "." : CurrentStyle.Directory);
    for (const std::filesystem::path& directory :
         {std::filesystem::path(target.Host).parent_path(), styles}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(directory, error))
            if (vestranName(entry.path()) && sameFile(entry.path())) return true;
    }
    return false;
}

std::string SavePath(const std::string& name, const std::string& offered) {
    // The name as the field offered it is the style's own file, whatever
    // the field could show of its name.
    if (name == offered && !CurrentStyle.LoadedPath.empty()) return CurrentStyle.LoadedPath;
    return CurrentStyle.Directory + name + ".VSS";
}

}  // namespace

SaveOutcome SaveStyleDialog() {
    int column = console::WhereX(), row = console::WhereY();
    std::uint8_t attr = console::TextAttr;
    screen::SaveScreen();
    screen::Show(pics::SaveBox);

    const std::string offered = CurrentStyle.Name.substr(0, SaveNameWidth);
    std::string name = offered;
    console::GotoXY(34, 14);
    bool written = false;
    platform::RunTimeError failure{};
    bool ownFile = false;
    const bool accepted = screen::LineInput(name, SaveNameWidth, NameCharacters) == screen::key::Enter;
    if (accepted && name.empty()) {
        // No name is no file: nothing is written, and the user may try again.
        screen::Beep(screen::EditvssBeepHertz);
    } else if (accepted) {
        screen::WriteAt(34, 14, "  Saving...  ", 0x71);
        const std::string path = SavePath(name, offered);
        // Only the file the style came from is replaced unasked.
        const bool loadedFile =
            !CurrentStyle.LoadedPath.empty() && dos::SameFile(path, CurrentStyle.LoadedPath);
        if (IsVestranFile(path)) {
            failure.Code = dos::error::AccessDenied;
            failure.File.Path = path;
            ownFile = true;
        } else if (loadedFile || !dos::FileExists(path) || OverwriteWarning()) {
            // The file on disk stays old or new; a write that fails leaves
            // the style in memory for another try, never ends the program.
            failure.Code = style::WriteStyleFile(path, CurrentStyle.Record);
            failure.File.Path = path;
            written = failure.Code == dos::error::None;
        }
    }
    screen::RestoreScreen();
    console::TextAttr = attr;
    console::GotoXY(column, row);
    if (failure.Code != dos::error::None) {
        widgets::ShowSaveFailure(pics::SaveFailedBox, failure, screen::EditvssBeepHertz,
                                 ownFile ? "It is one of Vestran's own files" : "");
        return SaveOutcome::Failed;
    }
    return written ? SaveOutcome::Saved : SaveOutcome::NotSaved;
}

void LoadStyleDialog() {
    screen::CursorOff();
    std::vector<StyleListEntry> list = ListStyles();
    int column = console::WhereX(), row = console::WhereY();
    std::uint8_t attr = console::TextAttr;
    auto putBack = [&] {
        console::GotoXY(column, row);
        console::TextAttr = attr;
    };

    if (list.empty()) {
        NoFilesFound();
        putBack();
        return;
    }
    switch (SaveCurrentQuestion()) {
        case SaveFirst::Yes:
            // A style that could not be saved is not to be replaced by the
            // one loaded: the edits would be gone.
            if (SaveStyleDialog() == SaveOutcome::Failed) {
                putBack();
                return;
            }
            break;
        case SaveFirst::No: break;
        case SaveFirst::Escaped: putBack(); return;
    }

    screen::SaveScreen();
    std::stable_sort(list.begin(), list.end(), [](const StyleListEntry& a, const StyleListEntry& b) {
        return SortKey(a.FileName) < SortKey(b.FileName);
    });
    int selected = 1, firstVisible = 1;
    const int count = static_cast<int>(list.size());
    screen::Show(pics::LoadBox);
    bool load = false;
    while (true) {
        ShowEntries(list, selected, firstVisible);
        screen::Key key = screen::ReadFullKey();
        if (key.Char == screen::key::Space) {
            PreviewEntry(list[static_cast<std::size_t>(selected - 1)]);
        } else if (key.Char == screen::key::Enter) {
            load = true;
            break;
        } else if (key.Char == screen::key::Esc) {
            break;
        } else if (key.Char == 0 && key.Scan == scan::Up) {
            if (selected > 1 && --selected < firstVisible) --firstVisible;
        } else if (key.Char == 0 && key.Scan == scan::Down) {
            if (selected < count && ++selected >= firstVisible + VisibleEntries) ++firstVisible;
        } else if (key.Char == 0 && key.Scan == scan::Ins && list.size() < MaxEntries) {
            CurrentStyle.Name = "NONAME";
            CurrentStyle.LoadedPath.clear();
            SetDefaultStyle(CurrentStyle.Record);
            screen::RestoreScreen();
            // A new style starts on a plain window, whatever colour was in use.
            console::TextAttr = 0x07;
            ShowTemplate();
            ShowSettings();
            console::GotoXY(column, row);
            console::TextAttr = 0x07;
            return;
        }
    }

    console::TextAttr = 0x07;
    screen::RestoreScreen();
    screen::CursorOn();
    if (load) {
        const std::string fileName = list[static_cast<std::size_t>(selected - 1)].FileName;
        style::StyleRecord record;
        // A file that went missing since the list was made gives the
        // defaults, as at start-up; one that is there but cannot be read
        // leaves the current style as it is, so that no save replaces it.
        const std::string path = CurrentStyle.Directory + fileName;
        const StyleLoad loaded = LoadStyleOrDefaults(path, record);
        if (loaded == StyleLoad::Unreadable) {
            screen::Beep(screen::EditvssBeepHertz);
        } else {
            CurrentStyle.Record = record;
            CurrentStyle.LoadedPath = loaded == StyleLoad::Read ? path : std::string();
            CurrentStyle.Name = fileName.substr(0, fileName.find('.'));
            ShowTemplate();
            ShowSettings();
        }
    }
    putBack();
}

}  // namespace editvss
