// Table-of-contents files: names, every version read from files built byte by
// byte, version 6 written byte by byte, damaged files, loading on demand and
// unloading without a dangling or doubled pointer.
#include <gtest/gtest.h>
#include <signal.h>
#if defined(TOVANO_ASAN)
// The sanitizer's count of the bytes allocated now (its runtime has it; the
// compiler ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/addresses.h"
#include "foundation/error_codes.h"
#include "platform/system/script.h"
#include "mail_store_fixture.h"
#include "tests/common/hex.h"
#include "store/file_fields.h"
#include "store/general_state.h"
#include "store/mailboxes.h"
#include "store/message_scripts.h"
#include "store/message_files.h"
#include "store/message_parser.h"
#include "store/store_reports.h"
#include "store/summary_hashes.h"
#include "store/thread_links.h"
#include "store/toc_files.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"
#include "store/toc_names.h"
#include "store/toc_records.h"
#include "store/toc_texts.h"

namespace {

// One record as the file holds it.
struct Rec {
    UInt32 off = 0, head = 40, bd = 5, secs = 3000000000u, dSecs = 3600, flags = 0;
    std::optional<std::string> addr = std::string("Ann <ann@example.org>");  // nullopt: a = 0
    std::string subj = "Hello";
    std::string third = "xyz";       // versions 1-5
    std::optional<std::string> mid;  // versions 4-6; nullopt: none (length 1)
    UInt32 id = 0, parent = 0;
    std::optional<UInt16> t;  // written in place of the third text's length
};

// A whole ".toc" file of a version, with the old header fields for 1 to 4.
Bytes TocFile(UInt32 version, const std::vector<Rec> &recs, UInt32 count = UINT32_MAX)
{
    Bytes b;
    b.u32(version).u32(count == UINT32_MAX ? recs.size() : count);
    if (version <= 4) {
        b.u16(UInt16(SInt16(-3)));  // sort key
        const int widths = version == 1 ? 5 : version <= 3 ? 6 : 7;
        for (int i = 0; i < widths; i++)
            b.u16(10 + i);
        b.u8(1).u8(1).u8(0);  // display bytes
        b.u8(1);              // dead bytes
        if (version >= 3)
            b.u8(1);  // has unread
        if (version == 4)
            b.u32(0xDEADBEEF).u8(2);
    }
    for (const Rec &r : recs) {
        b.u32(r.off).u32(r.head).u32(r.bd).u32(r.secs).u32(r.dSecs).u32(r.flags);
        const size_t a = r.addr ? r.addr->size() + 1 : 0;
        b.u16(UInt16(a)).u16(UInt16(r.subj.size() + 1));
        b.u16(r.t ? *r.t : version <= 5 ? r.third.size() + 1 : 1);
        if (r.addr)
            b.raw(*r.addr).u8(0);
        b.raw(r.subj).u8(0);
        if (version <= 5)
            b.raw(r.third).u8(0);
        if (version >= 4) {
            b.text(r.mid ? r.mid->c_str() : nullptr);
            b.u32(r.id).u32(r.parent);
        }
    }
    return b;
}

class TocFileTest : public MailStoreTest {
protected:
    void SetUp() override
    {
        MailStoreTest::SetUp();
        FleTocFioIns();
        global_toc_hok = FleTocHok{};
        inbox_ = FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr);
        inbox_->thread = 0;
    }
    void TearDown() override
    {
        global_toc_hok = FleTocHok{};
        MailStoreTest::TearDown();
    }
    std::string Path(const std::string &name) const { return SpoolPath() + "/Mailbox/" + name; }
    // A user mailbox in the permanent tree, without a table.
    Mbx *UserMailbox(UInt16 id, const char *name)
    {
        Mbx *mbx = FleMbxNew(id);
        mbx->name[0] = UInt8(std::strlen(name));
        std::memcpy(mbx->name + 1, name, mbx->name[0]);
        mbx->thread = 0;
        EXPECT_EQ(PavQdrCat(global_mbx->perm, mbx, 0), 0);
        return mbx;
    }
    Mbx *inbox_ = nullptr;
};

// The summaries of a table in display order, one per line, with the depth.
std::string Dump(const Toc *toc)
{
    std::string out;
    PavQdr *level = toc->tree;
    for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        const TocSmr *s = static_cast<const TocSmr *>(e->data);
        if (FleTocSmrIssNod(s)) {
            out += "node\n";
            continue;
        }
        const AdsEnt *a = static_cast<const AdsEnt *>(s->addr);
        char buf[160];
        std::snprintf(buf, sizeof buf, "%u %u %u %u %u %X ", unsigned(s->off), unsigned(s->head), unsigned(s->bd),
                      unsigned(s->secs), unsigned(s->dSecs), unsigned(s->flags));
        out += std::string(size_t(PavQdrGetLvl(level)), '>') + buf;
        out += std::string(a ? a->text : "-") + "|" + (s->subj ? s->subj : "-") + "|" + (s->msg_id ? s->msg_id : "-") +
               "\n";
    }
    return out;
}

// Whether Entire, the table's id hash and the Message-ID hash agree with the
// table's tree: every summary once in Entire, found by id in both, the counts
// matching.
void ExpectConsistent(const Toc *toc)
{
    PavQdr *level = toc->tree;
    UInt32 n = 0;
    for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        n++;
        const TocSmr *s = static_cast<const TocSmr *>(e->data);
        if (FleTocSmrIssNod(s))
            continue;
        EXPECT_EQ(s->owner, toc);
        const TocHsh *node = FleTocEmtHshFndBid(toc, s->smr_id);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->element, e);
        if (toc->mbx->id < kMbxIdnDraft) {
            EXPECT_EQ(FleTocEmtHshFndBidAll(s->smr_id, 0), s);
        }
        if (s->msg_id) {
            EXPECT_NE(FleTocSmrHshFndMid(s->msg_id), nullptr);
        }
    }
    EXPECT_EQ(toc->count, n);
}

