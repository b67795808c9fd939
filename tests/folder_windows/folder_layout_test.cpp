// Where the folder window's controls go: every control's bounds in the
// Inbox, Draft, Trash, JustRcvd and a Found window, in the three toolbar
// styles, with the bars shown and hidden, with and without the horizontal
// bar, wide and narrower than its buttons, against a reviewed golden table
// (TOVANO_UPDATE_GOLDEN=1 rewrites it); the rules the table follows checked
// on their own; and screenshots of the three styles, whose rows, text and
// selection are checked on the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "folder_windows/folder_columns.h"
#include "folder_windows/folder_control_states.h"
#include "folder_windows/folder_controls.h"
#include "folder_windows/folder_layout.h"
#include "platform/system/script.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_view_settings.h"
#include "folder_windows/folder_window_events.h"
#include "folder_windows/folder_windows.h"
#include "shell/colours.h"
#include "shell/font_records.h"
#include "shell/window_globals.h"
#include "shell/window_toolbars.h"
#include "store/toc_lookups.h"
#include "tests/common/iconv_text.h"
#include "tests/folder_windows/folder_window_fixture.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/screen_probe.h"
#include "tests/shell/window_loop.h"
#include "views/custom_control.h"
#include "shell/scroll_values.h"

namespace {

const char *const kGolden = TOVANO_SOURCE_DIR "/tests/folder_windows/folder_layout_golden.txt";

struct Box {
    const char *name;
    UInt16 id;
};
constexpr Box kBoxes[] = {{"Inbox", kMbxIdnInbox},
                          {"Draft", kMbxIdnDraft},
                          {"Trash", kMbxIdnTrash},
                          {"JustRcvd", kMbxIdnJustRcvd},
                          {"Found", kMbxIdnFound}};
constexpr UInt8 kStyles[] = {0x81, 0x82, 0x83};

Rect Bounds(ControlRef c)
{
    Rect r{};
    if (c)
        GetControlBounds(c, &r);
    return r;
}

}  // namespace

class FolderLayout : public FolderTest {
protected:
    WindowRef Open(UInt16 id, UInt8 style)
    {
        WinBasPrf().tbr_style = style;
        Mbx *mbx = Box(id);
        // Fixed column widths, so that the header does not depend on defaults.
        const UInt16 widths[7] = {2, 3, 28, 18, 0, 12, 6};
        std::copy(widths, widths + 7, mbx->width);
        if (id == kMbxIdnFound)
            return WinFolOpnAlt(FoundToc());
        if (id == kMbxIdnJustRcvd) {
            EXPECT_EQ(PavQdrCat(global_toc->jst->tree, AddSummary(FleTocFndBid(Box(kMbxIdnInbox)), true), 0), 0);
        }
        return WinFolOpn(mbx, true);
    }
    // Applies bars, the horizontal bar and a width through the window's own
    // relayout.
    static void Shape(WindowRef w, bool bars, bool hri, SInt16 width)
    {
        WinFolRfc *fol = WinFolGet(w);
        for (UInt8 &b : fol->barShw)
            b = bars ? 1 : 0;
        fol->hriNon = hri ? 0 : 1;
        SizeWindow(w, width, 300, true);
        WinFolRsz(w);
    }
};

TEST_F(FolderLayout, EveryControlInEveryShapeMatchesTheGoldenTable)
{
    std::ostringstream out;
    for (const auto &box : kBoxes)
        for (UInt8 style : kStyles) {
            WindowRef w = Open(box.id, style);
            ASSERT_NE(w, nullptr) << box.name;
            WinFolRfc *fol = WinFolGet(w);
            for (bool bars : {true, false})
                for (bool hri : {true, false})
                    for (SInt16 width : {SInt16(640), SInt16(240)}) {
                        Shape(w, bars, hri, width);
                        Rect expect[kFolRctCnt];
                        UInt16 contents[kFolCtlCnt];
                        WinFolCtlClcAll(expect, contents, w);
                        out << box.name << " style " << std::hex << int(style) << std::dec
                            << (bars ? " bars" : " nobars") << (hri ? " hbar" : " nohbar") << " width " << width
                            << "\n";
                        for (int id = 0; id < kFolRctCnt; id++) {
                            ControlRef c = id == kFolRctVsc   ? fol->rfc.lst.vScroll
                                           : id == kFolRctHsc ? fol->rfc.lst.hScroll
                                                              : fol->ctl[id];
                            const Rect r = Bounds(c);
                            // The controls stand where the layout says.
                            EXPECT_EQ(RectText(r), RectText(expect[id])) << box.name << " control " << id;
                            out << "  " << id << ": " << RectText(r);
                            if (id >= kFolCtlNew && id <= kFolCtlJst)
                                out << " contents " << std::hex << PavCtlErfGet(c)->flags << std::dec;
                            out << "\n";
                        }
                    }
            WinFolCls(w);
        }
    if (std::getenv("TOVANO_UPDATE_GOLDEN")) {
        std::ofstream(kGolden) << out.str();
        GTEST_SKIP() << "golden table written";
    }
    std::ifstream in(kGolden);
    ASSERT_TRUE(in) << kGolden;
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(out.str(), golden.str());
}

