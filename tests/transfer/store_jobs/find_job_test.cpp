// The find job's tests of one message, and its walk by file offset, against a
// python reading of the same message file: words in headers and/or bodies
// (with case or not, Japanese words in Shift_JIS made by iconv), a text in a
// named header, date bounds and labels, alone and together.
#include "transfer/find_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "platform/memory/allocation_failures.h"
#include "store/message_files.h"
#include "store/store_reports.h"
#include "store/toc_names.h"
#include "tests/store/receive_fixture.h"
#include "tests/store/reference_tool.h"
#include "tests/common/hex.h"
#include "tests/common/iconv_text.h"

namespace {

using test_common::Hex;

// Both the message body and the searched word go through this conversion, so the search compares
// Shift_JIS bytes with Shift_JIS bytes.
std::string Sjis(const std::string &utf8)
{
    return test_common::Iconv(utf8, "SHIFT_JIS", "UTF-8");
}

// One row of the search table, read by both Reference and Fill so that python and the job get the
// same conditions. A bound or label of -1 means the condition is absent, and so does an empty
// name; 0 is a real value, as with label 0.
struct Request {
    const char *what;
    bool headers = false, bodies = false, exact = false;
    std::vector<std::string> words;
    long lower = -1, upper = -1, label = -1;
    std::string name, value;
};

// The trailing defaults leave a condition out, so a row names only what it tests; a later
// condition needs the -1 placeholders before it.
Request R(const char *what, bool headers, bool bodies, bool exact, std::vector<std::string> words, long lower = -1,
          long upper = -1, long label = -1, std::string name = "", std::string value = "")
{
    return Request{what,  headers, bodies, exact,           std::move(words),
                   lower, upper,   label,  std::move(name), std::move(value)};
}

// Messages are identified by their index in all_. Reference gets indices from python and Listed
// maps the job's results back to them, so the two sets can be compared directly.
class FindJobTest : public ReceiveTest {
protected:
    void SetUp() override
    {
        ReceiveTest::SetUp();
        FreshStore("find");
        const std::string jp = Sjis("日本語のテキスト");
        // The order matters, because expected hits are written as indices into this list. In
        // message 4 the run of z puts "needle" at byte 32764 of the text: "need" fills 32764 to
        // 32767 and "le" starts at 32768, so the word straddles the boundary. Message 2 folds its
        // x-tag header, with RED only on the continuation line.
        const std::vector<std::string> messages = {
            "Subject: apple news\nX-Tag: Red fruit\nDate: Mon, 1 Jan 2024 10:00:00 +0000\n\nan apple a day\n",
            "Subject: banana\nX-Tag: blue\nDate: Tue, 2 Jan 2024 10:00:00 +0000\n\nBANANA and Apple\n",
            "Subject: cherry\nx-tag: note\n continued RED\nDate: Wed, 3 Jan 2024 10:00:00 +0000\n\ncherry pie\n",
            "Subject: =?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?=\nContent-Type: text/plain; charset=Shift_JIS\n"
            "Date: Thu, 4 Jan 2024 10:00:00 +0000\n\n" +
                jp + "\n",
            "Subject: long\nDate: Fri, 5 Jan 2024 10:00:00 +0000\n\n" + std::string(32764, 'z') + "needle" +
                std::string(40000, 'y') + "\n",
            "Subject: plain\nDate: Sat, 6 Jan 2024 10:00:00 +0000\n\nnothing to see, apple\n",
        };
        for (const std::string &m : messages)
            ASSERT_EQ(Receive("From: a@example.org\n" + m), 0);
        inbox_ = InboxTable();
        all_ = AllSummaries(inbox_);
        ASSERT_EQ(all_.size(), messages.size());
        // Labels sit from bit 28 up and cycle 0, 1, 2, 0, 1, 2, so a request for label 1 fits
        // messages 1 and 4. The old label is cleared first and the other flags stay.
        for (size_t i = 0; i < all_.size(); i++)
            all_[i]->flags = (all_[i]->flags & ~kSmrLabel) | (UInt32(i % 3) << 28);
    }
    void TearDown() override
    {
        // An ASSERT can leave a test while allocation failures are still switched on, so they go
        // off before anything else is torn down.
        MemFalSet(0, false);
        MemFalNewSet(false);
        ThrCmdFndCls(&request_);
        ReceiveTest::TearDown();
    }
    // The indices python finds.
    std::set<size_t> Reference(const Request &r)
    {
        // The script reads the file path on the first line, then one line per message: offset,
        // header length, body length, time and label. The time is secs plus dSecs, the same sum
        // the date bounds are built from.
        std::string input = MailboxPath("_Inbox") + "\n";
        for (const TocSmr *s : all_)
            input += std::to_string(s->off) + " " + std::to_string(s->head) + " " + std::to_string(s->bd) + " " +
                     std::to_string(UInt32(s->secs + s->dSecs)) + " " + std::to_string((s->flags & kSmrLabel) >> 28) +
                     "\n";
        auto num = [](long v) { return v < 0 ? std::string("-") : std::to_string(v); };
        // Texts travel as hex, so spaces and Shift_JIS bytes survive as arguments, while "-"
        // stands for a condition that is not set. The header value depends on the name: without a
        // name it is "-" too.
        std::vector<std::string> args = {r.headers ? "1" : "0",
                                         r.bodies ? "1" : "0",
                                         r.exact ? "1" : "0",
                                         num(r.lower),
                                         num(r.upper),
                                         num(r.label),
                                         r.name.empty() ? "-" : Hex(r.name),
                                         r.name.empty() ? "-" : Hex(r.value)};
        for (const std::string &w : r.words)
            args.push_back(Hex(w));
        std::string out;
        EXPECT_TRUE(RunReferenceScript("tests/transfer/store_jobs/find_reference.py", args, input, &out));
        std::set<size_t> hits;
        // Each output line is the index of one hit; the empty piece after the last newline must be
        // skipped, since stoul throws on it.
        for (const std::string &line : Split(out, '\n'))
            if (!line.empty())
                hits.insert(std::stoul(line));
        return hits;
    }
    // Fills the request from `r`; Unfill frees its words.
    void Fill(const Request &r)
    {
        // Starting from zeros keeps conditions of the previous request from leaking into this one.
        request_ = FndDat{};
        request_.headers = r.headers;
        request_.bodies = r.bodies;
        request_.exact = r.exact;
        request_.words = PavLstNew(0);
        for (const std::string &w : r.words)
            EXPECT_EQ(PavLstCat(request_.words, const_cast<char *>(w.c_str()), 0), 0);
        // An absent bound of -1 turns into 4294967295 in the cast, so the separate Set flag is
        // what tells it from a real limit.
        request_.lowerSet = r.lower >= 0;
        request_.lower = UInt32(r.lower);
        request_.upperSet = r.upper >= 0;
        request_.upper = UInt32(r.upper);
        request_.labelSet = r.label >= 0;
        request_.label = UInt16(r.label);
        request_.headerSet = !r.name.empty();
        std::snprintf(request_.headerName, sizeof request_.headerName, "%s", r.name.c_str());
        std::snprintf(request_.headerValue, sizeof request_.headerValue, "%s", r.value.c_str());
    }
    void Unfill()
    {
        // The request is closed while its word list still exists, and the pointer is cleared after
        // the list is freed, because TearDown closes the same request again.
        ThrCmdFndCls(&request_);
        PavLstFre(request_.words, PavLstFreEmt, 0);
        request_.words = nullptr;
    }
    // The indices the job finds, through the walk by offset.
    std::set<size_t> Found(const Request &r)
    {
        Fill(r);
        Toc *result = FleTocNew(kTocBktMbx);
        EXPECT_TRUE(ThrCmdFndSng_do_walk(nullptr, inbox_, 0, &request_, result));
        // The hits are collected before the result table is freed. The result lists the Inbox's
        // own summaries, which all_ keeps using for later requests.
        std::set<size_t> hits = Listed(result);
        FleTocSmrFreAll(result, 1);
        Unfill();
        return hits;
    }
    // The indices of the messages a result lists.
    std::set<size_t> Listed(const Toc *result)
    {
        std::set<size_t> hits;
        // Offsets must rise strictly, so a message listed twice in a row fails as well. The first
        // entry is exempt, since a message at offset 0 would not be greater than the initial 0.
        UInt32 last = 0;
        bool first = true;
        for (PavQdrEmt *e = result->tree->head; e; e = e->next) {
            const auto *smr = static_cast<const TocSmr *>(e->data);
            // In file order, each message once.
            EXPECT_TRUE(first || smr->off > last);
            first = false;
            last = smr->off;
            for (size_t i = 0; i < all_.size(); i++)
                if (all_[i] == smr)
                    hits.insert(i);
        }
        // A summary that is not in all_, or one listed twice, adds nothing to the set and so makes
        // it smaller than the table's count.
        EXPECT_EQ(result->count, hits.size());
        return hits;
    }

