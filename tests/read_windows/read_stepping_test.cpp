// A read window reads a whole mailbox: the keys and buttons step to the
// previous, next and next unread message past rows the quick filter hides
// and rows standing for sub-mailboxes, into collapsed threads; the folder
// window's selection and the counts follow; the folder window's close and
// sort clear and renew the links; a message that cannot be read leaves the
// window as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/key_codes.h"
#include "platform/system/bits.h"
#include "read_windows/read_controls.h"
#include "read_windows/read_navigation.h"
#include "read_windows/read_scrolling.h"
#include "read_windows/read_window.h"
#include "shell/global_records.h"
#include "shell/window_globals.h"
#include "shell/scroll_values.h"
#include "shell/window_hooks.h"
#include "store/mailboxes.h"
#include "store/preferences.h"
#include "store/tables_of_contents.h"
#include "store/toc_lookups.h"
#include "tests/platform/events/host_script.h"
#include "tests/read_windows/read_chrome_fixture.h"
#include "tests/shell/window_loop.h"

using namespace pane_test;
namespace hs = host_script;

namespace {

// The folder window as the read window sees it through the hooks: found by
// its table, told which row to show.
Toc *gFolderToc = nullptr;
std::vector<PavQdrEmt *> gSynced;
char gFolderStandIn;
WindowRef FakeFind(const Mbx *mbx, const Toc *toc)
{
    return !mbx && gFolderToc && toc && toc->created == gFolderToc->created
               ? reinterpret_cast<WindowRef>(&gFolderStandIn)
               : nullptr;
}
void FakeSync(WindowRef, PavQdr *, PavQdrEmt *element) { gSynced.push_back(element); }

std::string Letter(int n, int lines)
{
    std::string m = "From: Sender " + std::to_string(n) + " <s" + std::to_string(n) +
                    "@example.org>\nSubject: message " + std::to_string(n) + "\n\n";
    for (int i = 0; i < lines; i++)
        m += "line " + std::to_string(i) + " of message " + std::to_string(n) + "\n";
    return m;
}

class ReadStepping : public ReadChromeTest {
protected:
    void SetUp() override
    {
        ReadChromeTest::SetUp();
        WinBasPrf().tbr_style = 0x83;
        ShowOnly({4});
        savedBitsB_ = global_prf->bits_b[0];
        // m[0] .. m[6]: message 2 is long enough to scroll through.
        for (int n = 1; n <= 7; n++)
            m.push_back(Incorporate(Letter(n, n == 2 ? 120 : 4)));
        PavQdr *top = inbox->tree;
        ASSERT_NE(top, nullptr);
        // Message 3 becomes the only reply to message 2, in a collapsed thread.
        PavQdrEmt *two = Emt(1), *three = Emt(2);
        PavQdrDel(top, three, nullptr);
        PavQdrInsChd(top, two, three);
        ASSERT_NE(two->child, nullptr);
        two->child->expanded = 0;
        // A sub-mailbox row after message 4, and message 5 hidden by the
        // quick filter.
        node_ = FleTocSmrNewMbx(inbox->mbx);
        PavQdrEmt *row = PavQdrEmtNew(node_, 0);
        PavQdrInsAft(top, Emt(3), row);
        top->filter = 1;
        Emt(4)->flags |= kPavEmtHidden;
        // Messages 4 and 6 read already, the others unread.
        for (int i : {3, 5})
            m[size_t(i)].smr->flags &= ~UInt32(kSmrUnread);
        inbox->unread = 5;
        gFolderToc = inbox;
        gSynced.clear();
        global_fol_hok.fnd = FakeFind;
        global_fol_hok.synSmr = FakeSync;
    }
    void TearDown() override
    {
        gFolderToc = nullptr;
        global_prf->bits_b[0] = savedBitsB_;
        global_prf->red_track_end = 1;
        ReadChromeTest::TearDown();
    }
    PavQdrEmt *Emt(int i)
    {
        PavQdr *level = nullptr;
        PavQdrEmt *element = nullptr;
        FleTocSmrFndBof(&level, &element, inbox, inbox, m[size_t(i)].smr);
        return element;
    }
    // The index of the message the window shows, -1 for another.
    int Shown(WindowRef w) const
    {
        const WinRedRfc *r = WinRedRfcGet(w);
        for (size_t i = 0; r && i < m.size(); i++)
            if (r->smr == m[i].smr)
                return int(i);
        return -1;
    }
    int Index(const PavQdrEmt *e) const
    {
        for (size_t i = 0; e && i < m.size(); i++)
            if (e->data == m[i].smr)
                return int(i);
        return -1;
    }
    static void Key(UInt16 code, UInt8 ch, UInt16 mods = 0)
    {
        hs::key(code, ch, mods);
        hs::keyUp(code, ch, mods);
        window_loop::run(4);
    }
    static SInt32 Value(WindowRef w) { return CtlLngGetVal(WinRedRfcGet(w)->rfc.lst.vScroll); }
    static SInt32 Max(WindowRef w) { return CtlLngGetMax(WinRedRfcGet(w)->rfc.lst.vScroll); }
    // Scrolls the pane to a value as the bar would, the marks recomputed.
    static void ScrollTo(WindowRef w, SInt32 value)
    {
        WinRedSclStpSet(Value(w) - value, kControlIndicatorPart);
        WinRedCtlPrcScl(WinRedRfcGet(w)->rfc.lst.vScroll, kControlIndicatorPart);
        WinRedTolAdj(w);
    }
    static SInt32 View(WindowRef w)
    {
        LongRect v;
        WEGetViewRect(&v, WinRedRfcGet(w)->we);
        return v.bottom - v.top;
    }
    UInt32 SelectedRows()
    {
        UInt32 n = 0;
        PavQdr *level = inbox->tree;
        for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1))
            n += (e->flags & kTocEmtSelected) ? 1 : 0;
        return n;
    }

    std::vector<Stored> m;
    TocSmr *node_ = nullptr;
    UInt8 savedBitsB_ = 0;
};

