// SPDX-License-Identifier: MIT
// Saving, loading and previewing styles, and the question before changes
// are dropped.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "editvss/current_style.h"
#include "editvss/preview.h"
#include "platform/pc/console.h"
#include "platform/pc/video.h"
#include "screen/screen.h"
#include "style/markup.h"
#include "tests/support/case_name.h"
#include "tests/support/editvss_session.h"

namespace {

using namespace editvss_test;
using style::Colour;
namespace fs = std::filesystem;

using Save = EditvssSession;

// A save from Alt-S that succeeds ends the editor, so no Abandon is queued here; tests whose save
// is refused or called off queue it to get out. Enter takes the name as the field offers it, which
// is that of the opened file.
TEST_F(Save, UnderTheCurrentNameAnExistingFileIsReplacedWithoutAWarning) {
    WriteStyle("MINE.VSS", StyleTitled("Old"));
    SetTitle("New");
    Keys({Ext(scan::AltS), "\r"});
    EXPECT_EQ(Run({"mine"}), 0);
    EXPECT_EQ(ReadStyle("MINE.VSS").Title.str(), "New");
    // No side file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

struct WarningCase {
    const char* Name;
    // Pressed one after another once the question is up. It is a list because reaching No takes
    // two keys, Right and then Enter.
    std::vector<std::string> Answer;
    bool Written;
};

class OverwriteAnswers : public EditvssSession, public ::testing::WithParamInterface<WarningCase> {};

// The style in memory is the untouched default, so the title found in OTHER.VSS afterwards tells
// which of the two styles the file holds.
TEST_P(OverwriteAnswers, DecideWhetherAnotherFileIsReplaced) {
    WriteStyle("OTHER.VSS", StyleTitled("Other"));
    // End puts the cursor behind the offered name DEFAULT, and seven backspaces, one for each of
    // its letters, empty the field.
    Keys({Ext(scan::AltS), Ext(scan::End), "\x08", "\x08", "\x08", "\x08", "\x08", "\x08", "\x08"});
    Type("other");  // typed small, stored in capitals
    Keys({"\r"});
    for (const auto& key : GetParam().Answer) Keys({key});
    // After a no the editor is still running and has to be left by other keys; after a yes the
    // save has ended it.
    if (!GetParam().Written) Abandon();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ReadStyle("OTHER.VSS").Title.str(), GetParam().Written ? "Default Style" : "Other");
    // The typed name is the one that counts: nothing may be written under the name that the field
    // offered.
    EXPECT_FALSE(fs::exists(dir_ / "DEFAULT.VSS"));
    // Frame n is the screen as it stood when n keys had been taken. Alt-S, End, seven backspaces,
    // five letters and Enter make 15, so this is the screen that waits for the answer. Mind the
    // order of arguments: Text takes the row first, At the column.
    const testkit::Frame& warning = At(15);
    EXPECT_EQ(warning.Text(12, 23, 35), "A file by this name already exists!");
    EXPECT_EQ(warning.Text(15, 29, 7), "  Yes  ");
    // Yes is the chosen button when the box opens, drawn in white on red, which is why a bare
    // Enter replaces the file.
    EXPECT_EQ(warning.At(29, 15).Attr, 0x4F);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, OverwriteAnswers, ::testing::Values(
    WarningCase{"Y", {"y"}, true},
    WarningCase{"EnterOnYes", {"\r"}, true},
    WarningCase{"N", {"N"}, false},
    WarningCase{"Esc", {"\x1b"}, false},
    WarningCase{"EnterOnNo", {Ext(scan::Right), "\r"}, false}),
    testsupport::CaseName());
// clang-format on

// The save field holds eight characters of a name cut at its first dot:
// the name as offered saves into the file that was opened, and any other
// file that is there is only replaced after the question.
struct NamingCase {
    const char* Name;
    // Handed to Run as the arguments: the style to open, or nothing to start with the default one.
    std::vector<std::string> Args;
    std::vector<std::string> Files;   // there before, each titled with its name
    std::vector<std::string> Before;  // keys before the title is set
    std::string Answer;               // to the overwrite question; empty: it must not come
    std::string Written;              // the file that gets the new title; empty: none
};

class SaveNames : public EditvssSession, public ::testing::WithParamInterface<NamingCase> {};

// The field can offer a shortened name, so the save has to go by the file that was opened. With
// NEW.TXT.VSS opened as new.txt, the field holds just NEW, yet Enter writes NEW.TXT.VSS and asks
// nothing. With NEW.VSS alone there, new.txt did not open that file, so the same keys bring the
// question.
TEST_P(SaveNames, TheOpenedFileOrTheQuestion) {
    const NamingCase& c = GetParam();
    for (const std::string& file : c.Files) WriteStyle(file, StyleTitled(file));
    for (const std::string& key : c.Before) Keys({key});
    SetTitle("New");
    Keys({Ext(scan::AltS), "\r"});
    // The number of keys queued so far is also the number of the frame that waits for the next
    // one. This marks the question without having to count the keys that SetTitle uses.
    const std::size_t question = Queued();
    if (!c.Answer.empty()) Keys({c.Answer});
    if (c.Written.empty()) Abandon();
    EXPECT_EQ(Run(c.Args), 0);

    // A question that must not come has no frame number to look at, so the frames of the whole run
    // are searched.
    bool asked = false;
    for (const testkit::Frame& f : fe_.Frames())
        asked |= f.Text(12, 23, 35) == "A file by this name already exists!";
    EXPECT_EQ(asked, !c.Answer.empty());
    if (!c.Answer.empty()) {
        EXPECT_EQ(At(question).Text(13, 25, 31), "Would you like to overwrite it?");
    }
    // The files were titled with their own names, so one that was overwritten by mistake no longer
    // matches.
    for (const std::string& file : c.Files)
        EXPECT_EQ(ReadStyle(file).Title.str(), file == c.Written ? "New" : file) << file;
    const std::size_t made = !c.Written.empty() && !fs::exists(dir_ / c.Written) ? 1 : 0;
    // In the table a written file is one of those there before, so the directory must end with as
    // many entries as it began with. Saving verylongname.vss under its first eight characters, as
    // VERYLONG.VSS, would add one.
    EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator())),
              c.Files.size() + made);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, SaveNames, ::testing::Values(
    NamingCase{"ALongNameSavesTheOpenedFile", {"verylongname.vss"}, {"VERYLONGNAME.VSS"}, {}, "",
               "VERYLONGNAME.VSS"},
    NamingCase{"ADottedNameSavesTheOpenedFileNotItsShortName", {"a.old.vss"}, {"A.OLD.VSS", "A.VSS"}, {}, "",
               "A.OLD.VSS"},
    NamingCase{"NewTxtSavesNewTxtVssWhenThatWasOpened", {"new.txt"}, {"NEW.VSS", "NEW.TXT.VSS"}, {}, "",
               "NEW.TXT.VSS"},
    NamingCase{"NewTxtAsksBeforeReplacingNewVss", {"new.txt"}, {"NEW.VSS"}, {}, "y", "NEW.VSS"},
    NamingCase{"NoToTheQuestionKeepsNewVss", {"new.txt"}, {"NEW.VSS"}, {}, "n", ""},
    NamingCase{"AFileFoundInAnotherCaseIsTheOneSaved", {"night"}, {"night.vss"}, {}, "", "night.vss"},
    NamingCase{"ANewStyleAsksBeforeReplacingNoname", {}, {"NONAME.VSS"},
               {Ext(scan::AltO), "n", Ext(scan::Ins)}, "n", ""}),
    testsupport::CaseName());
