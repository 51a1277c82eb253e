// SPDX-License-Identifier: MIT
#include "vestran/editor/exchange.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "pictures/vestran/images.h"
#include "platform/dos/dos.h"
#include "platform/dos/file_kind.h"
#include "platform/dos/process.h"
#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/pc/cp437.h"
#include "platform/pc/frontend.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/runerror.h"
#include "screen/helpers.h"
#include "screen/lineinput.h"
#include "screen/screen.h"
#include "vestran/editor/body.h"
#include "vestran/state/state.h"

namespace editor {

namespace {

namespace console = platform::console;
namespace dos = platform::dos;
namespace images = pictures::vestran;

constexpr int FieldColumn = 18, FieldRow = 15, FieldWidth = 46;
constexpr std::uint8_t NoticeColour = 0x74;  // red on grey, over the name field
constexpr std::uint8_t BoxText = 0x71;       // blue on grey
constexpr std::size_t MaxLineCharacters = 255;
// A line of up to 255 characters may take four bytes each in UTF-8.
constexpr std::size_t MaxLineBytes = 4 * MaxLineCharacters;
// Of lines longer than that, this much in all is passed over before the
// rest of the file is left out.
constexpr std::size_t MaxSkippedBytes = std::size_t{1} << 20;

// Where the editor stood when a box opened, put back when it closes.
struct Place {
    int Column;
    int Row;
    std::uint8_t Colour;
};

Place Here() { return {console::WhereX(), console::WhereY(), console::TextAttr}; }

void CloseBox(const Place& place) {
    screen::RestoreScreen();
    console::GotoXY(place.Column, place.Row);
    console::TextAttr = place.Colour;
}

void WaitForAnyKey() {
    if (platform::keyboard::ReadKey() == 0 && platform::keyboard::KeyPressed()) platform::keyboard::ReadKey();
}

// A file name typed into the box's field; false on Esc or an empty name.
bool AskFileName(std::string& name) {
    console::GotoXY(FieldColumn, FieldRow);
    return screen::LineInput(name, FieldWidth, screen::AnyCharacter) == 13 && !name.empty();
}

// A notice over the name field, and below it, when there is one, why.
void Notice(std::string_view text, std::string_view reason = {}) {
    screen::WriteAt(FieldColumn, FieldRow, text, NoticeColour);
    if (!reason.empty()) screen::WriteAt(FieldColumn, FieldRow + 1, reason, NoticeColour);
    screen::Beep(screen::VestranBeepHertz);
    WaitForAnyKey();
}

// Text centred in the field's width.
std::string Centred(std::string text) {
    const std::size_t width = FieldWidth;
    if (text.size() > width) text.resize(width);
    const std::size_t before = (width - text.size()) / 2;
    return std::string(before, ' ') + text + std::string(width - before - text.size(), ' ');
}

// A 00h in a text file would start a colour change in the stored line; it
// shows as a blank on the PC, so a blank it becomes.
std::string WithoutNul(std::string text) {
    for (char& c : text)
        if (c == '\0') c = ' ';
    return text;
}

// The first `count` characters of UTF-8 text, as bytes.
std::string Utf8Prefix(const std::string& text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < count && pos < text.size(); ++n) platform::DecodeUtf8(text, pos);
    return text.substr(0, pos);
}

// The exchange file in the terminal's encoding: on a UTF-8 terminal the
// user's editor reads and writes UTF-8.
bool TerminalUtf8() { return platform::ActiveFrontEnd().Utf8(); }

}  // namespace

std::string OfferedExportName() {
    const std::string full = state::HomeDirectory + "BULLETIN.ASC";
    if (full.size() <= static_cast<std::size_t>(FieldWidth)) return full;
    // The field holds 46 characters: a longer name would be cut there and
    // name another file. A name without a directory is the home's own.
    return "BULLETIN.ASC";
}

std::string PlainText(std::string_view markup) {
    std::string text;
    for (std::size_t i = 0; i < markup.size(); ++i) {
        if (markup[i] == '\0')
            ++i;  // and the attribute after it
        else
            text += markup[i];
    }
    return text;
}

