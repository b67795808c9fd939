// The mailbox file "Mbx": every version read from files built byte by byte,
// version 7 written and read back equal, and a write cut short leaving the
// old file as it was.
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

#include "foundation/error_codes.h"
#include "foundation/text_settings.h"
#include "platform/resources/resources.h"
#include "store/file_fields.h"
#include "store/general_state.h"
#include "store/mailbox_file.h"
#include "store/mailboxes.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/tables_of_contents.h"
#include "store_fixture.h"
#include "tests/common/iconv_text.h"

namespace {

// One mailbox as a fixture describes it.
struct Rec {
    // A parent of 0xFFFF means the top level, in the file as in the record read from it.
    Rec(std::string n, unsigned i, unsigned p = 0xFFFF) : name(std::move(n)), id(i), parent(p) {}
    std::string name;
    unsigned id;
    unsigned parent;
    // Both describe the child level and not the mailbox itself: hasChildren says that one is
    // stored, expanded whether it is open. The nesting as such comes from the parent ids of the
    // records below.
    unsigned hasChildren = 0, expanded = 0;
    const char *to = nullptr, *cc = nullptr, *bcc = nullptr, *txt4 = nullptr;
    unsigned long label = 0, flags = 0, acoId = 0, sntMbx = 0;
    // A std::string and no C string, because the bytes may include zeros and the stored length has
    // to count them.
    std::string tep1;
    // From here to thread the defaults equal what FleMbxNew gives an ordinary user mailbox, so a
    // record left alone looks the same whether its display settings were read from the file or
    // filled in by the reader.
    unsigned sort = 6;
    unsigned widths[7] = {1, 2, 22, 18, 0, 5, 8};
    unsigned display[3] = {1, 0, 1};
    unsigned dead = 0, hasUnread = 0, thread = 2;
};

// The name depends on global_txt_cfg.languageBase at the time of the call, so a test that switches
// the language has to call this under the language it wants to compare with.
std::string SysName(UInt16 id)
{
    Str63 name;
    FleMbxSysNam(id, name);
    return FromPstr(name);
}

// The settings block with its fields; the unchanged parts get a pattern so
// that a reader that loses them shows.
void Settings(Bytes &b, const Rec &r)
{
    // The block is 80 bytes long: five 32-bit fields (20), two bytes and two 16-bit fields (6),
    // then 54 patterned bytes. 0xA1A2A3A4 lies at offset 4 and 0xB1B2 at offset 22, where the
    // tests look for them as word4 and half22.
    b.u32(r.label).u32(0xA1A2A3A4).u32(r.flags).u32(r.acoId).u32(r.sntMbx).u8(3).u8(5).u16(0xB1B2).u16(6);
    // Byte i holds i + 1, so rest[0] must read as 1 and rest[53] as 54; a block shifted by one
    // byte fails both.
    for (int i = 0; i < 54; i++)
        b.u8(i + 1);
}

// Records grow with the version: 3 ends after the settings, 4 and 5 add the four handles, 6 and 7
// add the display settings too. Texts and handles vary in length, so nothing marks where a record
// starts; one field read wrongly shifts everything after it.
void Record(Bytes &b, const Rec &r, unsigned version)
{
    b.name64(r.name).u16(r.id).u16(r.parent).u8(r.hasChildren).u8(r.expanded);
    b.text(r.to).text(r.cc).text(r.bcc).text(r.txt4);
    Settings(b, r);
    // Only the first of the four slots ever gets contents; the empty ones are expected to come
    // back as NULL handles.
    if (version >= 4)
        b.handle(r.tep1).handle("").handle("").handle("");
    // The last part is 22 bytes: the sort (2), seven widths (14), three display bytes and three
    // state bytes. The sort and the thread byte are signed when read, so 0xFFFD becomes -3 and
    // 0xFF becomes -1.
    if (version >= 6) {
        b.u16(r.sort);
        for (unsigned w : r.widths)
            b.u16(w);
        for (unsigned d : r.display)
            b.u8(d);
        b.u8(r.dead).u8(r.hasUnread).u8(r.thread);
    }
}

// The order matters: it is the display order the tests expect, 65531 65533 65532 65534 65529, and
// tests reach into it by position, with Entire at index 3 and Unread at index 4, the last.
std::vector<Rec> SystemRecs()
{
    std::vector<Rec> v;
    for (UInt16 id : {kMbxIdnInbox, kMbxIdnDraft, kMbxIdnTrash, kMbxIdnEntire, kMbxIdnUnread}) {
        Rec r{SysName(id), id};
        // Entire and Unread show width slot 4, which is 0 for ordinary mailboxes; a new record for
        // them has the same 18.
        if (id == kMbxIdnEntire || id == kMbxIdnUnread)
            r.widths[4] = 18;
        // These are the two permanent mailboxes for which FleMbxIssThd is false, so their thread
        // setting is 0 instead of 2.
        if (id == kMbxIdnDraft || id == kMbxIdnUnread)
            r.thread = 0;
        v.push_back(r);
    }
    return v;
}

// In the order of the temporary tree, 65530 65528 65527. All three have width slot 4 at 18, and
// only the just received one is without threads.
std::vector<Rec> TempRecs()
{
    std::vector<Rec> v;
    for (UInt16 id : {kMbxIdnJustRcvd, kMbxIdnFound, kMbxIdnRelated}) {
        Rec r{SysName(id), id};
        r.widths[4] = 18;
        r.thread = id == kMbxIdnJustRcvd ? 0 : 2;
        v.push_back(r);
    }
    return v;
}

// A whole file of version 3 to 7.
std::vector<unsigned char> MbxFile(unsigned version, unsigned long nextId, const std::vector<Rec> &perm,
                                   const std::vector<Rec> &temp)
{
    // The header is the version, from version 5 on the summary id counter, then the count of the
    // permanent mailboxes. The temporary ones follow from version 6 on and are not counted: five
    // system and three user mailboxes give a count of 8 though 11 records are stored. A counter or
    // temporary list passed for a version without them is left out.
    Bytes b;
    b.u32(version);
    if (version >= 5)
        b.u32(nextId);
    b.u32(perm.size());
    for (const Rec &r : perm)
        Record(b, r, version);
    if (version >= 6)
        for (const Rec &r : temp)
            Record(b, r, version);
    return b.v;
}

// Two user mailboxes, B below A, and a third at the top.
std::vector<Rec> UserRecs()
{
    // A carries a value other than the default in nearly every field, so that a field skipped or
    // swapped by the reader shows in the comparisons.
    Rec a{"A", 1};
    a.hasChildren = 1;
    // Stored collapsed, so the tests can tell that B is still read and placed below A when its
    // level is closed.
    a.expanded = 0;
    a.to = "list@example.org";
    a.bcc = "";
    a.label = 0x30000000;
    // Flag numbers count from the high end: bit 31 is 0x00000001, load on demand, and the other
    // bit set here, 0x80000000, is the one tested as kMbxFlgAco.
    a.flags = 0x80000001;
    a.acoId = 7;
    a.sntMbx = 2;
    // The explicit length is needed, since the first byte is zero and a plain literal would give
    // an empty string.
    a.tep1 = std::string("\x00\x01\x02\xFF", 4);
    a.sort = 0xFFFD;  // -3: descending
    a.dead = 1;
    a.hasUnread = 1;
    a.thread = 1;
    Rec b{"B", 2, 1};
    b.cc = "cc@example.org";
    b.txt4 = "fourth";
    b.widths[0] = 40;
    b.display[1] = 1;
    b.thread = 0xFF;  // -1: flat
    Rec c{"Ω Work", 3};
    return {a, b, c};
}

std::vector<Rec> Concat(std::vector<Rec> a, const std::vector<Rec> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Mbx *Find(UInt16 id, PavQdr **level = nullptr, PavQdrEmt **element = nullptr)
{
    return FleMbxFndBid(id, level, element);
}

// Every mailbox of a tree in display order: "id@depth".
std::string Shape(PavQdr *tree)
{
    // PavQdrGetNxtEmt moves the level along with the element, which is why the depth is taken from
    // level at each step. With 1 as its last argument the walk also enters collapsed levels: A is
    // stored closed, yet B appears as "2@1".
    std::string out;
    PavQdr *level = tree;
    for (PavQdrEmt *e = tree->head; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        if (!out.empty())
            out += " ";
        out += std::to_string(static_cast<Mbx *>(e->data)->id) + "@" + std::to_string(PavQdrGetLvl(level));
    }
    return out;
}

class MailboxFileTest : public StoreTest {
protected:
    void SetUp() override
    {
        // The base class sets up first; the spool opened after it is where MbxPath and the side
        // files of the tests lie.
        StoreTest::SetUp();
        OpenSpool();
    }
    // Forgets the mailboxes as a new start would.
    void Restart()
    {
        // Both globals have to go: the trees hold the mailboxes, global_fle_gen the id counter and
        // the marks for old versions, which would otherwise carry over into the next read. The
        // ASSERT ends only this helper on failure, not the test that called it.
        ASSERT_EQ(FleMbxGblNew(), 0);
        global_fle_gen = FleGen{};
    }
};

}  // namespace

// A missing file is no error. The reader builds the five permanent and three temporary mailboxes
// itself, in the same order as SystemRecs and TempRecs, and system mailboxes do not get the load
// on demand flag that user mailboxes have.
TEST_F(MailboxFileTest, NoFileMakesTheSystemMailboxes)
{
    ASSERT_EQ(FleMbxFioRed(), 0);
    EXPECT_EQ(Shape(global_mbx->perm), "65531@0 65533@0 65532@0 65534@0 65529@0");
    EXPECT_EQ(Shape(global_mbx->temp), "65530@0 65528@0 65527@0");
    EXPECT_EQ(FromPstr(Find(kMbxIdnInbox)->name), SysName(kMbxIdnInbox));
    EXPECT_FALSE(FromPstr(Find(kMbxIdnRelated)->name).empty());
    const Mbx *entire = Find(kMbxIdnEntire);
    EXPECT_EQ(entire->width[4], 18);
    EXPECT_EQ(Find(kMbxIdnDraft)->thread, 0);
    EXPECT_FALSE(FleMbxFlgTst(Find(kMbxIdnInbox), kMbxFlgOnDemand));
}

TEST_F(MailboxFileTest, ANewStoreNamesItsSystemMailboxesInTheInterfaceLanguage)
{
    // Made under a Japanese interface: the names of the Japanese list, in
    // Shift_JIS as the rest of a Japanese store's text.
    struct Language {
        // The destructor puts the language back even when an ASSERT leaves the test early, so
        // later tests do not run under the Japanese setting.
        SInt16 saved = global_txt_cfg.languageBase;
        ~Language() { global_txt_cfg.languageBase = saved; }
    } language;
    global_txt_cfg.languageBase = 1000;
    ASSERT_EQ(FleMbxFioRed(), 0);
    const auto sjis = [](const char *utf8) { return test_common::Iconv(utf8, "SHIFT_JIS", "UTF-8"); };
    EXPECT_EQ(FromPstr(Find(kMbxIdnInbox)->name), sjis("受信箱"));
    EXPECT_EQ(FromPstr(Find(kMbxIdnTrash)->name), sjis("ゴミ箱"));
    EXPECT_EQ(FromPstr(Find(kMbxIdnJustRcvd)->name), sjis("受信したばかり"));
    // Making the mailboxes does not mark the store as changed, and FleMbxFioWrt writes nothing
    // while dirty is 0, so the mark is set by hand.
    global_mbx->dirty = 1;
    ASSERT_EQ(FleMbxFioWrt(), 0);
    // Read again under an English interface: the kept mailboxes keep the
    // names they were made with, the temporary ones take the English names.
    global_txt_cfg.languageBase = 0;
    Restart();
    ASSERT_EQ(FleMbxFioRed(), 0);
    EXPECT_EQ(FromPstr(Find(kMbxIdnInbox)->name), sjis("受信箱"));
    // SysName runs under the English interface here, so this compares with the English name; the
    // Inbox above kept its bytes from the file.
    EXPECT_EQ(FromPstr(Find(kMbxIdnJustRcvd)->name), SysName(kMbxIdnJustRcvd));
    EXPECT_EQ(SysName(kMbxIdnInbox), "In");
}

TEST_F(MailboxFileTest, Version7IsReadWithItsNesting)
{
    // The counter is 1234 and the count 8. B names parent 1, so it must land on a child level of A
    // while C returns to the top.
    WriteFileBytes(MbxPath(), MbxFile(7, 1234, Concat(SystemRecs(), UserRecs()), TempRecs()));
    ASSERT_EQ(FleMbxFioRed(), 0);
    EXPECT_EQ(global_fle_gen.next_smr_id, 1234u);
    EXPECT_FALSE(global_mbx->dirty);
    EXPECT_FALSE(global_fle_gen.old_store4);
    EXPECT_FALSE(global_fle_gen.old_store5);
    EXPECT_EQ(Shape(global_mbx->perm), "65531@0 65533@0 65532@0 65534@0 65529@0 1@0 2@1 3@0");
    PavQdrEmt *ea;
    Mbx *a = Find(1, nullptr, &ea);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(ea->child, nullptr);
    EXPECT_EQ(ea->child->expanded, 0);
    // The record has no such field, so this value comes from how the level is made and not from
    // the file.
    EXPECT_EQ(ea->child->filter, 1);
    EXPECT_STREQ(a->to, "list@example.org");
    EXPECT_STREQ(a->cc, "");  // a missing text reads as an empty one
    EXPECT_STREQ(a->bcc, "");
    EXPECT_EQ(a->set.label, 0x30000000u);
    EXPECT_EQ(a->set.word4, 0xA1A2A3A4u);
    EXPECT_EQ(a->set.half22, 0xB1B2);
    EXPECT_EQ(a->set.rest[53], 54);
    EXPECT_TRUE(FleMbxFlgTst(a, kMbxFlgAco));
    EXPECT_TRUE(FleMbxFlgTst(a, kMbxFlgOnDemand));
    EXPECT_EQ(a->set.aco_id, 7u);
    // The size is checked because the handle holds a zero as its first byte; a copy made as a C
    // string would lose all four bytes.
    ASSERT_NE(a->tep[0], nullptr);
    EXPECT_EQ(GetHandleSize(a->tep[0]), 4);
    EXPECT_EQ(a->tep[1], nullptr);
    EXPECT_EQ(a->sort, -3);
    EXPECT_EQ(a->dead, 1);
    EXPECT_EQ(a->has_unread, 1);
    EXPECT_EQ(a->thread, 1);
    Mbx *b = Find(2);
    EXPECT_EQ(b->parent, 1);
    EXPECT_STREQ(b->txt4, "fourth");
    EXPECT_EQ(b->width[0], 40);
    EXPECT_EQ(b->thread, -1);
    EXPECT_EQ(FromPstr(Find(3)->name), "Ω Work");
    EXPECT_EQ(Shape(global_mbx->temp), "65530@0 65528@0 65527@0");
}

// Comparing whole files covers each stored field at once, also those no other test looks at, such
// as the patterned settings bytes. It needs a version 7 original, as older ones are converted on
// writing.
TEST_F(MailboxFileTest, WrittenFileIsVersion7ByteForByte)
{
    const auto original = MbxFile(7, 99, Concat(SystemRecs(), UserRecs()), TempRecs());
    WriteFileBytes(MbxPath(), original);
    ASSERT_EQ(FleMbxFioRed(), 0);
    global_mbx->dirty = 1;
    ASSERT_EQ(FleMbxFioWrt(), 0);
    EXPECT_FALSE(global_mbx->dirty);
    EXPECT_EQ(ReadFileBytes(MbxPath()), original);
    // The new file is built as "Mbx:new" and the old one is moved aside as "Mbx:old" before the
    // names change over; after a good write neither may be left.
    EXPECT_FALSE(PathExists(SpoolPath() + "/Mbx:new"));
    EXPECT_FALSE(PathExists(SpoolPath() + "/Mbx:old"));
    FInfo info;
    FSSpec spec;
    EXPECT_EQ(PathToFSSpec(MbxPath().c_str(), &spec), noErr);
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("Mbxs"));
    EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE("Qvut"));
}