// clang-format on

TEST_F(Save, EscInTheNameFieldWritesNothingAndTheEditorGoesOn) {
    // Esc gives up the save, and the Z typed next lands in the first cell of the editing window,
    // column 1 of row 5. That shows the keys going to the editor again.
    Keys({Ext(scan::AltS), "\x1b", "Z"});
    Abandon();
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(fs::is_empty(dir_));
    EXPECT_EQ(BeforeAbandon().At(1, 5).Char, 'Z');
}

// Of the seven characters typed, five are kept, ab-_9, and the letters are stored as capitals,
// which gives AB-_9.VSS.
TEST_F(Save, TheNameTakesOnlyLettersDigitsDashAndUnderline) {
    Keys({Ext(scan::AltS), Ext(scan::End)});
    for (int i = 0; i < 7; ++i) Keys({"\x08"});
    Type("a. b-_9");  // the full stop and the blank are refused
    Keys({"\r"});
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(fs::exists(dir_ / "AB-_9.VSS"));
}

// With the field emptied, Enter sounds the 750 Hz beep in place of saving. The directory stays
// empty, so not even a file called .VSS is made.
TEST_F(Save, AnEmptyNameWritesNothing) {
    Keys({Ext(scan::AltS), Ext(scan::End)});
    for (int i = 0; i < 7; ++i) Keys({"\x08"});
    Keys({"\r"});
    Abandon();
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(fs::is_empty(dir_));
    // Calling front() on an empty container is undefined, so a run without a tone has to stop
    // here.
    ASSERT_FALSE(fe_.Tones().empty());
    EXPECT_EQ(fe_.Tones().front().Hertz, 750u);
}