// Every element of Entire points at a summary that a listed table holds.
void ExpectEntireLive()
{
    PavQdr *level = global_toc->entire->tree;
    for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        const TocSmr *s = static_cast<const TocSmr *>(e->data);
        bool found = false;
        for (PavLstEmt *t = global_toc->list->head; t && !found; t = t->next) {
            PavQdr *l = static_cast<Toc *>(t->data)->tree;
            for (PavQdrEmt *x = l->head; x && !found; PavQdrGetNxtEmt(&l, &x, 1))
                found = x->data == s;
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(TocFileTest, FileNames)
{
    Toc *inbox = Table(kMbxIdnInbox);
    Toc *work = Table(7, "Work");
    Str63 name;
    FleTocFilNam(inbox, 1, name);
    EXPECT_EQ(FromPstr(name), "_Inbox.toc");
    FleTocFilNam(work, 1, name);
    EXPECT_EQ(FromPstr(name), "Work.toc");
    FleTocFilNam(work, 0, name);
    EXPECT_EQ(FromPstr(name), "Work");

    // Mailbox names may have 63 bytes, file names 31.
    const std::string longA(40, 'a'), longB = std::string(39, 'a') + "b";
    Toc *a = Table(8, longA.c_str());
    Toc *b = Table(9, longB.c_str());
    Str63 na, nb;
    FleTocFilNam(a, 1, na);
    FleTocFilNam(b, 1, nb);
    EXPECT_LE(na[0], 31);
    EXPECT_NE(FromPstr(na), FromPstr(nb));
    EXPECT_EQ(FromPstr(na).substr(na[0] - 4), ".toc");
    EXPECT_EQ(FromPstr(na).substr(0, 18), std::string(18, 'a'));
    // 27 bytes and the suffix fit exactly; 28 do not.
    Toc *fits = Table(10, std::string(27, 'c').c_str());
    FleTocFilNam(fits, 1, name);
    EXPECT_EQ(FromPstr(name), std::string(27, 'c') + ".toc");
    Toc *over = Table(11, std::string(28, 'c').c_str());
    FleTocFilNam(over, 1, name);
    EXPECT_EQ(name[0], 31);

    // A long-named mailbox has a file of its own, written and read back.
    Mbx *mbx = a->mbx;
    TocSmr *s = Linked(a, "long@x");
    s->subj = strdup("s");
    a->dirty = 1;
    ASSERT_EQ(FleTocFioWrt(a), 0);
    EXPECT_TRUE(PathExists(Path(FromPstr(na))));
    ASSERT_EQ(FleTocMemUnl(mbx), 0);
    EXPECT_EQ(a->count, 0u);
    ASSERT_EQ(FleTocMemLod(mbx, 0), 0);
    EXPECT_EQ(Dump(a), "0 0 0 0 0 0 -|s|long@x\n");
}

TEST_F(TocFileTest, WritesVersionSixByteForByte)
{
    Toc *toc = Table(kMbxIdnInbox);
    Mbx *sub = UserMailbox(20, "Sub");
    TocSmr *row = FleTocSmrNewMbx(sub);
    ASSERT_EQ(FleTocCat(toc, row, 0), 0);
    TocSmr *a = Linked(toc, "a@x", kSmrUnread | 0x30000000 | kSmrSndNow);
    a->off = 1;
    a->head = 2;
    a->bd = 3;
    a->secs = 4;
    a->dSecs = 5;
    a->addr = AdsParOne("Ann <ann@example.org>");
    a->subj = strdup("Hi");
    TocSmr *b = Linked(toc, nullptr);
    // b nested under a: written after it, display order over all levels.
    PavQdrEmt *be = toc->tree->tail;
    PavQdrDel(toc->tree, be, nullptr);
    be->prev = be->next = nullptr;
    PavQdrEmt *ae = toc->tree->head->next;
    PavQdrInsChd(toc->tree, ae, be);
    toc->dirty = 1;
    ASSERT_EQ(FleTocFioWrt(toc), 0);
    EXPECT_EQ(toc->dirty, 0);

    Bytes want;
    want.u32(6).u32(2);
    want.u32(1).u32(2).u32(3).u32(4).u32(5).u32(kSmrUnread | 0x30000000 | kSmrSndNow);
    want.u16(22).u16(3).u16(1).raw("Ann <ann@example.org>").u8(0).raw("Hi").u8(0);
    want.text("a@x").u32(a->smr_id).u32(0);
    want.zeros(24).u16(1).u16(1).u16(1).u8(0).u8(0).text(nullptr).u32(b->smr_id).u32(0);
    // The trailer: no message file yet, so the end the summaries reach (1 +
    // 2 + 3), and the next summary id.
    want.u32(kTocFioEndTag).u32(6).u32(FleTocSmrIdnNxt());
    EXPECT_EQ(ReadFileBytes(Path("_Inbox.toc")), want.v);

    // Only node rows: version 6 and count 0.
    Toc *empty = Table(kMbxIdnTrash);
    ASSERT_EQ(FleTocCat(empty, FleTocSmrNewMbx(sub), 0), 0);
    ASSERT_EQ(FleTocFioWrt(empty), 0);
    EXPECT_EQ(ReadFileBytes(Path("_Trash.toc")),
              Bytes().u32(6).u32(0).u32(kTocFioEndTag).u32(0).u32(FleTocSmrIdnNxt()).v);

    // A busy table is left alone.
    toc->busy = 1;
    toc->dirty = 1;
    EXPECT_EQ(FleTocFioWrt(toc), kErrBusy);
    EXPECT_EQ(toc->dirty, 1);
    toc->busy = 0;
}

TEST_F(TocFileTest, WriteErrorKeepsOldFileAndDirty)
{
    Toc *toc = Table(kMbxIdnInbox);
    Linked(toc, "a@x");
    toc->dirty = 1;
    ASSERT_EQ(FleTocFioWrt(toc), 0);
    const auto old = ReadFileBytes(Path("_Inbox.toc"));
    for (int i = 0; i < 100; i++)
        Linked(toc, nullptr);
    toc->dirty = 1;
    FleFioTstWrtLmt(100);
    EXPECT_EQ(FleTocFioWrt(toc), kErrWrite);
    FleFioTstWrtLmt(-1);
    EXPECT_EQ(toc->dirty, 1);
    EXPECT_EQ(toc->busy, 0);
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "_Inbox.toc");
    EXPECT_EQ(ReadFileBytes(Path("_Inbox.toc")), old);
    // Saving all passes over a busy table and writes the others.
    Toc *trash = Table(kMbxIdnTrash);
    Linked(trash, "t@x");
    trash->dirty = 1;
    trash->busy = 1;
    EXPECT_EQ(FleTocFioWrtAll(), 0);
    EXPECT_EQ(toc->dirty, 0);
    EXPECT_EQ(trash->dirty, 1);
    EXPECT_FALSE(PathExists(Path("_Trash.toc")));
    EXPECT_EQ(ReadFileBytes(Path("_Inbox.toc")).size(), old.size() + 100 * 45);
    trash->busy = 0;
}

// A table saved without fault leaves the pending report text as it found
// it: no table name beside a later report that names nothing, and the text
// of an earlier failure still there for its report.
TEST_F(TocFileTest, ASavedTableLeavesThePendingTextAsItWas)
{
    Toc *toc = Table(kMbxIdnInbox);
    Linked(toc, "a@x");
    for (const char *pending : {"", "Mbx"}) {
        SCOPED_TRACE(pending);
        DlgInfSetPrmTxt(pending);
        toc->dirty = 1;
        ASSERT_EQ(FleTocFioWrt(toc), 0);
        EXPECT_EQ(FromPstr(DlgInfPrmGet()), pending);
    }
    toc->dirty = 1;
    FleFioTstWrtLmt(10);
    EXPECT_EQ(FleTocFioWrt(toc), kErrWrite);
    FleFioTstWrtLmt(-1);
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "_Inbox.toc") << "a failed save names its table";
    DlgInfPrmClr();
}

// The message file behind old files: two messages with Message-ID lines.
std::string OldMessages(std::vector<UInt32> *offsets)
{
    const std::string m1 =
        "From ???@??? Mon Jan  1 00:00:00 2001\rSubject: one\rMessage-id:\r  <one @example.org>\r\rbody\r";
    const std::string m2 = "From ???@??? Mon Jan  1 00:00:00 2001\rMESSAGE-ID:<two@example.org>\r\rbody\r";
    offsets->assign({0, UInt32(m1.size())});
    return m1 + m2;
}

