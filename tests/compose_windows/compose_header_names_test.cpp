// Names typed for headers of the user's own: checked when the name's field is
// left, refused with the kept name put back, or turned into a header the
// program knows.
#include <gtest/gtest.h>

#include <string>

#include "compose_fixture.h"
#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_header_commands.h"
#include "compose_windows/compose_header_names.h"
#include "compose_windows/compose_saving.h"
#include "compose_windows/compose_sending.h"
#include "compose_windows/compose_window.h"
#include "foundation/error_codes.h"
#include "mail_store_fixture.h"
#include "shell/menu_commands.h"
#include "store/draft_files.h"
#include "store/header_names.h"
#include "store/store_reports.h"
#include "store/templates.h"

namespace {

WEReference View(const WegEmt *e) { return e ? static_cast<WEReference>(e->view) : nullptr; }

// Types a name over the whole text of a field's instance, as bytes.
void Retype(WegEmt *field, const std::string &name)
{
    WEReference we = View(field);
    WESetSelection(0, WEGetTextLength(we), we);
    EXPECT_EQ(WEInsert(name.data(), SInt32(name.size()), nullptr, nullptr, we), noErr);
}

}  // namespace

class ComposeHeaderNames : public ComposeTest {
protected:
    void SetUp() override
    {
        ComposeTest::SetUp();
        AddAccount("bperson@dom.ain", "B. Person");
        ReportsClr();
    }
    // A new message with a header of the user's own added, its name field
    // active.
    WindowRef WithUserHeader(WegEmt **title)
    {
        WindowRef w = Compose(kTepNml, nullptr, "someone@example.com");
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        WinWrtTolHed(w, MnuCmdQut(kWrtHedAddUsr), 0);
        *title = WinWrtGet(w)->actFld;
        EXPECT_TRUE(*title && (*title)->isTitle && (*title)->kind == 58);
        return w;
    }
};