TEST_F(Save, AFailedWriteIsToldAndTheStyleStaysToBeSavedAgain) {
    WriteStyle("KEEP.VSS", StyleTitled("Kept"));
    // A directory named like the side file stops the replacement midway.
    fs::create_directory(dir_ / ".KEEP.VSS.new");
    // The entry inside matters: an empty directory could be taken away by a plain remove, while
    // one with something in it stays where it is.
    fs::create_directory(dir_ / ".KEEP.VSS.new" / "in-the-way");
    SetTitle("Edited");
    Keys({Ext(scan::AltS), "\r"});
    const std::size_t box = Queued();
    // The box goes on a key; the editor is still there, with the edits,
    // and saves them under another name.
    Keys({" ", Ext(scan::AltS), Ext(scan::End)});
    // KEEP has four letters, so four backspaces clear the field. No OTHER.VSS exists yet, so the
    // Enter below saves without a question and ends the run.
    for (int i = 0; i < 4; ++i) Keys({"\x08"});
    Type("other");
    Keys({"\r"});
    EXPECT_EQ(Run({"keep"}), 0);

    const testkit::Frame& told = At(box);
    EXPECT_EQ(told.Text(9, 34, 14), "Unable To Save");
    EXPECT_EQ(told.Text(11, 11, 19), "File access denied:");
    const std::string path = (dir_ / "KEEP.VSS").string();
    // The check below counts on the path being shown whole. It starts in column 11, so sixty
    // characters reach column 70; with a test directory whose path is longer, the test stops here.
    ASSERT_LE(path.size(), 60u);
    EXPECT_EQ(told.Text(12, 11, path.size() + 1), path + " ");
    // Both halves count: the old file is still whole under its own name, and the edits outlived
    // the failure in memory to reach OTHER.VSS.
    EXPECT_EQ(ReadStyle("KEEP.VSS").Title.str(), "Kept");
    EXPECT_EQ(ReadStyle("OTHER.VSS").Title.str(), "Edited");
}

// A style's name that is a link to one of Vestran's files beside the
// styles, symbolic or hard: what it leads to is never replaced by a style.
struct LinkCase {
    const char* Name;
    // Name of the file that the link leads to, created in the same directory as the link.
    const char* Own;
    bool Symbolic;
};

class SaveOverLink : public EditvssSession, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SaveOverLink, IsRefusedAndTheStyleStays) {
    const LinkCase& c = GetParam();
    // Long enough to load as a style, as bulletin bodies are.
    const std::string bytes(3000, 'b');
    testsupport::WriteAll(dir_ / c.Own, bytes);
    // The symbolic link gets the bare name as its target, which is resolved from the directory of
    // the link; the hard link is made from full paths.
    if (c.Symbolic)
        fs::create_symlink(c.Own, dir_ / "LINK.VSS");
    else
        fs::create_hard_link(dir_ / c.Own, dir_ / "LINK.VSS");
    // Enter accepts the name of the opened style, so the save is aimed at the link itself.
    Keys({Ext(scan::AltS), "\r"});
    const std::size_t box = Queued();
    Keys({" "});
    Abandon();
    EXPECT_EQ(Run({"link"}), 0);