    Toc *inbox_ = nullptr;
    std::vector<TocSmr *> all_;
    // A member rather than a local, so that TearDown can close it when a test ends early.
    FndDat request_ = {};
};

TEST_F(FindJobTest, HitsAreThosePythonFindsInTheSameFile)
{
    // The Date lines of messages 1 to 4 are one day apart at the same hour, so bounds of 86400
    // seconds either side of message 2 fall right on its neighbours and test the edges of the
    // range.
    const UInt32 jan3 = all_[2]->secs + all_[2]->dSecs;
    const std::string jp = Sjis("日本語");
    // Several rows differ in one respect only, to isolate it. "red" without case fits messages 0
    // and 2, while "Red" with case fits message 0 alone, as message 2 has RED. In the combined
    // row, label 0 leaves messages 0 and 3, and only message 0 has an X-Tag with "fruit".
    std::vector<Request> requests = {
        R("a word in bodies, any case", false, true, false, {"apple"}),
        R("a word in bodies, with case", false, true, true, {"Apple"}),
        R("a word in headers only", true, false, false, {"banana"}),
        R("two words, both needed", true, true, false, {"apple", "banana"}),
        R("words without headers or bodies find nothing", false, false, false, {"apple"}),
        R("a Japanese word", false, true, false, {jp}),
        R("a word across the 32 KB boundary", false, true, false, {"needle"}),
        R("a date range", false, false, false, {}, long(jan3 - 86400), long(jan3 + 86400)),
        R("a label", false, false, false, {}, -1, -1, 1),
        R("a header text, folded and unfolded", false, false, false, {}, -1, -1, -1, "X-Tag:", "red"),
        R("a header text with case", false, false, true, {}, -1, -1, -1, "X-Tag:", "Red"),
        R("a missing header", false, false, false, {}, -1, -1, -1, "X-None:", "a"),
        R("everything together", true, true, false, {"apple"}, long(jan3 - 3 * 86400), -1, 0, "x-tag:", "fruit"),
        R("no condition at all", true, true, false, {}),
    };
    for (const Request &r : requests) {
        SCOPED_TRACE(r.what);
        const std::set<size_t> want = Reference(r);
        EXPECT_EQ(Found(r), want);
        // The cases the table is about, so that an empty reference fails too.
        const std::map<std::string, std::set<size_t>> known = {
            {"a word across the 32 KB boundary", {4}},
            {"a Japanese word", {3}},
            {"a header text, folded and unfolded", {0, 2}},
            {"a word in bodies, any case", {0, 1, 5}},
        };
        // Rows without an entry here are checked against python only.
        if (known.count(r.what)) {
            EXPECT_EQ(want, known.at(r.what));
        }
    }
}

// Memory running out at each allocation of a search in turn (the walk's
// array, the message file and its buffers, each listed match): the walk
// either finds every match or ends with the memory code reported, having
// listed matches only, in file order; never a crash or a match silently
// left out.  LeakSanitizer checks the rest.
TEST_F(FindJobTest, MemoryRunningOutAtEachAllocationOfASearch)
{
    const Request r = R("words in headers and bodies", true, true, false, {"apple"});
    const std::set<size_t> full = Found(r);
    ASSERT_EQ(full, (std::set<size_t>{0, 1, 5}));
    MemFalNewSet(true);
    // Each round fails a later allocation than the one before; the limit of 1000 keeps the loop
    // finite if the walk never gets through without a failure.
    UInt32 nth = 1, ended = 0;
    for (; nth < 1000; nth++) {
        SCOPED_TRACE("allocation " + std::to_string(nth));
        Fill(r);
        Toc *result = FleTocNew(kTocBktMbx);
        ASSERT_NE(result, nullptr);
        ReportsClr();
        // Armed only after the request and the result table are built, so the count starts with
        // the walk itself. The hit count is read and the failure switched off before Listed builds
        // its own set.
        MemFalSet(nth, false);
        const bool whole = ThrCmdFndSng_do_walk(nullptr, inbox_, 0, &request_, result);
        const UInt32 hits = MemFalHit();
        MemFalSet(0, false);
        const std::set<size_t> got = Listed(result);
        FleTocSmrFreAll(result, 1);
        Unfill();
        // No allocation was refused, so the walk makes fewer than nth of them and every one has
        // had its turn. This round must match the undisturbed search.
        if (hits == 0) {
            EXPECT_TRUE(whole);
            EXPECT_EQ(got, full);
            break;
        }
        // A walk may get past a refused allocation, but it may then claim success only with the
        // full result and no report.
        if (whole) {
            EXPECT_EQ(got, full);
            EXPECT_EQ(Reports().count, 0u);
        } else {
            ended++;
            EXPECT_EQ(Reports().code, kErrMemory);
            EXPECT_EQ(Reports().kind, kDlgInfKndStp);
            EXPECT_TRUE(std::includes(full.begin(), full.end(), got.begin(), got.end()));
        }
        // One broken round is enough; going on could repeat the same failure hundreds of times.
        if (HasFailure())
            break;
    }
    MemFalNewSet(false);
    EXPECT_LT(nth, 1000u);
    EXPECT_GT(ended, 3u);  // the array, the file and the matches were each failed
}

}  // namespace

