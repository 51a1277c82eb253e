// SPDX-License-Identifier: MIT
// What each program and suite links, read from the build system's own link
// lines: the style editor, its suites and its fuzz target link nothing of
// vestran's (its bulletin store, configuration, screens or test kit part).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Target name -> its link line. Makefile generators keep each target's in
// CMakeFiles/NAME.dir/link.txt; Ninja keeps them in build.ninja, as the
// LINK_LIBRARIES of the target's link rule.
std::map<std::string, std::string> LinkLines() {
    std::map<std::string, std::string> lines;
    const fs::path build = VESTRAN_BINARY_DIR;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(build, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.filename() != "link.txt") continue;
        const std::string dir = p.parent_path().filename().string();
        if (dir.size() > 4 && dir.ends_with(".dir")) lines[dir.substr(0, dir.size() - 4)] = ReadFile(p);
    }
    const std::string ninja = ReadFile(build / "build.ninja");
    const std::regex rule(
        R"(\nbuild [^\n]*: CXX_EXECUTABLE_LINKER__(\w+)_[A-Za-z]+ [^\n]*((?:\n  [^\n]*)*))");
    for (auto m = std::sregex_iterator(ninja.begin(), ninja.end(), rule); m != std::sregex_iterator(); ++m)
        lines[(*m)[1]] = (*m)[2];
    return lines;
}

// The vestran libraries a link line names.
std::set<std::string> VestranLibraries(const std::string& line) {
    static const std::regex library(
        R"((?:lib|-l)(vestran_(?:app|editor|news|store|state|pictures|testkit|testing))(?:\.a|\b))");
    std::set<std::string> found;
    for (auto m = std::sregex_iterator(line.begin(), line.end(), library); m != std::sregex_iterator(); ++m)
        found.insert((*m)[1]);
    return found;
}

// The style editor's targets the source tree makes: the program, one suite
// per tests/editvss_*_test.cpp and, when fuzz targets are built, one per
// fuzz/editvss_*_fuzz.cpp.
std::set<std::string> EditvssTargets() {
    std::set<std::string> targets{"editvss"};
    const fs::path source = VESTRAN_SOURCE_DIR;
    const bool fuzzBuilt = fs::exists(fs::path(VESTRAN_BINARY_DIR) / "fuzz");
    for (const char* folder : {"tests", "fuzz"}) {
        if (std::string(folder) == "fuzz" && !fuzzBuilt) continue;
        for (const auto& e : fs::directory_iterator(source / folder)) {
            const std::string name = e.path().stem().string();
            if (e.path().extension() == ".cpp" && name.starts_with("editvss_") &&
                (name.ends_with("_test") || name.ends_with("_fuzz")))
                targets.insert(name);
        }
    }
    return targets;
}

TEST(LinkLines, TheStyleEditorAndItsTestsLinkNoVestranLibrary) {
    const auto lines = LinkLines();
    const auto targets = EditvssTargets();
    EXPECT_GE(targets.size(), 3u) << "the program and at least one suite";
    for (const std::string& target : targets) {
        const auto line = lines.find(target);
        if (line == lines.end()) {
            ADD_FAILURE() << target << ": no link line found in " << VESTRAN_BINARY_DIR;
            continue;
        }
        for (const std::string& library : VestranLibraries(line->second))
            ADD_FAILURE() << target << " links " << library;
    }
}

// The check above can fail: vestran's own line is read and names its store,
// its configuration and its screens; a suite of vestran's links its kit.
TEST(LinkLines, VestransOwnLinesNameItsLibraries) {
    const auto lines = LinkLines();
    ASSERT_TRUE(lines.count("vestran"));
    const std::set<std::string> program = VestranLibraries(lines.at("vestran"));
    for (const char* library : {"vestran_app", "vestran_store", "vestran_state", "vestran_pictures"})
        EXPECT_TRUE(program.count(library)) << library;
    ASSERT_TRUE(lines.count("compile_test"));
    EXPECT_TRUE(VestranLibraries(lines.at("compile_test")).count("vestran_testkit"));
}

}  // namespace
