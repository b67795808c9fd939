// The compose window's sending actions: send now, send later, keep as draft
// and delete, by call and by a click on the drawn buttons, and a save that
// fails stopping them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compose_fixture.h"
#include "compose_windows/compose_chrome.h"
#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_commands.h"
#include "compose_windows/compose_saving.h"
#include "compose_windows/compose_sending.h"
#include "compose_windows/compose_window.h"
#include "dialog_script.h"
#include "platform/system/bits.h"
#include "shell/modal_dialogs.h"
#include "shell/question_dialogs.h"
#include "shell/toolbox_wrappers.h"
#include "mail_store_fixture.h"
#include "shell/job_stand_ins.h"
#include "shell/menu_commands.h"
#include "shell/window_base.h"
#include "store/draft_files.h"
#include "store/store_reports.h"
#include "store/templates.h"
#include "store/toc_lookups.h"
#include "tests/platform/events/host_script.h"

namespace hs = host_script;
namespace ds = dialog_script;

namespace {

// The message the tests receive and then answer with a kTepRpl window. It is addressed to the
// account SetUp adds, and the empty line before the last one parts the headers from the body.
const char kPlain[] = "From: Ann Example <ann@example.org>\r\n"
                      "To: B. Person <bperson@dom.ain>\r\n"
                      "Subject: Lunch on Friday\r\n"
                      "Message-ID: <lunch.2@example.org>\r\n"
                      "Date: Tue, 15 Dec 2026 10:00:00 +0000\r\n"
                      "\r\n"
                      "Shall we meet at noon?\r\n";

// The summaries handed to the send job by the stand-in below.
std::vector<const TocSmr *> &Sent()
{
    // One list for the whole run, so it outlives each test: SetUp empties it, and the tests that
    // open several windows empty it again for each one. It holds bare pointers into the Draft
    // table, which Finish empties, so an entry left from an earlier case must not be followed.
    static std::vector<const TocSmr *> sent;
    return sent;
}

// Takes the place of the send job. It notes which summaries were handed over and sends nothing, so
// a draft sent now stays in the Draft table and its window stays open for the checks.
WindowRef RecordSending(PavLst *list)
{
    // The pointers are copied out before the list is freed. The tests go on reading the summaries
    // after the action, so only the list may go here.
    for (PavLstEmt *l = list->head; l; l = l->next)
        Sent().push_back(static_cast<const TocSmr *>(l->data));
    PavLstFre(list, PavLstFreEmt, 0);
    return nullptr;
}

}  // namespace

// Puts RecordSending in as the send job for each test and clears both logs, so that a test sees
// just the calls its own actions made.
class ComposeSending : public ComposeTest {
protected:
    void SetUp() override
    {
        ComposeTest::SetUp();
        AddAccount("bperson@dom.ain", "B. Person");
        Sent().clear();
        CmdCalClr();
        CmdSndSelSet(RecordSending);
        ASSERT_NE(Table(kMbxIdnTrash), nullptr);  // where deleted drafts go
    }
    void TearDown() override
    {
        // The recorder comes out before the base class tears down, so no later fixture hands its
        // drafts to it.
        CmdSndSelSet(nullptr);
        ComposeTest::TearDown();
    }
    // Closes a window left open without questions and empties the Draft table.
    void Finish(WindowRef w, const TocSmr *smr)
    {
        // The action under test may already have closed the window, and then w points at nothing
        // usable. The window is therefore looked up by its summary, and w is only compared until
        // the lookup has confirmed it.
        if (WinWrtFnd(kWrtModDrf, const_cast<TocSmr *>(smr), nullptr) == w) {
            WinWrtRfc *rfc = WinWrtGet(w);
            rfc->clsNoAsk = 1;
            WinWrtCls_fre(w);
            rfc->rfc.close(w);
        }
        // Each pass deletes the head, so the loop ends only because the deletion takes that entry
        // out of the tree. Later cases expect exactly one draft in the table, and a leftover would
        // make them count two.
        while (drafts_->tree && drafts_->tree->head)
            WinWrtTolDelToc(drafts_->tree->head, 1);
    }
};