TEST_F(MailboxFileTest, NothingIsWrittenWhenClean)
{
    ASSERT_EQ(FleMbxFioRed(), 0);
    ASSERT_EQ(FleMbxFioWrt(), 0);
    EXPECT_FALSE(PathExists(MbxPath()));
    global_mbx->dirty = 1;
    ASSERT_EQ(FleMbxFioWrt(), 0);
    EXPECT_TRUE(PathExists(MbxPath()));
}

TEST_F(MailboxFileTest, NewStoreWrittenAndReadBack)
{
    ASSERT_EQ(FleMbxFioRed(), 0);
    Mbx *work = FleMbxNew(FleMbxGetNid());
    // The name is a Pascal string: the length byte 4 and four letters make the 5 bytes copied.
    std::memcpy(work->name, "\x04Work", 5);
    ASSERT_EQ(PavQdrCat(global_mbx->perm, work, 0), 0);
    global_fle_gen.next_smr_id = 500;
    global_mbx->dirty = 1;
    ASSERT_EQ(FleMbxFioWrt(), 0);
    auto bytes = ReadFileBytes(MbxPath());
    ASSERT_GE(bytes.size(), 12u);
    // The first 12 bytes are the version 7, the counter 500 and the count 6, five system mailboxes
    // and "Work". The three temporary ones are stored but not counted.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 12), Bytes().u32(7).u32(500).u32(6).v);
    Restart();
    ASSERT_EQ(FleMbxFioRed(), 0);
    EXPECT_EQ(global_fle_gen.next_smr_id, 500u);
    EXPECT_EQ(Shape(global_mbx->perm), "65531@0 65533@0 65532@0 65534@0 65529@0 1@0");
    EXPECT_EQ(FromPstr(Find(1)->name), "Work");
    EXPECT_TRUE(FleMbxFlgTst(Find(1), kMbxFlgOnDemand));
}