TEST_F(ComposeHeaderNames, ANameIsCheckedWhenItsFieldIsLeft)
{
    struct Case {
        std::string name;
        SInt16 error;      // 0: accepted
        SInt16 kind;       // the title's kind afterwards
        bool fixed;        // the title took the read-only mark
        std::string text;  // the title's text afterwards
    } cases[] = {
        {"Keywords:", 0, 30, true, "Keywords:"},
        {"x-priority:", 0, 44, true, "x-priority:"},
        {"X-Mood:", 0, 58, false, "X-Mood:"},
        {"Date:", kErrHeaderOwn, 58, false, "X-xxxxxx:"},
        {"Message-ID:", kErrHeaderOwn, 58, false, "X-xxxxxx:"},
        {"Subject:", kErrHeaderTwice, 58, false, "X-xxxxxx:"},
        {"subJECT:", kErrHeaderTwice, 58, false, "X-xxxxxx:"},
        {"X-Mood", kErrHeaderName, 58, false, "X-xxxxxx:"},
        {":", kErrHeaderName, 58, false, "X-xxxxxx:"},
        {"", kErrHeaderName, 58, false, "X-xxxxxx:"},
        // Bytes that would break the header block the name goes into.
        {"X-A\rB:", kErrHeaderName, 58, false, "X-xxxxxx:"},
        {"X A:", kErrHeaderName, 58, false, "X-xxxxxx:"},
        {"X-\tA:", kErrHeaderName, 58, false, "X-xxxxxx:"},
        {"X-Caf\x8E:", kErrHeaderName, 58, false, "X-xxxxxx:"},
        {"X:A:", kErrHeaderName, 58, false, "X-xxxxxx:"},
        {std::string(254, 'X').replace(253, 1, ":"), 0, 58, false, std::string(254, 'X').replace(253, 1, ":")},
        {std::string(255, 'X').replace(254, 1, ":"), kErrHeaderName, 58, false, "X-xxxxxx:"},
        // The old attachments header stays a header of the user's own.
        {"X-Attachments:", 0, 58, false, "X-Attachments:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReportsClr();
        WegEmt *title = nullptr;
        WindowRef w = WithUserHeader(&title);
        ASSERT_NE(w, nullptr);
        WegEmt *contents = FleWegFndBid(WinWrtGet(w)->doc, 59);
        ASSERT_NE(contents, nullptr);
        Retype(title, c.name);
        WinWrtWegClkClk(w, WinWrtGet(w)->bdyFld);
        if (c.error) {
            EXPECT_EQ(Reports().count, 1u);
            EXPECT_EQ(Reports().code, c.error);
            EXPECT_EQ(Reports().kind, kDlgInfKndCau);
            EXPECT_EQ(Reports().param, c.name.substr(0, 255));
        } else {
            EXPECT_EQ(Reports().count, 0u);
        }
        EXPECT_EQ(FieldText(title), c.text);
        EXPECT_EQ(title->kind, c.kind);
        EXPECT_EQ(contents->kind, c.kind + 1);
        EXPECT_EQ(title->readOnly != 0, c.fixed);
        EXPECT_EQ(WEFeatureFlag(weFReadOnly, weBitTest, View(title)) > 0, c.fixed);
        // Still in kind order, every field laid out.
        int last = -1;
        for (PavLstEmt *l = WinWrtGet(w)->doc->head; l; l = l->next) {
            const auto *e = static_cast<const WegEmt *>(l->data);
            EXPECT_GT(e->kind, last);
            EXPECT_NE(View(e), nullptr);
            last = e->kind;
        }
        EXPECT_EQ(WinWrtGet(w)->actFld, WinWrtGet(w)->bdyFld);
        EXPECT_EQ(WinWrtGet(w)->hdrNamSav, nullptr);
    }
}

TEST_F(ComposeHeaderNames, ARefusedNameGivesBackTheOneKeptWhenTheFieldWasEntered)
{
    WegEmt *title = nullptr;
    WindowRef w = WithUserHeader(&title);
    ASSERT_NE(w, nullptr);
    Retype(title, "X-First:");
    WinWrtWegClkClk(w, WinWrtGet(w)->bdyFld);
    ASSERT_EQ(Reports().count, 0u);
    // Entered again: the name is kept; a bad one typed gives it back.
    WinWrtWegClkClk(w, title);
    ASSERT_NE(WinWrtGet(w)->hdrNamSav, nullptr);
    Retype(title, "X First:");
    WinWrtWegClkClk(w, WinWrtGet(w)->bdyFld);
    EXPECT_EQ(Reports().code, kErrHeaderName);
    EXPECT_EQ(FieldText(title), "X-First:");
    // A second header of the user's own may not take the first one's name.
    WinWrtTolHed(w, MnuCmdQut(kWrtHedAddUsr), 0);
    WegEmt *second = WinWrtGet(w)->actFld;
    ASSERT_TRUE(second && second->kind == 60);
    Retype(second, "x-first:");
    ReportsClr();
    WinWrtWegClkClk(w, WinWrtGet(w)->bdyFld);
    EXPECT_EQ(Reports().code, kErrHeaderTwice);
    EXPECT_EQ(FieldText(second), "X-xxxxxx:");
    // Without a kept name the placeholder comes back.
    WinWrtTolHedAddUsrRst(w, second);
    EXPECT_EQ(FieldText(second), "X-xxxxxx:");
}

TEST_F(ComposeHeaderNames, TheCheckAloneAnswersForAnyDocument)
{
    Weg *doc = PavLstNew(0);
    ASSERT_EQ(FleWegNewTtl(doc, 6, 1), 0);  // Subject:
    SInt16 known = 0;
    EXPECT_EQ(WinWrtTolHedNamChk(doc, "Keywords:", &known), 0);
    EXPECT_EQ(known, 15);
    EXPECT_EQ(WinWrtTolHedNamChk(doc, "X-Own:", &known), 0);
    EXPECT_EQ(known, kHrpNone);
    // One title reading the name is the field itself; two are a second one.
    EXPECT_EQ(WinWrtTolHedNamChk(doc, "Subject:", &known), 0);
    ASSERT_EQ(FleWegNewTtl(doc, 58, 0), 0);
    WegEmt *user = static_cast<WegEmt *>(doc->tail->data);
    SetHandleSize(user->text, 0);
    ASSERT_EQ(PtrAndHand("SUBJECT:", user->text, 8), noErr);
    EXPECT_EQ(WinWrtTolHedNamChk(doc, "SUBJECT:", &known), kErrHeaderTwice);
    EXPECT_EQ(WinWrtTolHedNamChk(doc, "From:", &known), kErrHeaderOwn);
    EXPECT_EQ(WinWrtTolHedNamChk(doc, "X-\x7F:", &known), kErrHeaderName);
    FleWegFreAll(doc);
}

TEST_F(ComposeHeaderNames, ANameStillBeingTypedIsCheckedBeforeTheDraftLeavesTheWindow)
{
    WegEmt *title = nullptr;
    WindowRef w = WithUserHeader(&title);
    ASSERT_NE(w, nullptr);
    TocSmr *smr = WinWrtGet(w)->smr;
    for (SInt16 id : {kWrtBtnNow, kWrtBtnLat, kWrtBtnKep}) {
        SCOPED_TRACE(id);
        ReportsClr();
        Retype(title, "X-A\rB:");
        EXPECT_EQ(WinWrtConBtn(w, id), kErrHeaderName);
        EXPECT_EQ(Reports().code, kErrHeaderName);
        EXPECT_EQ(FieldText(title), "X-xxxxxx:");
        EXPECT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr), w) << "nothing sent, queued or kept";
        EXPECT_EQ(drafts_->count, 0u);
    }
    // A good name checked so becomes the one to come back to.
    Retype(title, "X-Good:");
    EXPECT_EQ(WinWrtTolHedAddUsrChk(w), 0);
    Retype(title, "X Bad:");
    EXPECT_EQ(WinWrtTolHedAddUsrChk(w), kErrHeaderName);
    EXPECT_EQ(FieldText(title), "X-Good:");
    // A good name goes with the draft.
    ReportsClr();
    ASSERT_EQ(WinWrtConBtn(w, kWrtBtnKep), 0);
    EXPECT_EQ(Reports().count, 0u);
    EXPECT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr), nullptr);
    Weg *back = PavLstNew(0);
    ASSERT_EQ(FleWegFioRed(back, smr->secs, smr->dSecs), 0);
    EXPECT_EQ(Text(back, 58), "X-Good:");
    FleWegFreAll(back);
    while (drafts_->tree && drafts_->tree->head)
        WinWrtTolDelToc(drafts_->tree->head, 1);
}

TEST_F(ComposeHeaderNames, SavingWhileANameIsTypedKeepsTheCheckedName)
{
    WegEmt *title = nullptr;
    WindowRef w = WithUserHeader(&title);
    ASSERT_NE(w, nullptr);
    TocSmr *smr = WinWrtGet(w)->smr;
    Retype(title, "X Bad:");
    WinDitSet(w, true);
    ReportsClr();
    ASSERT_EQ(WinWrtMnuFleSav(w), 0);
    EXPECT_EQ(Reports().code, kErrHeaderName);
    Weg *back = PavLstNew(0);
    ASSERT_EQ(FleWegFioRed(back, smr->secs, smr->dSecs), 0);
    EXPECT_EQ(Text(back, 58), "X-xxxxxx:") << "the refused name never reaches the draft file";
    FleWegFreAll(back);
    WinDitSet(w, false);
    WinWrtCls(w);
    while (drafts_->tree && drafts_->tree->head)
        WinWrtTolDelToc(drafts_->tree->head, 1);
}