TEST_F(ReadStepping, LinksPassHiddenAndSubMailboxRowsAndEnterCollapsedThreads)
{
    WindowRef w = OpenSized(m[0], 600, 320);
    ASSERT_NE(w, nullptr);
    const WinRedRfc *r = WinRedRfcGet(w);
    const int forward[] = {0, 1, 2, 3, 5, 6};
    for (size_t i = 0; i < std::size(forward); i++) {
        SCOPED_TRACE(i);
        ASSERT_EQ(Shown(w), forward[i]);
        EXPECT_EQ(Index(r->prv_emt), i ? forward[i - 1] : -1);
        EXPECT_EQ(Index(r->nxt_emt), i + 1 < std::size(forward) ? forward[i + 1] : -1);
        EXPECT_EQ(r->prv_emt == nullptr, i == 0);
        EXPECT_EQ(r->nxt_emt == nullptr, i + 1 == std::size(forward));
        Key(kVK_ANSI_N, 'n');
    }
    // The last message has no next: N and Tab leave it, the button is off.
    EXPECT_EQ(Shown(w), 6);
    Key(kVK_Tab, 9);
    EXPECT_EQ(Shown(w), 6);
    EXPECT_EQ(r->ctl_stt[kRedBtnNxt], kRedHilOff);
    EXPECT_EQ(r->ctl_stt[kRedBtnPrv], kRedHilOn);
    for (int i = int(std::size(forward)) - 2; i >= 0; i--) {
        Key(kVK_ANSI_P, 'p');
        EXPECT_EQ(Shown(w), forward[i]);
    }
    Key(kVK_ANSI_P, 'P');
    EXPECT_EQ(Shown(w), 0) << "nothing before the first";
    EXPECT_EQ(WinRedFnd(node_), nullptr);
}

