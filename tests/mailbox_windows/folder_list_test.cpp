// The message list of a real folder window, headless: screenshots of both
// font modes, active and inactive; divider drags, triangle presses and row
// syncs; posted clicks, keys and wheel turns; zoom and grow.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/addresses.h"
#include "mailbox_windows/folder_columns.h"
#include "mailbox_windows/folder_control_states.h"
#include "mailbox_windows/folder_dividers.h"
#include "mailbox_windows/folder_input.h"
#include "mailbox_windows/folder_records.h"
#include "mailbox_windows/folder_row_sync.h"
#include "mailbox_windows/folder_window_events.h"
#include "mailbox_windows/folder_windows.h"
#include "mailbox_windows/folder_zoom.h"
#include "platform/system/date_time.h"
#include "platform/system/script.h"
#include "shell/font_records.h"
#include "shell/window_globals.h"
#include "store/mailboxes.h"
#include "store/toc_lookups.h"
#include "tests/mailbox_windows/folder_window_fixture.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/window_loop.h"
#include "views/list_view.h"
#include "views/scroll_values.h"

namespace {

// One row of the message table. parent must name an earlier row, because Fill looks it up among
// the summaries it has already made. ageHours is taken from the time of the run, so the dates
// shown change from run to run.
struct Msg {
    const char *subject;
    const char *from;
    SInt32 ageHours;  // before now
    SInt32 zone;
    UInt32 flags;
    UInt32 size;
    int parent;  // index of the thread parent, -1 none
};

// Shift_JIS subjects beside plain ones.
const Msg kMsgs[] = {
    {"Meeting notes for Thursday", "Hanako Yamada <hanako@example.jp>", 2, -32400, kSmrUnread, 2300, -1},
    {"Re: Meeting notes for Thursday", "Taro <taro@example.com>", 1, -32400, kSmrReplied, 1200, 0},
    {"Re: Meeting notes for Thursday", "hanako@example.jp", 0, -32400, kSmrUnread, 900, 1},
    {"\x8c\x8e\x97\xe1\x89\xef\x8b\x63\x82\xcc\x82\xa8\x92\x6d\x82\xe7\x82\xb9", "\x8d\xb2\x93\xa1 <sato@example.jp>",
     30, -32400, kSmrAttach, 154000, -1},
    {"[dev:42] Build failed on main", "ci@example.org", 40, 0, kSmrForwarded, 4100, -1},
    {"Invoice 2026-12", "billing@example.net", 50, 18000, kSmrReplied | kSmrForwarded, 88000, -1},
    {"Lunch?", "Jiro <jiro@example.com>", 70, -32400, kSmrRplPnd, 640, -1},
    {"Re: Lunch?", "Me <me@example.com>", 69, -32400, kSmrFromMe | kSmrSent, 700, 6},
    {"Photos from the trip", "Ken <ken@example.com>", 100, -3600, kSmrAttach, 3400000, -1},
    {"\x8f\x54\x96\x96\x82\xcc\x97\x5c\x92\xe8", "\x93\x63\x92\x86 <tanaka@example.jp>", 120, -32400, kSmrFwdPnd, 1500,
     -1},
    {"Quarterly report draft", "Me <me@example.com>", 150, -32400, kSmrFromMe | kSmrSent | kSmrAttach, 51000, -1},
};

}  // namespace