TEST_F(TocFileTest, ReadsEveryVersion)
{
    std::vector<UInt32> off;
    const std::string messages = OldMessages(&off);
    for (UInt32 version = 1; version <= 6; version++) {
        SCOPED_TRACE(version);
        ASSERT_EQ(FleTocGblNew(), 0);
        ASSERT_EQ(FleTocFioIntEntPre(), 0);
        ASSERT_EQ(FleTocFioIntJst(), 0);
        ASSERT_EQ(FleTocFioIntUnr(), 0);
        inbox_->smr_loaded = 0;
        inbox_->thread = 2;
        const UInt16 widths[7] = {1, 2, 22, 18, 0, 5, 8};
        std::memcpy(inbox_->width, widths, sizeof widths);
        inbox_->sort = 6;
        WriteFileBytes(Path("_Inbox"), std::vector<unsigned char>(messages.begin(), messages.end()));
        Rec r1, r2;
        r1.off = off[0];
        r1.flags = kSmrUnread | kSmrSndWait | kSmrSndNow | 0x50000000 | 0x00800000 | kSmrReplied;
        r1.mid = "one@example.org";
        r1.id = 1000;
        r2.off = off[1];
        r2.addr = std::nullopt;
        r2.subj = "";
        r2.mid = "two@example.org";
        r2.id = 1001;
        r2.parent = 1000;
        WriteFileBytes(Path("_Inbox.toc"), TocFile(version, {r1, r2}).v);
        global_fle_gen.next_smr_id = 5000;

        ASSERT_EQ(FleTocFioRed(inbox_, nullptr, 0, 0), 0);
        Toc *toc = FleTocFndBid(inbox_);
        ASSERT_NE(toc, nullptr);
        EXPECT_EQ(inbox_->smr_loaded, 1);
        EXPECT_EQ(toc->unread, 1u);
        EXPECT_EQ(toc->dirty, version <= 4 ? 1 : 0);
        ExpectConsistent(toc);
        const std::string lines = "0 40 5 3000000000 3600 50000021 Ann <ann@example.org>|Hello|one@example.org\n" +
                                  std::string(version >= 4 ? ">" : "") + std::to_string(off[1]) +
                                  " 40 5 3000000000 3600 0 unknown||two@example.org\n";
        EXPECT_EQ(Dump(toc), lines);
        const TocSmr *first = static_cast<const TocSmr *>(toc->tree->head->data);
        EXPECT_EQ(first->smr_id, version >= 4 ? 1000u : 5000u);
        EXPECT_EQ(FleTocSmrHshFndMid("two@example.org")->part_smr_id, version >= 4 ? 1000u : 0u);
        EXPECT_EQ(global_toc->entire->count, 2u);

        // The old header's display settings and their upgrades.
        const std::vector<UInt16> want[] = {
            {},
            {10, 2, 13, 12, 0, 11, 14},   // version 1: converted twice
            {10, 2, 14, 13, 11, 12, 15},  // versions 2 and 3
            {10, 2, 14, 13, 11, 12, 15},
            {10, 11, 12, 13, 14, 15, 8},  // version 4: as read, slot 6 := 8
            {1, 2, 22, 18, 0, 5, 8},      // versions 5 and 6: untouched
            {1, 2, 22, 18, 0, 5, 8},
        };
        EXPECT_EQ(std::vector<UInt16>(inbox_->width, inbox_->width + 7), want[version]);
        EXPECT_EQ(inbox_->sort, version <= 3 ? -4 : version == 4 ? -3 : 6);
        EXPECT_EQ(inbox_->thread, version <= 3 ? 0 : 2);
        if (version <= 4) {
            EXPECT_EQ(inbox_->dead, 1);
            EXPECT_EQ(inbox_->display[0], 1);
        }
    }
}

TEST_F(TocFileTest, EmptyTextsUnknownAddressAndStrayBytes)
{
    Rec r;
    r.addr = "";
    r.subj = "";
    r.t = 0xFFFF;  // no third text from version 6 on: its length means nothing
    Bytes f = TocFile(6, {r});
    f.raw("stray bytes of a longer content that came before");
    WriteFileBytes(Path("_Inbox.toc"), f.v);
    ASSERT_EQ(FleTocFioRed(inbox_, nullptr, 0, 0), 0);
    EXPECT_EQ(Dump(FleTocFndBid(inbox_)), "0 40 5 3000000000 3600 0 -||-\n");

    Toc *trash = nullptr;
    Bytes empty = Bytes().u32(6).u32(0);
    empty.raw(std::string(60, 'x'));
    WriteFileBytes(Path("_Trash.toc"), empty.v);
    Mbx *trashMbx = FleMbxFndBid(kMbxIdnTrash, nullptr, nullptr);
    ASSERT_EQ(FleTocFioRed(trashMbx, nullptr, 0, 0), 0);
    trash = FleTocFndBid(trashMbx);
    ASSERT_NE(trash, nullptr);
    EXPECT_EQ(trash->count, 0u);
    EXPECT_EQ(trashMbx->smr_loaded, 1);
}

// The Draft mailbox's table: a draft's record written before the scripts
// of its texts were recorded loads as it was, its texts drawn by the system's
// script as then; one written since keeps them (its subject in Shift_JIS,
// its recipient in Mac Roman), read and written again unchanged.
TEST_F(TocFileTest, DraftsKeepTheScriptsOfTheirTextsAndOlderOnesLoadAsBefore)
{
    SetSystemLanguage(langEnglish);
    Rec old;
    old.flags = kSmrDraft;
    old.subj = "Re: Caf\x8e";
    old.mid = std::nullopt;
    old.id = 1;
    Rec kept = old;
    kept.id = 2;
    kept.flags = kSmrDraft | kSmrSent | kSmrSptKnown | kSmrSubSjs;
    kept.subj = "Re: \x89\xef\x8b\x63";  // "会議"
    kept.addr = "Jos\x8e <jose@example.es>";
    WriteFileBytes(Path("_Draft.toc"), TocFile(6, {old, kept}).v);
    Mbx *drafts = FleMbxFndBid(kMbxIdnDraft, nullptr, nullptr);
    ASSERT_NE(drafts, nullptr);
    ASSERT_EQ(FleTocFioRed(drafts, nullptr, 1, 0), 0);
    Toc *toc = FleTocFndBid(drafts);
    ASSERT_NE(toc, nullptr);
    ASSERT_EQ(toc->count, 2u);
    const auto *first = static_cast<const TocSmr *>(toc->tree->head->data);
    const auto *second = static_cast<const TocSmr *>(toc->tree->head->next->data);
    const auto address = [](const TocSmr *smr) { return static_cast<const AdsEnt *>(smr->addr)->text; };
    EXPECT_EQ(first->flags, old.flags);
    EXPECT_EQ(second->flags, kept.flags);
    EXPECT_EQ(FleTocSmrTxtSpt(first, first->subj), smRoman);
    EXPECT_EQ(FleTocSmrTxtSpt(first, address(first)), smRoman);
    EXPECT_EQ(FleTocSmrTxtSpt(second, second->subj), smJapanese);
    EXPECT_EQ(FleTocSmrTxtSpt(second, second->subj + 4), smJapanese) << "a piece of the subject";
    EXPECT_EQ(FleTocSmrTxtSpt(second, address(second)), smRoman);
    // The system's script decides for the older record only.
    SetSystemLanguage(langJapanese);
    EXPECT_EQ(FleTocSmrTxtSpt(first, first->subj), smJapanese);
    EXPECT_EQ(FleTocSmrTxtSpt(second, address(second)), smRoman);
    ResetSystemLanguageFromLocale();

    const std::vector<unsigned char> read = ReadFileBytes(Path("_Draft.toc"));
    toc->dirty = 1;
    ASSERT_EQ(FleTocFioWrt(toc), 0);
    const std::vector<unsigned char> written = ReadFileBytes(Path("_Draft.toc"));
    ASSERT_GE(written.size(), read.size());
    EXPECT_TRUE(std::equal(read.begin(), read.end(), written.begin()))
        << "the records as they were read:\n"
        << test_common::Hex(std::string(read.begin(), read.end())) << "\n"
        << test_common::Hex(std::string(written.begin(), written.end()));
}

