// SPDX-License-Identifier: MIT
// make_demo SOURCE_DIR OUTPUT_DIR
//
// Builds the demo data set from its readable sources (examples/): the
// configuration, the styles and the bulletins, written with the program's
// own record types and, for the bulletins, through the store itself, so the
// files are exactly what vestran would have written.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/pc/cp437.h"
#include "platform/pc/runerror.h"
#include "style/dates.h"
#include "style/markup.h"
#include "style/style.h"
#include "vestran/news/template.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace fs = std::filesystem;

namespace {

// Rebuilds the output directory from text sources: first the configuration, then the styles, then
// the bulletins. ReadSource splits a file into fields and text; Field, Number, Flag and Date fetch
// checked values, and ToCp437, ConfigValue and Markup turn UTF-8 into the bytes to be stored. Put
// then guards the length of each fixed-size string. MakeConfig must run before MakeStyle, because
// it sets state::Config, whose BbsName goes into measuring the template lines. A fault in a source
// is thrown as SourceError with its place and ends the run in main.
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A source file: "Field: value" lines, then, after a line that is only
// "Body:" or "Template:", the text lines as written.
struct Source {
    std::string Name;
    // Keyed by the trimmed field name; when a name is repeated, the later line wins.
    std::map<std::string, std::string> Fields;
    std::vector<std::string> Text;
    // Set by the marker line itself, so it can be true while Text is empty.
    bool HasText = false;
};

// Strips spaces and tabs at both ends. A string of nothing else gives an empty one, and that case
// must leave early, as there is no first character to cut from.
std::string Trim(std::string_view s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    std::size_t e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

// Reads in two modes: fields until the marker line, then raw text to the end of the file. Nothing
// switches back, so all fields must stand above the marker.
Source ReadSource(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SourceError("cannot read " + path.string());
    Source src;
    src.Name = path.filename().string();
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Text is kept untrimmed, so indents survive, and a line that starts with # or looks like
        // a field is plain text here.
        if (src.HasText) {
            src.Text.push_back(line);
            continue;
        }
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        if (t == "Body:" || t == "Template:") {
            src.HasText = true;
            continue;
        }
        std::size_t colon = t.find(':');
        // Only the first colon splits, so a value may hold more of them: "Title: News: today"
        // gives "News: today".
        if (colon == std::string::npos) throw SourceError(src.Name + ": not a field: " + t);
        src.Fields[Trim(t.substr(0, colon))] = Trim(t.substr(colon + 1));
    }
    // Blank lines at the end of a text are not part of it.
    while (!src.Text.empty() && Trim(src.Text.back()).empty()) src.Text.pop_back();
    return src;
}

// A missing line is an error, but a line with nothing after the colon gives an empty string.
std::string Field(const Source& src, const std::string& name) {
    auto it = src.Fields.find(name);
    if (it == src.Fields.end()) throw SourceError(src.Name + ": no " + name + " line");
    return it->second;
}

// The bounds are inclusive. Callers that narrow the result to one byte rely on them to keep the
// value within it.
int Number(const Source& src, const std::string& name, int low, int high) {
    std::string text = Field(src, name);
    std::size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // stoi stops at the first character it cannot use, so used is compared with the whole length:
    // "12x" uses 2 of 3 characters and is refused. Text without a number, or one too large for an
    // int, arrives here with used at 0.
    if (used == 0 || used != text.size() || value < low || value > high) {
        throw SourceError(src.Name + ": " + name + " must be a number from " + std::to_string(low) + " to " +
                          std::to_string(high));
    }
    return value;
}

// Only lower-case yes and no count; anything else is an error, not a silent no.
bool Flag(const Source& src, const std::string& name) {
    std::string v = Field(src, name);
    if (v == "yes") return true;
    if (v == "no") return false;
    throw SourceError(src.Name + ": " + name + " must be yes or no");
}

style::DayNumber Date(const Source& src, const std::string& name) {
    std::string v = Field(src, name);
    int y = 0, m = 0, d = 0;
    char extra = 0;
    // The last %c is there to catch leftovers. "1991-05-17" fills three values and passes, while
    // "1991-05-17x" fills four and is refused.
    if (std::sscanf(v.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &extra) != 3 || m < 1 || m > 12 || d < 1 ||
        d > 31) {
        throw SourceError(src.Name + ": " + name + " must be a date YYYY-MM-DD");
    }
    return style::DateToDayNumber(y, m, d);
}

// Code page 437 bytes of UTF-8 text; a character the code page lacks is an
// error, not a silent "?".
std::string ToCp437(std::string_view utf8, const std::string& where) {
    std::string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp = platform::DecodeUtf8(utf8, pos);
        int byte = platform::UnicodeToCp437(cp);
        if (cp == 0xFFFD || byte < 0) throw SourceError(where + ": a character outside code page 437");
        out += static_cast<char>(byte);
    }
    return out;
}

