// SPDX-License-Identifier: MIT
// "Add A New Bulletin" and "Edit Old Entries" in a real home directory: the
// list window and its keys, deletions and the record move, the notices, and
// (through the built-in editor) what adding and editing write.
#include "vestran/app/bulletin_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/faults.h"
#include "platform/pc/frontend.h"
#include "platform/pc/keyboard.h"
#include "screen/screen.h"
#include "style/dates.h"
#include "style/markup.h"
#include "style/style.h"
#include "testing/scripted.h"
#include "testing/vestran/home.h"
#include "tests/support/test_files.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace {

namespace fs = std::filesystem;
namespace scan = platform::scan;
using testkit::Frame;
using testsupport::ReadAll;

constexpr std::uint8_t Enter = 13, Esc = 27, Space = ' ';

class BulletinListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = home_.Dir();
        fe_.SetToday({2026, 12, 22, 2});
        state::RefreshToday();
        store::Table.LoadIndex();
        state::Config = state::DefaultConfig();
        state::Config.AnsiFileName = home_.File("NEWS.ANS");
        state::Config.AsciiFileName = home_.File("NEWS.ASC");
        state::Config.AvatarFileName = "";
        state::Config.DaysOld = 0;
        state::Config.MaximumBulletins = 0;
        state::Config.ExternalEditor = "";
        state::CurrentStyle = style::DefaultStyle();
    }
    void TearDown() override { platform::InstallFrontEnd(nullptr); }

    // Stores bulletins as adding them would, oldest first, without the
    // editor and without compiling; each body is one line naming it.
    void Seed(const std::vector<std::string>& subjects, int daysOld = 0) {
        for (const std::string& subject : subjects) {
            store::IndexEntry e{};
            e.Subject = subject;
            e.Date.set(state::TodayNumber() - daysOld);
            e.LineCount = 1;
            ASSERT_TRUE(store::Table.Add(e));
            store::BulletinBody body{};
            body.Lines[0].assign("body of " + subject);
            store::Table.MoveNewestToFront();
            store::Table.WriteIndex();
            store::Table.StoreBulletin(1, body);
        }
        store::Table.UpdateNewestDate();
    }

    void Key(std::uint8_t k, int times = 1) {
        for (int i = 0; i < times; ++i) fe_.AddKey(k);
    }
    void Ext(std::uint8_t scanCode, int times = 1) {
        for (int i = 0; i < times; ++i) fe_.AddExtended(scanCode);
    }
    void Type(const std::string& text) {
        for (char c : text) fe_.AddKey(static_cast<std::uint8_t>(c));
    }

    // The subjects on the 14 list rows, and the row holding the selection
    // (0 when none does).
    static std::string ListRow(const Frame& f, int n) {
        std::string s = f.Text(6 + n, 18, 46);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    static int SelectedRow(const Frame& f) {
        int found = 0;
        for (int n = 1; n <= 14; ++n)
            if (f.At(18, 6 + n).Attr == 0xE0) found = found ? -1 : n;
        return found;
    }

    // The index file's subjects and data records, in file order.
    std::vector<std::pair<std::string, int>> IndexFile() const {
        const std::string bytes = ReadAll(dir_ / "VESTRAN.IDX");
        std::vector<std::pair<std::string, int>> out;
        for (std::size_t at = 0; at + 76 <= bytes.size(); at += 76)
            out.emplace_back(bytes.substr(at + 5, static_cast<unsigned char>(bytes[at + 4])),
                             static_cast<unsigned char>(bytes[at + 75]));
        return out;
    }
    // The first line of each data record, in file order.
    std::vector<std::string> DataFile() const {
        const std::string bytes = ReadAll(dir_ / "VESTRAN.DAT");
        std::vector<std::string> out;
        for (std::size_t at = 0; at + 5038 <= bytes.size(); at += 5038)
            out.push_back(bytes.substr(at + 1, static_cast<unsigned char>(bytes[at])));
        EXPECT_EQ(bytes.size() % 5038, 0u);
        return out;
    }
    int Beeps() const {
        int n = 0;
        for (const auto& t : fe_.Tones()) n += t.Hertz == 700;
        return n;
    }

    testkit::TempHome home_{"vl"};
    fs::path dir_;
    testkit::ScriptedFrontEnd fe_;
};

