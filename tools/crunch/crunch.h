// SPDX-License-Identifier: MIT
// The crunching itself: a picture's cells to image bytes (format in
// pictures/README.md). Header-only, for the cruncher and for the test that
// crunches made-up pictures.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/crunch/picture.h"

namespace crunch {

struct Cell {
    std::uint8_t Char;
    std::uint8_t Attr;
    bool operator==(const Cell&) const = default;
};

// The fewest codes that turn attribute `from` into `to`.
inline void ChangeAttribute(std::uint8_t from, std::uint8_t to, std::vector<std::uint8_t>& out) {
    if ((from & 0x0F) != (to & 0x0F)) out.push_back(static_cast<std::uint8_t>(to & 0x0F));
    if ((from & 0x70) != (to & 0x70)) out.push_back(static_cast<std::uint8_t>(0x10 + ((to >> 4) & 0x07)));
    if ((from & 0x80) != (to & 0x80)) out.push_back(0x1B);
}

// One stretch of cells that the expander draws without a row change.
inline void CrunchStretch(const std::vector<Cell>& cells, std::uint8_t& attr,
                          std::vector<std::uint8_t>& out) {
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

inline std::vector<std::uint8_t> Crunch(const picture::Picture& pic) {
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

}  // namespace crunch
