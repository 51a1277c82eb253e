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

using platform::VideoMemory;
namespace pics = pictures::editvss;

TEST(EditvssImages, EachPictureExpandsToItselfAtItsPlaceAndNothingElse) {
    auto pictures = testsupport::ReadPictures("editvss");
    ASSERT_EQ(pictures.size(), pics::AllImageCount);
    for (const auto& pic : pictures) {
        SCOPED_TRACE(pic.Source);
        const pics::CrunchedImage* image = nullptr;
        for (std::size_t i = 0; i < pics::AllImageCount; ++i)
            if (pic.Name == pics::AllImages[i]->Name) image = pics::AllImages[i];
        ASSERT_NE(image, nullptr);
        for (std::size_t i = 0; i < sizeof VideoMemory; ++i)
            VideoMemory[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 7));
        std::vector<std::uint8_t> before(VideoMemory, VideoMemory + sizeof VideoMemory);
        screen::Show(*image);
        int wrong = 0;
        for (int y = 0; y < 25; ++y) {
            for (int x = 0; x < 80; ++x) {
                std::size_t at = (static_cast<std::size_t>(y) * 80 + x) * 2;
                int px = x - (pic.Column - 1), py = y - (pic.Row - 1);
                bool inside = px >= 0 && px < pic.Width && py >= 0 && py < pic.Height;
                std::uint8_t wantChar = inside ? pic.CharAt(px, py) : before[at];
                std::uint8_t wantAttr = inside ? pic.AttrAt(px, py) : before[at + 1];
                if (VideoMemory[at] != wantChar || VideoMemory[at + 1] != wantAttr) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(std::equal(VideoMemory + 4000, VideoMemory + sizeof VideoMemory, before.begin() + 4000));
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
    EXPECT_EQ(RowText(22, 2, 78), "[" + std::string(76, ' ') + "]");
    EXPECT_EQ(screen::ReadCell(5, 15).Attr, 0x07);  // the first letter of a word grey
    EXPECT_EQ(screen::ReadCell(6, 15).Attr, 0x0F);
    EXPECT_EQ(screen::ReadCell(17, 15).Attr, 0x09);
}

TEST(EditvssImages, TheChoosersHaveABlockForEachColourWhereTheMarkersPoint) {
    screen::Show(pics::TextColourBox);
    for (int n = 1; n <= 15; ++n) {
        EXPECT_EQ(screen::ReadCell(2 * n + 24, 17).Char, 0xDB);
        EXPECT_EQ(screen::ReadCell(2 * n + 24, 17).Attr, n);
    }
    screen::Show(pics::TitleBarColourBox);
    EXPECT_EQ(screen::ReadCell(33, 17).Char, 0xB0);
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(screen::ReadCell(2 * n + 33, 17).Attr, n);
}

}  // namespace