TEST_F(ReadStepping, FolderSelectionAndCountsFollowTheSteps)
{
    // Message 1 selected in the folder window, as its double click leaves it.
    Emt(0)->flags |= kTocEmtSelected;
    inbox->selected = 1;
    WindowRef w = OpenSized(m[0], 600, 320);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(inbox->unread, 4u) << "opening read message 1";
    Key(kVK_RightArrow, 29);
    EXPECT_EQ(Shown(w), 1);
    EXPECT_EQ(inbox->unread, 3u);
    EXPECT_FALSE(m[1].smr->flags & kSmrUnread);
    Key(kVK_ANSI_N, 'N');
    Key(kVK_ANSI_N, 'N');
    ASSERT_EQ(Shown(w), 3);
    EXPECT_EQ(inbox->unread, 2u) << "message 4 was read already";
    EXPECT_EQ(inbox->selected, 1u);
    EXPECT_EQ(SelectedRows(), 1u);
    EXPECT_TRUE(Emt(3)->flags & kTocEmtSelected);
    EXPECT_FALSE(Emt(0)->flags & kTocEmtSelected);
    ASSERT_EQ(gSynced.size(), 3u);
    EXPECT_EQ(Index(gSynced[0]), 1);
    EXPECT_EQ(Index(gSynced[2]), 3);
    // Two rows selected in the folder window: stepping leaves the other one.
    Emt(6)->flags |= kTocEmtSelected;
    inbox->selected = 2;
    Key(kVK_ANSI_N, 'n');
    EXPECT_EQ(Shown(w), 5);
    EXPECT_EQ(inbox->selected, 2u);
    EXPECT_EQ(SelectedRows(), 2u);
    // Without a folder window the window steps all the same.
    gFolderToc = nullptr;
    Key(kVK_ANSI_P, 'p');
    EXPECT_EQ(Shown(w), 3);
    EXPECT_EQ(gSynced.size(), 4u);
}