// Plain values of the configuration: "\xNN" writes the byte NN as it is.
std::string ConfigValue(std::string_view text, const std::string& where) {
    std::string out;
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
            // What came before the escape must go out first, or the bytes would change places.
            out += ToCp437(plain, where);
            plain.clear();
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 2, 2)), nullptr, 16));
            // With the loop's own step this passes all four characters of the escape.
            i += 3;
            continue;
        }
        plain += text[i];
    }
    return out + ToCp437(plain, where);
}

// The position in the table is the colour's number in an attribute byte, so the order must not
// change.
const char* const ColourNames[16] = {
    "black",    "blue",      "green",      "cyan",      "red",      "magenta",      "brown",  "lightgrey",
    "darkgrey", "lightblue", "lightgreen", "lightcyan", "lightred", "lightmagenta", "yellow", "white"};

// Names must match exactly, in lower case; -1 stands for an unknown one.
int ColourNumber(const std::string& name) {
    for (int i = 0; i < 16; ++i) {
        if (name == ColourNames[i]) return i;
    }
    return -1;
}

// Upper case only, so "1f" is taken for a colour name and refused.
bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// "lightcyan", "white on blue" or "1F".
int Attribute(const std::string& code, const std::string& where) {
    if (code.size() == 2 && IsHex(code[0]) && IsHex(code[1])) return std::stoi(code, nullptr, 16);
    std::size_t on = code.find(" on ");
    int fg = ColourNumber(on == std::string::npos ? code : code.substr(0, on));
    int bg = on == std::string::npos ? 0 : ColourNumber(code.substr(on + 4));
    if (fg < 0 || bg < 0) throw SourceError(where + ": unknown colour {" + code + "}");
    return bg * 16 + fg;
}

// The readable notation to colour markup: "{colour}" a colour change,
// "{N*c}" a repeated character, "{{" a brace; everything else is text.
std::string Markup(std::string_view text, const std::string& where) {
    std::string out;
    std::string plain;
    auto flush = [&] {
        out += ToCp437(plain, where);
        plain.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') {
            plain += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '{') {
            plain += '{';
            ++i;
            continue;
        }
        std::size_t close = text.find('}', i);
        if (close == std::string_view::npos) throw SourceError(where + ": an unclosed {");
        std::string code(text.substr(i + 1, close - i - 1));
        // Text before the code must be written before the code's own bytes.
        flush();
        std::size_t star = code.find('*');
        if (star != std::string::npos && star > 0) {
            int count = std::stoi(code.substr(0, star));
            // Converted before it is measured: a line-drawing character takes several bytes in
            // UTF-8 but one in CP437, so the size test counts characters.
            std::string ch = ToCp437(code.substr(star + 1), where);
            if (ch.size() != 1 || count < 0)
                throw SourceError(where + ": {" + code + "} repeats one character");
            out += std::string(static_cast<std::size_t>(count), ch[0]);
        } else {
            out += style::Colour(static_cast<std::uint8_t>(Attribute(code, where)));
        }
        i = close;
    }
    flush();
    return out;
}

// Columns a body line takes in the editor: colour changes take none, a
// blank run its count.
int BodyColumns(const std::string& markup) {
    int columns = 0;
    for (std::size_t i = 0; i < markup.size(); ++i) {
        if (markup[i] == '\0') {
            // The byte after 00h belongs to the colour change and is skipped unseen, so it cannot
            // be counted or taken for the start of a blank run.
            ++i;
        } else if (markup[i] == '|' && i + 3 < markup.size() && markup[i + 1] == 'F' &&
                   std::isdigit(static_cast<unsigned char>(markup[i + 2])) &&
                   std::isdigit(static_cast<unsigned char>(markup[i + 3]))) {
            columns += (markup[i + 2] - '0') * 10 + (markup[i + 3] - '0');
            i += 3;
        } else {
            ++columns;
        }
    }
    return columns;
}

template <std::size_t N>
void Put(platform::StrN<N>& field, const std::string& value, const std::string& where) {
    if (value.size() > N) throw SourceError(where + " is longer than " + std::to_string(N) + " characters");
    field = value;
}

