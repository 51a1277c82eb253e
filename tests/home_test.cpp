// SPDX-License-Identifier: MIT
// The home directory's files: which names are the program's own, the sweep
// of side files a killed run left, and how a 1.12 configuration is told.
#include "vestran/state/home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/vestran/home.h"
#include "tests/support/test_files.h"
#include "vestran/state/state.h"

namespace fs = std::filesystem;
using testsupport::WriteAll;

namespace {

class HomeTest : public ::testing::Test {
  protected:
    // A new fixture object, and so a new home, is made for each test. dir_ is initialised from
    // home_, so home_ has to stay declared above it.
    testkit::TempHome home_{"vo"};
    fs::path dir_ = home_.Dir();
};

TEST_F(HomeTest, TheProgramsOwnFilesAreToldByWhereTheyAreNotHowTheyAreTyped) {
    // The configured name carries trailing blanks, yet night.vss is expected to be recognised
    // below.
    state::Config.StyleFileName = "NIGHT.VSS   ";
    fs::create_directory(dir_ / "sub");
    // Two decoys are among these: NEWS.ANS lies in the home without being the program's, and
    // sub/OTHER.VSS has a style's name but lies one directory too deep.
    for (const char* name :
         {"VESTRAN.CFG", "VESTRAN.IDX", "VESTRAN.DAT", "VESTRAN.HDR", "VESTRAN.LCK", "VESTRAN.OLD",
          "VESTRAN.STL", "VESTRAN.TMP", "NIGHT.VSS", "OTHER.VSS", "VESTRAN", "NEWS.ANS", "sub/OTHER.VSS"}) {
        WriteAll(dir_ / name, "x");
    }
    struct Case {
        std::string Name;
        bool Own;
    };
    const std::string home = dir_.string();
    // Lower-case spellings and a path through sub/.. must give the same answer as the plain name.
    // NEW.TXT is not on the disk, so the last case asks about a file that does not exist.
    const Case cases[] = {
        {home + "/VESTRAN.CFG", true},    {home + "/vestran.idx", true},    {home + "/VESTRAN.DAT", true},
        {home + "/VESTRAN.HDR", true},    {home + "/VESTRAN.LCK", true},    {home + "/VESTRAN.OLD", true},
        {home + "/VESTRAN.STL", true},    {home + "/VESTRAN.TMP", true},    {home + "/night.vss", true},
        {home + "/OTHER.VSS", true},      {home + "/sub/../VESTRAN", true}, {home + "/NEWS.ANS", false},
        {home + "/sub/OTHER.VSS", false}, {home + "/NEW.TXT", false},
    };
    for (const Case& c : cases) EXPECT_EQ(state::IsOwnFile(c.Name), c.Own) << c.Name;

    // Not there, or there in another case: still the program's.
    fs::remove(dir_ / "VESTRAN.HDR");
    fs::rename(dir_ / "VESTRAN.OLD", dir_ / "Vestran.Old");
    // Constructed after the removal and the rename, so it cannot have looked at the directory as
    // it was before them.
    const state::OwnFiles own;
    EXPECT_TRUE(own.Contains(home + "/vestran.hdr"));
    EXPECT_TRUE(own.Contains(home + "/VESTRAN.OLD"));
    EXPECT_FALSE(own.Contains(home + "/VESTRAN.NEW"));
}

// A link to one of the program's files is that file, whatever it is called
// and wherever it lies: every style of the home counts, not only the one
// configured.
TEST_F(HomeTest, ALinkToAnOwnFileIsThatFile) {
    state::Config.StyleFileName = "NEON.VSS";
    for (const char* name : {"VESTRAN.CFG", "VESTRAN.IDX", "VESTRAN.DAT", "NEON.VSS", "BOXED.VSS"})
        WriteAll(dir_ / name, name);
    WriteAll(dir_ / "NEWS.ANS", "news");
    const fs::path www = home_.Dir() / "www";
    fs::create_directory(www);
    for (const char* name :
         {"VESTRAN.CFG", "VESTRAN.IDX", "VESTRAN.DAT", "NEON.VSS", "BOXED.VSS", "NEWS.ANS"}) {
        // NEWS.ANS is the control: linked in the same two ways, it must not become an own file.
        const bool own = std::string(name) != "NEWS.ANS";
        // Prefix and extension are both changed, as in sym-NEON.VSS.html, so comparing names
        // cannot find the answer. The symbolic link can be resolved to its target, but a hard link
        // holds no path back, so it takes the identity of the file itself.
        const fs::path symlink = www / (std::string("sym-") + name + ".html");
        const fs::path hardlink = www / (std::string("hard-") + name + ".png");
        fs::create_symlink(dir_ / name, symlink);
        fs::create_hard_link(dir_ / name, hardlink);
        const state::OwnFiles looked;
        for (const fs::path& link : {symlink, hardlink}) {
            EXPECT_EQ(state::IsOwnFile(link.string()), own) << link;
            EXPECT_EQ(looked.Contains(link.string()), own) << link;
        }
    }
}

TEST_F(HomeTest, TheSweepRemovesSideFilesOnlyAndTheNewsOnesOnceTheirNamesAreKnown) {
    // A side file's name is a dot, the name of the file it stands for, and .new.
    const std::vector<std::string> sides = {".VESTRAN.CFG.new", ".VESTRAN.IDX.new", ".VESTRAN.DAT.new",
                                            ".NIGHT.VSS.new"};
    for (const std::string& side : sides) WriteAll(dir_ / side, "half written");
    WriteAll(dir_ / ".NEWS.ANS.new", "half written");
    WriteAll(dir_ / "VESTRAN.CFG", "kept");
    WriteAll(dir_ / "NIGHT.VSS", "kept");

    // The first sweep is given no configuration, so the news file's leftover has to survive it.
    state::RemoveLeftoversOfHome();
    for (const std::string& side : sides) EXPECT_FALSE(fs::exists(dir_ / side)) << side;
    EXPECT_TRUE(fs::exists(dir_ / ".NEWS.ANS.new"));
    EXPECT_EQ(testsupport::ReadAll(dir_ / "VESTRAN.CFG"), "kept");
    EXPECT_EQ(testsupport::ReadAll(dir_ / "NIGHT.VSS"), "kept");

    state::ConfigRecord config{};
    // The news file is named by its full path, and the leftover expected to go lies beside it:
    // NEWS.ANS gives .NEWS.ANS.new in the same directory.
    config.AnsiFileName = (dir_ / "NEWS.ANS").string();
    state::RemoveLeftoversOfNewsFiles(config);
    EXPECT_FALSE(fs::exists(dir_ / ".NEWS.ANS.new"));
}

TEST_F(HomeTest, AConfigurationLongerThanTheRecordIsTheTextOfVersion112) {
    struct Case {
        std::size_t Size;
        bool Old;
    };
    // The boundary lies between 255 and 256 bytes. The content is the same letter throughout, so
    // the size is what separates the cases; an empty file is not an old one.
    for (const Case& c : {Case{0, false}, {10, false}, {255, false}, {256, true}, {600, true}}) {
        WriteAll(dir_ / "VESTRAN.CFG", std::string(c.Size, 'x'));
        EXPECT_EQ(state::IsVersion112Config(), c.Old) << c.Size;
    }
    // A missing configuration must answer false, like an empty one.
    fs::remove(dir_ / "VESTRAN.CFG");
    EXPECT_FALSE(state::IsVersion112Config());
}

}  // namespace
