// Memory running out at each allocation in turn while the receive job lists
// a maildrop once logged in: the UIDL listing (or, from a server without
// one, the Message-ID of each message read with TOP), the one LIST that
// sizes the new messages, and what the job builds from them (its entries,
// the status record's new entries and seen marks).  After every failure the
// listing answered the memory code, which the job shows (the alert loops of
// the shell check that showing it holds when memory is short); the status
// record still holds every id it held, each once, and writes and reads back
// as it stands; a listing made again with memory to spare finds what a
// listing that never failed finds.  LeakSanitizer checks at the end that
// nothing leaked.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/error_codes.h"
#include "platform/threads/threads.h"
#include "store/pop_status.h"
#include "store/settings_lists.h"
#include "tests/common/required_tools.h"
#include "tests/platform/memory/allocation_loop.h"
#include "tests/transfer/net_job.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/receive_fixture.h"
#include "transfer/pop3.h"
#include "transfer/receive_job.h"
#include "transfer/receive_listing.h"

using namespace pop_script;

namespace {

constexpr UInt32 kMostAllocations = 5000;

// The listing's own allocations are those of the job's thread: the main
// thread's, while the job waits for the server, draw and idle the windows.
bool OnTheJobsThread()
{
    ThreadID id = kApplicationThreadID;
    EXPECT_EQ(GetCurrentThread(&id), noErr);
    return id != kApplicationThreadID;
}

// What one listing found: its code, the count of new messages, and each
// entry as (number, id, new, size).
struct Listed {
    SInt16 err = -1;
    UInt32 toReceive = 0;
    std::vector<std::tuple<UInt32, std::string, bool, UInt32>> entries;
    bool operator==(const Listed &) const = default;
};

// The ids of a status record, with how often each is there.
std::multiset<std::string> Ids(const Sts *sts)
{
    std::multiset<std::string> ids;
    for (PavLstEmt *e = sts && sts->entries ? sts->entries->head : nullptr; e; e = e->next)
        ids.insert(static_cast<const StsUdl *>(e->data)->uidl);
    return ids;
}

// A server for one attempt: the private Dovecot, or a scripted server made
// anew for each session.
struct Server {
    virtual ~Server() = default;
    // The address for the next session; `sized`: the listing will ask the
    // sizes of new messages (a status record without some listed id).
    virtual std::string Address(bool sized) = 0;
    // The session of the attempt went as the script says (always true for
    // a real server).
    virtual bool Whole() { return true; }
};

class RealServer : public Server {
public:
    explicit RealServer(unsigned port) : port_(port) {}
    std::string Address(bool) override { return LocalServer(port_); }

private:
    unsigned port_;
};

// A server without UIDL: every message's id is read with TOP.
class NoUidlServer : public Server {
public:
    explicit NoUidlServer(std::vector<std::string> heads) : heads_(std::move(heads)) {}
    std::string Address(bool sized) override
    {
        std::vector<PopStep> steps = {
            Send("+OK ready\r\n"), Expect("CAPA"),           Send("-ERR unknown\r\n"),
            Expect("USER u"),      Send("+OK\r\n"),          Expect("PASS p"),
            Send("+OK\r\n"),       Expect("STAT"),           Send("+OK " + std::to_string(heads_.size()) + " 900\r\n"),
            Expect("UIDL"),        Send("-ERR not here\r\n")};
        std::string sizes;
        for (size_t i = 0; i < heads_.size(); i++) {
            steps.push_back(Expect("TOP " + std::to_string(i + 1) + " 0"));
            steps.push_back(Send("+OK\r\n" + heads_[i] + "\r\n.\r\n"));
            sizes += std::to_string(i + 1) + " " + std::to_string(100 * (i + 1)) + "\r\n";
        }
        if (sized) {
            steps.push_back(Expect("LIST"));
            steps.push_back(Send("+OK\r\n" + sizes + ".\r\n"));
        }
        for (PopStep s : {Expect("QUIT"), Send("+OK\r\n"), WaitClose()})
            steps.push_back(s);
        pop_.reset();
        pop_ = std::make_unique<ScriptedPop>(steps);
        return LocalServer(pop_->port());
    }
    bool Whole() override { return pop_ && pop_->Finish().empty(); }

private:
    std::vector<std::string> heads_;
    std::unique_ptr<ScriptedPop> pop_;
};

class ReceiveListingMemory : public ReceiveJobTest {
protected:
    void TearDown() override
    {
        MemFalSet(0, false);
        MemFalNewSet(false);
        ReceiveJobTest::TearDown();
    }
    // The status record of the account made again: these ids, received.
    Sts *Seed(Aco *aco, const std::vector<std::string> &known)
    {
        PavLstFre(global_sts->list, FleStsFreEmt, 1);
        Sts *sts = FleStsGet(aco);
        EXPECT_NE(sts, nullptr);
        for (const std::string &id : known)
            if (StsUdl *e = sts ? FleStsUdlCat(sts, id.c_str(), 10) : nullptr)
                e->flags = kStsUdlRcv;
        return sts;
    }
    // Points the account at the server for the next session.  A scripted
    // server starts anew at a port of its own: the account's status record,
    // which goes by the address, follows it there.
    static void Connect(Server &server, Aco *aco, bool sized)
    {
        Sts *sts = FleStsGet(aco);
        std::free(aco->txt[kAcoTxtPop]);
        aco->txt[kAcoTxtPop] = strdup(server.Address(sized).c_str());
        if (sts) {
            std::free(sts->host);
            sts->host = strdup(aco->txt[kAcoTxtPop]);
        }
    }
    // Logs in and lists the maildrop as the receive job does, allocation
    // `nth` of the listing failing (0: none); *hits counts the failures.
    Listed List(Aco *aco, Sts *sts, UInt32 nth, UInt32 *hits)
    {
        Listed out;
        *hits = 0;
        NetJob job;
        job.body = [&](WindowRef window) {
            ThrCmdAsyRcvSsn(window)->aco = aco;
            UInt32 count = 0;
            SInt16 err = ThrCmdAsyRcvInt(window);
            if (!err)
                err = ThrCmdAsyRcvAth(window);
            if (!err)
                err = PopAsySTAT(window, &count);
            EXPECT_EQ(err, 0) << "logged in with memory to spare";
            if (err)
                return;
            PavLst *entries = PavLstNew(0);
            allocation_loop::Failing failing(nth, false, OnTheJobsThread);
            out.err = ThrCmdAsyRcvUdl(window, count, sts, entries, &out.toReceive);
            failing.End();
            *hits = failing.hits();
            for (PavLstEmt *e = entries->head; e; e = e->next) {
                const auto *entry = static_cast<const UdlEnt *>(e->data);
                out.entries.emplace_back(entry->number, entry->sts ? entry->sts->uidl : "", entry->isNew != 0,
                                         entry->size);
            }
            ThrCmdAsyRcvEntFre(entries);
        };
        EXPECT_TRUE(RunNetJob(job)) << "the listing job never ended";
        return out;
    }
    // The status file written and read back gives the record as it stands.
    void ExpectStatusFile(Aco *aco)
    {
        const std::multiset<std::string> now = Ids(FleStsGet(aco));
        ASSERT_EQ(FleStsFioWrt(), 0);
        PavLstFre(global_sts->list, FleStsFreEmt, 1);
        ASSERT_EQ(FleStsFioRed(), 0);
        EXPECT_EQ(Ids(FleStsGet(aco)), now);
    }
};

struct Case {
    const char *what;
    bool uidl;     // the private Dovecot; else a scripted server without UIDL
    int messages;  // on the server
    int known;     // of them already received (the first ones)
};

const Case kCases[] = {
    {"every id already known", true, 4, 4},
    {"two new ids, sized by one LIST", true, 4, 2},
    {"every id new", true, 3, 0},
    {"no UIDL: the ids read with TOP, one new", false, 3, 2},
};

class EachCase : public ReceiveListingMemory, public ::testing::WithParamInterface<Case> {};

std::string Message(int i)
{
    return "From: sender" + std::to_string(i) + "@example.org\nSubject: listed " + std::to_string(i) +
           "\nMessage-ID: <m" + std::to_string(i) + "@example.org>\n\nbody " + std::to_string(i) + "\n";
}

TEST_P(EachCase, EachAllocationOfTheListingFailingInTurn)
{
    const Case &c = GetParam();
    std::unique_ptr<Server> server;
    Aco *aco = nullptr;
    if (c.uidl) {
        PrivateDovecot &dovecot = PrivateDovecot::Get();
        REQUIRE_PRESENT(dovecot.running() ? "" : dovecot.error());
        const std::string user = dovecot.NewUser("listing", "pw");
        std::vector<std::string> mail;
        for (int i = 1; i <= c.messages; i++)
            mail.push_back(Message(i));
        ASSERT_TRUE(dovecot.Deliver(user, mail));
        server = std::make_unique<RealServer>(dovecot.port());
        aco = Account("listing", server->Address(false), user, "pw", false, true);
    } else {
        std::vector<std::string> heads;
        for (int i = 1; i <= c.messages; i++)
            heads.push_back("From: a@example.org\r\nMessage-ID: <m" + std::to_string(i) + "@x>\r\nSubject: s");
        server = std::make_unique<NoUidlServer>(heads);
        aco = Account("no uidl", "127.0.0.1:1", "u", "p", false, true);
    }

    // With memory to spare: the ids the server lists, and what a listing
    // that never fails finds once the first `known` were received.
    UInt32 hits = 0;
    Connect(*server, aco, true);
    Listed first = List(aco, Seed(aco, {}), 0, &hits);
    ASSERT_EQ(first.err, 0);
    ASSERT_EQ(first.entries.size(), size_t(c.messages));
    ASSERT_TRUE(server->Whole());
    std::vector<std::string> known;
    for (int i = 0; i < c.known; i++)
        known.push_back(std::get<1>(first.entries[size_t(i)]));
    Connect(*server, aco, c.known < c.messages);
    const Listed full = List(aco, Seed(aco, known), 0, &hits);
    ASSERT_EQ(full.err, 0);
    ASSERT_EQ(full.toReceive, UInt32(c.messages - c.known));
    const std::multiset<std::string> all = Ids(FleStsGet(aco));
    ASSERT_EQ(all.size(), size_t(c.messages));

    const UInt32 failed = allocation_loop::EachInTurn(kMostAllocations, [&](UInt32 nth) -> UInt32 {
        Connect(*server, aco, c.known < c.messages);
        Sts *sts = Seed(aco, known);
        const Listed got = List(aco, sts, nth, &hits);
        if (hits == 0) {
            EXPECT_EQ(got, full);
            return 0;
        }
        // A failure is told with the memory code; a listing that absorbed
        // it found everything.
        EXPECT_TRUE(got.err == 0 || got.err == kErrMemory) << got.err;
        if (got.err == 0) {
            EXPECT_EQ(got, full);
        }
        // Every id known before is still there, nothing twice, nothing the
        // server does not list.
        const std::multiset<std::string> now = Ids(FleStsGet(aco));
        for (const std::string &id : known)
            EXPECT_EQ(now.count(id), 1u) << id;
        for (const std::string &id : now) {
            EXPECT_EQ(now.count(id), 1u) << id;
            EXPECT_EQ(all.count(id), 1u) << id;
        }
        ExpectStatusFile(aco);
        // Listed again with memory to spare: as if nothing had failed.
        UInt32 none = 0;
        bool unknown = false;  // a listed id the record lacks: LIST is asked
        for (const std::string &id : all)
            unknown = unknown || !now.count(id);
        Connect(*server, aco, unknown);
        const Listed again = List(aco, FleStsGet(aco), 0, &none);
        EXPECT_EQ(again.err, 0);
        EXPECT_EQ(again.toReceive, full.toReceive);
        EXPECT_EQ(again.entries, full.entries);
        EXPECT_TRUE(server->Whole());
        return hits;
    });
    std::printf("%s: %u allocations failed in turn\n", c.what, failed);
    EXPECT_GT(failed, UInt32(c.messages));
}

INSTANTIATE_TEST_SUITE_P(Listings, EachCase, ::testing::ValuesIn(kCases), allocation_loop::CaseName<Case>);

}  // namespace
