// The send job through its front end against the tests' aiosmtpd server:
// queued drafts sent in turn and stopped at the first refusal, the flags of
// each draft afterwards, the answered message marked, the sent copy filed
// where the mailbox it was written from or the preferences say, and a filing
// that fails losing nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <filesystem>

#include "tests/common/iconv_text.h"
#include "tests/common/run_tool.h"
#include "foundation/error_codes.h"
#include "platform/controls/controls.h"
#include "platform/dialogs/dialogs.h"
#include "platform/menus/menu_model.h"
#include "platform/menus/menus.h"
#include "platform/system/bits.h"
#include "settings_dialogs/preferences_dialog.h"
#include "shell/dialog_stand_ins.h"
#include "shell/event_loop.h"
#include "shell/global_records.h"
#include "shell/information_dialogs.h"
#include "shell/menu_bar.h"
#include "shell/menu_items.h"
#include "store/draft_files.h"
#include "store/draft_text.h"
#include "store/mailboxes.h"
#include "store/preferences.h"
#include "store/toc_lookups.h"
#include "tests/platform/events/host_script.h"
#include "tests/scratch_folder.h"
#include "tests/shell/dialog_script.h"
#include "tests/shell/window_loop.h"
#include "tests/store/store_fixture.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"
#include "transfer/send_job.h"
#include "transfer/tcp_connection.h"

namespace {

namespace fs = std::filesystem;

constexpr UInt32 kRunFlags = kSmrSndWait | kSmrSndNow;

class SendJob : public SendStoreTest {
protected:
    // The sent-copy settings of a mailbox written from: its copies go to
    // `sent`, past the outgoing filters when `forced`.
    void SentCopies(Mbx *from, const Mbx *sent, bool forced)
    {
        FleMbxFlgSet(from, kMbxFlgSntCpy, true);
        FleMbxFlgSet(from, kMbxFlgSntNoFil, forced);
        from->set.snt_mbx = sent->id;
    }
    // The document of a draft still in the Draft mailbox, as its file holds it.
    std::string DraftText(const TocSmr *smr)
    {
        Weg *doc = PavLstNew(0);
        EXPECT_EQ(FleWegFioRed(doc, smr->secs, smr->dSecs), 0);
        std::string text;
        for (PavLstEmt *l = doc->head; l; l = l->next) {
            const auto *e = static_cast<const WegEmt *>(l->data);
            if (e->text)
                text.append(*e->text, size_t(GetHandleSize(e->text))).push_back('\n');
        }
        FleWegFreAll(doc);
        return text;
    }
    bool DraftFileExists(const TocSmr *smr)
    {
        FSSpec spec;
        FInfo info;
        return FleWegFleSpc(&spec, smr->secs, smr->dSecs) && FSpGetFInfo(&spec, &info) == noErr;
    }
};

TEST_F(SendJob, QueuedDraftsStopAtTheRefusedRecipient)
{
    SmtpSink sink({"--refuse-rcpt", "refused@example.net"});
    ASSERT_NE(sink.port(), 0u);
    account_->SetText(kAcoTxtSmt, "127.0.0.1:" + std::to_string(sink.port()));
    Mbx *work = UserMailbox("Work");
    Mbx *sent = UserMailbox("Sent");
    SentCopies(work, sent, true);

    TocSmr *answered = InboxMessage(
        "From: friend@example.net\nTo: owner@example.org\nSubject: Question\nMessage-ID: <q1@example.net>\n\nWhy?\n",
        kSmrRplPnd);
    ASSERT_NE(answered, nullptr);
    ASSERT_NE(answered->smr_id, 0u);
    TocSmr *first =
        Draft({"friend@example.net", "Re: Question", "Because.\rSecond line.", kSmrQueued, answered->smr_id, work->id});
    TocSmr *second = Draft({"refused@example.net", "Second", "Not to be.", kSmrQueued});
    TocSmr *third = Draft({"third@example.net", "Third", "Never tried.", kSmrQueued});
    const UInt32 firstStamp = first->dSecs;

    ASSERT_NE(CmdSndQue(0), nullptr);
    ASSERT_TRUE(RunJobs());

    // One message reached the server: the first, as typed.
    const std::vector<SinkMessage> got = sink.Messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].to, std::vector<std::string>{"friend@example.net"});
    ScratchFolder dir{"tovano-send-read"};
    ReadMail mail;
    ASSERT_TRUE(MailRead(got[0].data, dir.path(), &mail)) << mail["error"];
    EXPECT_EQ(mail["header From"], "owner@example.org");  // the comment is not part of the address
    EXPECT_EQ(mail["header To"], "friend@example.net");
    EXPECT_EQ(mail["header Subject"], "Re: Question");
    EXPECT_EQ(mail["header X-Mailer"], "Tovano 0.1");  // the program's version resource
    EXPECT_EQ(mail["0 text"], "Because.\r\nSecond line.\r\n");
    const std::string messageId = mail["header Message-ID"];
    ASSERT_FALSE(messageId.empty());

    // The first left the Draft mailbox only as a sent copy of "Sent", which
    // carries the Message-ID and date it was sent with.
    const std::vector<TocSmr *> left = Drafts();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0], second);
    EXPECT_EQ(left[1], third);
    for (const TocSmr *smr : left)
        EXPECT_NE(smr->dSecs, firstStamp);
    const std::vector<StoredMail> copies = ReadMailbox(sent);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].headers.at("Message-ID"), messageId);
    EXPECT_EQ(copies[0].headers.at("Subject"), "Re: Question");
    EXPECT_EQ(copies[0].body.substr(0, 8), "Because.");
    Toc *sentToc = FleTocFndBid(sent);
    ASSERT_EQ(FleTocSmrCnt(sentToc, 0), 1u);
    const auto *copy = static_cast<const TocSmr *>(sentToc->tree->head->data);
    EXPECT_EQ(copy->flags & (kSmrFromMe | kSmrDraft), kSmrFromMe);

    // The refusal was shown; the second keeps its queued mark, and neither it
    // nor the third is left in the send run.
    EXPECT_EQ(LastReport(), kErrSmtpRcpt);
    EXPECT_EQ(second->flags & (kRunFlags | kSmrSent | kSmrQueued), kSmrQueued);
    EXPECT_EQ(third->flags & (kRunFlags | kSmrSent), 0u);
    EXPECT_EQ(answered->flags & (kSmrReplied | kSmrRplPnd), kSmrReplied);
}