// Each row: the message shown and where it is scrolled to, the key with its
// modifiers, the two preferences, and what it shows and scrolls after.
TEST_F(ReadStepping, ReadingKeys)
{
    enum At { kTop, kMiddle, kEnd };
    struct Case {
        const char *what;
        int from;
        At at;
        UInt16 code;
        UInt8 ch;
        UInt16 mods;
        bool nextUnread, trackEnd;
        bool allRead;  // every message read before the key
        int shown;
        SInt32 scrolled;  // the change of the bar's value, in lines; 99: a page less a line
    } cases[] = {
        {"space at the start scrolls a page", 1, kTop, kVK_Space, ' ', 0, false, true, false, 1, 99},
        {"space in the middle scrolls a page", 1, kMiddle, kVK_Space, ' ', 0, false, true, false, 1, 99},
        {"space at the end steps on", 1, kEnd, kVK_Space, ' ', 0, false, true, false, 2, 0},
        {"Option-space in the middle steps on", 1, kMiddle, kVK_Space, ' ', kHostOptionKey, false, true, false, 2, 0},
        {"Shift-space at the start steps back", 1, kTop, kVK_Space, ' ', kHostShiftKey, false, true, false, 0, 0},
        {"Shift-space in the middle scrolls up", 1, kMiddle, kVK_Space, ' ', kHostShiftKey, false, true, false, 1, -99},
        {"without end tracking space always steps", 1, kTop, kVK_Space, ' ', 0, false, false, false, 2, 0},
        {"next unread passes read rows", 2, kTop, kVK_Space, ' ', 0, true, true, false, 6, 0},
        {"next unread, none left: the next message", 2, kTop, kVK_Space, ' ', 0, true, true, true, 3, 0},
        {"N ignores next unread", 2, kTop, kVK_ANSI_N, 'n', 0, true, true, false, 3, 0},
        {"Tab steps on", 0, kTop, kVK_Tab, 9, 0, false, true, false, 1, 0},
        {"Shift-right arrow steps back", 2, kTop, kVK_RightArrow, 29, kHostShiftKey, false, true, false, 1, 0},
        {"Shift-left arrow steps on", 2, kTop, kVK_LeftArrow, 28, kHostShiftKey, false, true, false, 3, 0},
        {"left arrow steps back", 2, kTop, kVK_LeftArrow, 28, 0, false, true, false, 1, 0},
        {"down arrow scrolls a line", 1, kTop, kVK_DownArrow, 31, 0, false, true, false, 1, 1},
        {"up arrow scrolls a line back", 1, kMiddle, kVK_UpArrow, 30, 0, false, true, false, 1, -1},
        {"D scrolls half a view", 1, kTop, kVK_ANSI_D, 'd', 0, false, true, false, 1, 50},
        {"B scrolls half a view back", 1, kMiddle, kVK_ANSI_B, 'B', 0, false, true, false, 1, -50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BitClr(global_prf->bits_b, kPrfB_NxtUnr);
        if (c.nextUnread)
            BitSet(global_prf->bits_b, kPrfB_NxtUnr);
        global_prf->red_track_end = c.trackEnd ? 1 : 0;
        if (c.allRead)
            for (Stored &each : m)
                each.smr->flags &= ~UInt32(kSmrUnread);
        WindowRef w = OpenSized(m[size_t(c.from)], 600, 320);
        ASSERT_NE(w, nullptr);
        if (c.at == kMiddle)
            ScrollTo(w, Max(w) / 2);
        else if (c.at == kEnd)
            ScrollTo(w, Max(w));
        const SInt32 before = Value(w), line = WinGetHgt(w), view = View(w);
        Key(c.code, c.ch, c.mods);
        ASSERT_EQ(Shown(w), c.shown);
        if (c.shown != c.from) {
            EXPECT_EQ(Value(w), 0) << "a new message starts at its top";
        } else {
            const SInt32 expected = c.scrolled == 99    ? view - line
                                    : c.scrolled == -99 ? -(view - line)
                                    : c.scrolled == 50  ? view / 2
                                    : c.scrolled == -50 ? -(view / 2)
                                                        : c.scrolled * line;
            EXPECT_EQ(Value(w) - before, expected);
        }
        WinRedCls(w);
        // Every message unread again but 4 and 6, for the next row.
        for (size_t i = 0; i < m.size(); i++)
            if (i != 3 && i != 5)
                m[i].smr->flags |= kSmrUnread;
    }
}

TEST_F(ReadStepping, EscapeTakesTheSelectionAway)
{
    WindowRef w = OpenSized(m[0], 600, 320);
    ASSERT_NE(w, nullptr);
    WEReference we = WinRedRfcGet(w)->we;
    WESetSelection(3, 9, we);
    Key(kVK_Escape, 27);
    SInt32 a = 0, b = 0;
    WEGetSelection(&a, &b, we);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, WEGetTextLength(we));
}

TEST_F(ReadStepping, TheStepButtonsActAsTheArrowKeys)
{
    WindowRef w = OpenSized(m[0], 600, 320);
    ASSERT_NE(w, nullptr);
    WinRedRfc *r = WinRedRfcGet(w);
    hs::click(CentreOf(w, r->ctl[kRedBtnNxt]));
    window_loop::run(4);
    EXPECT_EQ(Shown(w), 1);
    // Message 2 is scrolled to its top, so the previous button is shown.
    hs::click(CentreOf(w, r->ctl[kRedBtnPrv]));
    window_loop::run(4);
    EXPECT_EQ(Shown(w), 0);
}

