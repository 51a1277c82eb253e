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

// A web output on its way: its side file, or why it cannot be written.
struct WebFile {
    std::string Name;
    dos::File File;
    int Error = 0;
    std::uint64_t Bytes = 0;
    bool OwnFile = false;
};

// Starts the replacement of a web output and writes its bytes into it. A
// name that is one of the program's files or one the run writes already is
// refused as a file that cannot be created. Write errors end the run, as
// they do for the news files, with every file as it was.
void Prepare(WebFile& f, const std::string& bytes, const std::vector<std::string>& taken,
             const CompileInputs& in) {
    f.OwnFile = state::OwnFiles(in.Home, in.Config).Contains(f.Name);
    bool clash = f.OwnFile;
    for (const std::string& other : taken) clash = clash || (!other.empty() && dos::SameFile(f.Name, other));
    if (clash) {
        f.Error = dos::error::AccessDenied;
        return;
    }
    f.Error = dos::BeginReplace(f.File, f.Name, 1);
    if (f.Error != 0) return;
    platform::CheckIo(dos::WriteRecords(f.File, bytes.data(), bytes.size()));
    f.Bytes = bytes.size();
}

}  // namespace

UnattendedCompile CompileWithoutScreen(const CompileInputs& inputs, const store::PurgeListener& onPurge,
                                       const WebTargets& web) {
    if (web.HtmlFile.empty() && web.PngFile.empty()) return CompileWithoutScreen(inputs, onPurge);

    // The ANSI news for the web first, in memory; this run does the purges,
    // so both runs write the same bulletins.
    std::string ansi;
    CompileOptions forWeb;
    forWeb.Outputs = {{NewsKind::Ansi, "web page", &ansi}};
    forWeb.OnPurge = onPurge;
    forWeb.Package = BbsPackage::None;
    forWeb.PausePrompts = false;
    const CompileResult webRun = Compile(inputs, forWeb);
    UnattendedCompile result;
    if (webRun.Bulletins == 0) return result;

    // The names the run writes already: a web output may take none of them.
    std::vector<std::string> taken;
    for (const OutputTarget& t : ConfiguredOutputs(inputs.Config, inputs.Home)) taken.push_back(t.Name);

    std::vector<std::unique_ptr<WebFile>> files;
    if (!web.HtmlFile.empty()) {
        WebNews news;
        news.BoardName = inputs.Config.BbsName.str();
        news.Ansi = ansi;
        const std::vector<BulletinSpan>& spans = webRun.Outputs.front().Bulletins;
        for (std::size_t k = 0; k < spans.size(); ++k)
            news.Bulletins.push_back({static_cast<std::size_t>(spans[k].Begin),
                                      static_cast<std::size_t>(spans[k].End),
                                      inputs.Bulletins.Entry(static_cast<int>(k) + 1).Subject.str()});
        auto& f = files.emplace_back(std::make_unique<WebFile>());
        f->Name = web.HtmlFile;
        Prepare(*f, HtmlPage(news), taken, inputs);
        taken.push_back(web.HtmlFile);
    }
    if (!web.PngFile.empty()) {
        auto& f = files.emplace_back(std::make_unique<WebFile>());
        f->Name = web.PngFile;
        std::string why;
        const std::string png = PngPicture(DrawAnsi(ansi), why);
        if (png.empty())
            f->Error = dos::error::NotEnoughMemory;
        else
            Prepare(*f, png, taken, inputs);
    }

    CompileOptions options;
    options.CannotCreate = WhenCannotCreate::LeaveItOut;
    options.Purge = false;
    for (const auto& f : files)
        if (f->Error == 0) options.CommitWith.push_back(&f->File);
    const CompileResult run = Compile(inputs, options);

    result.Bulletins = run.Bulletins;
    for (const OutputResult& r : run.Outputs)
        if (r.Error != 0) result.Files.push_back({r.Name, r.Error, 0, r.OwnFile});
    for (const auto& f : files)
        if (f->Error != 0) result.Files.push_back({f->Name, f->Error, 0, f->OwnFile});
    for (const OutputResult& r : run.Outputs)
        if (r.Written) result.Files.push_back({r.Name, 0, r.Bytes});
    for (const auto& f : files)
        if (f->Error == 0) result.Files.push_back({f->Name, 0, f->Bytes});
    return result;
}

}  // namespace news
