#include "receive_fixture.h"

#include <algorithm>

#include "foundation/addresses.h"
#include "store/general_state.h"
#include "store/incorporation.h"
#include "store/mailbox_file.h"
#include "store/mailboxes.h"
#include "store/message_parser.h"
#include "store/toc_files.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"

void ReceiveTest::SetUp()
{
    ParserTest::SetUp();
    saved_prf_ = global_prf;
    global_prf = &prf_;
}

void ReceiveTest::TearDown()
{
    global_prf = saved_prf_;
    ParserTest::TearDown();
}

void ReceiveTest::Start()
{
    FleMsgParFre();
    FleTocGblFre();
    FleMbxGblFre();
    global_fle_gen = FleGen{};
    ASSERT_EQ(FleMbxGblNew(), 0);
    ASSERT_EQ(FleTocGblNew(), 0);
    FleTocFioIns();
    ASSERT_EQ(FleMbxInt(nullptr), 0);
}

SInt16 ReceiveTest::Receive(const std::string &message)
{
    PavFio *tmp = FleMsgIncTmpBgn(global_fn_tmp_inc);
    if (!tmp)
        return -1;
    UInt32 n = UInt32(message.size());
    const OSErr written = PavFioWrt(tmp, &n, message.data());
    if (SInt16 err = FleMsgIncTmpEnd(tmp, 0))
        return err;
    if (written != noErr)
        return -1;
    return FleMsgIncCnv();
}

SInt16 ReceiveTest::Save()
{
    if (SInt16 err = FleTocFioWrtAll())
        return err;
    return FleMbxFioWrt();
}

Toc *ReceiveTest::InboxTable() { return FleTocFndBid(FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr)); }

std::string ReceiveTest::Subjects(const Toc *toc)
{
    std::string out;
    for (const TocSmr *smr : AllSummaries(toc))
        out += (out.empty() ? "" : "|") + std::string(smr->subj ? smr->subj : "");
    return out;
}

std::vector<TocSmr *> ReceiveTest::AllSummaries(const Toc *toc)
{
    std::vector<TocSmr *> out;
    PavQdr *level = toc->tree;
    for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1))
        out.push_back(static_cast<TocSmr *>(e->data));
    return out;
}

std::string SummaryAddress(const TocSmr *smr)
{
    const AdsEnt *e = static_cast<const AdsEnt *>(smr->addr);
    return e && e->address ? e->address : "";
}

void ReceiveTest::ExpectRebuildAgrees(const Toc *toc)
{
    std::vector<TocSmr *> have = AllSummaries(toc);
    std::sort(have.begin(), have.end(), [](const TocSmr *a, const TocSmr *b) { return a->off < b->off; });
    Toc *rebuilt = Table(kMbxIdnInbox);
    ASSERT_EQ(FleMsgBldToc(rebuilt), 0);
    const std::vector<TocSmr *> want = Summaries(rebuilt);
    ASSERT_EQ(have.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        SCOPED_TRACE("message " + std::to_string(i));
        EXPECT_EQ(have[i]->off, want[i]->off);
        EXPECT_EQ(have[i]->head, want[i]->head);
        EXPECT_EQ(have[i]->bd, want[i]->bd);
        EXPECT_EQ(have[i]->secs, want[i]->secs);
        EXPECT_EQ(have[i]->dSecs, want[i]->dSecs);
        EXPECT_STREQ(have[i]->subj, want[i]->subj);
        EXPECT_STREQ(have[i]->msg_id ? have[i]->msg_id : "", want[i]->msg_id ? want[i]->msg_id : "");
        EXPECT_EQ(SummaryAddress(have[i]), SummaryAddress(want[i]));
    }
}

void ReceiveTest::AppendToFile(const std::string &name, const std::string &bytes)
{
    std::vector<unsigned char> b = ReadFileBytes(MailboxPath(name));
    b.insert(b.end(), bytes.begin(), bytes.end());
    WriteFileBytes(MailboxPath(name), b);
}

void ReceiveTest::CutTrailer(const std::string &name)
{
    std::vector<unsigned char> b = ReadFileBytes(MailboxPath(name));
    ASSERT_GE(b.size(), kTocFioTrlLen);
    b.resize(b.size() - kTocFioTrlLen);
    WriteFileBytes(MailboxPath(name), b);
}
