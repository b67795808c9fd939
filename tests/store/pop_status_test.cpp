// The POP status: records per server account, the merge after a listing, and
// the file "Sts" in its three versions.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "store/file_fields.h"
#include "store/pop_status.h"
#include "store/store_reports.h"
#include "store_fixture.h"

namespace {

// A disk that refuses to cut files (as a failing one would): while set,
// every ftruncate fails with EIO.
bool refuse_truncate = false;

}  // namespace

extern "C" int ftruncate(int fd, off_t length) noexcept
{
    using Ftruncate = int (*)(int, off_t);
    static const Ftruncate real = reinterpret_cast<Ftruncate>(dlsym(RTLD_NEXT, "ftruncate"));
    if (refuse_truncate) {
        errno = EIO;
        return -1;
    }
    return real(fd, length);
}

namespace {

class PopStatusTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        OpenSpool();
        saved_sts_ = global_sts;
        saved_aco_ = global_aco;
        global_sts = static_cast<StsGbl *>(std::calloc(1, sizeof(StsGbl)));
        global_sts->list = PavLstNew(0);
        global_aco = static_cast<AcoGbl *>(std::calloc(1, sizeof(AcoGbl)));
        global_aco->accounts = PavLstNew(0);
    }
    void TearDown() override
    {
        PavLstFre(global_sts->list, FleStsFreEmt, 0);
        std::free(global_sts);
        FleAcoFreAll(global_aco->accounts);
        PavLstFre(global_aco->accounts, nullptr, 0);
        std::free(global_aco);
        global_sts = saved_sts_;
        global_aco = saved_aco_;
        StoreTest::TearDown();
    }

    Aco *Account(const char *host, const char *user)
    {
        Aco *aco = FleAcoNew(0);
        aco->txt[kAcoTxtPop] = strdup(host);
        aco->txt[kAcoTxtUsr] = user ? strdup(user) : nullptr;
        EXPECT_EQ(PavLstCat(global_aco->accounts, aco, 0), 0);
        return aco;
    }
    std::string StsPath() const { return SpoolPath() + "/Sts"; }
    std::string JournalPath() const { return SpoolPath() + "/Sts:add"; }
    // Reads the file and its journal into an emptied list, as a new start does.
    static void ReadAgain()
    {
        PavLstFre(global_sts->list, FleStsFreEmt, 1);
        global_sts->dirty = 0;
        ASSERT_EQ(FleStsFioRed(), 0);
    }

    // The list as text: "host/user: uidl date size flags; ..." per record.
    static std::string Dump()
    {
        std::string out;
        for (PavLstEmt *e = global_sts->list->head; e; e = e->next) {
            const Sts *sts = static_cast<const Sts *>(e->data);
            out += std::string(sts->host) + "/" + sts->user + ":";
            for (PavLstEmt *u = sts->entries->head; u; u = u->next) {
                const StsUdl *udl = static_cast<const StsUdl *>(u->data);
                char buf[128];
                std::snprintf(buf, sizeof buf, " %s %u %u %08X", udl->uidl, unsigned(udl->date), unsigned(udl->size),
                              unsigned(udl->flags));
                out += buf;
            }
            out += ";";
        }
        return out;
    }

    StsGbl *saved_sts_ = nullptr;
    AcoGbl *saved_aco_ = nullptr;
};

StsUdl *Entry(Sts *sts, const char *uidl, UInt32 date, UInt32 size, UInt32 flags)
{
    StsUdl *udl = FleStsUdlNew(uidl);
    udl->date = date;
    udl->size = size;
    udl->flags = flags;
    EXPECT_EQ(PavLstCat(sts->entries, udl, 0), 0);
    return udl;
}

