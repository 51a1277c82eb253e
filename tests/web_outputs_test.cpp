// SPDX-License-Identifier: MIT
// The web page, the picture and the feed of the compile for scripts:
// written with the news files and put in place with them; refused where a news file would be;
// and whatever file call fails, every file either as it was or as it was
// about to become.
#include "vestran/news/web_outputs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/faults.h"
#include "platform/pc/frontend.h"
#include "platform/pc/runerror.h"
#include "style/dates.h"
#include "style/style.h"
#include "testing/scripted.h"
#include "testing/vestran/home.h"
#include "tests/support/test_files.h"
#include "vestran/app/compile_window.h"
#include "vestran/news/atom_feed.h"
#include "vestran/news/png_picture.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace fs = std::filesystem;
namespace faults = platform::dos::faults;
using namespace news;
using testsupport::ReadAll;
using testsupport::WriteAll;

namespace {

const char* const Outputs[] = {"NEWS.ANS", "NEWS.ASC", "NEWS.AVT", "news.html", "news.png", "news.atom"};

class WebOutputsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fe_.SetToday({2026, 12, 22, 2});
        platform::InstallFrontEnd(&fe_);
        state::Config.BbsName = "Night Owl BBS";
        state::Config.AnsiFileName = Name("NEWS.ANS");
        state::Config.AsciiFileName = Name("NEWS.ASC");
        state::Config.AvatarFileName = Name("NEWS.AVT");
        state::Config.OptionFlags = 1;  // AllowAbort
        state::CurrentStyle = style::DefaultStyle();
        for (const char* name : Outputs) WriteAll(dir_ / name, std::string("yesterday's ") + name);
        Add("First & <foremost>", "the \x01 first body");
        Add("Second", "the second body");
        web_.HtmlFile = Name("news.html");
        if (PngSupported()) web_.PngFile = Name("news.png");
        web_.AtomFile = Name("news.atom");
        web_.Updated = 1798761600;
    }
    void TearDown() override {
        faults::Disarm();
        platform::InstallFrontEnd(nullptr);
    }

    std::string Name(const char* file) const { return (dir_ / file).string(); }

    void Add(const std::string& subject, const std::string& line) {
        ASSERT_TRUE(store::Table.Add(store::IndexEntry{}));
        const int k = store::Table.Count();
        store::IndexEntry& e = store::Table.Entry(k);
        e.Date.set(style::DateToDayNumber(2026, 12, 20 - k));
        e.Subject = subject;
        e.LineCount = 1;
        e.DataRecord = static_cast<std::uint8_t>(k);
        store::BulletinBody body{};
        body.Lines[0] = line;
        const std::string data = ReadAll(dir_ / "VESTRAN.DAT");
        WriteAll(dir_ / "VESTRAN.DAT", data + std::string(reinterpret_cast<const char*>(&body), sizeof body));
        store::Table.UpdateNewestDate();
    }

    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(dir_))
            files[entry.path().filename().string()] = ReadAll(entry.path());
        return files;
    }

    testkit::TempHome home_{"vw"};
    fs::path dir_ = home_.Dir();
    testkit::ScriptedFrontEnd fe_;
    WebTargets web_;
};

