// SPDX-License-Identifier: MIT
#include "platform/dos/file_kind.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/dos/dos.h"
#include "platform/pc/runerror.h"

namespace platform::dos {

namespace {

std::string KindOfHost(const std::string& hostPath) {
    struct stat st;
    if (stat(hostPath.c_str(), &st) != 0) {
        // Such a link is there, only it leads to no file: not a name that
        // is missing, for which a fresh file would be made.
        return errno == ELOOP ? "a link that leads round in a circle" : std::string();
    }
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return "a directory";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "a device";
}

}  // namespace

std::string NonRegularKind(std::string_view dosPath) { return KindOfHost(HostPath(dosPath)); }

std::string NotRegularWords(std::string_view dosPath) {
    const std::string kind = NonRegularKind(dosPath);
    return kind.empty() ? kind : "is not a regular file (" + kind + ")";
}

void RunErrorNotRegular(const char* doing, std::string_view dosPath) {
    detail::NoteNotRegular(doing, HostPath(dosPath), error::AccessDenied);
    RunError(error::AccessDenied);
}

namespace detail {

void NoteNotRegular(const char* doing, const std::string& hostPath, int code) {
    FileFailure failure;
    failure.Doing = doing;
    failure.Path = hostPath;
    failure.Reason = "it is not a regular file but " + KindOfHost(hostPath);
    failure.Advice = "only a regular file is read or replaced there: move it away";
    failure.Codes[0] = code;
    NoteFileFailure(failure);
}

}  // namespace detail

}  // namespace platform::dos