TEST_F(MailboxFileTest, Version6ReadsLikeVersion7ButSlotSix)
{
    auto user = UserRecs();
    // Version 6 stores slot 6, but its value is not taken over: 77 goes in and the default 8 comes
    // out. All other slots are read as in version 7, and the replacement does not mark the store
    // as changed.
    user[0].widths[6] = 77;
    WriteFileBytes(MbxPath(), MbxFile(6, 42, Concat(SystemRecs(), user), TempRecs()));
    ASSERT_EQ(FleMbxFioRed(), 0);
    EXPECT_EQ(global_fle_gen.next_smr_id, 42u);
    EXPECT_EQ(Find(1)->width[6], 8);
    EXPECT_EQ(Find(1)->thread, 1);
    EXPECT_FALSE(global_mbx->dirty);
    EXPECT_FALSE(global_fle_gen.old_store5);
    EXPECT_EQ(Shape(global_mbx->temp), "65530@0 65528@0 65527@0");
}

TEST_F(MailboxFileTest, Version5MakesTheTemporaryMailboxes)
{
    auto sys = SystemRecs();
    sys[3].widths[4] = 0;  // Entire
    sys[4].widths[4] = 0;  // Unread
    WriteFileBytes(MbxPath(), MbxFile(5, 321, Concat(sys, UserRecs()), {}));
    ASSERT_EQ(FleMbxFioRed(), 0);
    EXPECT_EQ(global_fle_gen.next_smr_id, 321u);
    EXPECT_EQ(Shape(global_mbx->temp), "65530@0 65528@0 65527@0");
    // A version 5 record ends before the widths, so 18 is filled in for the virtual mailboxes on
    // reading.
    EXPECT_EQ(Find(kMbxIdnEntire)->width[4], 18);
    EXPECT_EQ(Find(kMbxIdnUnread)->width[4], 18);
    // Reading an older layout leaves the store marked as changed, so the next write brings the
    // file to version 7.
    EXPECT_TRUE(global_mbx->dirty);
    EXPECT_TRUE(global_fle_gen.old_store5);
    EXPECT_FALSE(global_fle_gen.old_store4);
    // No display settings in the record: the defaults, slot 6 at 8.
    EXPECT_EQ(Find(1)->sort, 6);
    EXPECT_EQ(Find(1)->thread, 2);
    EXPECT_EQ(Find(1)->width[6], 8);
    ASSERT_NE(Find(1)->tep[0], nullptr);
}