TEST_F(WebOutputsTest, PageAndPictureAreWrittenWithTheNewsFiles) {
    const UnattendedCompile result = CompileWithoutScreen(app::ProgramCompileInputs(), {}, web_);
    EXPECT_EQ(result.Bulletins, 2);
    std::vector<std::string> names;
    for (const FileResult& f : result.Files) {
        EXPECT_EQ(f.Error, 0) << f.Name;
        EXPECT_EQ(f.Bytes, fs::file_size(f.Name)) << f.Name;
        names.push_back(fs::path(f.Name).filename().string());
    }
    std::vector<std::string> want = {"NEWS.AVT", "NEWS.ANS", "NEWS.ASC", "news.html"};
    if (PngSupported()) want.push_back("news.png");
    want.push_back("news.atom");
    EXPECT_EQ(names, want);

    // Each bulletin under its id on the page and in the feed, linked from
    // the one to the other by relative addresses.
    const std::string first = NameUuid("Night Owl BBS\n2026-12-19\nFirst & <foremost>");
    const std::string second = NameUuid("Night Owl BBS\n2026-12-18\nSecond");
    const std::string page = ReadAll(dir_ / "news.html");
    EXPECT_NE(page.find("<article id=\"bulletin-" + first + "\""), std::string::npos);
    EXPECT_NE(page.find("<span class=\"vh\">First &amp; &lt;foremost&gt;</span>"), std::string::npos);
    EXPECT_NE(page.find("the ☺ first body"), std::string::npos);
    EXPECT_LT(page.find("bulletin-" + first), page.find("<article id=\"bulletin-" + second + "\""));
    EXPECT_NE(page.find("type=\"application/atom+xml\" title=\"Night Owl BBS News\" href=\"news.atom\">"),
              std::string::npos);
    const std::string feed = ReadAll(dir_ / "news.atom");
    EXPECT_NE(feed.find("<title>First &amp; &lt;foremost&gt;</title>\n<id>urn:uuid:" + first + "</id>"),
              std::string::npos)
        << feed;
    EXPECT_NE(feed.find("href=\"news.html#bulletin-" + second + "\"/>"), std::string::npos) << feed;
    EXPECT_NE(feed.find("the ☺ first body"), std::string::npos);
    EXPECT_EQ(feed.find("rel=\"self\""), std::string::npos);
    if (PngSupported()) {
        EXPECT_EQ(ReadAll(dir_ / "news.png").substr(1, 3), "PNG");
    }
    for (const auto& [name, bytes] : Snapshot()) EXPECT_EQ(name.find(".new"), std::string::npos) << name;
}

