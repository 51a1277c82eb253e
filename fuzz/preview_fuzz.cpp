// Style previews of a style record read from a file: PreviewTemplate with
// any record (a TemplateLength past the record's 1025 template bytes among
// them), then the whole-screen PreviewStyle, ShowPauseString and
// ViewBulletinStyle with that record as the current style.
//
// Input: the 1180-byte style record, the preview's date and NewestDate (4
// bytes each), the cursor's starting column and row (a byte each), the BBS
// name (one-byte length, bytes) and the sample subject (the rest).
#include <string>

#include "compiler/select_style.h"
#include "compiler/style.h"
#include "fuzz/support.h"
#include "platform/console.h"
#include "platform/scripted.h"
#include "shell/config.h"
#include "store/bulletins.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ResetProgramState();
    fuzz::Input in{data, size};
    const compiler::StyleRecord style = in.Record<compiler::StyleRecord>();
    const auto date = static_cast<compiler::DayNumber>(in.Long());
    store::NewestDate = static_cast<compiler::DayNumber>(in.Long());
    const int column = 1 + in.Byte() % 80;
    const int row = 1 + in.Byte() % 25;
    shell::Config.BbsName = in.Chunk8();
    const std::string subject = in.Rest();

    const compiler::CalendarDate today = compiler::DayNumberToDate(date);
    shell::Today = platform::DosDate{today.Year, today.Month, today.Day, today.DayOfWeek};

    platform::ScriptedFrontEnd fe;
    for (int k = 0; k < 3; ++k) fe.AddKey(' ');

    platform::console::GotoXY(column, row);
    compiler::PreviewTemplate(style, subject, date);
    compiler::PreviewStyle(style);
    compiler::CurrentStyle = style;
    compiler::ShowPauseString();
    compiler::ViewBulletinStyle();
    // Each of the three waited for its key, and for nothing more.
    FUZZ_CHECK(fe.KeysLeft() == 0);
    return 0;
}
