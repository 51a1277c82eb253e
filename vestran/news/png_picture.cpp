// SPDX-License-Identifier: MIT
#include "vestran/news/png_picture.h"

#ifdef VESTRAN_HAVE_ANSILOVE
#include <ansilove.h>
#endif

namespace news {

#ifdef VESTRAN_HAVE_ANSILOVE

bool PngSupported() { return true; }

std::string PngPicture(const std::vector<CellRow>& rows, std::string& error) {
    // The cells go to libansilove as a binary screen (character and
    // attribute bytes, 80 to a row), so that the picture shows exactly the
    // cells of the page and nothing of libansilove's own reading of ANSI.
    std::vector<std::uint8_t> screen;
    screen.reserve((rows.size() + 1) * PageColumns * 2);
    for (const CellRow& row : rows)
        for (const Cell& cell : row) {
            screen.push_back(cell.Char);
            screen.push_back(cell.Attr);
        }
    if (screen.empty()) screen.assign(PageColumns * 2, 0);

    ansilove_ctx ctx{};
    ansilove_options options{};
    if (ansilove_init(&ctx, &options) != 0) {
        error = "libansilove could not start";
        return {};
    }
    ctx.buffer = screen.data();
    ctx.length = screen.size();
    options.columns = PageColumns;
    options.bits = PictureCellWidth;
    options.font = ANSILOVE_FONT_CP437;
    options.icecolors = true;  // bit 7 is a bright background, as on the program's screen
    std::string png;
    if (ansilove_binary(&ctx, &options) == 0 && ctx.png.buffer && ctx.png.length > 0)
        png.assign(reinterpret_cast<const char*>(ctx.png.buffer), static_cast<std::size_t>(ctx.png.length));
    else
        error = ansilove_error(&ctx) ? ansilove_error(&ctx) : "libansilove drew no picture";
    ctx.buffer = nullptr;  // ours, not mapped by libansilove
    ctx.length = 0;
    ansilove_clean(&ctx);
    return png;
}

#else

bool PngSupported() { return false; }

std::string PngPicture(const std::vector<CellRow>&, std::string& error) {
    error = "this build has no PNG support";
    return {};
}

#endif

}  // namespace news