TEST_F(TocFileTest, LongAddressIsCutAndBadLengthsAreDamage)
{
    Rec r;
    r.addr = std::string(3000, 'q') + "@example.org";
    WriteFileBytes(Path("_Inbox.toc"), TocFile(6, {r, Rec{}}).v);
    ASSERT_EQ(FleTocFioRed(inbox_, nullptr, 0, 0), 0);
    Toc *toc = FleTocFndBid(inbox_);
    ASSERT_EQ(toc->count, 2u);
    const AdsEnt *a = static_cast<const AdsEnt *>(static_cast<TocSmr *>(toc->tree->head->data)->addr);
    EXPECT_EQ(std::strlen(a->text), 1023u);
    EXPECT_EQ(static_cast<TocSmr *>(toc->tree->tail->data)->subj, std::string("Hello"));
}

// Every cut of a good file, and a few corruptions, fail as damage without
// leaving anything read in memory; a table read before keeps its node rows.
TEST_F(TocFileTest, DamagedFileOfExistingTableLeavesNothingHalfRead)
{
    Mbx *work = UserMailbox(7, "Work");
    Mbx *sub = UserMailbox(8, "Sub");
    Toc *toc = Table(7, "Work");
    ASSERT_EQ(FleTocCat(toc, FleTocSmrNewMbx(sub), 0), 0);
    toc->dirty = 0;
    work->smr_loaded = 0;
    Toc *other = Table(kMbxIdnTrash);
    Linked(other, "kept@x");
    Rec r1, r2;
    r1.mid = "a@x";
    r1.id = 10;
    r2.mid = "kept@x";  // the same Message-ID as a summary in memory
    r2.id = 11;
    const Bytes good = TocFile(6, {r1, r2});
    std::vector<std::vector<unsigned char>> bad;
    for (size_t n = 0; n < good.v.size(); n++)
        bad.emplace_back(good.v.begin(), good.v.begin() + long(n));
    auto corrupt = [&](size_t at, std::vector<unsigned char> bytes) {
        std::vector<unsigned char> v = good.v;
        std::copy(bytes.begin(), bytes.end(), v.begin() + long(at));
        bad.push_back(v);
    };
    const size_t rec2 = TocFile(6, {r1}).v.size();
    corrupt(0, {0, 0, 0, 7});  // unknown version
    corrupt(0, {0, 0, 0, 0});
    corrupt(4, {0x7F, 0xFF, 0xFF, 0xFF});  // count beyond the file
    corrupt(rec2 + 24, {0xFF, 0xFF});      // negative address length
    corrupt(rec2 + 26, {0x80, 0x00});      // negative subject length
    corrupt(rec2 + 24, {0x7F, 0xFF});      // address running past the end
    {
        Rec negative = r1;
        negative.t = 0xFFFF;  // a negative third-text length in version 5
        bad.push_back(TocFile(5, {r1, negative}).v);
    }
    for (size_t i = 0; i < bad.size(); i++) {
        SCOPED_TRACE(i);
        WriteFileBytes(Path("Work.toc"), bad[i]);
        EXPECT_EQ(FleTocFioRed(work, nullptr, 1, 0), kErrRead);
        EXPECT_EQ(toc->count, 1u);
        EXPECT_EQ(Dump(toc), "node\n");
        EXPECT_EQ(work->smr_loaded, 0);
        EXPECT_EQ(global_toc->entire->tree->head->next, nullptr);
        EXPECT_EQ(FleTocSmrHshFndMid("kept@x")->owner, other);
        EXPECT_EQ(FleTocSmrHshFndMid("a@x"), nullptr);
        EXPECT_EQ(FleTocEmtHshFndBid(toc, 10), nullptr);
        EXPECT_EQ(FleTocMemLod(work, 0), kErrTocLoad);
    }
    WriteFileBytes(Path("Work.toc"), good.v);
    EXPECT_EQ(FleTocMemLod(work, 0), 0);
    EXPECT_EQ(toc->count, 3u);
    ExpectConsistent(toc);
    EXPECT_EQ(FleTocSmrHshFndMid("kept@x")->owner, toc);  // the copy read last answers
}

// A file several times the reader's buffer, with a Message-ID longer than the
// buffer and records cut by its refills at every place, reads as it was
// written; cut short anywhere it is damage and leaves nothing read.
TEST_F(TocFileTest, LargeFileReadsAcrossTheReadBuffer)
{
    Mbx *work = UserMailbox(7, "Work");
    Toc *toc = Table(7, "Work");
    work->smr_loaded = 0;
    std::vector<Rec> recs;
    std::string want;
    for (UInt32 i = 0; i < 3000; i++) {
        Rec r;
        r.off = i * 100;
        r.flags = i % 5 == 0 ? UInt32(kSmrUnread) : 0u;
        r.addr = "Sender " + std::to_string(i % 40) + " <s" + std::to_string(i % 40) + "@example.org>";
        r.subj = std::string(i % 300, char('a' + i % 26));
        r.mid = "m" + std::to_string(i) + "@example.org";
        r.id = 100 + i;
        if (i == 1234)
            r.mid = std::string(kTocRecBufLen + 1000, 'L') + "@example.org";
        if (i == 2000)
            r.subj = std::string(32000, 's');
        recs.push_back(r);
        want += std::to_string(r.off) + " 40 5 3000000000 3600 " + (r.flags ? "1 " : "0 ") + *r.addr + "|" +
                r.subj + "|" + *r.mid + "\n";
    }
    const Bytes good = TocFile(6, recs);
    ASSERT_GT(good.v.size(), 3 * kTocRecBufLen);
    const std::vector<size_t> cuts = {kTocRecBufLen - 1, kTocRecBufLen, kTocRecBufLen + 1, good.v.size() / 2,
                                      good.v.size() - 1};
    for (size_t cut : cuts) {
        SCOPED_TRACE(cut);
        WriteFileBytes(Path("Work.toc"), std::vector<unsigned char>(good.v.begin(), good.v.begin() + long(cut)));
        EXPECT_EQ(FleTocFioRed(work, nullptr, 1, 0), kErrRead);
        EXPECT_EQ(toc->count, 0u);
        EXPECT_EQ(toc->nodes, 0u);
        EXPECT_EQ(global_toc->entire->tree->head, nullptr);
        EXPECT_EQ(FleTocSmrHshFndMid("m0@example.org"), nullptr);
    }
    WriteFileBytes(Path("Work.toc"), good.v);
    ASSERT_EQ(FleTocFioRed(work, nullptr, 1, 0), 0);
    EXPECT_EQ(Dump(toc), want);
    EXPECT_EQ(toc->unread, 600u);
    ExpectConsistent(toc);
    EXPECT_EQ(global_toc->entire->count, 3000u);
}

