// SPDX-License-Identifier: MIT
#include "vestran/news/png_picture.h"

#ifdef VESTRAN_HAVE_ANSILOVE
#include <ansilove.h>
#include <dlfcn.h>
#endif

namespace news {

#ifdef VESTRAN_HAVE_ANSILOVE

namespace {

// libansilove, with libgd and the image codecs under it, is loaded only
// when a picture is asked for: a terminal program, and a compile without
// --png, start without any of them.
struct Ansilove {
    decltype(&::ansilove_init) Init = nullptr;
    decltype(&::ansilove_binary) Binary = nullptr;
    decltype(&::ansilove_error) Error = nullptr;
    decltype(&::ansilove_clean) Clean = nullptr;
    std::string Why;  // why it could not be loaded; empty when it was
    bool Tried = false;
};

Ansilove& Library() {
    static Ansilove library;
    if (library.Tried) return library;
    library.Tried = true;
    // The name the build was linked against's soname; never a name from
    // outside the program.
    void* handle = dlopen(VESTRAN_ANSILOVE_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        library.Why = why ? why : VESTRAN_ANSILOVE_SONAME " could not be loaded";
        return library;
    }
    library.Init = reinterpret_cast<decltype(library.Init)>(dlsym(handle, "ansilove_init"));
    library.Binary = reinterpret_cast<decltype(library.Binary)>(dlsym(handle, "ansilove_binary"));
    library.Error = reinterpret_cast<decltype(library.Error)>(dlsym(handle, "ansilove_error"));
    library.Clean = reinterpret_cast<decltype(library.Clean)>(dlsym(handle, "ansilove_clean"));
    if (!library.Init || !library.Binary || !library.Error || !library.Clean)
        library.Why = VESTRAN_ANSILOVE_SONAME " lacks the calls this program makes";
    return library;
}

}  // namespace

bool PngSupported() { return true; }

bool LoadPngLibrary(std::string& why) {
    why = Library().Why;
    return why.empty();
}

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

    const Ansilove& lib = Library();
    if (!lib.Why.empty()) {
        error = lib.Why;
        return {};
    }
    ansilove_ctx ctx{};
    ansilove_options options{};
    if (lib.Init(&ctx, &options) != 0) {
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
    if (lib.Binary(&ctx, &options) == 0 && ctx.png.buffer && ctx.png.length > 0)
        png.assign(reinterpret_cast<const char*>(ctx.png.buffer), static_cast<std::size_t>(ctx.png.length));
    else
        error = lib.Error(&ctx) ? lib.Error(&ctx) : "libansilove drew no picture";
    ctx.buffer = nullptr;  // ours, not mapped by libansilove
    ctx.length = 0;
    lib.Clean(&ctx);
    return png;
}

#else

bool PngSupported() { return false; }

bool LoadPngLibrary(std::string& why) {
    why = "this build has no PNG support";
    return false;
}

std::string PngPicture(const std::vector<CellRow>&, std::string& error) {
    error = "this build has no PNG support";
    return {};
}

#endif

}  // namespace news
