// SPDX-License-Identifier: MIT
// The bulletin index (VESTRAN.IDX, 76-byte entries, newest first) and the
// data file (VESTRAN.DAT, 5038-byte bodies, found through DataRecord).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/pc/strn.h"
#include "style/dates.h"

namespace store {

using platform::LE32;
using platform::StrN;

constexpr int MaxBulletins = 50;
constexpr int BodyLines = 22;
constexpr int MaxReadingDelay = 7;  // seconds
constexpr std::size_t BodyLineCapacity = 228;

struct IndexEntry {
    LE32 Date;  // DayNumber
    StrN<62> Subject;
    std::uint8_t Reserved67;
    std::uint8_t ReadingDelay;  // seconds, 0-7
    std::uint8_t Reserved69[5];
    std::uint8_t LineCount;   // 0-22
    std::uint8_t DataRecord;  // 1-based record in VESTRAN.DAT; 0 = none yet
};
static_assert(sizeof(IndexEntry) == 76);
static_assert(offsetof(IndexEntry, Subject) == 4);
static_assert(offsetof(IndexEntry, ReadingDelay) == 68);
static_assert(offsetof(IndexEntry, LineCount) == 74);
static_assert(offsetof(IndexEntry, DataRecord) == 75);

struct BulletinBody {
    StrN<228> Lines[BodyLines];  // line k (1-22) is Lines[k - 1]
};
static_assert(sizeof(BulletinBody) == 5038);

// The body lines an entry shows: its LineCount, kept to the 22 lines a body
// has (a damaged index can say up to 255).
inline int LinesInUse(const IndexEntry& entry) {
    return entry.LineCount < BodyLines ? entry.LineCount : BodyLines;
}

// A bulletin a purge deleted, as it was, told just before it goes.
enum class PurgeReason { TooMany, TooOld };
struct PurgedBulletin {
    style::DayNumber Date;
    std::string Subject;
    PurgeReason Reason;
};
using PurgeListener = std::function<void(const PurgedBulletin&)>;

// The compile run reads every body in turn: the data file is read whole,
// in one go, for the first of them (as far as an entry can point: 255
// records), and the rest come from memory.
struct BodyReader {
    bool Loaded = false;
    std::vector<BulletinBody> Bodies;  // record k is Bodies[k - 1]
};

// The bulletins of one directory: the table of entries in memory, a copy of
// VESTRAN.IDX, and the two files behind it. Entries are numbered 1 to
// Count(); entry 1 is the newest. Add, Remove and MoveNewestToFront change
// the table only; every other change goes to disk at once.
class Bulletins {
  public:
    // The bulletins of the current directory, until SetDirectory names
    // theirs.
    Bulletins() = default;
    // The bulletins of one directory (ending in "/", or empty for the
    // current directory).
    explicit Bulletins(std::string directory);
    // Where the files are from now on: the program names its home once it
    // has chosen it. The table in memory is the caller's to reload.
    void SetDirectory(std::string directory) { directory_ = std::move(directory); }
    const std::string& Directory() const { return directory_; }
    Bulletins(const Bulletins&) = delete;
    Bulletins& operator=(const Bulletins&) = delete;

    int Count() const { return count_; }
    bool Full() const { return count_ >= MaxBulletins; }
    // Entry k, 1 to Count(); any other k is a fault of the caller
    // (std::out_of_range).
    IndexEntry& Entry(int k);
    const IndexEntry& Entry(int k) const;

    // Appends entry as number Count() + 1; false, and nothing added, when
    // the table is full.
    [[nodiscard]] bool Add(const IndexEntry& entry);
    // Takes entry k out; the ones after it move up.
    void Remove(int k);
    // Entry Count() becomes entry 1, the others move down.
    void MoveNewestToFront();
    // Empties the table (tests and start-up).
    void Clear();

    // The date of the news: entry 1's, or today's when the table is empty,
    // as it was when last updated.
    style::DayNumber NewestDate() const { return newest_; }
    void UpdateNewestDate();
    void SetNewestDate(style::DayNumber date) { newest_ = date; }

    // Reads the index into the table (creating an empty one when there is
    // none), converting 1.12 data first when an upgrade is under way.
    void LoadIndex();
    // Replaces the index with the table.
    void WriteIndex();
    // Writes entry k's body and entry k to disk. A failure is a run-time
    // error naming the file; *stored (when given) tells whether it came
    // before the index named the new body (false: the files and entry k
    // are as they were) or after, when the bulletin is stored and only the
    // record it no longer uses is left to give back.
    void StoreBulletin(int k, const BulletinBody& body, bool* stored = nullptr);
    // Entry k's body; empty when it has none stored, or when a damaged index
    // names a record past the end of the data file.
    BulletinBody ReadBody(int k) const;
    BulletinBody ReadBody(int k, BodyReader& reader) const;
    // Takes entry k out of the table and both files.
    void DeleteBulletin(int k);

    // The purges. By count deletes the oldest bulletin once when there are
    // more than maximum (0 = no limit); by age deletes every bulletin older
    // than daysOld days before today (0 = never). NewestDate is left as it
    // was: the caller updates it.
    void PurgeByCount(int maximum, const PurgeListener& onPurge = {});
    void PurgeByAge(int daysOld, style::DayNumber today, const PurgeListener& onPurge = {});

    // Gives back the records of the data file that no entry names, which a
    // store or deletion cut short between its two index replacements
    // leaves, in the same safe order as a deletion. Nothing is done when
    // the index is damaged or the data file may only be read.
    void CompactData();

  private:
    std::string PathOf(const char* name) const;
    struct DataUse {
        int Highest = 0;
        bool Sound = true;
    };
    DataUse UseOfData(long records) const;
    void CompactData(platform::dos::File& data);

    std::string directory_;
    std::array<IndexEntry, MaxBulletins> entries_{};
    int count_ = 0;
    style::DayNumber newest_ = 0;
};

// The program's bulletins, in the home directory once the start-up has
// named it.
extern Bulletins Table;

}  // namespace store
