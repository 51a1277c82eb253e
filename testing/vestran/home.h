// SPDX-License-Identifier: MIT
// vestran's part of the test kit: its program-wide state in the one reset
// (testkit::ResetProgramState), and a home directory of its own for each
// test that runs vestran's code.
#pragma once

#include <string>

#include "testing/machine.h"

namespace testkit {

// A new, empty temporary directory that vestran takes for its home: all
// program state is reset, HomeDirectory names it and the program's own path
// lies in it; with Enter::Yes it is the current directory as well. At the
// end of the test the state is reset again and the directory goes, with
// everything in it.
class TempHome {
  public:
    explicit TempHome(const std::string& tag = "vh", TempDir::Enter enter = TempDir::Enter::No);
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& Dir() const { return dir_.Dir(); }
    // A file of the home, as a path string.
    std::string File(const std::string& name) const { return dir_.File(name); }

  private:
    TempDir dir_;
};

}  // namespace testkit
