// SPDX-License-Identifier: MIT
#include "testing/scripted.h"

#include <chrono>
#include <vector>

#include "platform/pc/keyboard.h"
#include "platform/pc/video.h"

namespace testkit {

using namespace platform;

namespace {
// Those that live, oldest first.
std::vector<ScriptedFrontEnd*>& Living() {
    static std::vector<ScriptedFrontEnd*> living;
    return living;
}
}  // namespace

std::string Frame::Text(int row, int column, int count) const {
    std::string out;
    // Columns count from 1 and the text is clipped at 80: ten characters from column 78 give
    // three.
    for (int x = column; x < column + count && x <= 80; ++x) out += static_cast<char>(At(x, row).Char);
    return out;
}

ScriptedFrontEnd::ScriptedFrontEnd() {
    Living().push_back(this);
    keyboard::Clear();
    InstallFrontEnd(this);
}

ScriptedFrontEnd::~ScriptedFrontEnd() {
    std::erase(Living(), this);
    // Another front end may have been installed since, and that one stays.
    if (&ActiveFrontEnd() == this) InstallFrontEnd(nullptr);
    keyboard::Clear();
}

ScriptedFrontEnd* ScriptedFrontEnd::Live() { return Living().empty() ? nullptr : Living().back(); }

// One call is one step, however many bytes it holds: WaitForKey hands them all over together.
void ScriptedFrontEnd::AddKeys(const std::string& bytes) { steps_.push_back(bytes); }
void ScriptedFrontEnd::AddKey(std::uint8_t ch) { steps_.push_back(std::string(1, static_cast<char>(ch))); }
void ScriptedFrontEnd::AddExtended(std::uint8_t scanCode) {
    // The zero byte and the scan code form a single step, so both reach the keyboard in the same
    // wait.
    steps_.push_back(std::string{'\0', static_cast<char>(scanCode)});
}
void ScriptedFrontEnd::AddTypeAhead(const std::string& bytes) { typeAhead_ += bytes; }

// Searches row by row, so a text that wraps onto the next row is not found.
bool Frame::Shows(const std::string& text) const {
    for (int row = 1; row <= 25; ++row)
        if (Text(row).find(text) != std::string::npos) return true;
    return false;
}

Frame ScriptedFrontEnd::CurrentFrame() const {
    Frame f{};
    // Video memory holds two bytes a cell, row after row. The cursor position below is stored from
    // 0 and moves up by one to match the frame's counting from 1.
    for (int i = 0; i < 80 * 25; ++i) f.Cells[i] = Cell{VideoMemory[i * 2], VideoMemory[i * 2 + 1]};
    f.CursorColumn = Bios.CursorColumn + 1;
    f.CursorRow = Bios.CursorRow + 1;
    f.CursorStart = Bios.CursorStart;
    f.CursorEnd = Bios.CursorEnd;
    f.Blink = Bios.Blink;
    return f;
}

void ScriptedFrontEnd::WaitForKey() {
    // The callback runs before the picture is taken, so what it changes on the screen is in the
    // frame. The frame is stored before the script can run out: with two steps, the third wait
    // still records its screen and then throws with 2.
    if (onWait_) onWait_(nextStep_);
    frames_.push_back(CurrentFrame());
    if (nextStep_ >= steps_.size()) throw ScriptExhausted{nextStep_};
    for (char c : steps_[nextStep_]) keyboard::PushKey(static_cast<std::uint8_t>(c));
    ++nextStep_;
}

void ScriptedFrontEnd::Wait(unsigned milliseconds) {
    // No real time passes; the counter only advances and stamps the tones. Type-ahead is delivered
    // whole at the first wait after it was added, then forgotten.
    nowMs_ += milliseconds;
    for (char c : typeAhead_) keyboard::PushKey(static_cast<std::uint8_t>(c));
    typeAhead_.clear();
}

void ScriptedFrontEnd::Tone(unsigned hertz) { tones_.push_back(ToneEvent{hertz, nowMs_}); }
// Stored with 7 in the place of the frequency, so a Tone(7) would look the same.
void ScriptedFrontEnd::Bell() { tones_.push_back(ToneEvent{7, nowMs_}); }

DosDate ScriptedFrontEnd::Today() { return today_; }

void ScriptedFrontEnd::AdvanceDays(int days) {
    using namespace std::chrono;
    // Counting in whole days carries month ends and leap years: 31 December 1999 plus one day is 1
    // January 2000, with weekday 6, as Sunday is 0. A negative count goes back.
    sys_days day = sys_days{year{today_.Year} / month{static_cast<unsigned>(today_.Month)} /
                            static_cast<unsigned>(today_.Day)} +
                   std::chrono::days{days};
    year_month_day ymd{day};
    weekday wd{day};
    today_ = DosDate{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                     static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(wd.c_encoding())};
}

}  // namespace testkit
