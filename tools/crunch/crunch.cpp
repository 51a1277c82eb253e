// SPDX-License-Identifier: MIT
// tools/crunch: turns the screen pictures into crunched images and writes
// them as one C++ source of byte arrays.
//
//   crunch OUTPUT.cpp PICTURE.pic...
//
// Image codes: 00h-0Fh foreground, 10h-17h background (bits 4-6), 1Bh flips
// bit 7, 18h next row back at the image's left edge, 19h n: n+1 blanks,
// 1Ah n c: c n+1 times, 20h-FFh a character. Runs go on into the next row,
// which lets a full-width image do without any 18h.
#include "tools/crunch/crunch.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tools/crunch/picture.h"

namespace {

std::string ArrayText(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char buf[8];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 16 == 0) text += "\n   ";
        std::snprintf(buf, sizeof buf, " 0x%02X,", bytes[i]);
        text += buf;
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // The generated source includes the program's header of image names and
    // defines them in its namespace: one library of images per program.
    if (argc < 5) {
        std::fprintf(stderr, "usage: crunch OUTPUT.cpp HEADER NAMESPACE PICTURE.pic...\n");
        return 2;
    }
    const std::string header = argv[2];
    const std::string space = argv[3];
    std::vector<picture::Picture> pictures;
    std::set<std::string> names;
    for (int a = 4; a < argc; ++a) {
        picture::Picture pic;
        std::string error;
        if (!picture::ReadPicture(argv[a], pic, error)) {
            std::fprintf(stderr, "crunch: %s\n", error.c_str());
            return 1;
        }
        if (!names.insert(pic.Name).second) {
            std::fprintf(stderr, "crunch: %s: image %s is named twice\n", argv[a], pic.Name.c_str());
            return 1;
        }
        pictures.push_back(std::move(pic));
    }
    std::sort(pictures.begin(), pictures.end(),
              [](const picture::Picture& a, const picture::Picture& b) { return a.Name < b.Name; });

    std::string text =
        "// Made by tools/crunch from picture sources. Edit the pictures, not this file.\n"
        "#include \"" +
        header + "\"\n\nnamespace " + space + " {\n\nnamespace {\n";
    std::string defs, list;
    char buf[512];
    for (const auto& pic : pictures) {
        auto bytes = crunch::Crunch(pic);
        std::snprintf(
            buf, sizeof buf,
            "\n// %s: %d x %d cells at row %d, column %d; %zu bytes.\nconst std::uint8_t %sBytes[] = {",
            pic.Source.substr(pic.Source.find_last_of('/') + 1).c_str(), pic.Width, pic.Height, pic.Row,
            pic.Column, bytes.size(), pic.Name.c_str());
        text += buf + ArrayText(bytes) + "\n};\n";
        std::snprintf(buf, sizeof buf,
                      "const CrunchedImage %s{%sBytes, sizeof %sBytes, 0x%04zX, \"%s\", %d, %d, %d, %d};\n",
                      pic.Name.c_str(), pic.Name.c_str(), pic.Name.c_str(), pic.Offset(), pic.Name.c_str(),
                      pic.Row, pic.Column, pic.Width, pic.Height);
        defs += buf;
        list += "    &" + pic.Name + ",\n";
    }
    text += "\n}  // namespace\n\n" + defs + "\nconst CrunchedImage* const AllImages[] = {\n" + list +
            "};\nconst std::size_t AllImageCount = sizeof AllImages / sizeof AllImages[0];\n\n}  // "
            "namespace " +
            space + "\n";

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        std::fprintf(stderr, "crunch: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