TEST_F(SendJob, WithoutSentCopyMailboxTheDraftStaysSentWithItsNewHeader)
{
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    account_->SetText(kAcoTxtSmt, "127.0.0.1:" + std::to_string(sink.port()));
    BitClr(global_prf->bits_b, kPrfB_SntMbx);
    TocSmr *draft = Draft({"friend@example.net", "Plain", "Just this."});
    PavLst *list = PavLstNew(0);
    EXPECT_EQ(PavLstCat(list, draft, 0), 0);
    ASSERT_NE(CmdSnd(list, 0), nullptr);
    ASSERT_TRUE(RunJobs());
    const std::vector<SinkMessage> got = sink.Messages();
    ASSERT_EQ(got.size(), 1u);
    ScratchFolder dir{"tovano-send-read"};
    ReadMail mail;
    ASSERT_TRUE(MailRead(got[0].data, dir.path(), &mail)) << mail["error"];
    ASSERT_EQ(Drafts().size(), 1u);
    EXPECT_EQ(draft->flags & (kRunFlags | kSmrSent | kSmrDraft), kSmrSent | kSmrDraft);
    // The Message-ID and Date sent are in the draft's file.
    const std::string text = DraftText(draft);
    ASSERT_FALSE(mail["header Message-ID"].empty());
    EXPECT_NE(text.find(mail["header Message-ID"]), std::string::npos) << text;
    EXPECT_NE(text.find(mail["header Date"]), std::string::npos) << text;
    EXPECT_EQ(LastReport(), 0);
}

