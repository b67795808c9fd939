// The message list of a real folder window, headless: screenshots of both
// font modes, active and inactive; divider drags, triangle presses and row
// syncs; posted clicks, keys and wheel turns; zoom and grow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/addresses.h"
#include "foundation/text_utils.h"
#include "folder_windows/folder_columns.h"
#include "folder_windows/folder_control_states.h"
#include "folder_windows/folder_dividers.h"
#include "folder_windows/folder_input.h"
#include "folder_windows/folder_filter_bar.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_row_text.h"
#include "folder_windows/folder_row_sync.h"
#include "folder_windows/folder_window_events.h"
#include "folder_windows/folder_windows.h"
#include "folder_windows/folder_zoom.h"
#include "platform/system/bits.h"
#include "platform/system/date_time.h"
#include "platform/system/script.h"
#include "platform/windows/window_frames.h"
#include "shell/font_records.h"
#include "shell/window_base.h"
#include "shell/window_globals.h"
#include "store/mailboxes.h"
#include "store/preferences.h"
#include "store/thread_links.h"
#include "store/toc_lookups.h"
#include "settings_dialogs/preferences_dialog.h"
#include "tests/common/iconv_text.h"
#include "tests/folder_windows/folder_window_fixture.h"
#include "tests/settings_dialogs/preferences_by_hand.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/window_loop.h"
#include "views/list_row_drawing.h"
#include "views/list_view.h"
#include "shell/scroll_values.h"

namespace {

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

class FolderList : public FolderTest {
protected:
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
        UInt32 now;
        GetDateTime(&now);
        std::vector<TocSmr *> made;
        for (const Msg &m : kMsgs) {
            TocSmr *s = Make(toc, m.subject, m.from, now - UInt32(m.ageHours) * 3600, m.zone, m.flags, m.size);
            if (m.parent >= 0) {
                s->part_smr_id = made[std::size_t(m.parent)]->smr_id;
                toc->hsh_changed = 1;
            }
            made.push_back(s);
        }
        for (int i = 0; i < extra; i++) {
            const std::string subject = "Message number " + std::to_string(i);
            Make(toc, subject.c_str(), "list@example.org", now - UInt32(200 + i) * 3600, -32400, 0, 1000 + i);
        }
        for (PavQdrEmt *e = toc->tree->head; e; e = e->next)
            static_cast<TocSmr *>(e->data)->flags |= kSmrExpanded;
        inbox->thread = 1;
        inbox->sort = -6;  // newest first: the order they are made in
        const UInt16 widths[7] = {2, 3, 34, 22, 0, 30, 9};
        std::copy(widths, widths + 7, inbox->width);
        return toc;
    }
    static TocSmr *Make(Toc *toc, const char *subject, const char *from, UInt32 secs, SInt32 zone, UInt32 flags,
                        UInt32 size)
    {
        TocSmr *s = FleTocSmrNew(true);
        s->subj = strdup(subject);
        s->addr = AdsParOne(from);
        s->secs = secs;
        s->dSecs = UInt32(zone);
        s->flags = flags;
        s->head = size / 3;
        s->bd = size - size / 3;
        s->owner = toc;
        EXPECT_EQ(FleTocSmrLnkAll(toc, s, false), 0);
        return s;
    }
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
        WinFolPot port(w);
        LocalToGlobal(&local);
        return local;
    }
    static PavQdrEmt *Row(WindowRef w, SInt32 absRow)
    {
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
        EXPECT_EQ(fol->rfc.lst.rowCount, SInt32(std::size(kMsgs)));
        EXPECT_NE(fol->toc->tree->head->child, nullptr);
        // Two rows selected, the date column sorted.
        fol->srtKey = -6;
        Row(w, 0)->flags |= kLstSel;
        Row(w, 3)->flags |= kLstSel;
        fol->toc->selected = 2;
        EXPECT_EQ(InvalWindowRect(w, &fol->rfc.lst.rect), noErr);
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
        CloseAll();
        Empty(FleTocFndBid(Box(kMbxIdnInbox)));
    }
}

namespace {

// The width change the dividers give a drag of dh pixels: whole characters,
// a remainder beyond half a character rounds away from zero.
SInt32 Chars(SInt32 dh, SInt32 c, SInt32 h)
{
    SInt32 d = dh / c;
    const SInt32 r = dh - d * c;
    if (r > 0 && r > h)
        d++;
    if (r <= 0 && r < -h)
        d--;
    return d;
}

}  // namespace

