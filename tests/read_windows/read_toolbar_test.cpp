// The read window's chrome: toolbar rectangles and looks by style and width,
// the toolbar hidden, the patch bar's buttons, control states from the
// enable bytes, and the buttons' actions clicked as a user clicks them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/menus/menus.h"
#include "platform/quickdraw/quickdraw.h"
#include "read_windows/message_pane.h"
#include "read_windows/read_buttons.h"
#include "read_windows/read_controls.h"
#include "read_windows/read_cursor.h"
#include "platform/host/headless_driver.h"
#include "shell/cursor_region.h"
#include "read_windows/read_scrolling.h"
#include "views/control_routines.h"
#include "read_windows/read_window.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "shell/scroll_values.h"
#include "shell/window_globals.h"
#include "shell/window_hooks.h"
#include "shell/window_positions.h"
#include "store/mailboxes.h"
#include "store/store_reports.h"
#include "store/toc_lookups.h"
#include "tests/platform/events/host_script.h"
#include "tests/read_windows/pane_fixture.h"
#include "tests/read_windows/read_chrome_fixture.h"
#include "tests/shell/window_loop.h"
#include "views/custom_control.h"

using namespace pane_test;
namespace hs = host_script;

namespace {

class ReadChrome : public ReadChromeTest {
protected:
    WindowRef OpenStyled(const Stored &m, UInt8 style, SInt16 width = 600, SInt16 height = 420)
    {
        WinBasPrf().tbr_style = style;
        return OpenSized(m, width, height);
    }
};

const char kNote[] =
    "From: Alice Example <alice@example.org>\n"
    "To: bob@example.net\n"
    "Subject: Chrome\n"
    "Message-ID: <chrome.1@example.org>\n"
    "\n"
    "First line of the body.\n"
    "Second line, a little longer than the first.\n"
    "Third and last.\n";

std::string PaneTextOf(const WinRedRfc *r)
{
    Handle h = WEGetText(r->we);
    return std::string(*h, size_t(WEGetTextLength(r->we)));
}

std::string RectText(const Rect &r)
{
    char b[64];
    std::snprintf(b, sizeof b, "%d-%d", r.left, r.right);
    return b;
}

// Buttons 1 to 11 left to right with the placard over the spare width, for
// icons (38), Aqua (each its label's width, at least 48) and the widths
// where they squeeze.
TEST_F(ReadChrome, ToolbarRectanglesByStyleAndWidth)
{
    Stored m = Incorporate(kNote);
    struct Case {
        UInt8 style;
        SInt16 width;
        std::vector<std::string> spans;  // buttons 1..11, the placard in 6's place
        UInt16 contents;                 // of a plain button
    };
    const std::vector<Case> cases = {
        {0x81, 600, {"0-38", "38-76", "76-114", "114-152", "152-190", "380-600", "190-228", "228-266", "266-304",
                     "304-342", "342-380"}, 258},
        {0x81, 900, {"0-38", "38-76", "76-114", "114-152", "152-190", "380-900", "190-228", "228-266", "266-304",
                     "304-342", "342-380"}, 258},
        {0x81, 300, {"0-30", "30-60", "60-90", "90-120", "120-150", "300-300", "150-180", "180-210", "210-240",
                     "240-270", "270-300"}, 258},
        // Each as wide as its label asks, at least the icon's 48 ("Template"
        // asks 52).
        {0x83, 600, {"0-48", "48-100", "100-148", "148-196", "196-244", "484-600", "244-292", "292-340", "340-388",
                     "388-436", "436-484"}, 282},
        // Squeezed by 3 %: labels still fit.
        {0x83, 470, {"0-46", "46-96", "96-142", "142-188", "188-234", "470-470", "234-280", "280-326", "326-372",
                     "372-418", "418-470"}, 282},
        // Squeezed by more than 5 %: icons alone.
        {0x83, 400, {"0-39", "39-81", "81-120", "120-159", "159-198", "400-400", "198-237", "237-276", "276-315",
                     "315-354", "354-400"}, 258},
    };
    for (const Case &c : cases) {
        WindowRef w = OpenStyled(m, c.style, c.width);
        ASSERT_NE(w, nullptr);
        WinRedRfc *r = WinRedRfcGet(w);
        for (SInt16 id = kRedBtnNew; id <= kRedBtnNxt; id++) {
            const Rect b = Bounds(r->ctl[id]);
            EXPECT_EQ(RectText(b), c.spans[size_t(id - 1)]) << int(c.style) << " " << c.width << " button " << id;
            EXPECT_EQ(b.top, 0);
            EXPECT_EQ(b.bottom, r->rfc.toolbarHeight);
            const UInt16 want = id == kRedBtnPlc                      ? UInt16(kPavFlgNoClk)
                                : (id == kRedBtnTpl || id == kRedBtnMov) ? UInt16(c.contents | kPavFlgPop)
                                                                         : c.contents;
            EXPECT_EQ(PavCtlErfGet(r->ctl[id])->flags, want) << id;
        }
        // The page keys share the stepping buttons' places.
        EXPECT_EQ(RectText(Bounds(r->ctl[kRedBtnPgu])), RectText(Bounds(r->ctl[kRedBtnPrv])));
        EXPECT_EQ(RectText(Bounds(r->ctl[kRedBtnPgd])), RectText(Bounds(r->ctl[kRedBtnNxt])));
        // Header height: the bars and 8.
        EXPECT_EQ(r->rfc.lst.headHeight, r->rfc.toolbarHeight + 8);
        char name[64];
        std::snprintf(name, sizeof name, "read_toolbar_%02x_%d", c.style, c.width);
        window_loop::screenshot(name);
        WinRedCls(w);
    }
}

// Labels alone: each button as wide as its own label and 10 (the stepping
// pair as the wider of theirs and the page keys'), or its share of a window
// too narrow for them all.
TEST_F(ReadChrome, LabelledButtonsTakeTheirOwnLabelsWidths)
{
    Stored m = Incorporate(kNote);
    for (SInt16 width : {420, 600, 900}) {
        WindowRef w = OpenStyled(m, 0x82, width);
        ASSERT_NE(w, nullptr);
        WinRedRfc *r = WinRedRfcGet(w);
        SetPortWindowPort(w);
        TextFont(applFont);
        TextSize(9);
        auto natural = [](SInt16 item) {
            Str255 label;
            WinBasStrGet(label, kRedStrLst, item);
            return SInt16(StringWidth(label) + 10);
        };
        SInt16 own[kRedTolCnt] = {};
        SInt32 needed = 0;
        for (SInt16 id = kRedBtnNew; id <= kRedBtnNxt; id++) {
            if (id == kRedBtnPlc)
                continue;
            own[id] = id == kRedBtnPrv   ? std::max(natural(id), natural(kRedBtnPgu))
                      : id == kRedBtnNxt ? std::max(natural(id), natural(kRedBtnPgd))
                                         : natural(id);
            needed += own[id];
        }
        ASSERT_NE(own[kRedBtnNew], own[kRedBtnPrv]) << "labels of different widths";
        for (SInt16 id = kRedBtnNew; id < kRedBtnNxt; id++) {
            const SInt16 want = needed <= width ? own[id] : SInt16(SInt32(own[id]) * width / needed);
            const SInt16 spare = SInt16(std::max<SInt32>(0, width - needed));
            EXPECT_EQ(Bounds(r->ctl[id]).right - Bounds(r->ctl[id]).left, id == kRedBtnPlc ? spare : want)
                << width << " button " << id;
        }
        // The next button reaches the placard (the spare width at the right).
        EXPECT_EQ(Bounds(r->ctl[kRedBtnNxt]).right, Bounds(r->ctl[kRedBtnPlc]).left);
        EXPECT_EQ(Bounds(r->ctl[kRedBtnPlc]).right, width);
        EXPECT_EQ(PavCtlErfGet(r->ctl[kRedBtnRpl])->flags, 280);
        char name[64];
        std::snprintf(name, sizeof name, "read_toolbar_82_%d", width);
        window_loop::screenshot(name);
        WinRedCls(w);
    }
}

// In the German set-up the Aqua buttons' labels under their icons are drawn
// whole and shown, as Preferences says (icons and text): every button is as
// wide as its own label and more ("Weiterleiten", "Papierkorb"), in a window
// of the first size a read window has (80 characters of its font) as in a
// wide one.  English beside it.
TEST_F(ReadChrome, GermanLabelsFitTheirAquaButtons)
{
    Stored m = Incorporate(kNote);
    const UInt16 was = global_gen->lng_base;
    for (UInt16 base : {UInt16(2000), UInt16(0)})
        for (SInt16 width : {SInt16(0), SInt16(900)}) {
            SCOPED_TRACE(std::to_string(base) + " " + std::to_string(width));
            global_gen->lng_base = base;
            WinBasPrf().tbr_style = 0x83;
            WinPosRst();  // the first size, whatever another test left
            WindowRef w = width ? OpenSized(m, width, 420) : Open(m);
            ASSERT_NE(w, nullptr);
            window_loop::run(4);
            WinRedRfc *r = WinRedRfcGet(w);
            SetPortWindowPort(w);
            TextFont(applFont);
            TextSize(9);
            int labels = 0;
            for (SInt16 id = kRedBtnNew; id <= kRedBtnNxt; id++) {
                if (id == kRedBtnPlc)
                    continue;
                Str255 title;
                GetControlTitle(r->ctl[id], title);
                if (!title[0])
                    continue;
                labels++;
                const std::string name(reinterpret_cast<const char *>(title + 1), title[0]);
                const Rect b = Bounds(r->ctl[id]);
                EXPECT_LE(StringWidth(title) + 4, b.right - b.left) << name;
                const UInt16 flags = PavCtlErfGet(r->ctl[id])->flags;
                EXPECT_TRUE((flags & kPavFlgTtl) && (flags & kPavFlgTtlBlw)) << name << " shows its icon alone";
            }
            EXPECT_GE(labels, 8);
            if (!width && base == 2000)
                window_loop::screenshot("read_toolbar_german");
            WinRedCls(w);
        }
    global_gen->lng_base = was;
}

// Without the toolbar the scroll-bar column starts at the window's top and
// no button is left visible.
TEST_F(ReadChrome, HiddenToolbar)
{
    Stored m = Incorporate(kNote);
    WindowRef w = OpenStyled(m, 0x83, 600);
    ASSERT_NE(w, nullptr);
    WinRedRfc *r = WinRedRfcGet(w);
    const SInt16 t = SInt16(r->rfc.toolbarHeight);
    EXPECT_EQ(Bounds(r->ctl[kRedCtlSws]).top, t - 1);
    EXPECT_EQ(Bounds(r->rfc.lst.vScroll).top, t + 15);
    r->tbr_shw = 0;
    WinRedRsz(w);
    window_loop::run(4);
    const Rect sws = Bounds(r->ctl[kRedCtlSws]), bar = Bounds(r->rfc.lst.vScroll);
    EXPECT_EQ(RectText(sws) + " " + std::to_string(sws.top) + "-" + std::to_string(sws.bottom), "585-601 -1-15");
    EXPECT_EQ(bar.top, 15);
    EXPECT_EQ(bar.bottom, 420 - 14);
    EXPECT_EQ(r->rfc.lst.rect.top, 0);
    for (SInt16 id = kRedBtnNew; id <= kRedBtnPgd; id++)
        EXPECT_FALSE(IsControlVisible(r->ctl[id])) << id;
    EXPECT_TRUE(IsControlVisible(r->ctl[kRedCtlSws]));
    window_loop::screenshot("read_toolbar_hidden");
}

// The patch bar's buttons in a window 600 wide.
TEST_F(ReadChrome, PatchBarButtonsAt600)
{
    Stored m = Incorporate(kNote);
    WindowRef w = OpenStyled(m, 0x83, 600);
    ASSERT_NE(w, nullptr);
    WinRedRfc *r = WinRedRfcGet(w);
    r->pch_shw = 1;
    WinRedRsz(w);
    EXPECT_EQ(RectText(Bounds(r->ctl[kRedBtnPchSav])), "525-581");
    EXPECT_EQ(RectText(Bounds(r->ctl[kRedBtnPchEsc])), "453-521");
    const Rect b = Bounds(r->ctl[kRedBtnPchSav]);
    EXPECT_EQ(b.top, (r->rfc.barHeight - 18) / 2 + r->rfc.toolbarHeight);
    EXPECT_EQ(b.bottom - b.top, 18);
    EXPECT_TRUE(IsControlVisible(r->ctl[kRedBtnPchSav]));
    r->pch_shw = 0;
    WinRedRsz(w);
    EXPECT_FALSE(IsControlVisible(r->ctl[kRedBtnPchSav]));
}

// States from the enable bytes, the patch mode, the scroll position and
// byte 13, and the stepping pair shown, Option held or not.
TEST_F(ReadChrome, StatesAndSteppingPair)
{
    std::string letter = "From: a@example.org\nSubject: long\n\n";
    for (int i = 0; i < 200; i++)
        letter += "Line " + std::to_string(i) + "\n";
    Stored m = Incorporate(letter);
    WindowRef w = OpenStyled(m, 0x83, 600, 300);
    ASSERT_NE(w, nullptr);
    WinRedRfc *r = WinRedRfcGet(w);
    ControlRef bar = r->rfc.lst.vScroll;
    const SInt32 max = CtlLngGetMax(bar);
    ASSERT_GT(max, 1000);
    PavQdrEmt other{};
    enum Pos { top, middle, bottom };
    struct Case {
        const char *name;
        std::vector<int> off;  // enable bytes cleared
        UInt8 patch, track, neighbours;
        Pos pos;
        bool option;
        std::string states;  // ids 0..13, 15: 'a' active, 'd' disabled
        SInt16 left, right;  // the stepping pair shown
    };
    const std::vector<Case> cases = {
        {"all on at the top", {}, 0, 1, 0, top, false, "aaaaaa-aaadddaa", kRedBtnPrv, kRedBtnPgd},
        {"in the middle", {}, 0, 1, 0, middle, false, "aaaaaa-aaaddaaa", kRedBtnPgu, kRedBtnPgd},
        {"Option held", {}, 0, 1, 0, middle, true, "aaaaaa-aaaddaaa", kRedBtnPrv, kRedBtnNxt},
        {"at the end", {}, 0, 1, 0, bottom, false, "aaaaaa-aaaddada", kRedBtnPgu, kRedBtnNxt},
        {"neighbours", {}, 0, 1, 1, middle, false, "aaaaaa-aaaaaaaa", kRedBtnPgu, kRedBtnPgd},
        {"patching", {}, 1, 1, 1, middle, false, "aaaaaa-aaadddda", kRedBtnPgu, kRedBtnPgd},
        {"byte 13 off", {}, 0, 0, 0, middle, false, "aaaaaa-aaadddda", kRedBtnPrv, kRedBtnNxt},
        {"nothing enabled", {0, 3, 39, 40, 42, 43, 53}, 0, 1, 0, middle, false, "dddddd-dddddaad", kRedBtnPgu,
         kRedBtnPgd},
        {"no patching", {53}, 0, 1, 0, middle, false, "aaaaad-aaaddaad", kRedBtnPgu, kRedBtnPgd},
    };
    for (const Case &c : cases) {
        for (UInt32 i = 0; i < kEnaGblSiz; i++)
            global_ena[i] = 1;
        global_ena[63] = global_ena[64] = global_ena[65] = 0;
        for (int i : c.off)
            global_ena[i] = 0;
        r->pch_mod = c.patch;
        global_prf->red_track_end = c.track;
        r->at_top = r->at_btm = 1;
        r->prv_emt = r->nxt_emt = c.neighbours ? &other : nullptr;
        const SInt32 value = c.pos == top ? 0 : c.pos == middle ? max / 2 : max;
        WinRedCtlPrcScl_post(w, CtlLngGetVal(bar) - value);
        CtlLngSetVal(bar, value);
        hs::keyUp(0x3A, 0, c.option ? UInt16(kHostOptionKey) : UInt16(0));
        window_loop::run(3);
        WinRedTolAdj(w);
        std::string states;
        for (SInt16 id = 0; id < kWinRedCtlCnt; id++) {
            if (id == kRedBtnPlc) {
                states += '-';
                continue;
            }
            if (id == kRedBtnPchEsc)
                continue;
            states += r->ctl_stt[id] == kRedHilOn ? 'a' : 'd';
        }
        EXPECT_EQ(states, c.states) << c.name;
        EXPECT_TRUE(IsControlVisible(r->ctl[c.left])) << c.name;
        EXPECT_TRUE(IsControlVisible(r->ctl[c.right])) << c.name;
        EXPECT_FALSE(IsControlVisible(r->ctl[c.left == kRedBtnPrv ? kRedBtnPgu : kRedBtnPrv])) << c.name;
        EXPECT_FALSE(IsControlVisible(r->ctl[c.right == kRedBtnNxt ? kRedBtnPgd : kRedBtnNxt])) << c.name;
        // Active window: the control shows its state.
        EXPECT_EQ(CtlAccGetHil(r->ctl[kRedBtnRpl]), r->ctl_stt[kRedBtnRpl]) << c.name;
    }
    r->prv_emt = r->nxt_emt = nullptr;
    r->pch_mod = 0;
    hs::keyUp(0x3A, 0, 0);
    window_loop::run(3);
    // An inactive window shows every control disabled.
    WinRedCtlHilBar(w, false);
    for (SInt16 id = 0; id <= kRedBtnPgd; id++)
        EXPECT_EQ(CtlAccGetHil(r->ctl[id]), kRedHilOff) << id;
}

// The pointer: the button cursor on a button and on an address's first
// line, the text cursor on text, the arrow on the scroll bar; no special
// pointer for addresses while patching.
TEST_F(ReadChrome, PointerOverButtonsTextRangesAndTheBar)
{
    ShowOnly({0, 3});
    Stored m = Incorporate(kNote);
    WindowRef w = OpenStyled(m, 0x83, 600);
    ASSERT_NE(w, nullptr);
    WinRedRfc *r = WinRedRfcGet(w);
    ASSERT_NE(r->hed_rng->head, nullptr) << "the header block has an address";
    const SInt32 address = WinRedRngStt(r->hed_rng->head);
    LongPoint at{};
    SInt16 lineHeight = 0;
    WEGetPoint(address + 2, 0, &at, &lineHeight, r->we);
    SInt32 body = SInt32(PaneTextOf(r).find("Second line"));
    ASSERT_GT(body, 0);
    LongPoint text{};
    WEGetPoint(body + 3, 0, &text, &lineHeight, r->we);
    Rect bar{}, reply{};
    GetControlBounds(r->rfc.lst.vScroll, &bar);
    GetControlBounds(r->ctl[kRedBtnRpl], &reply);
    auto image = [] {
        const HostCursorImage &c = HostHeadless()->cursor();
        return std::vector<UInt32>(c.argb, c.argb + 256);
    };
    auto slot = [&](SInt16 index) {
        CsrSetAlt(index);
        return image();
    };
    struct Case {
        const char *what;
        Point at;
        UInt8 patching;
        SInt16 cursor;
    } cases[] = {
        {"a toolbar button", Point{SInt16(reply.top + 10), SInt16(reply.left + 10)}, 0, 6},
        {"an address", Point{SInt16(at.v + 2), SInt16(at.h + 1)}, 0, 6},
        {"an address while patching", Point{SInt16(at.v + 2), SInt16(at.h + 1)}, 1, 1},
        {"plain text", Point{SInt16(text.v + 2), SInt16(text.h + 1)}, 0, 1},
        {"the scroll bar", Point{SInt16(bar.top + 30), SInt16(bar.left + 6)}, 0, 0},
    };
    ASSERT_FALSE(slot(0) == slot(6));
    ASSERT_FALSE(slot(1) == slot(6));
    for (const Case &c : cases) {
        const std::vector<UInt32> want = slot(c.cursor);
        CsrSetAlt(c.cursor == 0 ? 5 : 0);
        r->pch_mod = c.patching;
        SetPortWindowPort(w);
        Point g = c.at;
        LocalToGlobal(&g);
        hs::move(g);
        window_loop::run(3);
        WinRedCsr(w);
        EXPECT_TRUE(image() == want) << c.what;
    }
    r->pch_mod = 0;
}

}  // namespace