TEST_F(FolderLayout, TheTitlesFollowTheInterfaceLanguage)
{
    // The toolbar, the column header and the quick-filter bar speak the
    // interface's language; the Draft mailbox's send button and address
    // column too.  Texts as the resources hold them: Shift_JIS, Mac Roman.
    struct Case {
        UInt16 base;
        const char *charset;
        std::vector<std::pair<int, const char *>> titles;
        const char *send, *to;
    };
    const Case cases[] = {
        {0, "MACINTOSH",
         {{kFolCtlNew, "New"}, {kFolCtlTpl, "Template"}, {kFolCtlChk, "Check"}, {kFolCtlHdrSbj, "Subject"},
          {kFolCtlHdrAdr, "From"}, {kFolCtlHdrSiz, "Size"}, {kFolCtlQflExt, "Extract"}},
         "Send", "To"},
        {1000, "SHIFT_JIS",
         {{kFolCtlNew, "新規"}, {kFolCtlTpl, "テンプレート"}, {kFolCtlChk, "受信"}, {kFolCtlHdrSbj, "件名"},
          {kFolCtlHdrAdr, "差出人"}, {kFolCtlHdrSiz, "サイズ"}, {kFolCtlQflExt, "抽出"}},
         "送信", "宛先"},
        {2000, "MACINTOSH",
         {{kFolCtlNew, "Neu"}, {kFolCtlTpl, "Vorlage"}, {kFolCtlChk, "Abrufen"}, {kFolCtlHdrSbj, "Betreff"},
          {kFolCtlHdrAdr, "Absender"}, {kFolCtlHdrSiz, "Größe"}, {kFolCtlQflExt, "Auszug"}},
         "Senden", "An"},
    };
    struct Language {
        UInt16 saved = global_gen->lng_base;
        ~Language() { global_gen->lng_base = saved; }
    } language;
    const auto title = [](ControlRef c) {
        Str255 t;
        GetControlTitle(c, t);
        return std::string(reinterpret_cast<char *>(t + 1), t[0]);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base);
        global_gen->lng_base = c.base;
        const auto text = [&c](const char *utf8) { return test_common::Iconv(utf8, c.charset, "UTF-8"); };
        WindowRef in = Open(kMbxIdnInbox, 0x83);
        ASSERT_NE(in, nullptr);
        for (const auto &[id, want] : c.titles)
            EXPECT_EQ(title(WinFolGet(in)->ctl[id]), text(want)) << id;
        WindowRef draft = Open(kMbxIdnDraft, 0x83);
        ASSERT_NE(draft, nullptr);
        EXPECT_EQ(title(WinFolGet(draft)->ctl[kFolCtlChk]), text(c.send));
        EXPECT_EQ(title(WinFolGet(draft)->ctl[kFolCtlHdrAdr]), text(c.to));
        WinFolCls(draft);
        WinFolCls(in);
    }
}

