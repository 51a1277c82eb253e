// SPDX-License-Identifier: MIT
// vestran's command line as getopt_long reads it: short and long forms,
// unique prefixes, values in both forms, and the GNU texts of its mistakes.
#include "vestran/app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_name.h"

namespace {

using app::Action;

struct LineCase {
    const char* Name;
    std::vector<std::string> Args;
    Action Do;
    bool Quiet = false;
    int Wait = 60;
    std::string Problem = {};  // for Invalid: the whole text
    std::string Home = {}, Charset = {};
};

class ParsedLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ParsedLine, IsReadAsGetoptReadsIt) {
    const LineCase& c = GetParam();
    const app::CommandLine line = app::ParseCommandLine(c.Args);
    EXPECT_EQ(line.Do, c.Do);
    EXPECT_EQ(line.Problem, c.Problem);
    if (c.Do == Action::Invalid) return;
    EXPECT_EQ(line.Quiet, c.Quiet);
    EXPECT_EQ(line.WaitSeconds, c.Wait);
    EXPECT_EQ(line.Home, c.Home);
    EXPECT_EQ(line.Charset, c.Charset);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ParsedLine, ::testing::Values(
    LineCase{"Nothing", {}, Action::Menu},
    LineCase{"Compile", {"--compile"}, Action::Compile},
    LineCase{"ShortQuietAndWait", {"--compile", "-q", "-w", "5"}, Action::Compile, true, 5},
    LineCase{"ShortCluster", {"--compile", "-qw5"}, Action::Compile, true, 5},
    LineCase{"LongWaitWithEquals", {"--compile", "--wait=0"}, Action::Compile, false, 0},
    LineCase{"OptionsInAnyOrder", {"--wait", "86400", "--quiet", "--compile"}, Action::Compile, true, 86400},
    LineCase{"Prefixes", {"--comp", "--qu", "--wa=7"}, Action::Compile, true, 7},
    LineCase{"HelpWinsOverAll", {"--compile", "--version", "-h"}, Action::Help},
    LineCase{"PrefixOfHelp", {"--he"}, Action::Help},
    LineCase{"VersionWinsOverCompile", {"--compile", "-V"}, Action::Version},
    LineCase{"LongVersion", {"--vers"}, Action::Version},
    LineCase{"UnknownLong", {"--compile", "--frobnicate"}, Action::Invalid, false, 60,
             "unrecognized option '--frobnicate'"},
    LineCase{"UnknownShort", {"-x"}, Action::Invalid, false, 60, "invalid option -- 'x'"},
    LineCase{"ShortWaitWithoutValue", {"--compile", "-w"}, Action::Invalid, false, 60,
             "option requires an argument -- 'w'"},
    LineCase{"LongWaitWithoutValue", {"--compile", "--wait"}, Action::Invalid, false, 60,
             "option '--wait' requires an argument"},
    LineCase{"ValueForAFlag", {"--compile=yes"}, Action::Invalid, false, 60,
             "option '--compile' doesn't allow an argument"},
    LineCase{"BadSeconds", {"--compile", "--wait", "ten"}, Action::Invalid, false, 60,
             "invalid number of seconds for '--wait': 'ten'"},
    LineCase{"SignedSeconds", {"--compile", "-w", "+5"}, Action::Invalid, false, 60,
             "invalid number of seconds for '--wait': '+5'"},
    LineCase{"PastADay", {"--compile", "--wait", "86401"}, Action::Invalid, false, 60,
             "invalid number of seconds for '--wait': '86401'"},
    LineCase{"AnOperand", {"--compile", "news"}, Action::Invalid, false, 60, "extra operand 'news'"},
    LineCase{"OperandAfterDoubleDash", {"--compile", "--", "--quiet"}, Action::Invalid, false, 60,
             "extra operand '--quiet'"},
    LineCase{"QuietAlone", {"-q"}, Action::Invalid, false, 60, "option '--quiet' needs '--compile'"},
    LineCase{"WaitAlone", {"--wait=3"}, Action::Invalid, false, 60, "option '--wait' needs '--compile'"},
    LineCase{"HomeForTheMenu", {"--home", "/"}, Action::Menu, false, 60, "", "/"},
    LineCase{"HomeForTheCompile", {"--compile", "--hom=/tmp"}, Action::Compile, false, 60, "", "/tmp"},
    LineCase{"HomeThatIsNoDirectory", {"--home", "/no/such/dir"}, Action::Invalid, false, 60,
             "the home directory '/no/such/dir' does not exist"},
    LineCase{"HomeThatIsAFile", {"--home", "/dev/null"}, Action::Invalid, false, 60,
             "the home directory '/dev/null' is not a directory"},
    LineCase{"HomeEmpty", {"--home="}, Action::Invalid, false, 60, "the home directory '' does not exist"},
    LineCase{"PrefixOfTwo", {"--h"}, Action::Invalid, false, 60,
             "option '--h' is ambiguous; possibilities: '--home' '--html' '--help'"},
    LineCase{"CharsetUtf8", {"--charset", "UTF-8"}, Action::Menu, false, 60, "", "", "UTF-8"},
    LineCase{"CharsetCp437", {"--compile", "--ch=cp437"}, Action::Compile, false, 60, "", "", "cp437"},
    LineCase{"CharsetUnknown", {"--charset", "latin1"}, Action::Invalid, false, 60,
             "invalid character set 'latin1': cp437 or utf-8"}),
    testsupport::CaseName());