TEST_F(ComposeSending, EachActionSavesTheDraftThenSendsQueuesKeepsOrTrashesIt)
{
    const TocSmr *msg = Receive(kPlain);
    ASSERT_NE(msg, nullptr);
    // In the two "may have arrived" rows the mark goes when the draft is queued again and stays
    // when it is merely kept: send later turns unsure into queued, while keep as draft leaves
    // unsure set.
    struct Case {
        const char *what;
        SInt16 id;
        bool queuedBefore;
        bool queuedAfter;
        bool closed;
        size_t sent;       // summaries handed to the send job
        size_t trashCall;  // drafts handed to the Trash job
        bool unsureBefore = false;  // marked as a message that may have arrived
        bool unsureAfter = false;
    } cases[] = {
        {"send now", kWrtBtnNow, false, false, false, 1, 0},
        {"send later", kWrtBtnLat, false, true, true, 0, 0},
        {"send later, already queued", kWrtBtnLat, true, true, true, 0, 0},
        {"keep as draft", kWrtBtnKep, true, false, true, 0, 0},
        {"send later, may have arrived", kWrtBtnLat, false, true, true, 0, 0, true, false},
        {"keep as draft, may have arrived", kWrtBtnKep, false, false, true, 0, 0, true, true},
        {"delete", kWrtBtnDel, false, false, false, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Sent().clear();
        CmdCalClr();
        WindowRef w = Compose(kTepRpl, msg);
        ASSERT_NE(w, nullptr);
        WinWrtRfc *rfc = WinWrtGet(w);
        // The summary is fetched before the action because the window's record may be gone
        // afterwards, while the summary lives on in the Draft table.
        TocSmr *smr = rfc->smr;
        Type("see you there");
        if (c.queuedBefore)
            smr->flags |= kSmrQueued;
        if (c.unsureBefore)
            smr->flags |= kSmrUnsure;
        // Copied now, since send later and keep as draft close the window and its fields with it.
        // The copy is compared below with what the draft file gives back.
        const auto typed = Fields(rfc->doc);
        // Starts from a table marked as unchanged, so the action itself has to see to it that the
        // table gets written.
        drafts_->dirty = 0;
        EXPECT_EQ(WinWrtConBtn(w, c.id), 0);
        EXPECT_EQ((smr->flags & kSmrQueued) != 0, c.queuedAfter);
        EXPECT_EQ((smr->flags & kSmrUnsure) != 0, c.unsureAfter);
        EXPECT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr) == nullptr, c.closed);
        EXPECT_EQ(drafts_->count, 1u) << "the draft is in the Draft table";
        // The table went to the disk with the draft: its file lists it.
        const std::vector<unsigned char> table = ReadFileBytes(SpoolPath() + "/Mailbox/_Draft.toc");
        ASSERT_GE(table.size(), 8u);
        // The row count is read from bytes 4 to 7, high byte first, so 0, 0, 0, 1 gives 1. The
        // size check above keeps the read inside the file.
        EXPECT_EQ((table[4] << 24) | (table[5] << 16) | (table[6] << 8) | table[7], 1) << "rows in the table's file";
        Weg *back = PavLstNew(0);
        ASSERT_EQ(FleWegFioRed(back, smr->secs, smr->dSecs), 0);
        EXPECT_EQ(Fields(back), typed) << "the draft file holds what was typed";
        FleWegFreAll(back);
        EXPECT_EQ(Sent().size(), c.sent);
        if (c.sent) {
            EXPECT_EQ(Sent().front(), smr);
        }
        size_t trash = 0;
        for (const CmdCal &call : CmdCalLog())
            if (call.name == "CmdDrfTooNml") {
                // The logged object must be the Trash table itself; a call with another table as
                // its target would fail here.
                EXPECT_EQ(call.object,
                          reinterpret_cast<std::uintptr_t>(FleTocFndBid(FleMbxFndBid(kMbxIdnTrash, nullptr, nullptr))));
                trash++;
            }
        EXPECT_EQ(trash, c.trashCall);
        // Only a window that is still open can be asked whether it is modified; in the closed
        // cases w is no longer valid.
        if (!c.closed) {
            EXPECT_FALSE(WinDitIss(w)) << "saved before the job takes it";
        }
        Finish(w, smr);
    }
}