namespace {

// The Linux file a name came to, as much of its end as room holds.
std::string ShownPath(std::string_view name, std::size_t room) {
    std::string path = std::filesystem::path(dos::HostPath(name)).lexically_normal().string();
    if (path.size() > room) path = room > 3 ? "..." + path.substr(path.size() - (room - 3)) : std::string();
    return path;
}

}  // namespace

std::string FailureReason(int dosError, std::string_view name) {
    // What is there but is no file is told as such: a device or a FIFO
    // is neither "not found" nor a matter of rights.
    const std::string kind = dos::NonRegularKind(name);
    const std::string words = (kind.empty() ? platform::ErrorInWords(dosError) : "Not a regular file") + ": ";
    const std::size_t room =
        static_cast<std::size_t>(FieldWidth) - std::min(words.size(), std::size_t{FieldWidth});
    return Centred(words + ShownPath(name, room));
}

std::string ImportedLine(std::string_view text) {
    std::string line;
    for (char c : text)
        if (c != '\x0C') line += c;
    if (line.size() > static_cast<std::size_t>(AreaWidth)) line.resize(AreaWidth);
    for (char& c : line)
        if (c == '\x1B') c = '`';
    return WithoutNul(line);
}

int ReadTextLines(dos::TextFile& file, bool utf8, std::vector<std::string>& lines) {
    lines.clear();
    // What can be kept, and a bounded skip of what cannot: a file of one
    // endless line must not hold the editor until it has been read through.
    dos::LimitTextRead(file,
                       static_cast<std::size_t>(store::BodyLines) * (MaxLineBytes + 2) + MaxSkippedBytes);
    while (lines.size() < static_cast<std::size_t>(store::BodyLines)) {
        std::string line;
        if (dos::Eof(file)) {
            // The end, or a read that failed: the failure is not to pass
            // for an empty text.
            if (int rc = dos::ReadLine(file, line)) return rc;
            break;
        }
        if (int rc = dos::ReadLine(file, line, MaxLineBytes)) return rc;
        lines.push_back(std::move(line));
    }

    // One decision for the whole text: a line cut at its byte limit may end
    // in half a character, so only the characters kept are looked at.
    bool convert = false;
    if (utf8) {
        std::string all;
        for (const std::string& line : lines) all += Utf8Prefix(line, MaxLineCharacters) + '\n';
        convert = platform::IsUtf8Text(all);
    }
    if (convert && lines[0].starts_with("\xEF\xBB\xBF")) lines[0].erase(0, 3);
    for (std::string& line : lines) {
        if (convert)
            line = platform::Utf8TextToCp437(Utf8Prefix(line, MaxLineCharacters));
        else if (line.size() > MaxLineCharacters)
            line.resize(MaxLineCharacters);
    }
    return dos::error::None;
}

void ImportText(store::IndexEntry& entry, store::BulletinBody& body) {
    const Place place = Here();
    CaptureBody(entry, body);
    screen::SaveScreen();
    screen::CursorOff();
    screen::Show(images::ImportBox);

    std::string name;
    if (!AskFileName(name)) {
        CloseBox(place);
        return;
    }
    // A name without a directory is looked for in the home directory, where
    // the news and the export go, not wherever vestran was started from.
    name = state::ResolveInHome(name);
    screen::WriteAt(FieldColumn, FieldRow, "                  Loading...                  ", NoticeColour);
    dos::TextFile file;
    std::vector<std::string> lines;
    int rc = dos::OpenText(file, name);
    // A file that breaks off while it is read is as unreadable as one that
    // is not there: the bulletin on screen must not be lost over it.
    if (rc == dos::error::None) rc = ReadTextLines(file, true, lines);
    const bool cut = dos::TextLimitMet(file);
    // Closing a file that was only read loses nothing: the lines are in hand.
    if (file.IsOpen()) (void)dos::CloseText(file);
    if (rc != dos::error::None) {
        Notice("             Unable to load file!             ", FailureReason(rc, name));
        CloseBox(place);
        return;
    }
    if (cut) Notice(Centred("The rest of the file was left out!"));

    body = store::BulletinBody{};
    for (std::size_t n = 0; n < lines.size(); ++n)
        body.Lines[n].assign(std::string{'\0', static_cast<char>(place.Colour)} + ImportedLine(lines[n]));
    entry.LineCount = static_cast<std::uint8_t>(lines.size());

    screen::RestoreScreen();
    ClearEditArea(place.Colour);
    ShowBody(entry, body);
    console::GotoXY(place.Column, place.Row);
    console::TextAttr = place.Colour;
}

