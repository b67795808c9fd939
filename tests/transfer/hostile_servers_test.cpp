// The receive job against POP3 servers that lie: replies without end, a
// message larger than a mailbox holds, greetings whose APOP time stamp is
// no time stamp, and a server that ends its lines with a LF alone.  Each is
// a scripted server of the tests' own; the store's files, the POP status
// and the program's resident memory are read back.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "foundation/md5.h"
#include "shell/information_dialogs.h"
#include "tests/common/hex.h"
#include "tests/common/run_tool.h"
#include "tests/transfer/net_job.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/receive_fixture.h"
#include "store/mailboxes.h"
#include "store/message_parser.h"
#include "store/toc_lookups.h"
#include "store/toc_names.h"
#include "transfer/pop3.h"
#include "transfer/receive_messages.h"

using namespace pop_script;

namespace {

using HostileServer = ReceiveJobTest;

std::vector<PopStep> Greeted(const std::string &greeting, std::vector<PopStep> more)
{
    std::vector<PopStep> steps = {Send(greeting), Expect("CAPA"), Send("-ERR unknown\r\n")};
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

std::vector<PopStep> LoggedIn(std::vector<PopStep> more)
{
    std::vector<PopStep> steps = {Expect("USER u"), Send("+OK\r\n"), Expect("PASS p"), Send("+OK\r\n")};
    steps.insert(steps.end(), more.begin(), more.end());
    return Greeted("+OK ready\r\n", steps);
}

// This process's resident memory in KiB, from /proc.
long ResidentKib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

std::string ReportParam()
{
    const DlgInfRpt *report = DlgInfRptGet();
    return std::string(reinterpret_cast<const char *>(report->param + 1), report->param[0]);
}

// The store's limit lowered for a test, put back however it ends.
struct StoreLimit {
    explicit StoreLimit(UInt32 bytes) { global_rcv_max = bytes; }
    ~StoreLimit() { global_rcv_max = kRcvStoMax; }
};

// The most messages a listing is read for, lowered the same way.
struct ListingLimit {
    explicit ListingLimit(UInt32 messages) { global_pop_lis_max = messages; }
    ~ListingLimit() { global_pop_lis_max = kPopLisMsgMax; }
};

// The most a mailbox's file may hold, lowered the same way.
struct MailboxLimit {
    explicit MailboxLimit(UInt32 bytes) { global_mbx_fil_max = bytes; }
    ~MailboxLimit() { global_mbx_fil_max = kMbxFilMax; }
};

std::string FileBytes(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

// A server that answers CAPA, UIDL, LIST or TOP with "+OK" and then lines
// without end: the check ends with an alert naming the server once the reply
// runs far past what any real server sends (for a listing, a line for each
// message STAT counted), and memory does not grow with what it streams.
TEST_F(HostileServer, AReplyWithoutEndStopsTheCheckWithBoundedMemory)
{
    const std::string line = std::string(998, 'c') + "\r\n";
    const std::string uidLine = "7 " + std::string(996, 'u') + "\r\n";
    const std::vector<PopStep> stat = {Expect("STAT"), Send("+OK 3 300\r\n")};
    struct Case {
        const char *name;
        std::vector<PopStep> steps;
        long floodKib;   // what the server streams before it gives up
        long boundKib;   // the most memory may grow meanwhile
    };
    auto then = [](std::vector<PopStep> a, const std::vector<PopStep> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"CAPA",
         {Send("+OK ready\r\n"), Expect("CAPA"), Send("+OK\r\n"), Flood(line, 96 * 1024)},
         96 * 1024,
         32 * 1024},
        {"UIDL", LoggedIn(then(stat, {Expect("UIDL"), Send("+OK\r\n"), Flood(uidLine, 96 * 1024)})), 96 * 1024,
         32 * 1024},
        {"LIST",
         LoggedIn(then(stat, {Expect("UIDL"), Send("+OK\r\n1 a\r\n2 b\r\n3 c\r\n.\r\n"), Expect("LIST"),
                              Send("+OK\r\n"), Flood(uidLine, 96 * 1024)})),
         96 * 1024, 32 * 1024},
        // Without UIDL each header is read with TOP, which no listing count
        // bounds: the general bound holds it.
        {"TOP",
         LoggedIn(then(stat, {Expect("UIDL"), Send("-ERR no\r\n"), Expect("TOP 1 0"), Send("+OK\r\nX-Long: "),
                              Flood(line, 200 * 1024)})),
         200 * 1024, 96 * 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPop pop(c.steps);
        ASSERT_NE(pop.port(), 0u);
        const std::string server = LocalServer(pop.port());
        Aco *aco = Account(std::string("endless ") + c.name, server, "u", "p", false, true);
        const long before = ResidentKib();
        long most = before;
        ASSERT_TRUE(Check(0, aco, [&] { most = std::max(most, ResidentKib()); }));
        EXPECT_EQ(pop.Finish(), "") << "the program stopped reading before the server gave up";
        EXPECT_EQ(LastReport(), kErrReplyLong);
        EXPECT_EQ(ReportParam(), server);
        EXPECT_LT(most - before, c.boundKib) << "grew from " << before << " KiB to " << most << " KiB";
        EXPECT_TRUE(Stored(kMbxIdnInbox).empty());
        FleAcoFlgSet(aco, kAcoFlgAll, false);
    }
}

// A real maildrop's listings pass: as many lines as STAT counted, each as
// long as a UIDL line may be.
TEST_F(HostileServer, ListingsAsLongAsStatSaysAreRead)
{
    std::string uidl = "+OK\r\n", list = "+OK\r\n";
    const UInt32 count = 3000;
    for (UInt32 n = 1; n <= count; n++) {
        uidl += std::to_string(n) + " " + std::string(60, 'a') + std::to_string(n) + "\r\n";
        list += std::to_string(n) + " 120\r\n";
    }
    ScriptedPop pop(LoggedIn({Expect("STAT"), Send("+OK " + std::to_string(count) + " 360000\r\n"), Expect("UIDL"),
                              Send(uidl + ".\r\n"), Expect("LIST"), Send(list + ".\r\n"), Expect("RETR 1"),
                              Send("-ERR gone\r\n"), Expect("QUIT"), Send("+OK\r\n"), WaitClose()}));
    ASSERT_NE(pop.port(), 0u);
    Aco *aco = Account("many", LocalServer(pop.port()), "u", "p", false, true);
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(pop.Finish(), "");
    EXPECT_EQ(LastReport(), kErrPopRetr) << "the listings were read whole and the first message asked for";
    ASSERT_NE(Status(aco), nullptr);
    EXPECT_EQ(PavLstCnt(Status(aco)->entries), count);
}

// A message larger than a mailbox can hold, or one that runs far past the
// size LIST gave it, is refused however its server listed it: the alert
// names the server and the message once, nothing of it is stored, it is
// marked so that no later check fetches it, and the message after it is
// received at the same check (on a new connection when the refused one was
// cut off in the middle of its reply).  The store's limit is lowered here;
// LIST's 4294967295 is past the real one.
TEST_F(HostileServer, AMessageLargerThanAMailboxIsRefusedOnceAndPassedBy)
{
    const std::string m1 = "From: a@x\r\nSubject: first\r\n\r\none\r\n";
    const std::string m3 = "From: c@x\r\nSubject: third\r\n\r\nthree\r\n";
    const std::string line = std::string(78, 'y') + "\r\n";
    const std::string uidl = "+OK\r\n1 uid-1\r\n2 uid-2\r\n3 uid-3\r\n.\r\n";
    const std::vector<PopStep> third = {Expect("RETR 3"), Send("+OK\r\n" + m3 + ".\r\n"), Expect("QUIT"),
                                        Send("+OK\r\n"), WaitClose()};
    // The same account again on a new connection: only the third is new.
    std::vector<PopStep> again = {Accept(), Send("+OK again\r\n"), Expect("CAPA"), Send("-ERR unknown\r\n"),
                                  Expect("USER u"), Send("+OK\r\n"), Expect("PASS p"), Send("+OK\r\n"),
                                  Expect("STAT"), Send("+OK 3 400000\r\n"), Expect("UIDL"), Send(uidl)};
    again.insert(again.end(), third.begin(), third.end());
    auto then = [](std::vector<PopStep> a, const std::vector<PopStep> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char *name;
        UInt32 storeMax;
        std::string listed2;
        std::vector<PopStep> second;  // what the server does for message 2 and after
        std::uintmax_t tmpMax;        // the most "Inc.tmp" may have held meanwhile
    };
    const Case cases[] = {
        // Listed small, it runs on far past its size (within what a mailbox
        // holds): cut off at twice its size and a megabyte.
        {"overran", kRcvStoMax, "200",
         then({Expect("RETR 2"), Send("+OK\r\nFrom: b@x\r\nSubject: liar\r\n\r\n"), Flood(line, 64 * 1024)}, again),
         2 * 1024 * 1024},
        // Listed within its bound, it turns out too large as it comes.
        {"streamed", 256 * 1024, "200000",
         then({Expect("RETR 2"), Send("+OK\r\nFrom: b@x\r\nSubject: huge\r\n\r\n"), Flood(line, 64 * 1024)}, again),
         256 * 1024 + 64 * 1024},
        // Listed past what a mailbox holds: not even asked for.
        {"listed", kRcvStoMax, "4294967295", third, 0},
    };
    std::vector<std::string> filed;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StoreLimit limit(c.storeMax);
        filed.push_back(CrLines("From: a@x\nSubject: first\n\none\n"));
        filed.push_back(CrLines("From: c@x\nSubject: third\n\nthree\n"));
        Aco *aco = nullptr;
        const std::string tmp = SpoolPath("Mailbox/Inc.tmp");
        std::uintmax_t largest = 0;
        {
            std::vector<PopStep> steps = {Expect("STAT"),
                                          Send("+OK 3 400000\r\n"),
                                          Expect("UIDL"),
                                          Send(uidl),
                                          Expect("LIST"),
                                          Send("+OK\r\n1 40\r\n2 " + c.listed2 + "\r\n3 40\r\n.\r\n"),
                                          Expect("RETR 1"),
                                          Send("+OK\r\n" + m1 + ".\r\n")};
            steps.insert(steps.end(), c.second.begin(), c.second.end());
            ScriptedPop pop(LoggedIn(steps));
            ASSERT_NE(pop.port(), 0u);
            const std::string server = LocalServer(pop.port());
            aco = Account(std::string("too big ") + c.name, server, "u", "p", false, true);
            const UInt32 reports = DlgInfRptGet()->count;
            ASSERT_TRUE(Check(0, aco, [&] {
                std::error_code ec;
                const std::uintmax_t n = std::filesystem::file_size(tmp, ec);
                if (!ec)
                    largest = std::max(largest, n);
            }));
            EXPECT_EQ(pop.Finish(), "");
            EXPECT_EQ(DlgInfRptGet()->count, reports + 1) << "told once";
            EXPECT_EQ(LastReport(), kErrPopTooLong);
            EXPECT_EQ(ReportParam(), server + ", message 2");
            EXPECT_EQ(Stored(kMbxIdnInbox), filed) << "the message after it came at the same check";
            EXPECT_LE(largest, c.tmpMax) << "Inc.tmp never grew past the bound";
            EXPECT_FALSE(std::filesystem::exists(tmp)) << "nothing of the message stays";
            ASSERT_NE(StatusEntry(aco, "uid-2"), nullptr);
            EXPECT_EQ(StatusEntry(aco, "uid-2")->flags & (kStsUdlRcv | kStsUdlBig), kStsUdlBig);
            EXPECT_EQ(StatusEntry(aco, "uid-3")->flags & (kStsUdlRcv | kStsUdlBig), kStsUdlRcv);
        }
        // The next check passes the second by and finds nothing new.
        ScriptedPop pop(LoggedIn({Expect("STAT"), Send("+OK 3 400000\r\n"), Expect("UIDL"), Send(uidl),
                                  Expect("QUIT"), Send("+OK\r\n"), WaitClose()}));
        ASSERT_NE(pop.port(), 0u);
        MoveStatus(aco, LocalServer(pop.port()));
        const UInt32 reports = DlgInfRptGet()->count;
        ASSERT_TRUE(Check(0, aco));
        EXPECT_EQ(pop.Finish(), "");
        if (DlgInfRptGet()->count != reports) {
            EXPECT_EQ(DlgInfRptGet()->code, kNteNoNewMail) << "no failure";
        }
        EXPECT_EQ(Stored(kMbxIdnInbox), filed);
        EXPECT_EQ(StatusEntry(aco, "uid-2")->flags & (kStsUdlRcv | kStsUdlBig), kStsUdlBig);
        FleAcoFlgSet(aco, kAcoFlgAll, false);
        PavLstFre(global_sts->list, FleStsFreEmt, 1);
    }
}

// APOP answers only a time stamp of the standard form; any other greeting
// leaves the account without a login (no fall-back to the password in the
// clear) and the alert says why.  A real stamp still logs in.
TEST_F(HostileServer, ApopAnswersOnlyAStandardTimeStamp)
{
    for (const char *greeting : {"+OK hi <\x01\x02\xff\xfe>\r\n", "+OK hi <abc>\r\n", "+OK hi <a b@c>\r\n",
                                 "+OK hi <\xe3\x81\x82@x>\r\n", "+OK hi\r\n"}) {
        SCOPED_TRACE(greeting);
        ScriptedPop pop(Greeted(greeting, {Expect("QUIT"), Send("+OK\r\n"), WaitClose()}));
        ASSERT_NE(pop.port(), 0u);
        Aco *aco = Account("apop stamp", LocalServer(pop.port()), "u", "p", true, true);
        ASSERT_TRUE(Check(0, aco));
        EXPECT_EQ(pop.Finish(), "") << "nothing but QUIT was sent";
        EXPECT_EQ(LastReport(), kErrPopStamp);
        EXPECT_NE(ReportParam().find("apop stamp"), std::string::npos) << "the account is named";
        FleAcoFlgSet(aco, kAcoFlgAll, false);
    }
    const std::string stamp = "<1896.697170952@dbc.mtview.ca.us>";
    char digest[kMd5HexSiz];
    ASSERT_EQ(Md5Gen(stamp.c_str(), "p", digest), 1);
    ScriptedPop pop(Greeted("+OK ready " + stamp + "\r\n", {Expect(std::string("APOP u ") + digest), Send("+OK\r\n"),
                                                            Expect("STAT"), Send("+OK 0 0\r\n"), Expect("QUIT"),
                                                            Send("+OK\r\n"), WaitClose()}));
    ASSERT_NE(pop.port(), 0u);
    Aco *aco = Account("apop good", LocalServer(pop.port()), "u", "p", true, true);
    const UInt32 reports = DlgInfRptGet()->count;
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(pop.Finish(), "") << "the digest of the stamp and the password went, and the session went on";
    if (DlgInfRptGet()->count != reports) {
        EXPECT_EQ(DlgInfRptGet()->code, kNteNoNewMail) << "no failure";
    }
}

// A greeting as long as the standards allow, its APOP time stamp at its
// end, is read whole: the login is the stamp's digest (one of 324 bytes, and
// one of 512).  One a character longer is refused as too long rather than
// cut (its cut start would read as a greeting without a stamp): nothing is
// sent, and the alert names the server.
TEST_F(HostileServer, GreetingsAsLongAsTheStandardAllowsAreReadWhole)
{
    const std::string stamp = "<1896.697170952@dbc.mtview.ca.us>";
    char digest[kMd5HexSiz];
    ASSERT_EQ(Md5Gen(stamp.c_str(), "p", digest), 1);
    auto greeting = [&](size_t length) { return "+OK " + std::string(length - 5 - stamp.size(), 'g') + " " + stamp; };
    for (const size_t length : {size_t(324), size_t(512)}) {
        SCOPED_TRACE(length);
        ASSERT_EQ(greeting(length).size(), length);
        ScriptedPop pop(Greeted(greeting(length) + "\r\n",
                                {Expect(std::string("APOP u ") + digest), Send("+OK\r\n"), Expect("STAT"),
                                 Send("+OK 0 0\r\n"), Expect("QUIT"), Send("+OK\r\n"), WaitClose()}));
        ASSERT_NE(pop.port(), 0u);
        Aco *aco = Account("long greeting", LocalServer(pop.port()), "u", "p", true, true);
        const UInt32 reports = DlgInfRptGet()->count;
        ASSERT_TRUE(Check(0, aco));
        EXPECT_EQ(pop.Finish(), "") << "the stamp at the greeting's end was the one answered";
        if (DlgInfRptGet()->count != reports) {
            EXPECT_EQ(DlgInfRptGet()->code, kNteNoNewMail) << "no failure";
        }
        FleAcoFlgSet(aco, kAcoFlgAll, false);
    }
    ScriptedPop pop({Send(greeting(513) + "\r\n"), ExpectEof()});
    ASSERT_NE(pop.port(), 0u);
    const std::string server = LocalServer(pop.port());
    Aco *aco = Account("too long greeting", server, "u", "p", true, true);
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(pop.Finish(), "") << "nothing was sent";
    EXPECT_EQ(LastReport(), kErrReplyLong);
    EXPECT_EQ(ReportParam(), server);
}

// A STAT that counts two billion messages does not let a listing grow to
// the general bound: a listing is read for no more messages than a mailbox
// keeps (lowered here to 100), so one without end stops soon after, with
// the alert naming the server.
TEST_F(HostileServer, AListingIsBoundByWhatAMailboxHoldsWhateverStatSays)
{
    ListingLimit limit(100);
    const std::string uidLine = "7 " + std::string(60, 'u') + "\r\n";
    for (const char *listing : {"UIDL", "LIST"}) {
        SCOPED_TRACE(listing);
        std::vector<PopStep> steps = {Expect("STAT"), Send("+OK 2000000000 4000000000\r\n"), Expect("UIDL")};
        if (std::string(listing) == "LIST")
            steps.insert(steps.end(), {Send("+OK\r\n1 a\r\n2 b\r\n.\r\n"), Expect("LIST")});
        // 32 MiB: what the socket's buffers take besides is far less, and
        // 100 messages' listing far less again; STAT's count would have let
        // the program read it all (and on to the general bound).
        steps.insert(steps.end(), {Send("+OK\r\n"), Flood(uidLine, 32 * 1024)});
        ScriptedPop pop(LoggedIn(steps));
        ASSERT_NE(pop.port(), 0u);
        const std::string server = LocalServer(pop.port());
        Aco *aco = Account(std::string("liar ") + listing, server, "u", "p", false, true);
        ASSERT_TRUE(Check(0, aco));
        EXPECT_EQ(pop.Finish(), "") << "the program stopped reading at its bound";
        EXPECT_EQ(LastReport(), kErrReplyLong);
        EXPECT_EQ(ReportParam(), server);
        FleAcoFlgSet(aco, kAcoFlgAll, false);
    }
}

// Filing that would take a mailbox's file past what its offsets reach is
// refused (the bound lowered here): the alert names the mailbox, the
// message stays on the server (no DELE, though the account keeps nothing
// there) and is not marked received, and the mailbox's file and table are
// as they were.  The next check, with room again, receives it.
TEST_F(HostileServer, FilingPastWhatAMailboxFileHoldsIsRefused)
{
    const std::string m1 = "From: a@x\r\nSubject: first\r\n\r\none\r\n";
    const std::string m2 = "From: b@x\r\nSubject: second\r\n\r\n" + std::string(400, 's') + "\r\n";
    {
        ScriptedPop pop(LoggedIn({Expect("STAT"), Send("+OK 1 40\r\n"), Expect("UIDL"), Send("+OK\r\n1 full-1\r\n.\r\n"),
                                  Expect("LIST"), Send("+OK\r\n1 40\r\n.\r\n"), Expect("RETR 1"),
                                  Send("+OK\r\n" + m1 + ".\r\n"), Expect("DELE 1"), Send("+OK\r\n"), Expect("QUIT"),
                                  Send("+OK\r\n"), WaitClose()}));
        ASSERT_NE(pop.port(), 0u);
        Aco *aco = Account("full", LocalServer(pop.port()), "u", "p", false, false);
        ASSERT_TRUE(Check(0, aco));
        EXPECT_EQ(pop.Finish(), "");
        FleAcoFlgSet(aco, kAcoFlgAll, false);
        PavLstFre(global_sts->list, FleStsFreEmt, 1);  // only the next account's status is followed below
    }
    Mbx *inbox = FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr);
    ASSERT_NE(inbox, nullptr);
    Str63 name;
    FleTocFilNam(FleTocFndBid(inbox), 0, name);
    const std::string file = SpoolPath("Mailbox/" + std::string(reinterpret_cast<const char *>(name + 1), name[0]));
    const std::string before = FileBytes(file);
    ASSERT_FALSE(before.empty());
    const std::vector<std::string> stored = Stored(kMbxIdnInbox);
    ASSERT_EQ(stored.size(), 1u);
    Aco *again = nullptr;
    {
        MailboxLimit limit(UInt32(before.size() + 200));
        ScriptedPop pop(LoggedIn({Expect("STAT"), Send("+OK 1 440\r\n"), Expect("UIDL"), Send("+OK\r\n1 full-2\r\n.\r\n"),
                                  Expect("LIST"), Send("+OK\r\n1 440\r\n.\r\n"), Expect("RETR 1"),
                                  Send("+OK\r\n" + m2 + ".\r\n"), Expect("QUIT"), Send("+OK\r\n"), WaitClose()}));
        ASSERT_NE(pop.port(), 0u);
        Aco *aco = again = Account("full again", LocalServer(pop.port()), "u", "p", false, false);
        ASSERT_TRUE(Check(0, aco));
        EXPECT_EQ(pop.Finish(), "") << "no DELE: the message stays on the server";
        EXPECT_EQ(LastReport(), kErrMailboxFull);
        EXPECT_EQ(ReportParam(), std::string(reinterpret_cast<const char *>(inbox->name + 1), inbox->name[0]));
        EXPECT_EQ(FileBytes(file), before) << "the mailbox's file is as it was";
        EXPECT_EQ(Stored(kMbxIdnInbox), stored);
        ASSERT_NE(StatusEntry(aco, "full-2"), nullptr);
        EXPECT_EQ(StatusEntry(aco, "full-2")->flags & kStsUdlRcv, 0u) << "not received";
    }
    ScriptedPop pop(LoggedIn({Expect("STAT"), Send("+OK 1 440\r\n"), Expect("UIDL"), Send("+OK\r\n1 full-2\r\n.\r\n"),
                              Expect("RETR 1"), Send("+OK\r\n" + m2 + ".\r\n"), Expect("DELE 1"), Send("+OK\r\n"),
                              Expect("QUIT"), Send("+OK\r\n"), WaitClose()}));
    ASSERT_NE(pop.port(), 0u);
    MoveStatus(again, LocalServer(pop.port()));
    ASSERT_TRUE(Check(0, again));
    EXPECT_EQ(pop.Finish(), "") << "with room again it is received";
    EXPECT_EQ(Stored(kMbxIdnInbox).size(), 2u);
}

// A server that ends its lines with a LF alone: each LF ends a line, as
// python3's poplib reads it (the same server, the same messages), and a CR
// alone inside a line is still a blank.
TEST_F(HostileServer, ABareLfFromTheServerEndsALine)
{
    const std::string m1 = "From: LF <lf@x.example>\nTo: me@x.example\nSubject: bare\n\nline one\n..dotted\n\nlast\n";
    const std::string m2 = "From: b@x.example\nSubject: cr\rinside\r\n\r\nmixed\r\nends\n";
    const std::vector<PopStep> steps = {
        Send("+OK ready\n"),      Expect("CAPA"),       Send("-ERR unknown\n"), Expect("USER u"),
        Send("+OK\n"),            Expect("PASS p"),     Send("+OK\n"),          Expect("STAT"),
        Send("+OK 2 200\n"),      Expect("UIDL"),       Send("+OK\n1 lf-1\n2 lf-2\n.\n"),
        Expect("LIST"),           Send("+OK\n1 100\n2 100\n.\n"),
        Expect("RETR 1"),         Send("+OK\n" + m1 + ".\n"),
        Expect("RETR 2"),         Send("+OK\r\n" + m2 + ".\r\n"),
        Expect("QUIT"),           Send("+OK\n"),        WaitClose()};
    ScriptedPop pop(steps);
    ASSERT_NE(pop.port(), 0u);
    Aco *aco = Account("bare lf", LocalServer(pop.port()), "u", "p", false, true);
    ASSERT_TRUE(Check(0, aco));
    EXPECT_EQ(pop.Finish(), "");
    EXPECT_EQ(LastReport(), 0);
    const std::vector<std::string> stored = Stored(kMbxIdnInbox);
    EXPECT_EQ(stored, (std::vector<std::string>{
                          CrLines("From: LF <lf@x.example>\nTo: me@x.example\nSubject: bare\n\nline one\n.dotted\n\nlast\n"),
                          CrLines("From: b@x.example\nSubject: cr inside\n\nmixed\nends\n")}));
    // python3's poplib, given the same replies, reads the same lines.
    ScriptedPop again({Send("+OK ready\n"), Expect("USER u"), Send("+OK\n"), Expect("PASS p"), Send("+OK\n"),
                       Expect("RETR 1"), Send("+OK\n" + m1 + ".\n"), Expect("RETR 2"),
                       Send("+OK\r\n" + m2 + ".\r\n"), Expect("QUIT"), Send("+OK\n"), WaitClose()});
    ASSERT_NE(again.port(), 0u);
    std::string output;
    const std::string code = "import poplib,sys\n"
                             "p=poplib.POP3('127.0.0.1',int(sys.argv[1]),timeout=60)\n"
                             "p.user('u');p.pass_('p')\n"
                             "for n in (1,2):\n"
                             "    print(b'\\r'.join(p.retr(n)[1]).hex())\n"
                             "p.quit()\n";
    ASSERT_EQ(TestRun({test_common::kSystemPython, "-c", code, std::to_string(again.port())}, &output), 0) << output;
    EXPECT_EQ(again.Finish(), "");
    std::vector<std::string> read;
    for (size_t at = 0, end; (end = output.find('\n', at)) != std::string::npos; at = end + 1)
        read.push_back(test_common::FromHex(output.substr(at, end - at)) + "\r");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], stored[0]);
    // poplib keeps a CR inside a line as it came; the store makes it a blank.
    const size_t inside = read[1].find("cr\rinside");
    ASSERT_NE(inside, std::string::npos);
    read[1][inside + 2] = ' ';
    EXPECT_EQ(read[1], stored[1]);
}

