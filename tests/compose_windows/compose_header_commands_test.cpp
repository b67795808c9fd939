// The header commands of a compose window: headers added and deleted, From
// and Reply-To set from an account, signatures put in and taken out.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "compose_fixture.h"
#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_commands.h"
#include "compose_windows/compose_fields.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_from_account.h"
#include "compose_windows/compose_header_commands.h"
#include "compose_windows/compose_signature.h"
#include "compose_windows/compose_window.h"
#include "mail_store_fixture.h"
#include "platform/drag/drag.h"
#include "platform/host/host.h"
#include "shell/menu_commands.h"
#include "shell/window_base.h"
#include "store/draft_files.h"
#include "store/signatures.h"
#include "store/store_reports.h"
#include "store/templates.h"
#include "store/toc_lookups.h"

namespace {

WEReference View(const WegEmt *e) { return e ? static_cast<WEReference>(e->view) : nullptr; }

SInt32 Top(const WegEmt *e)
{
    LongRect r{};
    WEGetDestRect(&r, View(e));
    return r.top;
}

const WegEmt *Title(const Weg *doc, SInt16 kind)
{
    for (PavLstEmt *l = doc->head; l; l = l->next)
        if (const auto *e = static_cast<const WegEmt *>(l->data); e->isTitle && e->kind == kind)
            return e;
    return nullptr;
}

}  // namespace

class ComposeHeaders : public ComposeTest {
protected:
    void SetUp() override
    {
        ComposeTest::SetUp();
        plain_ = AddAccount("bperson@dom.ain", "B. Person");
        replying_ = AddAccount("ann@example.org", "Ann Example", "replies@example.org");
        FleAcoFlgSet(replying_, kAcoFlgRpl, true);
        bare_ = AddAccount("c@example.net", nullptr);
        for (const char *text : {"-- \rOne", "-- \rTwo"}) {
            Sig *sig = FleSigNew();
            ASSERT_NE(sig, nullptr);
            ASSERT_EQ(PtrAndHand(text, sig->text, SInt32(std::strlen(text))), noErr);
            EXPECT_EQ(PavLstCat(global_sig->list, sig, 0), 0);
        }
        ReportsClr();
    }
    WinWrtRfc *Rfc(WindowRef w) { return WinWrtGet(w); }
    WindowRef NewMessage()
    {
        WindowRef w = Compose(kTepNml, nullptr, "someone@example.com");
        EXPECT_NE(w, nullptr);
        if (w)
            WinDitSet(w, false);
        return w;
    }
    static std::set<int> KindSet(const Weg *doc)
    {
        const std::vector<int> k = Kinds(doc);
        return {k.begin(), k.end()};
    }
    Aco *plain_ = nullptr, *replying_ = nullptr, *bare_ = nullptr;
};

TEST_F(ComposeHeaders, EachAddCommandAddsItsTitleAndContentsAndActivatesThem)
{
    struct Case {
        UInt32 offset;
        SInt16 title;   // kind of the title added
        bool fixed;     // the title takes the read-only mark
        SInt16 active;  // the field that takes typing afterwards
    } cases[] = {
        {35, 0, true, 1},   {36, 2, true, 3},   {37, 4, true, 5},    {38, 6, true, 7},
        {39, 14, true, 15}, {40, 16, true, 17}, {41, 18, true, 19},  {42, 10, true, 11},
        {43, 44, true, 45}, {44, 56, true, 57}, {45, 58, false, 58},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offset);
        WindowRef w = NewMessage();
        ASSERT_NE(w, nullptr);
        Weg *doc = Rfc(w)->doc;
        // Remove the header first when the new message has it, so that every
        // command adds.
        if (FleWegFndBid(doc, SInt16(c.title + 1))) {
            WinWrtWegClkClk(w, FleWegFndBid(doc, SInt16(c.title + 1)));
            WinWrtTolHed(w, MnuCmdQut(kWrtHedDel), 0);
        }
        ASSERT_EQ(FleWegFndBid(doc, SInt16(c.title + 1)), nullptr);
        std::set<int> expect = KindSet(doc);
        expect.insert({c.title, c.title + 1});
        WinDitSet(w, false);
        WinWrtTolHed(w, MnuCmdQut(c.offset), 0);
        EXPECT_EQ(KindSet(doc), expect);
        EXPECT_EQ(Kinds(doc).size(), expect.size()) << "each kind once";
        const WegEmt *title = Title(doc, c.title);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->readOnly != 0, c.fixed);
        EXPECT_NE(View(FleWegFndBid(doc, SInt16(c.title + 1))), nullptr) << "laid out";
        ASSERT_NE(Rfc(w)->actFld, nullptr);
        EXPECT_EQ(Rfc(w)->actFld->kind, c.active);
        EXPECT_TRUE(WEIsActive(View(Rfc(w)->actFld)));
        EXPECT_TRUE(WinDitIss(w));
        EXPECT_EQ(Reports().count, 0u);
        if (!c.fixed) {
            EXPECT_EQ(FieldText(title), "X-xxxxxx:");
            // The next one of the user's own takes the next two kinds.
            WinWrtTolHed(w, MnuCmdQut(kWrtHedAddUsr), 0);
            EXPECT_NE(Title(doc, 60), nullptr);
            EXPECT_NE(FleWegFndBid(doc, 61), nullptr);
        }
    }
}

