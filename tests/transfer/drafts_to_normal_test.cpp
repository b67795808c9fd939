// Drafts made ordinary messages of a mailbox: the destination's file read
// back by python3's mailbox module, and nothing lost when the job is
// stopped, when the destination cannot be written, or when a draft's
// document cannot be read.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_saving.h"
#include "compose_windows/compose_window.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_window_events.h"
#include "folder_windows/folder_windows.h"
#include "shell/progress_window.h"
#include "store/draft_files.h"
#include "store/toc_lookups.h"
#include "tests/store/store_fixture.h"
#include "tests/transfer/send_fixture.h"
#include "transfer/drafts_to_normal.h"

namespace {

namespace fs = std::filesystem;

// A body without the line ends that end it (the last message of a file has
// one fewer).
std::string Trimmed(std::string body)
{
    while (!body.empty() && body.back() == '\n')
        body.pop_back();
    return body;
}

class DraftsToNormal : public SendStoreTest {
protected:
    // Three drafts, all selected in the Draft mailbox.
    void ThreeSelected()
    {
        for (int i = 1; i <= 3; i++)
            Draft({"to" + std::to_string(i) + "@example.net", "Draft " + std::to_string(i),
                   "Body " + std::to_string(i) + "\rline two"});
        for (PavQdrEmt *e = Table(kMbxIdnDraft)->tree->head; e; e = e->next)
            e->flags |= kTocEmtSelected;
        Table(kMbxIdnDraft)->selected = 3;
    }
    void ExpectDrafts(const std::vector<StoredMail> &got, const std::vector<int> &which)
    {
        ASSERT_EQ(got.size(), which.size());
        for (size_t i = 0; i < which.size(); i++) {
            const std::string n = std::to_string(which[i]);
            EXPECT_EQ(got[i].headers.at("Subject"), "Draft " + n);
            EXPECT_EQ(got[i].headers.at("To"), "to" + n + "@example.net");
            EXPECT_EQ(got[i].headers.at("From"), "owner@example.org (Owner)");
            EXPECT_EQ(Trimmed(got[i].body), "Body " + n + "\nline two");
        }
    }
};

TEST_F(DraftsToNormal, SelectedDraftsBecomeMessagesInRowOrder)
{
    ThreeSelected();
    Mbx *dest = UserMailbox("Kept");
    CmdDrfTooNml(FleTocFndBid(dest), nullptr);
    ASSERT_TRUE(RunJobs());
    EXPECT_TRUE(Drafts().empty());
    ExpectDrafts(ReadMailbox(dest), {1, 2, 3});
    Toc *toc = FleTocFndBid(dest);
    ASSERT_EQ(FleTocSmrCnt(toc, 0), 3u);
    for (PavQdrEmt *e = toc->tree->head; e; e = e->next)
        EXPECT_EQ(static_cast<TocSmr *>(e->data)->flags & (kSmrFromMe | kSmrExpanded | kSmrDraft),
                  kSmrFromMe | kSmrExpanded);
    EXPECT_FALSE(fs::exists(MailboxPath("D2N.tmp")));
    EXPECT_EQ(LastReport(), 0);
}

TEST_F(DraftsToNormal, StopTakesEffectOnlyOnceAllIsFiled)
{
    ThreeSelected();
    Mbx *dest = UserMailbox("Kept");
    CmdDrfTooNml(FleTocFndBid(dest), nullptr);
    // Stopped as soon as its window exists.
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
        if (WinPgsRfcGet(w))
            WinPgsCanSet(w);
    ASSERT_TRUE(RunJobs());
    ExpectDrafts(ReadMailbox(dest), {1, 2, 3});
    EXPECT_FALSE(fs::exists(MailboxPath("D2N.tmp")));
}

TEST_F(DraftsToNormal, AFailedFilingKeepsWhatWasNotFiledAndNamesIt)
{
    ThreeSelected();
    Mbx *dest = UserMailbox("Kept");
    const std::string destPath = MailboxPath(MessageFileName(dest));
    // The destination's file is near the size limit: it can take about one
    // message more; the temporary files are far below it.
    const std::string old = "From ???@??? Mon Jan  5 10:00:00 2026\rSubject: old\r\r" + std::string(60000, 'x') + "\r";
    {
        FILE *f = std::fopen(destPath.c_str(), "wb");
        std::fwrite(old.data(), 1, old.size(), f);
        std::fclose(f);
    }
    CmdDrfTooNml(FleTocFndBid(dest), nullptr);
    {
        FileSizeLimit limit(long(old.size()) + 200);
        ASSERT_TRUE(RunJobs());
    }
    EXPECT_TRUE(Drafts().empty());
    EXPECT_NE(LastReport(), 0);
    const std::string kept = "D2N 1.tmp";
    ASSERT_TRUE(fs::exists(MailboxPath(kept)));
    EXPECT_FALSE(fs::exists(MailboxPath("D2N.tmp")));
    // Every draft is either filed or in the kept file, once.
    std::vector<StoredMail> all = ReadMailbox(dest);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all[0].headers.at("Subject"), "old");
    all.erase(all.begin());
    const std::vector<StoredMail> rest = ReadMailboxFile(kept);
    EXPECT_FALSE(rest.empty());
    all.insert(all.end(), rest.begin(), rest.end());
    ExpectDrafts(all, {1, 2, 3});
}