// A large table dropped while another table keeps a summary: what the large
// one took goes back to the system, its summaries, elements, hash nodes and
// texts, not only once every table is dropped (the record pools used to keep
// their blocks while any record of theirs lived).  The bucket arrays of the
// hashes keep their grown size (about 0.8 MB here).
TEST_F(TocFileTest, ADroppedTableGivesItsMemoryBackWhileOthersStayLoaded)
{
#if !defined(TOVANO_ASAN)
    GTEST_SKIP() << "reads the sanitizer's count of allocated bytes";
#else
    Toc *inbox = Table(kMbxIdnInbox);
    TocSmr *stays = FleTocSmrNew(true);
    stays->subj = FleTocTxtDup("stays");
    stays->msg_id = FleTocTxtDup("stays@example.org");
    ASSERT_EQ(FleTocSmrLnkAll(inbox, stays, false), 0);
    Mbx *work = UserMailbox(7, "Work");
    Table(7, "Work");
    work->smr_loaded = 0;
    std::vector<Rec> recs;
    for (UInt32 i = 0; i < 30000; i++) {
        Rec r;
        r.off = i * 100;
        r.subj = "Subject of message " + std::to_string(i);
        r.mid = std::to_string(i) + ".drop@example.org";
        r.id = 1000 + i;
        recs.push_back(r);
    }
    WriteFileBytes(Path("Work.toc"), TocFile(6, recs).v);
    const size_t before = __sanitizer_get_current_allocated_bytes();
    ASSERT_EQ(FleTocFioRed(work, nullptr, 1, 0), 0);
    const size_t loaded = __sanitizer_get_current_allocated_bytes();
    ASSERT_EQ(FleTocMemUnl(work), 0);
    const size_t after = __sanitizer_get_current_allocated_bytes();
    EXPECT_GT(loaded - before, size_t(6) << 20);  // the table took 200 bytes and more a message
    EXPECT_LT(after - before, size_t(3) << 19) << "kept " << (after - before) << " of " << (loaded - before);
    EXPECT_EQ(FleTocSmrHshFndMid("stays@example.org"), stays);
    EXPECT_STREQ(stays->subj, "stays");
#endif
}

TEST_F(TocFileTest, BusyTableIsNotRead)
{
    Toc *toc = Table(kMbxIdnInbox);
    toc->busy = 1;
    inbox_->smr_loaded = 0;
    WriteFileBytes(Path("_Inbox.toc"), TocFile(6, {Rec{}}).v);
    EXPECT_EQ(FleTocFioRed(inbox_, nullptr, 1, 0), kErrBusy);
    EXPECT_EQ(toc->count, 0u);
    toc->busy = 0;
}

TEST_F(TocFileTest, LoadOnDemandReadsOnlyTheHeaderUntilLoaded)
{
    Mbx *work = UserMailbox(7, "Work");
    Mbx *sub = UserMailbox(8, "Sub");
    Rec r;
    r.mid = "w@x";
    r.id = 77;
    WriteFileBytes(Path("Work.toc"), TocFile(6, {r, Rec{}}).v);
    ASSERT_EQ(FleTocFioRed(work, nullptr, 0, 0), 0);
    Toc *toc = FleTocFndBid(work);
    ASSERT_NE(toc, nullptr);
    EXPECT_EQ(toc->count, 0u);
    EXPECT_EQ(work->smr_loaded, 0);
    ASSERT_EQ(FleTocCat(toc, FleTocSmrNewMbx(sub), 0), 0);
    toc->dirty = 0;
    // Saving all never writes a table whose summaries are on disk only.
    EXPECT_EQ(FleTocFioWrtAll(), 0);
    EXPECT_EQ(FleTocFioWrt(toc), 0);
    EXPECT_EQ(ReadFileBytes(Path("Work.toc")), TocFile(6, {r, Rec{}}).v);

    // The no-summaries flag reads only the header even with force.
    EXPECT_EQ(FleTocFioRed(work, nullptr, 1, 1), 0);
    EXPECT_EQ(toc->count, 1u);
    EXPECT_EQ(work->smr_loaded, 0);

    // Excluded mailboxes wait for a forced load of all.
    FleMbxFlgSet(work, kMbxFlgExcluded, true);
    EXPECT_EQ(FleTocMemLod(nullptr, 0), 0);
    EXPECT_EQ(work->smr_loaded, 0);
    EXPECT_EQ(FleTocMemLod(FleMbxFndBid(kMbxIdnEntire, nullptr, nullptr), 1), 0);
    EXPECT_EQ(work->smr_loaded, 1);
    EXPECT_EQ(toc->count, 3u);
    EXPECT_EQ(global_toc->entire->count, 2u);
    ExpectConsistent(toc);
    // Loading again reads nothing twice.
    EXPECT_EQ(FleTocMemLod(work, 1), 0);
    EXPECT_EQ(FleTocFioRed(work, nullptr, 1, 0), 0);
    EXPECT_EQ(toc->count, 3u);
    EXPECT_EQ(global_toc->entire->count, 2u);
    // The full-load mark of an old mailbox file reads every record.
    ASSERT_EQ(FleTocMemUnl(work), 0);
    global_fle_gen.old_store5 = 1;
    ASSERT_EQ(FleTocFioRed(work, nullptr, 0, 1), 0);
    EXPECT_EQ(toc->count, 3u);
    global_fle_gen.old_store5 = 0;
}