// The placeholder name of a header of the user's own is selected whole, so
// the name typed replaces it; the name is then checked as it is left.
TEST_F(ComposeHeaders, TheNameTypedForTheUsersOwnHeaderReplacesThePlaceholder)
{
    WindowRef w = NewMessage();
    ASSERT_NE(w, nullptr);
    Weg *doc = Rfc(w)->doc;
    WinWrtTolHed(w, MnuCmdQut(kWrtHedAddUsr), 0);
    const WegEmt *title = Title(doc, 58);
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(Rfc(w)->actFld, title);
    Type("X-Test:");
    EXPECT_EQ(FieldText(title), "X-Test:");
    WinWrtWegClkClk(w, FleWegFndBid(doc, kWegBody));
    EXPECT_EQ(FieldText(Title(doc, 58)), "X-Test:") << "a good name stays";
    EXPECT_EQ(Reports().count, 0u);
}

TEST_F(ComposeHeaders, AHeaderThereAlreadyIsOnlyActivated)
{
    WindowRef w = NewMessage();
    ASSERT_NE(w, nullptr);
    Weg *doc = Rfc(w)->doc;
    ASSERT_NE(FleWegFndBid(doc, kWegSubject), nullptr);
    const std::vector<int> before = Kinds(doc);
    WinWrtTolHed(w, MnuCmdQut(38), 0);
    EXPECT_EQ(Kinds(doc), before);
    EXPECT_EQ(Rfc(w)->actFld, FleWegFndBid(doc, kWegSubject));
}

TEST_F(ComposeHeaders, DeletingTakesTheActiveHeaderAndMovesTheFieldsBelowUp)
{
    WindowRef w = NewMessage();
    ASSERT_NE(w, nullptr);
    Weg *doc = Rfc(w)->doc;
    WinWrtTolHed(w, MnuCmdQut(36), 0);  // Cc, between To and Subject
    WegEmt *cc = FleWegFndBid(doc, 3);
    ASSERT_EQ(Rfc(w)->actFld, cc);
    // Two addresses on lines of their own, as a nickname's expansion or a
    // paste gives them (Return in a header moves on to the next field).
    Type("two,");
    Host()->setClipboardText("\nlines");
    WinWrtMnuEdt(w, MnuCmdQut(19));
    WegEmt *subject = FleWegFndBid(doc, kWegSubject);
    const SInt32 subjectTop = Top(subject), ccTop = Top(cc);
    ASSERT_GT(subjectTop, ccTop);
    WinDitSet(w, false);
    WinWrtTolHed(w, MnuCmdQut(kWrtHedDel), 0);
    EXPECT_EQ(FleWegFndBid(doc, 3), nullptr);
    EXPECT_EQ(Title(doc, 2), nullptr);
    EXPECT_EQ(Top(subject), ccTop) << "Subject moved up into Cc's place";
    EXPECT_EQ(Rfc(w)->actFld, FleWegFndBid(doc, kWegBody));
    EXPECT_TRUE(WEIsActive(View(Rfc(w)->actFld)));
    EXPECT_TRUE(WinDitIss(w));

    // A title of the user's own being edited goes with its contents, its
    // name unchecked.
    WinWrtTolHed(w, MnuCmdQut(kWrtHedAddUsr), 0);
    ASSERT_TRUE(Rfc(w)->actFld && Rfc(w)->actFld->isTitle);
    WinWrtTolHed(w, MnuCmdQut(kWrtHedDel), 0);
    EXPECT_EQ(Title(doc, 58), nullptr);
    EXPECT_EQ(FleWegFndBid(doc, 59), nullptr);
    EXPECT_EQ(Reports().count, 0u);

    // The body and the signature field are never deleted, and the command
    // on them leaves the window as it was.
    for (SInt16 kind : {kWegBody, kWegFooter}) {
        const std::vector<int> before = Kinds(doc);
        ASSERT_EQ(WinWrtTolHedDel(w, FleWegFndBid(doc, kind)), 0);
        EXPECT_EQ(Kinds(doc), before) << kind;
    }
    Rfc(w)->actFld = nullptr;
    WinWrtWegActAct(w, Rfc(w)->bdyFld);
    WinDitSet(w, false);
    const std::vector<int> before = Kinds(doc);
    WinWrtTolHed(w, MnuCmdQut(kWrtHedDel), 0);
    EXPECT_EQ(Kinds(doc), before);
    EXPECT_FALSE(WinDitIss(w));
}