TEST_F(FolderList, DividerDragsRoundToCharactersAndStayInBounds)
{
    Fill();
    WindowRef w = Open();
    ASSERT_NE(w, nullptr);
    WinFolRfc *fol = WinFolGet(w);
    const SInt32 c = WinBasChrWid(kFntLst), h = global_fnt[kFntLst]->half_width;
    struct Case {
        const char *what;
        SInt16 item;
        SInt32 dh;  // INT16_MIN: to the far left
        bool outside;
    } cases[] = {
        {"less than half a character", kFolCtlHdrSbj, h, false},
        {"more than half a character", kFolCtlHdrSbj, h + 1, false},
        {"two characters and a pixel", kFolCtlHdrAdr, 2 * c + 1, false},
        {"left, beyond half", kFolCtlHdrAdr, -(c + h + 1), false},
        {"date, left one character", kFolCtlHdrDat, -c, false},
        {"far left stops at two characters", kFolCtlHdrSbj, INT16_MIN, false},
        {"released outside the window", kFolCtlHdrSbj, 3 * c, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        global_mbx->dirty = 0;
        const UInt16 before = fol->clmWid[k.item - 1];
        Rect item;
        GetControlBounds(fol->ctl[k.item], &item);
        const Point start{SInt16((item.top + item.bottom) / 2), item.right};
        SInt16 hit = 0;
        ASSERT_TRUE(WinFolLstDivInnRct(w, start, &hit));
        ASSERT_EQ(hit, k.item);
        // Far left: released inside the window, left of the limit.
        SInt32 dh = k.dh == INT16_MIN ? item.left + 1 - start.h : k.dh;
        Point end{start.v, SInt16(start.h + dh)};
        if (k.outside)
            end.v = -200;
        host_script::drag(Global(w, start), Global(w, end));
        window_loop::run(12);
        if (k.dh == INT16_MIN)  // the limit: two characters less a pixel right of the column's left
            dh = item.left + 2 * c - 1 - start.h;
        const SInt32 wanted = k.outside ? before : std::max<SInt32>(1, before + Chars(dh, c, h));
        // The date column narrowed by a character loses its last field
        // (the year): it is shown to the end of the zone.
        EXPECT_EQ(fol->clmWid[k.item - 1], k.item == kFolCtlHdrDat ? 25 : wanted);
        EXPECT_EQ(global_mbx->dirty, 1);
        EXPECT_EQ(fol->clmChr, 8 + fol->clmWid[1] + fol->clmWid[2] + fol->clmWid[3] + fol->clmWid[4] +
                                   WinFolLstClmWid(fol->clmWid, 5) + fol->clmWid[6]);
    }
    // The widest a column gets, and no width of 0 or less.
    WinFolLstDivDrg_upd(w, kFolCtlHdrSbj, kFolCtlHdrAdr, 100000);
    EXPECT_EQ(fol->clmWid[2], 255);
    WinFolLstDivDrg_upd(w, kFolCtlHdrSbj, kFolCtlHdrAdr, -100000);
    EXPECT_EQ(fol->clmWid[2], 255);
    // No mailbox divider outside virtual mailboxes; none with the header hidden.
    Rect mbx;
    GetControlBounds(fol->ctl[kFolCtlHdrMbx], &mbx);
    SInt16 hit = 0;
    ASSERT_TRUE(WinFolLstDivInnRct(w, Point{SInt16(mbx.top + 2), mbx.right}, &hit));
    EXPECT_NE(hit, kFolCtlHdrMbx);
    fol->barShw[kFolBarHdr] = 0;
    EXPECT_FALSE(WinFolLstDivInnRct(w, Point{SInt16(mbx.top + 2), mbx.right}, &hit));
}

TEST_F(FolderList, TrianglePressesKeepTheStateInTheSummary)
{
    Fill();
    WindowRef w = Open();
    ASSERT_NE(w, nullptr);
    WinFolRfc *fol = WinFolGet(w);
    PavQdrEmt *root = Row(w, 0);
    TocSmr *smr = static_cast<TocSmr *>(root->data);
    smr->flags |= 0x00FF0000u;  // bits outside the label and the low 16 bits
    Rect tri;
    void *level = nullptr, *element = nullptr;
    LstTriClc(w, &tri, &level, &element, 0, SInt16(2 * WinBasChrWid(kFntLst)), 0);
    ASSERT_FALSE(EmptyRect(&tri));
    const Point mid{SInt16((tri.top + tri.bottom) / 2), SInt16((tri.left + tri.right) / 2)};
    // Released outside: nothing changes.
    host_script::drag(Global(w, mid), Global(w, Point{SInt16(mid.v + 60), SInt16(mid.h + 200)}));
    window_loop::run(12);
    EXPECT_EQ(root->child->expanded, 1);
    EXPECT_TRUE(smr->flags & kSmrExpanded);
    // Collapsed: the stored flag and the bits outside the kept fields go.
    fol->toc->dirty = 0;
    host_script::click(Global(w, mid));
    window_loop::run(12);
    EXPECT_EQ(root->child->expanded, 0);
    EXPECT_EQ(smr->flags & (kSmrExpanded | 0x00FF0000u), 0u);
    EXPECT_EQ(fol->toc->dirty, 1);
    EXPECT_EQ(fol->rfc.lst.rowCount, SInt32(std::size(kMsgs)) - 2);
    // Opened again: the flag is back.
    host_script::click(Global(w, mid));
    window_loop::run(12);
    EXPECT_EQ(root->child->expanded, 1);
    EXPECT_TRUE(smr->flags & kSmrExpanded);
}

TEST_F(FolderList, RowSyncOpensTheThreadAndScrollsHalfAPage)
{
    Toc *toc = Fill(80);
    WindowRef w = Open(760, 300);
    ASSERT_NE(w, nullptr);
    WinFolRfc *fol = WinFolGet(w);
    const SInt32 page = fol->rfc.lst.pageRows;
    ASSERT_GT(page, 4);
    // Collapse the "Lunch?" thread (row 6) and scroll to the end.
    PavQdrEmt *lunch = Row(w, 6);
    ASSERT_NE(lunch->child, nullptr);
    lunch->child->expanded = 0;
    WinFolLstClc(w);
    CtlLngSetVal(fol->rfc.lst.vScroll, CtlLngGetMax(fol->rfc.lst.vScroll));
    LstInt(w);
    // The reply: its thread opens, and it lands half a page below the top.
    PavQdrEmt *reply = lunch->child->head;
    WinFolSynSmr(w, lunch->child, reply);
    EXPECT_EQ(lunch->child->expanded, 1);
    EXPECT_EQ(WinFolSynAutLvl(), lunch->child);
    EXPECT_TRUE(WinFolSynSmr_is_in_view(w, lunch->child, reply));
    EXPECT_EQ(Top(w), std::max<SInt32>(0, 7 - page / 2));
    // A top-level row far below: the thread closes and the row lands half a
    // page above the bottom.
    PavQdrEmt *far = toc->tree->tail->prev->prev;
    WinFolSynSmr(w, toc->tree, far);
    EXPECT_EQ(lunch->child->expanded, 0);
    EXPECT_EQ(WinFolSynAutLvl(), nullptr);
    EXPECT_TRUE(WinFolSynSmr_is_in_view(w, toc->tree, far));
    const SInt32 rows = fol->rfc.lst.rowCount;
    EXPECT_EQ(Top(w), std::min<SInt32>(rows - page, rows - 3 - page + 1 + page / 2));
    // Opened again, then the table re-threaded: the level is forgotten.
    WinFolSynSmr(w, lunch->child, reply);
    ASSERT_EQ(WinFolSynAutLvl(), lunch->child);
    toc->hsh_changed = 1;
    FleTocHerAdj(toc, 1);
    EXPECT_EQ(WinFolSynAutLvl(), nullptr);
    WinFolLstClc(w);
    lunch->child->expanded = 0;
    WinFolSynSmr(w, lunch->child, reply);
    ASSERT_NE(WinFolSynAutLvl(), nullptr);
    Empty(toc);
    EXPECT_EQ(WinFolSynAutLvl(), nullptr);
    WinFolLstClc(w);
}

TEST_F(FolderList, KeysWheelZoomAndGrow)
{
    Toc *toc = Fill(80);
    WindowRef w = Open(760, 300);
    ASSERT_NE(w, nullptr);
    WinFolRfc *fol = WinFolGet(w);
    // The keys go to the list: no quick-filter field takes them (a window
    // opened with the bar shown starts in its subject field).
    WinFolTedDea(w);
    auto key = [&](UInt8 ch, UInt16 mods = 0) {
        host_script::key(0, ch, mods);
        window_loop::run(6);
    };
    // Return with nothing selected selects the first row and opens nothing.
    key(13);
    EXPECT_TRUE(Row(w, 0)->flags & kLstSel);
    EXPECT_EQ(toc->selected, 1u);
    key(31);
    EXPECT_TRUE(Row(w, 1)->flags & kLstSel);
    key(31, kHostShiftKey);
    EXPECT_EQ(toc->selected, 2u);
    // Command-arrows open and close the selected roots only.
    key(30);
    key(30);
    PavQdrEmt *root = Row(w, 0);
    key(28, kHostCmdKey);
    EXPECT_EQ(root->child->expanded, 0);
    EXPECT_FALSE(static_cast<TocSmr *>(root->data)->flags & kSmrExpanded);
    key(28, kHostCmdKey);
    EXPECT_EQ(root->child->expanded, 0);
    key(29, kHostCmdKey);
    EXPECT_EQ(root->child->expanded, 1);
    EXPECT_TRUE(static_cast<TocSmr *>(root->data)->flags & kSmrExpanded);
    // Page Down and Page Up move one page of shown rows.
    const SInt32 shown = fol->rfc.lst.shownRows;
    key(12);
    EXPECT_EQ(Top(w), shown);
    key(11);
    EXPECT_EQ(Top(w), 0);
    // The wheel: three rows a step, three characters sideways.
    Rect list = fol->rfc.lst.rect;
    const Point inList = Global(w, Point{SInt16(list.top + 20), 200});
    // (The host's downward turn is a negative wheel delta: toward the end.)
    host_script::wheel(inList, 2);
    window_loop::run(6);
    EXPECT_EQ(Top(w), 6);
    host_script::wheel(inList, -1);
    window_loop::run(6);
    EXPECT_EQ(Top(w), 3);
    ASSERT_NE(fol->rfc.lst.hScroll, nullptr);
    SizeWindow(w, 300, 300, true);
    WinFolPgw(w);
    host_script::wheel(inList, 0, 1);
    window_loop::run(6);
    EXPECT_EQ(CtlLngGetVal(fol->rfc.lst.hScroll), 3 * WinBasChrWid(kFntLst));
    EXPECT_EQ(fol->rfc.lst.rect.left, -3 * WinBasChrWid(kFntLst));
    // Zoom: every column, and rows up to the usable screen in whole rows.
    SInt16 zw = 0, zh = 0;
    WinFolZomClc(w, &zw, &zh);
    const SInt32 row = WinGetHgt(w);
    EXPECT_EQ(zw, WinBasChrWid(kFntLst) * fol->clmChr + global_fnt[kFntLst]->half_width + 15);
    const Rect &s = WinBasWin().scr_usable;
    EXPECT_LE(zh, s.bottom - s.top);
    EXPECT_EQ((zh - fol->rfc.lst.headHeight) % row, 0);
    WinFolZomPst(w);
    EXPECT_EQ(CtlLngGetVal(fol->rfc.lst.hScroll), 0);
    EXPECT_EQ(fol->rfc.lst.rect.left, 0);
    // Grow: the page follows the new height.
    SizeWindow(w, 700, 420, true);
    WinFolPgw(w);
    Rect p;
    GetWindowPortBounds(w, &p);
    EXPECT_EQ(fol->rfc.lst.pageRows, (p.bottom - fol->rfc.lst.rect.top - 15) / row);
    // A click below the rows deselects; one in the scroll-bar column does not.
    key(13);
    ASSERT_GT(toc->selected, 0u);
    Empty(toc);
    WinFolLstClc(w);
    Fill(0);
    WinFolLstClc(w);
    Row(w, 2)->flags |= kLstSel;
    toc->selected = 1;
    host_script::click(Global(w, Point{SInt16(p.bottom - 30), SInt16(p.right - 5)}));
    window_loop::run(6);
    EXPECT_EQ(toc->selected, 1u);
    host_script::click(Global(w, Point{SInt16(p.bottom - 30), 100}));
    window_loop::run(6);
    EXPECT_EQ(toc->selected, 0u);
}

TEST_F(FolderList, ExtremeWidthsAndLongJapaneseSubjectsStayInTheRowBuffer)
{
    std::string subject;
    for (int i = 0; i < 900; i++)
        subject += i % 2 ? "\x93\xfa" : "a";  // 1,350 bytes, two-byte characters among single ones
    for (bool fixed : {true, false}) {
        SCOPED_TRACE(fixed ? "fixed" : "proportional");
        Font(fixed);
        Toc *toc = Fill();
        UInt32 now;
        GetDateTime(&now);
        Make(toc, subject.c_str(), subject.c_str(), now, -32400, kSmrUnread | kSmrAttach, 999999);
        Mbx *inbox = Box(kMbxIdnInbox);
        const UInt16 widths[7] = {2, 3, 4000, 1021, 0, 1022, 65535};
        std::copy(widths, widths + 7, inbox->width);
        WindowRef w = Open();
        ASSERT_NE(w, nullptr);
        WinFolRfc *fol = WinFolGet(w);
        // Every row painted, scrolled sideways to the far end and back.
        ControlRef bar = fol->rfc.lst.hScroll;
        ASSERT_NE(bar, nullptr);
        WinFolCtlHriSclPrcPrc(w, bar, -CtlLngGetMax(bar));
        window_loop::run(6);
        WinFolCtlHriSclPrcPrc(w, bar, CtlLngGetMax(bar));
        window_loop::run(6);
        char line[kFolRowBufSiz];
        for (PavQdrEmt *e = toc->tree->head; e; e = e->next)
            EXPECT_LT(WinFolLstDrwEmtTxtFix_lin(static_cast<TocSmr *>(e->data), 0, false, fol->clmWid, line),
                      kFolRowBufSiz);
        CloseAll();
        Empty(toc);
    }
}

namespace {

// The pixels of a rectangle of the window, left to right, top to bottom.
std::vector<UInt32> Pixels(WindowRef w, const Rect &r)
{
    WinFolPot port(w);
    std::vector<UInt32> px;
    for (SInt16 v = r.top; v < r.bottom; v++)
        for (SInt16 h = r.left; h < r.right; h++) {
            RGBColor c;
            GetCPixel(h, v, &c);
            px.push_back(UInt32(c.red >> 8) << 16 | UInt32(c.green >> 8) << 8 | UInt32(c.blue >> 8));
        }
    return px;
}

// The column header row.
std::vector<UInt32> HeaderPixels(WindowRef w)
{
    Rect head, p;
    GetControlBounds(WinFolGet(w)->ctl[kFolCtlHdrMrk], &head);
    GetWindowPortBounds(w, &p);
    return Pixels(w, Rect{head.top, 0, head.bottom, p.right});
}

// The number of pixels that differ (all of them for different sizes).
std::size_t Differ(const std::vector<UInt32> &a, const std::vector<UInt32> &b)
{
    if (a.size() != b.size())
        return std::max(a.size(), b.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); i++)
        n += a[i] != b[i];
    return n;
}

}  // namespace