namespace {

// The Entire mailbox is searched mailbox by mailbox, each part in its own
// file order, and finds what the mailboxes searched one by one find.
TEST_F(FindJobTest, EntireIsSearchedMailboxByMailboxInFileOrder)
{
    Toc *other = Table(0x100, "Other");
    // Bodies alternate from "a pear" at i = 0, so messages 1 and 3 match and Other adds two hits.
    for (int i = 0; i < 4; i++) {
        TocSmr *smr = FleTocSmrNew(1);
        const std::string body = i % 2 ? "an apple\r" : "a pear\r";
        ASSERT_EQ(FleMsgCat(other, smr, "Subject: fruit\r", 15, body.c_str(), UInt32(body.size())), 0);
        ASSERT_EQ(FleTocSmrLnkAll(other, smr, 0), 0);
    }
    request_ = FndDat{};
    request_.bodies = 1;
    request_.words = PavLstNew(0);
    EXPECT_EQ(PavLstCat(request_.words, const_cast<char *>("apple"), 0), 0);
    Toc *entire = FleTocNew(kTocBktMbx), *one = FleTocNew(kTocBktMbx);
    ThrCmdFndSng_do_multi(nullptr, global_toc->entire, &request_, entire);
    // Both walks append to the same table, so it ends up holding the union of the two mailboxes'
    // hits.
    ASSERT_TRUE(ThrCmdFndSng_do_walk(nullptr, inbox_, 0, &request_, one));
    ASSERT_TRUE(ThrCmdFndSng_do_walk(nullptr, other, 0, &request_, one));
    std::vector<const TocSmr *> got, each;
    for (PavQdrEmt *e = entire->tree->head; e; e = e->next)
        got.push_back(static_cast<const TocSmr *>(e->data));
    for (PavQdrEmt *e = one->tree->head; e; e = e->next)
        each.push_back(static_cast<const TocSmr *>(e->data));
    EXPECT_EQ(got.size(), 5u);  // three in the Inbox, two in Other
    // Compared as sets, because the order in which the mailboxes are visited is not fixed here;
    // the size check above catches a duplicate that a set would hide.
    EXPECT_EQ(std::set<const TocSmr *>(got.begin(), got.end()), std::set<const TocSmr *>(each.begin(), each.end()));
    // One run per mailbox, rising offsets inside each.
    int runs = 1;
    // A run ends where the owner changes. Inbox then Other gives 2, while going back to the Inbox
    // afterwards would give 3. Offsets are compared only within a run, as each mailbox has its own
    // file.
    for (size_t i = 1; i < got.size(); i++) {
        if (got[i]->owner != got[i - 1]->owner)
            runs++;
        else
            EXPECT_GT(got[i]->off, got[i - 1]->off);
    }
    EXPECT_EQ(runs, 2);
    FleTocSmrFreAll(entire, 1);
    FleTocSmrFreAll(one, 1);
    ThrCmdFndCls(&request_);
    PavLstFre(request_.words, PavLstFreEmt, 0);
    request_.words = nullptr;
}

}  // namespace
