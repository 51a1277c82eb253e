// SPDX-License-Identifier: MIT
#include "vestran/app/command_line.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/pc/options.h"
#include "platform/pc/version.h"
#include "platform/terminal/charset.h"
#include "vestran/news/png_picture.h"

namespace app {

namespace {

// Turns the program's arguments into one CommandLine record, and builds the texts for help,
// version and usage errors. One table of option rows serves both jobs: ParseCommandLine derives
// the parser's option list from it and runs the matching row's Apply on the record, and HelpText
// prints the same rows. Checks report by text, where an empty string means nothing is wrong, and
// the first problem found replaces the whole record by one whose action is Invalid. Rules that
// span several options, such as those that need --compile, are applied only once every option has
// been taken in.
constexpr char UsageLines[] =
    "Usage: vestran [OPTION]...\n"
    "  or:  vestran --compile [OPTION]...\n";

// A day is as long as anybody would sensibly wait for the bulletins.
constexpr long MaxWaitSeconds = 86400;

// "0" to "86400" as typed: digits only, no sign, no blanks.
bool ParseSeconds(const std::string& text, int& seconds) {
    // Five characters are enough for 86400, and the limit keeps strtol far from overflow. Leading
    // zeros count towards it: "00060" gives 60, "000060" is refused.
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > MaxWaitSeconds) return false;
    // Written only on success, so a refused text leaves the caller's number as it was.
    seconds = static_cast<int>(value);
    return true;
}

// Starts from a fresh CommandLine, so nothing that earlier options had set survives in an invalid
// one.
CommandLine Invalid(std::string problem) {
    CommandLine line;
    line.Do = Action::Invalid;
    line.Problem = std::move(problem);
    return line;
}

// What keeps the page's address from being one a feed reader can follow:
// an absolute http or https URL of a host (a port after it, a number),
// without a fragment (the links add the bulletin's own), and without blanks
// or the characters a URL cannot hold as they are; nor with a user name or
// password, which would be published.
std::string SiteUrlProblem(const std::string& url) {
    std::string scheme;
    for (std::size_t k = 0; k < url.size() && url[k] != ':'; ++k)
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[k])));
    if ((scheme != "http" && scheme != "https") || url.compare(scheme.size(), 3, "://") != 0)
        return "it must begin with http:// or https://";
    for (const char c : url) {
        // Unsigned, because a plain char may be negative from 0x80 up and would then fall under
        // the test for blanks. Bytes from 0x80 up pass.
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == 0x7F || std::string_view("\"<>\\^`{|}").find(c) != std::string_view::npos)
            return "it holds a blank or a character a URL cannot";
        if (c == '#') return "the page's address takes no '#': each link adds its bulletin's";
    }
    // The authority: [user@]host[:port], up to the path or the query.
    const std::size_t start = scheme.size() + 3;
    const std::string authority = url.substr(start, url.find_first_of("/?", start) - start);
    // The page and the feed are public: a password in them is everyone's.
    if (authority.find('@') != std::string::npos)
        return "it holds a user name or password, which the page and the feed would publish";
    // The port keeps its leading colon throughout, so an empty one means that no colon was there
    // at all.
    std::string host = authority, port;
    if (!host.empty() && host.front() == '[') {
        // An IPv6 address, in its brackets.
        const std::size_t close = host.find(']');
        if (close == std::string::npos) return "its host is no host name or [address]";
        // The address has colons of its own, so only what follows the bracket can be the port:
        // "[::1]:80" splits into "[::1]" and ":80".
        port = host.substr(close + 1);
        host.erase(close + 1);
        if (!port.empty() && port.front() != ':') return "its host is no host name or [address]";
        // Empty brackets are cleared so that the test for a missing host below catches them as
        // well.
        if (host == "[]") host.clear();
    } else if (const std::size_t colon = host.find(':'); colon != std::string::npos) {
        // Cut at the first colon: a second one stays in the port, where the digit test refuses it.
        port = host.substr(colon);
        host.erase(colon);
    }
    if (host.empty()) return "it names no host";
    // The order matters: the length (a colon and five digits) and the digit test come before
    // std::stol, which throws on text it cannot convert or that is out of range. A lone ":" counts
    // as no port and skips the conversion, while ":65536" gets as far as the comparison and fails
    // there.
    if (port.size() > 6 || port.find_first_not_of("0123456789", 1) != std::string::npos ||
        (port.size() > 1 && std::stol(port.substr(1)) > 65535))
        return "its port is no number from 0 to 65535";
    return {};
}

