// editvss's crunched images expand to exactly their pictures, and the
// pictures leave room where the program writes over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pictures/editvss/images.h"
#include "platform/video.h"
#include "screen/screen.h"
#include "tests/support/pictures.h"
#include "tools/crunch/picture.h"

namespace {

namespace pics = pictures::editvss;

TEST(EditvssImages, EachPictureExpandsToItselfAtItsPlaceAndNothingElse) {
    auto pictures = testsupport::ReadPictures("editvss");
    // Each picture has to find an image by name below. The equal counts also catch an image that
    // has no picture, as long as no name occurs twice.
    ASSERT_EQ(pictures.size(), pics::AllImageCount);
    for (const auto& pic : pictures) {
        SCOPED_TRACE(pic.Source);
        const pics::CrunchedImage* image = nullptr;
        for (std::size_t i = 0; i < pics::AllImageCount; ++i)
            if (pic.Name == pics::AllImages[i]->Name) image = pics::AllImages[i];
        // The pointer stays null when no name matches. ASSERT leaves the test at that point,
        // before the image is dereferenced, so later pictures are then not compared.
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(testsupport::CellsOffPicture(pic, *image), 0);
    }
}

std::string RowText(int row, int column, int count) {
    std::string out;
    for (int x = column; x < column + count; ++x) out += static_cast<char>(screen::ReadCell(x, row).Char);
    return out;
}

TEST(EditvssImages, TheMainScreenLeavesTheWindowAndTheValueCellsFree) {
    screen::Show(pics::MainScreen);
    for (int row = 5; row <= 8; ++row) EXPECT_EQ(RowText(row, 1, 80), std::string(80, ' ')) << row;
    // The status fields of the window's bottom frame.
    EXPECT_EQ(RowText(9, 3, 16), "[  ,  ]\xC4[      ]");
    EXPECT_EQ(RowText(15, 5, 13), "Title       :");
    EXPECT_EQ(RowText(15, 19, 15), std::string(15, ' '));
    EXPECT_EQ(RowText(18, 49, 14), "Max Sub Len  :");
    EXPECT_EQ(RowText(20, 2, 21), "[Enter] Pause String:");
    // The brackets stand at columns 2 and 79, which leaves 76 cells from column 3 on.
    // ReadPauseString is tested on these same cells, so the picture and the form must agree about
    // them.
    EXPECT_EQ(RowText(22, 2, 78), "[" + std::string(76, ' ') + "]");
    EXPECT_EQ(screen::ReadCell(5, 15).Attr, 0x07);  // the first letter of a word grey
    EXPECT_EQ(screen::ReadCell(6, 15).Attr, 0x0F);
    EXPECT_EQ(screen::ReadCell(17, 15).Attr, 0x09);
}

TEST(EditvssImages, TheChoosersHaveABlockForEachColourWhereTheMarkersPoint) {
    screen::Show(pics::TextColourBox);
    // Colour n has its block at column 2n + 24, so 1 is at 26 and 15 at 54.
    for (int n = 1; n <= 15; ++n) {
        EXPECT_EQ(screen::ReadCell(2 * n + 24, 17).Char, 0xDB);
        EXPECT_EQ(screen::ReadCell(2 * n + 24, 17).Attr, n);
    }
    screen::Show(pics::TitleBarColourBox);
    // Colour 0 comes first here, at column 33, and is drawn as shading; 1 to 7 follow at columns
    // 35 to 47.
    EXPECT_EQ(screen::ReadCell(33, 17).Char, 0xB0);
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(screen::ReadCell(2 * n + 33, 17).Attr, n);
}

}  // namespace