    const testkit::Frame& told = At(box);
    EXPECT_EQ(told.Text(9, 34, 14), "Unable To Save");
    EXPECT_EQ(told.Text(11, 11, 33), "It is one of Vestran's own files:");
    const std::string path = (dir_ / "LINK.VSS").string();
    ASSERT_LE(path.size(), 60u);
    EXPECT_EQ(told.Text(12, 11, path.size()), path);
    // Writing through either kind of link would change these bytes. Putting a new file in place of
    // the name would leave them alone but turn a symbolic link into a plain file, which the line
    // after this catches.
    EXPECT_EQ(testsupport::ReadAll(dir_ / c.Own), bytes);
    EXPECT_EQ(fs::is_symlink(dir_ / "LINK.VSS"), c.Symbolic);
}

// A hard link has no target path to follow, so a check that went by the resolved name alone would
// let the hard rows through. The names also vary in case, and one has no extension.
INSTANTIATE_TEST_SUITE_P(VestransFiles, SaveOverLink,
                         ::testing::Values(LinkCase{"DataSymbolic", "VESTRAN.DAT", true},
                                           LinkCase{"DataHard", "VESTRAN.DAT", false},
                                           LinkCase{"ConfigurationInLowerCase", "vestran.cfg", true},
                                           LinkCase{"HeaderHard", "VESTRAN.HDR", false},
                                           LinkCase{"Program", "vestran", true}),
                         testsupport::CaseName());

using Load = EditvssSession;

// The order ignores case: compared as bytes, AB.VSS would come before a.vss, since capital A sorts
// below small a. Without case the second characters decide, and the full stop sorts below B.
TEST_F(Load, TheListIsSortedByNameAndEnterLoadsTheChosenStyle) {
    WriteStyle("AB.VSS", StyleTitled("Second"));
    WriteStyle("a.vss", StyleTitled("First"));
    testsupport::WriteAll(dir_ / "BROKEN.VSS", "too short");  // left out
    // The n declines to save the current style, a question that comes before the list even though
    // nothing was edited.
    Keys({Ext(scan::AltO), "n", Ext(scan::Down), "\r"});
    Abandon();
    EXPECT_EQ(Run(), 0);
    const testkit::Frame& list = At(2);
    EXPECT_EQ(list.Text(10, 26, 30), "a.vss          First          ");
    EXPECT_EQ(list.At(26, 10).Attr, 0xE0);
    EXPECT_EQ(list.Text(11, 26, 30), "AB.VSS         Second         ");
    EXPECT_EQ(list.At(26, 11).Attr, 0x4F);
    // The third line of the list is blank, so the file that is too short takes up no line.
    EXPECT_EQ(list.Text(12, 26, 12), std::string(12, ' '));
    const testkit::Frame& loaded = At(4);
    // The file name is set flush right in the last twelve columns of row 1, 69 to 80.
    EXPECT_EQ(loaded.Text(1, 69, 12), "      AB.VSS");
    EXPECT_EQ(loaded.Text(15, 19, 15), "Second         ");
}

// The list shows eight lines, rows 10 to 17. Alt-O and n take two keys, so frame 2 + k follows k
// downs: after seven, in frame 9, the bar is on row 17 with S1 still on top, and the eighth, in
// frame 10, moves the list up by one and leaves the bar where it is.
TEST_F(Load, NineStylesScrollByOneLineAfterEightDowns) {
    for (int i = 1; i <= 9; ++i)
        WriteStyle("S" + std::to_string(i) + ".VSS", StyleTitled("Style " + std::to_string(i)));
    Keys({Ext(scan::AltO), "n"});
    for (int i = 0; i < 8; ++i) Keys({Ext(scan::Down)});
    Keys({Ext(scan::Up), "\x1b"});
    Abandon();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(At(9).Text(10, 26, 6), "S1.VSS");  // seven downs: still from the top
    EXPECT_EQ(At(9).At(26, 17).Attr, 0xE0);
    const testkit::Frame& scrolled = At(10);
    EXPECT_EQ(scrolled.Text(10, 26, 6), "S2.VSS");
    EXPECT_EQ(scrolled.Text(17, 26, 6), "S9.VSS");
    EXPECT_EQ(scrolled.At(26, 17).Attr, 0xE0);
    EXPECT_EQ(At(11).Text(10, 26, 6), "S2.VSS");  // Up within the view does not scroll
    EXPECT_EQ(At(11).At(26, 16).Attr, 0xE0);
    // Esc left the list without loading anything, so the name is the one the editor started with.
    EXPECT_EQ(BeforeAbandon().Text(1, 69, 12), " DEFAULT.VSS");
}

