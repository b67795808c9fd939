// Drafts made ordinary messages of a mailbox: the destination's file read
// back by python3's mailbox module, and nothing lost when the job is
// stopped, when the destination cannot be written, or when a draft's
// document cannot be read.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_saving.h"
#include "compose_windows/compose_window.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_window_events.h"
#include "folder_windows/folder_windows.h"
#include "foundation/latin1_text.h"
#include "views/display_parser.h"
#include "shell/progress_window.h"
#include "store/draft_files.h"
#include "store/preferences.h"
#include "store/toc_lookups.h"
#include "tests/store/store_fixture.h"
#include "tests/transfer/pop3_servers.h"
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

// The bytes python3's codec gives for the text in `codec`.
std::string Encoded(const std::string &utf8, const std::string &codec)
{
    std::string hex;
    EXPECT_EQ(TestRun({test_common::kSystemPython, "-c", "import sys; print(sys.argv[1].encode(sys.argv[2]).hex())",
                       utf8, codec},
                      &hex),
              0);
    std::string out;
    for (size_t i = 0; i + 1 < hex.size() && hex[i] != '\n'; i += 2)
        out.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

TEST_F(DraftsToNormal, ALatinDraftKeepsItsAccents)
{
    // The draft holds Mac text, as the compose window writes it.
    const std::string subject = Encoded("Re: Réunion à Paris", "mac_roman");
    const std::string name = Encoded("François", "mac_roman");
    const std::string body = Encoded("Bonjour à tous,\rFrançois", "mac_roman");
    ASSERT_EQ(subject, "Re: R\x8Eunion \x88 Paris");
    account_->SetText(kAcoTxtFul, name);
    // A Western set-up, where the store keeps received bodies in ISO-8859-1,
    // with the program's Latin-1 tables.
    const UInt16 charset = global_prf->charset;
    global_prf->charset = kPrfChrLt1;
    ASSERT_EQ(LtnInt(FOUR_CHAR_CODE("Tble"), 128, 129), 0);
    TocSmr *smr = Draft({"to@example.net", subject, body});
    Mbx *trash = FleMbxFndBid(kMbxIdnTrash, nullptr, nullptr);
    CmdDrfTooNml(FleTocFndBid(trash), FleTocSmrFndDrfBsc(smr));
    ASSERT_TRUE(RunJobs());
    Toc *toc = FleTocFndBid(trash);
    ASSERT_EQ(FleTocSmrCnt(toc, 0), 1u);
    const TocSmr *filed = static_cast<const TocSmr *>(toc->tree->head->data);
    EXPECT_STREQ(filed->subj, subject.c_str());
    // The message file keeps the header as Mac text, as for received mail,
    // and the body in ISO-8859-1.
    std::ifstream in(MailboxPath(MessageFileName(trash)), std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(file.find("Subject: " + subject + "\r"), std::string::npos);
    EXPECT_NE(file.find("(" + name + ")"), std::string::npos) << file;
    EXPECT_NE(file.find("\r\r" + Encoded("Bonjour à tous,\rFrançois", "latin-1")), std::string::npos);
    // The read window shows what was written.
    const size_t split = file.find("\r\r");
    ASSERT_NE(split, std::string::npos);
    std::string text = file.substr(split + 2);
    Handle shown = NewHandle(0);
    ASSERT_EQ(MalPar(file.data(), UInt32(split + 2), text.data(), UInt32(text.size()), shown, nullptr, nullptr, 0), 0);
    EXPECT_EQ(std::string(*shown, size_t(GetHandleSize(shown))).substr(0, body.size()), body);
    DisposeHandle(shown);
    global_prf->charset = charset;
    gLatin1ToMacTable = gMacToLatin1Table = nullptr;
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
