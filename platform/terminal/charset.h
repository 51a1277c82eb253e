// SPDX-License-Identifier: MIT
// What the terminal is sent and read in: code page 437 as it is (a BBS
// terminal, a DOS console) or UTF-8. The locale decides, unless --charset or
// VESTRAN_CHARSET says otherwise: a BBS terminal reached through a UTF-8
// locale, or the reverse.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class Charset { Cp437, Utf8 };

// "cp437" or "utf-8" (also "CP437", "utf8", "UTF-8"); nothing for any other.
std::optional<Charset> CharsetNamed(std::string_view name);

// What decides, each empty when not set.
struct CharsetSources {
    std::string Option;    // --charset
    std::string Variable;  // VESTRAN_CHARSET
    std::string LcAll, LcCtype, Lang;
    std::string LocaleCodeset;  // the code set of the locale the environment names
};

// The choice, in this order: --charset, then VESTRAN_CHARSET (when it names
// a character set: another value is passed over), then the locale: the
// first of LC_ALL, LC_CTYPE and LANG that is set, when it names UTF-8, else
// the code set of the locale it names ("de_DE" has none in its name).
Charset ChooseCharset(const CharsetSources& sources);

// The program's choice: --charset's value (set before the terminal is
// started; empty: none) with the environment of the process.
void SetCharsetOption(std::string name);
Charset TerminalCharset();
// What decides for the program, the locale's code set included: for a
// caller that asks both what is chosen and whether anything decides.
CharsetSources TerminalCharsetSources();
// True when nothing decides: neither --charset nor VESTRAN_CHARSET names a
// character set and the locale names none either (C, POSIX, none set, or
// one the system does not have): only the terminal can tell then.
bool CharsetUndecided(const CharsetSources& sources);
// What is wrong with VESTRAN_CHARSET, for the program to say at its start:
// "PROGRAM: VESTRAN_CHARSET=x is neither cp437 nor utf-8: ..."; empty when
// it is not set or names a character set.
std::string CharsetVariableProblem(const std::string& program);

}  // namespace platform