// Title and colour are changed first so that anything carried over from the old style into the new
// one would show.
TEST_F(Load, InsStartsANewStyleUnlessTheListIsFull) {
    WriteStyle("ONE.VSS", StyleTitled("One"));
    SetTitle("Changed");
    Keys({"`", Ext(scan::Up), "\r"});  // a colour of its own, 06h
    Keys({Ext(scan::AltO), "n", Ext(scan::Ins), "x"});
    Abandon();
    EXPECT_EQ(Run(), 0);
    const testkit::Frame& f = BeforeAbandon();
    EXPECT_EQ(f.Text(1, 69, 12), "  NONAME.VSS");
    EXPECT_EQ(f.Text(15, 19, 15), "Default Style  ");
    EXPECT_EQ(f.At(1, 5).Char, 'x');
    EXPECT_EQ(f.At(1, 5).Attr, 0x07);  // a new style starts in light grey
    // The far end of the next row is grey as well, so the colour picked earlier is gone from cells
    // where nothing was typed.
    EXPECT_EQ(f.At(80, 6).Attr, 0x07);
}

TEST_F(Load, WithAHundredAndFiftyStylesInsDoesNothing) {
    for (int i = 0; i < 150; ++i) WriteStyle("S" + std::to_string(1000 + i) + ".VSS", StyleTitled("S"));
    Keys({Ext(scan::AltO), "n", Ext(scan::Ins), "\x1b"});
    Abandon();
    EXPECT_EQ(Run(), 0);
    // Frame 3 comes right after Ins: the box is still up with the bar on its first line. Had Ins
    // worked, the name at the end would be NONAME.VSS.
    EXPECT_NE(At(3).Text(5).find("Load Style"), std::string::npos);
    EXPECT_EQ(At(3).At(26, 10).Attr, 0xE0);
    EXPECT_EQ(BeforeAbandon().Text(1, 69, 12), " DEFAULT.VSS");
}

TEST_F(Load, SpacePreviewsAListedStyleWithItsTitleAndLeavesTheCurrentOne) {
    WriteStyle("PEEK.VSS", StyleTitled("Peek"));
    SetTitle("Mine");
    Keys({Ext(scan::AltO), "n", " "});
    const std::size_t previewShown = Queued();
    // The x ends the preview and gives back the list, which is still open, so Esc is needed to
    // close that too.
    Keys({"x", "\x1b"});
    Abandon();
    EXPECT_EQ(Run(), 0);
    const testkit::Frame& preview = At(previewShown);
    EXPECT_EQ(preview.Text(1, 30, 22), "Preview Bulletin Style");
    EXPECT_EQ(preview.Text(4, 4, 5), "Peek ");
    EXPECT_EQ(At(previewShown + 1).Text(10, 26, 8), "PEEK.VSS");  // the list again
    EXPECT_EQ(BeforeAbandon().Text(15, 19, 4), "Mine");
}

TEST_F(Load, NoStyleFilesBeepAndAnEscapedQuestionLeavesThingsAlone) {
    // With no style to open, Alt-O goes straight to the notice and the question about saving is
    // not asked. The x takes the notice away.
    Keys({Ext(scan::AltO), "x"});
    Abandon();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(At(1).Text(12, 29, 22), "No files found to open");
    ASSERT_EQ(fe_.Tones().size(), 2u);  // on, off
    EXPECT_EQ(fe_.Tones()[0].Hertz, 750u);

    WriteStyle("ONE.VSS", StyleTitled("One"));
    // Now that there is a style to open, the question does come, though nothing was changed. Esc
    // drops the whole request, so ONE.VSS is not loaded.
    Keys({Ext(scan::AltO)});
    const std::size_t asked = Queued();
    Keys({"\x1b"});
    Abandon();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(At(asked).Text(12, 29, 26), "Would you like to save the");
    EXPECT_EQ(BeforeAbandon().Text(15, 19, 13), "Default Style");
}

