// The bulletin index and data files. Every change goes to disk at once; the
// table in memory is only ever a copy of VESTRAN.IDX.
#include "vestran/store/bulletins.h"

#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/runerror.h"
#include "screen/helpers.h"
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

std::string IndexPath() { return state::HomeDirectory + "VESTRAN.IDX"; }
std::string DataPath() { return state::HomeDirectory + "VESTRAN.DAT"; }

// A record file that is created empty when it is not there yet.
void OpenOrCreate(dos::File& f, const std::string& path, std::size_t recordSize) {
    if (dos::Reset(f, path, recordSize) != dos::error::None) {
        CheckIo(dos::Rewrite(f, path, recordSize));
    }
}

// Closes the file before ending the program, so an error leaves no handle
// behind for the reporter's own output.
void CheckIoClosing(dos::File& f, int dosError) {
    if (dosError == dos::error::None) return;
    dos::Close(f);
    platform::RunError(dosError);
}

long RecordsIn(dos::File& f) {
    long count = 0;
    CheckIoClosing(f, dos::RecordCount(f, count));
    return count;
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

    if (state::UpgradingFrom112) {
        // Current data files are whole bodies; anything else is the 1.12
        // text file (a missing file counts as 0 bytes and is left alone).
        if (screen::FileSizeOf(DataPath()) % BodySize != 0) ConvertData112(state::HomeDirectory);
    }

    dos::File f;
    OpenOrCreate(f, IndexPath(), EntrySize);
    long count = RecordsIn(f);
    // The table has room for MaxBulletins; further records are never loaded,
    // and the next rewrite of the index drops them.
    if (count > MaxBulletins) count = MaxBulletins;
    for (int i = 1; i <= count; ++i) {
        BulletinTable[i] = std::make_unique<IndexEntry>();
        CheckIoClosing(f, dos::ReadRecords(f, BulletinTable[i].get()));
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
    for (int i = 1; i <= BulletinCount; ++i) {
        int rc = dos::WriteRecords(f, BulletinTable[i].get());
        if (rc != dos::error::None) {
            dos::AbandonReplace(f);
            platform::RunError(rc);
        }
    }
    // A failed commit has removed the side file already.
    CheckIo(dos::CommitReplace(f));
}

void StoreBulletin(int k, const BulletinBody& body) {
    IndexEntry& entry = Entry(k);

    dos::File data;
    OpenOrCreate(data, DataPath(), BodySize);
    if (entry.DataRecord == 0) entry.DataRecord = static_cast<std::uint8_t>(RecordsIn(data) + 1);
    CheckIoClosing(data, dos::Seek(data, entry.DataRecord - 1));
    CheckIoClosing(data, dos::WriteRecords(data, &body));
    CheckIo(dos::Close(data));

    dos::File index;
    OpenOrCreate(index, IndexPath(), EntrySize);
    CheckIoClosing(index, dos::Seek(index, k - 1));
    CheckIoClosing(index, dos::WriteRecords(index, &entry));
    CheckIo(dos::Close(index));
}

void ReadBody(int k) {
    const IndexEntry& entry = Entry(k);
    // An entry without a stored body (a run that ended between writing the
    // index and the body) reads as an empty body instead of failing on every
    // compile from then on.
    if (entry.DataRecord == 0) {
        CurrentBody = BulletinBody{};
        return;
    }
    dos::File data;
    OpenOrCreate(data, DataPath(), BodySize);
    CheckIoClosing(data, dos::Seek(data, entry.DataRecord - 1));
    CheckIoClosing(data, dos::ReadRecords(data, &CurrentBody));
    CheckIo(dos::Close(data));
}

void DeleteBulletin(int k) {
    const int freed = Entry(k).DataRecord;

    for (int i = k; i < BulletinCount; ++i) Entry(i) = Entry(i + 1);
    BulletinTable[BulletinCount].reset();
    --BulletinCount;

    // An entry without a stored body has no data record to give back. The
    // last deletion still empties the data file, which also drops a body
    // that a run cut short had stored without its entry.
    dos::File data;
    bool dataOpen = false;
    if (freed != 0) {
        CheckIo(dos::Reset(data, DataPath(), BodySize));
        dataOpen = true;
    } else if (BulletinCount == 0) {
        dataOpen = dos::Reset(data, DataPath(), BodySize) == dos::error::None;
    }
    if (dataOpen) {
        if (BulletinCount > 0) {
            const long last = RecordsIn(data);
            if (freed == last) {
                CheckIoClosing(data, dos::Seek(data, last - 1));
                CheckIoClosing(data, dos::Truncate(data));
            } else {
                // The last body moves into the freed place so the file keeps
                // no holes.
                for (int i = 1; i <= BulletinCount; ++i) {
                    if (Entry(i).DataRecord == last) Entry(i).DataRecord = static_cast<std::uint8_t>(freed);
                }
                CheckIoClosing(data, dos::Seek(data, last - 1));
                CheckIoClosing(data, dos::ReadRecords(data, &CurrentBody));
                CheckIoClosing(data, dos::Seek(data, last - 1));
                CheckIoClosing(data, dos::Truncate(data));
                CheckIoClosing(data, dos::Seek(data, freed - 1));
                CheckIoClosing(data, dos::WriteRecords(data, &CurrentBody));
            }
        } else {
            CheckIoClosing(data, dos::Seek(data, 0));
            CheckIoClosing(data, dos::Truncate(data));
        }
        CheckIo(dos::Close(data));
    }

    WriteIndex();
}

void MoveNewestToFront() {
    if (BulletinCount <= 1) return;
    IndexEntry newest = Entry(BulletinCount);
    for (int i = BulletinCount - 1; i >= 1; --i) Entry(i + 1) = Entry(i);
    Entry(1) = newest;
}

}  // namespace store