TEST_F(SendJob, APreferenceMailboxTakesTheCopyWhenTheDraftNamesNone)
{
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    account_->SetText(kAcoTxtSmt, "127.0.0.1:" + std::to_string(sink.port()));
    Mbx *sent = UserMailbox("Outbox copies");
    BitSet(global_prf->bits_b, kPrfB_SntMbx);
    global_prf->snt_mbx = sent->id;
    Draft({"friend@example.net", "By preference", "Filed by the preferences."});
    PavLst *list = PavLstNew(0);
    EXPECT_EQ(PavLstCat(list, Drafts()[0], 0), 0);
    ASSERT_NE(CmdSnd(list, 0), nullptr);
    ASSERT_TRUE(RunJobs());
    EXPECT_TRUE(Drafts().empty());
    const std::vector<StoredMail> copies = ReadMailbox(sent);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].headers.at("Subject"), "By preference");
    BitClr(global_prf->bits_b, kPrfB_SntMbx);
}

TEST_F(SendJob, AFailedFilingKeepsTheSentDraftAndEveryMessage)
{
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    account_->SetText(kAcoTxtSmt, "127.0.0.1:" + std::to_string(sink.port()));
    Mbx *work = UserMailbox("Work");
    Mbx *sent = UserMailbox("Sent");
    SentCopies(work, sent, true);
    // The sent-copy mailbox's file is near the size limit: the temporary
    // copy can be written, the mailbox's file cannot grow.
    const std::string sentPath = MailboxPath(MessageFileName(sent));
    std::string before = "From ???@??? Mon Jan  5 10:00:00 2026\rSubject: old\r\r";
    before += std::string(60000, 'x') + "\r";
    {
        FILE *f = std::fopen(sentPath.c_str(), "wb");
        std::fwrite(before.data(), 1, before.size(), f);
        std::fclose(f);
    }
    TocSmr *draft = Draft({"friend@example.net", "Kept", "Sent but not filed.", 0, 0, work->id});
    PavLst *list = PavLstNew(0);
    EXPECT_EQ(PavLstCat(list, draft, 0), 0);
    {
        FileSizeLimit limit(long(before.size()) + 200);
        ASSERT_NE(CmdSnd(list, 0), nullptr);
        ASSERT_TRUE(RunJobs());
    }
    ASSERT_EQ(sink.Messages().size(), 1u);
    // Reported; the draft is still there, marked sent, with its file.
    EXPECT_NE(LastReport(), 0);
    ASSERT_EQ(Drafts().size(), 1u);
    EXPECT_EQ(Drafts()[0], draft);
    EXPECT_EQ(draft->flags & (kSmrSent | kRunFlags), kSmrSent);
    EXPECT_TRUE(DraftFileExists(draft));
    EXPECT_NE(DraftText(draft).find("Sent but not filed."), std::string::npos);
    // The mailbox's file is as it was; no temporary copy is left.
    std::FILE *f = std::fopen(sentPath.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string after(before.size() + 1000, '\0');
    after.resize(std::fread(after.data(), 1, after.size(), f));
    std::fclose(f);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(fs::exists(MailboxPath("Snt.tmp")));
    EXPECT_EQ(FleTocSmrCnt(FleTocFndBid(sent), 0), 0u);
}

TEST_F(SendJob, AMissingDraftFileEndsTheJobAndLeavesNoDraftInTheRun)
{
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    account_->SetText(kAcoTxtSmt, "127.0.0.1:" + std::to_string(sink.port()));
    TocSmr *gone = Draft({"friend@example.net", "Gone", "x", kSmrQueued});
    TocSmr *next = Draft({"friend@example.net", "Next", "y", kSmrQueued});
    FSSpec spec;
    ASSERT_TRUE(FleWegFleSpc(&spec, gone->secs, gone->dSecs));
    ASSERT_EQ(FSpDelete(&spec), noErr);
    ASSERT_NE(CmdSndQue(0), nullptr);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(LastReport(), kErrOpenRead);
    EXPECT_TRUE(sink.Messages().empty());
    for (const TocSmr *smr : {gone, next})
        EXPECT_EQ(smr->flags & (kRunFlags | kSmrSent | kSmrQueued), kSmrQueued);
}

// A queued draft with an entry that reads as no address stops its run with
// the entry named, and leaves the queue: the drafts queued behind it go out
// at the next run instead of meeting it again at every check.
TEST_F(SendJob, ADraftWithoutAReadableAddressLeavesTheQueueAndHoldsNoOtherBack)
{
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    account_->SetText(kAcoTxtSmt, "127.0.0.1:" + std::to_string(sink.port()));
    TocSmr *bad = Draft({"e.org", "Mangled", "x", kSmrQueued});
    TocSmr *next = Draft({"friend@example.net", "Next", "y", kSmrQueued});
    ASSERT_NE(CmdSndQue(0), nullptr);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(LastReport(), kErrBadAddress);
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_EQ(bad->flags & (kRunFlags | kSmrSent | kSmrQueued), 0u) << "out of the queue, kept in Draft";
    EXPECT_EQ(next->flags & (kRunFlags | kSmrSent | kSmrQueued), kSmrQueued);
    EXPECT_EQ(CmdSndQueCnt(), 1u);

    ASSERT_NE(CmdSndQue(0), nullptr);
    ASSERT_TRUE(RunJobs());
    const std::vector<SinkMessage> got = sink.Messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].to, std::vector<std::string>{"friend@example.net"});
    EXPECT_EQ(next->flags & (kRunFlags | kSmrSent | kSmrQueued), kSmrSent);
    EXPECT_EQ(bad->flags & (kRunFlags | kSmrSent | kSmrQueued), 0u);
}