TEST_F(TocFileTest, UnloadDropsEveryLinkToTheSummaries)
{
    Mbx *work = UserMailbox(7, "Work");
    Mbx *sub = UserMailbox(8, "Sub");
    Toc *toc = Table(7, "Work");
    Toc *inbox = Table(kMbxIdnInbox);
    ASSERT_EQ(FleTocCat(toc, FleTocSmrNewMbx(sub), 0), 0);
    TocSmr *a = Linked(toc, "a@x", kSmrUnread);
    TocSmr *b = Linked(toc, "b@x");
    TocSmr *c = Linked(toc, "c@x");
    TocSmr *keep = Linked(inbox, "i@x");
    TocSmr *dupMid = Linked(inbox, "b@x");  // answers for b@x in the hash
    FleTocSmrHshCat(dupMid);
    b->part_smr_id = a->smr_id;
    c->part_smr_id = b->smr_id;
    keep->part_smr_id = c->smr_id;
    work->thread = 2;
    inbox_->thread = 2;
    FleTocHerAdj(toc, 2);
    // Entire nests the Inbox's reply under c.
    FleTocHerAdj(global_toc->entire, 2);
    EXPECT_EQ(TreeShape(toc->tree), "? a@x(b@x(c@x))");
    EXPECT_EQ(TreeShape(global_toc->entire->tree), "a@x(b@x(c@x(i@x))) b@x");
    // JustRcvd and Unread hold a and c.
    ASSERT_EQ(FleTocSmrLnk(global_toc->jst, a, 1), 0);
    ASSERT_EQ(FleTocSmrLnk(global_toc->unr, a, 1), 0);
    ASSERT_EQ(FleTocSmrLnk(global_toc->jst, c, 1), 0);
    const UInt32 ids[] = {a->smr_id, b->smr_id, c->smr_id};
    toc->dirty = 1;

    ASSERT_EQ(FleTocMemUnl(work), 0);
    EXPECT_TRUE(PathExists(Path("Work.toc")));
    EXPECT_EQ(toc->count, 1u);
    EXPECT_EQ(Dump(toc), "node\n");
    EXPECT_EQ(toc->dirty, 0);
    EXPECT_EQ(toc->unread, 0u);
    EXPECT_EQ(work->smr_loaded, 0);
    for (UInt32 id : ids) {
        EXPECT_EQ(FleTocEmtHshFndBid(toc, id), nullptr);
        EXPECT_EQ(FleTocEmtHshFndBid(global_toc->entire, id), nullptr);
        EXPECT_EQ(FleTocEmtHshFndBid(global_toc->jst, id), nullptr);
        EXPECT_EQ(FleTocEmtHshFndBid(global_toc->unr, id), nullptr);
    }
    EXPECT_EQ(global_toc->jst->tree->head, nullptr);
    EXPECT_EQ(global_toc->unr->tree->head, nullptr);
    EXPECT_EQ(FleTocSmrHshFndMid("a@x"), nullptr);
    EXPECT_EQ(FleTocSmrHshFndMid("b@x"), dupMid);
    // The Inbox's summaries stay in Entire, the reply moved up.
    EXPECT_EQ(TreeShape(global_toc->entire->tree), "i@x b@x");
    EXPECT_EQ(global_toc->entire->count, 2u);
    ExpectEntireLive();

    // And back.
    ASSERT_EQ(FleTocMemLod(work, 0), 0);
    EXPECT_EQ(TreeShape(toc->tree), "? a@x(b@x(c@x))");
    ExpectConsistent(toc);
    EXPECT_EQ(toc->unread, 1u);
    EXPECT_EQ(global_toc->entire->count, 5u);
}

TEST_F(TocFileTest, UnloadStopsOnWriteError)
{
    Mbx *work = UserMailbox(7, "Work");
    Toc *toc = Table(7, "Work");
    Linked(toc, "a@x");
    toc->dirty = 1;
    FleFioTstWrtLmt(4);
    EXPECT_EQ(FleTocMemUnl(work), kErrWrite);
    FleFioTstWrtLmt(-1);
    EXPECT_EQ(toc->count, 1u);
    EXPECT_EQ(work->smr_loaded, 1);
    EXPECT_EQ(toc->dirty, 1);
    ExpectConsistent(toc);
}

TEST_F(TocFileTest, MessageIdsOfOldFiles)
{
    struct Case {
        const char *header;
        const char *want;
    };
    const Case cases[] = {
        {"Message-ID: <a@b>", "a@b"}, {"message-id:<a@b>", "a@b"},      {"Message-ID:\r <a @\r b>", "a@b"},
        {"Message-ID:", nullptr},     {"Message-ID: <", nullptr},       {"Message-ID: <>", nullptr},
        {"Message-ID: < >", nullptr}, {"X-Message-ID: <a@b>", nullptr},
    };
    std::string file;
    std::vector<Rec> recs;
    for (const Case &c : cases) {
        Rec r;
        r.off = UInt32(file.size());
        file += std::string("From ???@??? Mon Jan  1 00:00:00 2001\r") + c.header + "\r\rMessage-ID: <body@x>\r";
        recs.push_back(r);
    }
    WriteFileBytes(Path("_Inbox"), std::vector<unsigned char>(file.begin(), file.end()));
    WriteFileBytes(Path("_Inbox.toc"), TocFile(3, recs).v);
    ASSERT_EQ(FleTocFioRed(inbox_, nullptr, 0, 0), 0);
    Toc *toc = FleTocFndBid(inbox_);
    size_t i = 0;
    for (PavQdrEmt *e = toc->tree->head; e; e = e->next, i++) {
        SCOPED_TRACE(cases[i].header);
        const char *mid = static_cast<TocSmr *>(e->data)->msg_id;
        if (cases[i].want)
            EXPECT_STREQ(mid, cases[i].want);
        else
            EXPECT_EQ(mid, nullptr);
    }
    EXPECT_EQ(i, std::size(cases));
}

void KillAtTheLimit(int) { kill(getpid(), SIGKILL); }

// A table file being made, killed at every byte it writes (its data and its
// sidecar): afterwards there is no file or a whole one, and loading lists
// every message of the message file without a rebuild question.
TEST_F(TocFileTest, ATableFileKilledWhileBeingMadeIsMissingOrWhole)
{
    Toc *work = Table(7, "Work");
    std::string mail;
    for (int n = 1; n <= 2; n++)
        mail += "From ???@??? Mon Jan  1 10:20:3" + std::to_string(n) + " 2024\rSubject: s" + std::to_string(n) +
                "\rMessage-ID: <m" + std::to_string(n) + "@example.org>\r\rbody\r";
    WriteFileBytes(Path("Work"), std::vector<unsigned char>(mail.begin(), mail.end()));
    int missing = 0, whole = 0;
    for (long limit = 1; limit <= 480; limit += 7) {
        SCOPED_TRACE("killed at " + std::to_string(limit) + " bytes");
        std::error_code ec;
        for (const char *name : {"Work.toc", "._Work.toc"})
            std::filesystem::remove(Path(name), ec);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            signal(SIGXFSZ, KillAtTheLimit);
            struct rlimit rl;
            getrlimit(RLIMIT_FSIZE, &rl);
            rl.rlim_cur = rlim_t(limit);
            setrlimit(RLIMIT_FSIZE, &rl);
            _exit(FleTocDatCre(work) == 0 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (!PathExists(Path("Work.toc"))) {
            missing++;
            continue;
        }
        whole++;
        const auto bytes = ReadFileBytes(Path("Work.toc"));
        ASSERT_EQ(bytes.size(), 20u);
        EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 12),
                  Bytes().u32(6).u32(0).u32(kTocFioEndTag).v);
    }
    // The sweep reached both outcomes.
    EXPECT_GT(missing, 0);
    EXPECT_GT(whole, 0);
    // A whole table made: read by a mailbox of the same name that has no
    // table yet, it lists both messages and nobody is asked to rebuild.
    if (!PathExists(Path("Work.toc"))) {
        ASSERT_EQ(FleTocDatCre(work), 0);
    }
    static int asked;
    asked = 0;
    global_toc_hok.askRebuild = [](const Mbx *) {
        asked++;
        return true;
    };
    Mbx *again = UserMailbox(8, "Work");
    ASSERT_EQ(FleTocFioRed(again, nullptr, 1, 0), 0);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(FleTocSmrCnt(FleTocFndBid(again), 0), 2u);
}