// clang-format on

// The page's address is one a feed reader can follow, kept as typed; what
// cannot be one is refused with the reason.
TEST(SiteUrl, AnAbsoluteWebAddressAsTyped) {
    for (const std::string url :
         {"https://bbs.example.org/news.html", "HTTP://bbs.example.org:8080/n?lang=en",
          "https://bbs.example.org", "https://café.example/nouvelles.html",
          "http://[2001:db8::1]:8080/board/", "https://bbs.example.org?lang=en", "http://h.org:/n"}) {
        const app::CommandLine line =
            app::ParseCommandLine({"--compile", "--site-url", url, "--atom", "n.atom"});
        EXPECT_EQ(line.Problem, "") << url;
        EXPECT_EQ(line.SiteUrl, url);
        EXPECT_EQ(line.AtomFile, "n.atom");
    }
    const struct {
        const char* Url;
        const char* Why;
    } refused[] = {
        {"bbs.example.org/news.html", "it must begin with http:// or https://"},
        {"file:///var/www/news.html", "it must begin with http:// or https://"},
        {"javascript:alert(1)", "it must begin with http:// or https://"},
        {"https:///news.html", "it names no host"},
        {"https://", "it names no host"},
        {"https://:8080/news.html", "it names no host"},
        {"http://[]/news.html", "it names no host"},
        {"https://sysop:secret@bbs.example.org/news.html",
         "it holds a user name or password, which the page and the feed would publish"},
        {"https://bbs.example.org:https/news.html", "its port is no number from 0 to 65535"},
        {"https://bbs.example.org:65536", "its port is no number from 0 to 65535"},
        {"http://2001:db8::1/news.html", "its port is no number from 0 to 65535"},
        {"http://[2001:db8::1/news.html", "its host is no host name or [address]"},
        {"http://[2001:db8::1]8080/news.html", "its host is no host name or [address]"},
        {"https://bbs.example.org/my news.html", "it holds a blank or a character a URL cannot"},
        {"https://bbs.example.org/\"><script>", "it holds a blank or a character a URL cannot"},
        {"https://bbs.example.org/news.html\t", "it holds a blank or a character a URL cannot"},
        {"https://bbs.example.org/news.html#top",
         "the page's address takes no '#': each link adds its bulletin's"},
    };
    for (const auto& c : refused) {
        const app::CommandLine line = app::ParseCommandLine({"--compile", "--site-url", c.Url});
        EXPECT_EQ(line.Do, Action::Invalid) << c.Url;
        EXPECT_EQ(line.Problem, std::string("invalid address for '--site-url': '") + c.Url + "': " + c.Why);
    }
    EXPECT_EQ(app::ParseCommandLine({"--atom", "n.atom"}).Problem, "option '--atom' needs '--compile'");
    EXPECT_EQ(app::ParseCommandLine({"--compile", "--atom="}).Problem, "the file name for '--atom' is empty");
}

// Every row of the table is in --help, with its short form where it has one.
TEST(HelpText, ListsEveryOption) {
    const std::string help = app::HelpText();
    for (const app::OptionRow& row : app::OptionRows()) {
        std::string shown = std::string("--") + row.Long;
        if (row.ValueName != nullptr) shown += std::string(" ") + row.ValueName;
        if (row.Short != 0) shown = std::string("-") + row.Short + ", " + shown;
        EXPECT_NE(help.find("  " + shown + " "), std::string::npos) << shown;
    }
    for (const std::string line : {"Usage: vestran [OPTION]...", "  or:  vestran --compile [OPTION]..."})
        EXPECT_NE(help.find(line), std::string::npos) << line;
}

}  // namespace
