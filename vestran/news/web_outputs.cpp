// SPDX-License-Identifier: MIT
#include "vestran/news/web_outputs.h"

#include <memory>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/pc/runerror.h"
#include "vestran/news/cells.h"
#include "vestran/news/html_page.h"
#include "vestran/news/png_picture.h"
#include "vestran/state/home.h"

namespace news {

namespace {

namespace dos = platform::dos;

// What a web output is made from: the news for the web, and the run's
// inputs and targets for what that does not hold.
struct WebSource {
    const CompileInputs& Inputs;
    const WebTargets& Targets;
    const WebNews& News;
};

// A web output's bytes; empty when they cannot be made, and why then says
// so.
using MakeBytes = std::string (*)(const WebSource& source, std::string& why);

std::string MakePage(const WebSource& source, std::string&) { return HtmlPage(source.News); }

std::string MakePicture(const WebSource& source, std::string& why) {
    return PngPicture(DrawAnsi(source.News.Ansi), why);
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
    bool clash = r.OwnFile;
    for (const std::string& other : taken) clash = clash || (!other.empty() && dos::SameFile(r.Name, other));
    if (clash) {
        r.Error = dos::error::AccessDenied;
        return;
    }
    r.Error = dos::BeginReplace(f.File, r.Name, 1);
    if (r.Error != 0) return;
    platform::CheckIo(dos::WriteRecords(f.File, bytes.data(), bytes.size()));
    r.Bytes = bytes.size();
}

// The news for the web, with where each bulletin lies in it.
WebNews NewsForWeb(const CompileInputs& inputs, std::string ansi, const std::vector<BulletinSpan>& spans) {
    WebNews news;
    news.BoardName = inputs.Config.BbsName.str();
    news.Ansi = std::move(ansi);
    for (std::size_t k = 0; k < spans.size(); ++k)
        news.Bulletins.push_back({static_cast<std::size_t>(spans[k].Begin),
                                  static_cast<std::size_t>(spans[k].End),
                                  inputs.Bulletins.Entry(static_cast<int>(k) + 1).Subject.str(),
                                  {}});
    return news;
}

// The run's one result list: the files not written, then those written;
// the news files before the web outputs in each.
UnattendedCompile Results(const CompileResult& run, const std::vector<std::unique_ptr<WebFile>>& web) {
    UnattendedCompile result;
    result.Bulletins = run.Bulletins;
    std::vector<FileResult> files;
    for (const OutputResult& r : run.Outputs) {
        FileResult& f = files.emplace_back();
        f.Name = r.Name;
        f.Written = r.Written;
        f.Error = r.Error;
        f.OwnFile = r.OwnFile;
        f.Bytes = r.Written ? r.Bytes : 0;
    }
    for (const auto& w : web) {
        FileResult& f = files.emplace_back(w->Result);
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

UnattendedCompile CompileWithoutScreen(const CompileInputs& inputs, const store::PurgeListener& onPurge,
                                       const WebTargets& web) {
    CompileOptions options;
    options.CannotCreate = WhenCannotCreate::LeaveItOut;
    options.OnPurge = onPurge;

    std::vector<std::unique_ptr<WebFile>> files;
    bool anyWeb = false;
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

        const WebNews news = NewsForWeb(inputs, std::move(ansi), webRun.Outputs.front().Bulletins);
        const WebSource source{inputs, web, news};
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
    }
    return Results(Compile(inputs, options), files);
}

}  // namespace news