// The chosen file changes between the list and Enter: gone, it gives the
// defaults under its name; there but unreadable, the style in memory stays,
// so that no save under the current name can replace that file.
TEST_F(Load, AFileThatWentAwayGivesTheDefaultsAndOneThatCannotBeOpenedNothing) {
    for (bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable);
        fs::remove_all(dir_ / "GONE.VSS");
        WriteStyle("GONE.VSS", StyleTitled("Gone"));
        SetTitle("Mine");
        Keys({Ext(scan::AltO), "n"});
        // The capture sets when before Enter is queued, so it is the number of the wait at which
        // the list is already on the screen. The file thus goes after the list was made and before
        // Enter asks for it.
        fe_.OnWait([&, when = Queued()](std::size_t step) {
            if (step != when) return;
            fs::remove(dir_ / "GONE.VSS");
            // A directory of that name exists but cannot be read as a style, even by a user whom
            // file permissions do not stop.
            if (unreadable) fs::create_directory(dir_ / "GONE.VSS");
        });
        Keys({"\r"});
        Abandon();
        // Tones add up over both rounds, so the beep is judged by whether this round added to
        // them.
        const std::size_t tones = fe_.Tones().size();
        EXPECT_EQ(Run(), 0);
        const testkit::Frame& f = BeforeAbandon();
        EXPECT_EQ(f.Text(1, 69, 12), unreadable ? " DEFAULT.VSS" : "    GONE.VSS");
        EXPECT_EQ(f.Text(15, 19, 13), unreadable ? "Mine         " : "Default Style");
        EXPECT_EQ(fe_.Tones().size() > tones, unreadable);
    }
}

TEST_F(Load, YesToTheQuestionSavesFirst) {
    WriteStyle("ONE.VSS", StyleTitled("One"));
    // The y leads to the name field, Enter accepts DEFAULT, and Esc leaves the list that follows.
    // Unlike a save from Alt-S, this one does not end the editor, hence the Abandon.
    Keys({Ext(scan::AltO), "y", "\r", "\x1b"});
    Abandon();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ReadStyle("DEFAULT.VSS").Title.str(), "Default Style");
}

class Preview : public EditvssSession {
  protected:
    // Shows a style unframed and returns the screen it left for the key.
    testkit::Frame Show(const style::StyleRecord& s, const std::string& subject) {
        // No editor run has set up the screen for a direct call, so the 80-column colour text mode
        // and the console state are set here.
        platform::SetVideoMode(3);
        platform::console::Reset();
        // PreviewStyle waits for a key, so one has to be queued before the call. The frame taken
        // at that wait is the last one recorded.
        fe_.AddKey('x');
        editvss::PreviewStyle(s, subject, false);
        return fe_.Frames().back();
    }
};

TEST_F(Preview, TheDefaultStyleFromAltPAndBack) {
    Keys({Ext(scan::AltP), "x"});
    Abandon();
    EXPECT_EQ(Run(), 0);
    const testkit::Frame& f = At(1);
    // The style's own lines start at row 3. These two characters are the upper and lower left
    // corners of the default style's box, in rows 3 and 5.
    EXPECT_EQ(f.At(2, 3).Char, 0xD5);
    EXPECT_EQ(f.At(2, 5).Char, 0xC0);
    EXPECT_EQ(f.Text(4, 4, 62), "Subject" + std::string(55, ' '));
    EXPECT_EQ(f.At(4, 4).Attr, 0x0B);
    EXPECT_EQ(f.Text(4, 70, 8), "Aug31-96");
    EXPECT_EQ(f.Text(6, 1, 80), std::string(80, ' '));
    EXPECT_EQ(f.Text(7, 1, 17), "  Bulletin Text..");
    EXPECT_EQ(f.At(3, 7).Attr, 0x0F);
    EXPECT_EQ(f.Text(9, 1, 28), "Press [ENTER] to continue...");
    // Columns 1, 7 and 8 hold the P, the opening bracket and the E of the pause string, and the
    // three differ in colour.
    EXPECT_EQ(f.At(1, 9).Attr, 0x05);
    EXPECT_EQ(f.At(7, 9).Attr, 0x0E);
    EXPECT_EQ(f.At(8, 9).Attr, 0x0D);
    EXPECT_FALSE(f.CursorVisible());
    // The editor comes back as it was.
    EXPECT_EQ(At(2).Cells, At(0).Cells);
    EXPECT_EQ(At(2).CursorColumn, At(0).CursorColumn);
}