TEST_F(SendJob, NoSendingAccountSendsNothing)
{
    FleAcoFlgSet(account_->aco(), kAcoFlgSmt, false);
    TocSmr *draft = Draft({"friend@example.net", "Nothing", "x", kSmrQueued});
    EXPECT_EQ(CmdSndQue(0), nullptr);
    EXPECT_EQ(LastReport(), 95);
    EXPECT_EQ(draft->flags & (kRunFlags | kSmrQueued), kSmrQueued);
}

TEST_F(SendJob, TheDraftsAreTheJobsFromTheStartOn)
{
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    account_->SetText(kAcoTxtSmt, "127.0.0.1:" + std::to_string(sink.port()));
    TocSmr *draft = Draft({"friend@example.net", "At once", "x", 0});
    PavLst *list = PavLstNew(0);
    ASSERT_EQ(PavLstCat(list, draft, 0), 0);
    ASSERT_NE(CmdSnd(list, 0), nullptr);
    // Before the job's thread has run: waiting, so that a compose window of
    // it takes no edits the send would lose.
    EXPECT_EQ(draft->flags & kRunFlags, kSmrSndWait);
    EXPECT_FALSE(FleTocSmrIssEbl(draft));
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(draft->flags & (kRunFlags | kSmrSent), kSmrSent);
}