// A mailbox without threads lays its thread column out to no width: nothing
// of the column's icon shows beside the mark and subject headers, in either
// set-up (the Japanese one drew half of it).
TEST_F(FolderLayout, AMailboxWithoutThreadsShowsNoThreadColumnHeader)
{
    ProgramFonts();
    const UInt16 saved = global_gen->lng_base;
    for (const UInt16 base : {UInt16(0), UInt16(1000)}) {
        global_gen->lng_base = base;
        SetSystemLanguage(base ? langJapanese : langEnglish);
        for (UInt16 id : {kMbxIdnInbox, kMbxIdnUnread, kMbxIdnDraft}) {
            SCOPED_TRACE(std::to_string(base) + " " + std::to_string(id));
            WindowRef w = Open(id, 0x83);
            ASSERT_NE(w, nullptr);
            MoveWindow(w, 40, 60, true);
            SizeWindow(w, 640, 320, true);
            WinFolRsz(w);
            window_loop::run(10);
            const ControlRef thread = WinFolGet(w)->ctl[kFolCtlDsp];
            const Rect r = Bounds(thread);
            if (id == kMbxIdnInbox) {
                EXPECT_GT(r.right, r.left) << "a threaded mailbox shows the column";
                EXPECT_TRUE(IsControlVisible(thread));
            } else {
                ASSERT_EQ(r.right, r.left);
                EXPECT_FALSE(IsControlVisible(thread));
                // The strip around where the column would be: the frames'
                // light grey, no dark ink of an icon.
                const Rect strip = screen_probe::on_screen(
                    w, Rect{SInt16(r.top + 2), SInt16(r.left - 8), SInt16(r.bottom - 2), SInt16(r.left + 3)});
                EXPECT_EQ(screen_probe::count_pixels(strip,
                                       [](UInt32 px) {
                                           return ((px >> 16) & 0xFF) < 0x80 && ((px >> 8) & 0xFF) < 0x80 &&
                                                  (px & 0xFF) < 0x80;
                                       }),
                          0);
            }
            window_loop::screenshot(("folder_window_thread_header_" + std::to_string(base) + "_" +
                                     std::to_string(id)).c_str());
            WinFolCls(w);
        }
    }
    global_gen->lng_base = saved;
    ResetSystemLanguageFromLocale();
}

TEST_F(FolderLayout, TheRulesTheTableFollows)
{
    // The Draft mailbox shows five buttons, no display-mode button and "To".
    WindowRef w = Open(kMbxIdnDraft, 0x83);
    ASSERT_NE(w, nullptr);
    Shape(w, true, true, 640);
    WinFolRfc *fol = WinFolGet(w);
    for (int id : {kFolCtlTpl, kFolCtlRpl, kFolCtlFwd, kFolCtlJst}) {
        const Rect r = Bounds(fol->ctl[id]);
        EXPECT_EQ(r.right, r.left) << id;
    }
    EXPECT_EQ(Bounds(fol->ctl[kFolCtlDsp]).right, Bounds(fol->ctl[kFolCtlDsp]).left);
    Str255 title;
    GetControlTitle(fol->ctl[kFolCtlHdrAdr], title);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(title + 1), title[0]), "To");
    // Five buttons from the left, each as wide as its own title under its
    // icon and 6 (48 at least); the filler takes the rest at the right.
    {
        SInt16 x = 0;
        for (int id : {kFolCtlNew, kFolCtlTrs, kFolCtlFlt, kFolCtlMov, kFolCtlChk}) {
            Str255 t;
            WinFolTolTtl(w, SInt16(id), t);
            const SInt16 own = WinCtlTolTtlWid(w, t);
            EXPECT_GE(own, 48);
            EXPECT_EQ(RectText(Bounds(fol->ctl[id])), RectText(Rect{0, x, 40, SInt16(x + own)})) << id;
            x = SInt16(x + own);
        }
        EXPECT_EQ(RectText(Bounds(fol->ctl[kFolCtlFil])), RectText(Rect{0, x, 40, 640}));
    }
    // Without toolbar and quick-filter bar the header sits at -1; the
    // mailbox column of a real mailbox has no width and no shared pixel.
    fol->barShw[kFolBarTol] = fol->barShw[kFolBarQfl] = 0;
    WinFolRsz(w);
    EXPECT_EQ(Bounds(fol->ctl[kFolCtlHdrSbj]).top, -1);
    const Rect mbxItem = Bounds(fol->ctl[kFolCtlHdrMbx]);
    EXPECT_EQ(mbxItem.left, mbxItem.right);
    EXPECT_EQ(Bounds(fol->ctl[kFolCtlHdrDat]).left, mbxItem.left);
    // The last column ends at the scroll-bar column; the direction button
    // stands over it.
    EXPECT_EQ(Bounds(fol->ctl[kFolCtlHdrSiz]).right, 640 - 15);
    EXPECT_EQ(RectText(Bounds(fol->ctl[kFolCtlSrt])), "625 -1 641 17");
    // Without the horizontal bar the footer text reaches the scroll-bar column.
    fol->hriNon = 1;
    WinFolRsz(w);
    EXPECT_EQ(RectText(Bounds(fol->rfc.lst.hScroll)), "0 0 0 0");
    EXPECT_EQ(Bounds(fol->ctl[kFolCtlFtrTxt]).right, 640 - 15);
    WinFolCls(w);

    // Narrower than its buttons: each its share of the width, no filler; the
    // titles show only while the shortage is at most 5%.
    w = Open(kMbxIdnInbox, 0x83);
    fol = WinFolGet(w);
    const int shown[] = {kFolCtlNew, kFolCtlTpl, kFolCtlRpl, kFolCtlFwd, kFolCtlTrs, kFolCtlFlt, kFolCtlMov, kFolCtlChk};
    SInt32 needed = 0;
    for (int id : shown) {
        Str255 t;
        WinFolTolTtl(w, SInt16(id), t);
        needed += WinCtlTolTtlWid(w, t);
    }
    for (const SInt16 width : {SInt16(needed), SInt16(needed * 100 / 102), SInt16(needed * 100 / 105 + 1),
                               SInt16(needed * 100 / 107), SInt16(needed / 2)}) {
        SCOPED_TRACE(width);
        Shape(w, true, true, width);
        const bool titles = double(needed) / double(width) <= 1.05;
        EXPECT_EQ(PavCtlErfGet(fol->ctl[kFolCtlNew])->flags, titles ? 0x11A : 0x102);
        // Each button in turn, the last (stretched) ending at the window's
        // edge; no filler.
        SInt16 x = 0;
        for (int id : shown) {
            const Rect r = Bounds(fol->ctl[id]);
            EXPECT_EQ(r.left, x) << id;
            x = r.right;
        }
        EXPECT_EQ(x, width);
        const Rect filler = Bounds(fol->ctl[kFolCtlFil]);
        EXPECT_EQ(filler.right - filler.left, 0);
    }
}