// The 0 given as counter never reaches the file, since MbxFile writes it from version 5 on. The
// reader starts the summary ids at 1 and sets both marks for old stores, whereas version 5 sets
// only old_store5.
TEST_F(MailboxFileTest, Version4HasNoCounter)
{
    WriteFileBytes(MbxPath(), MbxFile(4, 0, Concat(SystemRecs(), UserRecs()), {}));
    ASSERT_EQ(FleMbxFioRed(), 0);
    EXPECT_EQ(global_fle_gen.next_smr_id, 1u);
    EXPECT_TRUE(global_fle_gen.old_store4);
    EXPECT_TRUE(global_fle_gen.old_store5);
    EXPECT_EQ(Shape(global_mbx->perm), "65531@0 65533@0 65532@0 65534@0 65529@0 1@0 2@1 3@0");
    ASSERT_NE(Find(1)->tep[0], nullptr);
}

TEST_F(MailboxFileTest, Version3InsertsUnreadAfterTheFourthMailbox)
{
    auto sys = SystemRecs();
    // This leaves four system mailboxes, so the file counts 7 and the tree must have 8 after the
    // reader has put in Unread.
    sys.pop_back();  // no Unread before version 4
    WriteFileBytes(MbxPath(), MbxFile(3, 0, Concat(sys, UserRecs()), {}));
    ASSERT_EQ(FleMbxFioRed(), 0);
    EXPECT_EQ(global_fle_gen.next_smr_id, 1u);
    EXPECT_TRUE(global_fle_gen.old_store4);
    EXPECT_TRUE(global_mbx->dirty);
    EXPECT_EQ(Shape(global_mbx->perm), "65531@0 65533@0 65532@0 65534@0 65529@0 1@0 2@1 3@0");
    EXPECT_EQ(Find(1)->tep[0], nullptr);  // no template aliases before version 4
    EXPECT_STREQ(Find(1)->to, "list@example.org");
    EXPECT_EQ(Find(kMbxIdnUnread)->width[4], 18);
}