// Updates that cover the header only in part (the zoom of a window already
// as wide as its columns, a ragged region of invalid rectangles) leave every
// header title and icon as a whole redraw shows them.
TEST_F(FolderList, PartialUpdatesKeepTheHeaderTitles)
{
    Fill(9);
    const UInt16 widths[7] = {2, 3, 22, 18, 0, 5, 8};  // a new mailbox's columns
    std::copy(widths, widths + 7, Box(kMbxIdnInbox)->width);
    WindowRef w = Open(397, 165);
    ASSERT_NE(w, nullptr);
    WinFolRfc *fol = WinFolGet(w);
    SInt16 zw = 0, zh = 0;
    WinFolZomClc(w, &zw, &zh);
    SizeWindow(w, zw, 165, true);
    WinFolPgw(w);
    Rect all;
    GetWindowPortBounds(w, &all);
    EXPECT_EQ(InvalWindowRect(w, &all), noErr);
    window_loop::run(10);
    const std::vector<UInt32> whole = HeaderPixels(w);
    auto item = [&](SInt16 id) {
        Rect r;
        GetControlBounds(fol->ctl[id], &r);
        return r;
    };
    const Rect date = item(kFolCtlHdrDat);
    struct Case {
        const char *name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"zoom to the same width", [&] { WinZom(w, inZoomOut); }},
        {"zoom back", [&] { WinZom(w, inZoomIn); }},
        {"the From title and a row below Size",
         [&] {
             Rect from = item(kFolCtlHdrAdr), size = item(kFolCtlHdrSiz);
             EXPECT_EQ(InvalWindowRect(w, &from), noErr);
             Rect row{SInt16(fol->rfc.lst.rect.top + 20), size.left, SInt16(fol->rfc.lst.rect.top + 30), size.right};
             EXPECT_EQ(InvalWindowRect(w, &row), noErr);
         }},
        {"half of the Date title and the footer",
         [&] {
             Rect date = item(kFolCtlHdrDat);
             date.right = SInt16((date.left + date.right) / 2);
             EXPECT_EQ(InvalWindowRect(w, &date), noErr);
             Rect foot = item(kFolCtlFtrTxt);
             EXPECT_EQ(InvalWindowRect(w, &foot), noErr);
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        {
            WinFolPot port(w);
            k.make();
        }
        window_loop::run(10);
        EXPECT_EQ(Differ(HeaderPixels(w), whole), 0u);
        // The update was drawn in full: nothing is left pending.
        RgnHandle pending = NewRgn();
        EXPECT_EQ(GetWindowRegion(w, kWindowUpdateRgn, pending), noErr);
        EXPECT_TRUE(EmptyRgn(pending));
        DisposeRgn(pending);
        // The same titles in the same places.
        const Rect moved = item(kFolCtlHdrDat);
        EXPECT_TRUE(EqualRect(&date, &moved));
    }
}

// Rows whose subject and address bytes are not all Shift_JIS characters
// (Latin-1 text, lone lead bytes, lead bytes before bytes that cannot follow
// them, bytes that are no character) drawn in the monospaced font: the
// address begins, and the date and size are drawn, exactly where a plain
// row has them.
TEST_F(FolderList, RowsWithAnyBytesKeepTheirColumns)
{
    struct Case {
        const char *name, *subject, *from;
    };
    const Case cases[] = {
        {"plain", "Plain subject", "Fred Plain <fred@example.org>"},
        {"Latin-1",
         "Caf\xe9 cr\xe8"
         "me br\xfbl\xe9"
         "e",
         "Fran\xe7ois L\xe9ger <f@example.fr>"},
        {"lone lead bytes at the ends", "ends in a lead \x81", "F \x9f <f@example.org>"},
        {"leads before spaces and controls", "\x81\x20\x81\x0a\x81\x7f!", "F\xe9 \xe9 \xe9 \xe9 <f@example.org>"},
        {"no characters", "\x80\xa0\xfd\xfe\xff", "F\x80\x80\xff\xff <f@example.org>"},
        {"a cut on a lead byte", "abcdefghijklmnopqrst\xe9", "Fbcdefghijklmnopq\xe9 <f@example.org>"},
    };
    Mbx *inbox = Box(kMbxIdnInbox);
    Toc *toc = FleTocFndBid(inbox);
    UInt32 now;
    GetDateTime(&now);
    for (const Case &k : cases)
        Make(toc, k.subject, k.from, now - 3600, -32400, 0, 3000);
    inbox->thread = 0;
    const UInt16 widths[7] = {2, 3, 22, 18, 0, 5, 8};
    std::copy(widths, widths + 7, inbox->width);
    WindowRef w = Open(500, 330);
    ASSERT_NE(w, nullptr);
    WinFolRfc *fol = WinFolGet(w);
    ASSERT_EQ(fol->rfc.lst.rowCount, SInt32(std::size(cases)));
    const SInt16 rowH = WinGetHgt(w), cw = global_fnt[kFntLst]->chr_width;
    const Rect list = fol->rfc.lst.rect;
    // Where the address and the date begin, from the plain row's line.
    SInt32 plainRow = -1;
    for (SInt32 i = 0; i < fol->rfc.lst.rowCount; i++)
        if (std::strcmp(static_cast<TocSmr *>(Row(w, i)->data)->subj, cases[0].subject) == 0)
            plainRow = i;
    ASSERT_GE(plainRow, 0);
    char line[kFolRowBufSiz];
    std::size_t starts[kFolRowClmCnt];
    WinFolLstDrwEmtTxtFix_lin(static_cast<TocSmr *>(Row(w, plainRow)->data), 0, false, fol->clmWid, line, starts);
    const SInt16 fromX = SInt16(list.left + cw * 13 / 2 + SInt16(starts[1]) * cw);
    const SInt16 dateX = SInt16(list.left + cw * 13 / 2 + SInt16(starts[3]) * cw);
    auto pixels = [&](SInt32 row, SInt16 left, SInt16 right) {
        return Pixels(w, Rect{SInt16(list.top + row * rowH), left, SInt16(list.top + (row + 1) * rowH), right});
    };
    const std::vector<UInt32> plainFrom = pixels(plainRow, fromX, SInt16(fromX + cw));
    const std::vector<UInt32> plainDate = pixels(plainRow, dateX, list.right);
    // The plain row does show something there: its 'F' and its date.
    EXPECT_NE(std::count(plainFrom.begin(), plainFrom.end(), plainFrom.front()), std::ptrdiff_t(plainFrom.size()));
    EXPECT_NE(std::count(plainDate.begin(), plainDate.end(), plainDate.front()), std::ptrdiff_t(plainDate.size()));
    for (SInt32 i = 0; i < fol->rfc.lst.rowCount; i++) {
        const char *subject = static_cast<TocSmr *>(Row(w, i)->data)->subj;
        SCOPED_TRACE(subject);
        EXPECT_EQ(Differ(pixels(i, fromX, SInt16(fromX + cw)), plainFrom), 0u);
        EXPECT_EQ(Differ(pixels(i, dateX, list.right), plainDate), 0u);
    }
    CloseAll();
    Empty(toc);
}

// Sizes of every width, each with and without an attachment, in both list
// fonts: the paper clip stays where the size column begins, the size text
// starts right of it with a pixel between, no text pixel is covered or
// changed by it, and the rows with a clip show their sizes exactly where the
// rows without one do.
TEST_F(FolderList, SizeTextsKeepClearOfTheAttachmentIcon)
{
    struct Size {
        UInt32 bytes;
        const char *text;
    };
    const Size sizes[] = {{999, "  999"}, {10650, " 10.4K"}, {154010, "150.4K"}, {3355443, "  3.2M"}};
    for (const Size &s : sizes) {
        char text[16];
        TxtFmtSiz(text, SInt32(s.bytes));
        ASSERT_STREQ(text, s.text);
    }
    for (bool fixed : {true, false}) {
        SCOPED_TRACE(fixed ? "fixed" : "proportional");
        Font(fixed);
        Mbx *inbox = Box(kMbxIdnInbox);
        Toc *toc = FleTocFndBid(inbox);
        UInt32 now;
        GetDateTime(&now);
        UInt32 age = 48;  // no recent dot
        for (const Size &s : sizes)
            for (UInt32 flags : {0u, UInt32(kSmrAttach)})
                Make(toc, s.text, "Ken <ken@example.com>", now - age++ * 3600, -32400, flags, s.bytes);
        inbox->thread = 0;
        inbox->sort = -6;
        const UInt16 widths[7] = {2, 3, 22, 18, 0, 30, 8};  // the default 8-character size column
        std::copy(widths, widths + 7, inbox->width);
        WindowRef w = Open();
        ASSERT_NE(w, nullptr);
        WinFolRfc *fol = WinFolGet(w);
        ASSERT_EQ(fol->rfc.lst.rowCount, SInt32(2 * std::size(sizes)));
        window_loop::screenshot(fixed ? "folder_list_sizes_fixed" : "folder_list_sizes_proportional");
        Rect column;
        GetControlBounds(fol->ctl[kFolCtlHdrSiz], &column);
        const Rect list = fol->rfc.lst.rect;
        const SInt16 rowH = WinGetHgt(w), line = SInt16(WinBasWin().lst_line);
        const SInt16 cw = global_fnt[kFntLst]->chr_width, h = global_fnt[kFntLst]->half_width;
        const SInt16 iconLeft = SInt16(column.left + (fixed ? 0 : h) + 4), width = SInt16(column.right - column.left);
        // The size column of a row above its separator line, by summary.
        auto pixels = [&](const TocSmr *smr) {
            for (SInt32 i = 0; i < fol->rfc.lst.rowCount; i++)
                if (Row(w, i)->data == smr) {
                    const SInt16 top = SInt16(list.top + i * rowH);
                    return Pixels(w, Rect{top, column.left, SInt16(top + line), column.right});
                }
            ADD_FAILURE() << "no row";
            return std::vector<UInt32>{};
        };
        // The leftmost and rightmost x of the marked pixels.
        auto extent = [&](const std::vector<bool> &mark) {
            SInt16 lo = 0x7FFF, hi = -1;
            for (std::size_t i = 0; i < mark.size(); i++)
                if (mark[i]) {
                    lo = std::min(lo, SInt16(column.left + SInt16(i % std::size_t(width))));
                    hi = std::max(hi, SInt16(column.left + SInt16(i % std::size_t(width))));
                }
            return std::pair<SInt16, SInt16>{lo, hi};
        };
        std::map<std::string, SInt16> firstInk;
        PavQdr *level = toc->tree;
        for (PavQdrEmt *e = level->head; e; e = e->next) {
            const TocSmr *plain = static_cast<TocSmr *>(e->data);
            if (plain->flags & kSmrAttach)
                continue;
            const TocSmr *clip = nullptr;
            for (PavQdrEmt *o = level->head; o; o = o->next)
                if (o != e && std::strcmp(static_cast<TocSmr *>(o->data)->subj, plain->subj) == 0)
                    clip = static_cast<TocSmr *>(o->data);
            ASSERT_NE(clip, nullptr);
            SCOPED_TRACE(plain->subj);
            const std::vector<UInt32> p = pixels(plain), a = pixels(clip);
            ASSERT_EQ(p.size(), a.size());
            ASSERT_FALSE(p.empty());
            // Text: what differs from the row's background (its most common
            // pixel); icon: what the clip row has that the plain row lacks.
            std::map<UInt32, std::size_t> counts;
            for (UInt32 px : p)
                counts[px]++;
            const UInt32 background = std::max_element(counts.begin(), counts.end(), [](auto &x, auto &y) {
                                          return x.second < y.second;
                                      })->first;
            std::vector<bool> text(p.size()), icon(p.size());
            std::size_t covered = 0;
            for (std::size_t i = 0; i < p.size(); i++) {
                text[i] = p[i] != background;
                icon[i] = a[i] != p[i];
                covered += text[i] && icon[i];
            }
            EXPECT_EQ(covered, 0u);
            const auto [textLo, textHi] = extent(text);
            const auto [iconLo, iconHi] = extent(icon);
            ASSERT_GE(textHi, 0) << "no size text";
            ASSERT_GE(iconHi, 0) << "no attachment icon";
            EXPECT_GE(iconLo, iconLeft);
            EXPECT_LT(iconHi, iconLeft + 16);
            EXPECT_GT(textLo, iconLeft + 16);
            EXPECT_LT(textHi, column.right - 1);  // whole, inside the column
            firstInk[plain->subj] = textLo;
        }
        ASSERT_EQ(firstInk.size(), std::size(sizes));
        // The same '1' begins " 10.4K" and "150.4K": one cell apart in the
        // monospaced font, one space's width in the proportional one.
        SInt16 space = cw;
        if (!fixed) {
            WinFolPot port(w);
            TextFont(global_fnt[kFntLst]->font);
            TextSize(global_fnt[kFntLst]->size);
            space = TextWidth(" ", 0, 1);
        }
        EXPECT_EQ(firstInk[" 10.4K"] - firstInk["150.4K"], space);
        CloseAll();
        Empty(toc);
    }
}

// With the system's date format chosen in the preferences, a mailbox whose
// date column is as narrow as a new one's (5 characters) shows each date
// whole: the row's line holds the whole text, the header item and the cell
// are wide enough for it, and the ink of the date reaches its last
// characters.  The built-in format keeps the narrow column; a divider drag
// starts from the width shown.
TEST_F(FolderList, SystemDatesAreShownWhole)
{
    struct Case {
        const char *what;
        LangCode language;
        bool abbreviated;
    } cases[] = {
        {"English, short", langEnglish, false},
        {"English, abbreviated", langEnglish, true},
        {"Japanese, short", langJapanese, false},
        {"Japanese, abbreviated", langJapanese, true},
    };
    const UInt8 saved = WinBasPrf().bits_b[1];
    for (bool fixed : {true, false}) {
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        SCOPED_TRACE(fixed ? "fixed-width font" : "proportional font");
        SetSystemLanguage(k.language);
        BitSet(WinBasPrf().bits_b, kPrfB_Date1);
        if (k.abbreviated)
            BitSet(WinBasPrf().bits_b, kPrfB_Date2);
        else
            BitClr(WinBasPrf().bits_b, kPrfB_Date2);
        Font(fixed);
        Toc *toc = Fill();
        const UInt16 widths[7] = {2, 3, 22, 18, 0, 5, 8};  // a new mailbox's columns
        std::copy(widths, widths + 7, Box(kMbxIdnInbox)->width);
        WindowRef w = Open(900, 330);
        ASSERT_NE(w, nullptr);
        WinFolRfc *fol = WinFolGet(w);
        const SInt16 cw = global_fnt[kFntLst]->chr_width;
        const Rect list = fol->rfc.lst.rect;
        Rect date, size;
        GetControlBounds(fol->ctl[kFolCtlHdrDat], &date);
        GetControlBounds(fol->ctl[kFolCtlHdrSiz], &size);
        for (SInt32 row = 0; row < 4; row++) {
            const TocSmr *smr = static_cast<const TocSmr *>(Row(w, row)->data);
            char whole[kFolDteBufSiz];
            WinFolLstSmrDte(smr, whole);
            const std::size_t n = std::strlen(whole);
            SCOPED_TRACE(whole);
            ASSERT_GT(n, 16u);
            // The line as the row draws it, from the window's own widths.
            char line[kFolRowBufSiz];
            std::size_t starts[kFolRowClmCnt];
            WinFolLstDrwEmtTxtFix_lin(smr, 0, false, fol->clmWid, line, starts);
            EXPECT_EQ(std::string(line).substr(starts[3], n), std::string(whole));
            EXPECT_GE(starts[4] - starts[3], n + 1);
            EXPECT_GE(date.right - date.left, SInt16((n + 1) * std::size_t(cw)));
            // In pixels: a proportional font's date within its cell, less
            // the half characters the cell keeps free on each side.
            SInt16 textPx = 0;
            {
                WinFolPot port(w);
                TextFont(global_fnt[kFntLst]->font);
                TextSize(global_fnt[kFntLst]->size);
                textPx = TextWidth(whole, 0, SInt16(n));
            }
            const SInt16 half = global_fnt[kFntLst]->half_width;
            if (!fixed) {
                EXPECT_LE(textPx, date.right - date.left - 2 * half) << "the date fits its cell";
            }
            // Ink of the date's last characters, inside the date's cell.
            const SInt16 dateX = fixed ? SInt16(list.left + cw * 13 / 2 + SInt16(starts[3]) * cw)
                                       : SInt16(date.left + half);
            const SInt16 rowTop = SInt16(list.top + row * WinGetHgt(w));
            const std::vector<UInt32> px =
                Pixels(w, Rect{rowTop, dateX, SInt16(rowTop + WinBasWin().lst_line), size.left});
            const std::size_t width = std::size_t(size.left - dateX);
            std::map<UInt32, std::size_t> counts;
            for (UInt32 p : px)
                counts[p]++;
            const UInt32 back = std::max_element(counts.begin(), counts.end(), [](auto &a, auto &b) {
                                    return a.second < b.second;
                                })->first;
            SInt16 right = -1;
            for (std::size_t i = 0; i < px.size(); i++)
                if (px[i] != back)
                    right = std::max(right, SInt16(dateX + SInt16(i % width)));
            const SInt16 reach = fixed ? SInt16((n - 2) * std::size_t(cw)) : SInt16(textPx - 2 * cw);
            EXPECT_GE(right, dateX + reach) << "the date is cut short";
        }
        // A drag of the divider one character right: one character wider
        // than shown, not than stored.
        const UInt16 shown = UInt16((date.right - date.left - 1) / cw - 1);
        WinFolLstDivDrg_upd(w, kFolCtlHdrDat, kFolCtlHdrSiz, cw);
        EXPECT_EQ(fol->clmWid[kFolCtlHdrDat - 1], shown + 1);
        CloseAll();
        Empty(toc);
    }
    }
    // The built-in format in the fixed-width font: the stored five
    // characters (a proportional font's are DatesFollowAnotherListFontsWidths').
    BitClr(WinBasPrf().bits_b, kPrfB_Date1);
    Font(true);
    SetSystemLanguage(langJapanese);
    Toc *toc = Fill();
    const UInt16 widths[7] = {2, 3, 22, 18, 0, 5, 8};
    std::copy(widths, widths + 7, Box(kMbxIdnInbox)->width);
    WindowRef w = Open(900, 330);
    ASSERT_NE(w, nullptr);
    Rect date;
    GetControlBounds(WinFolGet(w)->ctl[kFolCtlHdrDat], &date);
    EXPECT_EQ(date.right - date.left, 6 * global_fnt[kFntLst]->chr_width + 1);
    CloseAll();
    Empty(toc);
    WinBasPrf().bits_b[1] = saved;
}