// Fixture for tests on a real folder window: Fill loads the Inbox, Open shows it, and Row and Top
// read the list's state. Font comes before Open, so that the window is laid out with the font's
// measures.
class FolderList : public FolderTest {
protected:
    // The base fixture goes first. The language must be Japanese before text is drawn, or the
    // Shift_JIS subjects would not be read as two-byte characters.
    void SetUp() override
    {
        FolderTest::SetUp();
        SetSystemLanguage(langJapanese);
        Font(true);
    }
    void TearDown() override
    {
        FolderTest::TearDown();
        ResetSystemLanguageFromLocale();
    }
    // The list font: fixed (Osaka fixed) or proportional (Osaka), 12 points.
    static void Font(bool fixed)
    {
        // The baseline and row calls come after the font is set, as they work from the font record
        // just changed.
        FntIntInt(global_fnt[kFntLst], fixed ? 16385 : 16384, 12);
        FntInt_baseline(global_fnt[kFntLst]);
        FntIntRow(global_win, global_fnt);
    }
    // Inbox with the messages above (threads under their roots), `extra`
    // more plain ones.
    Toc *Fill(int extra = 0)
    {
        Mbx *inbox = Box(kMbxIdnInbox);
        Toc *toc = FleTocFndBid(inbox);
        // The clock is read once, so the ages of the messages keep their distances from each
        // other.
        UInt32 now;
        GetDateTime(&now);
        std::vector<TocSmr *> made;
        for (const Msg &m : kMsgs) {
            TocSmr *s = Make(toc, m.subject, m.from, now - UInt32(m.ageHours) * 3600, m.zone, m.flags, m.size);
            if (m.parent >= 0) {
                // The parent link is written after Make has already linked the summary into the
                // table, so hsh_changed is raised to tell the table of the late change.
                s->part_smr_id = made[std::size_t(m.parent)]->smr_id;
                toc->hsh_changed = 1;
            }
            made.push_back(s);
        }
        // The extra messages start at 200 hours, older than the oldest table row at 150, and each
        // is an hour older than the one before.
        for (int i = 0; i < extra; i++) {
            const std::string subject = "Message number " + std::to_string(i);
            Make(toc, subject.c_str(), "list@example.org", now - UInt32(200 + i) * 3600, -32400, 0, 1000 + i);
        }
        // Runs along the top level only, following next and not going into child levels.
        for (PavQdrEmt *e = toc->tree->head; e; e = e->next)
            static_cast<TocSmr *>(e->data)->flags |= kSmrExpanded;
        inbox->thread = 1;
        // The fifth column gets a width of 0.
        const UInt16 widths[7] = {2, 3, 34, 22, 0, 30, 9};
        std::copy(widths, widths + 7, inbox->width);
        return toc;
    }
    static TocSmr *Make(Toc *toc, const char *subject, const char *from, UInt32 secs, SInt32 zone, UInt32 flags,
                        UInt32 size)
    {
        TocSmr *s = FleTocSmrNew(true);
        // The summary gets its own copy of the subject, since the table's text is constant.
        s->subj = strdup(subject);
        s->addr = AdsParOne(from);
        s->secs = secs;
        s->dSecs = UInt32(zone);
        s->flags = flags;
        // Splits the size so that the two parts add up to it again despite the rounding: 2300
        // gives 766 and 1534.
        s->head = size / 3;
        s->bd = size - size / 3;
        s->owner = toc;
        EXPECT_EQ(FleTocSmrLnkAll(toc, s, false), 0);
        return s;
    }
    // Uses EXPECT_NE with a return, because ASSERT_NE works only in functions that return nothing.
    // A caller must therefore check for null itself.
    WindowRef Open(SInt16 width = 760, SInt16 height = 330)
    {
        WinBasPrf().tbr_style = 0x83;
        WindowRef w = WinFolOpn(Box(kMbxIdnInbox), true);
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        MoveWindow(w, 30, 60, true);
        SizeWindow(w, width, height, true);
        WinFolPgw(w);
        window_loop::run(10);
        return w;
    }
    // Frees every summary of the table and empties it.
    static void Empty(Toc *toc)
    {
        // The summaries are gathered before the table is emptied, because the tree is the way to
        // reach them. The walk enters collapsed threads as well, so that no reply is left behind.
        std::vector<TocSmr *> all;
        PavQdr *level = toc->tree;
        for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1))
            all.push_back(static_cast<TocSmr *>(e->data));
        FleTocSmrFreAll(toc, 0);
        for (TocSmr *s : all)
            FleTocSmrFre(s);
    }
    static Point Global(WindowRef w, Point local)
    {
        // LocalToGlobal converts by the current port, so the port object has to exist before the
        // call and through it.
        WinFolPot port(w);
        LocalToGlobal(&local);
        return local;
    }
    static PavQdrEmt *Row(WindowRef w, SInt32 absRow)
    {
        // A null element makes the search start at the head, so absRow counts shown rows from 0
        // for the whole list; a row past the end gives null.
        void *c = WinFolGet(w)->rfc.lst.container, *e = nullptr;
        PavQdrFndEmtBct(&c, &e, absRow);
        return static_cast<PavQdrEmt *>(e);
    }
    static SInt32 Top(WindowRef w) { return CtlLngGetVal(WinFolGet(w)->rfc.lst.vScroll); }
};

TEST_F(FolderList, ScreenshotsOfBothFontModesActiveAndInactive)
{
    for (bool fixed : {true, false}) {
        Font(fixed);
        Fill();
        WindowRef w = Open();
        ASSERT_NE(w, nullptr);
        WinFolRfc *fol = WinFolGet(w);
        // The replies have rows of their own here, so the count is the full 11 messages, while the
        // child level checked next proves that threads were built.
        EXPECT_EQ(fol->rfc.lst.rowCount, SInt32(std::size(kMsgs)));
        EXPECT_NE(fol->toc->tree->head->child, nullptr);
        // Two rows selected, the date column sorted.
        fol->srtKey = -6;
        Row(w, 0)->flags |= kLstSel;
        Row(w, 3)->flags |= kLstSel;
        // The flags were set behind the list's back, so the selection count must be brought in
        // line with them and the list redrawn by hand.
        fol->toc->selected = 2;
        InvalWindowRect(w, &fol->rfc.lst.rect);
        window_loop::run(10);
        const std::string mode = fixed ? "fixed" : "proportional";
        window_loop::screenshot(("folder_list_" + mode + "_active").c_str());
        // A second window in front makes the first inactive.
        WindowRef other = WinFolOpn(Box(kMbxIdnTrash), true);
        ASSERT_NE(other, nullptr);
        MoveWindow(other, 300, 420, true);
        SizeWindow(other, 400, 150, true);
        window_loop::run(10);
        EXPECT_FALSE(IsWindowHilited(w));
        window_loop::screenshot(("folder_list_" + mode + "_inactive").c_str());
        // The windows go before the summaries they display. Without emptying the table, the second
        // pass would find the first pass's messages still there and show 22 rows instead of 11.
        CloseAll();
        Empty(FleTocFndBid(Box(kMbxIdnInbox)));
    }
}