void WriteFile(const fs::path& path, const void* data, std::size_t size) {
    platform::CheckIo(platform::dos::ReplaceWholeFile(path.string(), data, size));
}

void MakeConfig(const fs::path& sourceDir, const fs::path& out) {
    Source src = ReadSource(sourceDir / "config.txt");
    // Starts from zeros because the record is written to disk byte for byte, and because the
    // option bits below are only ever switched on.
    state::ConfigRecord c{};
    // A generic lambda, as the string fields may differ in capacity and so in type.
    auto text = [&](auto& field, const char* name) {
        Put(field, ConfigValue(Field(src, name), src.Name + " " + name), src.Name + ": " + name);
    };
    text(c.SysopName, "SysopName");
    text(c.BbsName, "BbsName");
    text(c.Signature, "Signature");
    c.CreatedOn.set(Date(src, "CreatedOn"));
    text(c.PauseCode, "PauseCode");
    text(c.AnsiFileName, "AnsiFileName");
    text(c.AsciiFileName, "AsciiFileName");
    text(c.AvatarFileName, "AvatarFileName");
    text(c.StyleFileName, "StyleFileName");
    text(c.ExternalEditor, "ExternalEditor");
    c.DaysOld = static_cast<std::uint8_t>(Number(src, "DaysOld", 0, 255));
    c.MaximumBulletins = static_cast<std::uint8_t>(Number(src, "MaximumBulletins", 0, store::MaxBulletins));
    c.TodaysDatePlacement = static_cast<std::uint8_t>(Number(src, "TodaysDatePlacement", 0, 2));
    // The option names are bit numbers, not masks, hence the shift.
    if (Flag(src, "AllowAbort")) c.OptionFlags |= 1u << state::AllowAbort;
    if (Flag(src, "ClearScreen")) c.OptionFlags |= 1u << state::ClearScreen;
    if (Flag(src, "PromptForEnter")) c.OptionFlags |= 1u << state::PromptForEnter;
    WriteFile(out / "VESTRAN.CFG", &c, sizeof c);
    // Leaves the new configuration in the shared state for MakeStyle.
    state::Config = c;
}

// Fills a record from one source and writes it under the name in its File field, not under the
// name of the source.
void MakeStyle(const fs::path& path, const fs::path& out) {
    Source src = ReadSource(path);
    const std::string& where = src.Name;
    style::StyleRecord s{};
    Put(s.Title, ToCp437(Field(src, "Title"), where), where + ": Title");
    Put(s.Creator, ToCp437(Field(src, "Creator"), where), where + ": Creator");
    Put(s.PauseString, Markup(Field(src, "PauseString"), where + ": PauseString"), where + ": PauseString");
    Put(s.DatePicture, ToCp437(Field(src, "DatePicture"), where), where + ": DatePicture");
    s.MaxSubjectLength = static_cast<std::uint8_t>(Number(src, "MaxSubjectLength", 20, 62));
    s.DefaultColour = static_cast<std::uint8_t>(Attribute(Field(src, "DefaultColour"), where));
    // Rules out black on black (0) and anything with a background: "white on blue" would be 31.
    if (s.DefaultColour < 1 || s.DefaultColour > 15)
        throw SourceError(where + ": DefaultColour is a foreground colour");
    s.TitleBarColour = static_cast<std::uint8_t>(Number(src, "TitleBarColour", 0, 7));
    if (Flag(src, "WackyStart")) s.StyleFlags |= 1u << style::WackyStart;

    if (!src.HasText || src.Text.empty()) throw SourceError(where + ": no Template");
    std::string bytes;
    for (std::size_t n = 0; n < src.Text.size(); ++n) {
        std::string lineWhere = where + " template line " + std::to_string(n + 1);
        std::string line = Markup(src.Text[n], lineWhere);
        // The measuring is given the record, so the fields above are filled in before this loop
        // starts.
        int width = news::MeasureTemplateLine(line, s, state::Config.BbsName.str());
        if (width > 80) throw SourceError(lineWhere + " is " + std::to_string(width) + " columns wide");
        bytes += line;
        // Each line ends in a CR, the last one too, and these count towards the capacity: three
        // lines of 10 bytes take 33.
        bytes += '\r';
    }
    // Must stay ahead of the memcpy, which copies as many bytes as it is told.
    if (bytes.size() > style::TemplateCapacity)
        throw SourceError(where + ": the template is over 1025 bytes");
    std::memcpy(s.Template, bytes.data(), bytes.size());
    s.TemplateLength.set(static_cast<std::uint16_t>(bytes.size()));

    std::string name = Field(src, "File");
    // Twelve characters are an 8.3 name: eight, the dot and three.
    if (name.size() > 12) throw SourceError(where + ": File is not a DOS file name");
    platform::CheckIo(style::WriteStyleFile((out / name).string(), s));
}

