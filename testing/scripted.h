// SPDX-License-Identifier: MIT
// The scripted front end for tests: keys come from a script, every wait for a
// key records a frame, time is virtual, tones are logged, children really run.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/pc/frontend.h"

namespace testkit {

// One cell as the front end saw it.
struct Cell {
    std::uint8_t Char;
    std::uint8_t Attr;
    bool operator==(const Cell&) const = default;
};

struct Frame {
    std::array<Cell, 80 * 25> Cells;
    int CursorColumn;  // from 1
    int CursorRow;     // from 1
    std::uint8_t CursorStart;
    std::uint8_t CursorEnd;
    bool Blink;

    Cell At(int column, int row) const { return Cells[(row - 1) * 80 + (column - 1)]; }
    // The characters of one row from a column, as bytes (CP437).
    std::string Text(int row, int column = 1, int count = 80) const;
    // Whether any row holds the text (bytes, CP437).
    bool Shows(const std::string& text) const;
    bool CursorVisible() const { return CursorStart <= CursorEnd; }
};

// Raised when the program waits for a key and the script has none left. The
// test fails at once instead of hanging.
struct ScriptExhausted {
    std::size_t KeysUsed;
};

struct ToneEvent {
    unsigned Hertz;      // 0 = silence, 7 = the console bell
    unsigned long AtMs;  // virtual time
};

class ScriptedFrontEnd : public platform::FrontEnd {
  public:
    ScriptedFrontEnd();
    ~ScriptedFrontEnd() override;
    ScriptedFrontEnd(const ScriptedFrontEnd&) = delete;
    ScriptedFrontEnd& operator=(const ScriptedFrontEnd&) = delete;

    // The one made last that still lives: the front end a reset of the
    // machine keeps installed. Null when there is none.
    static ScriptedFrontEnd* Live();

    // Keys delivered one step per wait for a key: each step's bytes are
    // queued together (an extended key is "\0" and its scan code).
    void AddKeys(const std::string& bytes);
    void AddKey(std::uint8_t ch);
    void AddExtended(std::uint8_t scanCode);
    // Bytes queued at the next Wait (typed ahead during a delay).
    void AddTypeAhead(const std::string& bytes);

    // Frames recorded at each wait for a key, in order: Frames()[n] shows the
    // screen as it was when the program asked for the (n+1)th key step.
    const std::vector<Frame>& Frames() const { return frames_; }
    const Frame& LastFrame() const { return frames_.back(); }
    Frame CurrentFrame() const;  // the screen right now
    const std::vector<ToneEvent>& Tones() const { return tones_; }
    unsigned long NowMs() const { return nowMs_; }
    std::size_t KeysLeft() const { return steps_.size() - nextStep_; }

    void SetToday(platform::DosDate date) { today_ = date; }
    // Advance the virtual clock (e.g. to pass midnight while the menu waits).
    void AdvanceDays(int days);
    // Called at each wait before a frame is recorded; a test can change the
    // world here (the date, files) as if time had passed.
    void OnWait(std::function<void(std::size_t stepIndex)> hook) { onWait_ = std::move(hook); }

    bool ShutDown() const { return shutDown_; }
    int ChildrenRun() const { return childrenRun_; }

    void WaitForKey() override;
    void PollKeys() override {}
    void Wait(unsigned milliseconds) override;
    void Tone(unsigned hertz) override;
    void Bell() override;
    platform::DosDate Today() override;
    void ReleaseTerminal() override { ++childrenRun_; }
    void ReleaseTerminalBare() override {
        ++childrenRun_;
        ++bareHandovers_;
    }
    bool Utf8() const override { return utf8_; }
    // The terminal's encoding the program sees (code page 437 by default).
    void SetUtf8(bool utf8) { utf8_ = utf8; }
    // Children that were handed the terminal without the program's screen.
    int BareHandovers() const { return bareHandovers_; }
    void ReclaimTerminal() override {}
    void Shutdown() override { shutDown_ = true; }

  private:
    std::vector<std::string> steps_;
    std::size_t nextStep_ = 0;
    std::string typeAhead_;
    std::vector<Frame> frames_;
    std::vector<ToneEvent> tones_;
    unsigned long nowMs_ = 0;
    platform::DosDate today_{2026, 12, 22, 2};
    std::function<void(std::size_t)> onWait_;
    bool shutDown_ = false;
    int childrenRun_ = 0;
    int bareHandovers_ = 0;
    bool utf8_ = false;
};

}  // namespace testkit