TEST_F(Preview, CodesAreFilledWithTheSamples) {
    style::StyleRecord s = style::DefaultStyle();
    // The carriage returns part the template into five lines, shown from row 3 on. With this
    // subject, ! draws the character after it seven times and @ draws it 55 times; |F07 leaves
    // seven blanks.
    const std::string t = Colour(0x0A) + "!\xC4\r@\xC4\r|V |B\r[|F07]|N[|H12]\r|x|L";
    std::memcpy(s.Template, t.data(), t.size());
    // The template is counted, not ended by a zero byte. Without the new length, the preview would
    // go by that of the default template, whose bytes still stand behind the copied ones.
    s.TemplateLength.set(static_cast<std::uint16_t>(t.size()));
    testkit::Frame f = Show(s, "Subject");
    EXPECT_EQ(f.Text(3, 1, 8), std::string(7, '\xC4') + " ");
    EXPECT_EQ(f.Text(4, 1, 56), std::string(55, '\xC4') + " ");
    EXPECT_EQ(f.Text(5, 1, 29), "1.20 BBS Name________________");
    EXPECT_EQ(f.Text(6, 1, 14), "[       ][12] ");
    EXPECT_EQ(f.Text(7, 1, 8), "Subject ");
    EXPECT_EQ(f.At(1, 3).Attr, 0x0A);
}

TEST_F(Preview, AnEmptyLineIsShownAndAFullOneDoesNotAddOne) {
    style::StyleRecord s = style::DefaultStyle();
    // The 80 characters fill row 4 to its edge. The return after them just ends that row, and the
    // next one makes row 5 the empty line, so x is on row 6. If reaching the edge counted as a
    // line of its own, x would slip to row 7.
    const std::string t = "\r" + std::string(80, '=') + "\r\rx\r";
    std::memcpy(s.Template, t.data(), t.size());
    s.TemplateLength.set(static_cast<std::uint16_t>(t.size()));
    testkit::Frame f = Show(s, "Subject");
    EXPECT_EQ(f.Text(3, 1, 1), " ");
    EXPECT_EQ(f.Text(4, 1, 80), std::string(80, '='));
    EXPECT_EQ(f.Text(5, 1, 1), " ");
    EXPECT_EQ(f.Text(6, 1, 1), "x");
    EXPECT_EQ(f.Text(8, 1, 17), "  Bulletin Text..");
}

TEST_F(Preview, ABlankRunCutOffByTheEndUsesUpItsTwoBytesAndShowsTheRest) {
    // vestran's preview stops drawing there instead.
    style::StyleRecord s = style::DefaultStyle();
    // A whole code has two digits, as in |F07, but here the template ends after one. The |F is
    // dropped and the 7 is drawn as ordinary text, which gives x7.
    const std::string t = "x|F7";
    std::memcpy(s.Template, t.data(), t.size());
    s.TemplateLength.set(static_cast<std::uint16_t>(t.size()));
    testkit::Frame f = Show(s, "Subject");
    EXPECT_EQ(f.Text(3, 1, 3), "x7 ");
}

TEST_F(Preview, WackyTextIsColouredByCharacter) {
    style::StyleRecord s = style::DefaultStyle();
    s.StyleFlags = 1;
    testkit::Frame f = Show(s, "Subject");
    // Columns 3 and 4 are the B and the u of Bulletin. The B is white in the plain default style
    // and grey here, while the u is white; the mask leaves the background out of the comparison.
    EXPECT_EQ(f.At(3, 7).Char, 'B');
    EXPECT_EQ(f.At(3, 7).Attr & 0x0F, 0x07);
    EXPECT_EQ(f.At(4, 7).Attr & 0x0F, 0x0F);
}

}  // namespace
