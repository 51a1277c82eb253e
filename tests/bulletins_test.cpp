// SPDX-License-Identifier: MIT
// The bulletin index and data files: loading, storing, the record move of a
// deletion, and the invariant that the data file never has holes.
#include "vestran/store/bulletins.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pc/frontend.h"
#include "platform/pc/runerror.h"
#include "style/dates.h"
#include "testing/scripted.h"
#include "testing/vestran/home.h"
#include "tests/support/test_files.h"
#include "vestran/state/state.h"

namespace fs = std::filesystem;
using namespace store;

namespace {

using testsupport::ReadAll;
using testsupport::WriteAll;

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override { fe_.SetToday({2026, 12, 22, 2}); }

    fs::path File(const char* name) const { return dir_ / name; }

    static style::DayNumber Today() { return style::DateToDayNumber(2026, 12, 22); }

    // What AddBulletin does once the editor has saved: a new entry at the
    // end, moved to the front, the index rewritten and the body appended.
    void Add(const std::string& subject, style::DayNumber date = 0) {
        IndexEntry entry{};
        entry.Date.set(date ? date : Today());
        entry.Subject = subject;
        entry.LineCount = 1;
        ASSERT_TRUE(Table.Add(entry));
        BulletinBody body{};
        body.Lines[0] = "body of " + subject;
        Table.MoveNewestToFront();
        Table.WriteIndex();
        Table.StoreBulletin(1, body);
        Table.UpdateNewestDate();
    }

    // Line 1 of every record of the data file, in file order.
    std::vector<std::string> DataFileFirstLines() const {
        std::string bytes = ReadAll(File("VESTRAN.DAT"));
        EXPECT_EQ(bytes.size() % sizeof(BulletinBody), 0u);
        std::vector<std::string> lines;
        for (std::size_t at = 0; at + sizeof(BulletinBody) <= bytes.size(); at += sizeof(BulletinBody)) {
            BulletinBody body;
            std::memcpy(&body, bytes.data() + at, sizeof body);
            lines.push_back(body.Lines[0].str());
        }
        return lines;
    }

    // Subjects and data records of the index file as stored.
    std::vector<std::pair<std::string, int>> IndexFile() const {
        std::string bytes = ReadAll(File("VESTRAN.IDX"));
        EXPECT_EQ(bytes.size() % sizeof(IndexEntry), 0u);
        std::vector<std::pair<std::string, int>> entries;
        for (std::size_t at = 0; at + sizeof(IndexEntry) <= bytes.size(); at += sizeof(IndexEntry)) {
            IndexEntry e;
            std::memcpy(&e, bytes.data() + at, sizeof e);
            entries.emplace_back(e.Subject.str(), e.DataRecord);
        }
        return entries;
    }

    std::vector<std::pair<std::string, int>> InMemory() const {
        std::vector<std::pair<std::string, int>> entries;
        for (int i = 1; i <= Table.Count(); ++i)
            entries.emplace_back(Table.Entry(i).Subject.str(), Table.Entry(i).DataRecord);
        return entries;
    }

    using Entries = std::vector<std::pair<std::string, int>>;

    testkit::TempHome home_{"vstore"};
    fs::path dir_ = home_.Dir();
    testkit::ScriptedFrontEnd fe_;
};

IndexEntry MakeEntry(const std::string& subject, int dataRecord, style::DayNumber date) {
    IndexEntry e{};
    e.Date.set(date);
    e.Subject = subject;
    e.DataRecord = static_cast<std::uint8_t>(dataRecord);
    return e;
}

std::string Bytes(const IndexEntry& e) { return std::string(reinterpret_cast<const char*>(&e), sizeof e); }

TEST_F(StoreTest, NoIndexStartsEmptyCreatesTheFileAndDatesTheNewsToday) {
    Table.LoadIndex();
    EXPECT_EQ(Table.Count(), 0);
    ASSERT_TRUE(fs::exists(File("VESTRAN.IDX")));
    EXPECT_EQ(fs::file_size(File("VESTRAN.IDX")), 0u);
    EXPECT_EQ(Table.NewestDate(), Today());
}

