// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/text.h"
#include "platform/pc/video.h"
#include "style/preview.h"
#include "style/style.h"
#include "testing/scripted.h"
#include "testing/vestran/home.h"
#include "vestran/app/style_menu.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace {

using namespace style;
using namespace app;
using namespace state;
namespace fs = std::filesystem;
namespace con = platform::console;
using platform::scan::Down;
using platform::scan::Up;
using testkit::Frame;

// Copies the record's raw bytes, so a comparison covers all its fields at once and a failure
// prints the bytes.
std::vector<std::uint8_t> BytesOf(const StyleRecord& s) {
    auto p = reinterpret_cast<const std::uint8_t*>(&s);
    return {p, p + sizeof s};
}

// The default style with only title and creator changed, so listed entries can be told apart by
// title.
StyleRecord NamedStyle(const std::string& title) {
    StyleRecord s = DefaultStyle();
    s.Title = title;
    s.Creator = "Tester";
    return s;
}

// Compares characters and attributes but not the cursor position, so two frames count as equal
// even when the cursor stands elsewhere.
bool SameScreen(const Frame& a, const Frame& b) {
    for (std::size_t i = 0; i < a.Cells.size(); ++i) {
        if (a.Cells[i].Char != b.Cells[i].Char || a.Cells[i].Attr != b.Cells[i].Attr) return false;
    }
    return true;
}

// Builds a string from byte values given as numbers. Codes above 127 do not fit a signed char in a
// braced list, and a hex escape in a literal would swallow any hex digits after it.
std::string Cp437(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

class StyleScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        state::Config.BbsName = "The Board";
        // Three different dates are set up: 2000-01-01 in state::Today, 1996-02-29 in the front
        // end and 1995-12-31 as the newest bulletin. The date drawn on a screen therefore tells
        // which source was used.
        state::Today = platform::DosDate{2000, 1, 1, 6};
        fe_.SetToday(platform::DosDate{1996, 2, 29, 4});
        store::Table.SetNewestDate(DateToDayNumber(1995, 12, 31));
        // CurrentStyle is a global that SelectStyle can replace, so each test starts from the
        // default again.
        CurrentStyle = DefaultStyle();
    }
    // Writes the record's memory as it stands, which is also the layout that the program reads
    // back. The stream closes on return, so the file is complete before SelectStyle looks for it.
    void WriteStyle(const std::string& name, const StyleRecord& s) {
        std::ofstream out(dir_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&s), sizeof s);
    }
    void WriteRaw(const std::string& name, std::size_t size) {
        std::ofstream out(dir_ / name, std::ios::binary);
        out << std::string(size, 'x');
    }
    // The list row of an entry as drawn: name, three blanks, title.
    static std::string Row(const std::string& name, const std::string& title) {
        // 12 + 3 + 15 = 30 characters, the same width that Shown cuts out of a frame.
        return platform::PadRight(name, 12) + "   " + platform::PadRight(title, 15);
    }
    // The entry shown at list row k (1-8) of a frame.
    static std::string Shown(const Frame& f, int k) { return f.Text(9 + k, 26, 30); }
    // At takes the column first and Text takes the row first, so the arguments are swapped against
    // Shown.
    static std::uint8_t ShownAttr(const Frame& f, int k) { return f.At(26, 9 + k).Attr; }

    // Must stay above dir_: members are initialised in the order of declaration, and dir_ asks
    // home_ for its path.
    testkit::TempHome home_{"vsel"};
    fs::path dir_ = home_.Dir();
    testkit::ScriptedFrontEnd fe_;
};