// A window behind another keeps showing its selection, dimmed: the selected
// row's background differs from an unselected row's while the window is
// active and while it is not, and the two looks differ from each other.
TEST_F(FolderList, AnInactiveWindowShowsItsSelectionDimmed)
{
    for (bool fixed : {true, false}) {
        SCOPED_TRACE(fixed ? "fixed" : "proportional");
        Font(fixed);
        Toc *toc = Fill();
        WindowRef w = Open();
        ASSERT_NE(w, nullptr);
        WinFolRfc *fol = WinFolGet(w);
        const WinLst &lst = fol->rfc.lst;
        host_script::click(Global(w, Point{SInt16(lst.rect.top + WinGetHgt(w) + WinGetHgt(w) / 2), 200}));
        window_loop::run(10);
        ASSERT_TRUE(Row(w, 1)->flags & kLstSel);
        ASSERT_EQ(toc->selected, 1u);
        // A blank stretch at the right of rows 1 (selected) and 2.
        auto strip = [&](SInt32 row) {
            const SInt16 top = SInt16(lst.rect.top + row * WinGetHgt(w) + 2);
            return Pixels(w, Rect{top, SInt16(lst.rect.right - 12), SInt16(top + 4), SInt16(lst.rect.right - 2)});
        };
        const std::vector<UInt32> activeSel = strip(1), plain = strip(2);
        EXPECT_NE(activeSel, plain);
        WindowRef other = WinFolOpn(Box(kMbxIdnTrash), true);
        ASSERT_NE(other, nullptr);
        MoveWindow(other, 300, 450, true);
        SizeWindow(other, 400, 150, true);
        window_loop::run(10);
        ASSERT_FALSE(IsWindowHilited(w));
        const std::vector<UInt32> inactiveSel = strip(1);
        EXPECT_EQ(strip(2), plain) << "an unselected row looks the same";
        EXPECT_NE(inactiveSel, plain) << "the selection vanished";
        EXPECT_NE(inactiveSel, activeSel) << "not dimmed";
        // Its text stays dark over the grey.
        const std::vector<UInt32> text =
            Pixels(w, Rect{SInt16(lst.rect.top + WinGetHgt(w)), 0, SInt16(lst.rect.top + 2 * WinGetHgt(w)), 500});
        EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](UInt32 p) {
            return (p >> 16) < 0x40 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40;
        }));
        // In front again: the active look comes back.
        SelectWindow(w);
        window_loop::run(10);
        EXPECT_EQ(strip(1), activeSel);
        CloseAll();
        Empty(toc);
    }
}