TEST_F(ReadStepping, NothingStepsOnceTheFolderWindowClosedUntilASort)
{
    WindowRef w = OpenSized(m[2], 600, 320);
    ASSERT_NE(w, nullptr);
    WinRedRfc *r = WinRedRfcGet(w);
    WinRedHokNxtPrvClrAll(inbox);
    EXPECT_EQ(r->nxt_emt, nullptr);
    EXPECT_EQ(r->prv_emt, nullptr);
    EXPECT_EQ(r->ctl_stt[kRedBtnNxt], kRedHilOff);
    EXPECT_EQ(r->ctl_stt[kRedBtnPrv], kRedHilOff);
    for (auto [code, ch] : {std::pair{kVK_ANSI_N, UInt8('n')}, {kVK_ANSI_P, 'p'}, {kVK_Space, ' '}, {kVK_Tab, 9}}) {
        Key(UInt16(code), ch, code == kVK_Space ? kHostOptionKey : 0);
        EXPECT_EQ(Shown(w), 2);
    }
    // Another table's close leaves the window alone.
    WinRedHokSrtPstAll(inbox);
    EXPECT_EQ(Index(r->nxt_emt), 3);
    EXPECT_EQ(Index(r->prv_emt), 1);
    Toc *other = FleTocNew(kTocBktMbx);
    ASSERT_NE(other, nullptr);
    other->created = inbox->created + 1;
    WinRedHokNxtPrvClrAll(other);
    FleTocSmrFreAll(other, true);
    EXPECT_EQ(Index(r->nxt_emt), 3);
    // After a sort that reversed the top level the links follow the rows.
    PavQdr *top = inbox->tree;
    std::vector<PavQdrEmt *> rows;
    for (PavQdrEmt *e = top->head; e; e = e->next)
        rows.push_back(e);
    for (PavQdrEmt *e : rows)
        PavQdrDel(top, e, nullptr);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        PavQdrInsAft(top, top->tail, *it);
    WinRedHokSrtPstAll(inbox);
    EXPECT_EQ(Index(r->nxt_emt), 0);
    EXPECT_EQ(Index(r->prv_emt), 1) << "the thread's parent";
    Key(kVK_ANSI_N, 'n');
    EXPECT_EQ(Shown(w), 0);
}

// A row deleted behind the window's back is never stepped onto: the links
// are taken afresh from the table at each step.
TEST_F(ReadStepping, ADeletedNextRowIsNotSteppedOnto)
{
    WindowRef w = OpenSized(m[3], 600, 320);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Index(WinRedRfcGet(w)->nxt_emt), 5);
    // Unlinked, not freed: a stale link would still show message 6.
    PavQdrEmt *six = Emt(5);
    PavQdrDel(inbox->tree, six, nullptr);
    Key(kVK_ANSI_N, 'n');
    EXPECT_EQ(Shown(w), 6);
    PavQdrInsAft(inbox->tree, inbox->tree->tail, six);
}

TEST_F(ReadStepping, AnUnreadableNextMessageLeavesTheWindowAsItWas)
{
    WindowRef w = OpenSized(m[0], 600, 320);
    ASSERT_NE(w, nullptr);
    WinRedRfc *r = WinRedRfcGet(w);
    Handle h = WEGetText(r->we);
    const std::string text(*h, size_t(WEGetTextLength(r->we)));
    const UInt32 headerRanges = PavLstCnt(r->hed_rng);
    ASSERT_GT(headerRanges, 0u);
    PavQdrEmt *element = r->emt, *next = r->nxt_emt;
    // Message 2's place in the file lies far past its end.
    m[1].smr->off = 0x7FFFFF00;
    Key(kVK_ANSI_N, 'n');
    ASSERT_EQ(gReports.size(), 1u);
    EXPECT_EQ(gReports[0], 13);
    EXPECT_EQ(r->smr, m[0].smr);
    EXPECT_EQ(r->emt, element);
    EXPECT_EQ(r->nxt_emt, next);
    h = WEGetText(r->we);
    EXPECT_EQ(std::string(*h, size_t(WEGetTextLength(r->we))), text);
    EXPECT_EQ(PavLstCnt(r->hed_rng), headerRanges);
    EXPECT_TRUE(m[1].smr->flags & kSmrUnread) << "not marked read";
}

}  // namespace
