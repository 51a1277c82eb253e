// SPDX-License-Identifier: MIT
// A run of editvss in a directory of its own, with keys from a script: the
// style editor's suites share it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editvss/program.h"
#include "platform/dos/dos.h"
#include "platform/pc/keyboard.h"
#include "style/style.h"
#include "testing/machine.h"
#include "testing/scripted.h"
#include "tests/support/test_files.h"

namespace editvss_test {

namespace scan = platform::scan;

inline std::string Ext(std::uint8_t scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

inline std::string BytesOf(const style::StyleRecord& s) {
    return std::string(reinterpret_cast<const char*>(&s), sizeof s);
}

inline style::StyleRecord StyleTitled(const std::string& title) {
    style::StyleRecord s = style::DefaultStyle();
    s.Title = title;
    return s;
}

class EditvssSession : public ::testing::Test {
  protected:
    void SetUp() override {
        testkit::ResetProgramState();
        fe_.SetToday(platform::DosDate{1996, 8, 31, 6});
    }

    // One key step each: a plain key by its byte, an extended one as Ext().
    void Keys(std::initializer_list<std::string> steps) {
        for (const auto& s : steps) fe_.AddKeys(s);
    }
    void Type(const std::string& text) {
        for (char c : text) fe_.AddKey(static_cast<std::uint8_t>(c));
    }
    // The number of key steps queued so far: At(Queued()) taken before
    // queueing more is the screen when those keys have been handled.
    std::size_t Queued() const { return fe_.KeysLeft() + fe_.Frames().size(); }
    // In the settings form, on field 1: the title replaced, back to the
    // template window.
    void SetTitle(const std::string& title) {
        Keys({"\t", "\r", Ext(scan::End)});
        for (int i = 0; i < 15; ++i) Keys({"\x08"});
        Type(title);
        Keys({"\r", "\t"});
    }
    // Esc, then Enter on "Continue": the end that saves nothing.
    void Abandon() { Keys({"\x1b", "\r"}); }

    int Run(std::vector<std::string> args = {}) {
        int rc = -1;
        try {
            rc = editvss::RunEditvss(args);
        } catch (const testkit::ScriptExhausted& e) {
            ADD_FAILURE() << "the script ran out of keys after " << e.KeysUsed;
        }
        EXPECT_EQ(fe_.KeysLeft(), 0u) << "keys left over";
        return rc;
    }

    // The screen as it was when the program waited for key step n (from 0).
    const testkit::Frame& At(std::size_t n) const { return fe_.Frames().at(n); }
    // The screen when the first key of Abandon() was read.
    const testkit::Frame& BeforeAbandon() const { return fe_.Frames().at(fe_.Frames().size() - 2); }

    void WriteStyle(const std::string& name, const style::StyleRecord& s) {
        testsupport::WriteAll(dir_ / name, BytesOf(s));
    }
    style::StyleRecord ReadStyle(const std::string& name) const {
        std::string bytes = testsupport::ReadAll(dir_ / name);
        style::StyleRecord s{};
        EXPECT_EQ(bytes.size(), sizeof s) << name;
        std::memcpy(&s, bytes.data(), std::min(bytes.size(), sizeof s));
        return s;
    }

    // The current directory while the test runs.
    testkit::TempDir temp_{"editvss", testkit::TempDir::Enter::Yes};
    const std::filesystem::path& dir_ = temp_.Dir();
    testkit::ScriptedFrontEnd fe_;
};

}  // namespace editvss_test
