// The folder window's row sort: random lists under every key, direction and
// secondary key, judged by an independent python3 check that they come out
// as the same rows ordered by the first key and, among its ties, by the
// second, other ties in any order (tests/folder_windows/sort_check.py); plus
// the rules a reader can check by hand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/addresses.h"
#include "platform/memory/allocation_failures.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_sort.h"
#include "folder_windows/folder_sort_keys.h"
#include "folder_windows/folder_windows.h"
#include "store/mailboxes.h"
#include "store/tables_of_contents.h"
#include "store/toc_lookups.h"
#include "tests/folder_windows/folder_window_fixture.h"
#include "tests/common/hex.h"
#include "tests/common/run_tool.h"

namespace {

using test_common::Hex;

// Hex digits need no JSON escapes, so Shift_JIS bytes and a lone lead byte reach the model
// unchanged. A null pointer becomes the word null and an empty string becomes "", which keeps the
// two cases apart for the model.
std::string JsonText(const char *s) { return s ? "\"" + Hex(s) + "\"" : "null"; }

// Mailbox trees of our own in global_mbx for the length of a test:
// permanent Draft, Entire, A, B (with child C), D; temporary E.  Depth-first
// positions 0 to 6 in this order.
class SortTest : public ::testing::Test {
protected:
    // Puts the fixture's own trees into global_mbx, so that the position of a mailbox depends on
    // nothing but the boxes built here. The index in box_ equals the depth-first position, and the
    // tests rely on that.
    void SetUp() override
    {
        // The pointer must be saved before it is replaced, because TearDown puts it back for the
        // tests that follow.
        saved_ = global_mbx;
        global_mbx = &gbl_;
        gbl_.perm = PavQdrNew(0);
        gbl_.temp = PavQdrNew(0);
        const UInt16 ids[] = {kMbxIdnDraft, kMbxIdnEntire, 1, 2, 3, 4, 5};
        for (int i = 0; i < 7; i++)
            box_[i] = FleMbxNew(ids[i]);
        // Box 4 is left out because it goes in as a child below, and box 6 because it belongs to
        // the temporary tree.
        for (int i : {0, 1, 2, 3, 5})
            EXPECT_EQ(PavQdrCat(gbl_.perm, box_[i], 0), 0);
        // The tail of the permanent tree is box 5, so tail->prev is box 3 and box 4 becomes its
        // child. A depth-first walk then meets 3, 4, 5 in that order.
        PavQdrInsChd(gbl_.perm, gbl_.perm->tail->prev, PavQdrEmtNew(box_[4], 0));
        EXPECT_EQ(PavQdrCat(gbl_.temp, box_[6], 0), 0);
        // A row names its mailbox through its owner table, so each box gets a table with nothing
        // but the mailbox set.
        for (int i = 0; i < 7; i++)
            toc_[i].mbx = box_[i];
        level_ = PavQdrNew(0);
    }
    void TearDown() override
    {
        // The elements go first, while the summaries and mailboxes they point to still exist. The
        // summaries themselves belong to rows_ or to the test's own variables.
        PavQdrFre(level_, PavQdrFreEmtChd, 0);
        PavQdrFre(gbl_.perm, PavQdrFreEmtChd, 0);
        PavQdrFre(gbl_.temp, PavQdrFreEmtChd, 0);
        // The trees were freed above with their elements only, so the mailboxes are freed here,
        // once each, through box_.
        for (Mbx *m : box_)
            FleMbxFre(m);
        global_mbx = saved_;
    }

    // The list as it stands: each element's index in rows_.
    std::vector<int> Order() const
    {
        // The index is the distance of the element's data from the start of rows_, so it means
        // something only while all top-level rows come from rows_. Replies under a row are not
        // visited.
        std::vector<int> out;
        for (PavQdrEmt *e = level_->head; e; e = e->next)
            out.push_back(int(static_cast<TocSmr *>(e->data) - rows_.data()));
        return out;
    }
    // Appends the rows in the order of rows_. The elements keep pointers into the vector, so rows_
    // must be complete before the call: a later push_back could move the summaries and leave the
    // elements pointing at freed memory.
    void Link()
    {
        for (TocSmr &s : rows_)
            EXPECT_EQ(PavQdrCat(level_, &s, 0), 0);
    }