TEST_F(BulletinListTest, AnEmptyListIsToldWithABeep) {
    Ext(scan::Up);  // any key closes the notice, an extended one whole
    app::EditOldEntries();
    EXPECT_EQ(fe_.KeysLeft(), 0u);
    EXPECT_EQ(fe_.LastFrame().Text(14, 30, 21), "No bulletins to edit!");
    EXPECT_EQ(fe_.LastFrame().At(30, 14).Attr, 0x71);
    EXPECT_EQ(Beeps(), 1);
}

TEST_F(BulletinListTest, TheListShowsNewestFirstWithTheSelection) {
    Seed({"A", "B", std::string(50, 'C')});
    Key(Esc);
    app::EditOldEntries();
    const Frame& f = fe_.LastFrame();
    EXPECT_EQ(ListRow(f, 1), std::string(46, 'C'));  // cut to the list's width
    EXPECT_EQ(ListRow(f, 2), "B");
    EXPECT_EQ(ListRow(f, 3), "A");
    EXPECT_EQ(ListRow(f, 4), "");
    EXPECT_EQ(SelectedRow(f), 1);
    EXPECT_EQ(f.At(18, 8).Attr, 0x4F);
    EXPECT_EQ(f.At(18, 20).Attr, 0x4F);
    EXPECT_EQ(f.Text(4, 20, 42),
              "\xC4\xC4\xC4\xC4\xC4\xC4\xCD\xCD\xCD\xCD\xCD\xCD\xB5 Edit Bulletins "
              "\xC6\xCD\xCD\xCD\xCD\xCD\xCD\xC4\xC4\xC4\xC4\xC4\xC4");
}

TEST_F(BulletinListTest, ArrowsMoveTheSelectionAndScrollTheWindow) {
    std::vector<std::string> subjects;
    for (int i = 20; i >= 1; --i)
        subjects.push_back("Bulletin " + std::to_string(i));  // entry i is "Bulletin i"
    Seed(subjects);
    struct Step {
        std::uint8_t scanCode;
        int times;
        int topEntry, selectedRow;
    };
    // clang-format off
    const Step steps[] = {
        {scan::Up,    1,  1, 1},   // nothing above the first
        {scan::Down, 13,  1, 14},
        {scan::Down,  1,  2, 14},  // the 15th scrolls by one
        {scan::Down, 10,  7, 14},
        {scan::Down,  1,  7, 14},  // nothing below the last
        {scan::Up,   13,  7, 1},
        {scan::Up,    1,  6, 1},
    };
    // clang-format on
    for (const Step& s : steps) Ext(s.scanCode, s.times);
    Key(Space);
    app::EditOldEntries();
    std::size_t frame = 0;
    for (const Step& s : steps) {
        frame += static_cast<std::size_t>(s.times);
        const Frame& f = fe_.Frames().at(frame);
        EXPECT_EQ(ListRow(f, 1), "Bulletin " + std::to_string(s.topEntry)) << "frame " << frame;
        EXPECT_EQ(SelectedRow(f), s.selectedRow) << "frame " << frame;
    }
    EXPECT_EQ(fe_.KeysLeft(), 0u);
}

TEST_F(BulletinListTest, DeletingMovesTheLastBodyIntoTheFreedRecordAndCompiles) {
    Seed({"A", "B", "C"});
    ASSERT_EQ(DataFile(), (std::vector<std::string>{"body of A", "body of B", "body of C"}));
    ASSERT_EQ(IndexFile(), (std::vector<std::pair<std::string, int>>{{"C", 3}, {"B", 2}, {"A", 1}}));

    Ext(scan::Down, 2);
    Ext(scan::Del);  // A, the last entry of the list, record 1
    Key(Space);      // closes the compile box
    Key(Esc);
    app::EditOldEntries();

    EXPECT_EQ(DataFile(), (std::vector<std::string>{"body of C", "body of B"}));
    EXPECT_EQ(IndexFile(), (std::vector<std::pair<std::string, int>>{{"C", 1}, {"B", 2}}));
    const std::string news = ReadAll(dir_ / "NEWS.ASC");
    EXPECT_NE(news.find("body of C"), std::string::npos);
    EXPECT_EQ(news.find("body of A"), std::string::npos);
    EXPECT_EQ(SelectedRow(fe_.LastFrame()), 2);  // the new last entry
    EXPECT_EQ(ListRow(fe_.LastFrame(), 3), "");
    EXPECT_EQ(fe_.KeysLeft(), 0u);

    // B's body is the last record: deleting it only shortens the data file.
    store::Table.Clear();
    store::Table.LoadIndex();
    Ext(scan::Down);
    Ext(scan::Del);
    Key(Space);
    Key(Esc);
    app::EditOldEntries();
    EXPECT_EQ(DataFile(), (std::vector<std::string>{"body of C"}));
    EXPECT_EQ(IndexFile(), (std::vector<std::pair<std::string, int>>{{"C", 1}}));
}

