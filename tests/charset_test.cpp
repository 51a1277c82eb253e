// SPDX-License-Identifier: MIT
// The terminal's character set: --charset, then VESTRAN_CHARSET, then the
// locale, as a pure choice over what each of them says.
#include "platform/terminal/charset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/case_name.h"

namespace {

using platform::Charset;

struct CharsetCase {
    const char* Name;
    platform::CharsetSources Sources;
    Charset Want;
};

class ChosenCharset : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(ChosenCharset, FollowsTheFirstThatDecides) {
    EXPECT_EQ(platform::ChooseCharset(GetParam().Sources), GetParam().Want);
}

// Option, Variable, LcAll, LcCtype, Lang, LocaleCodeset.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ChosenCharset, ::testing::Values(
    CharsetCase{"NothingSet", {"", "", "", "", "", "ANSI_X3.4-1968"}, Charset::Cp437},
    CharsetCase{"LangUtf8", {"", "", "", "", "en_US.UTF-8", ""}, Charset::Utf8},
    CharsetCase{"LangUtf8LowerCase", {"", "", "", "", "C.utf8", ""}, Charset::Utf8},
    CharsetCase{"LcAllBeforeLang", {"", "", "C", "", "en_US.UTF-8", "ANSI_X3.4-1968"}, Charset::Cp437},
    CharsetCase{"LcCtypeBeforeLang", {"", "", "", "de_DE.UTF-8", "C", ""}, Charset::Utf8},
    CharsetCase{"NameWithoutCodesetAsksTheLocale", {"", "", "", "", "de_DE", "ISO-8859-1"}, Charset::Cp437},
    CharsetCase{"NameWithoutCodesetInAUtf8Locale", {"", "", "", "", "en_DK", "UTF-8"}, Charset::Utf8},
    CharsetCase{"VariableOverridesUtf8Locale", {"", "cp437", "", "", "en_US.UTF-8", "UTF-8"}, Charset::Cp437},
    CharsetCase{"VariableOverridesCLocale", {"", "UTF-8", "C", "", "", "ANSI_X3.4-1968"}, Charset::Utf8},
    CharsetCase{"UnknownVariableIsPassedOver", {"", "latin1", "", "", "en_US.UTF-8", ""}, Charset::Utf8},
    CharsetCase{"OptionOverridesVariable", {"utf8", "cp437", "", "", "C", ""}, Charset::Utf8},
    CharsetCase{"OptionOverridesLocale", {"CP437", "", "en_US.UTF-8", "", "", "UTF-8"}, Charset::Cp437}),
    testsupport::CaseName());
// clang-format on

TEST(CharsetNamed, TakesTheTwoNamesInAnyCaseAndNothingElse) {
    EXPECT_EQ(platform::CharsetNamed("cp437"), Charset::Cp437);
    EXPECT_EQ(platform::CharsetNamed("CP437"), Charset::Cp437);
    EXPECT_EQ(platform::CharsetNamed("utf-8"), Charset::Utf8);
    EXPECT_EQ(platform::CharsetNamed("UTF8"), Charset::Utf8);
    for (const char* other : {"", "latin1", "utf-16", "cp850", "utf-8 "})
        EXPECT_FALSE(platform::CharsetNamed(other)) << other;
}

}  // namespace

namespace {

// The program's choice reads --charset and the process's environment.
TEST(TerminalCharset, TakesTheOptionAndTheVariableOverTheLocale) {
    struct Saved {
        const char* Name;
        bool Was;
        std::string Value;
        explicit Saved(const char* name) : Name(name), Was(std::getenv(name) != nullptr) {
            if (Was) Value = std::getenv(name);
        }
        ~Saved() { Was ? setenv(Name, Value.c_str(), 1) : unsetenv(Name); }
    } lcAll("LC_ALL"), variable("VESTRAN_CHARSET");
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("VESTRAN_CHARSET");
    platform::SetCharsetOption("");
    EXPECT_EQ(platform::TerminalCharset(), Charset::Utf8);
    setenv("VESTRAN_CHARSET", "cp437", 1);
    EXPECT_EQ(platform::TerminalCharset(), Charset::Cp437);
    EXPECT_EQ(platform::CharsetVariableProblem("vestran"), "");
    platform::SetCharsetOption("utf-8");
    EXPECT_EQ(platform::TerminalCharset(), Charset::Utf8);
    platform::SetCharsetOption("");
    // A value that names no character set is said at the start, and the
    // locale decides.
    setenv("VESTRAN_CHARSET", "bogus", 1);
    EXPECT_EQ(platform::TerminalCharset(), Charset::Utf8);
    EXPECT_EQ(platform::CharsetVariableProblem("vestran"),
              "vestran: VESTRAN_CHARSET=bogus is neither cp437 nor utf-8: the locale decides\n");
}

}  // namespace
