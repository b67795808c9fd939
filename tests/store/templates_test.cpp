// Templates: the four standard files made on a fresh spool and remade only
// when missing, their contents, the Finder flags that record the kind, the
// reading of an old body without charset, the reset of a standard template
// (also of a shown body), new user template names and the Finder request.
#include "store/templates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document_fixture.h"
#include "foundation/error_codes.h"
#include "store/file_fields.h"
#include "store/shell_services.h"
#include "store/spool_folder.h"
#include "store/template_parameters.h"

namespace {

// The tests first let FleTepInt fill the System folder, then use Read to load one template into
// doc_. SystemPath reaches the same files by plain path, so their bytes can be compared without
// going through the template reader.
class TemplatesTest : public DocumentTest {
protected:
    std::string SystemPath(const char *name) const { return SpoolPath() + "/Templates/System/" + name; }
    static FSSpec Spec(SInt16 kind)
    {
        FSSpec spec;
        // EXPECT, not ASSERT, because the helper returns a value and gtest's ASSERT macros need a
        // void function. Flags does the same.
        EXPECT_TRUE(FleTepSpc(kind, &spec));
        return spec;
    }
    static UInt16 Flags(const FSSpec &spec)
    {
        FInfo info{};
        EXPECT_EQ(FSpGetFInfo(&spec, &info), noErr);
        return info.fdFlags;
    }
    // Swaps doc_ for an empty list before reading, so nothing of an earlier template mixes in. An
    // element pointer taken from the old doc_ is dead afterwards and must be looked up again. A
    // failed ASSERT here leaves only Read, not the test that called it.
    void Read(SInt16 kind)
    {
        FleWegFreAll(doc_);
        doc_ = PavLstNew(0);
        const FSSpec spec = Spec(kind);
        ASSERT_EQ(FleTepFioRed(doc_, &spec), 0);
    }
};

TEST_F(TemplatesTest, AFreshSpoolGetsTheFourWithTheirKindsFlags)
{
    ASSERT_EQ(FleTepInt(), 0);
    struct Case {
        SInt16 kind;
        const char *name;
        UInt16 flags;
    } const cases[] = {{kTepNml, "NewMessage", 0},
                       {kTepRpl, "Reply", kTepFdrRpl},
                       {kTepRpa, "ReplyToAll", kTepFdrRpl},
                       {kTepFwd, "Forward", kTepFdrFwd}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> bytes = ReadFileBytes(SystemPath(c.name));
        // Must stop the test on failure: the range of 12 bytes below would otherwise run past the
        // end of a short file.
        ASSERT_GE(bytes.size(), 16u);
        // Version 2, then both stamps 0.
        EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 12),
                  (std::vector<unsigned char>{0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
        const FSSpec spec = Spec(c.kind);
        // Only the two kind bits are compared, so other Finder flags don't matter. Reply and
        // ReplyToAll share kTepFdrRpl, so the flags alone don't tell these two apart.
        EXPECT_EQ(Flags(spec) & (kTepFdrRpl | kTepFdrFwd), c.flags);
        FInfo info{};
        ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
        EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("Wegs"));
        EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE("Qvut"));
    }
}

TEST_F(TemplatesTest, OnlyTheMissingOneIsRemade)
{
    ASSERT_EQ(FleTepInt(), 0);
    // The user's own edit of NewMessage.
    Read(kTepNml);
    WegEmt *to = FleWegFndBid(doc_, kWegTo);
    ASSERT_NE(to, nullptr);
    ASSERT_EQ(FleWegTxtCat(to, "boss@example.org", 16), 0);
    const FSSpec nml = Spec(kTepNml);
    ASSERT_EQ(FleTepFioWrt(doc_, &nml), 0);
    // Both snapshots are taken after the edit and before the second FleTepInt. NewMessage shows
    // that an edited template is not put back to its default, Forward that an untouched one keeps
    // its bytes.
    const std::vector<unsigned char> edited = ReadFileBytes(SystemPath("NewMessage"));
    const std::vector<unsigned char> forward = ReadFileBytes(SystemPath("Forward"));
    ASSERT_EQ(std::remove(SystemPath("Reply").c_str()), 0);

    ASSERT_EQ(FleTepInt(), 0);
    EXPECT_TRUE(PathExists(SystemPath("Reply")));
    EXPECT_EQ(ReadFileBytes(SystemPath("NewMessage")), edited);
    EXPECT_EQ(ReadFileBytes(SystemPath("Forward")), forward);
    Read(kTepNml);
    EXPECT_EQ(Text(doc_, kWegTo), "boss@example.org");
}

