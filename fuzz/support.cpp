// SPDX-License-Identifier: MIT
#include "fuzz/support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "testing/machine.h"

namespace fuzz {

namespace fs = std::filesystem;

void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken promise: %s\n", file, line, what);
    // abort runs no static destructors, so after a failed check the scratch directory stays on
    // disk with the files of that run.
    std::fflush(stderr);
    std::abort();
}

const std::string& ScratchDirectory() {
    // Made on first use; it goes at exit, with the statics.
    static const testkit::TempDir dir("vestran-fuzz-");
    // Declared after dir because it is built from dir's path; the trailing slash lets callers
    // append a bare file name.
    static const std::string scratch = dir.Dir().string() + "/";
    return scratch;
}

InScratchDirectory::InScratchDirectory() {
    std::error_code ec;
    Previous = fs::current_path(ec).string();
    fs::current_path(ScratchDirectory(), ec);
    if (ec) Fail("the scratch directory can be entered", __FILE__, __LINE__);
}

InScratchDirectory::~InScratchDirectory() {
    std::error_code ignored;
    // The error_code overload keeps a failure from throwing out of a destructor.
    fs::current_path(Previous, ignored);
}

void EmptyScratchDirectory() {
    const fs::path dir = ScratchDirectory();
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
}

bool TryWriteScratchFile(const std::string& name, std::string_view bytes) {
    // The system's open call takes a NUL-terminated path and would stop at the 00h, writing a file
    // of a shorter name.
    if (name.find('\0') != std::string::npos) return false;
    std::ofstream out(ScratchDirectory() + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream failed and the write does nothing, so this one test covers
    // both.
    return static_cast<bool>(out);
}

void WriteScratchFile(const std::string& name, std::string_view bytes) {
    if (!TryWriteScratchFile(name, bytes)) Fail("a scratch file can be written", __FILE__, __LINE__);
}

bool ReadScratchFile(const std::string& name, std::string& bytes) {
    // In one read: byte by byte, the data files of the upgrade target took a
    // fifth of its time.
    std::ifstream in(ScratchDirectory() + name, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // Opening with ate put the position at the end, so it equals the file's size.
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(bytes.data(), size);
    // An empty file reads as true with empty bytes; a short read gives false.
    return static_cast<bool>(in);
}

std::string ContainedName(std::string_view name, bool lastOnly) {
    std::string p(name);
    for (char& c : p) {
        if (c == '\\') c = '/';
    }
    if (lastOnly) {
        const std::size_t slash = p.find_last_of('/');
        if (slash != std::string::npos) p.erase(0, slash + 1);
    }
    // "C:/D:x" must not turn into a drive prefix or a root once the first
    // one is gone.
    for (bool changed = true; changed;) {
        // "C:/D:x" loses "C:" and "/" in the first pass and "D:" in the second, leaving "x". Each
        // repeat follows a removal, so the loop ends.
        changed = false;
        if (p.size() >= 2 && p[1] == ':') {
            p.erase(0, 2);
            changed = true;
        }
        while (!p.empty() && p[0] == '/') {
            p.erase(0, 1);
            changed = true;
        }
    }
    // Every ".." component becomes "__": nothing may climb out.
    std::string out;
    std::size_t pos = 0;
    // The <= lets an empty component after a trailing slash through: "a/" stays "a/", and an empty
    // name stays empty.
    while (pos <= p.size()) {
        std::size_t end = p.find('/', pos);
        if (end == std::string::npos) end = p.size();
        std::string component = p.substr(pos, end - pos);
        // Only a whole component matches: "a/../b" becomes "a/__/b", while "..x" is kept.
        if (component == "..") component = "__";
        out += component;
        if (end < p.size()) out += '/';
        pos = end + 1;
    }
    return out;
}

}  // namespace fuzz
