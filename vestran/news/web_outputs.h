// SPDX-License-Identifier: MIT
// The compile run for scripts (vestran --compile): the configured news files
// and, on request, outputs for the board's web site beside them. The web
// outputs are made from the ANSI news written for no BBS package (the date
// written out, no pauses, no countdown): a browser knows no BBS codes.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "vestran/news/compile.h"

namespace news {

// The web outputs asked for, each by the name of its file (empty: not
// written). A new web output is a field here, a role below and a row of the
// makers' table in web_outputs.cpp.
struct WebTargets {
    std::string HtmlFile;  // the web page
    std::string PngFile;   // the picture
    std::string AtomFile;  // the news feed
    // Where the page is published ("https://bbs.example.org/news.html"):
    // the feed's entries link to their bulletins there, and the page and
    // the feed name each other by their addresses there. Empty: the links
    // are relative, from the feed to the page and back.
    std::string SiteUrl;
    std::time_t Updated = 0;  // the feed's time: the caller's clock, now
};

// What a file of the run is.
enum class FileRole { News, WebPage, Picture, Feed };

// One file of the run: written (Bytes its size), or not. One that could not
// be created has the DOS error in Error; one whose bytes could not even be
// made (a picture that could not be drawn) says why in Reason instead.
struct FileResult {
    FileRole Role = FileRole::News;
    std::string Name;  // a news file as configured, a web output as asked for
    bool Written = false;
    int Error = 0;
    bool OwnFile = false;  // refused (Error: access denied): one of the program's own files
    std::string NotAFile;  // as in OutputResult: refused for what the name is
    std::string SameAs;
    std::string Reason;
    std::uint64_t Bytes = 0;
};

struct UnattendedCompile {
    int Bulletins = 0;              // compiled; 0: nothing to compile, no file touched
    std::vector<FileResult> Files;  // those not written first, then those written, each in the order tried
    std::vector<UnwrittenText> Unwritten;  // the news files' text the package will still read as codes
    int HeaderCutTo = 0;  // the rows the web outputs kept of a header too tall for them; 0: all
};

// The run with no screen and no keys: purges, then writes every configured
// news file it can create (one that cannot be created leaves only itself
// out) and the web outputs asked for. A web output is written like a news
// file (a side file renamed when whole, a link followed and kept, never over
// a device, one of the program's own files or one of the news files), and
// all of them are put in place together, each checked first.
[[nodiscard]] UnattendedCompile CompileWithoutScreen(const CompileInputs& inputs,
                                                     const store::PurgeListener& onPurge,
                                                     const WebTargets& web = {});

// A file's name (as typed: DOS style or Linux) as a URL relative to the
// directory of another's: "../feeds/news%20feed.atom".
std::string RelativeUrl(const std::string& fromFile, const std::string& toFile);
// A relative URL taken from an absolute one, dot segments resolved.
std::string ResolveUrl(const std::string& base, const std::string& relative);

}  // namespace news
