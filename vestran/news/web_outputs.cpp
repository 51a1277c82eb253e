// SPDX-License-Identifier: MIT
#include "vestran/news/web_outputs.h"

#include <ctime>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/file_kind.h"
#include "platform/pc/runerror.h"
#include "platform/pc/text.h"
#include "style/dates.h"
#include "vestran/news/atom_feed.h"
#include "vestran/news/cells.h"
#include "vestran/news/html_page.h"
#include "vestran/news/png_picture.h"
#include "vestran/state/home.h"

namespace news {

namespace {

namespace dos = platform::dos;

// The Linux path of a name as typed, absolute, "." and ".." taken out.
std::filesystem::path FullPath(const std::string& name) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(dos::HostPath(name), error);
    if (error) path = dos::HostPath(name);
    return path.lexically_normal();
}

// A path as the part of a URL: the bytes a path segment may hold as they
// are, every other percent-encoded (a "#" or "?" in a file name is no
// fragment or query).
std::string UrlPath(const std::string& path) {
    std::string url;
    for (const char c : path) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
            std::string_view("-._~/!$&'()*+,;=:@").find(c) != std::string_view::npos) {
            url += c;
        } else {
            platform::AppendPercentEncoded(url, std::string_view(&c, 1));
        }
    }
    return url;
}

// Where the page and the feed are for each other: at the site's address,
// or relative to one another; empty where there is nothing to link to.
struct WebLinks {
    std::string Page;  // the page, for the feed
    std::string Feed;  // the feed, for the page (and for itself, when absolute)
};

WebLinks LinksOf(const WebTargets& web) {
    WebLinks links;
    if (!web.SiteUrl.empty()) {
        links.Page = web.SiteUrl;
        if (!web.AtomFile.empty())
            links.Feed = ResolveUrl(web.SiteUrl, web.HtmlFile.empty()
                                                     ? UrlPath(FullPath(web.AtomFile).filename().string())
                                                     : RelativeUrl(web.HtmlFile, web.AtomFile));
    } else if (!web.HtmlFile.empty() && !web.AtomFile.empty()) {
        links.Page = RelativeUrl(web.AtomFile, web.HtmlFile);
        links.Feed = RelativeUrl(web.HtmlFile, web.AtomFile);
    }
    return links;
}

// What names each bulletin for its ids: its date and subject.
std::vector<BulletinKey> KeysOf(const CompileInputs& inputs, std::size_t count) {
    std::vector<BulletinKey> keys;
    for (std::size_t k = 0; k < count; ++k) {
        const store::IndexEntry& entry = inputs.Bulletins.Entry(static_cast<int>(k) + 1);
        const style::CalendarDate date = style::DayNumberToDate(entry.Date.get());
        keys.push_back({{date.Year, date.Month, date.Day}, entry.Subject.str()});
    }
    return keys;
}

// What a web output is made from: the news for the web, and the run's
// inputs and targets for what that does not hold.
struct WebSource {
    const CompileInputs& Inputs;
    const WebTargets& Targets;
    const WebNews& News;
    const std::vector<BulletinKey>& Keys;  // of each bulletin of News
    const std::vector<std::string>& Uuids;
    const WebDrawing& Drawn;  // News as the page and the picture show it
    const WebLinks& Links;    // of Targets
};

// A web output's bytes; empty when they cannot be made, and why then says
// so.
using MakeBytes = std::string (*)(const WebSource& source, std::string& why);

std::string MakePage(const WebSource& source, std::string&) { return HtmlPage(source.News, source.Drawn); }

std::string MakePicture(const WebSource& source, std::string& why) {
    return PngPicture(source.Drawn.Rows, why);
}

std::string MakeFeed(const WebSource& source, std::string&) {
    const WebLinks& links = source.Links;
    AtomFeed feed;
    feed.BoardName = source.News.BoardName;
    feed.SysopName = source.Inputs.Config.SysopName.str();
    feed.Updated = source.Targets.Updated;
    feed.PageLink = links.Page;
    // Only an absolute address says where the feed is.
    if (!source.Targets.SiteUrl.empty()) feed.SelfLink = links.Feed;
    const std::vector<std::string> contents = BulletinsAsHtml(source.Drawn);
    for (std::size_t k = 0; k < source.Keys.size(); ++k) {
        const std::string& anchor = source.News.Bulletins[k].Id;
        feed.Entries.push_back({source.Uuids[k], source.Keys[k].Date, source.Keys[k].Subject, contents[k],
                                links.Page.empty() ? std::string() : links.Page + "#" + anchor});
    }
    return AtomFeedXml(feed);
}

// Every web output: the target that names its file, what it is, its bytes.
struct WebMaker {
    std::string WebTargets::*File;
    FileRole Role;
    MakeBytes Make;
};
const WebMaker Makers[] = {
    {&WebTargets::HtmlFile, FileRole::WebPage, MakePage},
    {&WebTargets::PngFile, FileRole::Picture, MakePicture},
    {&WebTargets::AtomFile, FileRole::Feed, MakeFeed},
};