    MbxGbl *saved_ = nullptr;
    MbxGbl gbl_{};
    Mbx *box_[7] = {};
    Toc toc_[7] = {};
    PavQdr *level_ = nullptr;
    // Holds the summaries that the elements of level_ point to. A test that fills it again first
    // frees the old elements.
    std::vector<TocSmr> rows_;
};

// Addresses (display name, address); every address without a display name
// is in lower case, where a case-blind comparison is a consistent order.
const AdsEnt kAddr[] = {
    {nullptr, const_cast<char *>(""), const_cast<char *>("Taro Yamada"), const_cast<char *>("taro@example.jp")},
    {nullptr, const_cast<char *>(""), nullptr, const_cast<char *>("hanako@example.jp")},
    {nullptr, const_cast<char *>(""), nullptr, const_cast<char *>("bob@x.org")},
    {nullptr, const_cast<char *>(""), const_cast<char *>("bob"), const_cast<char *>("bob@x.org")},
    {nullptr, const_cast<char *>(""), nullptr, const_cast<char *>("")},
    {nullptr, const_cast<char *>(""), const_cast<char *>(""), const_cast<char *>("z@x.org")},
    {nullptr, const_cast<char *>(""), const_cast<char *>("\x93\xfa\x96\x7b"), const_cast<char *>("nihon@x.jp")},
    {nullptr, const_cast<char *>(""), const_cast<char *>("Bob"), const_cast<char *>("b@x.org")},
};

// The order matters: a caller that passes 6 to Row draws from the first six entries only. "Rex"
// begins like a reply prefix but has no colon, "Re:" has nothing after it, and one entry ends in a
// lone lead byte.
const char *const kSubj[] = {nullptr,      "",      "Hello",        "Re: Hello",    "re:Hello", "RE: hello",
                             "Re:  Hello", "hello", "Re: \x93\xfa", "\x93\xfa\x96", "Rex",      "Re:"};

// Makes rows from a seeded std::mt19937, whose numbers the C++ standard fixes for a given seed, so
// a run can be repeated.
class RandomRows {
public:
    explicit RandomRows(UInt32 seed) : rng_(seed) {}
    // Gives 0 to n - 1; n must not be 0.
    UInt32 Pick(UInt32 n) { return UInt32(rng_() % n); }

    // The value of subjects is how many entries of kSubj may be drawn and must not exceed the
    // table's size. About one row in twenty is a sub-mailbox row, whose addr points to a Mbx
    // instead of an AdsEnt; code that reads addr has to test kSmrNode first.
    TocSmr Row(Mbx **boxes, Toc *tocs, UInt32 subjects)
    {
        TocSmr s{};
        if (Pick(20) == 0) {
            s.flags = kSmrNode;
            // Gives box 2 to box 6, so Draft and Entire never appear as sub-mailbox rows.
            s.addr = boxes[2 + Pick(5)];
            return s;
        }
        const UInt32 bits[] = {0, kSmrUnread, kSmrReplied, kSmrForwarded, kSmrSent};
        // One or two status bits, and in about a third of the rows a label of 0 to 7 in the bits
        // from 28 up: label 7 is 0x70000000.
        s.flags = bits[Pick(5)] | (Pick(2) ? bits[Pick(5)] : 0) | (Pick(3) ? 0 : Pick(8) << 28);
        // Values at the edges of 32-bit arithmetic, used for about a third of the rows. With the
        // zone 18000 added, 0xFFFFFF00 passes 2^32, and with -32400 added, 100 falls below zero.
        const UInt32 secs[] = {0, 100, 0x7FFFFFFF, 0xBF000000u, 0xE5000000u, 0xFFFFFF00u};
        s.secs = Pick(3) ? UInt32(rng_()) : secs[Pick(6)];
        const SInt32 zones[] = {0, -32400, 18000, 3600, -19800};
        s.dSecs = UInt32(zones[Pick(5)]);
        // A quarter of the heads and a quarter of the bodies take any 32-bit value, so the sum of
        // the two can pass 2^32.
        s.head = Pick(4) ? Pick(4000) : UInt32(rng_());
        s.bd = Pick(4) ? Pick(100000) : UInt32(rng_());
        s.subj = const_cast<char *>(kSubj[Pick(subjects)]);
        // One more than the table's size is drawn from, and the extra value stands for a row
        // without an address.
        const UInt32 a = Pick(std::size(kAddr) + 1);
        s.addr = a == std::size(kAddr) ? nullptr : const_cast<AdsEnt *>(&kAddr[a]);
        s.owner = &tocs[Pick(7)];
        return s;
    }

private:
    std::mt19937 rng_;
};

// One JSON line: the rows, the keys, the mailbox kind and the order made.
std::string CaseJson(const std::vector<TocSmr> &rows, SInt16 key, SInt16 key2, const Mbx *mbx,
                     const std::vector<int> &order)
{
    // The model is told the kind of mailbox because the same key number can mean another
    // comparator there, or none. The rows are written as they were generated, and the result is
    // only a list of indices into them.
    std::string j = "{\"key\":" + std::to_string(key) + ",\"key2\":" + std::to_string(key2) +
                    ",\"virtual\":" + (FleMbxIssVtl(mbx) ? "true" : "false") +
                    ",\"draft\":" + (mbx->id == kMbxIdnDraft ? "true" : "false") + ",\"addr\":{";
    for (size_t i = 0; i < std::size(kAddr); i++)
        j += (i ? ",\"" : "\"") + std::to_string(i) + "\":[" + JsonText(kAddr[i].name) + "," +
             JsonText(kAddr[i].address) + "]";
    j += "},\"rows\":[";
    for (size_t i = 0; i < rows.size(); i++) {
        const TocSmr &s = rows[i];
        const bool node = (s.flags & kSmrNode) != 0;
        // The address is written as its index in kAddr, or -1 for none. The subtraction needs a
        // pointer into that very array, so rows with addresses from another table cannot be passed
        // to this function.
        int addr = -1;
        if (!node && s.addr)
            addr = int(static_cast<const AdsEnt *>(s.addr) - kAddr);
        // The positions (nord for a sub-mailbox row, oord for the owner's mailbox) come from
        // WinFolLstSrtMbxOrd itself, so the model does not check them;
        // MailboxPositionsAreDepthFirstOverBothTrees does. A row without an owner gets 0x7FFF, the
        // value of a mailbox found in no tree.
        j += std::string(i ? "," : "") + "{\"flags\":" + std::to_string(s.flags) +
             ",\"nord\":" + std::to_string(node ? WinFolLstSrtMbxOrd(static_cast<Mbx *>(s.addr)) : 0) +
             ",\"oord\":" + std::to_string(s.owner ? WinFolLstSrtMbxOrd(s.owner->mbx) : 0x7FFF) +
             ",\"secs\":" + std::to_string(s.secs) + ",\"dsecs\":" + std::to_string(s.dSecs) +
             ",\"head\":" + std::to_string(s.head) + ",\"bd\":" + std::to_string(s.bd) +
             ",\"subj\":" + JsonText(s.subj) + ",\"addr\":" + std::to_string(addr) + "}";
    }
    j += "],\"order\":[";
    for (size_t i = 0; i < order.size(); i++)
        j += (i ? "," : "") + std::to_string(order[i]);
    return j + "]}";
}

// Runs the python3 check over the cases; its report.
std::string RunModel(const std::vector<std::string> &cases, int *status)
{
    // The process id keeps test processes that run at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("tovano-sort-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "cases.json";
    {
        // The stream lives in a block of its own so that it is flushed and closed before python3
        // reads the file.
        std::ofstream out(path);
        for (const std::string &c : cases)
            out << c << "\n";
    }
    std::string report;
    test_common::RunPython({std::string(TOVANO_SOURCE_DIR) + "/tests/folder_windows/sort_check.py", path.string()}, "",
                           &report, status);
    std::filesystem::remove_all(dir);
    return report;
}

// The mailbox kinds a sort runs in: an ordinary one, a virtual one (key 5
// sorts there) and the Draft mailbox (its own date comparator).
constexpr int kKindBox[] = {2, 1, 0};

}  // namespace