TEST_F(TemplatesTest, TheDefaultContentsOfEachKind)
{
    ASSERT_EQ(FleTepInt(), 0);
    Read(kTepRpl);
    // Kinds come in pairs, a title and then its contents under the next odd number, as with 58 and
    // 59 in the reset test. The Codes checks below therefore look at odd numbers and the body.
    EXPECT_EQ(Kinds(doc_), (std::vector<int>{0, 1, 2, 3, 6, 7, 16, 17, 18, 19, kWegBody}));
    EXPECT_EQ(Codes(doc_, 1), (std::vector<int>{kWeePrmRplAdr}));
    // A plain reply has no parameter in field 3; ReplyToAll below has kWeePrmToCcWom there.
    EXPECT_EQ(Codes(doc_, 3), (std::vector<int>{}));
    EXPECT_EQ(Codes(doc_, 7), (std::vector<int>{kWeePrmSbjRe}));
    EXPECT_EQ(Codes(doc_, 17), (std::vector<int>{kWeePrmMid}));
    EXPECT_EQ(Codes(doc_, 19), (std::vector<int>{kWeePrmRef, kWeePrmMid}));
    EXPECT_EQ(Codes(doc_, kWegBody), (std::vector<int>{kWeePrmFrmNam, kWeePrmBdyQuo}));
    // Each \x01 in the text holds the place of one parameter, in the order of Codes: the one
    // before " wrote:" is kWeePrmFrmNam, the last one kWeePrmBdyQuo. Text and codes must change
    // together.
    EXPECT_EQ(Text(doc_, kWegBody), "\r\x01 wrote:\r\x01");
    const WegEmt *body = FleWegFndBid(doc_, kWegBody);
    EXPECT_EQ(FleWegOptClmGet(body), 72);
    EXPECT_EQ(FleWegOptSizGet(body), 0u);
    EXPECT_TRUE(FleWegOptFlgBitTst(body, kWegFlgRpl));
    EXPECT_FALSE(FleWegOptFlgBitTst(body, kWegFlgFwd));

    Read(kTepRpa);
    EXPECT_EQ(Codes(doc_, 3), (std::vector<int>{kWeePrmToCcWom}));

    Read(kTepFwd);
    EXPECT_EQ(Kinds(doc_), (std::vector<int>{0, 1, 2, 3, 6, 7, kWegBody}));
    EXPECT_EQ(Text(doc_, 7), "Fwd: \x01");
    // Seven codes for the seven \x01 marks in the text below; the last, kWeePrmBdy, stands between
    // the two dashed lines.
    EXPECT_EQ(Codes(doc_, kWegBody),
              (std::vector<int>{kWeePrmTo, kWeePrmCc, kWeePrmSbj, kWeePrmFrm, kWeePrmDat, kWeePrmMid, kWeePrmBdy}));
    EXPECT_EQ(Text(doc_, kWegBody), "------- Forwarded Message\rTo: \x01\rCc: \x01\rSubject: \x01\rFrom: \x01\rDate: "
                                    "\x01\rMessage-ID: \x01\r\r\x01\r------- End of Forwarded Message");

    Read(kTepNml);
    EXPECT_EQ(Kinds(doc_), (std::vector<int>{0, 1, 2, 3, 6, 7, kWegBody}));
    EXPECT_EQ(Text(doc_, kWegBody), "");
}