TEST_F(MailboxFileTest, Version3UnreadCountsInDisplayOrder)
{
    // Display order: Inbox, A, B (below A), Draft, ... so Unread follows Draft.
    Rec inbox{SysName(kMbxIdnInbox), kMbxIdnInbox};
    Rec a{"A", 1};
    a.hasChildren = 1;
    a.expanded = 1;
    Rec b{"B", 2, 1};
    Rec draft{SysName(kMbxIdnDraft), kMbxIdnDraft};
    Rec trash{SysName(kMbxIdnTrash), kMbxIdnTrash};
    // B counts although it is nested: Inbox, A, B and Draft are the first four, so Unread goes
    // between Draft and Trash. Counting only the top level would put it after Trash.
    WriteFileBytes(MbxPath(), MbxFile(3, 0, {inbox, a, b, draft, trash}, {}));
    ASSERT_EQ(FleMbxFioRed(), 0);
    EXPECT_EQ(Shape(global_mbx->perm), "65531@0 1@0 2@1 65533@0 65529@0 65532@0");
}

TEST_F(MailboxFileTest, FixedSizeRecordsOfVersions1And2)
{
    for (unsigned version : {1u, 2u}) {
        // Each version needs a fresh start, or the tree and the old store marks of version 1 would
        // hide what reading version 2 does.
        Restart();
        Bytes f;
        f.u32(version).u32(3);
        const struct {
            unsigned id;
            const char *name;
            unsigned long label;
        } recs[] = {{kMbxIdnInbox, "In", 0x10000000}, {5, "Five", 0x70000000}, {kMbxIdnTrash, "Bin", 0}};
        for (const auto &r : recs) {
            // In these versions the id comes before the name, the reverse of Record. Version 2
            // adds a settings block of 80 bytes, the label and 76 zeros, so a label read at the
            // wrong place shows at once.
            f.u16(r.id).name64(r.name).zeros(14);
            if (version == 2)
                f.u32(r.label).zeros(76);
        }
        WriteFileBytes(MbxPath(), f.v);
        ASSERT_EQ(FleMbxFioRed(), 0) << version;
        // There are only three mailboxes and so no fourth one to follow; Unread is put at the end.
        EXPECT_EQ(Shape(global_mbx->perm), "65531@0 5@0 65532@0 65529@0") << version;
        for (const auto &r : recs) {
            Mbx *mbx = Find(UInt16(r.id));
            ASSERT_NE(mbx, nullptr);
            EXPECT_EQ(FromPstr(mbx->name), r.name);
            EXPECT_EQ(mbx->set.label, version == 2 ? r.label : 0) << version;
            EXPECT_EQ(mbx->sort, 6);
            EXPECT_EQ(mbx->width[6], 8);
        }
        // No flags are stored in version 1 and only zeros in version 2, so the reader itself must
        // set load on demand for a user mailbox.
        EXPECT_TRUE(FleMbxFlgTst(Find(5), kMbxFlgOnDemand));
        EXPECT_EQ(global_fle_gen.next_smr_id, 1u);
        EXPECT_TRUE(global_fle_gen.old_store4);
        EXPECT_EQ(Shape(global_mbx->temp), "65530@0 65528@0 65527@0");
    }
}