namespace {

namespace pbh = prefs_by_hand;

constexpr SInt16 kListFontPopup = 13, kListSizePopup = 17;

// The list font set in Preferences as a user sets it.
void ListFont(const char *name, SInt16 sizeItem)
{
    DialogRef d = pbh::open();
    ASSERT_NE(d, nullptr);
    pbh::tab(d, 1);
    ASSERT_TRUE(pbh::choose(d, kListFontPopup, name)) << name;
    pbh::choose(d, kListSizePopup, sizeItem);
    pbh::ok(d);
    ASSERT_EQ(DlgPrrGet(), nullptr);
}

}  // namespace

// With another list font set in Preferences (DejaVu Sans, smaller), the
// Date column shows each date whole in the system's formats, and the
// built-in format to at least the stored number of characters, both at the
// new mailbox's width and widened: in every row the cell's ink is that of
// the date's first characters, never of a character cut through.
TEST_F(FolderList, DatesFollowAnotherListFontsWidths)
{
    const UInt8 saved = WinBasPrf().bits_b[1];
    SetSystemLanguage(langEnglish);
    Toc *toc = Fill();
    Box(kMbxIdnInbox)->sort = 7;  // by size: the date cells stay white
    const struct {
        const char *what;
        bool system, abbreviated;
        UInt16 stored;
    } formats[] = {
        {"built-in, 5", false, false, 5},   {"built-in, 22", false, false, 22}, {"built-in, 13", false, false, 13},
        {"system, short", true, false, 5},  {"system, abbreviated", true, true, 5},
    };
    for (SInt16 sizeItem : {1, 3}) {  // 8 and 10 points
        ListFont("DejaVu Sans", sizeItem);
        const FntGbl &f = *global_fnt[kFntLst];
        ASSERT_FALSE(f.monospaced);
        for (const auto &k : formats) {
            SCOPED_TRACE(std::string(k.what) + ", " + std::to_string(f.size) + " points");
            if (k.system)
                BitSet(WinBasPrf().bits_b, kPrfB_Date1);
            else
                BitClr(WinBasPrf().bits_b, kPrfB_Date1);
            if (k.abbreviated)
                BitSet(WinBasPrf().bits_b, kPrfB_Date2);
            else
                BitClr(WinBasPrf().bits_b, kPrfB_Date2);
            const UInt16 widths[7] = {2, 3, 22, 18, 0, k.stored, 8};
            std::copy(widths, widths + 7, Box(kMbxIdnInbox)->width);
            WindowRef w = Open(900, 330);
            ASSERT_NE(w, nullptr);
            Rect date;
            GetControlBounds(WinFolGet(w)->ctl[kFolCtlHdrDat], &date);
            for (SInt32 row = 0; row < 6; row++) {
                const TocSmr *smr = static_cast<const TocSmr *>(Row(w, row)->data);
                char whole[kFolDteBufSiz];
                WinFolLstSmrDte(smr, whole);
                const std::string text(whole);
                SCOPED_TRACE(text);
                const Rect line = screen_probe::list_row(w, row);
                Rect cell = screen_probe::on_screen(w, date);
                cell.top = line.top;
                cell.bottom = SInt16(line.top + WinBasWin().lst_line);
                const screen_probe::Ink shown = screen_probe::ink(cell);
                // The longest beginning of the date whose ink is the cell's
                // (a first letter's faint left edge may fall on the cell's
                // left edge, which the row's clip leaves out).
                auto same = [&](const screen_probe::Ink &want) {
                    if (want == shown)
                        return true;
                    if (want.width != shown.width + 1 || want.height != shown.height)
                        return false;
                    for (int y = 0; y < shown.height; y++)
                        for (int x = 0; x < shown.width; x++)
                            if (want.pixels[size_t(y * want.width + x + 1)] != shown.pixels[size_t(y * shown.width + x)])
                                return false;
                    return true;
                };
                std::size_t drawn = 0;
                for (std::size_t n = text.size(); n > 0 && !drawn; n--)
                    if (same(screen_probe::text_ink(text.substr(0, n), f.font, f.size)))
                        drawn = n;
                EXPECT_GT(drawn, 0u) << "a character is cut through:\n" << screen_probe::ink_text(shown);
                const std::size_t trimmed = text.find_last_not_of(' ') + 1;
                if (k.system)
                    EXPECT_GE(drawn, trimmed) << "the date is not whole";
                else
                    EXPECT_GE(drawn, std::min<std::size_t>(k.stored, trimmed)) << "fewer characters than stored";
            }
            window_loop::screenshot((std::string("list_font_dates_") + std::to_string(f.size) + "_" +
                                     std::to_string(k.system + k.abbreviated) + "_" + std::to_string(k.stored))
                                        .c_str());
            CloseAll();
        }
    }
    Empty(toc);
    WinBasPrf().bits_b[1] = saved;
}