TEST_F(StoreTest, LoadIndexReadsWholeRecordsOnlyAndTakesNewestDateFromEntryOne) {
    std::string bytes = Bytes(MakeEntry("newest", 3, 2460000)) + Bytes(MakeEntry("middle", 1, 2459990)) +
                        Bytes(MakeEntry("oldest", 2, 2459980)) + std::string(10, '\x55');
    WriteAll(File("VESTRAN.IDX"), bytes);
    Table.LoadIndex();
    ASSERT_EQ(Table.Count(), 3);
    EXPECT_EQ(InMemory(), (Entries{{"newest", 3}, {"middle", 1}, {"oldest", 2}}));
    EXPECT_EQ(Table.NewestDate(), 2460000);
    // The stray bytes are left alone until the index is next rewritten.
    EXPECT_EQ(fs::file_size(File("VESTRAN.IDX")), 3 * 76u + 10);
}

TEST_F(StoreTest, AnIndexOfMoreThanFiftyRecordsLoadsTheFirstFifty) {
    std::string bytes;
    for (int i = 1; i <= 55; ++i) bytes += Bytes(MakeEntry("entry " + std::to_string(i), i, 2460000 - i));
    WriteAll(File("VESTRAN.IDX"), bytes);
    Table.LoadIndex();
    ASSERT_EQ(Table.Count(), MaxBulletins);
    EXPECT_EQ(Table.Entry(1).Subject.str(), "entry 1");
    EXPECT_EQ(Table.Entry(50).Subject.str(), "entry 50");
    Table.WriteIndex();
    EXPECT_EQ(ReadAll(File("VESTRAN.IDX")), bytes.substr(0, 50 * 76));
}

TEST_F(StoreTest, WriteIndexWritesExactlyTheEntriesKeepingUnusedBytes) {
    IndexEntry a = MakeEntry("first", 1, 2460000);
    a.Reserved67 = 0xAA;
    a.Reserved69[4] = 0xBB;
    a.Subject.Chars[61] = 'z';  // behind the length: carried along
    IndexEntry b = MakeEntry("second", 2, 2459000);
    WriteAll(File("VESTRAN.IDX"), Bytes(a) + Bytes(b));
    Table.LoadIndex();
    ASSERT_EQ(Table.Count(), 2);
    Table.WriteIndex();
    EXPECT_EQ(ReadAll(File("VESTRAN.IDX")), Bytes(a) + Bytes(b));
    // The side file of the replacement is gone.
    for (const auto& item : fs::directory_iterator(dir_)) {
        EXPECT_TRUE(item.path().filename() == "VESTRAN.IDX") << item.path();
    }
}

TEST_F(StoreTest, NewBodiesAreAppendedAndARewriteStaysInItsRecord) {
    Table.LoadIndex();
    Add("one");
    EXPECT_EQ(Table.Entry(1).DataRecord, 1);
    Add("two");
    EXPECT_EQ(Table.Entry(1).DataRecord, 2);
    EXPECT_EQ(Table.Entry(2).DataRecord, 1);
    ASSERT_EQ(fs::file_size(File("VESTRAN.DAT")), 2 * 5038u);

    // Editing "one" again: same record, overwritten in place.
    BulletinBody changed{};
    changed.Lines[0] = "new text of one";
    Table.StoreBulletin(2, changed);
    EXPECT_EQ(Table.Entry(2).DataRecord, 1);
    EXPECT_EQ(fs::file_size(File("VESTRAN.DAT")), 2 * 5038u);
    EXPECT_EQ(DataFileFirstLines(), (std::vector<std::string>{"new text of one", "body of two"}));
    EXPECT_EQ(IndexFile(), (Entries{{"two", 2}, {"one", 1}}));

    EXPECT_EQ(Table.ReadBody(2).Lines[0].str(), "new text of one");
    EXPECT_EQ(Table.ReadBody(1).Lines[0].str(), "body of two");
}

TEST_F(StoreTest, TwoStoresKeepTheirOwnTablesAndFiles) {
    // The program's table in the home directory, and another beside it that
    // is neither seen by it nor written through it.
    const fs::path other = dir_ / "other";
    fs::create_directory(other);
    Bulletins second(other.string() + "/");
    Table.LoadIndex();
    second.LoadIndex();
    Add("home");
    IndexEntry entry = MakeEntry("elsewhere", 0, Today() - 1);
    ASSERT_TRUE(second.Add(entry));
    BulletinBody body{};
    body.Lines[0] = "body elsewhere";
    second.StoreBulletin(1, body);
    second.UpdateNewestDate();

    EXPECT_EQ(InMemory(), (Entries{{"home", 1}}));
    EXPECT_EQ(IndexFile(), InMemory());
    EXPECT_EQ(Table.NewestDate(), Today());
    ASSERT_EQ(second.Count(), 1);
    EXPECT_EQ(second.NewestDate(), Today() - 1);
    EXPECT_EQ(second.ReadBody(1).Lines[0].str(), "body elsewhere");
    EXPECT_EQ(Table.ReadBody(1).Lines[0].str(), "body of home");

    Bulletins reloaded(other.string() + "/");
    reloaded.LoadIndex();
    ASSERT_EQ(reloaded.Count(), 1);
    EXPECT_EQ(reloaded.Entry(1).Subject.str(), "elsewhere");
    second.DeleteBulletin(1);
    EXPECT_EQ(fs::file_size(other / "VESTRAN.DAT"), 0u);
    EXPECT_EQ(DataFileFirstLines(), (std::vector<std::string>{"body of home"}));
}