// The expected gaps fit a division by 1.3, rounded down, with 10 raised to 11: 13 gives 10 and so
// 11, then 8, 6, 4, 3, 2, 1. The repeated 1 at the end shows that the gap stays at 1 and does not
// fall to 0.
TEST_F(SortTest, GapSequencesOfTenAndThirteen)
{
    for (const auto &[count, expected] :
         {std::pair<UInt32, std::vector<UInt32>>{10, {7, 5, 3, 2, 1, 1}}, {13, {11, 8, 6, 4, 3, 2, 1, 1}}}) {
        std::vector<UInt32> gaps;
        for (UInt32 g = count; gaps.size() < expected.size();)
            gaps.push_back(g = WinFolLstSrtGap(g));
        EXPECT_EQ(gaps, expected) << count;
    }
}

TEST_F(SortTest, MailboxPositionsAreDepthFirstOverBothTrees)
{
    const SInt16 expected[] = {0, 1, 2, 3, 4, 5, 6};  // C (box 4) hangs under B (box 3)
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(WinFolLstSrtMbxOrd(box_[i]), expected[i]) << i;
    // A mailbox in neither tree gets the largest SInt16, which places it behind every position a
    // tree can give here.
    Mbx *stray = FleMbxNew(9);
    EXPECT_EQ(WinFolLstSrtMbxOrd(stray), 0x7FFF);
    FleMbxFre(stray);
}

// Each first key meets twelve second keys while the mailbox kind changes from case to case, so
// each first key runs four times in each of the three kinds.
TEST_F(SortTest, RandomListsComeOutOrderedByBothKeys)
{
    RandomRows rnd(20261215);
    std::vector<std::string> cases;
    int n = 0;
    for (SInt16 k = 1; k <= 7; k++)
        for (SInt16 key : {k, SInt16(-k)})
            for (SInt16 k2 : {1, 3, 4, 5, 6, 7})
                for (SInt16 key2 : {k2, SInt16(-k2)}) {
                    const Mbx *mbx = box_[kKindBox[n++ % 3]];
                    rows_.clear();
                    // Gives 0 to 200 rows, so an empty list is a possible case too.
                    const UInt32 count = rnd.Pick(201);
                    for (UInt32 i = 0; i < count; i++)
                        rows_.push_back(rnd.Row(box_, toc_, std::size(kSubj)));
                    Link();
                    WinFolLstSrt_range(mbx, level_, 0, count, key);
                    // With the date as first key no second pass is run here, although the case
                    // handed to the model still names key2.
                    if (key != 6 && key != -6)
                        WinFolLstSrt_second(mbx, level_, key, key2);
                    cases.push_back(CaseJson(rows_, key, key2, mbx, Order()));
                    // Frees the elements but keeps level_ for the next case. It comes after
                    // CaseJson, which reads the order from the list, and before rows_ is cleared.
                    PavQdrFre(level_, PavQdrFreEmt, 1);
                }
    int status = 0;
    const std::string report = RunModel(cases, &status);
    EXPECT_EQ(status, 0) << report;
    // The space before the 0 matters: without it "10 wrong" would match as well.
    EXPECT_NE(report.find(" 0 wrong"), std::string::npos) << report;
}