// The built-in date format ("Show dates in the system's format" off) in
// other list fonts (DejaVu Sans at 10 and 14 points, DejaVu Serif at 12), in
// both set-ups, at stored widths that end inside a field: every row's cell
// shows the date to the end of the field the width reaches into, never a
// field cut through, the weekday in the set-up's language; a window opened
// afterwards the same.
TEST_F(FolderList, BuiltInDatesAreCutOnlyBetweenFields)
{
    const UInt8 saved = WinBasPrf().bits_b[1];
    BitClr(WinBasPrf().bits_b, kPrfB_Date1);
    const struct {
        const char *name;
        SInt16 item;  // of the size popup
    } fonts[] = {{"DejaVu Sans", 3}, {"DejaVu Sans", 7}, {"DejaVu Serif", 5}};
    static const char *const kEnglish[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        SetSystemLanguage(japanese ? langJapanese : langEnglish);
        Toc *toc = Fill();
        Box(kMbxIdnInbox)->sort = 7;  // by size: the date cells stay white
        for (const auto &font : fonts) {
            ListFont(font.name, font.item);
            const FntGbl &f = *global_fnt[kFntLst];
            ASSERT_FALSE(f.monospaced);
            for (UInt16 stored : {UInt16(7), UInt16(8), UInt16(12)}) {
                SCOPED_TRACE(std::string(font.name) + " " + std::to_string(f.size) + ", " + std::to_string(stored));
                const UInt16 widths[7] = {2, 3, 22, 18, 0, stored, 8};
                std::copy(widths, widths + 7, Box(kMbxIdnInbox)->width);
                for (int pass = 0; pass < 2; pass++) {
                    WindowRef w = Open(900, 330);
                    ASSERT_NE(w, nullptr);
                    Rect date;
                    GetControlBounds(WinFolGet(w)->ctl[kFolCtlHdrDat], &date);
                    for (SInt32 row = 0; row < 6; row++) {
                        const TocSmr *smr = static_cast<const TocSmr *>(Row(w, row)->data);
                        char whole[kFolDteBufSiz];
                        WinFolLstSmrDte(smr, whole);
                        const std::string text(whole);
                        SCOPED_TRACE(text);
                        const std::string day = japanese ? text.substr(7, 2) : text.substr(6, 3);
                        if (japanese)
                            EXPECT_EQ(test_common::Iconv(day, "UTF-8", "SHIFT_JIS").size(), 3u)
                                << "one Japanese character";
                        else
                            EXPECT_NE(std::find(std::begin(kEnglish), std::end(kEnglish), day), std::end(kEnglish));
                        const std::string want = text.substr(0, LstDteFldEnd(whole, stored));
                        ASSERT_GT(want.size(), std::size_t(stored) - 1);
                        const Rect line = screen_probe::list_row(w, row);
                        Rect cell = screen_probe::on_screen(w, date);
                        cell.top = line.top;
                        cell.bottom = SInt16(line.top + WinBasWin().lst_line);
                        const screen_probe::Ink shown = screen_probe::ink(cell);
                        const screen_probe::Ink ink = screen_probe::text_ink(want, LstDteFnt(f.font), f.size);
                        // A first letter's faint left edge may fall on the
                        // cell's left edge, which the row's clip leaves out.
                        bool same = ink == shown;
                        if (!same && ink.width == shown.width + 1 && ink.height == shown.height) {
                            same = true;
                            for (int y = 0; y < shown.height; y++)
                                for (int x = 0; x < shown.width; x++)
                                    same = same && ink.pixels[size_t(y * ink.width + x + 1)] ==
                                                       shown.pixels[size_t(y * shown.width + x)];
                        }
                        EXPECT_TRUE(same) << "not \"" << want << "\" whole:\n" << screen_probe::ink_text(shown);
                    }
                    window_loop::screenshot((std::string("builtin_dates_") + (japanese ? "ja_" : "en_") +
                                             std::to_string(f.size) + "_" + std::to_string(stored))
                                                .c_str());
                    CloseAll();
                }
            }
        }
        Empty(toc);
    }
    WinBasPrf().bits_b[1] = saved;
}

