// Memory running out at each allocation in turn while a draft is saved again
// and sent to the tests' SMTP server, a copy filed in a sent mailbox.  After
// every failure: a failed save answers the memory code, a send that failed
// shows the memory code in the stop alert, the job ended, and the draft was
// either delivered and marked sent or is still queued, unsent and editable;
// a fresh start from the files finds the draft as it was left and every
// sent copy (python3's mailbox module and the summaries agree), and a second
// send delivers what the first did not, so the server holds each draft
// exactly once.  LeakSanitizer checks at the end that nothing leaked.
//
// Each of the first kEachOf allocations fails in turn (a save and a send
// make some 200 C allocations today, so that is every one of them); should
// they grow past that, kSpread more are spaced evenly over the rest.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "platform/memory/allocation_failures.h"
#include "platform/system/bits.h"
#include "shell/information_dialogs.h"
#include "store/draft_files.h"
#include "store/general_state.h"
#include "store/mailbox_file.h"
#include "store/mailboxes.h"
#include "store/message_parser.h"
#include "store/preferences.h"
#include "store/store_reports.h"
#include "store/toc_files.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"
#include "transfer/send_job.h"

namespace {

constexpr UInt32 kRunFlags = kSmrSndWait | kSmrSndNow;
constexpr UInt32 kEachOf = 300;
constexpr UInt32 kSpread = 150;
constexpr UInt32 kNever = 0xFFFFFFFF;  // an allocation never reached: counts only

class SendMemoryFailure : public SendStoreTest {
protected:
    void TearDown() override
    {
        MemFalSet(0, false);
        SendStoreTest::TearDown();
    }
    // The subjects of the messages the server accepted, in order: each
    // test subject is plain ASCII, so its header line is read as it came.
    static std::vector<std::string> Delivered(const SmtpSink &sink)
    {
        std::vector<std::string> subjects;
        for (const SinkMessage &m : sink.Messages()) {
            const std::string head = "\r\n" + m.data.substr(0, m.data.find("\r\n\r\n") + 2);
            const size_t at = head.find("\r\nSubject: ");
            subjects.push_back(at == std::string::npos ? ""
                                                       : head.substr(at + 11, head.find("\r\n", at + 11) - at - 11));
        }
        return subjects;
    }
    // The draft's text as its file holds it ("" when it cannot be read).
    static std::string DraftText(const TocSmr *smr)
    {
        Weg *doc = PavLstNew(0);
        std::string text;
        if (FleWegFioRed(doc, smr->secs, smr->dSecs) == 0)
            for (PavLstEmt *l = doc->head; l; l = l->next) {
                const auto *e = static_cast<const WegEmt *>(l->data);
                if (e->text)
                    text.append(*e->text, size_t(GetHandleSize(e->text))).push_back('\n');
            }
        FleWegFreAll(doc);
        return text;
    }
    // Saves the draft again from its file with allocation `nth` failing and,
    // when the save went through, sends the queue.  Answers the save's code;
    // *hits tells whether the failure was reached, *count how many
    // allocations were made.
    SInt16 SaveAndSendFailing(const TocSmr *draft, UInt32 nth, UInt32 *hits, UInt32 *count)
    {
        Weg *doc = PavLstNew(0);
        EXPECT_EQ(FleWegFioRed(doc, draft->secs, draft->dSecs), 0);
        MemFalSet(nth, false);
        const SInt16 saved = FleWegFioWrt(doc, draft->secs, draft->dSecs);
        // Run whether or not a job started: one that could not start has
        // reported why.
        if (saved == 0)
            CmdSndQue(0);
        EXPECT_TRUE(RunJobs()) << "the send job never ended";
        *hits = MemFalHit();
        *count = MemFalCnt();
        MemFalSet(0, false);
        FleWegFreAll(doc);
        return saved;
    }
    // Saves the store and starts afresh from its files.
    void Restart()
    {
        ASSERT_EQ(FleTocFioWrtAll(), 0);
        ASSERT_EQ(FleMbxFioWrt(), 0);
        FleTocGblFre();
        FleMbxGblFre();
        global_fle_gen = FleGen{};
        ASSERT_EQ(FleMbxGblNew(), 0);
        ASSERT_EQ(FleTocGblNew(), 0);
        FleTocFioIns();
        ASSERT_EQ(FleMbxInt(nullptr), 0);
    }
    // The draft of that file, after a fresh start.
    TocSmr *FindDraft(UInt32 secs, UInt32 dSecs)
    {
        for (TocSmr *smr : Drafts())
            if (smr->secs == secs && smr->dSecs == dSecs)
                return smr;
        return nullptr;
    }
    // The subjects of the sent mailbox's summaries, in order.
    static std::vector<std::string> SentCopies(UInt16 sentId)
    {
        Mbx *sent = FleMbxFndBid(sentId, nullptr, nullptr);
        EXPECT_NE(sent, nullptr);
        if (!sent)
            return {};
        if (!sent->smr_loaded) {
            EXPECT_EQ(FleTocMemLod(sent, 1), 0);
        }
        const Toc *toc = FleTocFndBid(sent);
        std::vector<std::string> subjects;
        for (PavQdrEmt *e = toc && toc->tree ? toc->tree->head : nullptr; e; e = e->next) {
            const auto *smr = static_cast<const TocSmr *>(e->data);
            subjects.emplace_back(smr->subj ? smr->subj : "");
        }
        return subjects;
    }
    // python3's mailbox module reads the sent mailbox's file as the
    // summaries list it: as many messages, with their subjects, in order.
    void ExpectPythonAgrees(UInt16 sentId)
    {
        const std::vector<std::string> subjects = SentCopies(sentId);
        const std::vector<StoredMail> stored = ReadMailbox(FleMbxFndBid(sentId, nullptr, nullptr));
        ASSERT_EQ(stored.size(), subjects.size());
        for (size_t i = 0; i < stored.size(); i++)
            EXPECT_EQ(stored[i].headers.count("Subject") ? stored[i].headers.at("Subject") : "", subjects[i]) << i;
    }
};

// The allocations to fail: each of the first kEachOf, then kSpread spaced
// over the rest of `total`, then one past the end (nothing fails).
std::vector<UInt32> Failing(UInt32 total)
{
    std::vector<UInt32> nths;
    for (UInt32 n = 1; n <= total && n <= kEachOf; n++)
        nths.push_back(n);
    if (total > kEachOf) {
        const UInt32 stride = (total - kEachOf) / kSpread + 1;
        for (UInt32 n = kEachOf + stride; n <= total; n += stride)
            nths.push_back(n);
    }
    nths.push_back(total + 1000);
    return nths;
}

TEST_F(SendMemoryFailure, EachAllocationOfASaveAndASendFailingInTurn)
{
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    account_->SetText(kAcoTxtSmt, "127.0.0.1:" + std::to_string(sink.port()));
    const UInt16 sentId = UserMailbox("Sent")->id;
    BitSet(global_prf->bits_b, kPrfB_SntMbx);
    global_prf->snt_mbx = sentId;
    ASSERT_NO_FATAL_FAILURE(Restart());

    // With memory to spare: how many allocations one save and send make.
    std::vector<std::string> want{"Measure"};
    TocSmr *measure = Draft({"friend@example.net", "Measure", "Counted.", kSmrQueued});
    UInt32 hits = 0, total = 0;
    ASSERT_EQ(SaveAndSendFailing(measure, kNever, &hits, &total), 0);
    ASSERT_EQ(Delivered(sink), want);
    ASSERT_EQ(Reports(), 0u);
    ASSERT_GT(total, 100u);
    std::printf("a save and a send: %u allocations\n", total);

    UInt32 failed = 0, undelivered = 0;
    for (const UInt32 nth : Failing(total)) {
        SCOPED_TRACE("allocation " + std::to_string(nth));
        const std::string subject = "Try " + std::to_string(nth);
        const std::string body = "Body of try " + std::to_string(nth) + ".";
        TocSmr *draft = Draft({"friend@example.net", subject, body, kSmrQueued});
        ASSERT_NE(draft, nullptr);
        const UInt32 secs = draft->secs, dSecs = draft->dSecs;
        const UInt32 reportsBefore = Reports();
        UInt32 count = 0;
        const SInt16 saved = SaveAndSendFailing(draft, nth, &hits, &count);
        want.push_back(subject);
        const bool reported = Reports() != reportsBefore;
        if (hits == 0) {
            // Past the last allocation (a few fewer than in the first run,
            // which read the mailboxes first): nothing failed.
            EXPECT_EQ(saved, 0);
            EXPECT_FALSE(reported) << LastReport();
            EXPECT_EQ(Delivered(sink), want);
            break;
        }
        failed++;
        // What failed says so with the memory code, in the stop alert.
        EXPECT_TRUE(saved == 0 || saved == kErrMemory) << saved;
        if (reported) {
            EXPECT_EQ(LastReport(), kErrMemory);
            EXPECT_EQ(DlgInfRptGet()->kind, UInt32(kDlgInfKndStp));
        }
        std::vector<std::string> got = Delivered(sink);
        const bool delivered = got == want;
        if (!delivered) {
            want.pop_back();
            EXPECT_EQ(got, want) << "delivered something else";
            want.push_back(subject);
            // Nothing went unsent without a word.
            EXPECT_TRUE(saved == kErrMemory || reported);
        }

        // A fresh start finds the draft as it was left: delivered (filed as
        // a sent copy, or still a draft marked sent when the filing failed),
        // or unsent, still queued, never marked sent, its text whole.
        ASSERT_NO_FATAL_FAILURE(Restart());
        std::vector<std::string> copies = SentCopies(sentId);
        TocSmr *again = FindDraft(secs, dSecs);
        if (delivered) {
            const bool copied = !copies.empty() && copies.back() == subject;
            EXPECT_NE(copied, again != nullptr) << "the sent draft is lost, or filed and kept";
            if (again) {
                EXPECT_EQ(again->flags & (kRunFlags | kSmrSent | kSmrQueued), kSmrSent);
            }
        } else {
            undelivered++;
            ASSERT_NE(again, nullptr) << "the unsent draft is lost";
            EXPECT_EQ(again->flags & (kRunFlags | kSmrSent | kSmrQueued), kSmrQueued);
            EXPECT_NE(DraftText(again).find(body), std::string::npos);
            // Sent again with memory to spare: delivered once, and filed.
            const UInt32 reportsAfter = Reports();
            ASSERT_NE(CmdSndQue(0), nullptr);
            ASSERT_TRUE(RunJobs());
            EXPECT_EQ(Reports(), reportsAfter) << LastReport();
            EXPECT_EQ(Delivered(sink), want);
            EXPECT_EQ(FindDraft(secs, dSecs), nullptr);
            copies = SentCopies(sentId);
            EXPECT_TRUE(!copies.empty() && copies.back() == subject);
        }
        ExpectPythonAgrees(sentId);
        if (HasFailure())
            break;
    }
    std::printf("%u allocations failed in turn, %u left the draft unsent\n", failed, undelivered);
    EXPECT_GT(failed, total / 2);
    EXPECT_GT(undelivered, 10u);
}

}  // namespace