TEST_F(SortTest, HundredThousandRowsComeOutOrderedByBothKeys)
{
    RandomRows rnd(42);
    std::vector<std::string> cases;
    // Few subjects, so that long runs of equal subjects meet the second key.
    for (const auto &[key, key2, box] : {std::tuple<SInt16, SInt16, int>{-3, 6, 1}}) {
        rows_.clear();
        for (UInt32 i = 0; i < 100000; i++)
            rows_.push_back(rnd.Row(box_, toc_, 6));
        Link();
        // Subjects descending, then dates ascending, in the virtual mailbox. Six subjects over
        // about 95000 message rows give runs of nearly 16000 rows for the second pass.
        WinFolLstSrt_range(box_[box], level_, 0, UInt32(rows_.size()), key);
        WinFolLstSrt_second(box_[box], level_, key, key2);
        cases.push_back(CaseJson(rows_, key, key2, box_[box], Order()));
        PavQdrFre(level_, PavQdrFreEmt, 1);
    }
    int status = 0;
    const std::string report = RunModel(cases, &status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_NE(report.find(" 0 wrong"), std::string::npos) << report;
}

// Calls the comparators directly, without a list. Each case gives two rows and the sign expected
// for the first against the second, where -1 puts the first in front.
TEST_F(SortTest, RulesByHand)
{
    // a, b and the comparator's sign.
    const AdsEnt upper{nullptr, const_cast<char *>(""), nullptr, const_cast<char *>("Taro@X.jp")};
    const AdsEnt lower{nullptr, const_cast<char *>(""), nullptr, const_cast<char *>("taro@x.jp")};
    struct Case {
        WinFolSrtCmp cmp;
        TocSmr a, b;
        int sign;
    };
    TocSmr plain{}, re{}, unreadNoLabel{}, readLabel7{}, node{}, early{}, late{}, noDate{}, recent{};
    plain.subj = const_cast<char *>("Lunch");
    re.subj = const_cast<char *>("Re: Lunch");
    // An unread row without a label goes before a read one with label 7, so being unread outweighs
    // the label, and a sub-mailbox row goes before both.
    unreadNoLabel.flags = kSmrUnread;
    readLabel7.flags = 0x70000000u | kSmrReplied;
    node.flags = kSmrNode;
    node.addr = box_[2];
    // Universal time is secs plus dSecs, here 1000 - 32400 = -31400. Taken as an unsigned 32-bit
    // number that would be a very late date, so the sum has to be formed in a wider signed type.
    early.secs = 1000;
    early.dSecs = UInt32(-32400);  // +0900: earlier in universal time
    late.secs = 1000;
    // A 32-bit difference 0 - 0xE5000000 wraps to 0x1B000000, which is positive and would put the
    // undated row last. The expected -1 rules out comparing by such a subtraction.
    noDate.secs = 0;
    recent.secs = 0xE5000000u;  // more than 2^31 seconds after it
    TocSmr lastWest{}, lastHere{}, huge{}, small{};
    // 4294963200 + 18000 passes 2^32; cut to 32 bits it would be 13904 and sort as the earliest
    // date.
    lastWest.secs = lastHere.secs = 0xFFFFF000u;
    lastWest.dSecs = 18000;  // -0500: later in universal time, past 2^32
    // 0xFFFFFFFF + 2 is 2^32 + 1, which would be 1 in 32 bits and so smaller than the size 3 it is
    // compared with.
    huge.head = 0xFFFFFFFFu;
    huge.bd = 2;
    small.head = 3;
    TocSmr upperSmr{}, lowerSmr{};
    upperSmr.addr = const_cast<AdsEnt *>(&upper);
    lowerSmr.addr = const_cast<AdsEnt *>(&lower);
    const Case cases[] = {
        {WinFolLstSrtSubCmp, re, plain, 1},
        {WinFolLstSrtSubCmp, plain, re, -1},
        {WinFolLstSrtMakCmp, unreadNoLabel, readLabel7, -1},
        {WinFolLstSrtMakCmp, node, unreadNoLabel, -1},
        {WinFolLstSrtDatCmp, early, late, -1},
        {WinFolLstSrtDatCmp, noDate, recent, -1},
        {WinFolLstSrtDatDrfCmp, noDate, recent, -1},
        {WinFolLstSrtDatCmp, lastWest, lastHere, 1},
        {WinFolLstSrtSizCmp, huge, small, 1},
        {WinFolLstSrtAdrCmp, upperSmr, lowerSmr, 0},
        {WinFolLstSrtAdrCmp, plain, upperSmr, 1},
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        // The comparators take list elements, so each summary is wrapped in an unlinked one that
        // carries only the data pointer.
        const PavQdrEmt ea{const_cast<TocSmr *>(&cases[i].a), 0, nullptr, nullptr, nullptr};
        const PavQdrEmt eb{const_cast<TocSmr *>(&cases[i].b), 0, nullptr, nullptr, nullptr};
        const SInt32 r = cases[i].cmp(&ea, &eb);
        // Only the sign is part of the rule, so the result is reduced to -1, 0 or 1 before it is
        // compared.
        EXPECT_EQ((r > 0) - (r < 0), cases[i].sign) << i;
    }
}

TEST_F(SortTest, MailboxKeyOutsideVirtualMailboxesKeepsTheOrder)
{
    RandomRows rnd(7);
    for (int i = 0; i < 30; i++)
        rows_.push_back(rnd.Row(box_, toc_, std::size(kSubj)));
    Link();
    const std::vector<int> before = Order();
    // Without a comparator for key 5 in an ordinary mailbox, both passes below must leave the list
    // alone, even though the second key, 6, has one.
    EXPECT_EQ(WinFolLstSrt_get_routine(box_[2], 5), nullptr);
    WinFolLstSrt_range(box_[2], level_, 0, 30, 5);
    WinFolLstSrt_second(box_[2], level_, 5, 6);
    EXPECT_EQ(Order(), before);
}

TEST_F(SortTest, RunAtTheEndIsSortedBySecondKeyAndThreadsTravel)
{
    // Subjects B, A, A, A with descending sizes; the three A rows end the
    // list and must come out by size ascending.  Row 0 keeps its reply.
    const char *subj[] = {"B", "A", "A", "A"};
    const UInt32 size[] = {10, 30, 20, 10};
    for (int i = 0; i < 4; i++) {
        TocSmr s{};
        s.subj = const_cast<char *>(subj[i]);
        s.bd = size[i];
        rows_.push_back(s);
    }
    TocSmr reply{};
    Link();
    PavQdrInsChd(level_, level_->head, PavQdrEmtNew(&reply, 0));
    // By subject the A rows move to the front and B to the tail. The second pass then orders the A
    // rows by sizes 10, 20, 30, which are rows 3, 2, 1, and row 0 stays last with its reply still
    // under it.
    WinFolLstSrt_range(box_[2], level_, 0, 4, 3);
    WinFolLstSrt_second(box_[2], level_, 3, 7);
    EXPECT_EQ(Order(), (std::vector<int>{3, 2, 1, 0}));
    ASSERT_NE(level_->tail->child, nullptr);
    EXPECT_EQ(level_->tail->child->head->data, &reply);
}

TEST_F(FolderTest, WindowSortsByItsKeysUnlessAQuickFilterRuns)
{
    Mbx *mbx = AddMailbox("Sorted");
    Toc *toc = FleTocFndBid(mbx);
    const char *subj[] = {"b", "a", "c", "a"};
    const UInt32 secs[] = {40, 30, 20, 10};
    std::vector<TocSmr *> smr;
    for (int i = 0; i < 4; i++) {
        smr.push_back(AddSummary(toc, false));
        smr.back()->subj = strdup(subj[i]);
        smr.back()->secs = secs[i];
    }
    WindowRef w = WinFolOpn(mbx, true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(WinFolLstSrtPrc, &WinFolLstSrt) << "the idle re-sort and the header buttons reach the sort";
    auto order = [&] {
        std::vector<TocSmr *> out;
        for (PavQdrEmt *e = toc->tree->head; e; e = e->next)
            out.push_back(static_cast<TocSmr *>(e->data));
        return out;
    };
    WinFolRfc *fol = WinFolGet(w);
    // Subject ascending, then date ascending: the two "a" rows come out as dates 10 and 30 (rows 3
    // and 1), then "b" and "c".
    fol->srtKey = 3;
    fol->srtKe2 = 6;
    toc->dirty = 0;
    WinFolLstSrt(w);
    const std::vector<TocSmr *> sorted{smr[3], smr[1], smr[0], smr[2]};
    EXPECT_EQ(order(), sorted);
    EXPECT_EQ(toc->dirty, 1) << "the new order goes into the table's file";

    // Descending subjects would start with "c", so an unchanged order and a clean dirty flag show
    // that the sort did nothing while extRun was set.
    fol->srtKey = -3;
    fol->extRun = 1;
    toc->dirty = 0;
    WinFolLstSrt(w);
    EXPECT_EQ(order(), sorted);
    EXPECT_EQ(toc->dirty, 0);
    fol->extRun = 0;

    // The offset sort puts the file order back.
    for (int i = 0; i < 4; i++)
        smr[i]->off = UInt32(i) * 1000;
    WinFolLstSrtOfs(w);
    EXPECT_EQ(order(), smr);
}

namespace {

// The sort as it was first written, kept here as the judge of the array
// sort: the comb sort run straight on the comparators, row pair by row
// pair, over a plain array of the elements.
void ReferenceComb(std::vector<PavQdrEmt *> &v, size_t from, size_t count, bool descending, WinFolSrtCmp cmp)
{
    // The count may run past the end and is cut to the rows there are. The start must not lie
    // beyond the end, or the unsigned subtraction would wrap; callers see to that.
    const size_t n = std::min(count, v.size() - from);
    // The gaps start from the count asked for, not from the rows found. For 10 rows a count of 13
    // begins with gap 11 and a count of 10 with 7, and the different path can leave equal rows in
    // another order.
    UInt32 gap = UInt32(count);
    bool swapped;
    do {
        swapped = false;
        gap = WinFolLstSrtGap(gap);
        for (size_t i = gap; i < n; i++) {
            const SInt32 r = cmp(v[from + i - gap], v[from + i]);
            // Equal rows are not swapped in either direction. A descending sort is therefore not
            // simply the ascending one reversed: rows that tie stand where the passes at the
            // larger gaps left them.
            if (descending ? r < 0 : r > 0) {
                std::swap(v[from + i - gap], v[from + i]);
                swapped = true;
            }
        }
    } while (swapped || gap > 1);
}

// Each run of rows equal under key, in the order they stand, by key2.
void ReferenceSecond(const Mbx *mbx, std::vector<PavQdrEmt *> &v, SInt16 key, SInt16 key2)
{
    const WinFolSrtCmp cmp = WinFolLstSrt_get_routine(mbx, key);
    const WinFolSrtCmp second = WinFolLstSrt_get_routine(mbx, key2);
    if (!cmp || !second)
        return;
    // Each row is compared with the first row of its run, not with its neighbour. That decides
    // where a run ends when the comparator is no consistent order, as with the addresses in
    // kMixed.
    for (size_t i = 0; i < v.size();) {
        size_t j = i + 1;
        while (j < v.size() && cmp(v[i], v[j]) == 0)
            j++;
        if (j - i > 1)
            ReferenceComb(v, i, j - i, key2 < 0, second);
        i = j;
    }
}

void ReferenceSort(const Mbx *mbx, std::vector<PavQdrEmt *> &v, SInt16 key, SInt16 key2)
{
    const WinFolSrtCmp cmp = WinFolLstSrt_get_routine(mbx, key);
    if (!cmp)
        return;
    ReferenceComb(v, 0, v.size(), key < 0, cmp);
    ReferenceSecond(mbx, v, key, key2);
}

// Senders whose bare addresses differ in case and in bytes above 127, where
// the case-blind comparison is no consistent order, and subjects that agree
// in their first eight bytes and more.
const AdsEnt kMixed[] = {
    {nullptr, const_cast<char *>(""), nullptr, const_cast<char *>("abc@x.org")},
    {nullptr, const_cast<char *>(""), nullptr, const_cast<char *>("ABD@x.org")},
    {nullptr, const_cast<char *>(""), nullptr, const_cast<char *>("abd@x.org")},
    {nullptr, const_cast<char *>(""), nullptr, const_cast<char *>("\x93\xfa@x.jp")},
    {nullptr, const_cast<char *>(""), const_cast<char *>("Abd"), const_cast<char *>("q@x.org")},
    {nullptr, const_cast<char *>(""), const_cast<char *>("abc"), const_cast<char *>("r@x.org")},
    {nullptr, const_cast<char *>(""), nullptr, const_cast<char *>("")},
};
// "Subject" and "Subject " part at the eighth byte, "Subject of message 1" and "Subject of message
// 12" only long after it, so the first eight bytes alone cannot settle the order.
const char *const kLong[] = {"Subject of message 1", "Subject of message 12", "Subject of message 1",
                             "Subject of", "Subject ", "Subject", "Re: Subject of message 12",
                             "Subject \x93\xfa", "Subject \x93\xfa\x96", "Subject of message 2"};

}  // namespace

// Compares element pointers, so rows that tie must also stand in the same places as after the
// reference sort. The python3 check is looser and accepts ties in any order.
TEST_F(SortTest, ArraySortMatchesTheCombSortOnTheComparators)
{
    RandomRows rnd(515);
    int n = 0;
    for (bool mixed : {false, true})
        for (SInt16 k = 1; k <= 7; k++)
            for (SInt16 key : {k, SInt16(-k)})
                for (SInt16 key2 : {SInt16(4), SInt16(-3), SInt16(7), SInt16(1)}) {
                    const Mbx *mbx = box_[kKindBox[n++ % 3]];
                    rows_.clear();
                    // At least one row, since got.back() below needs a list that is not empty.
                    const UInt32 count = 1 + rnd.Pick(600);
                    for (UInt32 i = 0; i < count; i++) {
                        TocSmr s = rnd.Row(box_, toc_, std::size(kSubj));
                        // Sub-mailbox rows keep their addr, which points to a mailbox and must not
                        // be replaced by an address.
                        if (mixed && !(s.flags & kSmrNode)) {
                            s.addr = const_cast<AdsEnt *>(&kMixed[rnd.Pick(std::size(kMixed))]);
                            s.subj = const_cast<char *>(kLong[rnd.Pick(std::size(kLong))]);
                        }
                        rows_.push_back(s);
                    }
                    Link();
                    std::vector<PavQdrEmt *> expected;
                    for (PavQdrEmt *e = level_->head; e; e = e->next)
                        expected.push_back(e);
                    // Must run before the real sort: it starts from the order the list still has,
                    // and it rearranges only the vector, not the links.
                    ReferenceSort(mbx, expected, key, key2);
                    WinFolLstSrt_range(mbx, level_, 0, count, key);
                    WinFolLstSrt_second(mbx, level_, key, key2);
                    std::vector<PavQdrEmt *> got;
                    for (PavQdrEmt *e = level_->head; e; e = e->next)
                        got.push_back(e);
                    EXPECT_EQ(got, expected) << "mixed " << mixed << " key " << key << " key2 " << key2;
                    EXPECT_EQ(level_->tail, got.back());
                    for (size_t i = 0; i < got.size(); i++)
                        ASSERT_EQ(got[i]->prev, i ? got[i - 1] : nullptr) << "back links";
                    PavQdrFre(level_, PavQdrFreEmt, 1);
                }
}

TEST_F(SortTest, RangeSortLeavesTheRowsAroundItInPlace)
{
    RandomRows rnd(99);
    // (start, count): inside the list, running past its end, and past it.
    for (const auto &[start, count] : {std::pair<UInt32, UInt32>{5, 20}, {30, 100}, {0, 40}, {60, 5}}) {
        rows_.clear();
        for (int i = 0; i < 40; i++)
            rows_.push_back(rnd.Row(box_, toc_, std::size(kSubj)));
        Link();
        std::vector<PavQdrEmt *> expected;
        for (PavQdrEmt *e = level_->head; e; e = e->next)
            expected.push_back(e);
        // A start of 60 in a list of 40 covers no rows, so the expected order stays as it was. The
        // test also keeps the subtraction inside ReferenceComb from wrapping.
        if (start < expected.size())
            ReferenceComb(expected, start, count, false, WinFolLstSrtSubCmp);
        WinFolLstSrt_comb(level_, start, count, false, WinFolLstSrtSubCmp);
        std::vector<PavQdrEmt *> got;
        for (PavQdrEmt *e = level_->head; e; e = e->next)
            got.push_back(e);
        EXPECT_EQ(got, expected) << start << " " << count;
        EXPECT_EQ(level_->head, got.front());
        EXPECT_EQ(level_->tail, got.back());
        PavQdrFre(level_, PavQdrFreEmt, 1);
    }
}

namespace {

// A snapshot of the level's top row of elements. The sort relinks elements rather than moving
// summaries between them, so the pointers serve to compare the order before and after.
std::vector<PavQdrEmt *> Elements(const PavQdr *level)
{
    std::vector<PavQdrEmt *> out;
    for (PavQdrEmt *e = level->head; e; e = e->next)
        out.push_back(e);
    return out;
}

}  // namespace

TEST_F(SortTest, KeysAllDifferentOrUpToTwoAlikeMatchTheCombSort)
{
    // Every key different (one sorted order, taken straight from the ranks)
    // and pairs of equal keys (where the comb sort's own order decides), in
    // both directions, under date, size and subject.
    const char *const kSubjects[] = {"Re: Lunch", "Lunch", "\x93\xfa\x96\x7b", "Re: \x93\xfa", "", "Subject of message 10",
                                     "Subject of message 1", "Re:Subject of message 2", "lunch", "Zebra"};
    for (bool pairs : {false, true})
        for (SInt16 key : {SInt16(6), SInt16(-6), SInt16(7), SInt16(-7), SInt16(3), SInt16(-3)}) {
            rows_.clear();
            const int n = 10;
            for (int i = 0; i < n; i++) {
                TocSmr s{};
                // Since 7 and 10 have no common factor, i * 7 % 10 gives each of 0 to 9 once: 0,
                // 7, 4, 1, 8, 5, 2, 9, 6, 3. Halved, it gives each of 0 to 4 twice, which makes
                // the pairs.
                const int v = pairs ? (i * 7 % n) / 2 : i * 7 % n;
                s.secs = 1000 + UInt32(v);
                s.bd = UInt32(v);
                s.subj = const_cast<char *>(kSubjects[pairs ? (i * 7 % n) / 2 * 2 : i * 7 % n]);
                rows_.push_back(s);
            }
            Link();
            std::vector<PavQdrEmt *> expected = Elements(level_);
            ReferenceComb(expected, 0, expected.size(), key < 0, WinFolLstSrt_get_routine(box_[2], key));
            WinFolLstSrt_range(box_[2], level_, 0, UInt32(n), key);
            EXPECT_EQ(Elements(level_), expected) << "pairs " << pairs << " key " << key;
            PavQdrFre(level_, PavQdrFreEmt, 1);
        }
}

// The steps build on one another: the list is not rebuilt, so each change meets the order the
// previous step's sort left. The second pass runs first, on that order, and the sort of the whole
// level follows.
TEST_F(SortTest, SortsAfterTheListChangedBetweenThemMatchTheCombSort)
{
    // A sort of the whole level keeps the order it linked for the next one;
    // between two sorts the list changes as the window changes it, or not.
    RandomRows rnd(5959);
    for (int i = 0; i < 120; i++)
        rows_.push_back(rnd.Row(box_, toc_, std::size(kSubj)));
    std::vector<TocSmr> extra;
    for (int i = 0; i < 8; i++)
        extra.push_back(rnd.Row(box_, toc_, std::size(kSubj)));
    Link();
    const Mbx *mbx = box_[2];
    enum Change { none, headToTail, removeOne, insertOne, swapTwo, keyChanged, emptied };
    const struct {
        Change change;
        SInt16 key, key2;
    } steps[] = {{none, 3, 6},      {none, 4, -6},     {headToTail, 6, 3}, {removeOne, -3, 7},  {none, 7, 4},
                 {insertOne, 1, 3}, {swapTwo, 3, -7},  {keyChanged, 6, 6}, {insertOne, -4, 3}, {removeOne, 3, 6},
                 {emptied, 3, 6},   {insertOne, 6, 3}, {none, -6, 3}};
    size_t added = 0;
    for (const auto &step : steps) {
        std::vector<PavQdrEmt *> at = Elements(level_);
        switch (step.change) {
        case none: break;
        case headToTail: {
            PavQdrEmt *e = level_->head;
            // A null last argument only unlinks the element, which is then put back elsewhere;
            // PavQdrFreEmt in its place frees it.
            PavQdrDel(level_, e, nullptr);
            PavQdrInsAft(level_, level_->tail, e);
            break;
        }
        case removeOne: PavQdrDel(level_, at[at.size() / 3], PavQdrFreEmt); break;
        // The new rows live in extra, which is full before any pointer into it is taken. After the
        // step that empties the list there is no element to insert after, hence the null.
        case insertOne: PavQdrInsAft(level_, at.empty() ? nullptr : at[at.size() / 2], PavQdrEmtNew(&extra[added++], 0)); break;
        case swapTwo: {
            // Moves the sixth element behind the seventh. The number of rows, the head and the
            // tail stay the same, so a remembered order that looked only at those would miss the
            // change.
            PavQdrEmt *e = at[5];
            PavQdrDel(level_, e, nullptr);
            PavQdrInsAft(level_, at[6], e);
            break;
        }
        // Changes a date in place without touching the links: the same elements stand in the same
        // order, but the date key read from them earlier no longer holds.
        case keyChanged: static_cast<TocSmr *>(at[0]->data)->secs ^= 0x5A5A5A; break;
        case emptied:
            // Walks the snapshot, not the list, because each element is freed as it is removed and
            // its next link could not be read afterwards.
            for (PavQdrEmt *e : at)
                PavQdrDel(level_, e, PavQdrFreEmt);
            break;
        }
        std::vector<PavQdrEmt *> expected = Elements(level_);
        ReferenceSecond(mbx, expected, step.key, step.key2);
        WinFolLstSrt_second(mbx, level_, step.key, step.key2);
        const std::vector<PavQdrEmt *> got = Elements(level_);
        EXPECT_EQ(got, expected) << "change " << step.change << " key " << step.key;
        EXPECT_EQ(level_->tail, got.empty() ? nullptr : got.back());
        for (size_t i = 0; i < got.size(); i++)
            ASSERT_EQ(got[i]->prev, i ? got[i - 1] : nullptr) << "back links";
        // Then the whole level by the key, as the window's sort does.
        expected = got;
        ReferenceComb(expected, 0, expected.size(), step.key < 0, WinFolLstSrt_get_routine(mbx, step.key));
        WinFolLstSrt_range(mbx, level_, 0, UInt32(got.size()), step.key);
        EXPECT_EQ(Elements(level_), expected) << "change " << step.change << " key " << step.key;
    }
}

namespace {

// Memory running out at each allocation of a sort by two keys in turn (the
// array of rows, the ranks, the new order): the rows are never lost or
// doubled, and each of the two passes either put them in its order or left
// them as they were (the stop alert reporting the memory code).
TEST_F(SortTest, MemoryRunningOutAtEachAllocationOfASortLeavesTheRowsWhole)
{
    RandomRows rnd(87);
    for (int i = 0; i < 60; i++)
        rows_.push_back(rnd.Row(box_, toc_, std::size(kSubj)));
    const Mbx *mbx = box_[2];
    // Puts the rows back in their generated order with new elements. It runs before a failure is
    // armed, so the failure falls in the sort and not in building the list.
    auto relink = [&] {
        PavQdrFre(level_, PavQdrFreEmt, 1);
        Link();
    };
    Link();
    const std::vector<int> original = Order();
    WinFolLstSrt_range(mbx, level_, 0, 60, 3);
    const std::vector<int> firstOnly = Order();
    WinFolLstSrt_second(mbx, level_, 3, 7);
    const std::vector<int> sorted = Order();
    relink();
    WinFolLstSrt_second(mbx, level_, 3, 7);
    const std::vector<int> secondOnly = Order();  // the first pass failed
    // If either pass changed nothing, some of the accepted results would be the same list and the
    // test could not tell a pass that was cut short from one that finished.
    ASSERT_NE(original, firstOnly);
    ASSERT_NE(firstOnly, sorted);
    MemFalNewSet(true);
    UInt32 nth = 1, cut = 0;
    for (; nth < 5000; nth++) {
        relink();
        MemFalSet(nth, false);
        WinFolLstSrt_range(mbx, level_, 0, 60, 3);
        WinFolLstSrt_second(mbx, level_, 3, 7);
        // Zero hits means the sort ended before its nth allocation. All allocations have then been
        // tried, and this run must give the full order.
        const UInt32 hits = MemFalHit();
        // Switches the failure off before Order builds its vector, which allocates too.
        MemFalSet(0, false);
        const std::vector<int> now = Order();
        if (hits == 0) {
            EXPECT_EQ(now, sorted);
            break;
        }
        if (now != sorted)
            cut++;
        EXPECT_TRUE(now == sorted || now == firstOnly || now == secondOnly || now == original) << nth;
        // Nor does a failure leave the mailbox positions behind half made
        // for the sorts after it.
        for (int i = 0; i < 7; i++)
            EXPECT_EQ(WinFolLstSrtMbxOrd(box_[i]), i) << nth;
        if (HasFailure())
            break;
    }
    MemFalNewSet(false);
    // Reaching 5000 would mean that no run ever got through without a failure.
    EXPECT_LT(nth, 5000u);
    EXPECT_GT(cut, 1u) << "both passes must have met a failure";
}

}  // namespace
