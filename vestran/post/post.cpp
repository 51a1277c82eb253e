// SPDX-License-Identifier: MIT
#include "vestran/post/post.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/file_kind.h"
#include "platform/pc/runerror.h"
#include "vestran/post/posted.h"

namespace post {

namespace {

namespace dos = platform::dos;

// What is read of the posted set: a set is a few kilobytes at most.
constexpr std::size_t MaxPostedBytes = 64 * 1024;
// Names tried for a packet before giving up on a directory full of them.
constexpr int PacketNameTries = 4096;
// How far the serials taken in a packet directory may be ahead of the
// clock's: some eight years of seconds.
constexpr std::uint32_t MaxSerialsAhead = 0x10000000;

// The posted set; false, with why, when it is there and not usable. Not
// there: an empty set.
[[nodiscard]] bool ReadPosted(const std::string& path, PostedSet& set, std::string& problem) {
    set = PostedSet{};
    // A FIFO or device reads as not there, and would be taken for no set.
    if (!dos::NonRegularKind(path).empty()) dos::RunErrorNotRegular("read", path);
    dos::File f;
    if (const int error = dos::Reset(f, path, 1); error != 0) {
        if (error == dos::error::FileNotFound || error == dos::error::PathNotFound) return true;
        platform::RunError(error, path);
    }
    // ReadBytes reads on to the end of the file or of the buffer.
    std::string bytes(MaxPostedBytes + 1, '\0');
    std::size_t got = 0;
    platform::CheckIo(dos::ReadBytes(f, bytes.data(), bytes.size(), got));
    (void)dos::Close(f);  // only read: nothing a close could lose
    bytes.resize(got);
    return ParsePostedSet(bytes, set, problem);
}

void WritePosted(const std::string& path, const PostedSet& set) {
    const std::string bytes = PostedSetBytes(set);
    platform::CheckIo(dos::ReplaceWholeFile(path, bytes.data(), bytes.size()), path);
}

// Puts the packet in place under a name no file there has: eight hex
// digits from the serial floor up, as tossers look for them.
[[nodiscard]] int PlacePacket(const std::string& directory, const std::string& side, std::uint32_t first,
                              const std::string& bytes, std::string& placed) {
    dos::File f;
    if (int rc = dos::BeginReplace(f, side, 1)) return rc;
    if (int rc = dos::WriteRecords(f, bytes.data(), bytes.size())) return rc;  // f abandons itself
    for (int k = 0; k < PacketNameTries; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "%08x.pkt",
                      static_cast<unsigned>(first + static_cast<std::uint32_t>(k)));
        bool taken = false;
        const int rc = dos::CommitAsNew(f, directory + name, taken);
        if (rc == 0) {
            placed = directory + name;
            return 0;
        }
        if (!taken) return rc;
    }
    dos::AbandonReplace(f);
    return dos::error::AccessDenied;
}

// Why no packet can go into a packet directory that is there but is no
// directory ("Path not found" would send the sysop looking for a missing
// one); empty otherwise.
std::string NotADirectory(const std::string& directory) {
    std::string host = dos::HostPath(directory);
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    struct stat st;
    if (stat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return {};
    return S_ISREG(st.st_mode) ? "it is a file, not a directory" : "it is not a directory";
}

// The first of count serials that no home posting into the directory has
// taken, from floor up. Homes posting with one address into one inbound
// share its MSGIDs, and two runs started within a minute of each other
// would give two messages one MSGID from the clock alone: the tosser's
// duplicate check would then throw one of them away. The serials taken are
// kept in a small hidden file there, under a lock; where it cannot be used,
// the floor.
std::uint32_t ClaimSerials(const std::string& directory, std::uint32_t floor, std::uint32_t count) {
    const std::string path = dos::HostPath(directory + SerialsFileName);
    const int fd =
        open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return floor;
    std::uint32_t first = floor;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX) == 0) {
        char text[16] = {};
        unsigned stored = 0;
        // A serial years ahead of the clock is no serial of ours: trusted,
        // it would run the serials round through zero.
        if (pread(fd, text, 8, 0) == 8 && std::sscanf(text, "%8x", &stored) == 1 && stored > first &&
            stored - first < MaxSerialsAhead)
            first = stored;
        char next[16];
        const int length = std::snprintf(next, sizeof next, "%08x\n", static_cast<unsigned>(first + count));
        if (pwrite(fd, next, static_cast<std::size_t>(length), 0) == length) {
            // Eight digits and a line end: nothing of a longer text is left.
            if (ftruncate(fd, length) == 0) fsync(fd);
        }
    }
    close(fd);  // lets go of the lock
    return first;
}

}  // namespace

