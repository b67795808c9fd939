/*
 * Sets up a store with five received messages and an empty mailbox, and gives the tests ways to
 * run jobs and inspect the files on disk. SetUp records each message's bytes and the whole Inbox
 * file, and ExpectMoved later compares against these records. Rules added by a test go into a
 * temporary list that TearDown swaps out before the store is closed.
 */
#include "tests/folder_windows/moving_fixture.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/files/files.h"
#include "shell/progress_window.h"
#include "store/message_files.h"
#include "store/toc_files.h"
#include "store/toc_lookups.h"
#include "tests/shell/window_loop.h"

// A file that cannot be opened reads as an empty string, with no error of its own.
std::string FileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string MessagePath(const Toc *toc)
{
    FSSpec spec;
    char path[1024] = "";
    if (FleMsgFioSpc(toc, &spec)) {
        EXPECT_EQ(FSSpecToPath(&spec, path, sizeof path), noErr);
    }
    return path;
}

std::string TocPath(const Toc *toc)
{
    FSSpec spec;
    char path[1024] = "";
    if (FleTocFioSpc(toc, &spec)) {
        EXPECT_EQ(FSSpecToPath(&spec, path, sizeof path), noErr);
    }
    return path;
}

// Cuts the message from its owner's file: head plus bd bytes, starting at off. After a move both
// the owner and the offset are the new ones.
std::string Slice(const TocSmr *smr)
{
    return FileBytes(MessagePath(smr->owner)).substr(smr->off, smr->head + smr->bd);
}

std::vector<std::string> Subjects(Toc *toc)
{
    std::vector<std::string> out;
    PavQdr *level = toc->tree;
    // The step call updates the level as well as the element, so both must be passed on.
    for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        auto *smr = static_cast<TocSmr *>(e->data);
        out.push_back(smr && smr->subj ? smr->subj : "");
    }
    return out;
}

bool RunJobs()
{
    // The time limit turns a job that never ends into a false result instead of a hung test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    window_loop::run(1);
    while (WinPgsOpnCnt() > 0 && std::chrono::steady_clock::now() < deadline)
        window_loop::run(1);
    return WinPgsOpnCnt() == 0;
}

void StopJobs()
{
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
        if (WinPgsRfcGet(w))
            WinPgsCanSet(w);
}

void MovingTest::SetUp()
{
    FolderTest::SetUp();
    inbox_ = FleTocFndBid(Box(kMbxIdnInbox));
    for (int i = 1; i <= 5; i++) {
        const std::string n = std::to_string(i);
        msgs_.push_back(Incorporate("From: Sender " + n + " <s" + n + "@example.org>\r\nSubject: Message " + n +
                                    "\r\nMessage-ID: <m" + n + "@example.org>\r\n\r\nBody of " + n +
                                    "\r\nsecond line\r\n"));
        ASSERT_NE(msgs_.back(), nullptr);
    }
    for (TocSmr *smr : msgs_)
        slices_.push_back(Slice(smr));
    inboxFile_ = FileBytes(MessagePath(inbox_));
    kept_ = AddMailbox("Kept");
    keptToc_ = FleTocFndBid(kept_);
}

void MovingTest::TearDown()
{
    if (global_fil && rules_) {
        PavLstFre(global_fil->list, FleFilFreLstEmt, 0);
        global_fil->list = savedRules_;
    }
    FolderTest::TearDown();
}

void MovingTest::ExpectMoved(const std::vector<int> &which, Toc *to)
{
    for (int i : which) {
        // Messages are numbered from 1, as in their subjects, so 1 means msgs_[0].
        TocSmr *smr = msgs_[size_t(i - 1)];
        EXPECT_EQ(smr->owner, to) << i;
        EXPECT_EQ(Slice(smr), slices_[size_t(i - 1)]) << i;
    }
    EXPECT_EQ(FileBytes(MessagePath(inbox_)), inboxFile_);
}

Fil *MovingTest::AddRule(const char *subject, UInt16 actions, UInt16 dest)
{
    // The program's own list is set aside only at the first rule; later rules join the temporary
    // one.
    if (!rules_) {
        savedRules_ = global_fil->list;
        global_fil->list = PavLstNew(0);
        rules_ = true;
    }
    Fil *rule = FleFilNew();
    rule->hdr1 = 3;  // Subject
    // A Pascal string: "Kept" is stored as the length 4 and then its four letters.
    rule->pat1[0] = UInt8(std::strlen(subject));
    std::memcpy(rule->pat1 + 1, subject, rule->pat1[0]);
    rule->actions = actions;
    rule->dest = dest;
    EXPECT_EQ(PavLstCat(global_fil->list, rule, 0), 0);
    return rule;
}
