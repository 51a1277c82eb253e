// SPDX-License-Identifier: MIT
// editvss from its command line to its main screen, and the ways it ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editvss/command_line.h"
#include "platform/pc/video.h"
#include "tests/support/editvss_session.h"

namespace {

using namespace editvss_test;
using editvss::CommandLine;
using editvss::ParseCommandLine;
using editvss::StartAction;

struct LineCase {
    const char* Case;
    // The words after the program's name, as ParseCommandLine takes them.
    std::vector<std::string> Args;
    StartAction Action;
    // Path is the whole file name with its extension. Directory keeps its last separator, and Name
    // has no extension, so NEW.TXT gives the path NEW.TXT.VSS but the name NEW.
    std::string Path, Directory, Name;
};

// TestWithParam is enough here, as parsing needs neither a screen nor the session's directory.
class CommandLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLines, NameTheStyleFile) {
    const LineCase& c = GetParam();
    // The cases with --home need / and /usr to exist on the machine, because a home that is not
    // there is answered with Invalid, as /no/such/dir shows.
    CommandLine line = ParseCommandLine(c.Args);
    EXPECT_EQ(line.Action, c.Action);
    // These three carry no file name worth checking, even where one was typed before or after the
    // switch.
    if (c.Action == StartAction::Usage || c.Action == StartAction::Help || c.Action == StartAction::Version)
        return;
    if (c.Action == StartAction::Invalid) {
        // Invalid must come with a reason to show; its wording is left open here.
        EXPECT_FALSE(line.Problem.empty());
        return;
    }
    EXPECT_EQ(line.Path, c.Path);
    // InvalidName has been compared by its path alone, which is already in capitals and has its
    // extension: a?c becomes A?C.VSS, ready to be quoted to the user.
    if (c.Action != StartAction::Edit) return;
    EXPECT_EQ(line.Directory, c.Directory);
    EXPECT_EQ(line.Name, c.Name);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, CommandLines, ::testing::Values(
    LineCase{"NoArguments", {}, StartAction::Edit, "DEFAULT.VSS", "", "DEFAULT"},
    LineCase{"AName", {"mystyle"}, StartAction::Edit, "MYSTYLE.VSS", "", "MYSTYLE"},
    LineCase{"ANameWithItsExtension", {"mystyle.vss"}, StartAction::Edit, "MYSTYLE.VSS", "", "MYSTYLE"},
    LineCase{"ADosPath", {"C:\\STYLES\\NEW"}, StartAction::Edit, "C:\\STYLES\\NEW.VSS", "C:\\STYLES\\", "NEW"},
    LineCase{"ANameWithAnotherExtension", {"NEW.TXT"}, StartAction::Edit, "NEW.TXT.VSS", "", "NEW"},
    LineCase{"TheLastNameCounts", {"first", "second"}, StartAction::Edit, "SECOND.VSS", "", "SECOND"},
    LineCase{"DosSwitchesArePassedOver", {"/X", "one", "/Q"}, StartAction::Edit, "ONE.VSS", "", "ONE"},
    LineCase{"ANameAfterDoubleDash", {"--", "-odd"}, StartAction::Edit, "-ODD.VSS", "", "-ODD"},
    // A Linux path keeps its directory as typed; only the name is upper-cased.
    LineCase{"ALinuxPathKeepsItsDirectory", {"/home/bbs/Styles/new"}, StartAction::Edit, "/home/bbs/Styles/NEW.VSS", "/home/bbs/Styles/", "NEW"},
    LineCase{"ARelativePath", {"styles/fancy.vss"}, StartAction::Edit, "styles/FANCY.VSS", "styles/", "FANCY"},
    // --home is the style directory: a name without a root of its own is there.
    LineCase{"HomeWithAName", {"--home", "/", "new"}, StartAction::Edit, "/NEW.VSS", "/", "NEW"},
    LineCase{"HomeWithARelativePath", {"--home=/usr/", "styles/new"}, StartAction::Edit, "/usr/styles/NEW.VSS", "/usr/styles/", "NEW"},
    LineCase{"HomeWithAnAbsolutePath", {"--home", "/usr", "/srv/x"}, StartAction::Edit, "/srv/X.VSS", "/srv/", "X"},
    LineCase{"HomeAlone", {"--home", "/usr"}, StartAction::Edit, "/usr/DEFAULT.VSS", "/usr/", "DEFAULT"},
    LineCase{"HomeThatIsNotThere", {"--home", "/no/such/dir", "one"}, StartAction::Invalid, "", "", ""},
    LineCase{"CharsetUtf8", {"--charset", "utf-8", "one"}, StartAction::Edit, "ONE.VSS", "", "ONE"},
    LineCase{"CharsetUnknown", {"--charset", "latin1", "one"}, StartAction::Invalid, "", "", ""},
    LineCase{"DosQuestionMarkAfterAName", {"one", "/?"}, StartAction::Usage, "", "", ""},
    LineCase{"DashQuestionMarkBeforeAName", {"-?", "one"}, StartAction::Usage, "", "", ""},
    LineCase{"Help", {"--help"}, StartAction::Help, "", "", ""},
    LineCase{"HelpPrefix", {"one", "--he"}, StartAction::Help, "", "", ""},
    LineCase{"VersionWinsOverUsage", {"-V", "/?"}, StartAction::Version, "", "", ""},
    LineCase{"QuietIsNotEditvss", {"-q", "one"}, StartAction::Invalid, "", "", ""},
    LineCase{"UnknownLongOption", {"--colour", "one"}, StartAction::Invalid, "", "", ""},
    LineCase{"Wildcards", {"*.VSS"}, StartAction::InvalidName, "*.VSS", "", ""},
    LineCase{"QuestionMarkInAName", {"a?c"}, StartAction::InvalidName, "A?C.VSS", "", ""}),
    [](const auto& info) { return std::string(info.param.Case); });