TEST_F(StoreTest, TheTableHoldsFiftyAndAddsNoMore) {
    for (int i = 1; i <= MaxBulletins; ++i) ASSERT_TRUE(Table.Add(MakeEntry(std::to_string(i), 0, Today())));
    EXPECT_TRUE(Table.Full());
    EXPECT_FALSE(Table.Add(MakeEntry("51", 0, Today())));
    EXPECT_EQ(Table.Count(), MaxBulletins);
    EXPECT_EQ(Table.Entry(MaxBulletins).Subject.str(), "50");
    Table.Remove(1);
    EXPECT_EQ(Table.Entry(1).Subject.str(), "2");
    EXPECT_THROW(Table.Entry(MaxBulletins), std::out_of_range);
    EXPECT_THROW(Table.Entry(0), std::out_of_range);
}

TEST_F(StoreTest, AnEntryWithoutAStoredBodyReadsAsEmpty) {
    // Left by a run that ended between writing the index and the body.
    WriteAll(File("VESTRAN.IDX"), Bytes(MakeEntry("lost", 0, 2460000)));
    Table.LoadIndex();
    for (const auto& line : Table.ReadBody(1).Lines) EXPECT_EQ(line.Len, 0);
    // No data file to give a record back to: that is no error.
    Table.DeleteBulletin(1);
    EXPECT_EQ(Table.Count(), 0);
    EXPECT_EQ(fs::file_size(File("VESTRAN.IDX")), 0u);
    EXPECT_FALSE(fs::exists(File("VESTRAN.DAT")));
}

TEST_F(StoreTest, DeletingTheLastEntryEmptiesTheDataFileEvenWithoutABodyOfItsOwn) {
    // The run stored the body but ended before the index knew its record.
    WriteAll(File("VESTRAN.IDX"),
             Bytes(MakeEntry("kept", 1, 2460000)) + Bytes(MakeEntry("lost", 0, 2460000)));
    WriteAll(File("VESTRAN.DAT"),
             std::string(sizeof(BulletinBody), 'k') + std::string(sizeof(BulletinBody), 'x'));
    Table.LoadIndex();
    Table.DeleteBulletin(2);
    EXPECT_EQ(InMemory(), (Entries{{"kept", 1}}));
    EXPECT_EQ(ReadAll(File("VESTRAN.DAT")).substr(0, sizeof(BulletinBody)),
              std::string(sizeof(BulletinBody), 'k'));

    WriteAll(File("VESTRAN.IDX"), Bytes(MakeEntry("lost", 0, 2460000)));
    WriteAll(File("VESTRAN.DAT"), std::string(sizeof(BulletinBody), 'x'));
    Table.LoadIndex();
    Table.DeleteBulletin(1);
    EXPECT_EQ(fs::file_size(File("VESTRAN.DAT")), 0u);
    EXPECT_EQ(fs::file_size(File("VESTRAN.IDX")), 0u);
}

class DeleteTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        Table.LoadIndex();
        Add("A");
        Add("B");
        Add("C");
    }
};

TEST_F(DeleteTest, AddingListsTheNewestFirstAndAppendsBodiesInOrder) {
    EXPECT_EQ(InMemory(), (Entries{{"C", 3}, {"B", 2}, {"A", 1}}));
    EXPECT_EQ(IndexFile(), InMemory());
    EXPECT_EQ(DataFileFirstLines(), (std::vector<std::string>{"body of A", "body of B", "body of C"}));
}

TEST_F(DeleteTest, DeletingAMovesTheLastBodyIntoItsPlace) {
    Table.DeleteBulletin(3);
    EXPECT_EQ(InMemory(), (Entries{{"C", 1}, {"B", 2}}));
    EXPECT_EQ(IndexFile(), InMemory());
    EXPECT_EQ(DataFileFirstLines(), (std::vector<std::string>{"body of C", "body of B"}));
    EXPECT_THROW(Table.Entry(3), std::out_of_range);
    EXPECT_EQ(Table.ReadBody(1).Lines[0].str(), "body of C");
}