TEST_F(TocFileTest, CreateDeleteClearRename)
{
    Toc *work = Table(7, "Work");
    EXPECT_EQ(FleTocDatCre(work), 0);
    EXPECT_TRUE(PathExists(Path("Work.toc")));
    EXPECT_TRUE(PathExists(Path("._Work.toc")));  // type, creator and the empty resource fork
    FInfo info;
    FSSpec spec;
    ASSERT_TRUE(FleTocFioSpc(work, &spec));
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(info.fdType, kTocFioTyp);
    EXPECT_EQ(info.fdCreator, kTocFioCrt);
    // A made file is a whole table that holds nothing and covers nothing.
    const auto empty = Bytes().u32(6).u32(0).u32(kTocFioEndTag).u32(0).u32(FleTocSmrIdnNxt()).v;
    EXPECT_EQ(ReadFileBytes(Path("Work.toc")), empty);
    WriteFileBytes(Path("Work.toc"), TocFile(6, {Rec{}}).v);
    FleTocClr(work);
    EXPECT_EQ(ReadFileBytes(Path("Work.toc")), empty);
    EXPECT_EQ(Reports().count, 0u);
    EXPECT_EQ(FleTocRen(work, Pstr("Play").data()), 0);
    EXPECT_FALSE(PathExists(Path("Work.toc")));
    EXPECT_TRUE(PathExists(Path("Play.toc")));
    // The system mailboxes keep their fixed names.
    Toc *inbox = Table(kMbxIdnInbox);
    EXPECT_EQ(FleTocRen(inbox, Pstr("X").data()), 0);
    work->mbx->name[0] = 4;
    std::memcpy(work->mbx->name + 1, "Play", 4);
    FleTocDel(work, 1);
    EXPECT_FALSE(PathExists(Path("Play.toc")));
    EXPECT_EQ(Reports().count, 0u);
}

TEST_F(TocFileTest, MissingFileOfNewTableIsRebuiltWithoutAsking)
{
    bool asked = false;
    static bool *askedPtr;
    askedPtr = &asked;
    global_toc_hok.askRebuild = [](const Mbx *) {
        *askedPtr = true;
        return false;
    };
    Mbx *work = UserMailbox(7, "Work");
    EXPECT_EQ(FleTocFioRed(work, nullptr, 0, 0), 0);
    EXPECT_FALSE(asked);
    Toc *toc = FleTocFndBid(work);
    ASSERT_NE(toc, nullptr);
    EXPECT_EQ(work->smr_loaded, 1);
    EXPECT_TRUE(PathExists(Path("Work.toc")));
    // A damaged file asks; declining keeps the table listed, with nothing
    // half-read in it.
    Mbx *play = UserMailbox(9, "Play");
    std::vector<unsigned char> cut = TocFile(6, {Rec{}, Rec{}}).v;
    cut.resize(cut.size() - 3);
    WriteFileBytes(Path("Play.toc"), cut);
    EXPECT_EQ(FleTocFioRed(play, nullptr, 1, 0), kErrTocNotRebuilt);
    EXPECT_TRUE(asked);
    Toc *p = FleTocFndBid(play);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 0u);
    EXPECT_EQ(global_toc->entire->tree->head, nullptr);
}

}  // namespace

namespace {

// A message file of three messages, as the parser reads it back.
std::string ThreeMessages()
{
    std::string out;
    const char *subjects[] = {"first", "second", "third"};
    for (int i = 0; i < 3; i++) {
        out += "From ???@??? Mon Jan  1 00:00:00 2001\r";
        out += std::string("From: Ann <ann@example.org>\rSubject: ") + subjects[i] + "\r";
        out += "Message-ID: <m" + std::to_string(i) + "@example.org>\rDate: Mon, 1 Jan 2001 00:00:00 +0000\r\r";
        out += "body " + std::to_string(i) + "\r";
    }
    return out;
}

std::string Subjects(const Toc *toc)
{
    std::string out;
    PavQdr *level = toc->tree;
    for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        const TocSmr *s = static_cast<const TocSmr *>(e->data);
        out += std::string(s->subj ? s->subj : "-") + "|" + (s->msg_id ? s->msg_id : "-") + " ";
    }
    return out;
}

