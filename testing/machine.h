// SPDX-License-Identifier: MIT
// The machine kit every test, fuzz target and benchmark shares with the
// scripted front end: one reset of all program-wide state, and a temporary
// directory of its own.
#pragma once

#include <filesystem>
#include <string>

namespace testkit {

// Everything the machine and the programs linked into this test keep for
// the whole run, back to how a machine just switched on finds it: screen,
// save slot, console, keyboard, front end (none, or the test's scripted one
// while it lives), charset option, file fault seam, random numbers; and each
// program's own state through the reset its test kit adds. The program's
// path and the current directory are how the test started the program, not
// state it keeps: they stay.
void ResetProgramState();

// One program's share of ResetProgramState. A program's test kit adds its
// reset from a static object, and the build links that kit whole, so that
// every test that links the program resets it.
using ProgramReset = void (*)();
bool AddProgramReset(ProgramReset reset);

// A new, empty directory under /tmp (short, so that news file names in it
// still fit their 35 characters), safe when many test programs run at once.
// With Enter::Yes it is the current directory for as long as it lives. At
// the end it goes, with everything in it.
class TempDir {
  public:
    enum class Enter { No, Yes };
    explicit TempDir(const std::string& tag, Enter enter = Enter::No);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Dir() const { return dir_; }
    // A file in it, as a path string.
    std::string File(const std::string& name) const { return (dir_ / name).string(); }

  private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;  // the current directory before, when entered
};

}  // namespace testkit
