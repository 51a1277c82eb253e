// SPDX-License-Identifier: MIT
#include "bench/ncurses_reference.h"

#include <ncursesw/curses.h>
#include <stdlib.h>

#include <clocale>
#include <cstdio>
#include <cwchar>
#include <string>

#include "platform/pc/cp437.h"

namespace bench {

// Counts what curses sends for a series of screens: its output goes to a temporary file, and the
// growth of that file across each refresh is the frame's size. Curses remembers the last screen,
// so each count after the first is the cost of changing from the screen before it, and order
// matters. The result is empty if the locale or terminal cannot be set up.
std::vector<std::size_t> NcursesFrameBytes(const std::vector<const std::uint8_t*>& screens) {
    // Copied, because a later setlocale call may overwrite the string returned here.
    std::string oldLocale = std::setlocale(LC_CTYPE, nullptr);
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) return {};
    FILE* out = std::tmpfile();
    FILE* in = std::fopen("/dev/null", "r");
    // The entry says 24 lines: the screens have 25.
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    SCREEN* term = out && in ? newterm("xterm-256color", out, in) : nullptr;
    unsetenv("LINES");
    unsetenv("COLUMNS");
    std::vector<std::size_t> bytes;
    if (term != nullptr) {
        set_term(term);
        start_color();
        curs_set(0);
        // One colour pair per PC attribute; PC colour bits are blue 1,
        // green 2, red 4, curses' are red 1, green 2, blue 4.
        auto curses = [](int pc) { return (pc & 8) | (pc & 1) << 2 | (pc & 2) | (pc & 4) >> 2; };
        // Pair 0 is reserved for the default colours, hence the shift by one: attribute 0x1F
        // becomes pair 32, foreground 15 on curses colour 4.
        for (int attr = 0; attr < 256; ++attr)
            init_pair(static_cast<short>(attr + 1), static_cast<short>(curses(attr & 15)),
                      static_cast<short>(curses(attr >> 4)));
        std::fflush(out);
        // Starting here leaves setup output out of the first frame.
        long start = std::ftell(out);
        for (const std::uint8_t* cells : screens) {
            for (int i = 0; i < 2000; ++i) {
                std::string glyph = platform::Cp437ToUtf8(cells[i * 2] == 0 ? ' ' : cells[i * 2]);
                wchar_t wide[2] = {0, 0};
                // Decodes UTF-8 only because of the LC_CTYPE set above.
                std::mbtowc(&wide[0], glyph.data(), glyph.size());
                cchar_t cell;
                setcchar(&cell, wide, A_NORMAL, static_cast<short>(cells[i * 2 + 1] + 1), nullptr);
                mvadd_wch(i / 80, i % 80, &cell);
            }
            refresh();
            std::fflush(out);
            const long now = std::ftell(out);
            bytes.push_back(static_cast<std::size_t>(now - start));
            start = now;
        }
        endwin();
        delscreen(term);
    }
    if (in) std::fclose(in);
    if (out) std::fclose(out);
    std::setlocale(LC_CTYPE, oldLocale.c_str());
    return bytes;
}

}  // namespace bench
