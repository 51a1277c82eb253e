// SPDX-License-Identifier: MIT
// The picture sources of one program's folder, read as the cruncher reads
// them, for the tests that check each crunched image against its picture.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc/video.h"
#include "screen/image.h"
#include "screen/screen.h"
#include "tools/crunch/picture.h"

namespace testsupport {

// Every *.pic of pictures/FOLDER in the source tree, in name order.
inline std::vector<picture::Picture> ReadPictures(const std::string& folder) {
    std::vector<std::string> paths;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VESTRAN_SOURCE_DIR) + "/pictures/" + folder))
        if (entry.path().extension() == ".pic") paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    std::vector<picture::Picture> pictures;
    for (const auto& path : paths) {
        picture::Picture pic;
        std::string error;
        EXPECT_TRUE(picture::ReadPicture(path, pic, error)) << error;
        pictures.push_back(pic);
    }
    return pictures;
}

// A pattern no picture uses in all of video memory, so that a cell an image
// misses shows up.
inline void FillVideoWithPattern() {
    for (std::size_t i = 0; i < sizeof platform::VideoMemory; ++i)
        platform::VideoMemory[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 7));
}

// Expands the image over the pattern and counts the visible cells that are
// not the picture's inside it or the pattern's outside it, the first five
// reported; an image that writes past the visible screen fails as well.
inline int CellsOffPicture(const picture::Picture& pic, const screen::CrunchedImage& image) {
    using platform::VideoMemory;
    FillVideoWithPattern();
    const std::vector<std::uint8_t> before(VideoMemory, VideoMemory + sizeof VideoMemory);
    screen::Show(image);
    int wrong = 0;
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 80; ++x) {
            const std::size_t at = platform::CellOffset(x, y);
            const int px = x - (pic.Column - 1), py = y - (pic.Row - 1);
            const bool inside = px >= 0 && px < pic.Width && py >= 0 && py < pic.Height;
            const std::uint8_t wantChar = inside ? pic.CharAt(px, py) : before[at];
            const std::uint8_t wantAttr = inside ? pic.AttrAt(px, py) : before[at + 1];
            if ((VideoMemory[at] != wantChar || VideoMemory[at + 1] != wantAttr) && ++wrong <= 5)
                ADD_FAILURE() << "cell column " << x + 1 << " row " << y + 1 << ": got "
                              << int(VideoMemory[at]) << "/" << std::hex << int(VideoMemory[at + 1])
                              << ", want " << std::dec << int(wantChar) << "/" << std::hex << int(wantAttr);
        }
    }
    EXPECT_TRUE(std::equal(VideoMemory + platform::VisibleScreenBytes, VideoMemory + sizeof VideoMemory,
                           before.begin() + platform::VisibleScreenBytes))
        << "the image wrote past the visible screen";
    return wrong;
}

}  // namespace testsupport
