// A home directory of its own for each test that runs vestran's code, and
// one reset of all of vestran's program-wide state, so that no test sees
// what an earlier one left behind.
#pragma once

#include <filesystem>
#include <string>

namespace testkit {

// Everything vestran keeps for the whole run back to how a program that has
// not started yet finds it: no configuration, home, style or bulletins.
void ResetProgramState();

// A new, empty directory under /tmp (short, so that news file names in it
// still fit their 35 characters) that the program takes for its home: the
// program state is reset, HomeDirectory names it and the program's own path
// lies in it. At the end of the test it goes, with everything in it.
class TempHome {
  public:
    explicit TempHome(const std::string& tag = "vh");
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& Dir() const { return dir_; }
    // A file of the home, as a path string.
    std::string File(const std::string& name) const { return (dir_ / name).string(); }

  private:
    std::filesystem::path dir_;
};

}  // namespace testkit
