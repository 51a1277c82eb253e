// The bulletin index (VESTRAN.IDX, 76-byte entries, newest first) and the
// data file (VESTRAN.DAT, 5038-byte bodies, found through DataRecord).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/dos.h"
#include "platform/strn.h"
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

// Program-wide state of the store. Entries are numbered 1 to BulletinCount;
// entry 1 is the newest.
extern std::unique_ptr<IndexEntry> BulletinTable[MaxBulletins + 1];  // [0] unused
extern int BulletinCount;
extern BulletinBody CurrentBody;
extern style::DayNumber NewestDate;

inline IndexEntry& Entry(int k) { return *BulletinTable[k]; }

void LoadIndex();
void WriteIndex();
void StoreBulletin(int k, const BulletinBody& body);
void ReadBody(int k);
// The compile run reads every body in turn: the data file stays open from
// the first read until the reader goes.
struct BodyReader {
    platform::dos::File Data;
    BodyReader() = default;
    BodyReader(const BodyReader&) = delete;
    BodyReader& operator=(const BodyReader&) = delete;
    ~BodyReader();
};
void ReadBody(int k, BodyReader& reader);
void DeleteBulletin(int k);
void MoveNewestToFront();
// NewestDate from entry 1, or today when the table is empty.
void UpdateNewestDate();
// Empties the table (tests and start-up).
void ClearTable();

}  // namespace store