TEST_F(MailboxFileTest, OldVersionWrittenAsVersion7ReadsBackEqual)
{
    WriteFileBytes(MbxPath(), MbxFile(4, 0, Concat(SystemRecs(), UserRecs()), {}));
    ASSERT_EQ(FleMbxFioRed(), 0);
    // No dirty mark is set here on purpose: reading version 4 has to leave it set, or nothing
    // would be written and the version check below would fail.
    ASSERT_EQ(FleMbxFioWrt(), 0);
    const auto first = ReadFileBytes(MbxPath());
    EXPECT_EQ(std::vector<unsigned char>(first.begin(), first.begin() + 4), Bytes().u32(7).v);
    const std::string shape = Shape(global_mbx->perm);
    Restart();
    ASSERT_EQ(FleMbxFioRed(), 0);
    EXPECT_EQ(Shape(global_mbx->perm), shape);
    EXPECT_FALSE(global_mbx->dirty);
    EXPECT_FALSE(global_fle_gen.old_store4);
    EXPECT_STREQ(Find(2)->cc, "cc@example.org");
    EXPECT_EQ(Find(1)->set.rest[0], 1);
    // Written again, the same bytes.
    global_mbx->dirty = 1;
    // A second write without changes must give identical bytes, which shows that the conversion is
    // complete after one pass.
    ASSERT_EQ(FleMbxFioWrt(), 0);
    EXPECT_EQ(ReadFileBytes(MbxPath()), first);
}

TEST_F(MailboxFileTest, UnknownVersionsAndDamageAreRefused)
{
    const auto good = MbxFile(7, 9, Concat(SystemRecs(), UserRecs()), TempRecs());
    struct Case {
        const char *what;
        std::vector<unsigned char> bytes;
    } const cases[] = {
        {"version 0", Bytes().u32(0).u32(0).v},
        {"version 8", MbxFile(7, 9, SystemRecs(), TempRecs())},
        {"empty file", {}},
        {"cut in a record", std::vector<unsigned char>(good.begin(), good.begin() + 300)},
        {"text field of length 0", Bytes().u32(7).u32(1).u32(1).name64("X").u16(1).u16(0xFFFF).u8(0).u8(0).u32(0).v},
    };
    for (const auto &c : cases) {
        Restart();
        // Clears the reports of the case before, so the file name checked below was set by this
        // read.
        ReportsClr();
        auto bytes = c.bytes;
        // Numbers are stored high byte first, so byte 3 is the low byte of the version. The rest
        // of the file stays a sound version 7, which leaves the version number as the only ground
        // for refusal.
        if (std::string(c.what) == "version 8")
            bytes[3] = 8;
        WriteFileBytes(MbxPath(), bytes);
        EXPECT_EQ(FleMbxFioRed(), kErrRead) << c.what;
        EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Mbx") << c.what;
    }
}

TEST_F(MailboxFileTest, OrphanIsKeptAtTheTopLevel)
{
    // Parent 77 does not exist. Mailbox 9 moves to the top and its parent is reset to 0xFFFF, so
    // that the next write does not store the dead id again, while 10 stays below 9.
    Rec orphan{"Lost", 9, 77};
    Rec child{"Child", 10, 9};
    Rec childless{"Plain", 11};
    Rec late{"Late", 12, 11};  // a parent stored without a child level
    auto temp = TempRecs();
    temp[1].parent = 9;  // temporary mailboxes never nest
    WriteFileBytes(MbxPath(), MbxFile(7, 5, Concat(SystemRecs(), {orphan, child, childless, late}), temp));
    ASSERT_EQ(FleMbxFioRed(), 0);
    EXPECT_EQ(Shape(global_mbx->perm), "65531@0 65533@0 65532@0 65534@0 65529@0 9@0 10@1 11@0 12@1");
    EXPECT_EQ(Find(9)->parent, 0xFFFF);
    EXPECT_EQ(Shape(global_mbx->temp), "65530@0 65528@0 65527@0");
}

TEST_F(MailboxFileTest, InterruptedWriteLeavesTheOldFile)
{
    const auto original = MbxFile(7, 99, Concat(SystemRecs(), UserRecs()), TempRecs());
    WriteFileBytes(MbxPath(), original);
    ASSERT_EQ(FleMbxFioRed(), 0);
    // The length byte 7 and seven letters, 8 bytes. The change makes the new content differ from
    // the old, so finding the original bytes afterwards proves that the file was not replaced.
    std::memcpy(Find(3)->name, "\x07Renamed", 8);
    // The limits hit different stages: 0 before the first byte, 1 and 11 inside the 12 byte
    // header, 500 among the records, and the last one a single byte short of the whole file.
    for (long limit : {0L, 1L, 11L, 500L, long(original.size()) - 1}) {
        global_mbx->dirty = 1;
        ReportsClr();
        FleFioTstWrtLmt(limit);
        EXPECT_EQ(FleMbxFioWrt(), kErrWrite) << limit;
        // Passing -1 lifts the limit. Without it the write after the loop would fail as well.
        FleFioTstWrtLmt(-1);
        EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Mbx");
        // A failed write must keep the mark; the write after the loop relies on it and does not
        // set it again.
        EXPECT_TRUE(global_mbx->dirty);
        EXPECT_EQ(ReadFileBytes(MbxPath()), original) << limit;
        EXPECT_FALSE(PathExists(SpoolPath() + "/Mbx:new")) << limit;
    }
    // Once the disk has room again, the change is written.
    ASSERT_EQ(FleMbxFioWrt(), 0);
    Restart();
    ASSERT_EQ(FleMbxFioRed(), 0);
    EXPECT_EQ(FromPstr(Find(3)->name), "Renamed");
}