void ExportText(store::IndexEntry& entry, store::BulletinBody& body) {
    const Place place = Here();
    CaptureBody(entry, body);
    screen::SaveScreen();
    screen::CursorOff();
    if (entry.LineCount == 0) {
        screen::Show(images::NothingToExportBox);
        screen::Beep(screen::VestranBeepHertz);
        WaitForAnyKey();
        CloseBox(place);
        return;
    }

    screen::Show(images::ExportBox);
    std::string name = OfferedExportName();
    if (!AskFileName(name)) {
        CloseBox(place);
        return;
    }
    name = state::ResolveInHome(name);
    screen::WriteAt(FieldColumn, FieldRow, "                  Saving...                   ", NoticeColour);
    std::string text;
    for (int n = 1; n <= entry.LineCount; ++n) text += PlainText(body.Lines[n - 1].str()) + "\r\n";
    // The whole text goes in at once: a file of that name keeps its old
    // bytes unless the new ones are all written, and a full disk is told in
    // the box instead of ending the program with the bulletin unsaved.
    // A mistyped name must not put the text in place of the bulletins, the
    // configuration or a style.
    // The file is named: a link leads there from a name that does not say so.
    if (state::IsOwnFile(name))
        Notice(Centred("It is one of Vestran's own files:"), Centred(ShownPath(name, FieldWidth)));
    else if (const int rc = dos::ReplaceWholeFile(name, text.data(), text.size()); rc != dos::error::None)
        Notice("            Unable to create file!            ", FailureReason(rc, name));
    CloseBox(place);
}

namespace {

// clang-format off
struct DosErrorText {
    int Code;
    const char* Text;
};
constexpr DosErrorText ExecErrors[] = {
    {1,  "Invalid function."},
    {2,  "File not found."},
    {3,  "Path not found."},
    {5,  "Access denied."},
    {6,  "Invalid handle."},
    {8,  "Not enough memory."},
    {10, "Invalid environment."},
    {11, "Invalid format."},
    {18, "No more files."},
};
// clang-format on

const char* ExecErrorText(int code) {
    for (const DosErrorText& e : ExecErrors)
        if (e.Code == code) return e.Text;
    return "Unknown error.";
}

// The messages overwrite "Loading external editor..." exactly.
void ReportEditorError(int dosError) {
    screen::WriteAt(25, 12, "Error loading editor!      ", BoxText);
    const std::string prefix = "Error (" + std::to_string(dosError) + "):";
    screen::WriteAt(25, 13, prefix, BoxText);
    screen::WriteAt(25 + static_cast<int>(prefix.size()) + 1, 13, ExecErrorText(dosError), BoxText);
    WaitForAnyKey();
}

void ReportNothingEntered() {
    screen::WriteAt(26, 12, "     No bulletin entered! ", BoxText);
    WaitForAnyKey();
}

// The configured command line: the program, then its options as typed.
void SplitCommand(const std::string& commandLine, std::string& program, std::string& options) {
    std::size_t start = commandLine.find_first_not_of(' ');
    if (start == std::string::npos) start = commandLine.size();
    std::size_t end = commandLine.find(' ', start);
    if (end == std::string::npos) end = commandLine.size();
    program = commandLine.substr(start, end - start);
    options = commandLine.substr(end);
}

[[nodiscard]] int WriteExchangeFile(const store::IndexEntry& entry, const store::BulletinBody& body) {
    const bool utf8 = TerminalUtf8();
    dos::TextFile file;
    int rc = dos::CreatePrivateText(file, ExchangeFileName);
    for (int n = 1; rc == dos::error::None && n <= store::LinesInUse(entry); ++n) {
        std::string text = PlainText(body.Lines[n - 1].str());
        rc = dos::WriteLine(file, utf8 ? platform::Cp437ToUtf8(text) : text);
    }
    if (file.IsOpen()) {
        int closeRc = dos::CloseText(file);
        if (rc == dos::error::None) rc = closeRc;
    }
    return rc;
}

}  // namespace

