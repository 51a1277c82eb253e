// SPDX-License-Identifier: MIT
// todays_bulletin HOME_DIR [STYLE_FILE]
//
// Prepares a copy of vestran's data for a terminal test: optionally makes
// STYLE_FILE the configured style, then adds a bulletin in front of the
// others whose subject is the current style's title and whose date is today,
// exactly as the style preview shows them. Its header in the news files is
// then the very picture that "View Bulletin Style" draws. Prints the number
// of rows that header takes.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/dos/dos.h"
#include "platform/pc/clock.h"
#include "platform/pc/runerror.h"
#include "style/dates.h"
#include "style/markup.h"
#include "style/style.h"
#include "vestran/app/load_style.h"
#include "vestran/news/writers.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace {

// Rows of the template as the preview draws it: a colour change takes its
// operand along (an attribute of 13 is no line end), a CR ends a row.
int TemplateRows(const style::StyleRecord& style) {
    std::size_t n = style::TemplateBytes(style);
    int rows = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (style.Template[i] == 0)
            ++i;
        else if (style.Template[i] == 13)
            ++rows;
    }
    return rows;
}

void ReadConfiguration() {
    platform::dos::File f;
    const std::string path = state::HomeDirectory + "VESTRAN.CFG";
    platform::CheckIo(platform::dos::Reset(f, path, sizeof(state::ConfigRecord)));
    platform::CheckIo(platform::dos::ReadRecords(f, &state::Config, 1));
    platform::CheckIo(platform::dos::Close(f));
}

int Run(const std::string& home, const char* styleFile) {
    state::HomeDirectory = home.back() == '/' ? home : home + "/";
    store::Table.SetDirectory(state::HomeDirectory);
    ReadConfiguration();
    if (styleFile != nullptr) {
        state::Config.StyleFileName = styleFile;
        state::SaveConfiguration();
    }
    app::LoadStyle();
    if (styleFile != nullptr && state::Config.StyleFileName.str() != styleFile) {
        std::fprintf(stderr, "todays_bulletin: %s is no style file\n", styleFile);
        return 1;
    }
    store::Table.LoadIndex();
    if (store::Table.Count() >= store::MaxBulletins) {
        std::fprintf(stderr, "todays_bulletin: the index is full\n");
        return 1;
    }

    platform::DosDate today = platform::GetDate();
    store::IndexEntry entry{};
    entry.Date.set(style::DateToDayNumber(today.Year, today.Month, today.Day));
    entry.Subject = state::CurrentStyle.Title.str();
    store::BulletinBody body{};
    body.Lines[0] =
        style::Colour(0x0F) + "Today's news, in the style " + state::CurrentStyle.Title.str() + ".";
    body.Lines[1] = style::Colour(0x07) + "Its header above is the one the style preview draws.";
    entry.LineCount = 2;

    (void)store::Table.Add(entry);  // there is room: a full index was refused above
    store::Table.MoveNewestToFront();
    store::Table.WriteIndex();
    store::Table.StoreBulletin(1, body);

    std::printf("%d\n", TemplateRows(state::CurrentStyle));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: todays_bulletin HOME_DIR [STYLE_FILE]\n");
        return 2;
    }
    try {
        return Run(argv[1], argc == 3 ? argv[2] : nullptr);
    } catch (const platform::RunTimeError& e) {
        std::fprintf(stderr, "todays_bulletin: DOS error %d\n", e.Code);
        return 1;
    }
}