TEST_F(MailboxFileTest, FullDiskLeavesTheOldFile)
{
    // A large store, so that the new file outgrows the limit while written.
    std::vector<Rec> many = SystemRecs();
    // The records keep only the pointer from c_str(), so this string has to live until MbxFile has
    // copied the text. Sixty of them make 54000 bytes, enough for half the file to be a real
    // limit.
    std::string big(900, 'n');
    for (unsigned id = 1; id <= 60; id++) {
        Rec r{"Box " + std::to_string(id), id};
        r.txt4 = big.c_str();
        many.push_back(r);
    }
    const auto original = MbxFile(7, 99, many, TempRecs());
    WriteFileBytes(MbxPath(), original);
    ASSERT_EQ(FleMbxFioRed(), 0);
    global_mbx->dirty = 1;
    SInt16 err;
    {
        // The limit holds for this block only; the result is kept outside so that the checks run
        // with file sizes unrestricted again.
        FileSizeLimit limit(long(original.size()) / 2);
        err = FleMbxFioWrt();
    }
    EXPECT_TRUE(err == kErrWrite || err == kErrCreate) << err;
    EXPECT_EQ(ReadFileBytes(MbxPath()), original);
    EXPECT_FALSE(PathExists(SpoolPath() + "/Mbx:new"));
}

TEST_F(MailboxFileTest, ResourceForkSurvivesTheRewrite)
{
    // A first write makes the file, so that there is something to attach a resource and Finder
    // flags to.
    ASSERT_EQ(FleMbxFioRed(), 0);
    global_mbx->dirty = 1;
    ASSERT_EQ(FleMbxFioWrt(), 0);
    FSSpec spec;
    (void)PathToFSSpec(MbxPath().c_str(), &spec);  // fnfErr still fills it
    FSpCreateResFile(&spec, FOUR_CHAR_CODE("Qvut"), FOUR_CHAR_CODE("Mbxs"), 0);
    SInt16 ref = FSpOpenResFile(&spec, fsRdWrPerm);
    ASSERT_GE(ref, 0);
    Handle h = NewHandle(20);
    std::memset(*h, 0x5A, 20);
    // From here the resource file owns the handle and CloseResFile releases it, so it is neither
    // disposed of nor used afterwards.
    AddResource(h, FOUR_CHAR_CODE("RsmW"), 128, Pstr("Rsc").data());
    ASSERT_EQ(ResError(), noErr);
    CloseResFile(ref);
    FInfo info;
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    // A flag the mailbox writer has no value of its own for; it survives only if the Finder
    // information is carried over to the new file.
    info.fdFlags |= kIsInvisible;
    ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);

    global_mbx->dirty = 1;
    ASSERT_EQ(FleMbxFioWrt(), 0);
    ref = FSpOpenResFile(&spec, fsRdPerm);
    ASSERT_GE(ref, 0);
    // Get1Resource looks in the current resource file alone, here the one just opened. The handle
    // is valid until that file is closed, so its contents are checked first.
    Handle back = Get1Resource(FOUR_CHAR_CODE("RsmW"), 128);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(GetHandleSize(back), 20);
    EXPECT_EQ((*back)[19], 0x5A);
    CloseResFile(ref);
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_TRUE(info.fdFlags & kIsInvisible);
    EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("Mbxs"));
}