// clang-format on

using Start = EditvssSession;

TEST_F(Start, UsageTextIsLeftOnTheScreenAndNothingIsDrawn) {
    // No keys are queued: the program has to end by itself after printing the text.
    EXPECT_EQ(Run({"/?"}), 0);
    // An empty list of frames tells that the main screen never came up, so the text must be read
    // from the screen as the program left it.
    EXPECT_TRUE(fe_.Frames().empty());
    testkit::Frame f = fe_.CurrentFrame();
    EXPECT_EQ(f.Text(1, 1, 35), "Vestran v1.20 Bulletin Style Editor");
    EXPECT_EQ(f.Text(3, 1, 6), "USAGE:");
    EXPECT_EQ(f.Text(5, 1, 28), "EDITVSS [/?] [VSSFile[.VSS]]");
    EXPECT_EQ(f.Text(7, 1, 38), " /?        Brings up this help screen.");
    EXPECT_EQ(f.Text(8, 1, 20), " VSSFile   Specify a");
    // WriteMessage's colours: capitals grey, small letters white.
    EXPECT_EQ(f.At(1, 1).Attr, 0x07);
    // Column 2 holds the small e after the capital V, so the two cells side by side show both
    // colours.
    EXPECT_EQ(f.At(2, 1).Attr, 0x0F);
    // Asking for help must not create a style file.
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(Start, AWildcardIsRefusedWithTheNameInQuotes) {
    // The wildcard is refused before any file is looked for, and still the exit code is 0, the
    // same as after the usage text.
    EXPECT_EQ(Run({"*.VSS"}), 0);
    testkit::Frame f = fe_.CurrentFrame();
    // The name is shown as the parser completed it. It had its extension already, so no second one
    // is added.
    EXPECT_EQ(f.Text(1, 1, 26), "Invalid File Name: \"*.VSS\"");
    EXPECT_EQ(f.Text(3, 1, 27), "Type \"EDITVSS /?\" For Help.");
}

TEST_F(Start, AMissingStyleShowsTheDefaultsAndWritesNothing) {
    // The keys must be queued before Run, which uses them up and returns once the program has
    // ended. Abandon supplies those that leave without saving.
    Abandon();
    EXPECT_EQ(Run(), 0);
    const testkit::Frame& f = BeforeAbandon();
    // The file name is set to the right in twelve cells: DEFAULT.VSS takes eleven of them and
    // leaves one blank in front.
    EXPECT_EQ(f.Text(1, 69, 12), " DEFAULT.VSS");
    // Fifteen cells are compared though the title is shorter, so that leftovers behind it would be
    // noticed.
    EXPECT_EQ(f.Text(15, 19, 15), "Default Style  ");
    EXPECT_EQ(f.Text(16, 19, 15), "Orvel Kastamir ");
    // CDh is the double horizontal line of code page 437, here in the window's first row.
    EXPECT_EQ(f.At(3, 5).Char, 0xCD);  // the default header's top line
    EXPECT_EQ(f.At(3, 5).Attr, 0x09);
    // A style that is not there is edited as a new one, but looking at it does not create the
    // file.
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
    // The way out clears the screen and gives blinking back.
    testkit::Frame end = fe_.CurrentFrame();
    // CurrentFrame is the screen after the end of the program, unlike BeforeAbandon, which still
    // shows the form filled in.
    EXPECT_EQ(end.Text(1), std::string(80, ' '));
    EXPECT_TRUE(end.Blink);
}

TEST_F(Start, AStyleIsFoundInAnyCaseAndInTheDirectoryNamed) {
    // Directory and file are made in small letters while both arguments write them otherwise. On a
    // file system that tells capitals from small letters, the names have to be matched by a
    // search.
    std::filesystem::create_directory(dir_ / "styles");
    WriteStyle("styles/fancy.vss", StyleTitled("Fancy One"));
    // The first argument is a relative path with a DOS separator, the second an absolute path with
    // Linux ones; both must lead to the same file.
    for (const std::string& arg :
         std::vector<std::string>{"STYLES\\FANCY", (dir_ / "Styles/Fancy").string()}) {
        SCOPED_TRACE(arg);
        // Each run uses up its keys, so they are queued anew for each argument.
        Abandon();
        EXPECT_EQ(Run({arg}), 0);
        EXPECT_EQ(BeforeAbandon().Text(15, 19, 15), "Fancy One      ");
        // The name is shown in capitals without its directory, and nine characters in twelve cells
        // leave three blanks.
        EXPECT_EQ(BeforeAbandon().Text(1, 69, 12), "   FANCY.VSS");
    }
}

TEST_F(Start, AStyleShorterThanARecordEndsWithTheBareRunTimeReport) {
    // 1179 bytes do not fill a record, so the read fails even though the file opens.
    testsupport::WriteAll(dir_ / "SHORT.VSS", std::string(1179, 'x'));
    // 100 is the run-time error for a disk read error. It is the exit code as well as the number
    // in the report.
    EXPECT_EQ(Run({"short"}), 100);
    testkit::Frame f = fe_.CurrentFrame();
    EXPECT_EQ(f.Text(1, 1, 20), "Runtime error 100 at");
    // The style is read before anything is written, so the damaged file keeps every byte.
    EXPECT_EQ(testsupport::ReadAll(dir_ / "SHORT.VSS"), std::string(1179, 'x'));
}

TEST_F(Start, AStyleThatCannotBeOpenedIsLeftAloneAndSaysSo) {
    // A directory by the style's name stands for any file that exists but
    // cannot be opened (tests may run as root, who reads every file).
    std::filesystem::create_directory(dir_ / "LOCKED.VSS");
    // A style that exists but does not open is no missing style: showing the defaults for it would
    // invite the user to save them over the file.
    EXPECT_NE(Run({"locked"}), 0);
    testkit::Frame f = fe_.CurrentFrame();
    EXPECT_EQ(f.Text(1, 1, 28), "Unable To Open \"LOCKED.VSS\":");
    EXPECT_EQ(f.Text(3, 1, 27), "The File Was Left As It Is.");
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "LOCKED.VSS"));
    // The message stands alone, as the main screen was never drawn.
    EXPECT_TRUE(fe_.Frames().empty());
}

TEST_F(Start, ALongerFileGivesItsFirstRecord) {
    // Two whole records stand one after the other. What follows the first must neither be taken
    // for the style nor stop the program.
    testsupport::WriteAll(dir_ / "TWO.VSS", BytesOf(StyleTitled("First")) + BytesOf(StyleTitled("Second")));
    Abandon();
    EXPECT_EQ(Run({"two"}), 0);
    // Second would stand here if the last record were taken.
    EXPECT_EQ(BeforeAbandon().Text(15, 19, 5), "First");
}

}  // namespace
