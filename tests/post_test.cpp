// SPDX-License-Identifier: MIT
// Posting new bulletins as FidoNet packets: the settings file, the packet
// read back by a reader of the format written here from the standards
// (header, each message's header, kludges and text), the plain text a
// bulletin becomes, the posted set across runs, and every point where a
// run can be killed between the packet and the set.
#include "vestran/post/post.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/faults.h"
#include "platform/pc/runerror.h"
#include "style/dates.h"
#include "style/markup.h"
#include "testing/scripted.h"
#include "testing/vestran/home.h"
#include "tests/support/test_files.h"
#include "vestran/post/posted.h"
#include "vestran/post/settings.h"
#include "vestran/store/bulletins.h"

namespace fs = std::filesystem;
namespace faults = platform::dos::faults;
using testsupport::ReadAll;
using testsupport::WriteAll;

namespace {

// ---- A reader of type 2+ packets, for the tests ----

struct PacketHeader {
    // The fields are kept as the bytes give them, with nothing corrected: Month counts from 0, and
    // OrigNet is 0xFFFF when a point sends, its real net then being in AuxNet.
    int OrigNode, DestNode, Year, Month, Day, Hour, Minute, Second, Baud, Type, OrigNet, DestNet;
    int ProductLow, RevisionMajor;
    std::string Password;
    int QOrigZone, QDestZone, AuxNet, CapabilityCopy, ProductHigh, RevisionMinor, Capability;
    int OrigZone, DestZone, OrigPoint, DestPoint;
};

struct PacketMessage {
    int Version, OrigNode, DestNode, OrigNet, DestNet, Attributes, Cost;
    std::string DateTime, ToName, FromName, Subject, Text;
    // The text in its parts.
    std::string AreaLine;               // the first line
    std::vector<std::string> Kludges;   // 01h lines before the body, without the 01h
    std::vector<std::string> Body;      // every line up to the tear line
    std::string Tear, Origin, SeenBy;   // the lines after it
    std::vector<std::string> Trailing;  // 01h lines at the end (PATH)
    // Gives the value of the first kludge of that name, without the name, the colon and the blank.
    // A missing one gives "(none)", so that a failed comparison shows what was wrong instead of an
    // empty string.
    std::string Kludge(const std::string& name) const {
        for (const std::string& k : Kludges)
            if (k.rfind(name + ": ", 0) == 0) return k.substr(name.size() + 2);
        return "(none)";
    }
};

struct Packet {
    bool Whole = false;  // ended by the two zero bytes, nothing after them
    PacketHeader Header{};
    std::vector<PacketMessage> Messages;
};

// Low byte first. The casts keep bytes above 7Fh from being sign-extended, so FFh FFh gives 65535
// and not -1. There is no bounds check here: ReadPacket compares sizes before it calls.
int Get16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}

// Reads a string ended by a zero byte and moves the position past that zero, ready for the next
// field. The limit counts the characters without the zero; a longer field, or one that never ends,
// throws and so fails the test that reads the packet.
std::string CString(const std::string& b, std::size_t& at, std::size_t max) {
    const std::size_t end = b.find('\0', at);
    if (end == std::string::npos || end - at > max) throw std::runtime_error("string field too long");
    std::string s = b.substr(at, end - at);
    at = end + 1;
    return s;
}