TEST_F(FolderLayout, TheHeaderShowsTheSortAndTheDisplayMode)
{
    Box(kMbxIdnInbox)->sort = -4;
    WindowRef w = Open(kMbxIdnInbox, 0x83);
    ASSERT_NE(w, nullptr);
    WinFolRfc *fol = WinFolGet(w);
    EXPECT_EQ(GetControlValue(fol->ctl[kFolCtlHdrAdr]), 1);
    ControlButtonContentInfo info{};
    ASSERT_EQ(GetBevelButtonContentInfo(fol->ctl[kFolCtlSrt], &info), noErr);
    EXPECT_EQ(info.resID, kFolIcnDsc);
    fol->srtKey = 6;
    WinFolCtlAdjItmSrt(w);
    EXPECT_EQ(GetControlValue(fol->ctl[kFolCtlHdrAdr]), 0);
    ASSERT_EQ(GetBevelButtonContentInfo(fol->ctl[kFolCtlSrt], &info), noErr);
    EXPECT_EQ(info.resID, kFolIcnAsc);
    const struct {
        SInt8 mode, shown;
        SInt16 icon;
    } modes[] = {{0, 0, 234}, {1, 1, 235}, {2, 2, 236}, {-1, -1, 237}, {7, 0, 234}};
    for (const auto &m : modes) {
        fol->dspMod = m.mode;
        WinFolCtlAdjThr(w);
        EXPECT_EQ(fol->dspMod, m.shown);
        ASSERT_EQ(GetBevelButtonContentInfo(fol->ctl[kFolCtlDsp], &info), noErr);
        EXPECT_EQ(info.resID, m.icon) << int(m.mode);
    }
}

