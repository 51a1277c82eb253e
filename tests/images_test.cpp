// Every crunched image expands to exactly its picture, at its place, and
// touches nothing else; and the pictures hold what the programs write over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/video.h"
#include "screen/screen.h"
#include "screens/images.h"
#include "tools/crunch/picture.h"

namespace {

using platform::VideoMemory;

std::vector<picture::Picture> ReadAllPictures() {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VESTRAN_SOURCE_DIR) + "/screens"))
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

const screens::CrunchedImage* FindImage(const std::string& name) {
    for (std::size_t i = 0; i < screens::AllImageCount; ++i)
        if (name == screens::AllImages[i]->Name) return screens::AllImages[i];
    return nullptr;
}

// A pattern no picture uses, so that a cell the image misses shows up.
void FillWithPattern() {
    for (std::size_t i = 0; i < sizeof VideoMemory; ++i) VideoMemory[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 7));
}

TEST(Images, EveryPictureHasItsImageAndEveryImageItsPicture) {
    auto pictures = ReadAllPictures();
    ASSERT_EQ(pictures.size(), screens::AllImageCount);
    for (const auto& pic : pictures) EXPECT_NE(FindImage(pic.Name), nullptr) << pic.Name;
}

TEST(Images, EachImageExpandsToItsPictureAndNothingElse) {
    for (const auto& pic : ReadAllPictures()) {
        SCOPED_TRACE(pic.Source);
        const screens::CrunchedImage* image = FindImage(pic.Name);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Offset, pic.Offset());
        EXPECT_EQ(image->Row, pic.Row);
        EXPECT_EQ(image->Column, pic.Column);
        EXPECT_EQ(image->Width, pic.Width);
        EXPECT_EQ(image->Height, pic.Height);

        FillWithPattern();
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
                if ((VideoMemory[at] != wantChar || VideoMemory[at + 1] != wantAttr) && ++wrong <= 5)
                    ADD_FAILURE() << "cell column " << x + 1 << " row " << y + 1 << ": got " << int(VideoMemory[at])
                                  << "/" << std::hex << int(VideoMemory[at + 1]) << ", want " << std::dec
                                  << int(wantChar) << "/" << std::hex << int(wantAttr);
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(std::equal(VideoMemory + 4000, VideoMemory + sizeof VideoMemory, before.begin() + 4000))
            << "the image wrote past the visible screen";
    }
}

}  // namespace