TEST_F(TemplatesTest, TheFinderFlagsFollowTheKindAndAFailedWriteKeepsThem)
{
    ASSERT_EQ(FleTepInt(), 0);
    const FSSpec spec = Spec(kTepFwd);
    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    info.fdFlags |= 0x0100;  // a flag of someone else's stays
    ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);
    Read(kTepFwd);
    WegEmt *body = FleWegFndBid(doc_, kWegBody);
    // Swaps the kind bits on the body of the Forward file. The Finder flags after the write follow
    // these bits, not the file's name, so kTepFdrFwd gives way to kTepFdrRpl while the foreign
    // 0x0100 stays.
    FleWegOptFlgBitTgl(body, kWegFlgRpl, true);
    FleWegOptFlgBitTgl(body, kWegFlgFwd, false);
    ASSERT_EQ(FleTepFioWrt(doc_, &spec), 0);
    EXPECT_EQ(Flags(spec), 0x0100 | kTepFdrRpl);

    FleWegOptFlgBitTgl(body, kWegFlgRpl, false);
    const std::vector<unsigned char> before = ReadFileBytes(SystemPath("Forward"));
    // The limit makes the next write fail. The body now has neither kind bit, so flags set in
    // spite of the failure would show up as 0x0100 alone. The limit has to be lifted with -1
    // before the last write, which must succeed.
    FleFioTstWrtLmt(20);
    EXPECT_NE(FleTepFioWrt(doc_, &spec), 0);
    FleFioTstWrtLmt(-1);
    EXPECT_EQ(Flags(spec), 0x0100 | kTepFdrRpl);
    EXPECT_EQ(ReadFileBytes(SystemPath("Forward")), before);

    ASSERT_EQ(FleTepFioWrt(doc_, &spec), 0);
    EXPECT_EQ(Flags(spec), 0x0100);
}

TEST_F(TemplatesTest, ABodyWithoutCharsetReadsWithTheSystemScripts)
{
    ASSERT_EQ(FleTepInt(), 0);
    Read(kTepNml);
    WegEmt *body = FleWegFndBid(doc_, kWegBody);
    const UInt32 system = FleWegOptChrGet(body);
    EXPECT_NE(system, 0u);
    // Stores a body with charset 0, as an old file has it. The reader must then fill in the same
    // value that the fresh template had, which is why it was saved above.
    FleWegOptChrSet(body, 0);
    const FSSpec spec = Spec(kTepNml);
    ASSERT_EQ(FleTepFioWrt(doc_, &spec), 0);
    Read(kTepNml);
    EXPECT_EQ(FleWegOptChrGet(FleWegFndBid(doc_, kWegBody)), system);
}

TEST_F(TemplatesTest, ResetRestoresTheDefaultsOfItsKind)
{
    ASSERT_EQ(FleTepInt(), 0);
    Read(kTepFwd);
    // The expected state comes from the fresh template itself, so this test needs no change when
    // the default wording does.
    const std::vector<int> kinds = Kinds(doc_);
    const std::string body = Text(doc_, kWegBody);
    ASSERT_EQ(FleWegNewTtl(doc_, 58, 0), 0);  // a header of the user's own
    ASSERT_EQ(FleWegNewCts(doc_, 59, 0), 0);
    FleWegDel(doc_, nullptr, 2);
    WegEmt *b = FleWegFndBid(doc_, kWegBody);
    ASSERT_EQ(FleWegTxtCat(b, "typed", 5), 0);
    ASSERT_EQ(FleTepRst(doc_, kTepFwd), 0);
    EXPECT_EQ(Kinds(doc_), kinds);
    EXPECT_EQ(Text(doc_, kWegBody), body);
    EXPECT_EQ(Codes(doc_, kWegBody).size(), 7u);
    EXPECT_TRUE(FleWegOptFlgBitTst(FleWegFndBid(doc_, kWegBody), kWegFlgFwd));
}