TEST_F(FolderLayout, ButtonStatesFollowTheMenusAndTheQuickFilter)
{
    WindowRef w = Open(kMbxIdnDraft, 0x83);
    ASSERT_NE(w, nullptr);
    WinFolRfc *fol = WinFolGet(w);
    struct Case {
        int enable;  // the enable byte set, -1 none
        int id;      // the button that follows it
    } cases[] = {{0, kFolCtlNew}, {0, kFolCtlTpl},  {39, kFolCtlRpl}, {39, kFolCtlFwd},
                 {3, kFolCtlTrs}, {43, kFolCtlFlt}, {42, kFolCtlMov}, {54, kFolCtlChk}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        std::fill(global_ena, global_ena + kEnaGblSiz, 0);
        WinFolCtlHilBarClc(w);
        EXPECT_EQ(fol->ctlHil[c.id], 254);
        global_ena[c.enable] = 1;
        WinFolCtlHilBarClc(w);
        EXPECT_EQ(fol->ctlHil[c.id], 0);
    }
    // In the Draft mailbox the send button follows byte 54, not 6.
    std::fill(global_ena, global_ena + kEnaGblSiz, 0);
    global_ena[6] = 1;
    WinFolCtlHilBarClc(w);
    EXPECT_EQ(fol->ctlHil[kFolCtlChk], 254);
    // Reset while a result is shown; Extract never without text in a field.
    EXPECT_EQ(fol->ctlHil[kFolCtlQflRst], 254);
    fol->extVis = 3;
    WinFolCtlHilBarClc(w);
    EXPECT_EQ(fol->ctlHil[kFolCtlQflRst], 0);
    EXPECT_EQ(fol->ctlHil[kFolCtlQflExt], 254);
    // Applied: the states while active, 254 for all while not.
    WinFolCtlHilBar(w, true);
    EXPECT_EQ(GetControlHilite(fol->ctl[kFolCtlQflRst]), 0);
    EXPECT_EQ(GetControlHilite(fol->ctl[kFolCtlNew]), 254);
    WinFolCtlHilBar(w, false);
    EXPECT_EQ(GetControlHilite(fol->ctl[kFolCtlQflRst]), 254);
    EXPECT_EQ(GetControlHilite(fol->rfc.lst.vScroll), 254);
    std::fill(global_ena, global_ena + kEnaGblSiz, 0);
}

TEST_F(FolderLayout, TheColumnsScrollSidewaysWithTheHeader)
{
    Mbx *inbox = Box(kMbxIdnInbox);
    WindowRef w = Open(kMbxIdnInbox, 0x83);
    ASSERT_NE(w, nullptr);
    (void)inbox;
    WinFolRfc *fol = WinFolGet(w);
    Shape(w, true, true, 300);
    WinFolLstClmClc(w);
    WinCtlAdjScl(w);
    const SInt32 cw = WinBasChrWid(kFntLst);
    // The date column's 12 characters reach into the time: shown to its end.
    EXPECT_EQ(fol->clmChr, 8 + 3 + 28 + 18 + 0 + 18 + 6);
    EXPECT_EQ(SInt32(fol->rfc.lst.totalWidth), fol->clmChr * cw);
    ControlRef bar = fol->rfc.lst.hScroll;
    const SInt32 max = CtlLngGetMax(bar);
    ASSERT_GT(max, 0);
    const Rect subject = Bounds(fol->ctl[kFolCtlHdrSbj]);
    // Toward the start at 0: nothing moves.
    WinFolCtlHriSclPrcPrc(w, bar, 10);
    EXPECT_EQ(CtlLngGetVal(bar), 0);
    EXPECT_EQ(RectText(Bounds(fol->ctl[kFolCtlHdrSbj])), RectText(subject));
    // One page to the right: the list and the header move left together.
    EXPECT_EQ(WinFolCtlHriSclPrcPrc_Adj(bar, -16 * cw), -16 * cw);
    WinFolCtlHriSclPrcPrc_Adj(bar, 16 * cw);
    WinFolCtlHriSclPrcPrc(w, bar, -16 * cw);
    EXPECT_EQ(CtlLngGetVal(bar), std::min<SInt32>(16 * cw, max));
    EXPECT_EQ(fol->rfc.lst.rect.left, -CtlLngGetVal(bar));
    EXPECT_EQ(Bounds(fol->ctl[kFolCtlHdrSbj]).left, subject.left - CtlLngGetVal(bar));
    // Past the end stops at the maximum and says how far it went.
    const SInt32 at = CtlLngGetVal(bar);
    EXPECT_EQ(WinFolCtlHriSclPrcPrc_Adj(bar, -(max + 100)), at - max);
    EXPECT_EQ(CtlLngGetVal(bar), max);
    EXPECT_EQ(WinFolCtlHriSclPrcPrc_Adj(bar, max + 5), max);
    EXPECT_EQ(CtlLngGetVal(bar), 0);
}