// A smaller list font chosen in Preferences while the window is open: the
// rows are drawn again in it and nothing of the old rows is left in the
// strip between the new last row and the footer, nor after a resize; at
// heights that leave that strip almost a row high.
TEST_F(FolderList, ASmallerListFontLeavesNoOldRowBelow)
{
    Toc *toc = Fill(60);  // more rows than the window shows
    // Heights that leave a strip of one to three pixels less than a row of
    // the smaller font below its last row.
    ListFont("DejaVu Sans", 2);
    WindowRef probe = Open(760, 400);
    ASSERT_NE(probe, nullptr);
    const SInt16 bars = WinFolGet(probe)->rfc.lst.rect.top, row = WinGetHgt(probe);
    CloseAll();
    std::vector<SInt16> heights;
    for (SInt16 left = 1; left <= 3; left++) {
        SInt16 h = SInt16(400 + bars + 15);
        while ((h - bars - 15) % row != row - left)
            h++;
        heights.push_back(h);
    }
    for (SInt16 height : heights) {
        SCOPED_TRACE(height);
        ListFont("DejaVu Sans", 8);  // 18 points
        WindowRef w = Open(760, height);
        ASSERT_NE(w, nullptr);
        ListFont("DejaVu Sans", 2);  // 9 points
        window_loop::run(10);
        auto below = [&] {
            // From the new last row down to the footer.
            const WinFolRfc *fol = WinFolGet(w);
            const Rect rows = screen_probe::on_screen(w, fol->rfc.lst.rect);
            const SInt16 last = SInt16(rows.top + fol->rfc.lst.pageRows * WinGetHgt(w));
            Rect content;
            EXPECT_EQ(GetWindowBounds(w, kWindowContentRgn, &content), noErr);
            const Rect strip{last, content.left, SInt16(content.bottom - 15), SInt16(content.left + 400)};
            return screen_probe::dark_pixels(strip);
        };
        window_loop::screenshot(("list_font_smaller_" + std::to_string(height)).c_str());
        EXPECT_EQ(below(), 0) << "an old row is left below the new ones";
        SizeWindow(w, 780, height, true);
        WinFolPgw(w);
        window_loop::run(10);
        EXPECT_EQ(below(), 0) << "after a resize";
        CloseAll();
    }
    Empty(toc);
}