TEST_F(DeleteTest, DeletingTheBodyInTheLastRecordOnlyShortensTheFile) {
    Table.DeleteBulletin(1);  // C, record 3
    EXPECT_EQ(InMemory(), (Entries{{"B", 2}, {"A", 1}}));
    EXPECT_EQ(IndexFile(), InMemory());
    EXPECT_EQ(DataFileFirstLines(), (std::vector<std::string>{"body of A", "body of B"}));
}

TEST_F(DeleteTest, DeletingEveryBulletinEmptiesBothFiles) {
    Table.DeleteBulletin(2);
    Table.DeleteBulletin(1);
    EXPECT_EQ(InMemory(), (Entries{{"A", 1}}));
    EXPECT_EQ(DataFileFirstLines(), (std::vector<std::string>{"body of A"}));
    Table.DeleteBulletin(1);
    EXPECT_EQ(Table.Count(), 0);
    EXPECT_EQ(fs::file_size(File("VESTRAN.DAT")), 0u);
    EXPECT_EQ(fs::file_size(File("VESTRAN.IDX")), 0u);
}

TEST_F(DeleteTest, WithTheDataFileGoneADeletionStillTakesTheEntryOut) {
    // The bodies are lost already; refusing would fail every purge after.
    fs::remove(File("VESTRAN.DAT"));
    Table.DeleteBulletin(2);
    EXPECT_EQ(Table.Count(), 2);
    EXPECT_EQ(ReadAll(File("VESTRAN.IDX")).size(), 2 * sizeof(IndexEntry));
    EXPECT_FALSE(fs::exists(File("VESTRAN.DAT")));
}

TEST_F(DeleteTest, AddingAfterADeletionTakesTheNextFreeRecord) {
    Table.DeleteBulletin(3);  // A: C's body moves to record 1
    Add("D");
    EXPECT_EQ(InMemory(), (Entries{{"D", 3}, {"C", 1}, {"B", 2}}));
    EXPECT_EQ(DataFileFirstLines(), (std::vector<std::string>{"body of C", "body of B", "body of D"}));
    EXPECT_EQ(Table.NewestDate(), Today());
}

TEST_F(DeleteTest, PurgingFromTheEndByAgeKeepsTheFilesInStep) {
    // The compile run deletes at a position and looks at the same position
    // again: every deletion must leave index and data consistent.
    Table.Entry(2).Date.set(Today() - 100);
    Table.Entry(3).Date.set(Today() - 100);
    Table.PurgeByAge(45, Today());
    EXPECT_EQ(InMemory(), (Entries{{"C", 1}}));
    EXPECT_EQ(IndexFile(), InMemory());
    EXPECT_EQ(DataFileFirstLines(), (std::vector<std::string>{"body of C"}));
}

TEST_F(DeleteTest, ThePurgesTellWhatTheyTakeAndTakeNoMore) {
    std::vector<std::string> told;
    const PurgeListener tell = [&](const PurgedBulletin& b) {
        told.push_back(b.Subject + (b.Reason == PurgeReason::TooMany ? " too many" : " too old"));
    };
    Table.PurgeByCount(0, tell);  // no limit
    Table.PurgeByCount(3, tell);
    EXPECT_EQ(Table.Count(), 3);
    Table.PurgeByCount(1, tell);  // once a run, however many too many
    EXPECT_EQ(InMemory(), (Entries{{"C", 1}, {"B", 2}}));
    Table.Entry(1).Date.set(Today() - 46);
    Table.Entry(2).Date.set(Today() - 45);
    Table.PurgeByAge(0, Today(), tell);  // never
    Table.PurgeByAge(45, Today(), tell);
    EXPECT_EQ(told, (std::vector<std::string>{"A too many", "C too old"}));
    EXPECT_EQ(InMemory(), (Entries{{"B", 1}}));
    EXPECT_EQ(IndexFile(), InMemory());
    EXPECT_EQ(DataFileFirstLines(), (std::vector<std::string>{"body of B"}));
}

}  // namespace