// A message too large for memory goes through "Inc.tmp"; its text body, sent
// in base64, is decoded for the store a piece at a time: memory does not grow
// with the message, and the stored text is the whole decoded body.
TEST_F(HostileServer, ALargeMessageIsFiledAPieceAtATime)
{
    const std::string head = "From: a@x\r\nSubject: big text\r\nContent-Type: text/plain; charset=us-ascii\r\n"
                             "Content-Transfer-Encoding: base64\r\n\r\n";
    const std::string line = "SGVsbG8gd29ybGQgaGVsbG8gd29ybGQgaGVsbG8gd29ybGQgaGVsbG8gd29ybGQgaGVsbG8K\r\n";
    const std::string decodedLine = "Hello world hello world hello world hello world hello\r";
    const size_t lines = 48u * 1024 * 1024 / line.size();
    std::string reply = "+OK\r\n" + head;
    reply.reserve(reply.size() + lines * line.size() + 8);
    for (size_t i = 0; i < lines; i++)
        reply += line;
    reply += ".\r\n";
    const std::string listed = std::to_string(reply.size() - 8);
    long before = 0, most = 0;
    {
        ScriptedPop pop(LoggedIn({Expect("STAT"), Send("+OK 1 " + listed + "\r\n"), Expect("UIDL"),
                                  Send("+OK\r\n1 big-1\r\n.\r\n"), Expect("LIST"), Send("+OK\r\n1 " + listed + "\r\n.\r\n"),
                                  Expect("RETR 1"), Send(reply), Expect("QUIT"), Send("+OK\r\n"), WaitClose()}));
        reply.clear();
        reply.shrink_to_fit();
        ASSERT_NE(pop.port(), 0u);
        Aco *aco = Account("large", LocalServer(pop.port()), "u", "p", false, true);
        before = most = ResidentKib();
        ASSERT_TRUE(Check(0, aco, [&] { most = std::max(most, ResidentKib()); }));
        EXPECT_EQ(pop.Finish(), "");
        EXPECT_EQ(LastReport(), 0);
    }
    EXPECT_LT(most - before, 24 * 1024) << "grew from " << before << " KiB to " << most << " KiB";
    EXPECT_FALSE(std::filesystem::exists(SpoolPath("Mailbox/Inc.tmp")));
    EXPECT_FALSE(std::filesystem::exists(SpoolPath("Mailbox/Inc.dec")));
    const std::vector<std::string> stored = Stored(kMbxIdnInbox);
    ASSERT_EQ(stored.size(), 1u);
    const std::string storedHead = CrLines("From: a@x\nSubject: big text\nContent-Type: text/plain; charset=us-ascii\n"
                                           "Content-Transfer-Encoding: base64\n\n");
    ASSERT_EQ(stored[0].compare(0, storedHead.size(), storedHead), 0);
    const std::string text = stored[0].substr(storedHead.size());
    ASSERT_EQ(text.size(), lines * decodedLine.size());
    for (size_t at = 0; at < text.size(); at += decodedLine.size())
        if (text.compare(at, decodedLine.size(), decodedLine) != 0)
            FAIL() << "differs at " << at;
}

