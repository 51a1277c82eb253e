// tools/crunch: turns the screen pictures into crunched images and writes
// them as one C++ source of byte arrays.
//
//   crunch OUTPUT.cpp PICTURE.pic...
//
// Image codes: 00h-0Fh foreground, 10h-17h background (bits 4-6), 1Bh flips
// bit 7, 18h next row back at the image's left edge, 19h n: n+1 blanks,
// 1Ah n c: c n+1 times, 20h-FFh a character. Runs go on into the next row,
// which lets a full-width image do without any 18h.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tools/crunch/picture.h"

namespace {

struct Cell {
    std::uint8_t Char;
    std::uint8_t Attr;
    bool operator==(const Cell&) const = default;
};

// The fewest codes that turn attribute `from` into `to`.
void ChangeAttribute(std::uint8_t from, std::uint8_t to, std::vector<std::uint8_t>& out) {
    if ((from & 0x0F) != (to & 0x0F)) out.push_back(static_cast<std::uint8_t>(to & 0x0F));
    if ((from & 0x70) != (to & 0x70)) out.push_back(static_cast<std::uint8_t>(0x10 + ((to >> 4) & 0x07)));
    if ((from & 0x80) != (to & 0x80)) out.push_back(0x1B);
}

// One stretch of cells that the expander draws without a row change.
void CrunchStretch(const std::vector<Cell>& cells, std::uint8_t& attr, std::vector<std::uint8_t>& out) {
    std::size_t i = 0;
    while (i < cells.size()) {
        std::size_t run = 1;
        while (i + run < cells.size() && run < 256 && cells[i + run] == cells[i]) ++run;
        const Cell c = cells[i];
        ChangeAttribute(attr, c.Attr, out);
        attr = c.Attr;
        if (c.Char == 0x20 && run >= 2) {
            out.push_back(0x19);
            out.push_back(static_cast<std::uint8_t>(run - 1));
        } else if (run >= 4 || c.Char < 0x20) {
            // Bytes below 20h are codes, so such a character always goes in a run.
            out.push_back(0x1A);
            out.push_back(static_cast<std::uint8_t>(run - 1));
            out.push_back(c.Char);
        } else {
            run = 1;
            out.push_back(c.Char);
        }
        i += run;
    }
}

std::vector<std::uint8_t> Crunch(const picture::Picture& pic) {
    std::vector<std::uint8_t> out;
    std::uint8_t attr = 0x00;
    auto rowCells = [&](int y) {
        std::vector<Cell> cells;
        for (int x = 0; x < pic.Width; ++x) cells.push_back(Cell{pic.CharAt(x, y), pic.AttrAt(x, y)});
        return cells;
    };
    if (pic.Column == 1 && pic.Width == 80) {
        // Rows follow each other in video memory: one stretch.
        std::vector<Cell> all;
        for (int y = 0; y < pic.Height; ++y) {
            auto cells = rowCells(y);
            all.insert(all.end(), cells.begin(), cells.end());
        }
        CrunchStretch(all, attr, out);
    } else {
        for (int y = 0; y < pic.Height; ++y) {
            if (y > 0) out.push_back(0x18);
            CrunchStretch(rowCells(y), attr, out);
        }
    }
    return out;
}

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
    if (argc < 3) {
        std::fprintf(stderr, "usage: crunch OUTPUT.cpp PICTURE.pic...\n");
        return 2;
    }
    std::vector<picture::Picture> pictures;
    std::set<std::string> names;
    for (int a = 2; a < argc; ++a) {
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
        "// Made by tools/crunch from the pictures in screens/. Edit the pictures, not this file.\n"
        "#include \"screens/images.h\"\n\nnamespace screens {\n\nnamespace {\n";
    std::string defs, list;
    char buf[512];
    for (const auto& pic : pictures) {
        auto bytes = Crunch(pic);
        std::snprintf(buf, sizeof buf, "\n// %s: %d x %d cells at row %d, column %d; %zu bytes.\nconst std::uint8_t %sBytes[] = {",
                      pic.Source.substr(pic.Source.find_last_of('/') + 1).c_str(), pic.Width, pic.Height, pic.Row,
                      pic.Column, bytes.size(), pic.Name.c_str());
        text += buf + ArrayText(bytes) + "\n};\n";
        std::snprintf(buf, sizeof buf,
                      "const CrunchedImage %s{%sBytes, sizeof %sBytes, 0x%04zX, \"%s\", %d, %d, %d, %d};\n",
                      pic.Name.c_str(), pic.Name.c_str(), pic.Name.c_str(), pic.Offset(), pic.Name.c_str(), pic.Row,
                      pic.Column, pic.Width, pic.Height);
        defs += buf;
        list += "    &" + pic.Name + ",\n";
    }
    text += "\n}  // namespace\n\n" + defs + "\nconst CrunchedImage* const AllImages[] = {\n" + list +
            "};\nconst std::size_t AllImageCount = sizeof AllImages / sizeof AllImages[0];\n\n}  // namespace screens\n";

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        std::fprintf(stderr, "crunch: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