TEST_F(BulletinListTest, DeletingTheOnlyBulletinEmptiesFilesAndNews) {
    Seed({"Only"});
    Ext(scan::Del);
    Key(Space);  // the notice
    app::EditOldEntries();
    EXPECT_EQ(fe_.KeysLeft(), 0u);
    EXPECT_EQ(ReadAll(dir_ / "VESTRAN.DAT"), "");
    EXPECT_EQ(ReadAll(dir_ / "VESTRAN.IDX"), "");
    EXPECT_EQ(store::Table.Count(), 0);
    EXPECT_EQ(store::Table.NewestDate(), state::TodayNumber());
    EXPECT_EQ(fe_.LastFrame().Text(14, 30, 21), "No bulletins to edit!");
    EXPECT_EQ(Beeps(), 1);
}

TEST_F(BulletinListTest, APurgeAfterADeletionKeepsTheSelectionOnARemainingEntry) {
    state::Config.DaysOld = 30;
    Seed({"old 1", "old 2", "old 3"}, 100);  // entries 3 to 5: older than 30 days
    Seed({"new 1", "new 2"});
    Ext(scan::Down, 4);
    Ext(scan::Del);  // deletes "old 1"; the compile purges the two others
    Key(Space);
    Key(Esc);
    app::EditOldEntries();
    EXPECT_EQ(store::Table.Count(), 2);
    EXPECT_EQ(SelectedRow(fe_.LastFrame()), 2);
    EXPECT_EQ(ListRow(fe_.LastFrame(), 2), "new 1");
    EXPECT_EQ(ListRow(fe_.LastFrame(), 3), "");

    // When the purge takes them all, the list closes with the notice.
    store::Table.Clear();
    fs::remove(dir_ / "VESTRAN.IDX");
    fs::remove(dir_ / "VESTRAN.DAT");
    store::Table.LoadIndex();
    Seed({"old a", "old b"}, 100);
    Ext(scan::Del);
    Key(Space);  // compile box
    Key(Space);  // notice
    app::EditOldEntries();
    EXPECT_EQ(store::Table.Count(), 0);
    EXPECT_EQ(fe_.LastFrame().Text(14, 30, 21), "No bulletins to edit!");
    EXPECT_EQ(fe_.KeysLeft(), 0u);
}

TEST_F(BulletinListTest, A51stBulletinIsNeverMade) {
    std::vector<std::string> fifty;
    for (int i = 1; i <= 50; ++i) fifty.push_back("B" + std::to_string(i));
    Seed(fifty);
    const std::string index = ReadAll(dir_ / "VESTRAN.IDX");
    Key(Space);  // closes the notice; the editor never runs
    app::AddBulletin();
    EXPECT_EQ(fe_.KeysLeft(), 0u);
    EXPECT_EQ(store::Table.Count(), 50);
    EXPECT_EQ(ReadAll(dir_ / "VESTRAN.IDX"), index);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(fe_.LastFrame().Text(14, 27, 28), "All 50 bulletins are in use.");
}

// ---- through the built-in editor ----

class EditingTest : public BulletinListTest {
  protected:
    // Keys of an edit in the built-in editor: the subject, the text, then
    // Alt-S and Yes; or Esc and Continue to throw it away.
    void SaveEdit(const std::string& subjectKeys, const std::string& text) {
        Type(subjectKeys);
        Key(Enter);
        Type(text);
        Ext(scan::AltS);
        Key(Enter);
    }
    void AbortEdit(const std::string& subjectKeys, const std::string& text) {
        Type(subjectKeys);
        Key(Enter);
        Type(text);
        Key(Esc);
        Key(Enter);
    }
};

