// SPDX-License-Identifier: MIT
#include "platform/terminal/charset.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

namespace platform {

namespace {

// "UTF-8", "utf8", "en_US.UTF-8", "C.utf8": blanks of '-' and '_' aside,
// any case.
bool NamesUtf8(std::string_view value) {
    std::string v;
    for (char c : value) {
        if (c == '-' || c == '_') continue;
        v += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return v.find("utf8") != std::string::npos;
}

std::string Lower(std::string_view text) {
    std::string v;
    for (char c : text) v += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return v;
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The code set of the locale the environment names, without changing the
// program's own locale.
std::string EnvironmentCodeset() {
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) return {};
    std::string codeset = nl_langinfo_l(CODESET, loc);
    freelocale(loc);
    return codeset;
}

std::string& OptionValue() {
    static std::string value;
    return value;
}

// --charset and the environment, without the locale's code set.
CharsetSources NamedSources() {
    return {OptionValue(), Env("VESTRAN_CHARSET"), Env("LC_ALL"), Env("LC_CTYPE"), Env("LANG"), {}};
}

// The first of LC_ALL, LC_CTYPE and LANG that is set, as for setlocale;
// nothing when none is.
const std::string* LocaleVariable(const CharsetSources& sources) {
    for (const std::string* name : {&sources.LcAll, &sources.LcCtype, &sources.Lang})
        if (!name->empty()) return name;
    return nullptr;
}

}  // namespace

std::optional<Charset> CharsetNamed(std::string_view name) {
    const std::string v = Lower(name);
    if (v == "cp437") return Charset::Cp437;
    if (v == "utf-8" || v == "utf8") return Charset::Utf8;
    return std::nullopt;
}

Charset ChooseCharset(const CharsetSources& sources) {
    for (const std::string* chosen : {&sources.Option, &sources.Variable})
        if (const auto charset = CharsetNamed(*chosen)) return *charset;
    if (const std::string* name = LocaleVariable(sources); name && NamesUtf8(*name)) return Charset::Utf8;
    return NamesUtf8(sources.LocaleCodeset) ? Charset::Utf8 : Charset::Cp437;
}

void SetCharsetOption(std::string name) { OptionValue() = std::move(name); }

Charset TerminalCharset() {
    CharsetSources sources = NamedSources();
    // The locale is asked only when nothing before it decided.
    if (!CharsetNamed(sources.Option) && !CharsetNamed(sources.Variable))
        sources.LocaleCodeset = EnvironmentCodeset();
    return ChooseCharset(sources);
}

bool CharsetUndecided(const CharsetSources& sources) {
    if (CharsetNamed(sources.Option) || CharsetNamed(sources.Variable)) return false;
    if (const std::string* name = LocaleVariable(sources); name && NamesUtf8(*name)) return false;
    // C's code set is plain ASCII, which names nothing a terminal shows.
    const std::string codeset = Lower(sources.LocaleCodeset);
    return codeset.empty() || codeset == "ansi_x3.4-1968" || codeset == "ascii" || codeset == "us-ascii";
}

CharsetSources TerminalCharsetSources() {
    CharsetSources sources = NamedSources();
    sources.LocaleCodeset = EnvironmentCodeset();
    return sources;
}

std::string CharsetVariableProblem(const std::string& program) {
    const std::string named = Env("VESTRAN_CHARSET");
    if (named.empty() || CharsetNamed(named)) return {};
    return program + ": VESTRAN_CHARSET=" + named + " is neither cp437 nor utf-8: the locale decides\n";
}

}  // namespace platform
