// SPDX-License-Identifier: MIT
#include "vestran/news/unwritten.h"

#include <cstdio>

#include "platform/dos/dos.h"
#include "platform/pc/cp437.h"

namespace news {

namespace {

namespace dos = platform::dos;

// The last part of a path: the list names a run's files, whose folder the
// sysop knows.
std::string FileOf(const std::string& name) {
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string Quoted(const std::string& cp437) {
    // Appended piece by piece: '"' put in front of a temporary is an insert
    // GCC 12's optimiser warns of as an overlapping copy.
    std::string text(1, '"');
    text += platform::Cp437ToUtf8(cp437);
    text += '"';
    return text;
}

}  // namespace

std::string UnwrittenInWords(const UnwrittenText& text, state::BbsPackage package) {
    std::string where;
    const TextPlace& p = text.Place;
    const std::string bulletin = "bulletin " + std::to_string(p.Bulletin) + " " + Quoted(text.Subject);
    switch (p.Source) {
        case TextSource::Body: where = bulletin + ", line " + std::to_string(p.Line); break;
        case TextSource::Subject: where = bulletin + ", its subject"; break;
        case TextSource::Signature: where = "the signature"; break;
        case TextSource::BbsName: where = "the BBS name"; break;
        case TextSource::Style: where = "the style's text"; break;
        case TextSource::Writer: where = "the news's own text"; break;
    }
    std::string files;
    for (const std::string& f : text.Files) files += (files.empty() ? "" : ", ") + FileOf(f);
    return where + ": " + Quoted(text.Text) + " is read as a code by " +
           platform::Cp437ToUtf8(std::string(state::CodesOf(package).Name)) + " in " + files;
}

int WriteUnwrittenList(const std::string& path, const std::vector<UnwrittenText>& list,
                       state::BbsPackage package) {
    if (list.empty()) {
        if (!dos::FileExists(path)) return 0;
        return dos::Erase(path);
    }
    std::string bytes = "Text of yours that " +
                        platform::Cp437ToUtf8(std::string(state::CodesOf(package).Name)) +
                        " will still read as one of its codes (it has no way to show it as typed):\n";
    for (const UnwrittenText& t : list) bytes += UnwrittenInWords(t, package) + "\n";
    return dos::ReplaceWholeFile(path, bytes.data(), bytes.size());
}

}  // namespace news
