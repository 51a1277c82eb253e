// The compile run: purges old and surplus bulletins, then writes every
// bulletin, newest first, through the current style into the ANSI, ASCII and
// AVATAR news files, showing its progress in a small window.
#pragma once

#include <string>
#include <string_view>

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

// The purges, with today's day number. By count deletes the oldest bulletin
// once when there are more than maximum (0 = no limit); by age deletes every
// bulletin older than daysOld days (0 = never).
void PurgeByCount(int maximum);
void PurgeByAge(int daysOld, style::DayNumber today);

}  // namespace news