TEST_F(StyleScreens, ListsStylesByNameIgnoringCase) {
    WriteStyle("B.VSS", NamedStyle("Bee"));
    WriteStyle("a.VSS", NamedStyle("Ay"));
    WriteStyle("C.VSS", NamedStyle("Sea"));
    WriteRaw("SHORT.VSS", 1179);  // shorter than a record: left out
    WriteStyle("NOTE.TXT", NamedStyle("Not a style"));
    WriteStyle("LONGSTYLENAME.VSS", NamedStyle("Too long"));  // no DOS name

    std::vector<StyleListEntry> list = ListStyles();
    // A case-sensitive sort would put a.VSS last, since 'a' (0x61) comes after 'B' and 'C'. ASSERT
    // stops here because the lines below index the list.
    ASSERT_EQ(list.size(), 3u);
    // Entries are padded with blanks, names to 12 and titles to 15; a picked name has to lose its
    // blanks again.
    EXPECT_EQ(list[0].FileName, "a.VSS       ");
    EXPECT_EQ(list[0].Title, "Ay             ");
    EXPECT_EQ(list[1].FileName, "B.VSS       ");
    EXPECT_EQ(list[2].FileName, "C.VSS       ");

    // All keys are queued before SelectStyle runs. A frame is kept for each key read, so frames[n]
    // is the screen after n keys, and the last key must end the menu.
    fe_.AddKey(27);
    SelectStyle();
    const Frame& f = fe_.Frames().at(0);
    EXPECT_EQ(Shown(f, 1), Row("a.VSS", "Ay"));
    EXPECT_EQ(Shown(f, 2), Row("B.VSS", "Bee"));
    EXPECT_EQ(Shown(f, 3), Row("C.VSS", "Sea"));
    EXPECT_EQ(ShownAttr(f, 1), 0xE0);
    EXPECT_EQ(f.At(55, 10).Attr, 0xE0);  // the highlight covers all 30 columns
    EXPECT_EQ(ShownAttr(f, 2), 0x4F);
    EXPECT_EQ(ShownAttr(f, 3), 0x4F);
}

TEST_F(StyleScreens, TenStylesScrollTheWindowOfEight) {
    for (int i = 1; i <= 10; ++i) {
        // The leading zero keeps the name order equal to the number order; otherwise S10 would
        // sort right after S1.
        std::string n = (i < 10 ? "S0" : "S") + std::to_string(i);
        WriteStyle(n + ".VSS", NamedStyle("Style " + std::to_string(i)));
    }
    for (int i = 0; i < 8; ++i) fe_.AddExtended(Down);  // to the ninth
    for (int i = 0; i < 8; ++i) fe_.AddExtended(Up);    // back to the first
    fe_.AddKey(27);
    SelectStyle();
    const auto& frames = fe_.Frames();
    // Eight Downs, eight Ups and Esc make 17 keys and so 17 frames.
    ASSERT_EQ(frames.size(), 17u);

    // After seven Downs the eighth entry is selected at the bottom row.
    EXPECT_EQ(Shown(frames[7], 1), Row("S01.VSS", "Style 1"));
    EXPECT_EQ(Shown(frames[7], 8), Row("S08.VSS", "Style 8"));
    EXPECT_EQ(ShownAttr(frames[7], 8), 0xE0);
    // The eighth Down scrolls by one: the window starts at the second entry.
    EXPECT_EQ(Shown(frames[8], 1), Row("S02.VSS", "Style 2"));
    EXPECT_EQ(Shown(frames[8], 8), Row("S09.VSS", "Style 9"));
    EXPECT_EQ(ShownAttr(frames[8], 8), 0xE0);
    // The row above is back in the plain colour, so the highlight moved off S08 and was not drawn
    // twice.
    EXPECT_EQ(ShownAttr(frames[8], 7), 0x4F);
    // Seven Ups later the second entry is selected at the top; no scroll yet.
    EXPECT_EQ(Shown(frames[15], 1), Row("S02.VSS", "Style 2"));
    EXPECT_EQ(ShownAttr(frames[15], 1), 0xE0);
    // The last Up scrolls back.
    EXPECT_EQ(Shown(frames[16], 1), Row("S01.VSS", "Style 1"));
    EXPECT_EQ(ShownAttr(frames[16], 1), 0xE0);
    EXPECT_EQ(Shown(frames[16], 8), Row("S08.VSS", "Style 8"));
}

TEST_F(StyleScreens, UpOnTheFirstAndDownOnTheLastChangeNothing) {
    WriteStyle("A.VSS", NamedStyle("A"));
    WriteStyle("B.VSS", NamedStyle("B"));
    fe_.AddExtended(Up);
    fe_.AddExtended(Down);
    fe_.AddExtended(Down);
    fe_.AddKey('x');  // other keys are ignored
    fe_.AddKey(' ');
    // Names another file than the one picked, so B.VSS at the end shows that Space stored the
    // choice.
    state::Config.StyleFileName = "A.VSS";
    SelectStyle();
    const auto& frames = fe_.Frames();
    ASSERT_EQ(frames.size(), 5u);
    // Frame 1 follows the Up on the first entry. Frame 2 follows the first Down, frame 3 the Down
    // on the last entry and frame 4 the 'x'.
    EXPECT_TRUE(SameScreen(frames[1], frames[0]));
    EXPECT_EQ(ShownAttr(frames[2], 2), 0xE0);
    EXPECT_TRUE(SameScreen(frames[3], frames[2]));
    EXPECT_TRUE(SameScreen(frames[4], frames[2]));
    EXPECT_EQ(state::Config.StyleFileName.str(), "B.VSS");
}

