// SPDX-License-Identifier: MIT
// The bulletin index and data files. Every change goes to disk at once; the
// table in memory is only ever a copy of VESTRAN.IDX.
#include "vestran/store/bulletins.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/dos/dos.h"
#include "platform/pc/clock.h"
#include "platform/pc/runerror.h"
#include "style/dates.h"
#include "vestran/state/home.h"
#include "vestran/state/state.h"
#include "vestran/store/upgrade.h"

namespace store {

namespace dos = platform::dos;
using platform::CheckIo;

Bulletins Table;

namespace {

constexpr std::size_t EntrySize = sizeof(IndexEntry);
constexpr std::size_t BodySize = sizeof(BulletinBody);

long RecordsIn(const dos::File& f) {
    long count = 0;
    CheckIo(dos::RecordCount(f, count));
    return count;
}

}  // namespace

Bulletins::Bulletins(std::string directory) : directory_(std::move(directory)) {}

std::string Bulletins::PathOf(const char* name) const { return directory_ + name; }

IndexEntry& Bulletins::Entry(int k) {
    if (k < 1 || k > count_) throw std::out_of_range("no bulletin " + std::to_string(k));
    return entries_[static_cast<std::size_t>(k - 1)];
}

const IndexEntry& Bulletins::Entry(int k) const { return const_cast<Bulletins&>(*this).Entry(k); }

bool Bulletins::Add(const IndexEntry& entry) {
    if (Full()) return false;
    entries_[static_cast<std::size_t>(count_++)] = entry;
    return true;
}

void Bulletins::Remove(int k) {
    Entry(k);  // checks k
    for (int i = k; i < count_; ++i) Entry(i) = Entry(i + 1);
    entries_[static_cast<std::size_t>(--count_)] = IndexEntry{};
}

void Bulletins::MoveNewestToFront() {
    if (count_ <= 1) return;
    const IndexEntry newest = Entry(count_);
    for (int i = count_ - 1; i >= 1; --i) Entry(i + 1) = Entry(i);
    Entry(1) = newest;
}

void Bulletins::Clear() {
    entries_.fill(IndexEntry{});
    count_ = 0;
}

void Bulletins::UpdateNewestDate() {
    if (count_ > 0) {
        newest_ = Entry(1).Date.get();
    } else {
        newest_ = style::ClockToday();
    }
}

// What the entries say about the data file of `records` records: the
// highest record they use, and whether they can be trusted to move records
// by. An index that points past the end, or lets two entries share a body,
// is damaged: then no record is moved, overwritten or cut off, as any of
// that could lose a body an entry still needs.
Bulletins::DataUse Bulletins::UseOfData(long records) const {
    DataUse use;
    bool seen[256] = {};
    for (int i = 1; i <= count_; ++i) {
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
void Bulletins::CompactData(dos::File& data) {
    long records = RecordsIn(data);
    DataUse use = UseOfData(records);
    if (!use.Sound) return;
    for (;;) {
        bool used[256] = {};
        for (int i = 1; i <= count_; ++i) used[Entry(i).DataRecord] = true;
        int hole = 1;
        while (hole < use.Highest && used[hole]) ++hole;
        if (hole >= use.Highest) break;

        BulletinBody moved;
        CheckIo(dos::Seek(data, use.Highest - 1));
        CheckIo(dos::ReadRecords(data, &moved));
        CheckIo(dos::Seek(data, hole - 1));
        CheckIo(dos::WriteRecords(data, &moved));
        for (int i = 1; i <= count_; ++i) {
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

void Bulletins::CompactData() {
    dos::File data;
    const int rc = dos::Reset(data, PathOf(state::DataFileName), BodySize);
    if (rc == dos::error::FileNotFound) return;
    CheckIo(rc);
    if (data.Writable()) CompactData(data);
    CheckIo(dos::Close(data));
}

void Bulletins::LoadIndex() {
    Clear();

    if (state::UpgradingFrom112) ConvertData112IfNeeded(directory_);

    dos::File f;
    CheckIo(dos::OpenOrCreate(f, PathOf(state::IndexFileName), EntrySize));
    long count = RecordsIn(f);
    // The table has room for MaxBulletins; further records are never loaded,
    // and the next rewrite of the index drops them.
    if (count > MaxBulletins) count = MaxBulletins;
    for (int i = 0; i < count; ++i) {
        CheckIo(dos::ReadRecords(f, &entries_[static_cast<std::size_t>(i)]));
        count_ = i + 1;
    }
    CheckIo(dos::Close(f));
    UpdateNewestDate();
}

void Bulletins::WriteIndex() {
    // The whole index goes to a side file that replaces the old one only when
    // complete: a failed write leaves the previous index intact.
    dos::File f;
    const std::string path = PathOf(state::IndexFileName);
    CheckIo(dos::BeginReplace(f, path, EntrySize), path);
    for (int i = 1; i <= count_; ++i) CheckIo(dos::WriteRecords(f, &Entry(i)), path);
    CheckIo(dos::CommitReplace(f), path);
}

void Bulletins::StoreBulletin(int k, const BulletinBody& body, bool* stored) {
    IndexEntry& entry = Entry(k);

    // The body goes to a record nobody uses, and the index is replaced to
    // point at it: until then the old body stands whole, and a body is
    // never half old and half new. Compacting then moves it back to the
    // place it had, so the files end as if it had been written there.
    dos::File data;
    const std::string path = PathOf(state::DataFileName);
    CheckIo(dos::OpenOrCreate(data, path, BodySize), path);
    // A fresh record: past the end of the file, and named by no entry. A
    // record inside the file may hold a body a damaged index lost track of,
    // and one past the end that an entry names (a data file older or
    // shorter than its index) would give that entry this body too, for good.
    const long records = RecordsIn(data);
    bool named[256] = {};
    for (int i = 1; i <= count_; ++i) named[Entry(i).DataRecord] = true;
    long fresh = records + 1;
    while (fresh <= 255 && named[fresh]) ++fresh;
    if (fresh > 255) platform::RunError(dos::error::DiskWriteError, path);  // no DataRecord can name it
    CheckIo(dos::Seek(data, fresh - 1), path);
    CheckIo(dos::WriteRecords(data, &body), path);

    const IndexEntry before = entry;
    entry.DataRecord = static_cast<std::uint8_t>(fresh);
    try {
        WriteIndex();
    } catch (...) {
        entry = before;  // the table stays what the index file says
        throw;
    }
    if (stored) *stored = true;
    CompactData(data);
    CheckIo(dos::Close(data), path);
}

BulletinBody Bulletins::ReadBody(int k, BodyReader& reader) const {
    const IndexEntry& entry = Entry(k);
    // An entry without a stored body reads as an empty body, and so does one
    // whose record a damaged index points past the end of the data file:
    // that body is gone, and failing on it would fail every compile from
    // then on.
    if (entry.DataRecord == 0) return {};
    if (!reader.Loaded) {
        dos::File data;
        CheckIo(dos::OpenOrCreate(data, PathOf(state::DataFileName), BodySize));
        const long records = std::min(RecordsIn(data), long{std::numeric_limits<std::uint8_t>::max()});
        reader.Bodies.resize(static_cast<std::size_t>(records));
        if (records > 0) CheckIo(dos::ReadRecords(data, reader.Bodies.data(), reader.Bodies.size()));
        CheckIo(dos::Close(data));
        reader.Loaded = true;
    }
    if (entry.DataRecord > reader.Bodies.size()) return {};
    return reader.Bodies[entry.DataRecord - 1];
}

BulletinBody Bulletins::ReadBody(int k) const {
    const IndexEntry& entry = Entry(k);
    BulletinBody body{};
    if (entry.DataRecord == 0) return body;
    dos::File data;
    CheckIo(dos::OpenOrCreate(data, PathOf(state::DataFileName), BodySize));
    if (entry.DataRecord > RecordsIn(data)) return body;  // gone, as above
    CheckIo(dos::Seek(data, entry.DataRecord - 1));
    CheckIo(dos::ReadRecords(data, &body));
    CheckIo(dos::Close(data));
    return body;
}

void Bulletins::PurgeByCount(int maximum, const PurgeListener& onPurge) {
    if (maximum != 0 && count_ > maximum) {
        const IndexEntry& oldest = Entry(count_);
        if (onPurge) onPurge({oldest.Date.get(), oldest.Subject.str(), PurgeReason::TooMany});
        DeleteBulletin(count_);
    }
}

void Bulletins::PurgeByAge(int daysOld, style::DayNumber today, const PurgeListener& onPurge) {
    if (daysOld == 0) return;
    int i = 1;
    while (i <= count_) {
        const IndexEntry& entry = Entry(i);
        if (static_cast<std::int64_t>(entry.Date.get()) + daysOld < today) {
            if (onPurge) onPurge({entry.Date.get(), entry.Subject.str(), PurgeReason::TooOld});
            // The next bulletin moves into this place: look at it again.
            DeleteBulletin(i);
        } else {
            ++i;
        }
    }
}

void Bulletins::DeleteBulletin(int k) {
    // The entry leaves the index first; its record is then unused and
    // compacting fills the place. Whatever stops the run in between leaves
    // every remaining entry with its own body.
    dos::File data;
    const int rc = dos::Reset(data, PathOf(state::DataFileName), BodySize);
    if (rc != dos::error::FileNotFound) CheckIo(rc);

    Remove(k);
    WriteIndex();

    if (data.IsOpen()) {
        CompactData(data);
        CheckIo(dos::Close(data));
    }
}

}  // namespace store