TEST_F(FolderLayout, ClicksOnTheHorizontalArrowsAndPagesScrollByCharacters)
{
    WindowRef w = Open(kMbxIdnInbox, 0x83);
    ASSERT_NE(w, nullptr);
    MoveWindow(w, 40, 60, true);
    Shape(w, true, true, 300);
    WinFolCtlShw(w);
    WinFolCtlHilBar(w, true);
    WinFolRfc *fol = WinFolGet(w);
    ControlRef bar = fol->rfc.lst.hScroll;
    const SInt32 cw = WinBasChrWid(kFntLst);
    const Rect r = Bounds(bar);
    struct Case {
        const char *what;
        SInt16 h;      // local point pressed, on the bar's middle line
        SInt32 moved;  // change of the value
    } cases[] = {
        {"right arrow", SInt16(r.right - 6), cw},
        {"page right", SInt16(r.right - 24), 16 * cw},
        {"left arrow", SInt16(r.left + 6), -cw},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const SInt32 before = CtlLngGetVal(bar);
        Point local{SInt16((r.top + r.bottom) / 2), c.h};
        Point global = local;
        {
            WinFolPot port(w);
            LocalToGlobal(&global);
        }
        host_script::click(global);
        EventRecord e;
        ASSERT_TRUE(host_script::next(mDownMask, &e));
        ControlRef hit = nullptr;
        const ControlPartCode part = FindControl(local, w, &hit);
        ASSERT_EQ(hit, bar);
        WinFolCtlHriScl(bar, local, part);
        EXPECT_EQ(CtlLngGetVal(bar) - before, c.moved);
        EXPECT_EQ(fol->rfc.lst.rect.left, -CtlLngGetVal(bar));
    }
}

// Fails the test for each shown control (the blank filler and the footer's
// container aside) at whose place nothing is drawn, for each column header
// whose title is not there in black, and, with `sortShade`, when the sort
// column's header is not shaded apart from another column's.
void ExpectControlsDrawn(WindowRef w, bool sortShade)
{
    const WinFolRfc *fol = WinFolGet(w);
    Rect port;
    GetWindowPortBounds(w, &port);
    for (int i = 0; i < kFolCtlCnt; i++) {
        if (!fol->ctl[i] || !IsControlVisible(fol->ctl[i]) || i == kFolCtlFil || i == kFolCtlFtrLin)
            continue;
        Rect r;
        GetControlBounds(fol->ctl[i], &r);
        SectRect(&r, &port, &r);
        if (EmptyRect(&r))
            continue;
        const Rect on = screen_probe::on_screen(w, r);
        const UInt32 corner = screen_probe::screen_pixel(on.left, on.top);
        EXPECT_GT(screen_probe::count_pixels(on, [corner](UInt32 px) { return px != corner; }), 0) << "control " << i;
        if (i == kFolCtlHdrSbj || i == kFolCtlHdrAdr || i == kFolCtlHdrDat) {
            EXPECT_GT(screen_probe::dark_pixels(on), 0) << "the title of column " << i;
        }
    }
    if (!sortShade)
        return;
    // Inside each header, right of its title.
    const auto ground = [&](int id) {
        const Rect on = screen_probe::on_screen(w, Bounds(fol->ctl[id]));
        return screen_probe::screen_pixel(SInt16(on.right - 6), SInt16(on.top + 3));
    };
    const int sorted = std::abs(fol->srtKey), other = sorted == kFolCtlHdrSbj ? kFolCtlHdrDat : kFolCtlHdrSbj;
    ASSERT_TRUE(sorted == kFolCtlHdrSbj || sorted == kFolCtlHdrAdr || sorted == kFolCtlHdrDat || sorted == kFolCtlHdrSiz);
    EXPECT_NE(ground(sorted), ground(other)) << "the sort column's shade";
}