TEST_F(StyleScreens, SpacePicksAndLoadsTheStyle) {
    StyleRecord picked = NamedStyle("Picked");
    // A change outside the title and creator, so the byte comparison below shows that the picked
    // file itself was loaded.
    picked.DefaultColour = 12;
    WriteStyle("A.VSS", NamedStyle("A"));
    // The small letters also show that the extension is matched without regard to case and the
    // name is kept as the file spells it.
    WriteStyle("pick.vss", picked);
    state::Config.StyleFileName = "A.VSS";
    con::TextAttr = 0x1E;
    fe_.AddExtended(Down);
    fe_.AddKey(' ');
    SelectStyle();
    EXPECT_EQ(state::Config.StyleFileName.str(), "pick.vss");  // blanks of the list dropped
    EXPECT_EQ(BytesOf(CurrentStyle), BytesOf(picked));
    // Only the foreground is checked: whatever colour was set before, here 14, the menu leaves 7.
    EXPECT_EQ(con::TextAttr & 0x0F, 7);
}

TEST_F(StyleScreens, EscAfterPreviewsChangesNothing) {
    StyleRecord a = NamedStyle("A");
    WriteStyle("A.VSS", a);
    WriteStyle("B.VSS", NamedStyle("B"));
    WriteStyle("C.VSS", NamedStyle("C"));
    // B is the configured style, yet the first Enter below previews A: the list opens on its first
    // entry, not on the current style.
    state::Config.StyleFileName = "B.VSS";
    CurrentStyle = NamedStyle("B");
    const std::vector<std::uint8_t> before = BytesOf(CurrentStyle);

    fe_.AddKey(13);  // preview A
    // Ends the preview and does not reach the list, so 'k' uses up one key and one frame.
    fe_.AddKey('k');
    fe_.AddExtended(Down);
    fe_.AddExtended(Down);
    fe_.AddKey(13);  // preview C
    fe_.AddKey('k');
    fe_.AddKey(27);
    SelectStyle();
    const auto& frames = fe_.Frames();
    // Frame 0 is the list, 1 the preview of A, 2 the list again, 3 and 4 the list on B and C, 5
    // the preview of C, and 6 the list on C.
    ASSERT_EQ(frames.size(), 7u);
    EXPECT_EQ(frames[1].Text(1, 65, 16), "Design Title: A ");
    EXPECT_TRUE(SameScreen(frames[2], frames[0]));  // the list is back as it was
    EXPECT_EQ(frames[5].Text(1, 65, 16), "Design Title: C ");
    EXPECT_TRUE(SameScreen(frames[6], frames[4]));
    EXPECT_EQ(state::Config.StyleFileName.str(), "B.VSS");
    // Previewing A and C must not leave either of them behind as the style in use.
    EXPECT_EQ(BytesOf(CurrentStyle), before);
    EXPECT_EQ(con::TextAttr & 0x0F, 7);
}