TEST_F(SendJob, ADraftAlreadyInARunIsLeftToIt)
{
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    account_->SetText(kAcoTxtSmt, "127.0.0.1:" + std::to_string(sink.port()));
    Mbx *sent = UserMailbox("Sent");
    BitSet(global_prf->bits_b, kPrfB_SntMbx);
    global_prf->snt_mbx = sent->id;
    TocSmr *first = Draft({"friend@example.net", "Once", "Sent once.", 0});
    TocSmr *second = Draft({"friend@example.net", "Also", "Sent too.", 0});
    auto listOf = [](std::initializer_list<TocSmr *> drafts) {
        PavLst *list = PavLstNew(0);
        for (TocSmr *d : drafts)
            EXPECT_EQ(PavLstCat(list, d, 0), 0);
        return list;
    };
    ASSERT_NE(CmdSnd(listOf({first}), 0), nullptr);
    // Sent again before the first run got to it (a second click): alone it
    // starts nothing; with another draft only that one joins the new run.
    EXPECT_EQ(CmdSnd(listOf({first}), 0), nullptr);
    ASSERT_NE(CmdSnd(listOf({first, second}), 0), nullptr);
    ASSERT_TRUE(RunJobs());
    BitClr(global_prf->bits_b, kPrfB_SntMbx);
    const auto messages = sink.Messages();
    ASSERT_EQ(messages.size(), 2u) << "each draft once";
    // The two runs went at once: each message once, in either order, with
    // a Message-ID of its own.
    std::multiset<std::string> bodies, copies;
    std::set<std::string> ids;
    ScratchFolder dir{"tovano-send-read"};
    for (const SinkMessage &m : messages) {
        ReadMail mail;
        ASSERT_TRUE(MailRead(m.data, dir.path(), &mail)) << mail["error"];
        bodies.insert(mail["0 text"]);
        ids.insert(mail["header Message-ID"]);
    }
    EXPECT_EQ(bodies, (std::multiset<std::string>{"Sent once.\r\n", "Sent too.\r\n"}));
    EXPECT_EQ(ids.size(), 2u);
    // Each sent draft is filed, or, when the other run held the Sent mailbox
    // just then, stays marked sent with the busy mailbox reported: none is
    // lost or filed twice.
    for (const StoredMail &copy : ReadMailbox(sent))
        copies.insert(copy.headers.count("Subject") ? copy.headers.at("Subject") : "");
    for (const TocSmr *left : Drafts()) {
        EXPECT_EQ(left->flags & (kRunFlags | kSmrSent), kSmrSent);
        copies.insert(left->subj ? left->subj : "");
    }
    EXPECT_EQ(copies, (std::multiset<std::string>{"Also", "Once"}));
    EXPECT_TRUE(LastReport() == 0 || LastReport() == kErrBusy) << LastReport();
}

}  // namespace