TEST_F(MailboxFileTest, CrashBetweenTheRenamesIsRecovered)
{
    // The counters 10 and 20 tell the two files apart: whichever next_smr_id shows afterwards
    // names the file that was read.
    const auto oldContent = MbxFile(7, 10, SystemRecs(), TempRecs());
    const auto newContent = MbxFile(7, 20, Concat(SystemRecs(), UserRecs()), TempRecs());
    // Cut after the old file was moved aside and before the new one took its name.
    WriteFileBytes(SpoolPath() + "/Mbx:old", oldContent);
    WriteFileBytes(SpoolPath() + "/Mbx:new", newContent);
    ASSERT_EQ(FleMbxFioRed(), 0);
    EXPECT_EQ(global_fle_gen.next_smr_id, 20u);
    EXPECT_EQ(ReadFileBytes(MbxPath()), newContent);
    EXPECT_FALSE(PathExists(SpoolPath() + "/Mbx:old"));

    // Cut after the old file was moved aside, with no new file: it comes back.
    Restart();
    // The file from the first part, with counter 20, now exists only under the name it has while
    // moved aside.
    ASSERT_EQ(rename(MbxPath().c_str(), (SpoolPath() + "/Mbx:old").c_str()), 0);
    ASSERT_EQ(FleMbxFioRed(), 0);
    EXPECT_EQ(global_fle_gen.next_smr_id, 20u);
    EXPECT_FALSE(PathExists(SpoolPath() + "/Mbx:old"));

    // Cut while the new file was being written: the old one stands.
    Restart();
    // Five bytes are the version and the first byte of the counter, a write that had barely begun.
    // As "Mbx" itself is present, the leftover is not read, and the next write clears it away.
    WriteFileBytes(SpoolPath() + "/Mbx:new", {0, 0, 0, 7, 1});
    ASSERT_EQ(FleMbxFioRed(), 0);
    EXPECT_EQ(global_fle_gen.next_smr_id, 20u);
    global_mbx->dirty = 1;
    ASSERT_EQ(FleMbxFioWrt(), 0);
    EXPECT_FALSE(PathExists(SpoolPath() + "/Mbx:new"));
}

TEST_F(MailboxFileTest, StartUpReadsEveryPermanentTable)
{
    WriteFileBytes(MbxPath(), MbxFile(7, 5, Concat(SystemRecs(), UserRecs()), TempRecs()));
    ASSERT_EQ(FleTocGblNew(), 0);
    // Static, because the hook is a plain function pointer: the lambda may capture nothing, but it
    // can reach a static local.
    static std::string order;
    order.clear();
    FleMbxTocRedPrc = [](Mbx *mbx, void *dialog, Boolean force, Boolean noSummaries) -> SInt16 {
        // The value is only a token to show that the dialog is passed through unchanged; nothing
        // here dereferences it.
        EXPECT_EQ(dialog, reinterpret_cast<void *>(0x1234));
        EXPECT_FALSE(force);
        EXPECT_FALSE(noSummaries);
        order += std::to_string(mbx->id) + " ";
        // As the table reader does: a table per mailbox, Entire recounted after.
        Toc *toc = FleTocNew(kTocBktMbx);
        toc->mbx = mbx;
        EXPECT_EQ(PavLstCat(global_toc->list, toc, 0), 0);
        // One message in the Inbox is enough to show that Entire gets its contents from the tables
        // read: its count must be 1 at the end.
        if (mbx->id == kMbxIdnInbox) {
            TocSmr *smr = FleTocSmrNew(1);
            EXPECT_EQ(FleTocSmrLnkAll(toc, smr, 0), 0);
        }
        return 0;
    };
    ASSERT_EQ(FleMbxInt(reinterpret_cast<void *>(0x1234)), 0);
    // The virtual mailboxes Entire and Unread are passed over, as are the temporary ones. B is
    // read although its level is collapsed.
    EXPECT_EQ(order, "65531 65533 65532 1 2 3 ");
    ASSERT_NE(global_toc->entire, nullptr);
    ASSERT_NE(global_toc->jst, nullptr);
    ASSERT_NE(global_toc->unr, nullptr);
    EXPECT_EQ(global_toc->entire->mbx, Find(kMbxIdnEntire));
    EXPECT_EQ(global_toc->jst->mbx, Find(kMbxIdnJustRcvd));
    EXPECT_TRUE(Find(kMbxIdnEntire)->smr_loaded);
    EXPECT_TRUE(Find(kMbxIdnUnread)->smr_loaded);
    EXPECT_EQ(global_toc->entire->count, 1u);

    // The first failure ends the start.
    ASSERT_EQ(FleTocGblNew(), 0);
    Restart();
    // Draft comes second, after the Inbox has succeeded, so this shows the hook's error being
    // handed on from the middle of the run.
    FleMbxTocRedPrc = [](Mbx *mbx, void *, Boolean, Boolean) -> SInt16 {
        return mbx->id == kMbxIdnDraft ? kErrRead : 0;
    };
    EXPECT_EQ(FleMbxInt(nullptr), kErrRead);
}

TEST_F(MailboxFileTest, DamagedFilesNeverOverrun)
{
    const auto good = MbxFile(7, 5, Concat(SystemRecs(), UserRecs()), TempRecs());
    // Every cut of the file ends in 7, never in a read past what is there.
    for (size_t len = 0; len < good.size(); len += 7) {
        Restart();
        WriteFileBytes(MbxPath(), std::vector<unsigned char>(good.begin(), good.begin() + long(len)));
        EXPECT_EQ(FleMbxFioRed(), kErrRead) << len;
    }
    // Bytes changed at random: any answer but a crash or a leak.
    std::mt19937 rng(1);
    for (int round = 0; round < 100; round++) {
        Restart();
        auto bad = good;
        for (int k = 0; k < 4; k++)
            bad[rng() % bad.size()] = static_cast<unsigned char>(rng());
        WriteFileBytes(MbxPath(), bad);
        const SInt16 err = FleMbxFioRed();
        // Success is allowed too: a changed byte in a label or a name still gives a readable file.
        EXPECT_TRUE(err == 0 || err == kErrRead || err == kErrMemory) << err;
    }
}