TEST_F(StyleScreens, PreviewOfTheDefaultStyle) {
    WriteStyle("DEFAULT.VSS", DefaultStyle());
    fe_.AddKey(13);
    fe_.AddExtended(Down);  // any key ends the preview, an extended one too
    fe_.AddKey(27);
    SelectStyle();
    ASSERT_EQ(fe_.Frames().size(), 3u);
    // The first Enter opened the preview, so frame 1 is what stood there while the next key was
    // awaited.
    const Frame& f = fe_.Frames()[1];

    EXPECT_EQ(f.Text(1, 1, 26), " Design By: Orvel Kastamir");
    // " Design By: " takes 12 columns, so the creator starts in column 13.
    EXPECT_EQ(f.At(13, 1).Attr & 0x0F, 10);  // the creator in light green
    // The title ends at column 79.
    EXPECT_EQ(f.Text(1, 53, 28), "Design Title: Default Style ");
    // The label and title have 14 + 13 = 27 characters, so they start in column 53 and end in 79;
    // column 80 stays blank.
    EXPECT_EQ(f.At(79, 1).Attr & 0x0F, 10);
    EXPECT_EQ(f.Text(2), std::string(80, ' '));

    // Today is the front end's date, read when the preview starts.
    const std::string top = Cp437({' ', 213}) + std::string(64, '\xCD') + Cp437({184, 213}) +
                            std::string(10, '\xCD') + Cp437({184});
    // The subject part is 67 columns wide including the leading blank, 3 + 62 + 2, and the date
    // box is 12, which makes 79. The date is the front end's Feb 29, not the one set in
    // state::Today.
    const std::string middle = Cp437({' ', 179, ' '}) + platform::PadRight("Default Style", 62) +
                               Cp437({' ', 179, 179}) + " Feb29-96 " + Cp437({179});
    const std::string bottom = Cp437({' ', 192}) + std::string(64, '\xC4') + Cp437({217, 192}) +
                               std::string(10, '\xC4') + Cp437({217});
    EXPECT_EQ(f.Text(3, 1, 79), top);
    EXPECT_EQ(f.Text(4, 1, 79), middle);
    EXPECT_EQ(f.Text(5, 1, 79), bottom);
    // Subject box and date box have their own colours: 9 and 5 for the frames, 11 and 13 for the
    // text inside.
    EXPECT_EQ(f.At(2, 3).Attr, 9);
    EXPECT_EQ(f.At(68, 3).Attr, 5);
    EXPECT_EQ(f.At(4, 4).Attr, 11);
    EXPECT_EQ(f.At(70, 4).Attr, 13);
    EXPECT_EQ(f.Text(6), std::string(80, ' '));

    EXPECT_EQ(f.Text(7, 1, 30), "  Sample text for this style. ");
    EXPECT_EQ(f.At(3, 7).Attr, 15);
    EXPECT_EQ(f.Text(8), std::string(80, ' '));
    EXPECT_EQ(f.Text(9, 1, 28), "Press [ENTER] to continue...");
    // The prompt uses three colours: 5 for the words, 14 for the bracket in column 7 and 13 for
    // the key name from column 8.
    EXPECT_EQ(f.At(1, 9).Attr, 5);
    EXPECT_EQ(f.At(7, 9).Attr, 14);
    EXPECT_EQ(f.At(8, 9).Attr, 13);
    // The fixture put 2000 here, so the preview updated the global date itself.
    EXPECT_EQ(state::Today.Year, 1996);
    EXPECT_TRUE(SameScreen(fe_.Frames()[2], fe_.Frames()[0]));
}

TEST_F(StyleScreens, PreviewOfAWackyStyle) {
    StyleRecord wacky = NamedStyle("Wacky");
    // This flag changes the sample line: each word gets a capital first letter, and the colours
    // then follow the letter's case. With the default style the same line reads "Sample text for
    // this style." in colour 15.
    wacky.StyleFlags = 1;
    WriteStyle("W.VSS", wacky);
    fe_.AddKey(13);
    fe_.AddKey(13);
    fe_.AddKey(27);
    SelectStyle();
    const Frame& f = fe_.Frames().at(1);
    EXPECT_EQ(f.Text(7, 1, 30), "  Sample Text For This Style. ");
    EXPECT_EQ(f.At(3, 7).Attr & 0x0F, 7);   // capitals grey
    EXPECT_EQ(f.At(4, 7).Attr & 0x0F, 15);  // small letters white
    // The prompt keeps its capitals as they are; the flag does not reach it.
    EXPECT_EQ(f.Text(9, 1, 28), "Press [ENTER] to continue...");
}