namespace {

// The end of data spoiled by the server: the connection cut after the last
// line before any reply, a 4xx and a 5xx refusal, a reply that never comes.
// A refusal is told as one; an end without an answer says that none came
// and that the message may have arrived.  The draft stays unsent, never
// marked sent and still editable; a refused one stays queued, one that may
// have arrived leaves the queue; sending it again delivers it once (the
// server keeps one message per accepted end).
// The same end without an answer in the Japanese set-up is told in its
// words.
// A queued message the server took whole and then closed on without a
// reply may have arrived: it leaves the queue, so the checks after it send
// the other queued messages and never it; sent again by the user, it goes
// once more under the Message-ID it went with the first time.
TEST_F(SendJob, AMessageThatMayHaveArrivedIsSentAgainOnlyByHandUnderItsMessageId)
{
    BitClr(global_prf->bits_b, kPrfB_SntMbx);
    SmtpSink sink({"--data-fault", "cut-kept"});
    ASSERT_NE(sink.port(), 0u);
    account_->SetText(kAcoTxtSmt, "127.0.0.1:" + std::to_string(sink.port()));
    TocSmr *unsure = Draft({"friend@example.net", "Maybe arrived", "Sent once.", kSmrQueued});
    TocSmr *other = Draft({"other@example.net", "Waiting", "Sent after.", kSmrQueued});
    ScratchFolder dir{"tovano-send-unsure"};
    auto messageId = [&dir](const SinkMessage &m) {
        ReadMail mail;
        EXPECT_TRUE(MailRead(m.data, dir.path(), &mail)) << mail["error"];
        return std::make_pair(mail["header Subject"], mail["header Message-ID"]);
    };

    ASSERT_NE(CmdSndQue(0), nullptr);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(LastReport(), kErrSmtpNoAnswer);
    std::vector<SinkMessage> got = sink.Messages();
    ASSERT_EQ(got.size(), 1u) << "the server kept the message it took whole";
    const auto [firstSubject, firstId] = messageId(got[0]);
    EXPECT_EQ(firstSubject, "Maybe arrived");
    ASSERT_FALSE(firstId.empty());
    EXPECT_EQ(unsure->flags & (kRunFlags | kSmrSent | kSmrQueued | kSmrUnsure), kSmrUnsure)
        << "out of the queue, unsent, marked";
    EXPECT_EQ(other->flags & (kRunFlags | kSmrSent | kSmrQueued), kSmrQueued);
    EXPECT_NE(DraftText(unsure).find(firstId), std::string::npos) << "the draft keeps the id it went with";

    // The next check sends the other queued message, not this one; the one
    // after it sends nothing.
    ASSERT_NE(CmdSndQue(1), nullptr);
    ASSERT_TRUE(RunJobs());
    got = sink.Messages();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(messageId(got[1]).first, "Waiting");
    EXPECT_EQ(CmdSndQueCnt(), 0u);
    EXPECT_EQ(CmdSndQue(1), nullptr);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(sink.Messages().size(), 2u);

    // Sent by the user, it arrives once more, under its first id.
    PavLst *chosen = PavLstNew(0);
    ASSERT_EQ(PavLstCat(chosen, unsure, 0), 0);
    ASSERT_NE(CmdSnd(chosen, 0), nullptr);
    ASSERT_TRUE(RunJobs());
    got = sink.Messages();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(messageId(got[2]), std::make_pair(std::string("Maybe arrived"), firstId));
    EXPECT_EQ(unsure->flags & (kRunFlags | kSmrSent | kSmrQueued | kSmrUnsure), kSmrSent);
}

TEST_F(SendJob, AnEndWithoutAnAnswerIsToldInTheJapaneseSetUpsWords)
{
    SetUpAs(true);
    // The Japanese set-up's texts, as its start chooses them.
    struct Texts {
        UInt16 saved = global_gen->lng_base;
        Texts() { global_gen->lng_base = 1000; }
        ~Texts() { global_gen->lng_base = saved; }
    } texts;
    BitClr(global_prf->bits_b, kPrfB_SntMbx);
    SmtpSink sink({"--data-fault", "cut"});
    ASSERT_NE(sink.port(), 0u);
    account_->SetText(kAcoTxtSmt, "127.0.0.1:" + std::to_string(sink.port()));
    TocSmr *draft = Draft({"friend@example.net", "Fault", "Sent once.", kSmrQueued});
    ASSERT_NE(CmdSndQue(0), nullptr);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(LastReport(), kErrSmtpNoAnswer);
    const std::string told(reinterpret_cast<const char *>(DlgInfRptGet()->message + 1), DlgInfRptGet()->message[0]);
    EXPECT_NE(told.find(test_common::Iconv("届いているかもしれません", "CP932", "UTF-8")), std::string::npos)
        << test_common::Iconv(told, "UTF-8", "CP932");
    EXPECT_EQ(draft->flags & (kRunFlags | kSmrSent | kSmrQueued), 0u);
}

TEST_F(SendJob, ASpoiledEndOfDataLeavesTheDraftToBeSentOnceMore)
{
    BitClr(global_prf->bits_b, kPrfB_SntMbx);
    for (const std::string fault : {"cut", "451", "554", "silent"}) {
        SCOPED_TRACE(fault);
        SmtpSink sink({"--data-fault", fault});
        ASSERT_NE(sink.port(), 0u);
        account_->SetText(kAcoTxtSmt, "127.0.0.1:" + std::to_string(sink.port()));
        if (fault == "silent")
            OtpAsyStlSet(2 * 60);  // give up on the silence after 2 s
        TocSmr *draft = Draft({"friend@example.net", "Fault " + fault, "Sent once.", kSmrQueued});
        ASSERT_NE(CmdSndQue(0), nullptr);
        ASSERT_TRUE(RunJobs());
        OtpAsyStlSet(0);
        EXPECT_TRUE(sink.Messages().empty());
        const bool refused = fault == "451" || fault == "554";
        EXPECT_EQ(LastReport(), refused ? kErrSmtpData : kErrSmtpNoAnswer);
        const std::string told(reinterpret_cast<const char *>(DlgInfRptGet()->message + 1),
                               DlgInfRptGet()->message[0]);
        EXPECT_EQ(told.find("refused") != std::string::npos, refused) << told;
        EXPECT_EQ(told.find("may have arrived") != std::string::npos, !refused) << told;
        const std::vector<TocSmr *> drafts = Drafts();
        ASSERT_NE(std::find(drafts.begin(), drafts.end(), draft), drafts.end());
        EXPECT_EQ(draft->flags & (kRunFlags | kSmrSent | kSmrQueued), refused ? kSmrQueued : 0u);
        EXPECT_TRUE(DraftFileExists(draft));
        EXPECT_NE(DraftText(draft).find("Sent once."), std::string::npos);

        if (refused) {
            ASSERT_NE(CmdSndQue(0), nullptr);
        } else {
            EXPECT_EQ(CmdSndQue(0), nullptr) << "nothing left in the queue";
            PavLst *chosen = PavLstNew(0);
            ASSERT_EQ(PavLstCat(chosen, draft, 0), 0);
            ASSERT_NE(CmdSnd(chosen, 0), nullptr) << "sent again by hand";
        }
        ASSERT_TRUE(RunJobs());
        const std::vector<SinkMessage> got = sink.Messages();
        ASSERT_EQ(got.size(), 1u);
        ScratchFolder dir{"tovano-send-read"};
        ReadMail mail;
        ASSERT_TRUE(MailRead(got[0].data, dir.path(), &mail)) << mail["error"];
        EXPECT_EQ(mail["header Subject"], "Fault " + fault);
        EXPECT_EQ(draft->flags & (kRunFlags | kSmrSent | kSmrQueued), kSmrSent);
        // Nothing queued is left for a third run.
        EXPECT_EQ(CmdSndQueCnt(), 0u);
    }
}

}  // namespace