// A web output on its way: its line in the result and its side file.
struct WebFile {
    FileResult Result;
    dos::File File;
};

// Starts the replacement of a web output and writes its bytes into it. A
// name that is one of the program's files or one the run writes already is
// refused as a file that cannot be created. Write errors end the run, as
// they do for the news files, with every file as it was.
void Prepare(WebFile& f, const std::string& bytes, const std::vector<std::string>& taken,
             const state::OwnFiles& own) {
    FileResult& r = f.Result;
    r.OwnFile = own.Contains(r.Name);
    if (!r.OwnFile) {
        for (const std::string& other : taken) {
            if (!other.empty() && dos::SameFile(r.Name, other)) {
                r.SameAs = other;
                break;
            }
        }
    }
    if (r.OwnFile || !r.SameAs.empty()) {
        r.Error = dos::error::AccessDenied;
    } else {
        r.Error = dos::BeginReplace(f.File, r.Name, 1);
    }
    // A directory or a FIFO is that first, whatever else it is named as.
    if (r.Error == dos::error::AccessDenied && !r.OwnFile) {
        r.NotAFile = dos::NonRegularKind(r.Name);
        if (!r.NotAFile.empty()) r.SameAs.clear();
    }
    if (r.Error != 0) return;
    platform::CheckIo(dos::WriteRecords(f.File, bytes.data(), bytes.size()));
    r.Bytes = bytes.size();
}

// The page names the feed only when the feed is put in place with it: the
// page of a run whose feed was refused (a directory, a device, one of the
// program's files under its name) is written again without the link.
// Write errors end the run, as they do in Prepare.
void DropFeedLinkOfRefusedFeed(const std::vector<std::unique_ptr<WebFile>>& files, const WebSource& source) {
    const auto ready = [](const WebFile& f) { return f.Result.Error == 0 && f.Result.Reason.empty(); };
    WebFile *page = nullptr, *feed = nullptr;
    for (const auto& f : files) {
        if (f->Result.Role == FileRole::WebPage) page = f.get();
        if (f->Result.Role == FileRole::Feed) feed = f.get();
    }
    if (page == nullptr || feed == nullptr || !ready(*page) || ready(*feed) || source.News.FeedLink.empty())
        return;
    WebNews alone = source.News;
    alone.FeedLink.clear();
    const std::string bytes = HtmlPage(alone, source.Drawn);
    platform::CheckIo(dos::Seek(page->File, 0));
    platform::CheckIo(dos::WriteRecords(page->File, bytes.data(), bytes.size()));
    platform::CheckIo(dos::Truncate(page->File));
    page->Result.Bytes = bytes.size();
}

// The news for the web, with where each bulletin lies in it and the id
// that stays with it from one compile to the next.
WebNews NewsForWeb(const CompileInputs& inputs, const WebLinks& links, std::string ansi,
                   const std::vector<BulletinSpan>& spans, const std::vector<std::string>& uuids) {
    WebNews news;
    news.BoardName = inputs.Config.BbsName.str();
    news.Ansi = std::move(ansi);
    news.FeedLink = links.Feed;
    for (std::size_t k = 0; k < spans.size(); ++k)
        news.Bulletins.push_back(
            {static_cast<std::size_t>(spans[k].Begin), static_cast<std::size_t>(spans[k].End),
             inputs.Bulletins.Entry(static_cast<int>(k) + 1).Subject.str(), BulletinAnchor(uuids[k])});
    return news;
}

// The run's one result list: the files not written, then those written;
// the news files before the web outputs in each.
UnattendedCompile Results(const CompileResult& run, const std::vector<std::unique_ptr<WebFile>>& web) {
    UnattendedCompile result;
    result.Bulletins = run.Bulletins;
    result.Unwritten = run.Unwritten;
    std::vector<FileResult> files;
    for (const OutputResult& r : run.Outputs) {
        FileResult& f = files.emplace_back();
        f.Name = r.Name;
        f.Written = r.Written;
        f.Error = r.Error;
        f.OwnFile = r.OwnFile;
        f.NotAFile = r.NotAFile;
        f.SameAs = r.SameAs;
        f.Bytes = r.Written ? r.Bytes : 0;
    }
    std::size_t committed = 0;  // the web files in CommitWith, in order
    for (const auto& w : web) {
        FileResult& f = files.emplace_back(w->Result);
        if (f.Error == 0 && f.Reason.empty() && committed < run.CommitErrors.size())
            f.Error = run.CommitErrors[committed++];
        // Put in place with the news files, or thrown away with them.
        f.Written = f.Error == 0 && f.Reason.empty() && run.Bulletins > 0;
        if (!f.Written) f.Bytes = 0;
    }
    for (const bool written : {false, true})
        for (const FileResult& f : files)
            if (f.Written == written) result.Files.push_back(f);
    return result;
}

}  // namespace