// A web output is refused where a news file would be: on a device, over one
// of the program's own files or over one of the news files; the rest of the
// run is written.
TEST_F(WebOutputsTest, RefusedTargetsAreLeftOutAndTheRestIsWritten) {
    const std::string own = Name("VESTRAN.DAT"), news = Name("NEWS.ASC");
    fs::create_directory(dir_ / "www");
    ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0644), 0);
    // What each is said to be: its kind, the news file it names again, or
    // one of the program's own files.
    struct Case {
        std::string Target, NotAFile;
        bool SameAsNews, Own;
    };
    const Case cases[] = {
        {"/dev/null", "a device", false, false},
        {Name("www"), "a directory", false, false},
        {Name("pipe"), "a FIFO", false, false},
        {own, "", false, true},
        {news, "", true, false},
        {Name("no/such/dir/x.html"), "", false, false},
    };
    for (const Case& c : cases) {
        const std::string& target = c.Target;
        const std::string before = ReadAll(dir_ / "VESTRAN.DAT");
        WebTargets web;
        web.HtmlFile = target;
        const UnattendedCompile result = CompileWithoutScreen(app::ProgramCompileInputs(), {}, web);
        ASSERT_FALSE(result.Files.empty());
        EXPECT_EQ(result.Files.front().Name, target);
        EXPECT_NE(result.Files.front().Error, 0) << target;
        EXPECT_EQ(result.Files.front().NotAFile, c.NotAFile) << target;
        const std::string& sameAs = result.Files.front().SameAs;
        EXPECT_EQ(!sameAs.empty() && platform::dos::SameFile(sameAs, news), c.SameAsNews) << target;
        EXPECT_EQ(sameAs.empty(), !c.SameAsNews) << target;
        EXPECT_EQ(result.Files.front().OwnFile, c.Own) << target;
        EXPECT_EQ(result.Files.size(), 4u) << target;
        EXPECT_EQ(ReadAll(dir_ / "VESTRAN.DAT"), before);
        EXPECT_NE(ReadAll(dir_ / "NEWS.ASC").find("Second"), std::string::npos) << target;
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// The page names no feed that is not written with it, by a relative name
// or at the site's address; its size in the report is still its own.
TEST_F(WebOutputsTest, APageNamesNoFeedThatWasRefused) {
    fs::create_directory(dir_ / "feed.d");
    for (const std::string& target : {std::string("/dev/null"), Name("VESTRAN.CFG"), Name("feed.d")}) {
        for (const std::string site : {"", "https://bbs.example.org/news.html"}) {
            SCOPED_TRACE(target + " " + site);
            WebTargets web = web_;
            web.AtomFile = target;
            web.SiteUrl = site;
            const UnattendedCompile result = CompileWithoutScreen(app::ProgramCompileInputs(), {}, web);
            const std::string page = ReadAll(dir_ / "news.html");
            EXPECT_NE(page.find("<article id=\"bulletin-"), std::string::npos);
            EXPECT_EQ(page.find("application/atom+xml"), std::string::npos);
            for (const FileResult& f : result.Files) {
                EXPECT_EQ(f.Written, f.Role != FileRole::Feed) << f.Name;
                if (f.Role == FileRole::WebPage) {
                    EXPECT_EQ(f.Bytes, page.size());
                }
            }
        }
    }
    // Written together, the page names it.
    (void)CompileWithoutScreen(app::ProgramCompileInputs(), {}, web_);  // the files written tell
    EXPECT_NE(ReadAll(dir_ / "news.html").find("application/atom+xml"), std::string::npos);
}

// Two spellings of one file that is not there yet are one file: the second
// target is refused before anything is written, and the first is written
// as it should be.
TEST_F(WebOutputsTest, TwoSpellingsOfOneNewFileAreRefusedBeforeAnythingIsWritten) {
    fs::create_directory(dir_ / "out");
    fs::create_directory_symlink(dir_ / "out", dir_ / "via");
    state::Config.AvatarFileName = Name("NEWS.NEW");
    struct Case {
        std::string Page, Feed;
        bool FeedRefused;
    };
    const std::string out = (dir_ / "out").string();
    const Case cases[] = {
        {out + "/x", out + "/./x", true},
        {out + "/x", (dir_ / "via" / "x").string(), true},
        {out + "/x", out + "/../out/x", true},
        {(dir_ / "." / "NEWS.NEW").string(), out + "/y", false},  // the page over a news file made this run
        {out + "/x", out + "/X", false},                          // Linux names: two files
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Page + " and " + c.Feed);
        for (const char* name : {"out/x", "out/X", "out/y", "NEWS.NEW"}) fs::remove(dir_ / name);
        WebTargets web;
        web.HtmlFile = platform::dos::LinuxName(c.Page);
        web.AtomFile = platform::dos::LinuxName(c.Feed);
        const UnattendedCompile result = CompileWithoutScreen(app::ProgramCompileInputs(), {}, web);
        const bool pageRefused = c.Page.ends_with("NEWS.NEW");
        for (const FileResult& f : result.Files) {
            const bool refused =
                (f.Role == FileRole::WebPage && pageRefused) || (f.Role == FileRole::Feed && c.FeedRefused);
            EXPECT_EQ(f.Error != 0, refused) << platform::dos::HostPath(f.Name);
            EXPECT_EQ(f.Written, !refused) << platform::dos::HostPath(f.Name);
        }
        // Every news file holds the news, the one the page would have taken too.
        for (const char* name : {"NEWS.ANS", "NEWS.ASC", "NEWS.NEW"})
            EXPECT_NE(ReadAll(dir_ / name).find("Second"), std::string::npos) << name;
        EXPECT_EQ(ReadAll(dir_ / "NEWS.NEW").find("<html"), std::string::npos);
        if (!pageRefused) {
            EXPECT_NE(ReadAll(dir_ / "out" / "x").find("<html"), std::string::npos);
        }
        for (const auto& entry : fs::recursive_directory_iterator(dir_))
            EXPECT_EQ(entry.path().filename().string().find(".new"), std::string::npos) << entry.path();
    }
}