bool RunExternalEditor(store::IndexEntry& entry, store::BulletinBody& body) {
    screen::Show(images::ExternalEditorBox);
    // A file that cannot be made is told like a program that cannot be
    // started: the edit ends unsaved, and nothing typed is lost over it.
    if (int rc = WriteExchangeFile(entry, body)) {
        ReportEditorError(rc);
        return false;
    }

    screen::SaveScreen();
    platform::Delay(300);
    screen::CursorOn();
    screen::SetBlink(true);
    std::string program, options;
    SplitCommand(state::Config.ExternalEditor.str(), program, options);
    const platform::process::ExecResult result =
        platform::process::Exec(program, options + " " + ExchangeFileName, platform::process::Handover::Bare);
    screen::CursorOff();
    screen::SetBlink(false);
    screen::RestoreScreen();

    if (result.DosError != 0) {
        ReportEditorError(result.DosError);
        return false;
    }
    if (result.ExitCode != 0) {
        screen::WriteAt(25, 12, "Error loading editor!      ", BoxText);
        screen::WriteAt(25, 13, "Editor returned errorlevel #" + std::to_string(result.ExitCode) + ".",
                        BoxText);
        WaitForAnyKey();
        return false;
    }
    return ReadBackExchangeFile(entry, body);
}

bool ReadBackExchangeFile(store::IndexEntry& entry, store::BulletinBody& body) {
    dos::TextFile file;
    std::vector<std::string> lines;
    int rc = dos::OpenPrivateText(file, ExchangeFileName);
    bool cut = false;
    if (rc == dos::error::None) {
        rc = ReadTextLines(file, TerminalUtf8(), lines);
        cut = dos::TextLimitMet(file);
        (void)dos::CloseText(file);  // only read: the lines are in hand
    }
    if (rc != dos::error::None) {
        // Gone, not ours any more, or unreadable: what the editor wrote (if
        // anything) stays in the file.
        ReportNothingEntered();
        return false;
    }
    // The text is read back; a file that cannot be erased is only left
    // behind, and the next exchange replaces it.
    (void)dos::ErasePrivate(ExchangeFileName);
    // Read as far as an import reads, and told as an import tells it; the
    // box is narrower than the import's field, so the words take two rows.
    if (cut) {
        screen::WriteAt(25, 12, "The rest of the file      ", BoxText);
        screen::WriteAt(25, 13, "was left out!", BoxText);
        screen::Beep(screen::VestranBeepHertz);
        WaitForAnyKey();
    }

    body = store::BulletinBody{};
    int count = 0;
    // The same filter as an import: an editor's escapes and form feeds
    // are no more the news's business than a text file's.
    for (const std::string& text : lines) body.Lines[count++].assign(ImportedLine(text));
    while (count > 0 && body.Lines[count - 1].empty()) --count;
    entry.LineCount = static_cast<std::uint8_t>(count);
    if (count == 0) {
        ReportNothingEntered();
        return false;
    }

    const std::uint8_t colour = state::CurrentStyle.DefaultColour;
    ClearEditArea(colour);
    for (int n = 1; n <= count; ++n) screen::WriteAt(AreaLeft, n + 1, body.Lines[n - 1].str(), colour);
    return true;
}

}  // namespace editor