// A carriage return ends a line and does not separate two, so text that ends in one gives no empty
// last line, while empty lines inside are kept: "a\r\rb" gives "a", "" and "b".
std::vector<std::string> SplitCr(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find('\r', start)) != std::string::npos; start = at + 1)
        lines.push_back(text.substr(start, at - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Walks the packet from the fixed header through the messages to the closing zero word. Layout
// that cannot be followed throws; a packet that merely lacks its proper end comes back with Whole
// false, for the caller to check.
Packet ReadPacket(const std::string& b) {
    Packet p;
    // The header takes 58 bytes and the closing zero word two, so 60 is an empty packet. Past this
    // check the fixed header offsets below need no further one.
    if (b.size() < 60) throw std::runtime_error("packet too short");
    PacketHeader& h = p.Header;
    h.OrigNode = Get16(b, 0), h.DestNode = Get16(b, 2), h.Year = Get16(b, 4), h.Month = Get16(b, 6);
    h.Day = Get16(b, 8), h.Hour = Get16(b, 10), h.Minute = Get16(b, 12), h.Second = Get16(b, 14);
    h.Baud = Get16(b, 16), h.Type = Get16(b, 18), h.OrigNet = Get16(b, 20), h.DestNet = Get16(b, 22);
    h.ProductLow = static_cast<unsigned char>(b[24]), h.RevisionMajor = static_cast<unsigned char>(b[25]);
    h.Password = b.substr(26, 8);
    // Shorter passwords are padded with zeros. One that fills all eight bytes has no zero; find
    // then gives npos and substr keeps the whole field.
    h.Password = h.Password.substr(0, h.Password.find('\0'));
    h.QOrigZone = Get16(b, 34), h.QDestZone = Get16(b, 36), h.AuxNet = Get16(b, 38);
    h.CapabilityCopy = Get16(b, 40), h.ProductHigh = static_cast<unsigned char>(b[42]);
    h.RevisionMinor = static_cast<unsigned char>(b[43]), h.Capability = Get16(b, 44);
    h.OrigZone = Get16(b, 46), h.DestZone = Get16(b, 48), h.OrigPoint = Get16(b, 50),
    h.DestPoint = Get16(b, 52);
    std::size_t at = 58;
    while (at + 2 <= b.size()) {
        const int version = Get16(b, at);
        if (version == 0) {
            // The zero word stands where the next message's version would. The packet is whole
            // only if those two bytes are its last, so data after the end shows up as well as a
            // missing end.
            p.Whole = at + 2 == b.size();
            break;
        }
        // Seven words of two bytes and the 20 bytes of the date make the fixed 34. The strings
        // behind them vary in length and are checked one by one in CString.
        if (at + 34 > b.size()) throw std::runtime_error("message header cut");
        PacketMessage m;
        m.Version = version;
        m.OrigNode = Get16(b, at + 2), m.DestNode = Get16(b, at + 4), m.OrigNet = Get16(b, at + 6);
        m.DestNet = Get16(b, at + 8), m.Attributes = Get16(b, at + 10), m.Cost = Get16(b, at + 12);
        m.DateTime = b.substr(at + 14, 20);
        // A date such as "02 Jan 27  23:19:28" is 19 characters, so the zero falls exactly on the
        // last of the 20 bytes. A text one character longer would push it out.
        if (m.DateTime.back() != '\0') throw std::runtime_error("date field not ended");
        m.DateTime = m.DateTime.substr(0, m.DateTime.find('\0'));
        at += 34;
        m.ToName = CString(b, at, 35);
        m.FromName = CString(b, at, 35);
        m.Subject = CString(b, at, 71);
        // The text has no length limit of its own; the packet's size merely stands in for one.
        m.Text = CString(b, at, b.size());
        std::vector<std::string> lines = SplitCr(m.Text);
        std::size_t k = 0;
        if (k < lines.size()) m.AreaLine = lines[k++];
        // Only the unbroken run of 01h lines after the area line counts as kludges. One that
        // turned up later would land in Body, where the tests on body bytes and line counts notice
        // it.
        while (k < lines.size() && !lines[k].empty() && lines[k][0] == '\x01')
            m.Kludges.push_back(lines[k++].substr(1));
        // The last tear line ends the body, as tossers read it.
        std::size_t tear = lines.size();
        // Each match overwrites the one before, so the last stays. With no tear line the mark
        // stays at the end of the lines and everything left becomes Body.
        for (std::size_t j = k; j < lines.size(); ++j)
            if (lines[j] == "---" || lines[j].rfind("--- ", 0) == 0) tear = j;
        for (; k < tear; ++k) m.Body.push_back(lines[k]);
        // The next three lines are taken by their place and not by what they say. A line missing
        // or out of order therefore puts the wrong text into these fields, and the comparisons
        // fail.
        if (k < lines.size()) m.Tear = lines[k++];
        if (k < lines.size()) m.Origin = lines[k++];
        if (k < lines.size()) m.SeenBy = lines[k++];
        for (; k < lines.size(); ++k) m.Trailing.push_back(lines[k]);
        p.Messages.push_back(std::move(m));
    }
    return p;
}

// ---- Fixtures ----

post::Settings SomeSettings(const std::string& packets) {
    // The board is point 1 and posts to node 100, its own boss. With these addresses the MSGIDs in
    // the posting tests begin with 21:1/100.1.
    post::Settings s;
    s.Area = "ANNOUNCE";
    EXPECT_TRUE(post::ParseAddress("21:1/100.1", s.From));
    EXPECT_TRUE(post::ParseAddress("21:1/100", s.To));
    s.Packets = packets;
    s.Password = "SECRET";
    return s;
}

// The last value is the offset from UTC in minutes, here one hour east.
post::LocalTime SomeTime() { return {2027, 1, 4, 23, 19, 28, 60}; }

style::DayNumber Day(int y, int m, int d) { return style::DateToDayNumber(y, m, d); }

class PostTest : public ::testing::Test {
  protected:
    // The inbound directory has to exist before a run, since posting into a missing one is an
    // error that one of the tests provokes by removing it.
    void SetUp() override {
        fe_.SetToday({2027, 1, 4, 1});
        fs::create_directory(inbound_);
    }

    // A bulletin as the editor stores it: at the front of the table, its
    // body appended.
    void Add(const std::string& subject, style::DayNumber date, std::vector<std::string> body = {"News."}) {
        // The order matters. The entry is added and moved to the front first, which makes it
        // number 1; only then is the body stored under that number. Storing it earlier would give
        // the text to the bulletin that was in front before.
        store::IndexEntry entry{};
        entry.Date.set(date);
        entry.Subject = subject;
        entry.LineCount = static_cast<std::uint8_t>(body.size());
        ASSERT_TRUE(store::Table.Add(entry));
        store::BulletinBody b{};
        for (std::size_t k = 0; k < body.size(); ++k) b.Lines[k] = body[k];
        store::Table.MoveNewestToFront();
        store::Table.WriteIndex();
        store::Table.StoreBulletin(1, b);
    }
    // Bulletin numbers start at 1, so 0 can mean not found. Adding and deleting shift the numbers,
    // which is why the tests look one up just before they use it. Of equal subjects the one
    // nearest the front is found.
    int Find(const std::string& subject) const {
        for (int k = 1; k <= store::Table.Count(); ++k)
            if (store::Table.Entry(k).Subject.str() == subject) return k;
        return 0;
    }

    // Describes one run of this home, posting from the shared table into the inbound directory.
    // The floor is the lowest serial the run may begin with; the default 1000 is 3E8h, which is
    // where names such as 000003e8.pkt come from.
    post::PostRun Run(std::uint32_t floor = 1000) const {
        post::PostRun run;
        run.Values = SomeSettings(inbound_.string());
        run.PacketDirectory = inbound_.string() + "/";
        run.PostedPath = home_.File("VESTRAN.PST");
        run.SysopName = "Orla Sysop";
        run.BbsName = "The Board";
        run.Bulletins = &store::Table;
        run.Now = SomeTime();
        run.SerialFloor = floor;
        return run;
    }

    // What a tosser finds in the inbound directory, the serials taken
    // there left out.
    std::vector<fs::path> Packets() const {
        // Takes in whatever else lies there, hidden side files included, so a test that expects no
        // packets also notices leftovers. Sorted because a directory is listed in no fixed order.
        std::vector<fs::path> found;
        for (const auto& item : fs::directory_iterator(inbound_))
            if (item.path().filename() != post::SerialsFileName) found.push_back(item.path());
        std::sort(found.begin(), found.end());
        return found;
    }
    // EXPECT and not ASSERT, as a function that returns a value cannot use the latter. When no
    // packet is there the result has no messages, so a caller's at(0) throws instead of reading
    // past the end.
    Packet OnlyPacket() const {
        const auto found = Packets();
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? Packet{} : ReadPacket(ReadAll(found.front()));
    }
    // Read back from the disk, so that the tests judge what the next run will find there and not
    // what the last one held in memory.
    post::PostedSet Posted() const {
        post::PostedSet set;
        std::string problem;
        EXPECT_TRUE(post::ParsePostedSet(ReadAll(home_.File("VESTRAN.PST")), set, problem)) << problem;
        return set;
    }
    // Acts as the tosser that has taken the packets. The serials file stays, because Packets
    // leaves it out, so numbers taken earlier in this directory are still on record for later
    // runs.
    void ClearInbound() {
        for (const auto& p : Packets()) fs::remove(p);
    }
    // Every message's MSGID in the packets there are.
    std::multiset<std::string> Msgids() const {
        // A multiset, so that an MSGID used twice is still there twice and can be counted.
        std::multiset<std::string> found;
        for (const fs::path& p : Packets())
            for (const PacketMessage& m : ReadPacket(ReadAll(p)).Messages) found.insert(m.Kludge("MSGID"));
        return found;
    }
    // Files no tosser takes: a packet on its way.
    std::vector<fs::path> Hidden() const {
        std::vector<fs::path> found;
        for (const fs::path& p : Packets())
            if (p.filename().string().front() == '.') found.push_back(p);
        return found;
    }

    // The order of these members matters: inbound_ is built from home_ and must come after it.
    testkit::TempHome home_{"vpost"};
    fs::path inbound_ = home_.Dir() / "inbound";
    testkit::ScriptedFrontEnd fe_;
};

// ---- Settings ----

TEST(PostSettings, AFileOfEveryKeyWithCommentsAndTheSysopsSpacing) {
    // Key names are written in either case, with blanks and a tab around the equals sign and one
    // line ending in CR LF. The values keep their own case, as the password shows.
    const post::SettingsRead r = post::ParseSettings(
        "# where the news goes\n"
        "\n"
        "area = ANNOUNCE\n"
        "FROM=21:1/100.1\r\n"
        "  to\t=  21:1/100  \n"
        "packets = /var/spool/ftn/inbound\n"
        "password = SeCrEt\n"
        "origin = Caf\xc3\xa9 \xe2\x95\x90 Board\n"  // UTF-8, as typed on Linux
        "to_name = Everybody\n");
    ASSERT_TRUE(r.Problem.empty()) << r.Problem;
    const post::Settings& s = r.Values;
    EXPECT_EQ(s.Area, "ANNOUNCE");
    EXPECT_EQ(post::AddressText(s.From), "21:1/100.1");
    EXPECT_EQ(post::AddressText(s.To), "21:1/100");
    EXPECT_EQ(s.Packets, "/var/spool/ftn/inbound");
    EXPECT_EQ(s.Password, "SeCrEt");
    EXPECT_EQ(s.Origin, "Caf\x82 \xcd Board");  // the same characters in code page 437
    EXPECT_EQ(s.ToName, "Everybody");

    // Only the four keys that must be given, which shows the defaults of the others: the name
    // "All", and an empty origin and password.
    const post::SettingsRead least = post::ParseSettings(
        "\xEF\xBB\xBF"
        "area = A\nfrom = 1:2/3\nto = 1:2/4\npackets = in\n");
    ASSERT_TRUE(least.Problem.empty()) << least.Problem;
    EXPECT_EQ(least.Values.Area, "A");  // behind a byte order mark
    EXPECT_EQ(least.Values.ToName, "All");
    EXPECT_EQ(least.Values.Origin, "");
    EXPECT_EQ(least.Values.Password, "");
}

TEST(PostSettings, EachMistakeIsNamedWithItsLine) {
    const std::string good = "area = ANNOUNCE\nfrom = 21:1/100.1\nto = 21:1/100\npackets = in\n";
    struct Case {
        std::string Text;
        int Line;
        std::string Says;
    } cases[] = {
        {"# fine\narae = ANNOUNCE\n", 2, "unknown key \"arae\""},
        {good + "just words\n", 5, "key = value"},
        {good + "area = OTHER\n", 5, "area is set twice (first on line 1)"},
        {"area = TWO WORDS\n", 1, "area:"},
        {"area =\n", 1, "area:"},
        {"from = 21:1/100.1.2\n", 1, "\"21:1/100.1.2\" is not an address"},
        {"from = 1/100\n", 1, "not an address"},
        {"to = 0:1/100\n", 1, "not an address"},
        {"to = 21:1/99999\n", 1, "not an address"},
        {"to = 21:1/100.\n", 1, "not an address"},
        {"packets =\n", 1, "packets:"},
        {good + "password = NINECHARS\n", 5, "password:"},
        {good + "password = two words\n", 5, "password:"},
        {good + "to_name = " + std::string(36, 'x') + "\n", 5, "to_name:"},
        {good + "origin = a\x01z\n", 5, "control character"},
        {good + "to_name = a\x1bz\n", 5, "to_name: the name holds a control character"},
        {"area = A\nfrom = 1:2/3\n", 0, "missing: to, packets"},
    };
    for (const Case& c : cases) {
        const post::SettingsRead r = post::ParseSettings(c.Text);
        EXPECT_EQ(r.Line, c.Line) << c.Text;
        EXPECT_NE(r.Problem.find(c.Says), std::string::npos) << c.Text << " -> " << r.Problem;
    }
}

TEST_F(PostTest, ASettingsFileThatIsMissingOrUnreadableIsToldApart) {
    post::SettingsRead r = post::ReadSettings(home_.File("VESTRAN.FTN"));
    EXPECT_FALSE(r.Found);
    EXPECT_FALSE(r.Problem.empty());

    // Written in small letters and asked for in capitals: the lookup must ignore case even where
    // the file system does not.
    WriteAll(home_.File("vestran.ftn"), "area = ANNOUNCE\nfrom = 21:1/100.1\nto = 21:1/100\npackets = in\n");
    r = post::ReadSettings(home_.File("VESTRAN.FTN"));  // found as DOS finds it
    EXPECT_TRUE(r.Found);
    EXPECT_TRUE(r.Problem.empty()) << r.Problem;

    // There, but no file: said so, and neither missing nor denied.
    fs::remove(home_.File("vestran.ftn"));
    fs::create_directory(home_.File("VESTRAN.FTN"));
    r = post::ReadSettings(home_.File("VESTRAN.FTN"));
    EXPECT_TRUE(r.Found);
    EXPECT_EQ(r.Problem, "not a regular file but a directory");
    fs::remove(home_.File("VESTRAN.FTN"));
    // Opening a FIFO that has no writer blocks, so the reader has to see what it is before opening
    // it; otherwise the test would hang here and not fail.
    ASSERT_EQ(mkfifo(home_.File("VESTRAN.FTN").c_str(), 0600), 0);
    r = post::ReadSettings(home_.File("VESTRAN.FTN"));
    EXPECT_TRUE(r.Found);
    EXPECT_EQ(r.Problem, "not a regular file but a FIFO");
    fs::remove(home_.File("VESTRAN.FTN"));
    WriteAll(home_.File("vestran.ftn"), "area = ANNOUNCE\nfrom = 21:1/100.1\nto = 21:1/100\npackets = in\n");

    // Root may read a file whatever its permissions say, so the denied case cannot be made there.
    // The 5 expected below is DOS's code for access denied.
    if (geteuid() != 0) {
        fs::permissions(home_.File("vestran.ftn"), fs::perms::none);
        r = post::ReadSettings(home_.File("VESTRAN.FTN"));
        EXPECT_TRUE(r.Found);
        EXPECT_EQ(r.Error, 5);
    }
}

// ---- The packet ----

TEST(PostPacket, HeaderAndMessageAsTheStandardsLayThemOut) {
    post::PacketInfo info;
    // A point writes to a node in another net, so that a net or node taken from the wrong address
    // shows up in the header.
    EXPECT_TRUE(post::ParseAddress("21:1/100.1", info.From));
    EXPECT_TRUE(post::ParseAddress("21:3/200", info.To));
    info.Password = "SECRET";
    info.Area = "ANNOUNCE";
    info.Origin = "The Board";
    info.Written = {2027, 1, 4, 23, 19, 28, -300};
    post::Message m;
    m.FromName = "Orla Sysop";
    m.ToName = "All";
    m.Subject = "Doors open";
    m.Date = Day(2027, 1, 2);
    m.Serial = 0x2a;
    m.Lines = {"Line one", "", "Line \xcd\xcd three"};
    // The same message twice: the second can only be read if the first ends exactly where it
    // should.
    const Packet p = ReadPacket(post::PacketBytes(info, {m, m}));
    ASSERT_TRUE(p.Whole);
    const PacketHeader& h = p.Header;
    EXPECT_EQ(h.Type, 2);
    EXPECT_EQ(h.Capability, 0x0001);
    // The copy holds the capability word with its two bytes swapped, so 0001h becomes 0100h.
    EXPECT_EQ(h.CapabilityCopy, 0x0100);
    // The packet header counts months from 0, so January is 0 here, while the message date below
    // spells the month out.
    EXPECT_EQ((std::vector<int>{h.Year, h.Month, h.Day, h.Hour, h.Minute, h.Second}),
              (std::vector<int>{2027, 0, 4, 23, 19, 28}));
    // A point: the net is -1 and its own net in the auxiliary field.
    EXPECT_EQ(h.OrigNet, 0xFFFF);
    EXPECT_EQ(h.AuxNet, 1);
    EXPECT_EQ((std::vector<int>{h.OrigZone, h.QOrigZone, h.OrigNode, h.OrigPoint}),
              (std::vector<int>{21, 21, 100, 1}));
    EXPECT_EQ((std::vector<int>{h.DestZone, h.QDestZone, h.DestNet, h.DestNode, h.DestPoint}),
              (std::vector<int>{21, 21, 3, 200, 0}));
    EXPECT_EQ(h.Password, "SECRET");
    EXPECT_EQ(h.ProductLow, 0xFE);

    ASSERT_EQ(p.Messages.size(), 2u);
    const PacketMessage& pm = p.Messages[0];
    EXPECT_EQ(pm.Version, 2);
    EXPECT_EQ((std::vector<int>{pm.OrigNet, pm.OrigNode, pm.DestNet, pm.DestNode, pm.Attributes}),
              (std::vector<int>{1, 100, 3, 200, 0}));
    EXPECT_EQ(pm.DateTime, "02 Jan 27  23:19:28");  // the bulletin's day, the time of the run
    EXPECT_EQ(pm.ToName, "All");
    EXPECT_EQ(pm.FromName, "Orla Sysop");
    EXPECT_EQ(pm.Subject, "Doors open");
    EXPECT_EQ(pm.AreaLine, "AREA:ANNOUNCE");
    // The address as the board writes it, point included, then the serial as eight small hex
    // digits padded with zeros: 0x2a becomes 0000002a.
    EXPECT_EQ(pm.Kludge("MSGID"), "21:1/100.1 0000002a");
    EXPECT_EQ(pm.Kludge("TZUTC"), "-0500");
    EXPECT_EQ(pm.Kludge("CHRS"), "CP437 2");
    EXPECT_EQ(pm.Kludge("PID").rfind("Vestran ", 0), 0u) << pm.Kludge("PID");
    // One line more than the message was given: an empty line stands between the text and the tear
    // line. Later tests that count body lines allow for it.
    EXPECT_EQ(pm.Body, (std::vector<std::string>{"Line one", "", "Line \xcd\xcd three", ""}));
    EXPECT_EQ(pm.Tear.rfind("--- Vestran ", 0), 0u) << pm.Tear;
    EXPECT_EQ(pm.Origin, " * Origin: The Board (21:1/100.1)");
    // Sent to a node that is not its boss: the boss has not seen it.
    EXPECT_EQ(pm.SeenBy, "SEEN-BY: 3/200");
    // A point is no node of a PATH: its boss puts itself there.
    EXPECT_TRUE(pm.Trailing.empty());

    // A node sends with its own net, and one net is written once.
    EXPECT_TRUE(post::ParseAddress("21:1/100", info.From));
    EXPECT_TRUE(post::ParseAddress("21:1/5", info.To));
    const Packet q = ReadPacket(post::PacketBytes(info, {m}));
    EXPECT_EQ(q.Header.OrigNet, 1);
    EXPECT_EQ(q.Header.AuxNet, 0);
    EXPECT_EQ(q.Header.OrigPoint, 0);
    // Both the receiver and the sending node are listed, in rising order, with the net in front of
    // the first alone: 1/5 and 1/100 become "1/5 100".
    EXPECT_EQ(q.Messages.at(0).SeenBy, "SEEN-BY: 1/5 100");
    EXPECT_EQ(q.Messages.at(0).Kludge("MSGID"), "21:1/100 0000002a");
    EXPECT_EQ(q.Messages.at(0).Trailing, (std::vector<std::string>{"\x01PATH: 1/100"}));
    // A board posting as the node its own tosser is: that tosser would
    // find itself in the PATH.
    info.To = info.From;
    EXPECT_TRUE(ReadPacket(post::PacketBytes(info, {m})).Messages.at(0).Trailing.empty());
}

TEST(PostPacket, TheZoneOffsetAndTheOriginLineFitTheirForms) {
    // The sign is written for west of UTC alone, and the digits are hours and minutes, not a
    // decimal fraction: 570 minutes are 9 hours 30, hence -0930, and 345 are 5 hours 45.
    EXPECT_EQ(post::TzutcLine(60), "\x01TZUTC: 0100");
    EXPECT_EQ(post::TzutcLine(0), "\x01TZUTC: 0000");
    EXPECT_EQ(post::TzutcLine(-570), "\x01TZUTC: -0930");
    EXPECT_EQ(post::TzutcLine(345), "\x01TZUTC: 0545");
    post::Address a;
    EXPECT_TRUE(post::ParseAddress("21:1/100.1", a));
    // The address is kept whole and the text is cut to make room. The opening " * Origin: " takes
    // 11 columns and the address with its blank and brackets 13, which leaves 55 of the 100
    // letters in a line of 79.
    const std::string line = post::OriginLine(std::string(100, 'x'), a);
    EXPECT_EQ(line.size(), 79u);
    EXPECT_EQ(line.substr(line.size() - 13), " (21:1/100.1)");
}

TEST(PostPacket, ABulletinBecomesPlainTextInSeventyNineColumns) {
    // Colour codes take no columns and vanish. Of the other codes, |F05 becomes five blanks, and
    // |H02 goes back to column 2, so "abcd" keeps "ab" before the x. A bar with no code after it
    // stays as text.
    const std::string red = style::Colour(0x04), blue = style::Colour(0x1F);
    struct Case {
        std::vector<std::string> Markup;
        std::vector<std::string> Text;
    } cases[] = {
        {{red + "Red" + blue + " and blue" + red}, {"Red and blue"}},
        {{"a|F05b", "abcd|H02x", "|Fxy", "50|%", "end|"}, {"a     b", "abx", "Fxy", "50|%", "end|"}},
        {{"\xc9\xcd\xcd\xbb \xb0\xb1\xb2 caf\x82"}, {"\xc9\xcd\xcd\xbb \xb0\xb1\xb2 caf\x82"}},
        {{"trailing   ", "", "last", "", "   "}, {"trailing", "", "last"}},
        {{std::string(70, 'a') + " " + std::string(20, 'b')}, {std::string(70, 'a'), std::string(20, 'b')}},
        {{std::string(100, '\xc4')}, {std::string(79, '\xc4'), std::string(21, '\xc4')}},
        {{std::string(78, 'a') + "   " + "b"}, {std::string(78, 'a'), "b"}},
        // Lines a tosser reads at the end of a message, in the body.
        {{"---", "--- not the end", " * Origin: fake (1:1/1)", "SEEN-BY: 1/1", "------"},
         {"-+-", "-+- not the end", " + Origin: fake (1:1/1)", "SEEN+BY: 1/1", "------"}},
        {{std::string(76, 'a') + " --- x"}, {std::string(76, 'a'), "-+- x"}},
    };
    // Wrapping drops the blanks at the break, be it one or three, and cuts a run without blanks at
    // column 79. In the last case "---" would end in column 80 and moves to a new line, where it
    // would read as a tear line, so such lines must be defused after wrapping and not before.
    for (const Case& c : cases) {
        EXPECT_EQ(post::PlainLines(c.Markup), c.Text) << c.Markup.front();
    }
}

TEST(PostPacket, NothingABulletinHoldsEndsOrSplitsAMessage) {
    // Every byte there is, in the subject and in a body line: a packet of
    // two such messages still reads as exactly two messages, with nothing
    // but our own kludges and no line beyond the body's own.
    std::string every;
    // Starts at 1; the zero byte is placed by hand in the strings below. Those are built with
    // their lengths, because a plain literal would end at its first zero.
    for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
    post::PacketInfo info;
    EXPECT_TRUE(post::ParseAddress("21:1/100.1", info.From));
    EXPECT_TRUE(post::ParseAddress("21:1/100", info.To));
    info.Area = "ANNOUNCE";
    info.Origin = std::string("bad\r\x01origin\0", 12);
    post::Message m;
    m.FromName = std::string("Sys\0op\r", 7);
    m.ToName = "All";
    m.Subject = std::string("Sub\0ject\r\x01", 10) + every.substr(0, 40);
    m.Date = Day(2027, 1, 4);
    // The first line tries to pass for a kludge and to break itself with CR, LF and the soft
    // return 8Dh. The second opens with a zero byte, which would end the message text if it got
    // through.
    m.Lines = post::PlainLines({std::string("\x01MSGID: 1:1/1 1\rsplit\nthere\x8d\x1a", 29),
                                std::string(1, '\0') + "x" + every.substr(0, 200)});
    const Packet p = ReadPacket(post::PacketBytes(info, {m, m}));
    ASSERT_TRUE(p.Whole);
    ASSERT_EQ(p.Messages.size(), 2u);
    for (const PacketMessage& pm : p.Messages) {
        // The four the packet writes itself: MSGID, TZUTC, CHRS and PID. A fifth would have come
        // out of the bulletin.
        EXPECT_EQ(pm.Kludges.size(), 4u);
        for (const std::string& line : pm.Body) {
            for (const char c : line) {
                const auto b = static_cast<unsigned char>(c);
                EXPECT_TRUE(b >= 0x20 && b != 0x7F && b != 0x8D) << "byte " << int{b} << " in " << line;
            }
        }
        EXPECT_EQ(pm.Body.size(), m.Lines.size() + 1);
        for (const std::string* field : {&pm.Subject, &pm.FromName, &pm.Origin})
            for (const char c : *field) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << *field;
        // A zero byte turns into a blank instead of ending the field. Other control characters
        // become letters that look like their signs in the PC font: in the origin CR becomes d and
        // 01h becomes o, so "bad" and "origin" meet as "baddoorigin".
        EXPECT_EQ(pm.Subject.substr(0, 8), "Sub ject");
        EXPECT_EQ(pm.Origin, " * Origin: baddoorigin (21:1/100.1)");
    }
    // One character for one, so that drawings made with these signs keep their columns.
    EXPECT_EQ(post::PlainLines({"\x01\x02\x03\x10\x11\x18\x19\x7f\x8d"}),
              (std::vector<std::string>{"oO*><^v^i"}));
}

// ---- Posting across runs ----

TEST_F(PostTest, EachBulletinIsPostedOnceOldestFirst) {
    Add("First news", Day(2027, 1, 2), {"one", style::Colour(0x0E) + "two"});
    Add("Second news", Day(2027, 1, 4), {"three"});
    // The floor is given in hex so that it can be recognised in the results: the packet is named
    // after its first serial, and the two messages take 1000 and 1001.
    post::PostResult r = post::PostNewBulletins(Run(0x1000));
    ASSERT_EQ(r.Error, 0);
    ASSERT_TRUE(r.Problem.empty()) << r.Problem;
    EXPECT_EQ(r.Posted, 2);
    EXPECT_EQ(fs::path(r.PacketPath).filename(), "00001000.pkt");
    const Packet p = OnlyPacket();
    ASSERT_EQ(p.Messages.size(), 2u);
    // The table holds the newest bulletin first, so posting has to go through it from the back.
    EXPECT_EQ(p.Messages[0].Subject, "First news");
    EXPECT_EQ(p.Messages[0].Body, (std::vector<std::string>{"one", "two", ""}));
    EXPECT_EQ(p.Messages[0].DateTime, "02 Jan 27  23:19:28");
    EXPECT_EQ(p.Messages[0].FromName, "Orla Sysop");
    EXPECT_EQ(p.Messages[0].Origin, " * Origin: The Board (21:1/100.1)");
    EXPECT_EQ(p.Messages[1].Subject, "Second news");
    EXPECT_EQ(p.Messages[0].Kludge("MSGID"), "21:1/100.1 00001000");
    EXPECT_EQ(p.Messages[1].Kludge("MSGID"), "21:1/100.1 00001001");
    const post::PostedSet set = Posted();
    ASSERT_EQ(set.Entries.size(), 2u);
    EXPECT_FALSE(set.Entries[0].Waiting || set.Entries[1].Waiting);
    // Two serials were used from 0x1000 on, so the set stores the first one still free.
    EXPECT_EQ(set.NextSerial, 0x1002u);
    // Nothing a packet would not be taken for is left beside it.
    EXPECT_TRUE(Hidden().empty());

    // Unchanged, and with a body edited: nothing is posted, no packet made.
    ClearInbound();
    r = post::PostNewBulletins(Run(0x1000));
    EXPECT_EQ(r.Posted, 0);
    EXPECT_TRUE(r.PacketPath.empty());
    store::BulletinBody edited{};
    edited.Lines[0] = "three, corrected";
    // A bulletin is known by its date and subject, and its body does not count: a corrected text
    // must not go out to the network a second time.
    store::Table.StoreBulletin(Find("Second news"), edited);
    r = post::PostNewBulletins(Run(0x1000));
    EXPECT_EQ(r.Posted, 0);
    EXPECT_TRUE(Packets().empty());
}

TEST_F(PostTest, DeletedBulletinsLeaveTheSetAndReDatedOnesAreNew) {
    Add("Kept", Day(2027, 1, 1));
    Add("Deleted", Day(2027, 1, 2));
    Add("Re-dated", Day(2027, 1, 3));
    ASSERT_EQ(post::PostNewBulletins(Run(500)).Posted, 3);
    ClearInbound();

    store::Table.DeleteBulletin(Find("Deleted"));
    // A changed date makes this a bulletin the set does not know, so it is posted again although
    // its subject and body are the same.
    store::Table.Entry(Find("Re-dated")).Date.set(Day(2027, 1, 4));
    store::Table.WriteIndex();
    const post::PostResult r = post::PostNewBulletins(Run(500));
    EXPECT_EQ(r.Posted, 1);
    const Packet p = OnlyPacket();
    ASSERT_EQ(p.Messages.size(), 1u);
    EXPECT_EQ(p.Messages[0].Subject, "Re-dated");
    // A serial is never given twice, though the floor stayed where it was.
    EXPECT_EQ(p.Messages[0].Kludge("MSGID"), "21:1/100.1 000001f7");
    post::PostedSet set = Posted();
    std::vector<std::string> subjects;
    for (const auto& e : set.Entries) subjects.push_back(e.Subject);
    // The deleted bulletin's entry is gone and so is the one under the old date; otherwise the set
    // would grow with every change.
    EXPECT_EQ(subjects, (std::vector<std::string>{"Kept", "Re-dated"}));

    // A set lost with its home: serials go on from the clock, past the old ones.
    fs::remove(home_.File("VESTRAN.PST"));
    ClearInbound();
    // Without the set both bulletins count as new and are posted again. The floor 600h lies above
    // the serials used so far, so it is the first one given.
    ASSERT_EQ(post::PostNewBulletins(Run(0x600)).Posted, 2);
    EXPECT_EQ(OnlyPacket().Messages.at(0).Kludge("MSGID"), "21:1/100.1 00000600");
}

TEST_F(PostTest, AFullTableOfFiftyIsPostedInOnePacketAndKeptInTheSet) {
    for (int k = 1; k <= store::MaxBulletins; ++k)
        Add("News " + std::to_string(k), Day(2027, 1, 4), {std::string(79, 'x'), "end " + std::to_string(k)});
    // The bulletins share one date, so the order of posting has to come from their places in the
    // table: "News 50", the last added, ends the packet. Its first line of 79 letters just fits,
    // which leaves "end 50" as the second.
    post::PostResult r = post::PostNewBulletins(Run());
    EXPECT_EQ(r.Posted, store::MaxBulletins);
    const Packet p = OnlyPacket();
    ASSERT_TRUE(p.Whole);
    ASSERT_EQ(p.Messages.size(), static_cast<std::size_t>(store::MaxBulletins));
    EXPECT_EQ(p.Messages.back().Body.at(1), "end 50");
    EXPECT_EQ(Posted().Entries.size(), static_cast<std::size_t>(store::MaxBulletins));
    ClearInbound();
    EXPECT_EQ(post::PostNewBulletins(Run()).Posted, 0);

    // The oldest goes, a new one takes its place: only that one is posted.
    store::Table.DeleteBulletin(Find("News 1"));
    Add("News 51", Day(2027, 1, 5));
    r = post::PostNewBulletins(Run());
    EXPECT_EQ(r.Posted, 1);
    EXPECT_EQ(OnlyPacket().Messages.at(0).Subject, "News 51");
    // Still fifty: the entry of the deleted bulletin made room for the new one.
    EXPECT_EQ(Posted().Entries.size(), static_cast<std::size_t>(store::MaxBulletins));
}

TEST_F(PostTest, TwoBulletinsOfOneDateAndSubjectAreEachPosted) {
    Add("Same", Day(2027, 1, 4), {"a"});
    Add("Same", Day(2027, 1, 4), {"b"});
    EXPECT_EQ(post::PostNewBulletins(Run()).Posted, 2);
    ClearInbound();
    // Both have the same date and subject, so the set must keep an entry for each and match them
    // one to one. Were one entry enough, the second bulletin would pass as posted when it is not.
    EXPECT_EQ(post::PostNewBulletins(Run()).Posted, 0);
}

TEST_F(PostTest, APacketNameThatIsTakenIsPassedOver) {
    Add("News", Day(2027, 1, 4));
    // 1000 is 3E8h, the name this run would take. The existing file is in capitals, and still
    // counts as taken, so the packet moves on to 3E9h and the other file keeps its contents.
    WriteAll(inbound_ / "000003E8.PKT", "someone else's");
    const post::PostResult r = post::PostNewBulletins(Run(1000));
    EXPECT_EQ(fs::path(r.PacketPath).filename(), "000003e9.pkt");
    EXPECT_EQ(ReadAll(inbound_ / "000003E8.PKT"), "someone else's");
}

TEST_F(PostTest, APacketThatCannotBeWrittenLeavesTheBulletinsWaitingWithTheirSerials) {
    Add("News", Day(2027, 1, 4));
    fs::remove(inbound_);
    // The bulletins go into the set as waiting, with their serials, before the packet is written.
    // A run that fails after that leaves a record of which numbers were given.
    post::PostResult r = post::PostNewBulletins(Run(700));
    EXPECT_EQ(r.Error, 3);  // path not found
    EXPECT_EQ(r.Posted, 0);
    post::PostedSet set = Posted();
    ASSERT_EQ(set.Entries.size(), 1u);
    EXPECT_TRUE(set.Entries[0].Waiting);

    // A file where the directory should be is said to be one.
    WriteAll(inbound_, "not a directory");
    r = post::PostNewBulletins(Run(800));
    EXPECT_NE(r.Error, 0);
    EXPECT_EQ(r.Reason, "it is a file, not a directory");
    EXPECT_EQ(ReadAll(inbound_), "not a directory");
    fs::remove(inbound_);

    fs::create_directory(inbound_);
    // The floor has risen to 900, yet the message goes out as 2BCh, which is 700: the serial it
    // was given in the first failed run. A fresh one would make it look like a different message.
    r = post::PostNewBulletins(Run(900));
    EXPECT_EQ(r.Posted, 1);
    EXPECT_EQ(OnlyPacket().Messages.at(0).Kludge("MSGID"), "21:1/100.1 000002bc");
    EXPECT_FALSE(Posted().Entries.at(0).Waiting);
}

TEST_F(PostTest, TwoHomesPostingIntoOneInboundNeverTouchEachOthersPacketOnItsWay) {
    Add("News", Day(2027, 1, 4));
    // This home's run ends just before its packet takes its name, leaving
    // the whole packet under its side name, as a run still writing it would.
    const pid_t pid = fork();
    if (pid == 0) {
        // The child dies at the first rename onto this packet name, and renames of the set are let
        // through. The _exit below keeps the child from running the test's cleanup; its code 0
        // would also betray a run that was not killed.
        faults::Arm(faults::Call::Rename, 1, 0, faults::Outcome::Kill, "000003e8.pkt");
        (void)post::PostNewBulletins(Run(1000));
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == faults::KilledExitCode);
    ASSERT_EQ(Hidden().size(), 1u);
    const fs::path side = Hidden().front();
    const std::string onItsWay = ReadAll(side);

    // Another home's run meanwhile: its own packet, and this one's left alone.
    testkit::TempDir other("vpost2");
    // The other home has its own posted set, so the bulletin is new to it, and its floor of 2000
    // gives the name 000007d0. Only the inbound directory is shared, with the side file still in
    // it.
    post::PostRun run = Run(2000);
    run.PostedPath = other.File("VESTRAN.PST");
    const post::PostResult r = post::PostNewBulletins(run);
    EXPECT_EQ(r.Posted, 1);
    EXPECT_EQ(fs::path(r.PacketPath).filename(), "000007d0.pkt");
    ASSERT_TRUE(fs::exists(side));
    EXPECT_EQ(ReadAll(side), onItsWay);

    // This home's next run sweeps what its killed run left, though the
    // bulletin was deleted meanwhile and there is nothing to post.
    fs::remove(r.PacketPath);
    store::Table.DeleteBulletin(Find("News"));
    // Sweeping must not depend on having something to post. Here the run makes no packet and still
    // has to remove the file it finds from its own home.
    EXPECT_EQ(post::PostNewBulletins(Run(3000)).Posted, 0);
    EXPECT_TRUE(Packets().empty());
}

TEST_F(PostTest, HomesPostingWithOneAddressIntoOneInboundNeverShareAMsgid) {
    Add("One", Day(2027, 1, 3));
    Add("Two", Day(2027, 1, 4));
    testkit::TempDir other("vpost3");
    post::PostRun there = Run(1000);
    there.PostedPath = other.File("VESTRAN.PST");
    // Started in one second, and a second later.
    ASSERT_EQ(post::PostNewBulletins(Run(1000)).Posted, 2);
    ASSERT_EQ(post::PostNewBulletins(there).Posted, 2);
    // With its set gone, the other home knows nothing of the serials it gave. Its floor 1001 lies
    // among numbers already taken, so only the record in the inbound directory can keep it from
    // repeating one.
    fs::remove(other.File("VESTRAN.PST"));
    there.SerialFloor = 1001;
    ASSERT_EQ(post::PostNewBulletins(there).Posted, 2);
    const std::multiset<std::string> msgids = Msgids();
    EXPECT_EQ(msgids.size(), 6u);
    // Three runs of two messages make six MSGIDs; putting them into a set loses none, so no two
    // are equal.
    EXPECT_EQ(std::set<std::string>(msgids.begin(), msgids.end()).size(), 6u);

    // Serials taken there that are years ahead of the clock are not trusted.
    ClearInbound();
    WriteAll(inbound_ / post::SerialsFileName, "ffffffff\n");
    fs::remove(other.File("VESTRAN.PST"));
    // 5000 is 1388h. The run must begin at its own floor and not behind the recorded FFFFFFFFh,
    // after which no serials would be left.
    there.SerialFloor = 5000;
    ASSERT_EQ(post::PostNewBulletins(there).Posted, 2);
    EXPECT_EQ(Msgids(), (std::multiset<std::string>{"21:1/100.1 00001388", "21:1/100.1 00001389"}));
}

TEST_F(PostTest, ADamagedPostedSetPostsNothing) {
    Add("News", Day(2027, 1, 4));
    // One content that is no set at all, and a good empty set with one byte too many: the reader
    // has to check the end of the data as well as its start.
    for (const std::string& bytes : {std::string("junk"), post::PostedSetBytes({}) + "x"}) {
        WriteAll(home_.File("VESTRAN.PST"), bytes);
        const post::PostResult r = post::PostNewBulletins(Run());
        EXPECT_FALSE(r.Problem.empty());
        EXPECT_EQ(r.Posted, 0);
        EXPECT_TRUE(Packets().empty());
        // The damaged file has to stay as it was. Replacing it by an empty set would make the next
        // run post every bulletin again.
        EXPECT_EQ(ReadAll(home_.File("VESTRAN.PST")), bytes);
    }
}

TEST_F(PostTest, APostedSetThatIsNoFileEndsTheRunNamingItBeforeAnyPacket) {
    Add("News", Day(2027, 1, 4));
    // Neither can be read as a file: a FIFO would block the reader, and a directory cannot be read
    // at all. Both must end in a run-time error that carries the path, not in a posting that takes
    // the set for empty.
    for (const bool fifo : {true, false}) {
        if (fifo)
            ASSERT_EQ(mkfifo(home_.File("VESTRAN.PST").c_str(), 0600), 0);
        else
            fs::create_directory(home_.File("VESTRAN.PST"));
        try {
            (void)post::PostNewBulletins(Run());
            ADD_FAILURE() << "no run-time error";
        } catch (const platform::RunTimeError& e) {
            EXPECT_EQ(e.Code, 5);
            EXPECT_EQ(fs::path(e.File.Path).filename(), "VESTRAN.PST") << fifo;
            if (fifo) {
                EXPECT_NE(e.File.Reason.find("FIFO"), std::string::npos) << e.File.Reason;
            }
        }
        // The set is examined before a packet is made, so the failure leaves nothing for a tosser
        // to pick up.
        EXPECT_TRUE(Packets().empty());
        fs::remove(home_.File("VESTRAN.PST"));
    }
}

TEST_F(PostTest, AKillOrFailureAtAnyFileCallNeverPostsABulletinUnderTwoSerials) {
    Add("Posted before", Day(2027, 1, 1));
    ASSERT_EQ(post::PostNewBulletins(Run(100)).Posted, 1);
    ClearInbound();
    Add("New one", Day(2027, 1, 3));
    Add("New two", Day(2027, 1, 4));
    // Kept so that each round can start from the same point: one bulletin posted, two new.
    const std::string setBefore = ReadAll(home_.File("VESTRAN.PST"));

    // A clean run, for its count of calls.
    faults::ResetCounts();
    ASSERT_EQ(post::PostNewBulletins(Run(200)).Posted, 2);
    // Listed in the order of the values of faults::Call, since the loop below uses one number both
    // as the index here and as the call.
    const long calls[] = {faults::Count(faults::Call::Open), faults::Count(faults::Call::Write),
                          faults::Count(faults::Call::Rename)};
    ASSERT_GE(calls[2], 3);  // the set twice, the packet once

    for (int kind = 0; kind < 3; ++kind) {
        const auto call = static_cast<faults::Call>(kind);
        std::vector<faults::Outcome> outcomes = {faults::Outcome::Kill, faults::Outcome::Fail};
        // Only a write can be done in part, so the two outcomes that leave some of the bytes
        // behind are added for it alone.
        if (call == faults::Call::Write) {
            outcomes.push_back(faults::Outcome::TornKill);
            outcomes.push_back(faults::Outcome::Short);
        }
        for (long k = 1; k <= calls[kind]; ++k) {
            for (const faults::Outcome what : outcomes) {
                const std::string where = "call kind " + std::to_string(kind) + " #" + std::to_string(k) +
                                          " outcome " + std::to_string(static_cast<int>(what));
                ClearInbound();
                // The table is not changed by posting, so putting the set back and emptying the
                // inbound directory makes both bulletins new again.
                WriteAll(home_.File("VESTRAN.PST"), setBefore);
                // The run happens in a child so that a kill ends only that process, and the fault
                // armed there never reaches this one. What it leaves on the disk is what the next
                // run here has to cope with.
                const pid_t pid = fork();
                if (pid == 0) {
                    faults::Arm(call, k, ENOSPC, what);
                    int code = 0;
                    try {
                        const post::PostResult r = post::PostNewBulletins(Run(200));
                        code = r.Error != 0 ? 1 : 0;
                    } catch (const platform::RunTimeError&) {
                        code = 2;
                    }
                    _exit(code);
                }
                int status = 0;
                waitpid(pid, &status, 0);
                ASSERT_TRUE(WIFEXITED(status)) << where;
                // A killed child must end with the code set aside for it, which proves that the
                // fault was really reached. A call that fails or writes short must come out as 1,
                // an error in the result, or 2, a run-time error; 0 would mean it was taken for
                // success.
                if (what == faults::Outcome::Kill || what == faults::Outcome::TornKill)
                    EXPECT_EQ(WEXITSTATUS(status), faults::KilledExitCode) << where;
                else
                    EXPECT_NE(WEXITSTATUS(status), 0) << where << ": the failure went unseen";

                // The next night's run, later.
                const post::PostResult again = post::PostNewBulletins(Run(300));
                EXPECT_EQ(again.Error, 0) << where;
                std::map<std::string, std::set<std::string>> msgids;  // subject: MSGIDs in any packet
                for (const fs::path& path : Packets()) {
                    // Only finished packets are read, as a tosser would; side files are checked
                    // for on their own further down.
                    if (path.extension() != ".pkt") continue;
                    const Packet p = ReadPacket(ReadAll(path));
                    EXPECT_TRUE(p.Whole) << where << ": " << path;
                    // One bulletin may be in two packets, if the kill came after the packet had
                    // its name and before the set said so. That is allowed, because the MSGID is
                    // the same both times and lets a receiver know the copy.
                    for (const PacketMessage& m : p.Messages) msgids[m.Subject].insert(m.Kludge("MSGID"));
                }
                EXPECT_EQ(msgids.count("Posted before"), 0u) << where;
                for (const char* subject : {"New one", "New two"}) {
                    // Exactly one: none would mean that the bulletin was lost, two that it went
                    // out under different serials.
                    EXPECT_EQ(msgids[subject].size(), 1u) << where << ": " << subject;
                }
                EXPECT_NE(*msgids["New one"].begin(), *msgids["New two"].begin()) << where;
                for (const auto& e : Posted().Entries) EXPECT_FALSE(e.Waiting) << where << ": " << e.Subject;
                // The bulletin posted before and the two new ones, each once, whatever was
                // interrupted.
                EXPECT_EQ(Posted().Entries.size(), 3u) << where;
                EXPECT_TRUE(Hidden().empty()) << where;
                // One more run finds nothing to do, so the recovery has settled the set and not
                // just put the work off.
                EXPECT_EQ(post::PostNewBulletins(Run(400)).Posted, 0) << where;
            }
        }
    }
}

}  // namespace