struct Bulletin {
    // Both parts start zeroed, so body lines past the last one read hold no stray data.
    store::IndexEntry Entry{};
    store::BulletinBody Body{};
};

Bulletin ReadBulletin(const fs::path& path) {
    Source src = ReadSource(path);
    const std::string& where = src.Name;
    Bulletin b;
    b.Entry.Date.set(Date(src, "Date"));
    Put(b.Entry.Subject, ToCp437(Field(src, "Subject"), where), where + ": Subject");
    b.Entry.ReadingDelay = static_cast<std::uint8_t>(Number(src, "ReadingDelay", 0, 7));
    if (!src.HasText || src.Text.empty()) throw SourceError(where + ": no Body");
    // Comes before the loop, which uses the line number as an index into Body.Lines.
    if (src.Text.size() > static_cast<std::size_t>(store::BodyLines))
        throw SourceError(where + ": over 22 lines");
    for (std::size_t n = 0; n < src.Text.size(); ++n) {
        std::string lineWhere = where + " line " + std::to_string(n + 1);
        std::string line = Markup(src.Text[n], lineWhere);
        // Two limits apply to a line: its width in columns here, and its length in bytes, colour
        // changes included, in Put.
        if (BodyColumns(line) > 76) throw SourceError(lineWhere + " is over 76 columns");
        Put(b.Body.Lines[n], line, lineWhere);
    }
    b.Entry.LineCount = static_cast<std::uint8_t>(src.Text.size());
    return b;
}

// A directory is listed in no fixed order, so the paths are sorted to make each run alike. For
// bulletins this order also has a meaning: the file names decide which is newest. Subdirectories
// are not searched.
std::vector<fs::path> SourcesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(dir)) {
        if (item.path().extension() == ".txt") files.push_back(item.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void Run(const fs::path& sourceDir, const fs::path& out) {
    // Deletes everything under the output directory, so that files of an earlier run cannot mix
    // with the new ones.
    fs::remove_all(out);
    fs::create_directories(out);

    // Must come before the styles, whose template lines are measured with the BBS name set here.
    MakeConfig(sourceDir, out);

    style::StyleRecord defaults = style::DefaultStyle();
    platform::CheckIo(style::WriteStyleFile((out / "DEFAULT.VSS").string(), defaults));
    for (const auto& path : SourcesIn(sourceDir / "styles")) MakeStyle(path, out);

    // The first source is the newest bulletin. They are added oldest first,
    // as a sysop would have written them: each new one goes to the front of
    // the index and its body to the end of the data file.
    std::vector<Bulletin> bulletins;
    // All bulletins are read and checked before the first is stored, so a faulty one stops the run
    // with the store untouched.
    for (const auto& path : SourcesIn(sourceDir / "bulletins")) bulletins.push_back(ReadBulletin(path));
    if (bulletins.size() > static_cast<std::size_t>(store::MaxBulletins))
        throw SourceError("over 50 bulletins");

    state::HomeDirectory = out.string() + "/";
    // The table is pointed at the output directory and emptied before the first entry is added.
    store::Table.SetDirectory(state::HomeDirectory);
    store::Table.Clear();
    // With sources a, b and c this adds c, b, a: the index ends as a, b, c and the bodies lie as
    // c, b, a.
    for (auto it = bulletins.rbegin(); it != bulletins.rend(); ++it) {
        (void)store::Table.Add(it->Entry);  // there is room: no more than 50 were read
        store::Table.MoveNewestToFront();
        store::Table.WriteIndex();
        // Number 1 is the entry just moved to the front, so the move has to come before this call.
        store::Table.StoreBulletin(1, it->Body);
    }
    store::Table.Clear();
}

}  // namespace

// Exits with 2 for wrong usage, 1 for a faulty source or a DOS error, and 0 when all is written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_demo SOURCE_DIR OUTPUT_DIR\n");
        return 2;
    }
    try {
        Run(argv[1], argv[2]);
    } catch (const SourceError& e) {
        std::fprintf(stderr, "make_demo: %s\n", e.what());
        return 1;
    } catch (const platform::RunTimeError& e) {
        std::fprintf(stderr, "make_demo: DOS error %d writing the demo files\n", e.Code);
        return 1;
    }
    return 0;
}
