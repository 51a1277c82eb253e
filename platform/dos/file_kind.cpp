// SPDX-License-Identifier: MIT
#include "platform/dos/file_kind.h"

#include <sys/stat.h>

#include "platform/dos/dos.h"

namespace platform::dos {

std::string NonRegularKind(std::string_view dosPath) {
    struct stat st;
    if (stat(HostPath(dosPath).c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return "a directory";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "a device";
}

std::string NotRegularWords(std::string_view dosPath) {
    const std::string kind = NonRegularKind(dosPath);
    return kind.empty() ? kind : "is not a regular file (" + kind + ")";
}

}  // namespace platform::dos