namespace {

// Whether the stored option bit B n is set in the bytes of 'RsmP' 128, and
// its sent-copy mailbox; read by the store-format reader from "Pfs".
struct StoredSentCopies {
    bool keep = false;
    UInt16 mailbox = 0;
};
StoredSentCopies ReadSentCopies(const std::string &pfs)
{
    std::string out;
    EXPECT_EQ(TestRun({std::string(test_common::kSystemPython), std::string(TOVANO_SOURCE_DIR) + "/tests/fixtures/store7/settings_reference.py",
                       "rsrc", pfs, "RsmP", "128"},
                      &out),
              0)
        << out;
    const size_t tab = out.find('\t');
    const std::string hex = tab == std::string::npos ? "" : out.substr(tab + 1, 2 * 38);
    StoredSentCopies s;
    if (hex.size() < 2 * 38) {
        ADD_FAILURE() << "RsmP: " << out;
        return s;
    }
    s.keep = (std::stoul(hex.substr(2 * 32, 2), nullptr, 16) & (0x80 >> kPrfB_SntMbx)) != 0;
    s.mailbox = UInt16(std::stoul(hex.substr(2 * 36, 4), nullptr, 16));
    return s;
}

// The program's menu bar while it lives (the preferences' mailbox popup is
// one of its menus); taken down with the items' icons.
// Takes the posted input through the program's own event loop, which hands
// the modeless dialogs theirs.
void PumpShell()
{
    EventRecord e;
    for (int i = 0; i < 10000 && (EventAvail(everyEvent, &e) || i < 3); i++)
        EvtLopOne();
}

struct MenuBar {
    MenuBar() { EXPECT_EQ(MnuInt(), 0); }
    ~MenuBar()
    {
        for (const auto *list : {&MMBarMenus(), &MMHierMenus()})
            for (MenuRef m : *list)
                for (UInt16 i = CountMenuItems(m); i >= 1; i--)
                    MnuDelIcn(m, SInt16(i));
        MenusResetForTesting();
    }
};

}  // namespace

