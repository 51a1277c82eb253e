// SPDX-License-Identifier: MIT
// Style previews of a style record read from a file: PreviewTemplate with
// any record (a TemplateLength past the record's 1025 template bytes among
// them), then the whole-screen PreviewStyle, ShowPauseString and
// ViewBulletinStyle with that record as the current style.
//
// Input: the 1180-byte style record, the preview's date and NewestDate (4
// bytes each), the cursor's starting column and row (a byte each), the BBS
// name (one-byte length, bytes) and the sample subject (the rest).
#include <string>

#include "fuzz/support.h"
#include "platform/pc/console.h"
#include "style/preview.h"
#include "style/style.h"
#include "testing/scripted.h"
#include "vestran/app/style_menu.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testkit::ResetProgramState();
    fuzz::Input in{data, size};
    const style::StyleRecord style = in.Record<style::StyleRecord>();
    const auto date = static_cast<style::DayNumber>(in.Long());
    store::Table.SetNewestDate(static_cast<style::DayNumber>(in.Long()));
    const int column = 1 + in.Byte() % 80;
    const int row = 1 + in.Byte() % 25;
    state::Config.BbsName = in.Chunk8();
    const std::string subject = in.Rest();

    const style::CalendarDate today = style::DayNumberToDate(date);
    state::Today = platform::DosDate{today.Year, today.Month, today.Day, today.DayOfWeek};

    testkit::ScriptedFrontEnd fe;
    for (int k = 0; k < 3; ++k) fe.AddKey(' ');

    platform::console::GotoXY(column, row);
    const std::string board = state::Config.BbsName.str();
    style::PreviewTemplate(style, {subject, date, board, store::Table.NewestDate()});
    app::PreviewStyle(style);
    state::CurrentStyle = style;
    app::ShowPauseString();
    app::ViewBulletinStyle();
    // Each of the three waited for its key, and for nothing more.
    FUZZ_CHECK(fe.KeysLeft() == 0);
    return 0;
}