namespace {

// The test's store on a tmpfs of its own, 3 MB, mounted for the test where
// it may mount (as root may): the temporary folder, where the store is
// made, points into it while the store is made.
class FullDiskReceive : public ReceiveJobTest {
protected:
    void SetUp() override
    {
        disk_ = (std::filesystem::temp_directory_path() / "tovano-full-XXXXXX").string();
        ASSERT_NE(mkdtemp(disk_.data()), nullptr);
        mounted_ = mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=3m,mode=0700") == 0;
        if (!mounted_)
            GTEST_SKIP() << "no tmpfs can be mounted here (the test needs root)";
        const char *was = std::getenv("TMPDIR");
        const std::string saved = was ? was : "";
        setenv("TMPDIR", disk_.c_str(), 1);
        ReceiveJobTest::SetUp();
        if (was)
            setenv("TMPDIR", saved.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    void TearDown() override
    {
        if (mounted_) {
            ReceiveJobTest::TearDown();
            umount2(disk_.c_str(), MNT_DETACH);
        }
        rmdir(disk_.c_str());
    }
    std::string disk_;
    bool mounted_ = false;
};

}  // namespace

// A disk that fills while a message comes in: the alert names what could
// not be written and the system's reason, not the account; nothing of the
// message is filed and the server keeps it.  A server that closes the
// connection in the middle of a message is told as a closed connection,
// not as a refusal.
TEST_F(FullDiskReceive, AlertsSayWhatFailedAndWhy)
{
    const std::string line = std::string(998, 'f') + "\r\n";
    std::string big = "From: a@x\r\nSubject: too big for the disk\r\n\r\n";
    while (big.size() < 4u << 20)
        big += line;
    {
        ScriptedPop pop(LoggedIn({Expect("STAT"), Send("+OK 1 4194304\r\n"), Expect("UIDL"),
                                  Send("+OK\r\n1 full-1\r\n.\r\n"), Expect("LIST"), Send("+OK\r\n1 4194304\r\n.\r\n"),
                                  Expect("RETR 1"), Send("+OK\r\n" + big + ".\r\n"), Expect("QUIT"),
                                  Send("+OK\r\n")}));
        ASSERT_NE(pop.port(), 0u);
        Aco *aco = Account("Home", LocalServer(pop.port()), "u", "p", false, false);
        ASSERT_TRUE(Check(0, aco));
        pop.Finish();  // the server may see the connection end sooner
        const SInt16 code = LastReport();
        EXPECT_TRUE(code == kErrWrite || code == kErrCreate || code == kErrOpenWrite) << code;
        const std::string said = ReportParam();
        const std::string reason = ": No space left on device";
        ASSERT_GT(said.size(), reason.size()) << said;
        EXPECT_EQ(said.substr(said.size() - reason.size()), reason) << said;
        EXPECT_NE(said.substr(0, said.size() - reason.size()), "Home") << "the file, not the account";
        EXPECT_TRUE(Stored(kMbxIdnInbox).empty());
        FleAcoFlgSet(aco, kAcoFlgAll, false);
    }
    {
        ScriptedPop pop(LoggedIn({Expect("STAT"), Send("+OK 1 300\r\n"), Expect("UIDL"),
                                  Send("+OK\r\n1 closed-1\r\n.\r\n"), Expect("LIST"), Send("+OK\r\n1 300\r\n.\r\n"),
                                  Expect("RETR 1"), Send("+OK\r\nFrom: a@x\r\nSubject: cut\r\n\r\nhalf"), Close()}));
        ASSERT_NE(pop.port(), 0u);
        Aco *aco = Account("Closing", LocalServer(pop.port()), "u", "p", false, false);
        ASSERT_TRUE(Check(0, aco));
        EXPECT_EQ(pop.Finish(), "");
        EXPECT_EQ(LastReport(), kErrPeerClosed);
        EXPECT_EQ(ReportParam(), "Closing");
        EXPECT_TRUE(Stored(kMbxIdnInbox).empty());
    }
}
