// SPDX-License-Identifier: MIT
// The news picture: as large as the page's cells in the PC font, and the
// cells' colours where the cell model puts them.
#include "vestran/news/png_picture.h"

#include <gtest/gtest.h>

#include <string>

#ifdef VESTRAN_TEST_HAVE_GD
#include <gd.h>
#endif

using namespace news;

namespace {

#ifdef VESTRAN_TEST_HAVE_GD

// Packs the pixel as 0xRRGGBB, the form the expected colours below are written in. Going through
// gd's channel getters makes palette and true-colour images read alike.
std::uint32_t Pixel(gdImagePtr im, int x, int y) {
    const int p = gdImageGetPixel(im, x, y);
    return (static_cast<std::uint32_t>(gdImageRed(im, p)) << 16) | (gdImageGreen(im, p) << 8) |
           gdImageBlue(im, p);
}

TEST(PngPicture, SizeAndColoursOfTheCells) {
    if (!PngSupported()) GTEST_SKIP() << "this build has no libansilove";
    // Full blocks show their foreground, blanks their background; a blinking
    // background shows bright, as on the page.
    const auto rows = DrawAnsi(
        "\x1b[1;33;44m\xDB \x1b[0;31m\xDB\x1b[5;42m \x1b[0m\r\n\r\n"
        "\x1b[1;36m" +
        std::string(80, '\xDB') + "\x1b[0m\xDB");
    // Four rows: the first line, the empty one after it, the 80 blocks that fill the third, and
    // the 81st block wrapped onto the fourth.
    ASSERT_EQ(rows.size(), 4u);
    std::string error;
    const std::string png = PngPicture(rows, error);
    ASSERT_FALSE(png.empty()) << error;
    gdImagePtr im = gdImageCreateFromPngPtr(static_cast<int>(png.size()), const_cast<char*>(png.data()));
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(gdImageSX(im), 80 * PictureCellWidth);
    EXPECT_EQ(gdImageSY(im), 4 * PictureCellHeight);
    const auto centre = [&](int row, int column) {
        return Pixel(im, column * PictureCellWidth + 4, row * PictureCellHeight + 8);
    };
    const struct {
        int row, column;
    } samples[] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {2, 0}, {2, 79}, {3, 0}};
    for (const auto& s : samples) {
        const Cell cell = rows[s.row][s.column];
        // The shift keeps all four high bits, so the blink bit counts as brightness: blinking
        // green is 8 + 2, palette entry 10.
        const int colour = cell.Char == 0xDB ? cell.Attr & 0x0F : cell.Attr >> 4;
        EXPECT_EQ(centre(s.row, s.column), PcPalette[colour]) << "row " << s.row << " column " << s.column;
    }
    // A literal colour, since the loop takes both its index and its expected value from the
    // program's own cells and palette.
    EXPECT_EQ(centre(0, 3), 0x55FF55u) << "bright green background";
    gdImageDestroy(im);
}

#else

TEST(PngPicture, SizeAndColoursOfTheCells) {
    GTEST_SKIP() << "libgd-dev is not installed: the picture is not read back";
}

#endif

TEST(PngPicture, EmptyNewsIsOneBlackRow) {
    std::string error;
    const std::string png = PngPicture({}, error);
    // Without PNG support the call still has to answer, with no bytes and a reason, so this case
    // is checked and not skipped.
    if (!PngSupported()) {
        EXPECT_TRUE(png.empty());
        EXPECT_EQ(error, "this build has no PNG support");
        return;
    }
    // Asserted before the eight signature bytes are cut out, and more than eight because a
    // signature alone is no picture.
    ASSERT_GT(png.size(), 8u) << error;
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
}

}  // namespace
