// Draft files built byte by byte and read; documents saved, read back and
// rebuilt into the Draft table; saves cut short; shown elements through a
// stand-in view; the text dump.
#include <cstring>
#include <sys/stat.h>

#include "attachment_fixture.h"
#include "document_fixture.h"
#include "foundation/addresses.h"
#include "foundation/file_streams.h"
#include "mail_store_fixture.h"
#include "platform/memory/memory.h"
#include "platform/system/system.h"
#include "store/attachment_aliases.h"
#include "store/draft_files.h"
#include "store/draft_text.h"
#include "store/file_fields.h"
#include "store/mailboxes.h"
#include "store/preferences.h"
#include "store/spool_folder.h"
#include "store/toc_files.h"
#include "store/toc_lookups.h"

namespace {

Handle H(const std::string &s)
{
    Handle h = nullptr;
    EXPECT_EQ(PtrToHand(s.data(), &h, long(s.size())), noErr);
    return h;
}

// The element goes at the end without sorting, so callers add elements in document order. An empty
// text leaves e->text as FleWegNew made it.
WegEmt *Add(Weg *doc, SInt16 kind, UInt8 isTitle, const std::string &text)
{
    WegEmt *e = FleWegNew(kind, isTitle, isTitle);
    if (!text.empty())
        e->text = H(text);
    EXPECT_EQ(PavLstCat(doc, e, 0), 0);
    return e;
}

// The type is kept in the list entry's flags and the bytes in its data. Calls must follow the
// order of the 0x01 bytes in the text, since objects are matched to them by position.
void AddObj(WegEmt *e, OSType type, const std::string &data)
{
    if (!e->objects)
        e->objects = PavLstNew(0);
    EXPECT_EQ(PavLstCat(e->objects, H(data), type), 0);
}

// An element as text, for comparing documents.
std::string Describe(const WegEmt *e)
{
    // Takes in kind, flags, text, option fields, reserved bytes and objects, so a field lost in
    // saving or copying shows up as a difference. The text comes through FleWegGetTxt and not
    // straight from e->text.
    std::string s = std::to_string(e->kind) + "/" + std::to_string(e->isTitle) + "/" + std::to_string(e->readOnly) +
                    " [" + HandleText(FleWegGetTxt(e)) + "] ";
    const WegOpt &o = e->options;
    for (UInt32 w : {o.enc, UInt32(o.column), o.sizeLimit, o.flags, o.mbx, o.charset, o.replied, o.forwarded})
        s += std::to_string(w) + ",";
    s += std::string(reinterpret_cast<const char *>(o.reserved), kWegOptRsv);
    const SInt16 walked = FleWegObjWlk(
        e,
        [](OSType type, Handle data, void *ref) -> SInt16 {
            *static_cast<std::string *>(ref) += " obj " + std::to_string(type) + ":" + HandleText(data);
            return 0;
        },
        &s);
    EXPECT_EQ(walked, 0);
    return s;
}

std::vector<std::string> Describe(const Weg *doc)
{
    std::vector<std::string> out;
    for (PavLstEmt *l = doc->head; l; l = l->next)
        out.push_back(Describe(static_cast<WegEmt *>(l->data)));
    return out;
}

// The stored option block of a test: every field distinct, reserved bytes
// that must come back.
Bytes &Options(Bytes &b, UInt32 seed)
{
    // Eight 32-bit words and 48 bytes, 80 bytes in all. The seed, such as the element's kind,
    // makes blocks differ, and the reserved bytes wrap at 256: for seed 7 they run from 7 to 242,
    // while for seed 47 the last is 282 - 256 = 26.
    b.u32(1).u32(76).u32(seed).u32(0x20000000).u32(0xFFFD).u32(2).u32(seed + 1).u32(seed + 2);
    for (int i = 0; i < 48; i++)
        b.u8(unsigned(i * 5 + seed) & 0xFF);
    return b;
}

// Works on a Drafts folder in the test's spool and on a Draft table in memory. doc_ is the
// document under test, and secs_ the fixed stamp from which, with a tick count, a draft's file
// name is made.
class DraftTest : public MailStoreTest {
protected:
    void SetUp() override
    {
        MailStoreTest::SetUp();
        ShellRecorderIns();
        StandInViewIns();
        // The table code reaches the draft rebuild through this hook; FleTocGen on the Draft table
        // depends on it.
        global_toc_hok.buildDrafts = FleWegBldToc;
        draft_ = Table(kMbxIdnDraft);
        doc_ = PavLstNew(0);
        DateTimeRec d{2026, 12, 14, 2, 48, 31, 0};
        DateToSeconds(&d, &secs_);
        ASSERT_EQ(mkdir(Scratch().c_str(), 0700), 0);
    }
    std::string Scratch() const { return config_ + "/scratch"; }
    void TearDown() override
    {
        // Elements are freed while the view hook is still set, because an element with a view
        // disposes of it through the hook.
        FleWegFreAll(doc_);
        global_weg_viw_hok = FleWegViwHok{};
        ShellRecorderRmv();
        MailStoreTest::TearDown();
    }
    std::string DraftPath(UInt32 secs, UInt32 ticks) const
    {
        Str63 name;
        FleWegFleNam(name, secs, ticks);
        return SpoolPath() + "/Drafts/" + FromPstr(name);
    }
    void WriteDraft(const Bytes &b, UInt32 ticks)
    {
        // FleWegFleCre makes the file under its draft name first; the bytes are then put in as
        // they are, so a test can store files that the writer would not produce.
        ASSERT_EQ(FleWegFleCre(secs_, ticks), 0);
        WriteFileBytes(DraftPath(secs_, ticks), b.v);
    }
    // A document of every kind of element: headers, a user header, a body
    // with objects and options, a footer.
    void Sample(Weg *doc)
    {
        Add(doc, 0, 1, "To:");
        Add(doc, 1, 0, "Ann <ann@example.org>, bob@example.org");
        Add(doc, 6, 1, "Subject:");
        Add(doc, 7, 0, "Plans\rfor Monday");
        Add(doc, 58, 0, "X-Mood:");
        Add(doc, 59, 0, "calm");
        WegEmt *body = Add(doc, kWegBody, 0, "Hello \x01 and \x01.\rBye");
        FleWegOptEncSet(body, 2);
        FleWegOptClmSet(body, 68);
        FleWegOptSizSet(body, 5000);
        FleWegOptFlgBitTgl(body, kWegFlgFwd, true);
        FleWegOptMbxSet(body, 0x1234);
        FleWegOptChrSet(body, 2);
        // Slot 1 holds the id of the message replied to and slot 2 that of the one forwarded.
        FleWegOptRfmSet(body, 1, 77);
        FleWegOptRfmSet(body, 2, 78);
        for (UInt32 i = 0; i < kWegOptRsv; i++)
            body->options.reserved[i] = UInt8(200 - i);
        AddObj(body, kWegObjPrm, "\x03");
        AddObj(body, FOUR_CHAR_CODE("Nick"), "nickname data");
        Add(doc, kWegFooter, 0, "-- \rAnn");
    }
    Toc *draft_;
    Weg *doc_;
    UInt32 secs_ = 0;
};

// The name is the date and time of secs and then ticks modulo 100 in two places: 1237 gives 37 and
// 5 gives 05. The remainder is taken as signed although ticks is passed unsigned; -1205 gives -5,
// where an unsigned remainder would give 91.
TEST_F(DraftTest, FileNamesFromTheStamps)
{
    struct Case {
        DateTimeRec date;
        SInt32 ticks;
        const char *name;
    } const cases[] = {
        {{2026, 12, 14, 2, 48, 31, 0}, 1237, "20261214_024831_37"},
        {{2026, 12, 14, 2, 48, 31, 0}, 67, "20261214_024831_67"},
        {{1999, 1, 2, 23, 0, 9, 0}, 5, "19990102_230009_05"},
        {{2000, 2, 29, 0, 0, 0, 0}, -1205, "20000229_000000_-5"},
    };
    for (const auto &c : cases) {
        UInt32 secs;
        DateToSeconds(&c.date, &secs);
        Str63 name;
        FleWegFleNam(name, secs, UInt32(c.ticks));
        EXPECT_EQ(FromPstr(name), c.name);
    }
}

TEST_F(DraftTest, VersionOneReadsWithColumn72AndNoObjects)
{
    Bytes b;
    // The header is the version, the two stamps and the element count. A version 1 element is the
    // kind, two flag bytes, the text length and the text. It has no options or objects, so the
    // reader has to supply the options: column 72 for the body and 0 for the To title.
    b.u32(1).u32(secs_).u32(4242).u32(3);
    b.u16(0).u8(1).u8(1).u32(3).raw("To:");
    b.u16(1).u8(0).u8(0).u32(7).raw("a@b.org");
    b.u16(32765).u8(0).u8(0).u32(11).raw("Hello\rWorld");
    WriteDraft(b, 4242);
    ASSERT_EQ(FleWegFioRed(doc_, secs_, 4242), 0);
    ASSERT_EQ(PavLstCnt(doc_), 3u);
    const WegEmt *body = FleWegFndBid(doc_, kWegBody);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(HandleText(body->text), "Hello\rWorld");
    EXPECT_EQ(FleWegOptClmGet(body), 72);
    EXPECT_EQ(body->objects, nullptr);
    const WegEmt *to = FleWegFndBid(doc_, 0);
    EXPECT_EQ(to->isTitle, 1);
    EXPECT_EQ(to->options.column, 0);
    EXPECT_EQ(to->options.enc, 0u);
}

TEST_F(DraftTest, VersionTwoDropsTheOldAttachmentPairAndTrashesItsFile)
{
    const UInt32 ticks = 100;
    Str63 name;
    // The old attachment file has the same name as the draft but lives in the Attachments folder,
    // so the stamps are enough to find it.
    FleWegFleNam(name, secs_, ticks);
    FSSpec old;
    (void)FSMakeFSSpec(global_fle->vRefNum, global_fle->dirAttachments, name, &old);  // fnfErr still fills it
    ASSERT_EQ(FSpCreate(&old, FOUR_CHAR_CODE("Qvut"), FOUR_CHAR_CODE("Attc"), 0), noErr);

    auto element = [](Bytes &b, unsigned kind, unsigned title, const std::string &text) -> Bytes & {
        // A version 2 element is the version 1 layout with the option block behind it; the caller
        // then adds the object count and, per object, type, length and data.
        b.u16(kind).u8(title).u8(title).u32(text.size()).raw(text);
        return Options(b, kind);
    };
    // The file expected after reading and writing back: the same bytes with kinds 46 and 47 gone
    // and a count of 3 instead of 5.
    Bytes kept;
    kept.u32(2).u32(secs_).u32(ticks).u32(3);
    element(kept, 6, 1, "Subject:").u32(0);
    element(kept, 7, 0, "Hi").u32(0);
    // The literal is in pieces since "\x01b" would be one hex escape, the byte 0x1B.
    element(kept, 32765, 0,
            std::string("a\x01"
                        "b\x01",
                        4))
        .u32(2);
    kept.u32(FOUR_CHAR_CODE("Prmv")).u32(1).u8(4);
    kept.u32(FOUR_CHAR_CODE("PICT")).u32(3).raw("pic");

    Bytes b;
    b.u32(2).u32(secs_).u32(ticks).u32(5);
    element(b, 6, 1, "Subject:").u32(0);
    element(b, 7, 0, "Hi").u32(0);
    element(b, 46, 1, "X-Attachments:").u32(0);
    element(b, 47, 0, "old.sit").u32(0);
    element(b, 32765, 0,
            std::string("a\x01"
                        "b\x01",
                        4))
        .u32(2);
    b.u32(FOUR_CHAR_CODE("Prmv")).u32(1).u8(4);
    b.u32(FOUR_CHAR_CODE("PICT")).u32(3).raw("pic");
    WriteDraft(b, ticks);

    ASSERT_EQ(FleWegFioRed(doc_, secs_, ticks), 0);
    EXPECT_EQ(PavLstCnt(doc_), 3u);
    EXPECT_EQ(FleWegFndBid(doc_, 46), nullptr);
    EXPECT_EQ(FleWegFndBid(doc_, 47), nullptr);
    EXPECT_EQ(Calls().trashed, std::vector<std::string>{FromPstr(name)});

    // Written back, it is the file without the pair, reserved bytes and all.
    const std::string path = Scratch() + "/back";
    WriteFileBytes(path, {});
    FSSpec spec;
    ASSERT_EQ(PathToFSSpec(path.c_str(), &spec), noErr);
    PavFio *fio = PavFioOpn(&spec, kPavFioBufferSize, 1, 0, nullptr, nullptr);
    ASSERT_NE(fio, nullptr);
    EXPECT_EQ(FleWegFioWrtCor(fio, doc_, secs_, ticks), 0);
    EXPECT_EQ(PavFioCls(fio), noErr);
    EXPECT_EQ(ReadFileBytes(path), kept.v);
}

// Each file announces something the reader must refuse: an unknown version, or a count or length
// larger than the bytes that follow. Such numbers have to be held against the rest of the file
// first; one case claims 0x7FFFFFF0 bytes of text where one byte is present, and allocating on
// that claim could exhaust memory.
TEST_F(DraftTest, DamagedFilesAnswerSevenBeforeAllocating)
{
    struct Case {
        const char *what;
        Bytes bytes;
    } cases[] = {
        {"version 3", Bytes().u32(3).u32(0).u32(0).u32(0)},
        {"huge element count", Bytes().u32(2).u32(0).u32(0).u32(0xFFFFFFFF)},
        {"text past the end", Bytes().u32(1).u32(0).u32(0).u32(1).u16(1).u8(0).u8(0).u32(0x7FFFFFF0).raw("x")},
        {"huge object count",
         Options(Bytes().u32(2).u32(0).u32(0).u32(1).u16(1).u8(0).u8(0).u32(0), 1).u32(0x40000000)},
        {"object data past the end",
         Options(Bytes().u32(2).u32(0).u32(0).u32(1).u16(1).u8(0).u8(0).u32(0), 1).u32(1).u32(1).u32(99).raw("ab")},
    };
    UInt32 ticks = 1;
    for (auto &c : cases) {
        WriteDraft(c.bytes, ticks);
        Weg *doc = PavLstNew(0);
        EXPECT_EQ(FleWegFioRed(doc, secs_, ticks), 7) << c.what;
        FleWegFreAll(doc);
        ticks++;
    }
}

TEST_F(DraftTest, EveryTruncationStopsWithAnError)
{
    Sample(doc_);
    ASSERT_EQ(FleWegFioWrt(doc_, secs_, 9), 0);
    const std::vector<unsigned char> whole = ReadFileBytes(DraftPath(secs_, 9));
    // The file is cut at each length from 0 up to one byte short. Even a cut between two elements
    // has to be an error, since the element count in the header promises more.
    for (size_t cut = 0; cut < whole.size(); cut++) {
        WriteFileBytes(DraftPath(secs_, 9), std::vector<unsigned char>(whole.begin(), whole.begin() + long(cut)));
        Weg *doc = PavLstNew(0);
        EXPECT_EQ(FleWegFioRed(doc, secs_, 9), 7) << cut;
        FleWegFreAll(doc);
    }
}

TEST_F(DraftTest, SavedReadBackAndRebuiltGiveEqualElementsAndSummaries)
{
    Sample(doc_);
    // The new summary carries the stamps secs and dSecs that name the draft file, so the document
    // is saved under these for the rebuild to give the same ones.
    TocSmr *smr = FleTocSmrNewWeg(draft_);
    ASSERT_NE(smr, nullptr);
    ASSERT_EQ(FleWegSmrGen(doc_, smr), 0);
    ASSERT_EQ(FleTocCat(draft_, smr, 0), 0);
    ASSERT_EQ(FleWegFioWrt(doc_, smr->secs, smr->dSecs), 0);
    EXPECT_EQ(std::string(smr->subj), "Plansfor Monday");
    ASSERT_NE(smr->addr, nullptr);
    // The list names the first of the two addresses, as it names one alone.
    EXPECT_STREQ(static_cast<AdsEnt *>(smr->addr)->text, "Ann <ann@example.org>");
    EXPECT_STREQ(static_cast<AdsEnt *>(smr->addr)->name, "Ann");
    EXPECT_NE(smr->flags & kSmrAttach, 0u);
    EXPECT_EQ(smr->head, 0u);
    // The size is the sum of the text lengths, titles included, 101 here; the objects' data is not
    // counted.
    EXPECT_EQ(smr->bd, 3u + 38u + 8u + 16u + 7u + 4u + 18u + 7u);

    Weg *back = PavLstNew(0);
    ASSERT_EQ(FleWegFioRed(back, smr->secs, smr->dSecs), 0);
    EXPECT_EQ(Describe(back), Describe(doc_));
    FleWegFreAll(back);

    // The Draft table made again from the folder.
    const UInt32 secs = smr->secs, ticks = smr->dSecs, flags = smr->flags, bd = smr->bd;
    const std::string subject = smr->subj;
    void *addr = smr->addr;
    // The values compared below were copied out before this, because the summary is freed and the
    // rebuild makes a new one from the file.
    FleTocSmrFreAll(draft_, false);
    FleTocSmrFre(smr);
    ASSERT_EQ(FleWegBldToc(draft_), 0);
    ASSERT_EQ(draft_->count, 1u);
    const auto *rebuilt = static_cast<TocSmr *>(draft_->tree->head->data);
    EXPECT_EQ(rebuilt->secs, secs);
    EXPECT_EQ(rebuilt->dSecs, ticks);
    EXPECT_EQ(rebuilt->flags, flags);
    EXPECT_EQ(rebuilt->bd, bd);
    EXPECT_EQ(std::string(rebuilt->subj), subject);
    EXPECT_EQ(rebuilt->addr, addr);  // addresses are interned
    EXPECT_EQ(rebuilt->smr_id, 0u);
    EXPECT_TRUE(draft_->dirty);
}

TEST_F(DraftTest, ACutSaveLeavesTheLastGoodDraft)
{
    Sample(doc_);
    ASSERT_EQ(FleWegFioWrt(doc_, secs_, 5), 0);
    const std::vector<unsigned char> good = ReadFileBytes(DraftPath(secs_, 5));
    // The second body makes the new file more than 70000 bytes long, well beyond the limits tried,
    // so no save below can succeed; without it a limit just above the old size would let the save
    // through.
    Add(doc_, kWegBody + 0, 0, std::string(70000, 'z'));  // a second, long body
    for (long limit = 0; limit < long(good.size()) + 40; limit += 7) {
        FleFioTstWrtLmt(limit);
        EXPECT_NE(FleWegFioWrt(doc_, secs_, 5), 0) << limit;
        FleFioTstWrtLmt(-1);
        ASSERT_EQ(ReadFileBytes(DraftPath(secs_, 5)), good) << limit;
    }
    {
        FileSizeLimit limit(long(good.size()) + 100);
        EXPECT_NE(FleWegFioWrt(doc_, secs_, 5), 0);
    }
    EXPECT_EQ(ReadFileBytes(DraftPath(secs_, 5)), good);
    // No temporary file is left beside it, and the rebuild sees one draft.
    ASSERT_EQ(FleWegBldToc(draft_), 0);
    EXPECT_EQ(draft_->count, 1u);
}

TEST_F(DraftTest, ShownElementsSaveTheirViewsTextAndObjects)
{
    // The element's own text and object are out of date here: with a view set, saving and summary
    // must take both from the view, 13 bytes and two objects.
    WegEmt *body = Add(doc_, kWegBody, 0, "stale text");
    AddObj(body, kWegObjPrm, "\x01");
    StandInView view;
    view.text = H(std::string("now \x01 shown \x01", 13));
    view.objects = {{FOUR_CHAR_CODE("PICT"), H("picture")}, {kWegObjPrm, H("\x07")}};
    body->view = &view;

    TocSmr *smr = FleTocSmrNewWeg(draft_);
    ASSERT_EQ(FleWegSmrGen(doc_, smr), 0);
    EXPECT_NE(smr->flags & kSmrAttach, 0u);
    EXPECT_EQ(smr->bd, 13u);
    ASSERT_EQ(FleWegFioWrt(doc_, secs_, 3), 0);

    Weg *back = PavLstNew(0);
    ASSERT_EQ(FleWegFioRed(back, secs_, 3), 0);
    const WegEmt *read = FleWegFndBid(back, kWegBody);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(HandleText(read->text), std::string("now \x01 shown \x01", 13));
    ASSERT_EQ(PavLstCnt(read->objects), 2u);
    EXPECT_EQ(read->objects->head->flags, FOUR_CHAR_CODE("PICT"));
    EXPECT_EQ(HandleText(static_cast<Handle>(read->objects->head->data)), "picture");
    EXPECT_EQ(HandleText(static_cast<Handle>(read->objects->tail->data)), "\x07");
    FleWegFreAll(back);

    // An empty view: no attachment flag.
    for (auto &o : view.objects)
        DisposeHandle(o.second);
    view.objects.clear();
    ASSERT_EQ(FleWegSmrGen(doc_, smr), 0);
    EXPECT_EQ(smr->flags & kSmrAttach, 0u);
    FleTocSmrFre(smr);

    // Freeing the element disposes of its view, which owns the objects the
    // window handed it (here the stand-in's owner, the test, frees them).
    Handle handed = static_cast<Handle>(body->objects->head->data);
    FleWegDel(doc_, body, 0);
    EXPECT_TRUE(view.freed);
    DisposeHandle(view.text);
    DisposeHandle(handed);
}

TEST_F(DraftTest, SummaryWithoutToOrSubject)
{
    Add(doc_, kWegBody, 0, "body");
    TocSmr *smr = FleTocSmrNewWeg(draft_);
    // Set beforehand to see what the summary does with old flags: kSmrAttach and 0x20000 have to
    // be cleared, while 0x30000000 is still there afterwards.
    smr->flags |= kSmrAttach | 0x20000 | 0x30000000;
    ASSERT_EQ(FleWegSmrGen(doc_, smr), 0);
    EXPECT_EQ(smr->addr, nullptr);
    EXPECT_STREQ(smr->subj, "");
    // The scripts of the texts are recorded: Mac Roman, both.
    EXPECT_EQ(smr->flags, (kSmrDraft | 0x30000000u | kSmrSptKnown));
    FleTocSmrFre(smr);
}

TEST_F(DraftTest, TextDump)
{
    // The attached file: an alias in "Attachments" to a file elsewhere.
    const std::string target = Scratch() + "/photo.jpg";
    WriteFileBytes(target, {'j', 'p', 'g'});
    FleHfs dragged{};
    ASSERT_EQ(PathToFSSpec(target.c_str(), &dragged.fileSpec), noErr);
    FSSpec alias;
    ASSERT_EQ(FleAliNew(&alias, &dragged), 0);
    // The bytes of a file object: volume at 10 and parent folder at 12, both big-endian, and at 16
    // the name as a Pascal string, whose length byte explains the + 1.
    UInt8 record[80] = {};
    PutS16BE(record + 10, alias.vRefNum);
    PutS32BE(record + 12, alias.parID);
    std::memcpy(record + 16, alias.name, size_t(alias.name[0]) + 1);

    Add(doc_, 0, 1, "To:");
    Add(doc_, 1, 0, "ann@example.org\rbob@example.org");
    // A header with an empty text is left out of the dump together with its title.
    Add(doc_, 2, 1, "Cc:");
    Add(doc_, 3, 0, "");
    Add(doc_, 6, 1, "Subject:");
    Add(doc_, 7, 0, "Hi");
    // In the dump the file object becomes the name of the alias's target in brackets, and the
    // parameter object disappears, which leaves "and ." behind.
    WegEmt *body = Add(doc_, kWegBody, 0, "See \x01 and \x01.");
    AddObj(body, kWegObjHfs, std::string(reinterpret_cast<char *>(record), 80));
    AddObj(body, kWegObjPrm, "\x02");
    Add(doc_, kWegFooter, 0, "--");

    const std::string path = Scratch() + "/dump";
    WriteFileBytes(path, {});
    FSSpec spec;
    ASSERT_EQ(PathToFSSpec(path.c_str(), &spec), noErr);
    // The carriage return inside To becomes a folded line that begins with a space, and an empty
    // line ends the header; the two byte counts below split at that point.
    const std::string header = "To: ann@example.org\r bob@example.org\rSubject: Hi\r\r";
    const std::string text = "See [photo.jpg] and .\r--\r";

    // A write that fails keeps the alias files.
    PavFio *fio = PavFioOpn(&spec, kPavFioBufferSize, 1, 0, nullptr, nullptr);
    // Ten bytes do not even hold the To line, so the dump fails with 8. The alias files may go
    // only after a complete dump, or a second try would have lost its attachments.
    FleFioTstWrtLmt(10);
    EXPECT_EQ(FleWegDmp(fio, doc_, nullptr, nullptr, true), 8);
    FleFioTstWrtLmt(-1);
    (void)PavFioCls(fio);  // the write failed above: only the stream goes
    EXPECT_TRUE(Calls().trashed.empty());

    WriteFileBytes(path, {});
    fio = PavFioOpn(&spec, kPavFioBufferSize, 1, 0, nullptr, nullptr);
    UInt32 headerBytes = 0, bodyBytes = 0;
    ASSERT_EQ(FleWegDmp(fio, doc_, &headerBytes, &bodyBytes, true), 0);
    EXPECT_EQ(PavFioCls(fio), noErr);
    EXPECT_EQ(Str(ReadFileBytes(path)), header + text);
    EXPECT_EQ(headerBytes, header.size());
    EXPECT_EQ(bodyBytes, text.size());
    EXPECT_EQ(Calls().trashed, std::vector<std::string>{FromPstr(alias.name)});

    // Analysis: the attached file's bytes; 8-bit text in a Latin body.
    WriteFileBytes(target, {'j', 'p', 'g'});
    // The dump trashed the alias, so a new one is made and its name is written into the record;
    // volume and folder are unchanged.
    ASSERT_EQ(FleAliNew(&alias, &dragged), 0);
    std::memcpy(record + 16, alias.name, size_t(alias.name[0]) + 1);
    DisposeHandle(static_cast<Handle>(body->objects->head->data));
    body->objects->head->data = H(std::string(reinterpret_cast<char *>(record), 80));
    FleWegOptChrSet(body, 1);
    UInt32 bytes = 0, charset = 0;
    Boolean eightBit = true;
    FleWegAna(doc_, &bytes, &eightBit, &charset);
    EXPECT_EQ(bytes, 3u);
    EXPECT_FALSE(eightBit);
    EXPECT_EQ(charset, 1u);
    DisposeHandle(body->text);
    body->text = H("caf\xE9");
    FleWegAna(doc_, &bytes, &eightBit, &charset);
    EXPECT_TRUE(eightBit);
}

TEST_F(DraftTest, ElementsAndOptions)
{
    ASSERT_EQ(FleWegNewCts(doc_, kWegBody, 0), 0);
    ASSERT_EQ(FleWegNewCts(doc_, kWegBody, 0), 0);
    EXPECT_EQ(PavLstCnt(doc_), 1u);
    ASSERT_EQ(FleWegNewTtl(doc_, 6, 1), 0);
    ASSERT_EQ(FleWegNewTtl(doc_, 90, 0), 0);  // a user header's title
    ASSERT_EQ(FleWegNewTtl(doc_, 0, 1), 0);
    PavLstSrt(doc_, FleWegSrt);
    std::vector<SInt16> kinds;
    for (PavLstEmt *l = doc_->head; l; l = l->next)
        kinds.push_back(static_cast<WegEmt *>(l->data)->kind);
    EXPECT_EQ(kinds, (std::vector<SInt16>{0, 6, 90, kWegBody}));
    EXPECT_EQ(HandleText(FleWegFndBid(doc_, 6)->text), "Subject:");
    EXPECT_EQ(HandleText(FleWegFndBid(doc_, 90)->text), "X-xxxxxx:");
    // One Subject title is no duplicate yet; the second one added below makes it so. Titles are
    // compared without regard to case.
    EXPECT_TRUE(FleWegIssDup(doc_, "SUBJECT:") == false);
    ASSERT_EQ(FleWegNewTtl(doc_, 6, 1), 0);
    EXPECT_TRUE(FleWegIssDup(doc_, "SUBJECT:"));

    WegEmt *body = FleWegFndBid(doc_, kWegBody);
    // Encodings run from 0 to 2; 3 and 0xFFFFFFFF read back as 0.
    struct Enc {
        UInt32 set, get;
    } const encs[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {0xFFFFFFFF, 0}};
    for (const auto &c : encs) {
        FleWegOptEncSet(body, c.set);
        EXPECT_EQ(FleWegOptEncGet(body), c.get);
    }
    EXPECT_EQ(FleWegOptEncGetMid(0), 2);
    EXPECT_EQ(FleWegOptEncGetMid(1), 3);
    EXPECT_EQ(FleWegOptEncGetMid(2), 6);
    EXPECT_EQ(FleWegOptEncGetMth(6), 2u);
    EXPECT_EQ(FleWegOptEncGetMth(3), 1u);
    EXPECT_EQ(FleWegOptEncGetMth(2), 0u);
    FleWegOptClmSet(body, -3);
    EXPECT_EQ(body->options.column, -3);
    EXPECT_EQ(FleWegOptClmGet(body), -3);
    FleWegOptFlgBitTgl(body, kWegFlgRpl, true);
    EXPECT_EQ(body->options.flags, 0x80000000u);
    FleWegOptFlgBitRev(body, kWegFlgCmp);
    EXPECT_TRUE(FleWegOptFlgBitTst(body, kWegFlgCmp));
    EXPECT_FALSE(FleWegOptFlgBitTst(nullptr, kWegFlgCmp));
    UInt16 mbx = 0;
    FleWegOptMbxSet(body, 0xFFFD);
    FleWegOptMbxGet(body, &mbx);
    EXPECT_EQ(mbx, 0xFFFD);
    EXPECT_EQ(FleWegOptChrGet(nullptr), 1u);
    UInt32 id = 0;
    // Slot 9 is taken for slot 1, where the id is read back.
    FleWegOptRfmSet(body, 9, 41);
    FleWegOptRfmGet(body, 1, &id);
    EXPECT_EQ(id, 41u);
    // The body ignores an account id and reads back 0; the From element below keeps it.
    FleWegOptAcoSet(body, 5);
    EXPECT_EQ(FleWegOptAcoGet(body), 0u);
    WegEmt *from = FleWegNew(kWegFrom, 0, 0);
    FleWegOptAcoSet(from, 5);
    EXPECT_EQ(FleWegOptAcoGet(from), 5u);
    FleWegFre(from);

    // The send job's copy carries the texts, objects and options, no view.
    body->text = H("text");
    AddObj(body, kWegObjPrm, "\x05");
    Weg *copy = nullptr;
    ASSERT_EQ(FleWegGenSchAll(&copy, doc_), 0);
    EXPECT_EQ(Describe(copy), Describe(doc_));
    WegEmt *copied = FleWegFndBid(copy, kWegBody);
    EXPECT_NE(copied->text, body->text);
    // The copy takes over the new handle, and the original's text stays as it was because the copy
    // has handles of its own.
    FleWegSetSchTxt(copied, H("rewritten"));
    EXPECT_EQ(HandleText(FleWegGetSchTxt(copied)), "rewritten");
    EXPECT_EQ(HandleText(body->text), "text");
    FleWegFreAll(copy);
}

}  // namespace