// A web file whose own rename fails after the news files took their place
// is that file's failure: the news files are written, it is not, and the
// run goes on to the others.
TEST_F(WebOutputsTest, AWebFileThatFailsToTakeItsPlaceIsToldAsItself) {
    faults::Arm(faults::Call::Rename, 1, EIO, faults::Outcome::Fail, "news.html");
    const UnattendedCompile result = CompileWithoutScreen(app::ProgramCompileInputs(), {}, web_);
    faults::Disarm();
    for (const FileResult& f : result.Files) {
        const bool page = f.Role == FileRole::WebPage;
        EXPECT_EQ(f.Written, !page) << f.Name;
        EXPECT_EQ(f.Error, page ? platform::dos::ErrorFromErrno(EIO) : 0) << f.Name;
    }
    EXPECT_EQ(ReadAll(dir_ / "news.html"), "yesterday's news.html");
    for (const char* name : {"NEWS.ANS", "NEWS.ASC", "NEWS.AVT", "news.atom"})
        EXPECT_NE(ReadAll(dir_ / name).find("Second"), std::string::npos) << name;
    for (const auto& [name, bytes] : Snapshot()) EXPECT_EQ(name.find(".new"), std::string::npos) << name;
}

// With the site's address the links are absolute: the feed beside the page
// wherever the two are written.
TEST_F(WebOutputsTest, SiteAddressMakesTheLinksAbsolute) {
    fs::create_directories(dir_ / "www" / "feeds");
    WebTargets web;
    web.HtmlFile = Name("www/news.html");
    web.AtomFile = Name("www/feeds/all news.atom");
    web.SiteUrl = "https://bbs.example.org/board/news.html?lang=en";
    (void)CompileWithoutScreen(app::ProgramCompileInputs(), {}, web);  // the files written tell
    const std::string feedUrl = "https://bbs.example.org/board/feeds/all%20news.atom";
    EXPECT_NE(ReadAll(dir_ / "www/news.html").find("href=\"" + feedUrl + "\">"), std::string::npos);
    const std::string feed = ReadAll(dir_ / "www/feeds/all news.atom");
    EXPECT_NE(feed.find("<link rel=\"self\" type=\"application/atom+xml\" href=\"" + feedUrl + "\"/>"),
              std::string::npos)
        << feed;
    EXPECT_NE(feed.find("href=\"https://bbs.example.org/board/news.html?lang=en#bulletin-"),
              std::string::npos);

    // A feed alone: its entries still link to the published page.
    web.HtmlFile.clear();
    (void)CompileWithoutScreen(app::ProgramCompileInputs(), {}, web);  // the files written tell
    EXPECT_NE(ReadAll(dir_ / "www/feeds/all news.atom")
                  .find("href=\"https://bbs.example.org/board/all%20news.atom\"/>"),
              std::string::npos);
}

// The page and the feed in one directory, the one named through a link to
// it: each names the other by its file name. A link inside the site is a
// directory of the site, and stays on the way.
TEST_F(WebOutputsTest, OneDirectoryThroughALinkIsOneDirectory) {
    fs::create_directories(dir_ / "real");
    fs::create_directory_symlink("real", dir_ / "www");
    fs::create_directories(dir_ / "elsewhere");
    fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "real" / "feeds");
    EXPECT_EQ(RelativeUrl(Name("www/news.html"), Name("real/news.atom")), "news.atom");
    EXPECT_EQ(RelativeUrl(Name("real/news.atom"), Name("www/news.html")), "news.html");
    EXPECT_EQ(RelativeUrl(Name("www/new/news.html"), Name("real/new/news.atom")), "news.atom");
    EXPECT_EQ(RelativeUrl(Name("real/news.html"), Name("real/feeds/news.atom")), "feeds/news.atom");
    EXPECT_EQ(RelativeUrl(Name("real/feeds/news.atom"), Name("real/news.html")), "../news.html");
}

