// SPDX-License-Identifier: MIT
// The layers link one way: every #include "..." in the tree names a file of
// a layer that the including file may see, and what a layer may see is what
// its link lists reach. Those lists keep editvss from vestran/, the shared
// layers from the programs, and everything but the tests, fuzz targets and
// benchmarks from the test kit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A layer is a folder that a library or program of the build is made from.
// What a layer may include is what it links: the folders of every target its
// targets reach through their link lists, and of sources they compile from
// other folders. The build writes those lists out (tests/CMakeLists.txt), so
// the rule is never written a second time here.
struct LinkGraph {
    struct Target {
        std::string Folder;  // where it is defined, relative to the source root, ending in "/"
        std::vector<std::string> Sources;
        std::vector<std::string> Links;
    };
    std::map<std::string, Target> Targets;
};

// The graph from the build's lines: "target NAME FOLDER/", "source NAME
// PATH", "link NAME OTHER".
LinkGraph ParseLinkGraph(const std::string& text) {
    LinkGraph graph;
    std::istringstream in(text);
    std::string kind, name, value;
    while (in >> kind >> name >> value) {
        if (kind == "target")
            graph.Targets[name].Folder = value == "/" ? "" : value;
        else if (kind == "source")
            graph.Targets[name].Sources.push_back(value);
        else if (kind == "link")
            graph.Targets[name].Links.push_back(value);
    }
    return graph;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Test code may include any layer (tools' headers among them, which no
// target links).
const std::set<std::string> Unrestricted = {"tests/", "fuzz/", "bench/"};

struct LayerRule {
    std::set<std::string> Layers;
    std::map<std::string, std::set<std::string>> Allowed;  // what each layer may include, itself aside
};

LayerRule RuleOf(const LinkGraph& graph) {
    // A target's own layers are the folders of its sources inside the folder
    // it is defined in (that folder when it has none there: generated
    // sources); a source from elsewhere counts as a link to its folder.
    std::map<std::string, std::set<std::string>> own, borrowed;
    for (const auto& [name, target] : graph.Targets) {
        for (const auto& source : target.Sources) {
            if (source.rfind(target.Folder, 0) == 0)
                own[name].insert(FolderOf(source));
            else
                borrowed[name].insert(FolderOf(source));
        }
        if (own[name].empty()) own[name].insert(target.Folder);
    }
    LayerRule rule;
    rule.Layers = Unrestricted;
    for (const auto& [name, target] : graph.Targets) {
        std::set<std::string> reach = borrowed[name];
        std::vector<std::string> pending = target.Links;
        std::set<std::string> seen;
        while (!pending.empty()) {
            const std::string next = pending.back();
            pending.pop_back();
            if (!seen.insert(next).second || !graph.Targets.count(next)) continue;
            reach.insert(own[next].begin(), own[next].end());
            reach.insert(borrowed[next].begin(), borrowed[next].end());
            const auto& links = graph.Targets.at(next).Links;
            pending.insert(pending.end(), links.begin(), links.end());
        }
        for (const auto& layer : own[name]) {
            rule.Layers.insert(layer);
            rule.Allowed[layer].insert(reach.begin(), reach.end());
        }
    }
    return rule;
}

// The layer of a path relative to the source root: the longest one that
// holds it. Paths of no layer have none.
std::string LayerOf(const LayerRule& rule, const std::string& path) {
    std::string best;
    for (const auto& layer : rule.Layers) {
        if (!layer.empty() && path.rfind(layer, 0) == 0 && layer.size() > best.size()) best = layer;
    }
    return best;
}

// A source held in memory, so that CheckIncludes judges invented texts in the same way as those
// TreeSources reads from disk. Path needs forward slashes, as the layer prefixes have them.
struct SourceFile {
    std::string Path;  // relative to the source root
    std::string Text;
};

// One line per include against the rule: "file:line: includes name".
std::vector<std::string> CheckIncludes(const LayerRule& rule, const std::vector<SourceFile>& files) {
    static const std::regex includeLine(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> faults;
    for (const auto& file : files) {
        const std::string from = LayerOf(rule, file.Path);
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
            const std::string to = LayerOf(rule, target);
            if (to.empty() || to == from) continue;
            const auto allowedTo = rule.Allowed.find(from);
            const bool allowed =
                Unrestricted.count(from) || (allowedTo != rule.Allowed.end() && allowedTo->second.count(to));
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
        // Build trees and hidden directories are left out whole; "build-debug" matches too.
        // Recursion has to be switched off before the loop steps on, or the walk would go down
        // into them.
        if (it->is_directory() && (name.rfind("build", 0) == 0 || name[0] == '.')) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = p.extension().string();
        if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".in")) continue;
        std::ifstream in(p, std::ios::binary);
        // generic_string writes forward slashes on every platform, as the prefixes in Layers
        // expect.
        files.push_back(
            {fs::relative(p, root).generic_string(), std::string(std::istreambuf_iterator<char>(in), {})});
    }
    return files;
}

LayerRule BuildRule() {
    std::ifstream in(std::string(VESTRAN_BINARY_DIR) + "/generated/link_graph.txt", std::ios::binary);
    return RuleOf(ParseLinkGraph(std::string(std::istreambuf_iterator<char>(in), {})));
}

TEST(Layers, EveryIncludeOfTheTreeKeepsToTheRule) {
    const LayerRule rule = BuildRule();
    ASSERT_TRUE(rule.Allowed.count("vestran/app/")) << "the build wrote no link graph";
    const auto files = TreeSources();
    ASSERT_GT(files.size(), 50u);  // the tree was found
    const auto faults = CheckIncludes(rule, files);
    std::string report;
    for (const auto& f : faults) report += f + "\n";
    EXPECT_TRUE(faults.empty()) << report;
}

// What the link lists must go on saying, whatever is added to them.
TEST(Layers, TheLinkListsKeepTheProgramsApart) {
    const LayerRule rule = BuildRule();
    auto sees = [&](const std::string& from, const std::string& prefix) {
        for (const auto& layer : rule.Allowed.at(from))
            if (layer.rfind(prefix, 0) == 0) return true;
        return false;
    };
    for (const std::string shared :
         {"platform/pc/", "platform/dos/", "platform/terminal/", "screen/", "style/", "widgets/"}) {
        ASSERT_TRUE(rule.Allowed.count(shared)) << shared;
        EXPECT_FALSE(sees(shared, "vestran/")) << shared;
        EXPECT_FALSE(sees(shared, "editvss/")) << shared;
        EXPECT_FALSE(sees(shared, "pictures/")) << shared;
    }
    // The machine sees nothing above it; the DOS files see the machine; the
    // toolkit shows its screens on the machine and never learns which
    // front end shows the machine.
    EXPECT_TRUE(rule.Allowed.at("platform/pc/").empty());
    EXPECT_EQ(rule.Allowed.at("platform/dos/"), std::set<std::string>{"platform/pc/"});
    for (const std::string toolkit : {"screen/", "style/", "widgets/"})
        EXPECT_FALSE(sees(toolkit, "platform/terminal/")) << toolkit;
    EXPECT_FALSE(sees("editvss/", "vestran/"));
    EXPECT_FALSE(sees("editvss/", "pictures/vestran/"));
    // The machine kit is both programs'; editvss's part of the kit sees
    // nothing of vestran.
    EXPECT_FALSE(sees("testing/", "vestran/"));
    EXPECT_FALSE(sees("testing/", "editvss/"));
    EXPECT_FALSE(sees("testing/editvss/", "vestran/"));
    EXPECT_FALSE(sees("testing/editvss/", "testing/vestran/"));
    EXPECT_TRUE(sees("vestran/app/", "vestran/editor/"));
    EXPECT_FALSE(sees("vestran/editor/", "vestran/app/"));
    // The editor's preview knows the package's codes from the table beside
    // the setting, not from the compile engine.
    EXPECT_FALSE(sees("vestran/editor/", "vestran/news/"));
    for (const auto& [layer, allowed] : rule.Allowed) {
        if (!Unrestricted.count(layer) && layer.rfind("testing/", 0) != 0 && layer.rfind("tests/", 0) != 0) {
            EXPECT_FALSE(allowed.count("testing/")) << layer << " sees the test kit";
        }
    }
}

TEST(Layers, TheRuleFollowsLinksAndSourcesFromOtherFolders) {
    const LayerRule rule =
        RuleOf(ParseLinkGraph("target low low/\n"
                              "source low low/a.cpp\n"
                              "target mid mid/\n"
                              "source mid mid/b.cpp\n"
                              "source mid tool/c.cpp\n"
                              "link mid low\n"
                              "target top top/\n"
                              "source top top/sub/d.cpp\n"
                              "link top mid\n"
                              "target made made/\n"
                              "link made low\n"));
    using Layers = std::set<std::string>;
    EXPECT_EQ(rule.Allowed.at("low/"), Layers{});
    EXPECT_EQ(rule.Allowed.at("mid/"), (Layers{"low/", "tool/"}));  // a source compiled in is used
    EXPECT_EQ(rule.Allowed.at("top/sub/"), (Layers{"low/", "mid/", "tool/"}));  // links of links
    EXPECT_EQ(rule.Allowed.at("made/"), Layers{"low/"});  // generated sources only: its own folder
    EXPECT_FALSE(rule.Allowed.count("tool/")) << "a folder only borrowed from is no layer";
    EXPECT_EQ(LayerOf(rule, "top/sub/d.h"), "top/sub/");
    EXPECT_EQ(LayerOf(rule, "top/e.h"), "");
    EXPECT_EQ(CheckIncludes(
                  rule, {{"low/a.cpp", "#include \"mid/b.h\"\n"}, {"mid/b.cpp", "#include \"low/a.h\"\n"}}),
              std::vector<std::string>{"low/a.cpp:1: includes mid/b.h"});
}

TEST(Layers, AnIncludeAgainstTheRuleIsNamedWithItsFileAndLine) {
    const std::vector<SourceFile> files = {
        {"style/markup.cpp", "#include \"style/markup.h\"\n\n#include \"vestran/state/state.h\"\n"},
        {"editvss/main.cpp", "#include \"widgets/palette.h\"\n  #  include \"vestran/store/bulletins.h\"\n"},
        {"platform/dos/dos_io.cpp", "#include \"screen/screen.h\"\n#include <vector>\n"},
        {"vestran/store/bulletins.cpp",
         "#include \"pictures/vestran/images.h\"\n#include \"style/dates.h\"\n"},
        {"vestran/app/main_menu.cpp",
         "#include \"vestran/editor/editor.h\"\n#include \"testing/scripted.h\"\n"},
        {"tests/any_test.cpp", "#include \"testing/scripted.h\"\n#include \"vestran/app/main_menu.h\"\n"},
    };
    const std::vector<std::string> expected = {
        "style/markup.cpp:3: includes vestran/state/state.h",
        "editvss/main.cpp:2: includes vestran/store/bulletins.h",
        "platform/dos/dos_io.cpp:1: includes screen/screen.h",
        "vestran/store/bulletins.cpp:1: includes pictures/vestran/images.h",
        "vestran/app/main_menu.cpp:2: includes testing/scripted.h",
    };
    EXPECT_EQ(CheckIncludes(BuildRule(), files), expected);
}

}  // namespace