TEST_F(StyleScreens, NoListableStylesShowTheErrorBox) {
    // The extension fits but the file is too short for a record, so the list stays empty and the
    // error box appears although a .VSS file exists.
    WriteRaw("SHORT.VSS", 100);
    state::Config.StyleFileName = "DEFAULT.VSS";
    CurrentStyle = NamedStyle("Current");
    const std::vector<std::uint8_t> before = BytesOf(CurrentStyle);
    // The only key goes to the error box; with no list to show, SelectStyle returns after it.
    fe_.AddKey(' ');
    SelectStyle();
    ASSERT_EQ(fe_.Frames().size(), 1u);
    const Frame& f = fe_.Frames()[0];
    bool found = false;
    // Searches all rows, so the box may move without breaking this test.
    for (int row = 1; row <= 25; ++row) {
        if (f.Text(row).find("No .VSS files exist!") != std::string::npos) found = true;
    }
    EXPECT_TRUE(found);
    ASSERT_FALSE(fe_.Tones().empty());
    // The first tone is the 700 hertz beep that goes with the error.
    EXPECT_EQ(fe_.Tones().front().Hertz, 700u);
    EXPECT_EQ(BytesOf(CurrentStyle), before);
    EXPECT_EQ(state::Config.StyleFileName.str(), "DEFAULT.VSS");
}

TEST_F(StyleScreens, ViewBulletinStyleShowsTheCurrentStyle) {
    CurrentStyle = DefaultStyle();
    con::TextAttr = 0x07;
    fe_.AddKey(13);
    ViewBulletinStyle();
    ASSERT_EQ(fe_.Frames().size(), 1u);
    const Frame& f = fe_.Frames()[0];
    // The title bar fills the whole row, not just its text. ASSERT stops at the first wrong column
    // instead of reporting up to 80.
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(f.At(col, 1).Attr, 0x70) << col;
    // 29 + 22 + 29 = 80, so the heading is centred exactly.
    EXPECT_EQ(f.Text(1), std::string(29, ' ') + "Preview Bulletin Style" + std::string(29, ' '));
    EXPECT_EQ(f.Text(2), std::string(80, ' '));
    EXPECT_EQ(f.Text(4, 1, 67),
              Cp437({' ', 179, ' '}) + platform::PadRight("Default Style", 62) + Cp437({' ', 179}));
    // This preview uses state::Today as it stands, while the one in SelectStyle first takes the
    // front end's date.
    EXPECT_EQ(f.Text(4, 68, 12), Cp437({179}) + " Jan01-00 " + Cp437({179}));  // state::Today
    EXPECT_EQ(f.Text(6), std::string(80, ' '));
    // No sample text is drawn here, so the prompt follows on row 8 after two empty rows.
    EXPECT_EQ(f.Text(7), std::string(80, ' '));
    EXPECT_EQ(f.Text(8, 1, 28), "Press [ENTER] to continue...");
    EXPECT_EQ(f.At(1, 8).Attr, 5);
    EXPECT_EQ(con::TextAttr & 0x0F, 7);
}

// PreviewTemplate on its own, from the top left of a clear screen.
class TemplatePreview : public StyleScreens {
  protected:
    // Draws one template in a known style and returns the screen without waiting for a key. The
    // template must fit into s.Template, because it is copied without a length check.
    Frame Draw(const std::string& templ, const std::string& subject, int width = 20) {
        StyleRecord s = DefaultStyle();
        std::memset(s.Template, 0, sizeof s.Template);
        std::memcpy(s.Template, templ.data(), templ.size());
        // The length is set apart from the text because a template may contain zero bytes, so a
        // zero cannot mark its end.
        s.TemplateLength.set(static_cast<std::uint16_t>(templ.size()));
        // The width to which |L and |R pad the subject, and from which the @ code works out its
        // padding.
        s.MaxSubjectLength = static_cast<std::uint8_t>(width);
        s.DatePicture = "MmmDD-YY";
        platform::SetVideoMode(3);
        con::GotoXY(1, 1);
        con::TextAttr = 7;
        PreviewTemplate(
            s, {subject, DateToDayNumber(2000, 1, 1), Config.BbsName.str(), store::Table.NewestDate()});
        return fe_.CurrentFrame();
    }
};

