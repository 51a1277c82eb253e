// The layers link one way: every #include "..." in the tree names a file of
// a layer that the including file may see. editvss never sees vestran/, the
// shared layers never see a program, and nothing sees the test kit but the
// tests, fuzz targets and benchmarks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The layer of a path relative to the source root: the longest prefix below
// that names one. Paths of no layer (the tests, say) have none.
// clang-format off
const std::vector<std::string> Layers = {
    "platform/", "screen/", "style/", "widgets/", "pictures/vestran/", "pictures/editvss/",
    "vestran/state/", "vestran/store/", "vestran/news/", "vestran/editor/", "vestran/app/", "vestran/",
    "editvss/", "testing/", "tools/crunch/", "tools/", "tests/", "fuzz/", "bench/",
};

// What each layer may include, itself aside. "*" is anything.
const std::map<std::string, std::set<std::string>> Allowed = {
    {"platform/",         {}},
    {"screen/",           {"platform/"}},
    {"style/",            {"platform/", "screen/"}},
    {"widgets/",          {"platform/", "screen/", "style/"}},
    {"pictures/vestran/", {"platform/", "screen/"}},
    {"pictures/editvss/", {"platform/", "screen/"}},
    {"vestran/state/",    {"platform/", "screen/", "style/"}},
    {"vestran/store/",    {"platform/", "screen/", "style/", "vestran/state/"}},
    {"vestran/news/",     {"platform/", "style/", "vestran/state/", "vestran/store/"}},
    {"vestran/editor/",   {"platform/", "screen/", "style/", "widgets/", "pictures/vestran/", "vestran/state/",
                           "vestran/store/", "vestran/news/"}},
    {"vestran/app/",      {"platform/", "screen/", "style/", "widgets/", "pictures/vestran/", "vestran/state/",
                           "vestran/store/", "vestran/news/", "vestran/editor/"}},
    {"vestran/",          {"platform/", "screen/", "style/", "widgets/", "pictures/vestran/", "vestran/state/",
                           "vestran/store/", "vestran/news/", "vestran/editor/", "vestran/app/"}},
    {"editvss/",          {"platform/", "screen/", "style/", "widgets/", "pictures/editvss/"}},
    {"testing/",          {"platform/", "screen/", "style/", "widgets/", "pictures/vestran/", "pictures/editvss/",
                           "vestran/state/", "vestran/store/", "vestran/news/", "vestran/editor/",
                           "vestran/app/", "vestran/", "editvss/"}},
    {"tools/crunch/",     {"platform/"}},
    {"tools/",            {"platform/", "screen/", "style/", "pictures/vestran/", "vestran/state/",
                           "vestran/store/", "vestran/news/", "vestran/editor/", "vestran/app/",
                           "tools/crunch/"}},
    {"tests/",            {"*"}},
    {"fuzz/",             {"*"}},
    {"bench/",            {"*"}},
};
// clang-format on

std::string LayerOf(const std::string& path) {
    std::string best;
    for (const auto& layer : Layers) {
        if (path.rfind(layer, 0) == 0 && layer.size() > best.size()) best = layer;
    }
    return best;
}

struct SourceFile {
    std::string Path;  // relative to the source root
    std::string Text;
};

// One line per include against the rule: "file:line: includes name".
std::vector<std::string> CheckIncludes(const std::vector<SourceFile>& files) {
    static const std::regex includeLine(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> faults;
    for (const auto& file : files) {
        const std::string from = LayerOf(file.Path);
        std::size_t lineNumber = 0;
        std::size_t start = 0;
        while (start <= file.Text.size()) {
            std::size_t end = file.Text.find('\n', start);
            if (end == std::string::npos) end = file.Text.size();
            const std::string line = file.Text.substr(start, end - start);
            ++lineNumber;
            start = end + 1;
            std::smatch m;
            if (!std::regex_search(line, m, includeLine)) continue;
            const std::string target = m[1];
            const std::string to = LayerOf(target);
            if (to.empty() || to == from) continue;
            const auto rule = Allowed.find(from);
            const bool allowed = rule != Allowed.end() && (rule->second.count("*") || rule->second.count(to));
            if (!allowed)
                faults.push_back(file.Path + ":" + std::to_string(lineNumber) + ": includes " + target);
        }
    }
    return faults;
}

std::vector<SourceFile> TreeSources() {
    const fs::path root = VESTRAN_SOURCE_DIR;
    std::vector<SourceFile> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& p = it->path();
        const std::string name = p.filename().string();
        if (it->is_directory() && (name.rfind("build", 0) == 0 || name[0] == '.')) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = p.extension().string();
        if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".in")) continue;
        std::ifstream in(p, std::ios::binary);
        files.push_back(
            {fs::relative(p, root).generic_string(), std::string(std::istreambuf_iterator<char>(in), {})});
    }
    return files;
}

TEST(Layers, EveryIncludeOfTheTreeKeepsToTheRule) {
    const auto files = TreeSources();
    ASSERT_GT(files.size(), 50u);  // the tree was found
    const auto faults = CheckIncludes(files);
    std::string report;
    for (const auto& f : faults) report += f + "\n";
    EXPECT_TRUE(faults.empty()) << report;
}

TEST(Layers, AnIncludeAgainstTheRuleIsNamedWithItsFileAndLine) {
    const std::vector<SourceFile> files = {
        {"style/markup.cpp", "#include \"style/markup.h\"\n\n#include \"vestran/state/state.h\"\n"},
        {"editvss/main.cpp", "#include \"widgets/palette.h\"\n  #  include \"vestran/store/bulletins.h\"\n"},
        {"platform/dos.cpp", "#include \"screen/screen.h\"\n#include <vector>\n"},
        {"vestran/store/bulletins.cpp",
         "#include \"pictures/vestran/images.h\"\n#include \"style/dates.h\"\n"},
        {"vestran/app/main_menu.cpp",
         "#include \"vestran/editor/editor.h\"\n#include \"testing/scripted.h\"\n"},
        {"tests/any_test.cpp", "#include \"testing/scripted.h\"\n#include \"vestran/app/main_menu.h\"\n"},
    };
    const std::vector<std::string> expected = {
        "style/markup.cpp:3: includes vestran/state/state.h",
        "editvss/main.cpp:2: includes vestran/store/bulletins.h",
        "platform/dos.cpp:1: includes screen/screen.h",
        "vestran/store/bulletins.cpp:1: includes pictures/vestran/images.h",
        "vestran/app/main_menu.cpp:2: includes testing/scripted.h",
    };
    EXPECT_EQ(CheckIncludes(files), expected);
}

}  // namespace