namespace {

// A damaged index moves, overwrites and cuts nothing in the data file: each
// case damages C (A, B and C hold records 1, 2 and 3), then changes the
// files, and every body that an entry still names must stay whole.
TEST_F(DeleteTest, ADamagedIndexMovesNoRecords) {
    struct Case {
        const char* what;
        int cRecord;  // C's damaged DataRecord
        std::function<void()> change;
        std::vector<std::string> data;  // line 1 of every record afterwards
    };
    const Case cases[] = {
        {"past the end, deleting another",
         7,
         [] { Table.DeleteBulletin(3); },
         {"body of A", "body of B", "body of C"}},
        // C keeps the body it shares; its own record 3 is named by nobody.
        {"sharing B's body, deleting B", 2, [] { Table.DeleteBulletin(2); }, {"body of A", "body of B"}},
        {"sharing A's body, storing B",
         1,
         [] {
             BulletinBody body{};
             body.Lines[0] = "new B";
             Table.StoreBulletin(2, body);
         },
         {"body of A", "body of B", "body of C", "new B"}},
    };
    const std::string index = ReadAll(File("VESTRAN.IDX")), data = ReadAll(File("VESTRAN.DAT"));
    for (const Case& c : cases) {
        WriteAll(File("VESTRAN.IDX"), index);
        WriteAll(File("VESTRAN.DAT"), data);
        Table.LoadIndex();
        Table.Entry(1).DataRecord = static_cast<std::uint8_t>(c.cRecord);
        Table.WriteIndex();
        c.change();
        EXPECT_EQ(DataFileFirstLines(), c.data) << c.what;
        EXPECT_EQ(IndexFile(), InMemory()) << c.what;
    }
}

TEST_F(DeleteTest, AStoreNeverWritesToARecordAnEntryNamesPastTheEnd) {
    // A data file shorter than its index (restored from an older backup): C
    // names record 3, which is gone. Whatever is stored next must not land
    // there, or C would show that body as its own from then on.
    struct Case {
        const char* what;
        std::function<void()> store;
        Entries table;
        std::vector<std::pair<std::string, std::string>> bodies;  // subject, line 1 of its body
    };
    const auto body = [](const char* text) {
        BulletinBody b{};
        b.Lines[0] = text;
        return b;
    };
    const Case cases[] = {
        {"an edit of B",
         [&] { Table.StoreBulletin(2, body("new B")); },
         {{"C", 3}, {"B", 2}, {"A", 1}},
         {{"C", ""}, {"B", "new B"}, {"A", "new A"}}},
        {"an added bulletin",
         [&] {
             ASSERT_TRUE(Table.Add(MakeEntry("D", 0, Today())));
             Table.MoveNewestToFront();
             Table.StoreBulletin(1, body("new D"));
         },
         {{"D", 4}, {"C", 3}, {"B", 2}, {"A", 1}},
         {{"D", "new D"}, {"C", ""}, {"B", "body of B"}, {"A", "new A"}}},
    };
    const std::string index = ReadAll(File("VESTRAN.IDX"));
    const std::string data = ReadAll(File("VESTRAN.DAT")).substr(0, 2 * sizeof(BulletinBody));
    for (const Case& c : cases) {
        WriteAll(File("VESTRAN.IDX"), index);
        WriteAll(File("VESTRAN.DAT"), data);
        Table.LoadIndex();
        c.store();
        EXPECT_EQ(InMemory(), c.table) << c.what;
        EXPECT_EQ(IndexFile(), InMemory()) << c.what;
        // A later store finds a place of its own too.
        Table.StoreBulletin(Table.Count(), body("new A"));
        Table.LoadIndex();
        std::vector<std::pair<std::string, std::string>> read;
        for (int i = 1; i <= Table.Count(); ++i)
            read.emplace_back(Table.Entry(i).Subject.str(), Table.ReadBody(i).Lines[0].str());
        EXPECT_EQ(read, c.bodies) << c.what;
    }
}

TEST_F(DeleteTest, ABodyPastTheEndOfTheDataReadsAsEmpty) {
    Table.Entry(1).DataRecord = 9;
    EXPECT_EQ(Table.ReadBody(1).Lines[0].str(), "");
    EXPECT_EQ(Table.ReadBody(2).Lines[0].str(), "body of B");
}

TEST_F(DeleteTest, RecordsThatARunCutShortLeftUnusedAreTakenBackByTheNextChange) {
    // A body stored without its entry, and a hole where a deletion stopped.
    Table.Entry(3).DataRecord = 0;  // A's record 1 is now used by nobody
    Table.WriteIndex();
    std::string data = ReadAll(File("VESTRAN.DAT"));
    WriteAll(File("VESTRAN.DAT"), data + std::string(sizeof(BulletinBody), 'x'));
    Table.DeleteBulletin(2);  // B, record 2
    EXPECT_EQ(InMemory(), (Entries{{"C", 1}, {"A", 0}}));
    EXPECT_EQ(DataFileFirstLines(), (std::vector<std::string>{"body of C"}));
}

}  // namespace
