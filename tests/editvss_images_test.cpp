// SPDX-License-Identifier: MIT
// editvss's crunched images expand to exactly their pictures, and the
// pictures leave room where the program writes over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pictures/editvss/images.h"
#include "platform/pc/video.h"
#include "screen/screen.h"
#include "tests/support/pictures.h"
#include "tools/crunch/picture.h"

namespace {

namespace pics = pictures::editvss;

TEST(EditvssImages, EachPictureExpandsToItselfAtItsPlaceAndNothingElse) {
    auto pictures = testsupport::ReadPictures("editvss");
    // The search below goes from picture to image, so without this count an image that has no
    // picture would pass unseen.
    ASSERT_EQ(pictures.size(), pics::AllImageCount);
    for (const auto& pic : pictures) {
        SCOPED_TRACE(pic.Source);
        const pics::CrunchedImage* image = nullptr;
        for (std::size_t i = 0; i < pics::AllImageCount; ++i)
            if (pic.Name == pics::AllImages[i]->Name) image = pics::AllImages[i];
        // Stops before the null pointer is dereferenced when no image bears the picture's name.
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(testsupport::CellsOffPicture(pic, *image), 0);
    }
}

// Reads characters back from the screen, so an image has to be shown first. Row comes before
// column here, but ReadCell takes the column first. Codes above 7Fh survive the cast and compare
// equal to escapes such as \xC4 in the expected strings.
std::string RowText(int row, int column, int count) {
    std::string out;
    for (int x = column; x < column + count; ++x) out += static_cast<char>(screen::ReadCell(x, row).Char);
    return out;
}

TEST(EditvssImages, TheMainScreenLeavesTheWindowAndTheValueCellsFree) {
    screen::Show(pics::MainScreen);
    // These four rows are the editing window, where typed text goes; a character left in the
    // picture would look like part of the style.
    for (int row = 5; row <= 8; ++row) EXPECT_EQ(RowText(row, 1, 80), std::string(80, ' ')) << row;
    // The status fields of the window's bottom frame.
    EXPECT_EQ(RowText(9, 3, 16), "[  ,  ]\xC4[      ]");
    EXPECT_EQ(RowText(15, 5, 13), "Title       :");
    // Fifteen blank cells beside the label, where the editor shows the style's title.
    EXPECT_EQ(RowText(15, 19, 15), std::string(15, ' '));
    EXPECT_EQ(RowText(18, 49, 14), "Max Sub Len  :");
    EXPECT_EQ(RowText(20, 2, 21), "[Enter] Pause String:");
    EXPECT_EQ(RowText(22, 2, 78), "[" + std::string(76, ' ') + "]");
    // Columns 5, 6 and 17 hold the T, the i and the colon of the title label, so the three checks
    // cover a first letter, a later letter and the punctuation.
    EXPECT_EQ(screen::ReadCell(5, 15).Attr, 0x07);  // the first letter of a word grey
    EXPECT_EQ(screen::ReadCell(6, 15).Attr, 0x0F);
    EXPECT_EQ(screen::ReadCell(17, 15).Attr, 0x09);
}

// The texts of the style editor's boxes where the boxes are drawn to have
// them: each message in blue on grey between blanks; the titles, and the
// buttons and fields that the program writes into.
TEST(EditvssImages, TheBoxTextsStandWhereTheBoxesShowThem) {
    struct Place {
        const pics::CrunchedImage& Image;
        // Column first, as for ReadCell; the call of RowText below turns the two round.
        int Column, Row;
        std::string Text;
        bool Message;
    };
    // Kept as a string of its own because a hex escape takes in every hex digit that follows:
    // written in one literal with Continue, it would swallow the C.
    const std::string b = "\xF9";  // the buttons' bullets
    const Place places[] = {
        {pics::AbortBox, 32, 10, "\xB5 Abort Editing \xC6", false},
        {pics::AbortBox, 24, 12, "Warning!  About to lose changes!", true},
        {pics::AbortBox, 24, 14,
         "[" + b + b + "Continue" + b + b + "]    [" + b + b + b + "Return" + b + b + b + "]", false},
        {pics::SaveBox, 29, 10, "\xB5 Save Bulletin Style \xC6", false},
        {pics::SaveBox, 26, 12, "Save style as what file name?", true},
        {pics::SaveBox, 34, 14, std::string(8, '\xB0') + ".VSS", false},
        {pics::OverwriteBox, 35, 10, "\xB5 Warning \xC6", false},
        {pics::OverwriteBox, 23, 12, "A file by this name already exists!", true},
        {pics::OverwriteBox, 25, 13, "Would you like to overwrite it?", true},
        {pics::OverwriteBox, 28, 15,
         "[" + b + b + "Yes" + b + b + "]       [" + b + b + "No" + b + b + b + "]", false},
        {pics::SaveCurrentBox, 34, 10, "\xB5 Save Style \xC6", false},
        {pics::SaveCurrentBox, 29, 12, "Would you like to save the", true},
        {pics::SaveCurrentBox, 30, 13, "currently opened style?", true},
        {pics::SaveCurrentBox, 30, 15, "[       ]      [       ]", false},
        {pics::LoadBox, 34, 5, "\xB5 Load Style \xC6", false},
        {pics::LoadBox, 25, 7, "Please select a bulletin style", true},
        {pics::LoadBox, 25, 8, "from the list below:", true},
        {pics::LoadBox, 25, 19, "[Space] Preview   [Enter] Select", false},
        {pics::LoadBox, 25, 20, "[Ins] Create New    [Esc] Abort", false},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.Text);
        // Shown afresh for each entry, so that a text is read from its own box and not from the
        // one before.
        screen::Show(p.Image);
        EXPECT_EQ(RowText(p.Row, p.Column, static_cast<int>(p.Text.size())), p.Text);
        // A message needs a blank cell on either side. The overwrite question starts in column 25
        // and has 31 characters, so columns 24 and 56 must be blank.
        if (p.Message) {
            EXPECT_EQ(screen::ReadCell(p.Column - 1, p.Row).Char, ' ');
            EXPECT_EQ(screen::ReadCell(p.Column, p.Row).Attr, 0x71);
            EXPECT_EQ(screen::ReadCell(p.Column + static_cast<int>(p.Text.size()), p.Row).Char, ' ');
        }
    }
}

TEST(EditvssImages, TheChoosersHaveABlockForEachColourWhereTheMarkersPoint) {
    screen::Show(pics::TextColourBox);
    // Colour n has its block in column 2n + 24, so 1 is in column 26 and 15 in column 54. The full
    // block shows nothing but its foreground, which makes the attribute the colour itself.
    for (int n = 1; n <= 15; ++n) {
        EXPECT_EQ(screen::ReadCell(2 * n + 24, 17).Char, 0xDB);
        EXPECT_EQ(screen::ReadCell(2 * n + 24, 17).Attr, n);
    }
    screen::Show(pics::TitleBarColourBox);
    // By the rule 2n + 33 this is the place of colour 0. It has a shaded character, since a solid
    // block in black on black could not be seen. Colours 1 to 7 follow in columns 35 to 47.
    EXPECT_EQ(screen::ReadCell(33, 17).Char, 0xB0);
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(screen::ReadCell(2 * n + 33, 17).Attr, n);
}

}  // namespace