TEST_F(EditingTest, BulletinsAddedAreListedNewestFirstAndStoredInOrder) {
    for (const char* subject : {"A", "B", "C"}) {
        SaveEdit(subject, std::string("text ") + subject);
        Key(Space);  // the compile box
        app::AddBulletin();
    }
    EXPECT_EQ(fe_.KeysLeft(), 0u);
    EXPECT_EQ(IndexFile(), (std::vector<std::pair<std::string, int>>{{"C", 3}, {"B", 2}, {"A", 1}}));
    const std::string data = ReadAll(dir_ / "VESTRAN.DAT");
    ASSERT_EQ(data.size(), 3u * 5038);
    EXPECT_NE(data.find("text A"), std::string::npos);
    EXPECT_LT(data.find("text A"), data.find("text B"));
    EXPECT_LT(data.find("text B"), data.find("text C"));
    EXPECT_EQ(store::Table.Entry(1).Date.get(), state::TodayNumber());
    EXPECT_NE(ReadAll(dir_ / "NEWS.ASC").find("text C"), std::string::npos);

    Key(Esc);
    app::EditOldEntries();
    EXPECT_EQ(ListRow(fe_.LastFrame(), 1), "C");
    EXPECT_EQ(ListRow(fe_.LastFrame(), 3), "A");
}

TEST_F(EditingTest, LeavingTheEditorWithoutSavingChangesNoFile) {
    Seed({"A", "B"});
    auto files = [&] {
        return ReadAll(dir_ / "VESTRAN.IDX") + "|" + ReadAll(dir_ / "VESTRAN.DAT") + "|" +
               std::to_string(fs::exists(dir_ / "NEWS.ASC"));
    };
    const std::string before = files();

    AbortEdit("New", "typed");
    app::AddBulletin();
    EXPECT_EQ(store::Table.Count(), 2);

    Key(Enter);              // edit B, the first entry
    AbortEdit("X", "more");  // the subject becomes BX, then is thrown away
    Key(Esc);
    app::EditOldEntries();
    EXPECT_EQ(fe_.KeysLeft(), 0u);
    EXPECT_EQ(files(), before);
    EXPECT_EQ(store::Table.Entry(1).Subject.str(), "B");
    EXPECT_EQ(store::Table.Entry(1).LineCount, 1);
    EXPECT_EQ(ListRow(fe_.LastFrame(), 1), "B");

    // Saved, the edit rewrites the bulletin's own record and compiles.
    Key(Enter);
    SaveEdit("2", "");
    Key(Space);  // the compile box
    Key(Esc);
    app::EditOldEntries();
    EXPECT_EQ(fe_.KeysLeft(), 0u);
    EXPECT_EQ(IndexFile(), (std::vector<std::pair<std::string, int>>{{"B2", 2}, {"A", 1}}));
    EXPECT_EQ(ReadAll(dir_ / "VESTRAN.DAT").size(), 2u * 5038);
    EXPECT_EQ(ListRow(fe_.LastFrame(), 1), "B2");
    EXPECT_NE(ReadAll(dir_ / "NEWS.ASC").find("body of B"), std::string::npos);
}

TEST_F(EditingTest, APurgeAfterAnEditKeepsTheListInsideWhatIsLeft) {
    // Saving the oldest of three with room for two: the compile purges the
    // very entry that was edited.
    state::Config.MaximumBulletins = 2;
    Seed({"A", "B", "C"});
    Ext(scan::Down, 2);
    Key(Enter);
    SaveEdit("", " edited");
    Key(Space);  // the compile box
    Key(Esc);
    app::EditOldEntries();
    EXPECT_EQ(store::Table.Count(), 2);
    EXPECT_EQ(ListRow(fe_.LastFrame(), 1), "C");
    EXPECT_EQ(ListRow(fe_.LastFrame(), 3), "");
    EXPECT_EQ(SelectedRow(fe_.LastFrame()), 2);
    EXPECT_EQ(fe_.KeysLeft(), 0u);

    // An edit after which the purge by age leaves nothing closes the list.
    state::Config.MaximumBulletins = 0;
    state::Config.DaysOld = 30;
    store::Table.Clear();
    fs::remove(dir_ / "VESTRAN.IDX");
    fs::remove(dir_ / "VESTRAN.DAT");
    store::Table.LoadIndex();
    Seed({"old"}, 100);
    Key(Enter);
    SaveEdit("", " edited");
    Key(Space);  // the compile box
    Key(Space);  // the notice
    app::EditOldEntries();
    EXPECT_EQ(store::Table.Count(), 0);
    EXPECT_EQ(fe_.LastFrame().Text(14, 30, 21), "No bulletins to edit!");
    EXPECT_EQ(fe_.KeysLeft(), 0u);
}