TEST_F(TemplatePreview, Codes) {
    struct Case {
        std::string Template;
        std::string Subject;
        std::string Row1;
    };
    // For [!-@=] and "Hello", ! repeats its operand once per subject character, giving 5 dashes,
    // and @ fills up to the width, giving 20 - 5 = 15 equals signs. With 25 characters ! draws all
    // 25 and @ none, while |L cuts the subject to 20. A code whose operand is missing at the end
    // draws nothing.
    const Case cases[] = {
        {"[|S]", "Hello", "[Hello]"},
        {"[|L]", "Hello", "[Hello               ]"},
        {"[|R]", "Hello", "[               Hello]"},
        {"[|L]", std::string(25, 's'), "[" + std::string(20, 's').append("]")},
        {"[|B]", "x", "[The Board]"},
        {"[|D]", "x", "[Jan01-00]"},
        {"[|N]", "x", "[Dec31-95]"},
        {"[|V]", "x", "[1.20]"},
        {"[|F05]", "x", "[     ]"},
        {"[|Fx7]", "x", "[x7]"},  // not two digits: the bar and F only
        {"[|F7]", "x", "[7]"},
        {"[|s|Z|1]", "x", "[]"},  // lower case and other codes draw nothing
        {"[!-@=]", "Hello", "[-----===============]"},
        {"[!-@=]", std::string(25, 's'), "[-------------------------]"},  // no negative padding
        {"ab|", "x", "ab"},                                               // an operand beyond the end
        {"ab!", "x", "ab"},
        {"ab@", "x", "ab"},
        {std::string("ab\0", 3), "x", "ab"},
        {"[|F0", "x", "["},
        {"[|F", "x", "["},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Template);
        Frame f = Draw(c.Template, c.Subject);
        // Compares one column more than expected, so an extra character after the text fails too.
        EXPECT_EQ(f.Text(1, 1, static_cast<int>(c.Row1.size()) + 1), c.Row1 + " ");
        // The final line end.
        EXPECT_EQ(f.CursorRow, 2);
        EXPECT_EQ(f.CursorColumn, 1);
    }
}

// The template is split into several literals because A, B, C and D are hex digits and would join
// the escape before them. The length of 10 is given because the text contains zero bytes.
TEST_F(TemplatePreview, LineEndsAndColours) {
    // A colour change to attribute 13 is no line end.
    Frame f = Draw(std::string("\0\x0D"
                               "AB\r\0\x1F"
                               "CD\r",
                               10),
                   "x");
    EXPECT_EQ(f.Text(1, 1, 3), "AB ");
    // Byte 0x0D after the zero is taken as the colour operand; read as a line end, it would have
    // pushed "AB" down a row.
    EXPECT_EQ(f.At(1, 1).Attr, 13);
    EXPECT_EQ(f.Text(2, 1, 3), "CD ");
    EXPECT_EQ(f.At(1, 2).Attr, 0x1F);
    EXPECT_EQ(f.CursorRow, 4);  // the template's last line end, then the final one
    EXPECT_EQ(f.CursorColumn, 1);

    // An 80-column line has wrapped already: its line end adds no empty line.
    f = Draw(std::string(80, '=') + "\ry\r", "x");
    EXPECT_EQ(f.Text(1), std::string(80, '='));
    EXPECT_EQ(f.Text(2, 1, 2), "y ");

    // On screen a line end in column 1 is always dropped, so an empty
    // template line takes no room in the preview.
    f = Draw("\ra\r\rb", "x");
    EXPECT_EQ(f.Text(1, 1, 2), "a ");
    EXPECT_EQ(f.Text(2, 1, 2), "b ");
    // The first line end falls in column 1 and is dropped, the one after 'a' moves to row 2, the
    // next is dropped again, and the final one after 'b' leads to row 3.
    EXPECT_EQ(f.CursorRow, 3);
}

TEST_F(TemplatePreview, DamagedLengthStopsAtTheRecord) {
    StyleRecord s = DefaultStyle();
    std::memset(s.Template, 'x', sizeof s.Template);
    // Far beyond the array, so drawing has to be bounded by the size of the array and not by this
    // field. Draw cannot set this up, since it takes the length from its string.
    s.TemplateLength.set(60000);
    con::GotoXY(1, 1);
    PreviewTemplate(s, {"x", DateToDayNumber(2000, 1, 1), Config.BbsName.str(), store::Table.NewestDate()});
    Frame f = fe_.CurrentFrame();
    // 1025 characters: twelve full rows and 65 on the thirteenth.
    EXPECT_EQ(f.Text(12), std::string(80, 'x'));
    // 12 * 80 + 65 = 1025. The blank in column 66 shows that no byte after the template was drawn.
    EXPECT_EQ(f.Text(13, 1, 66), std::string(65, 'x') + " ");
    EXPECT_EQ(f.CursorRow, 14);
}

}  // namespace