// "Keep copies of sent messages in:" ticked in the preferences while its
// popup shows In, as it does in a fresh store, then OK: the next message
// sent is filed in In.  So it is when the preferences name a mailbox that was
// deleted since (the popup shows In for it too).
TEST_F(SendJob, SentCopiesTickedInThePreferencesGoWhereThePopupShows)
{
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    account_->SetText(kAcoTxtSmt, "127.0.0.1:" + std::to_string(sink.port()));
    BitClr(global_prf->bits_b, kPrfB_SntMbx);
    global_prf->snt_mbx = 0;  // as a fresh store has it
    Mbx *inbox = FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr);
    ASSERT_NE(inbox, nullptr);
    MenuBar menus;

    DlgPrrOpn();
    PumpShell();
    DialogRef d = DlgPrrGet();
    ASSERT_NE(d, nullptr);
    ControlRef tab = nullptr;
    ASSERT_EQ(GetDialogItemAsControl(d, kDlgPrrTab, &tab), noErr);
    Rect r;
    GetControlBounds(tab, &r);
    Rect content;
    EXPECT_EQ(GetWindowBounds(GetDialogWindow(d), kWindowContentRgn, &content), noErr);
    bool shown = false;
    for (SInt16 h = SInt16(r.left + 2); h < r.right && !shown; h += 3)
        if (TestControl(tab, Point{SInt16(r.top + 10), h}) == 5) {
            host_script::click(Point{SInt16(content.top + r.top + 10), SInt16(content.left + h)});
            PumpShell();
            shown = true;
        }
    ASSERT_TRUE(shown) << "the page of the sent copies";
    constexpr SInt16 kKeep = 113, kWhere = 114;
    ControlRef where = nullptr;
    ASSERT_EQ(GetDialogItemAsControl(d, kWhere, &where), noErr);
    Str255 text;
    GetMenuItemText(GetControlPopupMenuHandle(where), MenuItemIndex(GetControlValue(where)), text);
    ASSERT_EQ(std::string(reinterpret_cast<const char *>(text + 1), text[0]),
              std::string(reinterpret_cast<const char *>(inbox->name + 1), inbox->name[0]))
        << "the popup shows In";
    host_script::click(dialog_script::centre(d, kKeep));
    PumpShell();
    host_script::click(dialog_script::centre(d, kDlgPrrOk));
    PumpShell();
    ASSERT_EQ(DlgPrrGet(), nullptr);
    const std::string pfs = root_ + "/config/TovanoSpool/Mail Spool/Pfs";
    const StoredSentCopies stored = ReadSentCopies(pfs);
    EXPECT_TRUE(stored.keep);
    EXPECT_EQ(stored.mailbox, kMbxIdnInbox) << "the mailbox the popup showed";

    const size_t before = ReadMailbox(inbox).size();
    Draft({"friend@example.net", "Kept in In", "A copy of this is kept."});
    PavLst *list = PavLstNew(0);
    EXPECT_EQ(PavLstCat(list, Drafts()[0], 0), 0);
    ASSERT_NE(CmdSnd(list, 0), nullptr);
    ASSERT_TRUE(RunJobs());
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(Drafts().empty()) << "the draft became the copy";
    std::vector<StoredMail> copies = ReadMailbox(inbox);
    ASSERT_EQ(copies.size(), before + 1);
    EXPECT_EQ(copies.back().headers.at("Subject"), "Kept in In");

    // A used store: the copies' mailbox was deleted after it was chosen.
    global_prf->snt_mbx = 77;
    ASSERT_EQ(FleMbxFndBid(global_prf->snt_mbx, nullptr, nullptr), nullptr);
    Draft({"friend@example.net", "Still kept", "The mailbox went; the copy stays."});
    list = PavLstNew(0);
    EXPECT_EQ(PavLstCat(list, Drafts()[0], 0), 0);
    ASSERT_NE(CmdSnd(list, 0), nullptr);
    ASSERT_TRUE(RunJobs());
    ASSERT_EQ(sink.Messages().size(), 2u);
    EXPECT_TRUE(Drafts().empty());
    copies = ReadMailbox(inbox);
    ASSERT_EQ(copies.size(), before + 2);
    EXPECT_EQ(copies.back().headers.at("Subject"), "Still kept");
    BitClr(global_prf->bits_b, kPrfB_SntMbx);
    FleAcoQuoFre();  // the quote marks OK set up on the test's accounts
}