TEST_F(ComposeHeaders, AnAccountSetsFromAndAddsFillsOrRemovesReplyTo)
{
    WindowRef w = NewMessage();
    ASSERT_NE(w, nullptr);
    Weg *doc = Rfc(w)->doc;
    WegEmt *from = FleWegFndBid(doc, kWegFrom);
    ASSERT_NE(from, nullptr);
    ASSERT_EQ(FleWegFndBid(doc, 15), nullptr) << "the first account sends no Reply-To";
    WinWrtWegClkClk(w, FleWegFndBid(doc, kWegSubject));

    struct Step {
        const char *what;
        Aco *account;
        const char *replyToBefore;  // text put into an existing Reply-To, or NULL
        std::string from;
        const char *replyTo;  // NULL: no Reply-To field afterwards
    } steps[] = {
        {"with the flag: Reply-To added and filled", replying_, nullptr, "ann@example.org (Ann Example)",
         "replies@example.org"},
        {"with the flag again: the typed Reply-To replaced", replying_, "typed@over.example",
         "ann@example.org (Ann Example)", "replies@example.org"},
        {"without the flag, no full name: Reply-To removed", bare_, nullptr, "c@example.net", nullptr},
        {"none: the first account", nullptr, nullptr, "bperson@dom.ain (B. Person)", nullptr},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        if (s.replyToBefore) {
            WegEmt *r = FleWegFndBid(doc, 15);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(WinWrtTolTxtRpl(r, s.replyToBefore, SInt32(std::strlen(s.replyToBefore))), 0);
        }
        WinDitSet(w, false);
        WinWrtTolHed(w, MnuCmdQut(kWrtHedFrm), reinterpret_cast<std::uintptr_t>(s.account));
        EXPECT_EQ(FieldText(from), s.from);
        const Aco *used = s.account ? s.account : plain_;
        EXPECT_EQ(FleWegOptAcoGet(from), FleAcoIdn(used));
        WegEmt *replyTo = FleWegFndBid(doc, 15);
        if (s.replyTo) {
            ASSERT_NE(replyTo, nullptr);
            EXPECT_EQ(FieldText(replyTo), s.replyTo);
            EXPECT_NE(View(replyTo), nullptr);
            ASSERT_NE(Title(doc, 14), nullptr);
            EXPECT_TRUE(Title(doc, 14)->readOnly);
        } else {
            EXPECT_EQ(replyTo, nullptr);
            EXPECT_EQ(Title(doc, 14), nullptr);
        }
        EXPECT_EQ(Rfc(w)->actFld, FleWegFndBid(doc, kWegSubject)) << "the noted field active again";
        EXPECT_TRUE(WinDitIss(w));
    }
    EXPECT_EQ(Reports().count, 0u);

    // An account without address, or a reference to no account of the list,
    // changes nothing but what the first account gives.
    Aco *empty = AddAccount("", "Nobody");
    WinDitSet(w, false);
    WinWrtTolFrm(w, empty);
    EXPECT_EQ(FieldText(from), "bperson@dom.ain (B. Person)");
    EXPECT_FALSE(WinDitIss(w));
}