TEST_F(TemplatesTest, ResettingAShownBodyDisposesOfItsView)
{
    // Put in place before a body gets a view, since the reset has to dispose of that view through
    // it.
    StandInViewIns();
    ASSERT_EQ(FleTepInt(), 0);
    Read(kTepRpl);
    WegEmt *b = FleWegFndBid(doc_, kWegBody);
    // The window shows the body: its view holds the text and the objects.
    StandInView view;
    // The text handle and the object handles move to the view, and the body's own fields are
    // cleared so that nothing has two owners. Freeing the list leaves the handles alive; the test
    // disposes of them at its end.
    view.text = b->text;
    b->text = nullptr;
    for (PavLstEmt *o = b->objects->head; o; o = o->next)
        view.objects.push_back({OSType(o->flags), static_cast<Handle>(o->data)});
    PavLstFre(b->objects, PavLstFreEmt, 0);
    b->objects = nullptr;
    b->view = &view;
    ASSERT_EQ(FleTepRst(doc_, kTepRpl), 0);
    EXPECT_TRUE(view.freed);
    // Looked up again after the reset instead of trusting the old pointer.
    b = FleWegFndBid(doc_, kWegBody);
    EXPECT_EQ(b->view, nullptr);
    EXPECT_EQ(Text(doc_, kWegBody), "\r\x01 wrote:\r\x01");
    EXPECT_EQ(Codes(doc_, kWegBody), (std::vector<int>{kWeePrmFrmNam, kWeePrmBdyQuo}));
    DisposeHandle(view.text);
    for (auto &o : view.objects)
        DisposeHandle(o.second);
}

TEST_F(TemplatesTest, NewUserTemplateNames)
{
    WriteFileBytes(SpoolPath() + "/Templates/Taken", {1});
    // Colons, slashes and control characters are dropped first and the rest is judged afterwards:
    // ":.:.:" becomes ".." and is refused, while "../Taken" becomes "..Taken", which is neither a
    // dot name nor the taken one. The literal is split after \x1F because the c would otherwise be
    // read as one more hex digit.
    struct Case {
        const char *typed;
        SInt16 result;
        const char *name;
    } const cases[] = {
        {"Weekly: report", 0, "Weekly report"},
        {"a/b\x01\x1F"
         "c",
         0, "abc"},
        {"..", kErrCreate, ""},
        {".", kErrCreate, ""},
        {":.:.:", kErrCreate, ""},
        {"._hidden", kErrCreate, ""},
        {"::", kErrCreate, ""},
        {"Taken", kErrNameUsed, ""},
        {"../Taken", 0, "..Taken"},
    };
    for (const auto &c : cases) {
        FSSpec spec{};
        EXPECT_EQ(FleTepNewSpc(Pstr(c.typed).data(), &spec), c.result) << c.typed;
        if (c.result == 0) {
            EXPECT_EQ(FromPstr(spec.name), c.name);
            EXPECT_EQ(spec.parID, global_fle->dirTemplates);
        }
    }
    FSSpec spec{};
    ASSERT_EQ(FleTepNewSpc(Pstr(std::string(80, 'x')).data(), &spec), 0);
    // The length byte: 80 characters are cut to 31, the longest file name HFS allows, without an
    // error.
    EXPECT_EQ(spec.name[0], 31);
}

// The hook is a plain function without a context argument, so the folder it receives is kept in a
// variable outside the test.
FSSpec shown_folder;
SInt16 RecordFolder(const FSSpec *folder)
{
    shown_folder = *folder;
    return 0;
}

TEST_F(TemplatesTest, TheTemplatesFolderIsShownThroughTheShell)
{
    EXPECT_EQ(FleTepFdr(), fnfErr);
    global_shl_hok.fdrOpn = RecordFolder;
    EXPECT_EQ(FleTepFdr(), 0);
    // The hook table is global; left set, the hook would also answer in later tests.
    global_shl_hok.fdrOpn = nullptr;
    EXPECT_EQ(FromPstr(shown_folder.name), "Templates");
    EXPECT_EQ(shown_folder.parID, global_fle->dirSpool);
}

}  // namespace