std::string PacketSidePath(const std::string& packetDirectory, const std::string& postedPath) {
    // An inbound directory may be shared over the network by homes of one
    // path on two machines.
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    const std::size_t slash = postedPath.find_last_of("/\\");
    const std::string home = slash == std::string::npos ? std::string() : postedPath.substr(0, slash + 1);
    std::string real = dos::RealPath(home);
    if (real.empty()) real = dos::HostPath(home);
    // FNV-1a, 64 bits: a name, not a secret.
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const std::string& part : {std::string(host), std::string(1, '\0'), real}) {
        for (const char c : part) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 0x100000001b3u;
        }
    }
    char name[40];
    std::snprintf(name, sizeof name, "VESTRAN-%016llx.OUT", static_cast<unsigned long long>(hash));
    return packetDirectory + name;
}

PostResult PostNewBulletins(const PostRun& run) {
    PostResult result;
    const store::Bulletins& bulletins = *run.Bulletins;
    PostedSet was;
    // What a killed run of this home left, whether or not there is
    // anything to post now.
    const std::string side = PacketSidePath(run.PacketDirectory, run.PostedPath);
    dos::RemoveLeftoverReplacement(side);
    if (!ReadPosted(run.PostedPath, was, result.Problem)) return result;

    // Each bulletin finds its entry by date and subject; two alike share
    // none, so each of them is posted.
    const int count = bulletins.Count();
    std::vector<bool> used(was.Entries.size(), false);
    std::vector<int> entryOf(static_cast<std::size_t>(count) + 1, -1);
    for (int k = 1; k <= count; ++k) {
        const store::IndexEntry& e = bulletins.Entry(k);
        for (std::size_t i = 0; i < was.Entries.size(); ++i) {
            const PostedEntry& p = was.Entries[i];
            if (!used[i] && p.Date == e.Date.get() && p.Subject == e.Subject.str()) {
                used[i] = true;
                entryOf[static_cast<std::size_t>(k)] = static_cast<int>(i);
                break;
            }
        }
    }

    std::uint32_t fresh = 0;
    for (int k = 1; k <= count; ++k) fresh += entryOf[static_cast<std::size_t>(k)] < 0 ? 1 : 0;
    std::uint32_t floor = run.SerialFloor > was.NextSerial ? run.SerialFloor : was.NextSerial;
    if (fresh > 0) floor = ClaimSerials(run.PacketDirectory, floor, fresh);

    // The set as it is to be: the bulletins there are, oldest first (the
    // order they go into the message base); deleted ones are left out.
    PostedSet now;
    now.NextSerial = was.NextSerial;
    std::vector<int> toPost;  // bulletin numbers, in the order of now.Entries
    for (int k = count; k >= 1; --k) {
        const int i = entryOf[static_cast<std::size_t>(k)];
        if (i >= 0) {
            now.Entries.push_back(was.Entries[static_cast<std::size_t>(i)]);
        } else {
            const store::IndexEntry& e = bulletins.Entry(k);
            const std::uint32_t serial = now.NextSerial > floor ? now.NextSerial : floor;
            now.NextSerial = serial + 1;
            now.Entries.push_back({e.Date.get(), e.Subject.str(), serial, true});
        }
        if (now.Entries.back().Waiting) toPost.push_back(k);
    }
    // Kept before any packet carries the serials of the waiting ones.
    if (!(now == was)) WritePosted(run.PostedPath, now);
    if (toPost.empty()) return result;

    std::vector<Message> messages;
    store::BodyReader reader;
    std::size_t at = 0;
    for (PostedEntry& p : now.Entries) {
        if (!p.Waiting) continue;
        const int k = toPost[at++];
        const store::IndexEntry& e = bulletins.Entry(k);
        Message m;
        m.FromName = run.SysopName.empty() ? std::string("Sysop") : run.SysopName;
        m.ToName = run.Values.ToName;
        m.Subject = e.Subject.str();
        m.Date = e.Date.get();
        m.Serial = p.Serial;
        std::vector<std::string> markup;
        if (e.DataRecord != 0) {
            const store::BulletinBody body = bulletins.ReadBody(k, reader);
            for (int line = 0; line < store::LinesInUse(e); ++line) markup.push_back(body.Lines[line].str());
        }
        m.Lines = PlainLines(markup);
        messages.push_back(std::move(m));
    }

    PacketInfo info;
    info.From = run.Values.From;
    info.To = run.Values.To;
    info.Password = run.Values.Password;
    info.Area = run.Values.Area;
    info.Origin = run.Values.Origin.empty() ? run.BbsName : run.Values.Origin;
    info.Written = run.Now;
    const std::string bytes = PacketBytes(info, messages);
    if (const int rc = PlacePacket(run.PacketDirectory, side, run.SerialFloor, bytes, result.PacketPath);
        rc != 0) {
        result.Error = rc;
        result.Reason = NotADirectory(run.PacketDirectory);
        result.PacketPath.clear();
        return result;
    }
    result.Posted = static_cast<int>(messages.size());
    for (PostedEntry& p : now.Entries) p.Waiting = false;
    WritePosted(run.PostedPath, now);
    return result;
}

}  // namespace post