TEST_F(PopStatusTest, WritesVersionThreeByteForByteOwnerOnlyAndReadsItBack)
{
    Sts *a = FleStsGet(Account("pop.example.org", "ann"));
    Sts *b = FleStsGet(Account("pop.example.org", "bob"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, a);
    EXPECT_EQ(global_sts->dirty, 1);
    Entry(a, "U1", 3000000000u, 1234, kStsUdlRcv);
    Entry(a, "U2", 7, 0, kStsUdlHld | kStsUdlChs);
    ASSERT_EQ(FleStsFioWrt(), 0);
    EXPECT_EQ(global_sts->dirty, 0);

    Bytes want;
    want.u32(3).u32(2);
    want.text("pop.example.org").text("ann").u32(2);
    want.text("U1").u32(3000000000u).u32(1234).u32(0x80000000u);
    want.text("U2").u32(7).u32(0).u32(0x60000000u);
    want.text("pop.example.org").text("bob").u32(0);
    EXPECT_EQ(ReadFileBytes(StsPath()), want.v);
    struct stat st;
    ASSERT_EQ(stat(StsPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const std::string before = Dump();
    PavLstFre(global_sts->list, FleStsFreEmt, 1);
    ASSERT_EQ(FleStsFioRed(), 0);
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(Dump(), "pop.example.org/ann: U1 3000000000 1234 80000000 U2 7 0 60000000;pop.example.org/bob:;");
}

TEST_F(PopStatusTest, NotDirtyWritesNothingAndNoFileReadsEmpty)
{
    EXPECT_EQ(FleStsFioRed(), 0);
    EXPECT_EQ(global_sts->list->head, nullptr);
    EXPECT_EQ(FleStsFioWrt(), 0);
    EXPECT_FALSE(PathExists(StsPath()));
}

// Older versions: no user name before 3, no size and flags before 2.
TEST_F(PopStatusTest, ReadsOlderVersions)
{
    Account("mail.example.org", "first");
    Account("mail.example.org", "second");
    Account("MAIL.example.org", "upper");
    struct Case {
        UInt32 version;
        Bytes file;
        const char *want;
    };
    std::vector<Case> cases;
    {
        Bytes f;
        f.u32(1).u32(2).text("mail.example.org").u32(2).text("a").u32(10).text("b").u32(11);
        f.text("other.example.org").u32(1).text("c").u32(12);
        cases.push_back({1, f,
                         "mail.example.org/first: a 10 0 80000000 b 11 0 80000000;"
                         "other.example.org/???: c 12 0 80000000;"});
    }
    {
        Bytes f;
        f.u32(2).u32(1).text("Mail.Example.org").u32(1).text("a").u32(10).u32(99).u32(0x40000000);
        cases.push_back({2, f, "Mail.Example.org/???: a 10 99 40000000;"});
    }
    {
        Bytes f;
        f.u32(3).u32(1).text("h").text("u").u32(1).text("a").u32(1).u32(2).u32(0);
        cases.push_back({3, f, "h/u: a 1 2 00000000;"});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        PavLstFre(global_sts->list, FleStsFreEmt, 1);
        WriteFileBytes(StsPath(), c.file.v);
        EXPECT_EQ(FleStsFioRed(), 0);
        EXPECT_EQ(Dump(), c.want);
    }
}

// A damaged file stops the reading at the damage: what came before stays.
TEST_F(PopStatusTest, DamagedFilesGiveSevenAndKeepWhatWasRead)
{
    Bytes good;
    good.u32(3).u32(2).text("h").text("u").u32(2).text("a").u32(1).u32(2).u32(0);
    struct Case {
        const char *what;
        std::vector<unsigned char> bytes;
        const char *want;
    };
    std::vector<Case> cases;
    {
        Bytes f = good;
        f.text("b");  // the second entry ends after its UIDL
        cases.push_back({"cut entry", f.v, "h/u: a 1 2 00000000;"});
    }
    cases.push_back({"cut count", std::vector<unsigned char>(good.v.begin(), good.v.begin() + 6), ""});
    {
        Bytes f;
        f.u32(4).u32(0);
        cases.push_back({"newer version", f.v, ""});
    }
    {
        Bytes f;
        f.u32(0).u32(0);
        cases.push_back({"version 0", f.v, ""});
    }
    {
        Bytes f;
        f.u32(3).u32(0xFFFFFFFFu).text("h").text("u").u32(0);
        cases.push_back({"impossible record count", f.v, ""});
    }
    {
        Bytes f;
        f.u32(3).u32(1).text("h").text("u").u32(0x10000000u);
        cases.push_back({"impossible entry count", f.v, "h/u:;"});
    }
    {
        Bytes f;
        f.u32(3).u32(1).text("h").u32(0x7FFFFFFFu);
        cases.push_back({"text longer than the file", f.v, ""});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PavLstFre(global_sts->list, FleStsFreEmt, 1);
        ReportsClr();
        WriteFileBytes(StsPath(), c.bytes);
        EXPECT_EQ(FleStsFioRed(), kErrRead);
        EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Sts");
        EXPECT_EQ(Dump(), c.want);
    }
}

TEST_F(PopStatusTest, RecordsMatchHostAndUserExactly)
{
    Aco *ann = Account("pop.example.org", "ann");
    Aco *bob = Account("pop.example.org", "bob");
    Aco *upper = Account("POP.example.org", "ann");
    Sts *a = FleStsGet(ann);
    EXPECT_EQ(FleStsGet(ann), a);
    EXPECT_NE(FleStsGet(bob), a);
    EXPECT_NE(FleStsGet(upper), a);
    EXPECT_EQ(PavLstCnt(global_sts->list), 3u);
    EXPECT_EQ(FleStsFnd("pop.example.org", "ann"), a);
    EXPECT_EQ(FleStsFnd("pop.example.org", "ANN"), nullptr);
    EXPECT_EQ(FleStsGet(nullptr), nullptr);
}

TEST_F(PopStatusTest, WhetherToReceive)
{
    struct Case {
        bool entry;
        UInt32 flags;
        bool held;
        bool want;
    };
    const Case cases[] = {
        {false, 0, false, true},
        {true, 0, false, true},
        {true, kStsUdlRcv, false, false},
        {true, kStsUdlRcv, true, false},
        {true, kStsUdlHld, false, false},
        {true, kStsUdlHld, true, true},
        {true, kStsUdlHld | kStsUdlRcv, true, true},
    };
    for (const Case &c : cases) {
        StsUdl udl{};
        udl.flags = c.flags;
        EXPECT_EQ(FleStsIssTobRcv(c.entry ? &udl : nullptr, c.held), c.want)
            << c.entry << " " << std::hex << c.flags << " " << c.held;
    }
}

// The merge the receive job runs: look up each listed UIDL, add the unknown
// ones, mark the listed ones seen, then drop what the server no longer has.
void Merge(Sts *sts, const std::vector<const char *> &listed, bool complete)
{
    for (const char *uidl : listed) {
        StsUdl *udl = FleStsUdlFnd(sts, uidl);
        if (!udl)
            udl = FleStsUdlCat(sts, uidl, 100);
        ASSERT_NE(udl, nullptr);
        udl->seen = kStsUdlSen;
    }
    FleStsUdlDelSyn(sts, complete);
}

std::string Uidls(const Sts *sts)
{
    std::string out;
    for (PavLstEmt *e = sts->entries->head; e; e = e->next)
        out += std::string(static_cast<StsUdl *>(e->data)->uidl) + " ";
    return out;
}

TEST_F(PopStatusTest, MergeAfterCompleteListingDropsWhatTheServerLost)
{
    Sts *sts = FleStsGet(Account("h", "u"));
    for (const char *u : {"a", "b", "c"})
        Entry(sts, u, 1, 1, kStsUdlRcv);
    ASSERT_EQ(FleStsFioWrt(), 0);
    Merge(sts, {"c", "a", "d"}, true);
    EXPECT_EQ(Uidls(sts), "a c d ");
    EXPECT_EQ(FleStsUdlFnd(sts, "d")->size, 100u);
    for (PavLstEmt *e = sts->entries->head; e; e = e->next)
        EXPECT_EQ(static_cast<StsUdl *>(e->data)->seen, 0u);
    EXPECT_EQ(global_sts->dirty, 1);  // "d" is new

    // A listing that drops an entry without adding one leaves the status
    // clean: the file keeps the entry until it is written for another reason.
    global_sts->dirty = 0;
    Merge(sts, {"a", "d"}, true);
    EXPECT_EQ(Uidls(sts), "a d ");
    EXPECT_EQ(global_sts->dirty, 0);
    EXPECT_EQ(FleStsFioWrt(), 0);
    PavLstFre(global_sts->list, FleStsFreEmt, 1);
    ASSERT_EQ(FleStsFioRed(), 0);
    EXPECT_EQ(Uidls(FleStsFnd("h", "u")), "a b c ");  // as last written
}

TEST_F(PopStatusTest, MergeAfterListingThatFailedPartWayKeepsEveryEntry)
{
    Sts *sts = FleStsGet(Account("h", "u"));
    for (const char *u : {"a", "b", "c", "d"})
        Entry(sts, u, 1, 1, kStsUdlRcv);
    Merge(sts, {"a", "new"}, false);  // the line dropped after two
    EXPECT_EQ(Uidls(sts), "a b c d new ");
    for (PavLstEmt *e = sts->entries->head; e; e = e->next)
        EXPECT_EQ(static_cast<StsUdl *>(e->data)->seen, 0u);
    // The next, complete listing still decides.
    Merge(sts, {"b", "new"}, true);
    EXPECT_EQ(Uidls(sts), "b new ");
}

TEST_F(PopStatusTest, WriteErrorLeavesOldFileAndStaysDirty)
{
    Sts *sts = FleStsGet(Account("h", "u"));
    Entry(sts, "a", 1, 1, 0);
    ASSERT_EQ(FleStsFioWrt(), 0);
    const std::vector<unsigned char> old = ReadFileBytes(StsPath());
    for (int i = 0; i < 200; i++)
        Entry(sts, "many-more-entries", 1, 1, 0);
    global_sts->dirty = 1;
    ReportsClr();
    FleFioTstWrtLmt(40);
    EXPECT_EQ(FleStsFioWrt(), kErrWrite);
    FleFioTstWrtLmt(-1);
    EXPECT_EQ(global_sts->dirty, 1);
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Sts");
    EXPECT_EQ(ReadFileBytes(StsPath()), old);
    EXPECT_EQ(FleStsFioWrt(), 0);
    EXPECT_GT(ReadFileBytes(StsPath()).size(), old.size());
}

// Entries put on the disk one at a time go to the journal; a start that
// follows a kill (no whole write) reads them after the file, a later record
// winning; the next whole write takes the journal's place.
TEST_F(PopStatusTest, JournalledEntriesReadBackAfterTheFileUntilTheNextWholeWrite)
{
    Sts *a = FleStsGet(Account("pop.example.org", "ann"));
    Entry(a, "U1", 5, 10, 0);
    Entry(a, "U2", 6, 20, 0);
    ASSERT_EQ(FleStsFioWrt(), 0);
    const std::vector<unsigned char> file = ReadFileBytes(StsPath());

    StsUdl *u2 = FleStsUdlFnd(a, "U2");
    u2->flags = kStsUdlRcv | kStsUdlHld;
    ASSERT_EQ(FleStsFioAdd(a, u2), 0);
    u2->flags = kStsUdlRcv;  // a later record of the same entry
    ASSERT_EQ(FleStsFioAdd(a, u2), 0);
    StsUdl *u3 = FleStsUdlCat(a, "U3", 30);
    u3->date = 7;
    u3->flags = kStsUdlRcv;
    ASSERT_EQ(FleStsFioAdd(a, u3), 0);
    Sts *b = FleStsGet(Account("pop.example.org", "bob"));
    StsUdl *v1 = FleStsUdlCat(b, "V1", 40);
    v1->date = 8;
    v1->flags = kStsUdlRcv;
    ASSERT_EQ(FleStsFioAdd(b, v1), 0);

    EXPECT_EQ(ReadFileBytes(StsPath()), file);  // never rewritten
    Bytes want;
    want.text("pop.example.org").text("ann").text("U2").u32(6).u32(20).u32(0xC0000000u);
    want.text("pop.example.org").text("ann").text("U2").u32(6).u32(20).u32(0x80000000u);
    want.text("pop.example.org").text("ann").text("U3").u32(7).u32(30).u32(0x80000000u);
    want.text("pop.example.org").text("bob").text("V1").u32(8).u32(40).u32(0x80000000u);
    EXPECT_EQ(ReadFileBytes(JournalPath()), want.v);
    struct stat st;
    ASSERT_EQ(stat(JournalPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const char *const expected =
        "pop.example.org/ann: U1 5 10 00000000 U2 6 20 80000000 U3 7 30 80000000;pop.example.org/bob: V1 8 40 80000000;";
    ReadAgain();
    EXPECT_EQ(Dump(), expected);
    EXPECT_EQ(global_sts->dirty, 1);  // to be written whole

    ASSERT_EQ(FleStsFioWrt(), 0);
    EXPECT_FALSE(PathExists(JournalPath()));
    ReadAgain();
    EXPECT_EQ(Dump(), expected);
    EXPECT_EQ(global_sts->dirty, 0);
}

// A kill in the middle of an append leaves a record cut short: the whole
// ones before it count, the cut one is dropped from the file, and records
// appended after that start read back.
TEST_F(PopStatusTest, AJournalRecordCutByAKillIsDroppedAndLaterRecordsFollowWholeOnes)
{
    Sts *a = FleStsGet(Account("h", "u"));
    StsUdl *one = FleStsUdlCat(a, "one", 1);
    one->flags = kStsUdlRcv;
    ASSERT_EQ(FleStsFioAdd(a, one), 0);
    const size_t whole = ReadFileBytes(JournalPath()).size();
    StsUdl *two = FleStsUdlCat(a, "two", 2);
    two->flags = kStsUdlRcv;
    ASSERT_EQ(FleStsFioAdd(a, two), 0);
    const std::vector<unsigned char> both = ReadFileBytes(JournalPath());
    ASSERT_GT(both.size(), whole);
    for (size_t cut = whole; cut < both.size(); cut++) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        WriteFileBytes(JournalPath(), std::vector<unsigned char>(both.begin(), both.begin() + long(cut)));
        ReadAgain();
        EXPECT_EQ(Uidls(FleStsFnd("h", "u")), "one ");
        EXPECT_EQ(ReadFileBytes(JournalPath()).size(), whole);
    }
    Sts *again = FleStsFnd("h", "u");
    StsUdl *three = FleStsUdlCat(again, "three", 3);
    three->flags = kStsUdlRcv;
    ASSERT_EQ(FleStsFioAdd(again, three), 0);
    ReadAgain();
    EXPECT_EQ(Uidls(FleStsFnd("h", "u")), "one three ");
}

// An append cut short by a full disk (here the file size limit) takes its
// bytes back: the journal holds whole records only, and the next append
// after it reads back.
TEST_F(PopStatusTest, AFailedJournalAppendLeavesNoPartOfItsRecord)
{
    Sts *a = FleStsGet(Account("h", "u"));
    StsUdl *one = FleStsUdlCat(a, "one", 1);
    ASSERT_EQ(FleStsFioAdd(a, one), 0);
    const std::vector<unsigned char> before = ReadFileBytes(JournalPath());
    StsUdl *two = FleStsUdlCat(a, "two", 2);
    ReportsClr();
    SInt16 err;
    {
        FileSizeLimit small(long(before.size() + 10));
        err = FleStsFioAdd(a, two);
    }
    EXPECT_EQ(err, kErrWrite);
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Sts");
    EXPECT_EQ(ReadFileBytes(JournalPath()), before);
    ASSERT_EQ(FleStsFioAdd(a, two), 0);
    ReadAgain();
    EXPECT_EQ(Uidls(FleStsFnd("h", "u")), "one two ");
}

// The same append on a disk that then refuses to take its bytes back: the
// half record is cut before the next append, so the records that follow
// are read back, and not dropped with it at the next reading.
TEST_F(PopStatusTest, AHalfRecordThatCannotBeTakenBackIsCutBeforeTheNextAppend)
{
    Sts *a = FleStsGet(Account("h", "u"));
    StsUdl *one = FleStsUdlCat(a, "one", 1);
    ASSERT_EQ(FleStsFioAdd(a, one), 0);
    const std::vector<unsigned char> before = ReadFileBytes(JournalPath());
    StsUdl *two = FleStsUdlCat(a, "two", 2);
    SInt16 err;
    {
        FileSizeLimit small(long(before.size() + 10));
        refuse_truncate = true;
        err = FleStsFioAdd(a, two);
        refuse_truncate = false;
    }
    EXPECT_EQ(err, kErrWrite);
    EXPECT_EQ(ReadFileBytes(JournalPath()).size(), before.size() + 10);  // the half record is still there
    ASSERT_EQ(FleStsFioAdd(a, two), 0);
    StsUdl *three = FleStsUdlCat(a, "three", 3);
    ASSERT_EQ(FleStsFioAdd(a, three), 0);
    ReadAgain();
    EXPECT_EQ(Uidls(FleStsFnd("h", "u")), "one two three ");
}

}  // namespace