// --help wins over everything, --version over the rest.
void Want(CommandLine& line, Action action) {
    // Makes the outcome independent of the order of the options: "--version --compile" and
    // "--compile --version" both end as Version, and a --help anywhere among them ends as Help.
    if (line.Do == Action::Help) return;
    if (line.Do == Action::Version && action != Action::Help) return;
    line.Do = action;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so references and
// pointers to its rows stay valid. A row's position serves as its option id in ParseCommandLine,
// and the order here is the order in the help.
const std::vector<OptionRow>& OptionRows() {
    static const std::vector<OptionRow> rows = {
        {"compile", 0, nullptr, false,
         "compile with no screen and no keys, then exit:\n"
         "purge old bulletins, write the news files, and\n"
         "print a line for each bulletin purged and for\n"
         "each news file written",
         [](CommandLine& line, const std::string&) {
             Want(line, Action::Compile);
             return std::string();
         }},
        {"quiet", 'q', nullptr, true, "with --compile: print errors only",
         [](CommandLine& line, const std::string&) {
             line.Quiet = true;
             return std::string();
         }},
        {"wait", 'w', "SECONDS", true,
         "with --compile: how long to wait for another\n"
         "vestran to let go of the bulletins (default 60)",
         [](CommandLine& line, const std::string& value) {
             // ParseSeconds leaves WaitSeconds alone when it refuses the text.
             if (ParseSeconds(value, line.WaitSeconds)) return std::string();
             return "invalid number of seconds for '--wait': '" + value + "'";
         }},
        {"home", 0, "DIR", false,
         "keep the files in DIR: the configuration, the\n"
         "bulletins, the styles, and the news files named\n"
         "without a directory (default: the directory of\n"
         "vestran's own path, or the current directory\n"
         "when started by its bare name; for a vestran in\n"
         "a system directory, $VESTRAN_HOME, else\n"
         "$XDG_DATA_HOME/vestran or ~/.local/share/vestran)",
         [](CommandLine& line, const std::string& value) {
             // With an error_code these calls report a failure by returning false instead of
             // throwing. An empty value is refused because an empty Home already stands for the
             // program's own choice.
             std::error_code error;
             if (!value.empty() && std::filesystem::is_directory(value, error)) {
                 line.Home = value;
                 return std::string();
             }
             // Something there that is no directory is told as what it is.
             if (!value.empty() && std::filesystem::exists(value, error))
                 return "the home directory '" + value + "' is not a directory";
             return "the home directory '" + value + "' does not exist";
         }},
        {"charset", 0, "NAME", false,
         "the terminal's character set, cp437 or utf-8\n"
         "(default: VESTRAN_CHARSET, else the locale's)",
         [](CommandLine& line, const std::string& value) {
             // Only checked here; the name is kept as typed and has to be looked up again by
             // whoever uses it.
             if (!platform::CharsetNamed(value))
                 return "invalid character set '" + value + "': cp437 or utf-8";
             line.Charset = value;
             return std::string();
         }},
        {"html", 0, "FILE", true,
         "with --compile: write the news as a web page to\n"
         "FILE too (HTML5, the colours of the ANSI news)",
         [](CommandLine& line, const std::string& value) {
             // An empty name would look just like an option that was never given, as HtmlFile
             // starts out empty.
             if (value.empty()) return std::string("the file name for '--html' is empty");
             line.HtmlFile = value;
             return std::string();
         }},
        {"png", 0, "FILE", true,
         "with --compile: write the news as a PNG picture\n"
         "in the PC font to FILE too",
         [](CommandLine& line, const std::string& value) {
             if (!news::PngSupported())
                 return std::string("this build has no PNG support (--png needs libansilove)");
             // The library is tried while the options are still being read, so its absence ends as
             // a usage error before any compile starts. LoadPngLibrary puts the reason into why,
             // which goes into the message.
             if (std::string why; !news::LoadPngLibrary(why))
                 return "--png needs libansilove, which cannot be loaded (" + why +
                        "): install the package " + news::PngLibraryPackage;
             if (value.empty()) return std::string("the file name for '--png' is empty");
             line.PngFile = value;
             return std::string();
         }},
        {"atom", 0, "FILE", true,
         "with --compile: write the news as an Atom feed\n"
         "to FILE too, an entry for each bulletin",
         [](CommandLine& line, const std::string& value) {
             if (value.empty()) return std::string("the file name for '--atom' is empty");
             line.AtomFile = value;
             return std::string();
         }},
        {"site-url", 0, "URL", true,
         "with --compile: the address the web page is\n"
         "published at (https://bbs.example.org/news.html),\n"
         "for the links between the feed and the page",
         [](CommandLine& line, const std::string& value) {
             if (const std::string problem = SiteUrlProblem(value); !problem.empty())
                 return "invalid address for '--site-url': '" + value + "': " + problem;
             line.SiteUrl = value;
             return std::string();
         }},
        {"post", 0, nullptr, true,
         "with --compile: post each bulletin not posted\n"
         "before as an echomail message, in a packet for\n"
         "the tosser that VESTRAN.FTN names",
         [](CommandLine& line, const std::string&) {
             line.Post = true;
             return std::string();
         }},
        {"help", 'h', nullptr, false, "display this help and exit",
         [](CommandLine& line, const std::string&) {
             Want(line, Action::Help);
             return std::string();
         }},
        {"version", 'V', nullptr, false, "output version information and exit",
         [](CommandLine& line, const std::string&) {
             Want(line, Action::Version);
             return std::string();
         }},
    };
    return rows;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    const std::vector<OptionRow>& rows = OptionRows();
    std::vector<platform::OptionEntry> specs;
    // The id is the row's index, which leads each parsed option back to its row. A row takes a
    // value exactly when it names one for the help.
    for (std::size_t i = 0; i < rows.size(); ++i)
        specs.push_back({rows[i].Long, rows[i].Short, rows[i].ValueName != nullptr, static_cast<int>(i)});
    const platform::ParsedCommandLine parsed = platform::ParseOptions(args, specs);
    if (!parsed.Problem.empty()) return Invalid(parsed.Problem);
    // vestran takes no operands, and only the first one is named.
    if (!parsed.Operands.empty()) return Invalid("extra operand '" + parsed.Operands.front() + "'");

    CommandLine line;
    // Points into the static table, so it outlives the loop.
    const OptionRow* compileOnly = nullptr;
    for (const platform::ParsedOption& option : parsed.Options) {
        const OptionRow& row = rows[static_cast<std::size_t>(option.Id)];
        // A bad value ends the parse at once, even when --help has already been taken in.
        if (const std::string problem = row.Apply(line, option.Value); !problem.empty())
            return Invalid(problem);
        // Keeps the first such option in the parser's order, which is the one the message names.
        if (row.CompileOnly && compileOnly == nullptr) compileOnly = &row;
    }
    // Checked after the loop, so --quiet may stand before --compile. Only the menu is refused:
    // "--help --quiet" still shows the help.
    if (line.Do == Action::Menu && compileOnly != nullptr)
        return Invalid(std::string("option '--") + compileOnly->Long + "' needs '--compile'");
    return line;
}

std::string HelpText() {
    std::string text = std::string(UsageLines) +
                       "Keeps a BBS's news bulletins and compiles them, through a bulletin style, into\n"
                       "ANSI, ASCII and AVATAR news files. With no option, vestran runs full-screen on\n"
                       "the terminal. Its files are in the home directory: the one --home names, or\n"
                       "else the directory of its own path, or the current directory when it is\n"
                       "started by its bare name; a vestran in a system directory (/usr/bin) never\n"
                       "keeps them there, but in $VESTRAN_HOME, else $XDG_DATA_HOME/vestran\n"
                       "(~/.local/share/vestran), made when missing.\n"
                       "\n";
    // Help texts begin after this many characters; with their limit of 52 a line ends by column
    // 78.
    constexpr std::size_t HelpColumn = 26;
    for (const OptionRow& row : OptionRows()) {
        // Both beginnings are 8 characters long, so the long names line up with or without a short
        // one.
        std::string left = row.Short != 0 ? std::string("  -") + row.Short + ", --" : std::string("      --");
        left += row.Long;
        if (row.ValueName != nullptr) left += std::string(" ") + row.ValueName;
        // At least two blanks part an option from its text. "  -w, --wait SECONDS" has 20
        // characters and gets 6 more; one of over 24 would have its text start on the next line.
        left += left.size() + 2 <= HelpColumn ? std::string(HelpColumn - left.size(), ' ')
                                              : "\n" + std::string(HelpColumn, ' ');
        text += left;
        // Each line end inside a help text is followed by the indent, so a text must not end in
        // one itself: the row's own is added after the loop.
        for (const char* c = row.Help; *c != '\0'; ++c) {
            text += *c;
            if (*c == '\n') text += std::string(HelpColumn, ' ');
        }
        text += '\n';
    }
    // The statuses are written out by hand here and have to be kept in step with the constants in
    // exit_code.
    return text +
           "\n"
           "Long options may be cut to any unique beginning (--comp for --compile).\n"
           "\n"
           "Exit status of --compile:\n"
           "   0  the news files (and the web page, picture and feed asked for) were\n"
           "      written\n"
           "  66  nothing to compile: no bulletins, or none left after the purges\n"
           "  65  --post: VESTRAN.PST is damaged; nothing was posted\n"
           "  73  a news file, the web page, the picture or the feed could not be\n"
           "      created (the others were written, and the file that could not be\n"
           "      replaced stays as it was), or the packet of --post (its bulletins\n"
           "      wait for the next run)\n"
           "  74  the report could not be written to standard output or error (the\n"
           "      compile itself went through)\n"
           "  75  the bulletins are in use by another vestran\n"
           "  78  VESTRAN.CFG is missing, not a regular file, too short, unreadable or\n"
           "      from version 1.12: start vestran once on the terminal to set it up,\n"
           "      or name the home directory that holds it with --home; or VESTRAN.FTN is\n"
           "      missing or wrong (with --post)\n"
           "  64  bad usage\n"
           "  any other: the run-time error number of an unexpected I/O error\n"
           "Without --compile: 0 after \"Quit To DOS\", 1 when the version 1.12 upgrade\n"
           "is declined, 64 on a terminal that cannot move the cursor, 69 when standard\n"
           "input and output are no terminal, 75 when another vestran has the bulletins,\n"
           "130 when Esc or Ctrl-C ended it at the notice of a terminal smaller than\n"
           "80 x 25, or the run-time error number.\n";
}

std::string VersionText() {
    // Nothing is added after the licence, so the closing line end has to come with ProgramLicence.
    return std::string("vestran (Vestran) ") + platform::ProgramVersion + "\n" + platform::ProgramLicence;
}

std::string UsageErrorText(const std::string& problem) {
    // The problem comes without program name or line end, as both are added here; UsageLines
    // brings its own line ends.
    return "vestran: " + problem + "\n" + UsageLines + "Try 'vestran --help' for more information.\n";
}

}  // namespace app