namespace {

TEST_F(DraftTest, SentDocumentMarksWhatItRepliedToAndForwarded)
{
    Toc *inbox = Table(kMbxIdnInbox);
    TocSmr *replied = Linked(inbox, "r@x", kSmrRplPnd);
    TocSmr *forwarded = Linked(inbox, "f@x", kSmrFwdPnd);
    WegEmt *body = Add(doc_, kWegBody, 0, "");
    FleWegOptRfmSet(body, 1, replied->smr_id);
    FleWegOptRfmSet(body, 2, forwarded->smr_id);
    // Applying the ids turns pending into done: the exact comparisons show that kSmrRplPnd and
    // kSmrFwdPnd are cleared as well.
    FleWegOptRfmApl(doc_, true);
    EXPECT_EQ(replied->flags, kSmrReplied);
    EXPECT_EQ(forwarded->flags, kSmrForwarded);
}

TEST_F(DraftTest, JapaneseTextChoosesTheJapaneseCharset)
{
    PrfGbl prf{};
    prf.charset = kPrfChrJpn;
    PrfGbl *saved = global_prf;
    global_prf = &prf;
    WegEmt *body = Add(doc_, kWegBody, 0, "plain");
    FleWegOptChrSet(body, 1);
    // The Japanese bytes are in the footer, so looking at the body alone would miss them; the
    // body's own charset, 1, is overruled by the answer 2. With that charset the text does not
    // count as 8-bit.
    Add(doc_, kWegFooter, 0, "\x93\xfa\x96\x7b");  // Shift_JIS
    UInt32 charset = 0;
    Boolean eightBit = true;
    FleWegAna(doc_, nullptr, &eightBit, &charset);
    EXPECT_EQ(charset, 2u);
    EXPECT_FALSE(eightBit);
    // Without the Japanese preference the same text is 8-bit Latin.
    prf.charset = kPrfChrLt1;
    FleWegAna(doc_, nullptr, &eightBit, &charset);
    EXPECT_EQ(charset, 1u);
    EXPECT_TRUE(eightBit);
    // prf is local, so the global must stop pointing at it before the test returns.
    global_prf = saved;
}

}  // namespace

namespace {

TEST_F(DraftTest, RebuildingTheDraftTableReadsTheDraftFolder)
{
    Sample(doc_);
    ASSERT_EQ(FleWegFioWrt(doc_, secs_, 11), 0);
    ASSERT_EQ(FleWegFioWrt(doc_, secs_ + 60, 12), 0);
    // A file of another type in the folder is no draft.
    WriteFileBytes(SpoolPath() + "/Drafts/notes.txt", {'x'});
    // The table is rebuilt through the buildDrafts hook. Its count is 2 and not 3 because
    // notes.txt was not created as a draft.
    ASSERT_EQ(FleTocGen(draft_, true), 0);
    EXPECT_EQ(draft_->count, 2u);
}

}  // namespace