TEST_F(ComposeHeaders, SignaturesReplaceTheFieldsTextAndPastTheLastRemoveIt)
{
    WindowRef w = NewMessage();
    ASSERT_NE(w, nullptr);
    Weg *doc = Rfc(w)->doc;
    WegEmt *sig = FleWegFndBid(doc, kWegFooter);
    ASSERT_NE(sig, nullptr);
    EXPECT_EQ(FieldText(sig), "-- \rOne");
    WinWrtWegClkClk(w, Rfc(w)->bdyFld);

    WinDitSet(w, false);
    WinWrtTolSig(w, 2);
    EXPECT_EQ(FieldText(FleWegFndBid(doc, kWegFooter)), "-- \rTwo");
    EXPECT_TRUE(WinDitIss(w));
    WERunInfo run{};
    WEGetRunInfo(5, &run, View(FleWegFndBid(doc, kWegFooter)));  // inside the text
    EXPECT_EQ(run.runStyle.tsColor.red, global_pf2->col_cmp[0].red);
    EXPECT_EQ(run.runStyle.tsColor.green, global_pf2->col_cmp[0].green);
    EXPECT_EQ(run.runStyle.tsColor.blue, global_pf2->col_cmp[0].blue);

    // Item 0 does nothing; past the last removes the field.
    WinDitSet(w, false);
    WinWrtTolSig(w, 0);
    EXPECT_FALSE(WinDitIss(w));
    WinWrtTolSig(w, 3);
    EXPECT_EQ(FleWegFndBid(doc, kWegFooter), nullptr);
    EXPECT_EQ(Rfc(w)->actFld, Rfc(w)->bdyFld);
    EXPECT_TRUE(WinDitIss(w));

    // Without the field, a signature adds it again.
    WinWrtTolSig(w, 1);
    sig = FleWegFndBid(doc, kWegFooter);
    ASSERT_NE(sig, nullptr);
    EXPECT_NE(View(sig), nullptr);
    EXPECT_EQ(FieldText(sig), "-- \rOne");
    EXPECT_EQ(Kinds(doc).back(), kWegFooter);

    // The signature field active when it goes: the body takes the caret at
    // its end.
    Rfc(w)->actFld = nullptr;
    sig->readOnly = 0;
    WEFeatureFlag(weFReadOnly, weBitClear, View(sig));
    WinWrtWegActAct(w, sig);
    WinWrtTolSig(w, 3);
    EXPECT_EQ(Rfc(w)->actFld, Rfc(w)->bdyFld);
    SInt32 s = -1, e = -1;
    WEGetSelection(&s, &e, View(Rfc(w)->bdyFld));
    EXPECT_EQ(s, WEGetTextLength(View(Rfc(w)->bdyFld)));
}

TEST_F(ComposeHeaders, AttachmentsInTheSignatureFieldStayThroughEverySignature)
{
    // A draft whose signature field holds an attached file after its text.
    const std::string alias = SpoolPath() + "/Temporary/sig.atc";
    Handle data = AttachedFile("sig.atc");
    ASSERT_NE(data, nullptr);
    Weg *doc = PavLstNew(0);
    ASSERT_EQ(FleTepIntSet(doc, kTepNml), 0);
    ASSERT_EQ(FleWegNewCts(doc, kWegFooter, 0), 0);
    WegEmt *footer = FleWegFndBid(doc, kWegFooter);
    ASSERT_EQ(PtrToHand("-- \rOld\r\x01", &footer->text, 9), noErr);
    footer->objects = PavLstNew(0);
    EXPECT_EQ(PavLstCat(footer->objects, data, kWegObjHfs), 0);
    TocSmr *smr = FleTocSmrNewWeg(drafts_);
    WinWrtOpn(kWrtModDrf, smr, doc, 1, nullptr);
    WindowRef w = WinWrtFnd(kWrtModDrf, smr, nullptr);
    ASSERT_NE(w, nullptr);
    Pump();

    WinWrtTolSig(w, 2);
    footer = FleWegFndBid(doc, kWegFooter);
    ASSERT_NE(footer, nullptr);
    std::string text = FieldText(footer);
    EXPECT_EQ(text.substr(0, 8), "-- \rTwo\r") << "the signature, then the attachment after a return";
    EXPECT_EQ(text.size(), 9u);
    EXPECT_TRUE(FleWegHasObj(footer));

    WinWrtTolSig(w, 3);
    footer = FleWegFndBid(doc, kWegFooter);
    ASSERT_NE(footer, nullptr) << "kept for its attachment";
    EXPECT_EQ(FieldText(footer).size(), 1u) << "only the attachment is left";
    EXPECT_TRUE(FleWegHasObj(footer));
    EXPECT_TRUE(PathExists(alias));
    Rfc(w)->clsNoAsk = 1;
    WinWrtCls_fre(w);
    Rfc(w)->rfc.close(w);
}
