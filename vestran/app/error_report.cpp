// SPDX-License-Identifier: MIT
#include "vestran/app/error_report.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/dos/dos.h"
#include "platform/pc/console.h"
#include "platform/pc/cp437.h"
#include "platform/pc/video.h"
#include "vestran/state/home.h"

namespace app {

namespace {

// Fills the four digits from the right, taking the low four bits each time: 0x1A2B gives B, 2, A,
// 1 and reads "1A2B". Small values keep their leading zeros, so 0x42 becomes "0042"; bits above
// the low sixteen are dropped.
std::string Hex4(unsigned value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out(4, '0');
    for (int i = 3; i >= 0; --i) {
        out[i] = digits[value & 0x0F];
        value >>= 4;
    }
    return out;
}

// True when the file lies in the home directory itself: a home that cannot
// be written is mended by naming another.
bool InHome(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path home = state::HomeDirectory.empty() ? fs::path(".") : fs::path(state::HomeDirectory);
    return fs::equivalent(fs::path(path).parent_path(), home, error) || fs::equivalent(path, home, error);
}

// True when the file is the home directory or one of the directories
// above it: the home itself could not be made there (a user's own data
// directory under a HOME that cannot be written).
bool OnTheWayHome(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty() || state::HomeDirectory.empty()) return false;
    const fs::path home = fs::path(state::HomeDirectory).lexically_normal();
    fs::path failed = fs::path(path).lexically_normal();
    if (failed.filename().empty()) failed = failed.parent_path();
    auto h = home.begin();
    for (auto f = failed.begin(); f != failed.end(); ++f, ++h)
        if (h == home.end() || *f != *h) return false;
    return true;
}

std::string WhatToDo(const platform::FileFailure& failure) {
    if (!failure.Advice.empty()) return failure.Advice;
    // The home, or a directory above it, could not be made: no other file
    // would help, another home would.
    const bool makingHome = failure.Doing == "create" && OnTheWayHome(failure.Path);
    switch (failure.Errno) {
        case EACCES:
        case EPERM:
        case EROFS:
            if (makingHome) return "set VESTRAN_HOME to a directory you can write, or name one with --home";
            if (InHome(failure.Path)) return "name a home directory you can write with --home";
            return "let the user who runs vestran " + failure.Doing + " it, or name another file";
        case ENOSPC:
        case EDQUOT: return "free some space on its file system (df shows how much is left) and start again";
        case ENOENT:
        case ENOTDIR:
            if (makingHome) return "set VESTRAN_HOME to a directory you can write, or name one with --home";
            if (InHome(failure.Path)) return "make the directory, or name another home with --home";
            return "make the directory it is in, or name another file";
        case EMFILE:
        case ENFILE: return "allow more open files (ulimit -n) and start again";
        case EFBIG: return "the file size limit (ulimit -f) stops it growing: raise it";
        case EIO: return "the disk reported an error: check it (the system log says more)";
        case EISDIR: return "a directory stands in its place: move it away";
        case EEXIST: return "a file stands in its place: move it away";
        case ELOOP: return "symbolic links lead round in a loop there: mend them";
        default: return "check the file and the directory it is in";
    }
}

// Lines of at most 79 columns (a full row would wrap to an empty one at its
// line end), broken at blanks.
std::string Wrapped(const std::string& text) {
    constexpr std::size_t Width = 79;
    std::string out;
    std::size_t from = 0;
    while (text.size() - from > Width) {
        std::size_t cut = text.rfind(' ', from + Width);
        if (cut == std::string::npos || cut <= from) cut = from + Width;
        out += text.substr(from, cut - from) + "\r\n";
        from = cut < text.size() && text[cut] == ' ' ? cut + 1 : cut;
    }
    return out + text.substr(from);
}

}  // namespace

std::string FileFailureText(const platform::RunTimeError& error) {
    const platform::FileFailure& failure = error.File;
    if (failure.Path.empty()) return {};
    if (failure.Doing.empty()) {
        // Only the caller knew the file: the error's words must do.
        return "vestran: " + platform::dos::HostPathOf(failure) + ": " + platform::ErrorInWords(error.Code) +
               "; check the file and the directory it is in";
    }
    const std::string why = failure.Reason.empty() ? std::strerror(failure.Errno) : failure.Reason;
    return "vestran: cannot " + failure.Doing + " " + failure.Path + ": " + why + "; " + WhatToDo(failure);
}

std::string CannotCreateInWords(int error, bool ownFile, const std::string& notAFile,
                                const std::string& sameAs) {
    if (ownFile) return "It is one of Vestran's own files";
    if (!notAFile.empty()) return "it is " + notAFile;
    if (!sameAs.empty()) return "it names the same file as " + sameAs;
    return ErrorInWords(error);
}

void ErrorReporter(const platform::RunTimeError& error) {
    // Setting the mode again clears the screen and puts blinking back on.
    platform::SetVideoMode(platform::Bios.Mode);
    platform::console::TextAttr = 0x07;
    platform::console::WriteLn();
    platform::console::WriteLn("Runtime Error (" + std::to_string(error.Code) +
                               "): " + RunTimeErrorMessage(error.Code));
    platform::console::WriteLn("Address = " + Hex4(error.Segment) + ":" + Hex4(error.Offset));
    // The words say what went wrong, but not with which file, nor what to do.
    if (const std::string file = FileFailureText(error); !file.empty())
        platform::console::WriteLn(Wrapped(platform::Utf8ToCp437(file)));
}

}  // namespace app