std::string RelativeUrl(const std::string& fromFile, const std::string& toFile) {
    const std::filesystem::path from = FullPath(fromFile).parent_path(), to = FullPath(toFile);
    // One directory spelt two ways (through a link to it, or not) is where
    // the web server finds both files: the name alone. Otherwise the paths
    // as typed, since a link inside the site is a directory of the site.
    std::error_code fromError, toError;
    const std::filesystem::path realFrom = std::filesystem::weakly_canonical(from, fromError),
                                realTo = std::filesystem::weakly_canonical(to.parent_path(), toError);
    if (!fromError && !toError && realFrom == realTo) return UrlPath(to.filename().string());
    std::filesystem::path relative = to.lexically_relative(from);
    if (relative.empty()) relative = to;
    return UrlPath(relative.generic_string());
}

std::string ResolveUrl(const std::string& base, const std::string& relative) {
    // scheme://authority, then the path up to its last "/" (no query or
    // fragment of the base's is kept).
    const std::size_t scheme = base.find("://");
    // The authority ends at the path, or at a query straight after it.
    const std::size_t pathStart = scheme == std::string::npos ? 0 : base.find_first_of("/?#", scheme + 3);
    if (pathStart == std::string::npos) return base + "/" + relative;
    if (base[pathStart] != '/') return base.substr(0, pathStart) + "/" + relative;
    std::string path = base.substr(pathStart, base.find_first_of("?#", pathStart) - pathStart);
    path.erase(path.rfind('/') + 1);
    std::vector<std::string> segments;
    std::string segment;
    for (const char c : path.substr(1) + relative + (relative.empty() ? "" : "\n")) {
        if (c != '/' && c != '\n') {
            segment += c;
            continue;
        }
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (segment != ".") {
            segments.push_back(segment);
        }
        segment.clear();
    }
    std::string resolved = base.substr(0, pathStart);
    for (const std::string& s : segments) resolved += "/" + s;
    if (relative.empty()) resolved += "/";
    return resolved;
}

UnattendedCompile CompileWithoutScreen(const CompileInputs& inputs, const store::PurgeListener& onPurge,
                                       const WebTargets& web) {
    CompileOptions options;
    options.CannotCreate = WhenCannotCreate::LeaveItOut;
    options.OnPurge = onPurge;

    std::vector<std::unique_ptr<WebFile>> files;
    bool anyWeb = false;
    int headerCutTo = 0;
    for (const WebMaker& m : Makers) {
        if ((web.*m.File).empty()) continue;
        anyWeb = true;
        // What a run killed midway may have left beside it.
        dos::RemoveLeftoverReplacement(web.*m.File);
    }
    if (anyWeb) {
        // The ANSI news for the web first, in memory; this run does the
        // purges, so that both runs write the same bulletins.
        std::string ansi;
        CompileOptions forWeb;
        forWeb.Outputs = {{NewsKind::Ansi, "web page", &ansi}};
        forWeb.OnPurge = onPurge;
        forWeb.Package = state::BbsPackage::None;
        forWeb.PausePrompts = false;
        const CompileResult webRun = Compile(inputs, forWeb);
        if (webRun.Bulletins == 0) return {};
        options.Purge = false;

        const std::vector<BulletinSpan>& spans = webRun.Outputs.front().Bulletins;
        const std::vector<BulletinKey> keys = KeysOf(inputs, spans.size());
        const std::vector<std::string> uuids = BulletinUuids(inputs.Config.BbsName.str(), keys);
        const WebLinks links = LinksOf(web);
        const WebNews news = NewsForWeb(inputs, links, std::move(ansi), spans, uuids);
        const WebDrawing drawn = DrawWebNews(news);
        headerCutTo = drawn.HeaderCutTo;
        const WebSource source{inputs, web, news, keys, uuids, drawn, links};
        // The names the run writes already: a web output may take none of them.
        std::vector<std::string> taken;
        for (const OutputTarget& t : ConfiguredOutputs(inputs.Config, inputs.Home)) taken.push_back(t.Name);
        const state::OwnFiles own(inputs.Home, inputs.Config);
        for (const WebMaker& m : Makers) {
            const std::string& name = web.*m.File;
            if (name.empty()) continue;
            auto& f = files.emplace_back(std::make_unique<WebFile>());
            f->Result.Role = m.Role;
            f->Result.Name = name;
            std::string why;
            if (const std::string bytes = m.Make(source, why); bytes.empty() && !why.empty())
                f->Result.Reason = why;
            else
                Prepare(*f, bytes, taken, own);
            taken.push_back(name);
            if (f->Result.Error == 0 && f->Result.Reason.empty()) options.CommitWith.push_back(&f->File);
        }
        DropFeedLinkOfRefusedFeed(files, source);
    }
    UnattendedCompile result = Results(Compile(inputs, options), files);
    result.HeaderCutTo = headerCutTo;
    return result;
}

}  // namespace news
