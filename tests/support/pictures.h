// The picture sources of one program's folder, read as the cruncher reads
// them, for the tests that check each crunched image against its picture.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace testsupport