TEST_F(DraftsToNormal, AnUnreadableDraftStaysAndTheOthersAreFiled)
{
    ThreeSelected();
    TocSmr *bad = Drafts()[1];
    FSSpec spec;
    ASSERT_TRUE(FleWegFleSpc(&spec, bad->secs, bad->dSecs));
    ASSERT_EQ(FSpDelete(&spec), noErr);
    Mbx *dest = UserMailbox("Kept");
    CmdDrfTooNml(FleTocFndBid(dest), nullptr);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(LastReport(), kErrOpenRead);
    // The walk ends at the unreadable draft: the one before it is filed, it
    // and the one after stay drafts.
    const std::vector<TocSmr *> left = Drafts();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0], bad);
    ExpectDrafts(ReadMailbox(dest), {1});
}

TEST_F(DraftsToNormal, AModifiedComposeWindowClosesWithoutAQuestion)
{
    TocSmr *smr = Draft({"to1@example.net", "Draft 1", "Body 1\rline two"});
    WinWrtOpn(kWrtModDrf, smr, nullptr, 0, nullptr);
    WindowRef w = WinWrtFnd(kWrtModDrf, smr, nullptr);
    ASSERT_NE(w, nullptr);
    WinDitSet(w, 1);
    Mbx *dest = UserMailbox("Kept");
    CmdDrfTooNml(FleTocFndBid(dest), FleTocSmrFndDrfBsc(smr));
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr), nullptr);
    EXPECT_TRUE(Drafts().empty());
    ExpectDrafts(ReadMailbox(dest), {1});
}

TEST_F(DraftsToNormal, TheDraftWindowNeverShowsAFreedDraft)
{
    ThreeSelected();
    WindowRef drafts = WinFolOpn(FleMbxFndBid(kMbxIdnDraft, nullptr, nullptr), true);
    ASSERT_NE(drafts, nullptr);
    ASSERT_EQ(WinFolGet(drafts)->rfc.lst.rowCount, 3);
    Mbx *dest = UserMailbox("Kept");
    // The second draft alone, then the rest; the window is drawn after each
    // before any idle could recount it (a freed row would be read here).
    CmdDrfTooNml(FleTocFndBid(dest), FleTocSmrFndDrfBsc(Drafts()[1]));
    EXPECT_EQ(WinFolGet(drafts)->rfc.lst.rowCount, 2);
    WinFolUpd(drafts);
    ASSERT_TRUE(RunJobs());
    CmdDrfTooNml(FleTocFndBid(dest), nullptr);
    EXPECT_EQ(WinFolGet(drafts)->rfc.lst.rowCount, 0);
    WinFolUpd(drafts);
    ASSERT_TRUE(RunJobs());
    EXPECT_TRUE(Drafts().empty());
    EXPECT_EQ(Table(kMbxIdnDraft)->count, 0u);
    EXPECT_EQ(Table(kMbxIdnDraft)->selected, 0u);
    ExpectDrafts(ReadMailbox(dest), {2, 1, 3});
}

}  // namespace