TEST_F(ComposeSending, ASaveCutByAFileSizeLimitSendsNothingAndKeepsTheWindowModified)
{
    const TocSmr *msg = Receive(kPlain);
    ASSERT_NE(msg, nullptr);
    for (SInt16 id : {kWrtBtnNow, kWrtBtnLat, kWrtBtnKep}) {
        SCOPED_TRACE(id);
        Sent().clear();
        WindowRef w = Compose(kTepRpl, msg);
        ASSERT_NE(w, nullptr);
        TocSmr *smr = WinWrtGet(w)->smr;
        // The text is far longer than the 100 bytes allowed below, so the draft cannot be written
        // whole.
        Type(std::string(20000, 'x'));
        const UInt32 flags = smr->flags;
        ReportsClr();
        {
            // The braces keep the limit to the one action, so that the clean-up in Finish runs
            // without it.
            FileSizeLimit limit(100);
            EXPECT_NE(WinWrtConBtn(w, id), 0);
        }
        EXPECT_GE(Reports().count, 1u) << "the failure is shown";
        EXPECT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr), w) << "the window stays";
        EXPECT_TRUE(WinDitIss(w));
        // A failed save must come before any change of state: send later may not leave the draft
        // queued, nor keep as draft change its flags.
        EXPECT_EQ(smr->flags, flags);
        EXPECT_TRUE(Sent().empty());
        Finish(w, smr);
    }
}

// The Mail menu's Send Now and Send Later (Command-G, Command-Shift-G) do
// what the buttons do.
TEST_F(ComposeSending, SendNowAndSendLaterFromTheMailMenu)
{
    const TocSmr *msg = Receive(kPlain);
    ASSERT_NE(msg, nullptr);
    for (const bool now : {true, false}) {
        SCOPED_TRACE(now ? "send now" : "send later");
        Sent().clear();
        WindowRef w = Compose(kTepRpl, msg);
        ASSERT_NE(w, nullptr);
        TocSmr *smr = WinWrtGet(w)->smr;
        Type("by the menu");
        EXPECT_TRUE(WinWrtMnuSel(w, kMnuCmdQut + (now ? 64 : 65), 0));
        EXPECT_EQ(Sent().size(), now ? 1u : 0u);
        EXPECT_EQ((smr->flags & kSmrQueued) != 0, !now);
        // After send now the window is still there because the recorder, unlike a real send, does
        // nothing to it.
        EXPECT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr) == nullptr, !now) << "send later closes the window";
        EXPECT_EQ(drafts_->count, 1u);
        Finish(w, smr);
    }
}

TEST_F(ComposeSending, ADraftInTheSendRunOrSentTakesNoActionAndSaysWhy)
{
    const TocSmr *msg = Receive(kPlain);
    ASSERT_NE(msg, nullptr);
    struct Case {
        UInt32 flags;
        SInt16 note;
    } cases[] = {{kSmrSndWait, kWrtNteSnding}, {kSmrSndNow, kWrtNteSnding}, {kSmrSent, kWrtNteSent}};
    for (const Case &c : cases) {
        for (SInt16 id : {kWrtBtnNow, kWrtBtnLat, kWrtBtnKep, kWrtBtnDel}) {
            SCOPED_TRACE(testing::Message() << "flags " << c.flags << " button " << id);
            Sent().clear();
            CmdCalClr();
            WindowRef w = Compose(kTepRpl, msg);
            ASSERT_NE(w, nullptr);
            TocSmr *smr = WinWrtGet(w)->smr;
            Type("typed before the send");
            // Saved first, so the refusal is met by a draft already on disk and not by unsaved
            // text.
            ASSERT_EQ(WinWrtMnuFleSav(w), 0);
            smr->flags |= c.flags;
            const UInt32 flags = smr->flags;
            ReportsClr();
            // A refusal also returns 0, unlike a failed save, so the result alone does not tell
            // whether the draft went out. The report's count and code do.
            EXPECT_EQ(WinWrtConBtn(w, id), 0);
            EXPECT_EQ(Reports().count, 1u);
            EXPECT_EQ(Reports().code, c.note);
            EXPECT_TRUE(Sent().empty()) << "not handed to the send job again";
            EXPECT_TRUE(CmdCalLog().empty()) << "nor to the Trash";
            EXPECT_EQ(smr->flags, flags);
            EXPECT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr), w) << "the job closes the window, not the button";
            // The flags set by hand are taken off again, so that Finish closes and deletes an
            // ordinary draft.
            smr->flags &= ~c.flags;
            Finish(w, smr);
        }
    }
}

TEST_F(ComposeSending, AClickOnTheSendButtonSendsTheDraftNow)
{
    const TocSmr *msg = Receive(kPlain);
    ASSERT_NE(msg, nullptr);
    WindowRef w = Compose(kTepRpl, msg);
    ASSERT_NE(w, nullptr);
    TocSmr *smr = WinWrtGet(w)->smr;
    Type("on my way");
    // The click is only queued here; Pump lets the program handle it, so nothing can be checked
    // before that.
    hs::click(ControlCentre(w, kWrtBtnNow));  // a draft shows Send
    Pump();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent().front(), smr);
    EXPECT_FALSE(WinDitIss(w));
    EXPECT_EQ(drafts_->count, 1u);
    Finish(w, smr);
}