// Fails the test unless the window's list shows its rows: the plain row's
// subject in the list font's ink, and the selected row's band in the
// selection colour, which no other row has.
void ExpectRowsDrawn(WindowRef w, const TocSmr *plain, const TocSmr *selected)
{
    const WinFolRfc *fol = WinFolGet(w);
    SInt32 plainRow = -1, selectedRow = -1, n = 0;
    for (auto *e = static_cast<const PavQdrEmt *>(fol->rfc.lst.topElement); e && n < fol->rfc.lst.shownRows;
         e = e->next, n++) {
        if (e->data == plain)
            plainRow = n;
        if (e->data == selected)
            selectedRow = n;
    }
    ASSERT_GE(plainRow, 0);
    ASSERT_GE(selectedRow, 0);
    const screen_probe::Ink subject =
        screen_probe::text_ink(plain->subj, global_fnt[kFntLst]->font, global_fnt[kFntLst]->size);
    ASSERT_GT(subject.width, 0);
    EXPECT_TRUE(screen_probe::shows(screen_probe::list_row(w, plainRow), subject))
        << "the row's subject is not drawn; the row shows\n"
        << screen_probe::ink_text(screen_probe::ink(screen_probe::list_row(w, plainRow)));
    ASSERT_TRUE(IsWindowHilited(w));
    const UInt32 selection = screen_probe::rgb_of(ColGetHil());
    const Rect band = screen_probe::list_row(w, selectedRow);
    EXPECT_GE(screen_probe::longest_run(band, selection), (band.right - band.left) / 4) << "the selection's band";
    EXPECT_EQ(screen_probe::longest_run(screen_probe::list_row(w, plainRow), selection), 0)
        << "an unselected row in the selection colour";
}

TEST_F(FolderLayout, ScreenshotsOfTheThreeStyles)
{
    ProgramFonts();
    // Two read rows by date, the later one selected, so that the pictures
    // show text and a selection.
    Mbx *inbox = Box(kMbxIdnInbox);
    inbox->sort = kFolCtlHdrDat;
    Toc *toc = FleTocFndBid(inbox);
    TocSmr *plain = AddSummary(toc, false);
    TocSmr *selected = AddSummary(toc, false);
    plain->subj = strdup("Quarterly figures");
    selected->subj = strdup("Minutes of the meeting");
    plain->secs = 3000000000u;
    selected->secs = plain->secs + 86400;
    for (UInt8 style : kStyles) {
        SelectOnly(toc, {selected});
        WindowRef w = Open(kMbxIdnInbox, style);
        ASSERT_NE(w, nullptr);
        MoveWindow(w, 40, 60, true);
        SizeWindow(w, 640, 320, true);
        WinFolRsz(w);
        std::fill(global_ena, global_ena + kEnaGblSiz, 1);
        WinFolTolAdj(w);
        window_loop::run(10);
        const std::string name = "folder_window_style_" + std::to_string(style & 3);
        window_loop::screenshot(name.c_str());
        SCOPED_TRACE(name);
        ExpectControlsDrawn(w, true);
        ExpectRowsDrawn(w, plain, selected);
        WinFolCls(w);
        std::fill(global_ena, global_ena + kEnaGblSiz, 0);
    }
    // The quick-filter bar shown, in a narrow window.
    WindowRef w = Open(kMbxIdnInbox, 0x83);
    WinFolRfc *fol = WinFolGet(w);
    fol->barShw[kFolBarQfl] = 1;
    MoveWindow(w, 40, 60, true);
    SizeWindow(w, 330, 260, true);
    WinFolRsz(w);
    window_loop::run(10);
    window_loop::screenshot("folder_window_narrow_filter_bar");
    ExpectControlsDrawn(w, false);
    // The quick-filter bar's three cells, each framed where it stands.
    for (const Rect &cell : fol->tedRct) {
        const Rect on = screen_probe::on_screen(w, cell);
        const UInt32 inside = screen_probe::screen_pixel(SInt16((on.left + on.right) / 2), SInt16((on.top + on.bottom) / 2));
        EXPECT_GE(screen_probe::count_pixels(Rect{on.top, on.left, SInt16(on.top + 1), on.right},
                                             [inside](UInt32 px) { return px != inside; }),
                  (cell.right - cell.left) / 2)
            << "the cell's top edge";
    }
}