// A resize draws the list whole: after a click on the zoom box, a second
// one that zooms back, and a drag of the grow box, the window shows on the
// screen what it shows when drawn again whole.  With the list at its top
// and scrolled to its end (zooming moves a scrolled list's rows: the old
// ones stood doubled), in the fixed font and in DejaVu Serif 14 (rows of a
// height that left one cut at the old bottom edge).
TEST_F(FolderList, AResizeDrawsTheListWhole)
{
    struct Case {
        const char *name;
        SInt16 font, size;
        bool scrolled;
    };
    const Case cases[] = {
        {"fixed font, at the top", 16385, 12, false},
        {"fixed font, scrolled to the end", 16385, 12, true},
        {"DejaVu Serif 14, at the top", 22, 14, false},
        {"DejaVu Serif 14, scrolled to the end", 22, 14, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        FntIntInt(global_fnt[kFntLst], k.font, k.size);
        FntInt_baseline(global_fnt[kFntLst]);
        FntIntRow(global_win, global_fnt);
        Fill(60);
        WindowRef w = Open(560, 250);
        ASSERT_NE(w, nullptr);
        WinFolRfc *fol = WinFolGet(w);
        WinFolTedDea(w);
        if (k.scrolled) {
            for (int page = 0; page < 12; page++) {
                host_script::key(0, 12);  // Page Down, to the last rows
                window_loop::run(4);
            }
            ASSERT_GT(Top(w), 0);
        }
        const auto shown = [&] {
            Rect all;
            GetWindowPortBounds(w, &all);
            return WindowPixels(w, all);
        };
        const auto zoomBox = [&] {
            const Rect z = WFParts(w).zoomBox;
            return Point{SInt16((z.top + z.bottom) / 2), SInt16((z.left + z.right) / 2)};
        };
        const auto growBox = [&] {
            const Rect g = WFParts(w).growBox;
            return Point{SInt16(g.bottom - 4), SInt16(g.right - 4)};
        };
        struct Step {
            const char *name;
            std::function<void()> act;
        };
        const Step steps[] = {
            {"zoom", [&] { host_script::click(zoomBox()); }},
            {"zoom back", [&] { host_script::click(zoomBox()); }},
            {"grow", [&] {
                 const Point from = growBox();
                 host_script::drag(from, Point{SInt16(from.v + 93), SInt16(from.h + 41)});
             }},
        };
        for (const Step &s : steps) {
            SCOPED_TRACE(s.name);
            Rect before;
            GetWindowPortBounds(w, &before);
            s.act();
            window_loop::run(12);
            Rect after;
            GetWindowPortBounds(w, &after);
            ASSERT_FALSE(EqualRect(&before, &after)) << "the window took a new size";
            const std::vector<UInt32> drawn = shown();
            Rect port;
            GetWindowPortBounds(w, &port);
            const int across = port.right - port.left;
            window_loop::screenshot((std::string("folder_resize_") + (k.size == 14 ? "serif" : "fixed") +
                                     (k.scrolled ? "_end_" : "_top_") + s.name)
                                        .c_str());
            RedrawWhole(w);
            const std::vector<UInt32> whole = shown();
            ASSERT_EQ(drawn.size(), whole.size());
            size_t differ = 0;
            Rect stale{32767, 32767, -1, -1};
            for (size_t i = 0; i < drawn.size(); i++)
                if (drawn[i] != whole[i]) {
                    differ++;
                    const SInt16 h = SInt16(int(i) % across), v = SInt16(int(i) / across);
                    stale = Rect{std::min(stale.top, v), std::min(stale.left, h), std::max(stale.bottom, v),
                                 std::max(stale.right, h)};
                }
            EXPECT_EQ(differ, 0u) << "pixels left from before the resize in " << RectText(stale) << " (list top "
                                  << fol->rfc.lst.rect.top << ", row " << WinGetHgt(w) << ", first row shown "
                                  << Top(w) << ")";
        }
        WinFolCls(w);
        Empty(FleTocFndBid(Box(kMbxIdnInbox)));
    }
}