TEST(WebAddresses, RelativeAndResolved) {
    const struct {
        const char *From, *To, *Relative;
    } relative[] = {
        {"/www/news.html", "/www/news.atom", "news.atom"},
        {"/www/news.html", "/www/feeds/news.atom", "feeds/news.atom"},
        {"/www/board/news.html", "/www/news#1?.atom", "../news%231%3F.atom"},
        {"/www/news.html", "/www/café news.atom", "caf%C3%A9%20news.atom"},
        {"C:\\WWW\\NEWS.HTM", "C:\\WWW\\NEWS.XML", "NEWS.XML"},
    };
    for (const auto& c : relative) EXPECT_EQ(RelativeUrl(c.From, c.To), c.Relative) << c.From << " " << c.To;
    const struct {
        const char *Base, *Relative, *Resolved;
    } resolved[] = {
        {"https://h.org/news.html", "news.atom", "https://h.org/news.atom"},
        {"https://h.org/a/b/news.html?x=1", "../feeds/n.atom", "https://h.org/a/feeds/n.atom"},
        {"https://h.org/a/", "../../../n.atom", "https://h.org/n.atom"},
        {"https://h.org", "n.atom", "https://h.org/n.atom"},
        {"https://h.org?lang=en", "feeds/n.atom", "https://h.org/feeds/n.atom"},
        {"https://h.org?from=/a/b.html", "n.atom", "https://h.org/n.atom"},
        {"http://[::1]:8080/a/?x=/y/z", "n.atom", "http://[::1]:8080/a/n.atom"},
        {"http://h.org:8080/index.html", "./n.atom", "http://h.org:8080/n.atom"},
    };
    for (const auto& c : resolved) EXPECT_EQ(ResolveUrl(c.Base, c.Relative), c.Resolved) << c.Base;
}

// Every failing open or write of the run in turn: the run either leaves a
// file out (that one as it was, the others new) or stops with a run-time
// error and every file as it was.
TEST_F(WebOutputsTest, EveryFailedFileCallLeavesOldOrNewFiles) {
    const std::map<std::string, std::string> old = Snapshot();
    (void)CompileWithoutScreen(app::ProgramCompileInputs(), {}, web_);  // the files written tell
    const std::map<std::string, std::string> fresh = Snapshot();
    // The page of a run that left the feed out names no feed.
    std::string pageAlone = fresh.at("news.html");
    const std::size_t link = pageAlone.find("<link rel=\"alternate\" type=\"application/atom+xml\"");
    ASSERT_NE(link, std::string::npos);
    pageAlone.erase(link, pageAlone.find('\n', link) + 1 - link);
    for (const faults::Call call : {faults::Call::Open, faults::Call::Write}) {
        for (long n = 1;; ++n) {
            for (const auto& [name, bytes] : old) WriteAll(dir_ / name, bytes);
            faults::Arm(call, n, ENOSPC);
            bool stopped = false;
            UnattendedCompile result;
            try {
                result = CompileWithoutScreen(app::ProgramCompileInputs(), {}, web_);
            } catch (const platform::RunTimeError&) {
                stopped = true;
            }
            const bool fired = faults::Count(call) >= n;
            faults::Disarm();
            const std::map<std::string, std::string> now = Snapshot();
            const std::string at = (call == faults::Call::Open ? "open " : "write ") + std::to_string(n);
            if (stopped) {
                EXPECT_EQ(now, old) << at;
                continue;
            }
            bool feedLeftOut = false;
            for (const FileResult& f : result.Files)
                feedLeftOut = feedLeftOut || (f.Role == FileRole::Feed && f.Error != 0);
            for (const auto& [name, bytes] : now) {
                bool leftOut = false;
                for (const FileResult& f : result.Files)
                    leftOut = leftOut || (f.Error != 0 && fs::path(f.Name).filename() == name);
                const std::string& made = name == "news.html" && feedLeftOut ? pageAlone : fresh.at(name);
                EXPECT_EQ(bytes, leftOut ? old.at(name) : made) << at << ": " << name;
            }
            if (!fired) break;
        }
    }
}

}  // namespace
