// The compile run: purges old and surplus bulletins, then writes every
// bulletin, newest first, through the current style into the ANSI, ASCII and
// AVATAR news files, showing its progress in a small window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vestran/news/writers.h"

namespace news {

// The whole run; returns after the closing key press. The news files are
// replaced only when everything was written: a run that cannot create an
// output or fails midway leaves the previous files as they were.
void CompileBulletins();

// Visible width in columns of a template line once expanded, for a style and
// a board name (the one-argument form uses the current ones).
int MeasureTemplateLine(std::string_view line, const style::StyleRecord& style, std::string_view bbsName);
int MeasureTemplateLine(std::string_view line);

// Copies an ANSI header file into the enabled outputs, dropping what would
// clear or reposition the caller's screen and turning cursor moves into
// blanks for the ASCII output. Leaves the current attribute at 7.
void IncludeHeaderFile(NewsOutputs& out, const std::string& path);
// The header of the home directory, VESTRAN.HDR.
void IncludeHeaderFile(NewsOutputs& out);

// The style's header template for the bulletin out.Bulletin.
void WriteTemplateHeader(NewsOutputs& out);
// After a line of exactly 80 columns the terminal has wrapped already: ANSI
// and AVATAR step back up so that the line end does not leave an empty row.
void WriteWrapFixUp(NewsOutputs& out);

// A bulletin a purge deleted, as it was.
enum class PurgeReason { TooMany, TooOld };
struct PurgedBulletin {
    style::DayNumber Date;
    std::string Subject;
    PurgeReason Reason;
};
// Told of each bulletin just before it is deleted.
using PurgeListener = std::function<void(const PurgedBulletin&)>;

// True when a file name names one of the program's own files (its
// configuration, bulletins, header, lock, styles, old data or the program
// itself): no news file or exported text may take its place.
bool IsOwnFile(const std::string& name);

// The purges, with today's day number. By count deletes the oldest bulletin
// once when there are more than maximum (0 = no limit); by age deletes every
// bulletin older than daysOld days (0 = never).
void PurgeByCount(int maximum, const PurgeListener& onPurge = {});
void PurgeByAge(int daysOld, style::DayNumber today, const PurgeListener& onPurge = {});

// One news file of a compile run without a screen: written (Error 0, Bytes
// its size), or not created (Error the DOS error; the previous file stays).
struct NewsFileResult {
    std::string Name;  // as configured
    int Error = 0;
    std::uint64_t Bytes = 0;
};
struct UnattendedCompile {
    int Bulletins = 0;  // compiled; 0: nothing to compile, no file touched
    std::vector<NewsFileResult> Files;
};

// The compile run with no screen and no keys, for scripts: the same purges
// and the same bytes as CompileBulletins, but an output that cannot be
// created leaves only itself out. Other I/O errors end the run through
// RunError, with every news file as it was.
UnattendedCompile CompileWithoutScreen(const PurgeListener& onPurge);

}  // namespace news