// A save that cannot be written keeps the work: the box names the file and
// why, the editor comes back with the text as it was, and a save once the
// fault is gone stores it.
TEST_F(EditingTest, AFailedSaveKeepsTheTextInTheEditorToBeSavedAgain) {
    namespace faults = platform::dos::faults;
    struct Case {
        const char* Name;
        bool NewBulletin;
        faults::Fault Fault;
        const char* File;
        const char* Reason;
    };
    const Case cases[] = {
        {"a new bulletin, a home it may not write",
         true,
         {faults::Call::Open, 1, EACCES, faults::Outcome::Fail, "VESTRAN.DAT"},
         "VESTRAN.DAT",
         "File access denied:"},
        {"an edit, a full disk at the index",
         false,
         {faults::Call::Rename, 1, ENOSPC, faults::Outcome::Fail, "VESTRAN.IDX"},
         "VESTRAN.IDX",
         "Disk write error:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        store::Table.Clear();
        fs::remove(dir_ / "VESTRAN.IDX");
        fs::remove(dir_ / "VESTRAN.DAT");
        store::Table.LoadIndex();
        if (!c.NewBulletin) {
            Seed({"Old"});
            Key(Enter);
        }
        const std::string before = ReadAll(dir_ / "VESTRAN.IDX") + ReadAll(dir_ / "VESTRAN.DAT");
        SaveEdit("S", "kept");
        const std::size_t box = fe_.Frames().size() + fe_.KeysLeft();
        Key(Space);  // the box
        Type(" more");
        Ext(scan::AltS);
        Key(Enter);
        Key(Space);  // the compile box
        if (!c.NewBulletin) Key(Esc);

        faults::Arm(c.Fault);
        if (c.NewBulletin)
            app::AddBulletin();
        else
            app::EditOldEntries();
        faults::Disarm();
        ASSERT_EQ(fe_.KeysLeft(), 0u);

        const Frame& told = fe_.Frames().at(box);
        EXPECT_EQ(told.Text(9, 34, 14), "Unable To Save");
        EXPECT_EQ(told.Text(11, 11, std::string(c.Reason).size()), c.Reason);
        const std::string path = (dir_ / c.File).lexically_normal().string();
        EXPECT_EQ(told.Text(12, 11, path.size()), path);
        // The box gone, the editor is back with the text as typed.
        const Frame& after = fe_.Frames().at(box + 1);
        EXPECT_NE(after.Text(9, 34, 14), "Unable To Save");
        EXPECT_EQ(after.Text(2, 3, 4), "kept");

        const std::string expected = c.NewBulletin ? "kept more" : "kept morebody of Old";
        ASSERT_EQ(store::Table.Count(), 1);
        EXPECT_EQ(store::Table.Entry(1).Subject.str(), c.NewBulletin ? "S" : "OldS");
        const store::BulletinBody stored = store::Table.ReadBody(1);
        EXPECT_EQ(style::ReadMarkupElement(stored.Lines[0].str(), 0, false).Kind, style::MarkupKind::Colour);
        EXPECT_EQ(stored.Lines[0].str().substr(2), expected);
        EXPECT_EQ(IndexFile().size(), 1u);
        EXPECT_EQ(DataFile().size(), 1u);
        EXPECT_NE(before, ReadAll(dir_ / "VESTRAN.IDX") + ReadAll(dir_ / "VESTRAN.DAT"));
    }
}

// A stored line is shown as it is and captured back the same: a bulletin
// opened and saved untouched keeps every "|" of its text.
TEST_F(EditingTest, ABulletinSavedUntouchedKeepsItsBars) {
    const std::vector<std::string> lines = {std::string("\0\x07", 2) + "a|b ||c |PA d",
                                            std::string("\0\x0E", 2) + "table | col1 | col2 |"};
    store::IndexEntry e{};
    e.Subject = "Bars";
    e.Date.set(state::TodayNumber());
    e.LineCount = 2;
    ASSERT_TRUE(store::Table.Add(e));
    store::BulletinBody body{};
    for (std::size_t i = 0; i < lines.size(); ++i) body.Lines[i].assign(lines[i]);
    store::Table.WriteIndex();
    store::Table.StoreBulletin(1, body);

    Key(Enter);
    SaveEdit("", "");
    Key(Space);  // the compile box
    Key(Esc);
    app::EditOldEntries();
    EXPECT_EQ(fe_.KeysLeft(), 0u);
    const store::BulletinBody stored = store::Table.ReadBody(1);
    EXPECT_EQ(store::Table.Entry(1).LineCount, 2);
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(stored.Lines[i].str(), lines[i]) << i;
    EXPECT_NE(ReadAll(dir_ / "NEWS.ASC").find("a|b ||c |PA d"), std::string::npos);
}

}  // namespace
