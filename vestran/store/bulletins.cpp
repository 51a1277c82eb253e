// The bulletin index and data files. Every change goes to disk at once; the
// table in memory is only ever a copy of VESTRAN.IDX.
#include "vestran/store/bulletins.h"

#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/runerror.h"
#include "style/dates.h"
#include "vestran/state/state.h"
#include "vestran/store/upgrade.h"

namespace store {

namespace dos = platform::dos;
using platform::CheckIo;

std::unique_ptr<IndexEntry> BulletinTable[MaxBulletins + 1];
int BulletinCount = 0;
BulletinBody CurrentBody{};
style::DayNumber NewestDate = 0;

namespace {

constexpr std::size_t EntrySize = sizeof(IndexEntry);
constexpr std::size_t BodySize = sizeof(BulletinBody);

using state::DataPath;
using state::IndexPath;

long RecordsIn(const dos::File& f) {
    long count = 0;
    CheckIo(dos::RecordCount(f, count));
    return count;
}

// What the entries say about the data file of `records` records: the
// highest record they use, and whether they can be trusted to move records
// by. An index that points past the end, or lets two entries share a body,
// is damaged: then no record is moved, overwritten or cut off, as any of
// that could lose a body an entry still needs.
struct DataUse {
    int Highest = 0;
    bool Sound = true;
};

DataUse UseOfData(long records) {
    DataUse use;
    bool seen[256] = {};
    for (int i = 1; i <= BulletinCount; ++i) {
        const int r = Entry(i).DataRecord;
        if (r == 0) continue;
        if (r > records || seen[r]) use.Sound = false;
        seen[r] = true;
        if (r > use.Highest) use.Highest = r;
    }
    return use;
}

// Brings the data file back to its rule, one record per stored body and no
// holes, after a change of the index has left a record unused (or a run was
// cut short with one unused). Each step leaves index and data agreeing, so
// an interruption anywhere loses nothing: the last record is copied into an
// unused place that nobody reads, the index is replaced to point at the
// copy, and only then is the record that nobody uses any more cut off.
void CompactData(dos::File& data) {
    long records = RecordsIn(data);
    DataUse use = UseOfData(records);
    if (!use.Sound) return;
    for (;;) {
        bool used[256] = {};
        for (int i = 1; i <= BulletinCount; ++i) used[Entry(i).DataRecord] = true;
        int hole = 1;
        while (hole < use.Highest && used[hole]) ++hole;
        if (hole >= use.Highest) break;

        BulletinBody moved;
        CheckIo(dos::Seek(data, use.Highest - 1));
        CheckIo(dos::ReadRecords(data, &moved));
        CheckIo(dos::Seek(data, hole - 1));
        CheckIo(dos::WriteRecords(data, &moved));
        for (int i = 1; i <= BulletinCount; ++i) {
            if (Entry(i).DataRecord == use.Highest) Entry(i).DataRecord = static_cast<std::uint8_t>(hole);
        }
        WriteIndex();
        use = UseOfData(records);
    }
    if (records > use.Highest) {
        CheckIo(dos::Seek(data, use.Highest));
        CheckIo(dos::Truncate(data));
    }
}

}  // namespace

void ClearTable() {
    for (auto& block : BulletinTable) block.reset();
    BulletinCount = 0;
}

void UpdateNewestDate() {
    if (BulletinCount > 0) {
        NewestDate = Entry(1).Date.get();
    } else {
        platform::DosDate today = platform::GetDate();
        NewestDate = style::DateToDayNumber(today);
    }
}

void LoadIndex() {
    ClearTable();

    if (state::UpgradingFrom112) ConvertData112IfNeeded(state::HomeDirectory);

    dos::File f;
    CheckIo(dos::OpenOrCreate(f, IndexPath(), EntrySize));
    long count = RecordsIn(f);
    // The table has room for MaxBulletins; further records are never loaded,
    // and the next rewrite of the index drops them.
    if (count > MaxBulletins) count = MaxBulletins;
    for (int i = 1; i <= count; ++i) {
        BulletinTable[i] = std::make_unique<IndexEntry>();
        CheckIo(dos::ReadRecords(f, BulletinTable[i].get()));
        BulletinCount = i;
    }
    CheckIo(dos::Close(f));
    UpdateNewestDate();
}

void WriteIndex() {
    // The whole index goes to a side file that replaces the old one only when
    // complete: a failed write leaves the previous index intact.
    dos::File f;
    CheckIo(dos::BeginReplace(f, IndexPath(), EntrySize));
    for (int i = 1; i <= BulletinCount; ++i) CheckIo(dos::WriteRecords(f, BulletinTable[i].get()));
    CheckIo(dos::CommitReplace(f));
}

void StoreBulletin(int k, const BulletinBody& body) {
    IndexEntry& entry = Entry(k);

    // The body goes to a record nobody uses, and the index is replaced to
    // point at it: until then the old body stands whole, and a body is
    // never half old and half new. Compacting then moves it back to the
    // place it had, so the files end as if it had been written there.
    dos::File data;
    CheckIo(dos::OpenOrCreate(data, DataPath(), BodySize));
    const long records = RecordsIn(data);
    // A record nobody uses: with a sound index the first one (past what the
    // entries use lie only records of runs cut short); with a damaged one a
    // new record after all of them.
    long fresh = records + 1;
    if (UseOfData(records).Sound) {
        bool used[256] = {};
        for (int i = 1; i <= BulletinCount; ++i) used[Entry(i).DataRecord] = true;
        fresh = 1;
        while (used[fresh]) ++fresh;
    }
    if (fresh > 255) platform::RunError(dos::error::DiskWriteError);  // no DataRecord can name it
    CheckIo(dos::Seek(data, fresh - 1));
    CheckIo(dos::WriteRecords(data, &body));

    const IndexEntry before = entry;
    entry.DataRecord = static_cast<std::uint8_t>(fresh);
    try {
        WriteIndex();
    } catch (...) {
        entry = before;  // the table stays what the index file says
        throw;
    }
    CompactData(data);
    CheckIo(dos::Close(data));
}

BodyReader::~BodyReader() {
    if (Data.IsOpen()) dos::Close(Data);
}

void ReadBody(int k, BodyReader& reader) {
    const IndexEntry& entry = Entry(k);
    // An entry without a stored body reads as an empty body, and so does one
    // whose record a damaged index points past the end of the data file:
    // that body is gone, and failing on it would fail every compile from
    // then on.
    CurrentBody = BulletinBody{};
    if (entry.DataRecord == 0) return;
    dos::File& data = reader.Data;
    if (!data.IsOpen()) CheckIo(dos::OpenOrCreate(data, DataPath(), BodySize));
    if (entry.DataRecord > RecordsIn(data)) return;
    CheckIo(dos::Seek(data, entry.DataRecord - 1));
    CheckIo(dos::ReadRecords(data, &CurrentBody));
}

void ReadBody(int k) {
    BodyReader reader;
    ReadBody(k, reader);
    if (reader.Data.IsOpen()) CheckIo(dos::Close(reader.Data));
}

void DeleteBulletin(int k) {
    // The entry leaves the index first; its record is then unused and
    // compacting fills the place. Whatever stops the run in between leaves
    // every remaining entry with its own body.
    dos::File data;
    const int rc = dos::Reset(data, DataPath(), BodySize);
    if (rc != dos::error::FileNotFound) CheckIo(rc);

    for (int i = k; i < BulletinCount; ++i) Entry(i) = Entry(i + 1);
    BulletinTable[BulletinCount].reset();
    --BulletinCount;
    WriteIndex();

    if (data.IsOpen()) {
        CompactData(data);
        CheckIo(dos::Close(data));
    }
}

void MoveNewestToFront() {
    if (BulletinCount <= 1) return;
    IndexEntry newest = Entry(BulletinCount);
    for (int i = BulletinCount - 1; i >= 1; --i) Entry(i + 1) = Entry(i);
    Entry(1) = newest;
}

}  // namespace store