TEST_F(TocFileTest, DamagedOrMissingFileIsRebuiltFromTheMessageFile)
{
    static int asked;
    asked = 0;
    global_toc_hok.askRebuild = [](const Mbx *) {
        asked++;
        return true;
    };
    const std::string messages = ThreeMessages();
    const std::string want = "first|m0@example.org second|m1@example.org third|m2@example.org ";
    // Records of the same messages, the second cut short: what the first
    // record brought into memory must not stay beside the rebuilt summaries.
    Rec r1, r2;
    r1.mid = "m0@example.org";
    r1.id = 500;
    r2.mid = "m1@example.org";
    r2.id = 501;
    std::vector<unsigned char> cut = TocFile(6, {r1, r2}).v;
    cut.resize(cut.size() - 5);
    struct Case {
        const char *what;
        std::optional<std::vector<unsigned char>> toc;
        int asks;
    };
    const Case cases[] = {
        {"cut short", cut, 1},
        {"unknown version", Bytes().u32(9).u32(0).v, 1},
        {"missing", std::nullopt, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(FleTocGblNew(), 0);
        ASSERT_EQ(FleTocFioIntEntPre(), 0);
        ASSERT_EQ(FleTocFioIntJst(), 0);
        ASSERT_EQ(FleTocFioIntUnr(), 0);
        inbox_->smr_loaded = 0;
        asked = 0;
        WriteFileBytes(Path("_Inbox"), std::vector<unsigned char>(messages.begin(), messages.end()));
        std::remove(Path("_Inbox.toc").c_str());
        if (c.toc)
            WriteFileBytes(Path("_Inbox.toc"), *c.toc);

        ASSERT_EQ(FleTocFioRed(inbox_, nullptr, 0, 0), 0);
        EXPECT_EQ(asked, c.asks);
        Toc *toc = FleTocFndBid(inbox_);
        ASSERT_NE(toc, nullptr);
        EXPECT_EQ(Subjects(toc), want);
        EXPECT_EQ(toc->count, 3u);
        EXPECT_EQ(toc->dirty, 1);
        EXPECT_EQ(inbox_->smr_loaded, 1);
        EXPECT_EQ(Subjects(global_toc->entire), want);
        EXPECT_EQ(PavLstCnt(global_toc->list), 1u);
        ExpectConsistent(toc);
        ExpectEntireLive();
        // The message file is left as it was.
        EXPECT_EQ(MessageFile("_Inbox"), messages);

        // Written and read back, the rebuilt table is the same.
        const std::string dump = Dump(toc);
        ASSERT_EQ(FleTocFioWrt(toc), 0);
        ASSERT_EQ(FleTocMemUnl(inbox_), 0);
        EXPECT_EQ(global_toc->entire->count, 0u);
        ASSERT_EQ(FleTocMemLod(inbox_, 0), 0);
        EXPECT_EQ(Dump(toc), dump);
        ExpectConsistent(toc);
    }
}

// A table whose rows are no longer the message file's (the file cut while
// the program was closed, or put back from another time) is found when it
// is read, whether first or again after an unload, and rebuilt from the
// file with the damaged table's question: no row opens bytes past the
// file's end or another message's.  A table that is the file's is read as
// it is, without a question.
TEST_F(TocFileTest, ATableWhoseRowsAreNotTheMessageFilesIsRebuilt)
{
    static int asked;
    global_toc_hok.askRebuild = [](const Mbx *) {
        asked++;
        return true;
    };
    const std::string three = ThreeMessages();
    const size_t second = three.find("From ", 1), third = three.find("From ", second + 1);
    const std::string two = three.substr(0, third);
    const std::string all = "first|m0@example.org second|m1@example.org third|m2@example.org ";
    const std::string firstTwo = "first|m0@example.org second|m1@example.org ";
    // The first message grown by a line: every later row then starts inside
    // a message.
    const std::string longer = three.substr(0, second - 7) + "more\rbody 0\r" + three.substr(second);
    const struct {
        const char *what;
        std::string file;  // the message file as the next reading finds it
        bool again;        // read again after an unload (else read first)
        int asks;
        std::string subjects;
    } cases[] = {
        {"unchanged", three, false, 0, all},
        {"unchanged, again", three, true, 0, all},
        {"the last message cut off", two, false, 1, firstTwo},
        {"the last message cut off, again", two, true, 1, firstTwo},
        {"cut inside the last message", three.substr(0, three.size() - 4), false, 1, all},
        {"a message grown before the others", longer, false, 1, all},
        {"a message grown, again", longer, true, 1, all},
        {"emptied", "", true, 1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(FleTocGblNew(), 0);
        ASSERT_EQ(FleTocFioIntEntPre(), 0);
        ASSERT_EQ(FleTocFioIntJst(), 0);
        ASSERT_EQ(FleTocFioIntUnr(), 0);
        inbox_->smr_loaded = 0;
        std::remove(Path("_Inbox.toc").c_str());
        WriteFileBytes(Path("_Inbox"), std::vector<unsigned char>(three.begin(), three.end()));
        // The table of the three messages, saved.
        ASSERT_EQ(FleTocFioRed(inbox_, nullptr, 0, 0), 0);
        Toc *toc = FleTocFndBid(inbox_);
        ASSERT_NE(toc, nullptr);
        ASSERT_EQ(FleTocFioWrt(toc), 0);
        if (c.again) {
            ASSERT_EQ(FleTocMemUnl(inbox_), 0);
        } else {
            ASSERT_EQ(FleTocGblNew(), 0);
            ASSERT_EQ(FleTocFioIntEntPre(), 0);
            ASSERT_EQ(FleTocFioIntJst(), 0);
            ASSERT_EQ(FleTocFioIntUnr(), 0);
            inbox_->smr_loaded = 0;
        }
        WriteFileBytes(Path("_Inbox"), std::vector<unsigned char>(c.file.begin(), c.file.end()));
        asked = 0;
        ASSERT_EQ(c.again ? FleTocMemLod(inbox_, 0) : FleTocFioRed(inbox_, nullptr, 0, 0), 0);
        EXPECT_EQ(asked, c.asks);
        toc = FleTocFndBid(inbox_);
        ASSERT_NE(toc, nullptr);
        EXPECT_EQ(Subjects(toc), c.subjects);
        EXPECT_EQ(Subjects(global_toc->entire), c.subjects);
        ExpectConsistent(toc);
        ExpectEntireLive();
        // Every row opens its own message, whole.
        PavQdr *level = toc->tree;
        for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1)) {
            const TocSmr *smr = static_cast<const TocSmr *>(e->data);
            Handle header = nullptr, body = nullptr;
            ASSERT_EQ(FleMsgGetMsg(&header, &body, smr), 0);
            const std::string text(*header, size_t(GetHandleSize(header)));
            EXPECT_NE(text.find(std::string("Subject: ") + smr->subj + "\r"), std::string::npos) << text;
            EXPECT_NE(text.find("<" + std::string(smr->msg_id) + ">"), std::string::npos) << text;
            DisposeHandle(header);
            DisposeHandle(body);
        }
        // The message file is left as it was, but for a last line cut
        // short, which the rebuild ends.
        const bool unended = !c.file.empty() && c.file.back() != '\r';
        EXPECT_EQ(MessageFile("_Inbox"), unended ? c.file + "\r" : c.file);
    }
}

// Start-up: the mailbox layer reads every permanent mailbox's table through
// the installed reader; a new store gets empty tables and files.
TEST_F(TocFileTest, StartUpReadsEveryMailboxThroughTheInstalledReader)
{
    ASSERT_EQ(FleTocGblNew(), 0);
    ASSERT_EQ(FleMbxGblNew(), 0);
    const std::string messages = ThreeMessages();
    WriteFileBytes(Path("_Trash"), std::vector<unsigned char>(messages.begin(), messages.end()));
    ASSERT_EQ(FleMbxInt(nullptr), 0);
    for (const char *name : {"_Inbox.toc", "_Draft.toc", "_Trash.toc"})
        EXPECT_TRUE(PathExists(Path(name))) << name;
    Toc *trash = FleTocFndBid(FleMbxFndBid(kMbxIdnTrash, nullptr, nullptr));
    ASSERT_NE(trash, nullptr);
    EXPECT_EQ(trash->count, 3u);
    EXPECT_EQ(global_toc->entire->count, 3u);
    EXPECT_EQ(PavLstCnt(global_toc->list), 3u);
    ASSERT_EQ(FleTocFioWrtAll(), 0);
    EXPECT_EQ(ReadFileBytes(Path("_Inbox.toc")),
              Bytes().u32(6).u32(0).u32(kTocFioEndTag).u32(0).u32(FleTocSmrIdnNxt()).v);
}

}  // namespace

namespace {

// The loading dialog of start-up: its detail line is emptied when the records
// of a table are read; a reading without dialog never calls it.
TEST_F(TocFileTest, LoadingDialogIsToldOfEveryTableItReads)
{
    static int cleared;
    static void *seen;
    cleared = 0;
    seen = nullptr;
    global_toc_hok.dialogClear = [](void *dialog) {
        cleared++;
        seen = dialog;
    };
    global_toc_hok.dialogBar = [](void *, SInt32 value) { EXPECT_LE(value, 32767); };
    int dialog = 0;
    WriteFileBytes(Path("_Inbox.toc"), TocFile(6, {Rec{}, Rec{}}).v);
    ASSERT_EQ(FleTocFioRed(inbox_, &dialog, 0, 0), 0);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(seen, &dialog);
    Mbx *trash = FleMbxFndBid(kMbxIdnTrash, nullptr, nullptr);
    WriteFileBytes(Path("_Trash.toc"), TocFile(6, {Rec{}}).v);
    ASSERT_EQ(FleTocFioRed(trash, nullptr, 0, 0), 0);
    EXPECT_EQ(cleared, 1);
}

}  // namespace