TEST_F(ComposeSending, WithoutASubjectTheSendAsksFirstAndNoLeavesTheDraftAsItWas)
{
    struct Case {
        const char *what;
        bool ask;             // the preference asks
        const char *subject;  // NULL: no Subject field at all
        SInt16 id;
        int asked;
        bool confirm;
        bool goesOn;
    } cases[] = {
        {"not asked for", false, "", kWrtBtnNow, 0, false, true},
        {"a subject", true, "Lunch", kWrtBtnNow, 0, false, true},
        {"empty, confirmed, now", true, "", kWrtBtnNow, 1, true, true},
        {"empty, refused, now", true, "", kWrtBtnNow, 1, false, false},
        {"empty, refused, later", true, "", kWrtBtnLat, 1, false, false},
        {"empty, confirmed, later", true, "", kWrtBtnLat, 1, true, true},
        {"no Subject field, refused", true, nullptr, kWrtBtnNow, 1, false, false},
        {"keep as draft never asks", true, "", kWrtBtnKep, 0, false, true},
    };
    Str255 expected;
    StrGetIdx(expected, kDlgAskStrLst, 3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Sent().clear();
        // The counter runs on from case to case unless it is reset, and each case expects 0 or 1.
        questions = 0;
        if (c.ask)
            BitSet(global_prf->bits_b, kPrfB_ChkSnd);
        else
            BitClr(global_prf->bits_b, kPrfB_ChkSnd);
        WindowRef w = Compose(kTepNml, nullptr, "ann@example.org");
        ASSERT_NE(w, nullptr);
        WinWrtRfc *rfc = WinWrtGet(w);
        TocSmr *smr = rfc->smr;
        WegEmt *subject = FleWegFndBid(rfc->doc, kWegSubject);
        ASSERT_NE(subject, nullptr);
        if (!c.subject) {
            FleWegDel(rfc->doc, nullptr, 6);
            // The active field must not go on pointing at the Subject field once that is deleted,
            // and a new message starts with its caret there.
            if (rfc->actFld == subject)
                rfc->actFld = nullptr;
            FleWegDel(rfc->doc, subject, 0);
        } else if (*c.subject) {
            EXPECT_EQ(WEInsert(c.subject, SInt32(std::strlen(c.subject)), nullptr, nullptr,
                     static_cast<WEReference>(subject->view)), noErr);
        }
        // The subject was put straight into the view, or not at all, so the window is marked as
        // modified by hand. A refused send must leave that mark standing.
        WinDitSet(w, true);
        const UInt32 flags = smr->flags;
        std::string seen;
        OnQuestion([&](DialogRef d, SInt16 id) {
            EXPECT_EQ(id, kDlgAskAlr);
            Str255 t;
            DlgItmTxtGet(d, 3, t);
            seen = std::string(reinterpret_cast<char *>(t + 1), t[0]);
            // Item 1 confirms and item 2 refuses. The text is read before the click, while the
            // dialog is still up.
            hs::click(ds::centre(d, c.confirm ? 1 : 2));
        });
        // The result is 0 for a refused question too; what sets the cases apart is the state
        // checked below.
        EXPECT_EQ(WinWrtConBtn(w, c.id), 0);
        // The handler holds references to this pass's locals, so it is removed before they go out
        // of scope.
        DlgShnSet(nullptr);
        EXPECT_EQ(questions, c.asked);
        if (c.asked) {
            EXPECT_EQ(seen, std::string(reinterpret_cast<char *>(expected + 1), expected[0]));
        }
        if (c.goesOn) {
            EXPECT_EQ(drafts_->count, 1u) << "saved";
            // Keep as draft goes on as well, but like send later it hands nothing to the send job.
            EXPECT_EQ(Sent().size(), c.id == kWrtBtnNow ? 1u : 0u);
        } else {
            EXPECT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr), w) << "the window stays";
            EXPECT_TRUE(WinDitIss(w)) << "still modified";
            EXPECT_TRUE(rfc->newDoc) << "never saved";
            EXPECT_EQ(drafts_->count, 0u);
            EXPECT_EQ(smr->flags, flags);
            EXPECT_TRUE(Sent().empty());
        }
        Finish(w, smr);
    }
}
