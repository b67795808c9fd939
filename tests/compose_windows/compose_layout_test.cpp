// The compose window's geometry, scroll bar, grow and zoom, the ruler with
// its caret marker and divider, the footer's size text, the cursor and the
// idle recolouring, driven through the shell's event loop on the headless
// host where a person would use the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "compose_fixture.h"
#include "compose_windows/compose_chrome.h"
#include "compose_windows/compose_controls.h"
#include "compose_windows/compose_cursor.h"
#include "compose_windows/compose_fields.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_layout.h"
#include "compose_windows/compose_ruler.h"
#include "compose_windows/compose_scrolling.h"
#include "compose_windows/compose_window.h"
#include "platform/controls/controls.h"
#include "platform/events/carbon_events.h"
#include "platform/host/headless_driver.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/bits.h"
#include "platform/system/date_time.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "store/accounts.h"
#include "store/composed_documents.h"
#include "store/preferences.h"
#include "store/signatures.h"
#include "store/templates.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/screen_probe.h"
#include "views/control_data_access.h"
#include "shell/scroll_values.h"
#include "shell/window_positions.h"
#include "views/live_thumb.h"

namespace hs = host_script;

namespace {

// A null element gives a null view, so a field lookup's result can be passed straight in. The cast
// is unchecked, as `view` is stored untyped.
WEReference View(const WegEmt *e) { return e ? static_cast<WEReference>(e->view) : nullptr; }

// The host script takes screen coordinates while the tests reckon in the window's own.
// LocalToGlobal converts through the current port, so the window's port is set for the call and
// the caller's put back after it.
Point Global(WindowRef w, Point p)
{
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(w);
    LocalToGlobal(&p);
    SetPort(saved);
    return p;
}

// The destination rectangle moves with scrolling: at scroll value v the first field's top is the
// text area's top + 4 - v. That makes it the measure of whether the fields really followed the
// scroll bar.
SInt32 DestTop(const WegEmt *e)
{
    LongRect d;
    WEGetDestRect(&d, View(e));
    return d.top;
}

}  // namespace

// Every test starts with one account and plain scroll limits, then makes its window with Draft.
// The static helpers reach into the window's record, so they need a window that Draft or Compose
// returned non-null.
class ComposeLayout : public ComposeTest {
protected:
    void SetUp() override
    {
        ComposeTest::SetUp();
        AddAccount("bperson@dom.ain", "B. Person");
        // With this bit set a short document's scroll maximum grows by 25 lines. It is cleared so
        // that the maximum is just what does not fit in the view, and the one test of the bit sets
        // it itself.
        BitClr(global_prf->bits_a, kPrfA_CmpScl);
    }
    void TearDown() override
    {
        // The font record is global and tests write `monospaced` in it directly, so the value is
        // put back before the base class tears down. The check covers a font entry that is not
        // there.
        if (global_fnt[kFntCmp])
            global_fnt[kFntCmp]->monospaced = savedMono_;
        ComposeTest::TearDown();
    }
    // A function that returns a value cannot use ASSERT, so a failure is only recorded here and
    // each caller must stop on null itself. Every call saves `monospaced` again: a test that
    // changes the flag and then calls Draft a second time would have the changed value restored.
    WindowRef Draft()
    {
        savedMono_ = global_fnt[kFntCmp]->monospaced;
        WindowRef w = Compose(kTepNml, nullptr, "mailto:ann@example.org?subject=Layout");
        EXPECT_NE(w, nullptr);
        return w;
    }
    static WinWrtRfc *Rfc(WindowRef w) { return WinWrtGet(w); }
    static ControlRef Bar(WindowRef w) { return Rfc(w)->rfc.lst.vScroll; }
    // Puts `text` into the body in one step, caret at the end.
    static void Body(WindowRef w, const std::string &text)
    {
        // The height is taken before the text changes, because WinWrtKeyPst gets it afterwards as
        // the old height. Selecting everything first makes the insertion replace the body, so
        // repeated calls do not add up.
        WEReference we = View(Rfc(w)->bdyFld);
        const SInt32 before = WinWrtWegGetHgt(Rfc(w)->bdyFld);
        WESetSelection(0, WEGetTextLength(we), we);
        GrafPtr saved;
        GetPort(&saved);
        // The insertion and the work after it may draw, so the window's port is current
        // throughout.
        SetPortWindowPort(w);
        EXPECT_EQ(WEInsert(text.data(), SInt32(text.size()), nullptr, nullptr, we), noErr);
        WinWrtKeyPst(w, before, 1);
        SetPort(saved);
    }
    static std::string Lines(int n)
    {
        std::string s;
        for (int i = 0; i < n; i++)
            s += "line " + std::to_string(i) + "\r";
        return s;
    }
    // The last element's destination bottom less the first's top.
    static SInt32 FieldsHeight(WindowRef w)
    {
        // Both rectangles move together when the window scrolls, so the difference is the same at
        // any scroll value. The element list must not be empty.
        const Weg *doc = Rfc(w)->doc;
        LongRect first, last;
        WEGetDestRect(&first, View(static_cast<const WegEmt *>(doc->head->data)));
        WEGetDestRect(&last, View(static_cast<const WegEmt *>(doc->tail->data)));
        return last.bottom - first.top;
    }
    // A press on the divider dragged `dh` pixels to the right.
    static void DragDivider(WindowRef w, SInt16 dh, UInt16 modifiers = 0)
    {
        const WinWrtRfc *rfc = Rfc(w);
        // The divider stands 4 pixels into the ruler plus one character width per column: with
        // 6-pixel characters and wrap column 20 that is x 124. It is worked out from the present
        // column, so a second drag starts where the first one left the divider.
        const Point from{SInt16(rfc->rulRct.top + 6), SInt16(rfc->rulRct.left + 4 + rfc->wrpClm * WinWrtChrWid())};
        hs::drag(Global(w, from), Global(w, Point{from.v, SInt16(from.h + dh)}), 3, modifiers);
        Pump();
    }
    // The compose font's `monospaced` flag as Draft found it, for TearDown.
    UInt8 savedMono_ = 0;
};

// From top to bottom: toolbar, a 12-pixel ruler, the text area, a 22-pixel footer, with 15 pixels
// kept on the right for the scroll bar. The expected values are derived from the window's bounds,
// so they hold for any default size.
TEST_F(ComposeLayout, TheGeometryFollowsTheBarsShown)
{
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    Rect all;
    GetWindowPortBounds(w, &all);
    const SInt16 t = SInt16(rfc->rfc.toolbarHeight);
    // The offsets below count all three bars, so the test stops here if one is not shown.
    ASSERT_TRUE(rfc->tolShw && rfc->rulShw && rfc->ftrShw);
    EXPECT_EQ(rfc->rulRct.top, t);
    EXPECT_EQ(rfc->rulRct.bottom, t + 12);
    EXPECT_EQ(rfc->rulRct.right, all.right - 15);
    EXPECT_EQ(rfc->rfc.lst.rect.top, t + 12);
    EXPECT_EQ(rfc->rfc.lst.rect.bottom, all.bottom - 22);
    // The 8 is the 4-pixel margin on either side of the text. For a window 600 wide and 6-pixel
    // characters this is 577 / 6, cut down to 96 whole columns.
    EXPECT_EQ(rfc->visClm, (all.right - 15 - 8) / WinWrtChrWid());
    Rect bar;
    GetControlBounds(Bar(w), &bar);
    // The bar is 16 pixels wide and hangs one pixel over the right edge and over the toolbar's
    // lower edge. It starts beside the ruler, not below it, and ends 14 pixels above the bottom,
    // which leaves the corner to the grow box.
    EXPECT_EQ(bar.left, all.right - 15);
    EXPECT_EQ(bar.top, t - 1);
    EXPECT_EQ(bar.right, all.right + 1);
    EXPECT_EQ(bar.bottom, all.bottom - 14);
    EXPECT_TRUE(IsControlVisible(Bar(w)));
    // Hidden by a relayout in the background, shown again with the window.
    WinWrtAct(w, false);
    // Hiding the control by hand while the window is inactive stands for what a relayout would do;
    // activation alone must bring it back.
    HideControl(Bar(w));
    WinWrtAct(w, true);
    EXPECT_TRUE(IsControlVisible(Bar(w)));
    // Ruler and footer hidden: the text area takes their place.
    rfc->rulShw = 0;
    rfc->ftrShw = 0;
    // Setting the flags moves nothing by itself; the resize call lays the window out again from
    // them.
    WinWrtRsz(w);
    EXPECT_EQ(rfc->rfc.lst.rect.top, t);
    EXPECT_EQ(rfc->rfc.lst.rect.bottom, all.bottom);
    EXPECT_EQ(rfc->rulRct.top, t) << "the ruler's place is kept while it is hidden";
    const WegEmt *first = static_cast<const WegEmt *>(rfc->doc->head->data);
    EXPECT_EQ(DestTop(first), t + 4) << "the fields moved up with the text area";
}

// Each step compares the pixels left by the scroll with those of a full redraw at the same
// position. A strip that is too small, or shifted wrongly, shows up as a difference.
TEST_F(ComposeLayout, ScrollingRedrawsOnlyTheStripYetLooksAsAWholeRedraw)
{
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    Body(w, Lines(120));
    WESetSelection(0, 0, View(rfc->bdyFld));
    // Positive amounts scroll up and negative ones down. This one is larger than any range here,
    // so it is cut to what is left and lands on 0. The field is unsigned, hence the casts where
    // negative amounts are stored.
    global_win->scl_amount = 1 << 20;
    WinWrtSclPrc(w, kWrtSclUp);
    WinWrtUpd(w);
    Rect inner = rfc->rfc.lst.rect;
    InsetRect(&inner, 4, 4);
    // The text area's pixels as the port holds them.
    auto pixels = [&] {
        // Rows are found from the pixmap's bounds, since its origin need not be 0,0. The top two
        // bits of rowBytes are flags and must be masked off before it is used as a stride; the
        // pixel mask drops the unused high byte.
        PixMapHandle pm = GetPortPixMap(GetWindowPort(w));
        const Rect &b = (*pm)->bounds;
        std::vector<UInt32> out;
        for (SInt16 v = inner.top; v < inner.bottom; v++) {
            const auto *row =
                reinterpret_cast<const UInt32 *>((*pm)->baseAddr + (v - b.top) * ((*pm)->rowBytes & 0x3FFF));
            for (SInt16 h = inner.left; h < inner.right; h++)
                out.push_back(row[h - b.left] & 0xFFFFFF);
        }
        return out;
    };
    const SInt32 line = WinGetHgt(w);
    struct Case {
        SInt16 part;
        SInt32 amount;
    } cases[] = {{kWrtSclDwn, -line}, {kWrtSclDwn, -3 * line - 5}, {kWrtSclUp, line + 2}, {kWrtSclPgDwn, -10 * line}};
    // The steps build on each other: the value goes to line, 4 * line + 5, 3 * line + 3 and 13 *
    // line + 3. The odd pixels make sure that partly visible lines are redrawn as well.
    for (const Case &c : cases) {
        global_win->scl_amount = UInt32(c.amount);
        WinWrtCtlPrcScl(Bar(w), c.part);
        // This copy must be taken before WinWrtUpd, which paints everything and would hide a bad
        // strip.
        const std::vector<UInt32> scrolled = pixels();
        WinWrtUpd(w);
        EXPECT_TRUE(scrolled == pixels()) << "by " << c.amount;
    }
}

// The maximum is the height of the fields that does not fit in the view, and 0 when all of it
// fits. The preference bit adds room to scroll to documents below a limit.
TEST_F(ComposeLayout, TheScrollMaximumOfAShortAndALongDocument)
{
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    const SInt32 line = WinGetHgt(w);
    const Rect &area = Rfc(w)->rfc.lst.rect;
    // The 4-pixel margins above and below the text do not count as view.
    const SInt32 view = area.bottom - area.top - 8;
    struct Case {
        const char *what;
        int lines;
        bool bit0;
    } cases[] = {
        {"short", 1, false},
        {"short, option bit 0", 1, true},
        {"long", 80, false},
        {"long, option bit 0", 80, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bit0)
            BitSet(global_prf->bits_a, kPrfA_CmpScl);
        else
            BitClr(global_prf->bits_a, kPrfA_CmpScl);
        Body(w, Lines(c.lines));
        // The preference may have changed since the last adjustment, so the maximum is worked out
        // afresh before it is read.
        WinWrtCtlAdjSclMax(w);
        const SInt32 natural = FieldsHeight(w) > view ? FieldsHeight(w) - view : 0;
        // Proves that the one-line body really fits; otherwise the short cases would test the same
        // thing as the long ones.
        if (c.lines == 1) {
            EXPECT_EQ(natural, 0);
        }
        // With a 14-pixel line the limit is 350: a natural maximum of 0 becomes 350 and one of 349
        // becomes 699, while 350 and above stay as they are.
        const SInt32 want = c.bit0 && natural < 25 * line ? natural + 25 * line : natural;
        EXPECT_EQ(CtlLngGetMax(Bar(w)), want);
    }
}

// WinWrtConSclCal turns a part into a signed step, and WinWrtCtlPrcScl carries out the step left
// in `scl_amount`. Cutting at the ends happens while scrolling, not in the calculation.
TEST_F(ComposeLayout, StepsPagesAndTheLastPageStopAtTheMaximum)
{
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    Body(w, Lines(120));
    // Back to the top, the caret with it.
    WESetSelection(0, 0, View(rfc->bdyFld));
    global_win->scl_amount = 1 << 20;
    WinWrtSclPrc(w, kWrtSclUp);
    ASSERT_EQ(WinWrtSclVal(w), 0);
    const SInt32 line = WinGetHgt(w);
    // A page is one line less than the view, so a line of the old page stays visible as an anchor.
    const SInt32 page = rfc->rfc.lst.rect.bottom - rfc->rfc.lst.rect.top - line - 8;
    const SInt32 max = CtlLngGetMax(Bar(w));
    // The document must be long enough for the steps below to run uncut, or the expected values
    // would not hold.
    ASSERT_GT(max, 3 * page);
    const WegEmt *first = static_cast<const WegEmt *>(rfc->doc->head->data);
    const SInt32 top = DestTop(first);
    struct Case {
        SInt16 part;
        SInt32 want;  // the value after the step
    } cases[] = {
        {kWrtSclDwn, line}, {kWrtSclPgDwn, line + page}, {kWrtSclUp, page}, {kWrtSclPgUp, 0},
        {kWrtSclUp, 0},  // stopped at the top
    };
    for (const Case &c : cases) {
        SInt32 step = 0;
        WinWrtConSclCal(w, &step, c.part);
        // The step is both returned and left in the global, where the next call picks it up.
        EXPECT_EQ(SInt32(global_win->scl_amount), step);
        WinWrtCtlPrcScl(Bar(w), c.part);
        EXPECT_EQ(WinWrtSclVal(w), c.want) << c.part;
        EXPECT_EQ(DestTop(first), top - c.want) << "the fields move with the value";
    }
    // Near the end a page down is cut to what is left.
    global_win->scl_amount = UInt32(-(max - 10));
    WinWrtSclPrc(w, kWrtSclDwn);
    ASSERT_EQ(WinWrtSclVal(w), max - 10);
    SInt32 step = 0;
    WinWrtConSclCal(w, &step, kWrtSclPgDwn);
    EXPECT_EQ(step, -page);
    // The calculated step is still a whole page, but only 10 pixels remain. The return value is
    // the distance really moved, with the step's sign, so a caller can tell that the end was
    // reached.
    EXPECT_EQ(WinWrtCtlPrcScl_Adj(Bar(w), step), -10);
    EXPECT_EQ(WinWrtSclVal(w), max);
    EXPECT_EQ(WinWrtCtlPrcScl_Adj(Bar(w), step), 0) << "at the end nothing moves";
    // Part 0 (the mouse left the arrow) does nothing.
    WinWrtConSclCal(w, nullptr, kWrtSclUp);
    WinWrtCtlPrcScl(Bar(w), 0);
    EXPECT_EQ(WinWrtSclVal(w), max);
}

// The same scrolling reached from real input: an arrow press tracked by the control, the wheel
// handler called directly, and a wheel event sent through the host.
TEST_F(ComposeLayout, ClicksOnTheArrowsAndTheWheelScrollThroughTheEventLoop)
{
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    Body(w, Lines(120));
    global_win->scl_amount = 1 << 20;
    WinWrtSclPrc(w, kWrtSclUp);
    ASSERT_EQ(WinWrtSclVal(w), 0);
    const SInt32 line = WinGetHgt(w);
    Rect bar;
    GetControlBounds(Bar(w), &bar);
    // The down arrow at the bar's bottom.
    hs::click(Global(w, Point{SInt16(bar.bottom - 6), SInt16(bar.left + 8)}));
    Pump();
    // Tracking may repeat the step while the button is down, so the test asks for one line or
    // more, but always whole lines.
    EXPECT_GE(WinWrtSclVal(w), line);
    EXPECT_EQ(WinWrtSclVal(w) % line, 0);
    const SInt32 before = WinWrtSclVal(w);
    // A negative delta scrolls down, three lines for each notch, so -2 moves 6 lines. A sideways
    // axis or a null window must be reported as not handled, and must leave the value alone.
    EXPECT_EQ(WinWrtWhe(w, kEventMouseWheelAxisY, -2), noErr);
    EXPECT_EQ(WinWrtSclVal(w), before + 6 * line) << "three lines a notch";
    EXPECT_EQ(WinWrtWhe(w, 0, 1), eventNotHandledErr) << "sideways";
    EXPECT_EQ(WinWrtWhe(nullptr, kEventMouseWheelAxisY, 1), eventNotHandledErr);
    EXPECT_EQ(WinWrtSclVal(w), before + 6 * line);
    // The wheel through the host, turned towards the user: down.
    const Rect &area = rfc->rfc.lst.rect;
    // The host's sign is the other way round from the handler's: 1 here scrolls down. Three more
    // lines after the earlier six make nine.
    hs::wheel(Global(w, Point{SInt16(area.top + 40), SInt16(area.left + 40)}), 1);
    Pump();
    EXPECT_EQ(WinWrtSclVal(w), before + 9 * line);
}

// The new value is the start value plus the maximum times distance over travel, held between 0 and
// the maximum.
TEST_F(ComposeLayout, TheLiveThumbTakesItsValueInFixedPoint)
{
    struct Case {
        SInt32 start, max;
        SInt16 distance, travel;
        SInt32 want;
    } cases[] = {
        {0, 1000, 50, 100, 500},
        {0, 100000, 1, 3, 33333},
        {500, 1000, -100, 100, 0},   // kept at 0
        {500, 1000, 90, 100, 1000},  // kept at the maximum
        {200, 70000, 37, 200, 200 + 12950},
        {10, 1000, 5, 0, 10},  // no travel: unchanged
    };
    for (const Case &c : cases)
        EXPECT_EQ(LiveThumbValue(c.start, c.max, c.distance, c.travel), c.want)
            << c.start << " " << c.distance << "/" << c.travel;
    // Dragging the thumb through the event loop moves the fields along.
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    Body(w, Lines(120));
    global_win->scl_amount = 1 << 20;
    WinWrtSclPrc(w, kWrtSclUp);
    ASSERT_EQ(WinWrtSclVal(w), 0);
    Rect bar;
    GetControlBounds(Bar(w), &bar);
    // The thumb must be at its topmost place for this point to hit it, which is why the value was
    // brought to 0 first.
    const Point thumb{SInt16(bar.top + 20), SInt16(bar.left + 8)};
    hs::drag(Global(w, thumb), Global(w, Point{SInt16(thumb.v + 60), thumb.h}), 4);
    Pump();
    const SInt32 value = WinWrtSclVal(w);
    EXPECT_GT(value, 0);
    const WegEmt *first = static_cast<const WegEmt *>(Rfc(w)->doc->head->data);
    // Holds only if the fields were moved by the same amount the control's value changed; the 4 is
    // the margin above the first field.
    EXPECT_EQ(DestTop(first), Rfc(w)->rfc.lst.rect.top + 4 - value);
}

// Heights are cut down to the bars plus 8 pixels of margin plus whole lines. Widths are cut to
// whole columns only when the compose font is monospaced.
TEST_F(ComposeLayout, GrowingSnapsToWholeLinesAndMonospacedColumns)
{
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    const WinWrtRfc *rfc = Rfc(w);
    const SInt16 line = WinGetHgt(w), cw = WinWrtChrWid();
    // The height that does not belong to the text: toolbar, ruler and footer, all of them shown in
    // a new draft.
    const SInt16 chrome = SInt16(rfc->rfc.toolbarHeight + 12 + 22);
    struct Case {
        bool mono;
        SInt16 width, height;
        SInt16 wantWidth, wantHeight;
    } cases[] = {
        {false, 500, SInt16(chrome + 8 + 10 * line), 500, SInt16(chrome + 8 + 10 * line)},
        {false, 501, SInt16(chrome + 8 + 10 * line + line - 1), 501, SInt16(chrome + 8 + 10 * line)},
        {false, 400, SInt16(chrome + 8 + 3), 400, SInt16(chrome + 8)},
        {true, SInt16(23 + 60 * cw + cw - 1), 300, SInt16(23 + 60 * cw),
         SInt16((300 - chrome - 8) / line * line + chrome + 8)},
        {true, SInt16(23 + 72 * cw), 300, SInt16(23 + 72 * cw), SInt16((300 - chrome - 8) / line * line + chrome + 8)},
    };
    for (const Case &c : cases) {
        global_fnt[kFntCmp]->monospaced = c.mono;
        SInt16 width = c.width, height = c.height;
        // Both sizes are changed in place, hence the copies of the case's values.
        WinWrtGrwSnp(w, &width, &height);
        EXPECT_EQ(width, c.wantWidth) << c.width;
        EXPECT_EQ(height, c.wantHeight) << c.height;
    }
    // A drag of the grow box: the text area holds whole lines.
    global_fnt[kFntCmp]->monospaced = 1;
    Rect all;
    GetWindowPortBounds(w, &all);
    const Point corner{SInt16(all.bottom - 3), SInt16(all.right - 3)};
    hs::drag(Global(w, corner), Global(w, Point{SInt16(corner.v + 37), SInt16(corner.h + 29)}), 3);
    Pump();
    Rect grown;
    GetWindowPortBounds(w, &grown);
    EXPECT_GT(grown.bottom, all.bottom);
    // The port's bounds start at 0, so bottom and right serve as height and width.
    EXPECT_EQ((grown.bottom - chrome - 8) % line, 0);
    EXPECT_EQ((grown.right - 1 - 23) % cw, 0) << "whole columns, one pixel more";
    EXPECT_EQ(rfc->rfc.lst.rect.bottom, grown.bottom - 22) << "laid out again";
    // The extra pixel is less than a character and so adds no column: with 6-pixel characters a
    // width of 384 gives 361 / 6, still 60.
    EXPECT_EQ(rfc->visClm, (grown.right - 23) / cw);
}

// A window grown down to its bars leaves a remembered text area of no lines;
// the next compose window must not be made from it (bars and footer with no
// body, "Size: 0"), but at the default place, with room for the fields and
// the body.  The small window is still open when the next one comes, or was
// closed before.
TEST_F(ComposeLayout, AWindowGrownToItsBarsLeavesTheNextOneItsBody)
{
    // Both orders are tried, because the small size could reach the next window from one that is
    // still open as well as from one that was closed.
    for (const bool closeFirst : {false, true}) {
        SCOPED_TRACE(closeFirst ? "the small one closed" : "the small one still open");
        WindowRef a = Draft();
        ASSERT_NE(a, nullptr);
        const SInt16 line = WinGetHgt(a);
        Rect first;
        GetWindowPortBounds(a, &first);
        // A copy, not a reference: the drag below changes the window's own rectangle, and this one
        // is needed later for comparison.
        const Rect firstText = Rfc(a)->rfc.lst.rect;
        // The grow box dragged up and left as far as it goes.
        const Point corner{SInt16(first.bottom - 3), SInt16(first.right - 3)};
        hs::drag(Global(a, corner), Global(a, Point{SInt16(corner.v - 600), SInt16(corner.h - 900)}), 4);
        Pump();
        // The premise of the test: less than one line of text is left.
        ASSERT_LT(Rfc(a)->rfc.lst.rect.bottom - Rfc(a)->rfc.lst.rect.top, line) << "grown down to the bars";
        WinDitSet(a, false);  // nothing typed: closes without a question
        if (closeFirst) {
            Rfc(a)->rfc.close(a);
            Pump();
        }

        WindowRef b = Compose(kTepNml, nullptr, "mailto:bob@example.org?subject=Second");
        ASSERT_NE(b, nullptr);
        Rect all;
        GetWindowPortBounds(b, &all);
        EXPECT_EQ(all.bottom - all.top, first.bottom - first.top) << "the default height";
        EXPECT_EQ(all.right - all.left, first.right - first.left) << "the default width";
        const Rect &text = Rfc(b)->rfc.lst.rect;
        EXPECT_EQ(text.bottom - text.top, firstText.bottom - firstText.top);
        // The body stands inside the text area, below the header fields.
        LongRect body;
        WEGetViewRect(&body, View(Rfc(b)->bdyFld));
        // The fields keep their places even when the text area is too small, so the body's top is
        // compared with the area's bottom to prove it is not pushed out below.
        EXPECT_LT(body.top, text.bottom) << "the body is in view";
        EXPECT_GT(body.bottom, body.top);
        ExpectDrawn(b);
        Snap(b, closeFirst ? "after-a-grow-to-the-bars-closed" : "after-a-grow-to-the-bars-open");
        WinDitSet(b, false);
        Rfc(b)->rfc.close(b);
        // In the other round this window was closed before the second one was made, and its record
        // must not be used again.
        if (!closeFirst)
            Rfc(a)->rfc.close(a);
        Pump();
        // Both windows must be gone before the position is reset and the next round begins.
        ASSERT_EQ(global_win->n_cmp, 0);
        WinPosRst();  // the next round starts from the default place again
    }
}

// The zoomed width is always 80 columns, the 23 being scroll bar and margins: 503 pixels with
// 6-pixel characters. The height is as many whole lines as the usable screen holds.
TEST_F(ComposeLayout, ZoomingGivesEightyColumnsAndTheScreenInWholeLines)
{
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    const WinWrtRfc *rfc = Rfc(w);
    const SInt16 line = WinGetHgt(w), cw = WinWrtChrWid();
    const SInt16 chrome = SInt16(rfc->rfc.toolbarHeight + 12 + 22);
    Rect usable;
    WinScrUsb(&usable);
    SInt16 width = 0, height = 0;
    WinWrtZomClc(w, &width, &height);
    EXPECT_EQ(width, cw * 80 + 23);
    // With 700 usable pixels, 74 of bars and a line of 14, (700 - 82) / 14 gives 44 lines and a
    // height of 698.
    EXPECT_EQ(height, (usable.bottom - usable.top - chrome - 8) / line * line + chrome + 8);
    // Zoomed through the shell, from the window's place: whole lines below
    // whatever the screen leaves.
    WinZom(w, inZoomOut);
    Rect all;
    GetWindowPortBounds(w, &all);
    EXPECT_EQ(all.right, cw * 80 + 23);
    EXPECT_EQ((all.bottom - chrome - 8) % line, 0);
    // Zooming keeps the window's place, so it may come out shorter than the calculated height. The
    // bound allows one line and the screen's unused rest: 698 - 14 - 2 in the example above.
    EXPECT_GE(all.bottom, height - line - (usable.bottom - usable.top - height));
    EXPECT_EQ(rfc->visClm, 80);
}

// The distance dragged is turned into characters, and a remainder counts as one more only when it
// is greater than the half width. Exactly half is dropped, and both directions are treated alike.
TEST_F(ComposeLayout, TheDividerMovesTheWrapColumnByRoundedCharacters)
{
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    const SInt16 cw = WinWrtChrWid(), half = WinWrtHlfWid();
    // The character must be wide enough for one pixel more than half to stay below a whole
    // character; otherwise the cases would not test the rounding.
    ASSERT_GT(cw, 2 * 1);
    rfc->wrpClm = 20;
    // Cleared so that the check after the loop shows that moving the divider marks the draft as
    // changed.
    WinDitSet(w, false);
    struct Case {
        const char *what;
        SInt16 dh;
        SInt16 want;
    } cases[] = {
        {"two characters and more than half", SInt16(2 * cw + half + 1), 23},
        {"two characters and exactly half", SInt16(2 * cw + half), 25},
        {"back less than half", SInt16(-(half)), 25},
        {"back one and more than half", SInt16(-(cw + half + 1)), 23},
    };
    for (const Case &c : cases) {
        DragDivider(w, c.dh);
        EXPECT_EQ(rfc->wrpClm, c.want) << c.what;
    }
    EXPECT_TRUE(WinDitIss(w));
    // The rounding itself, at the edges.
    EXPECT_EQ(WinWrtRulDivClm(SInt16(2 * cw + half + 1), cw, half), 3);
    EXPECT_EQ(WinWrtRulDivClm(SInt16(2 * cw + half), cw, half), 2);
    EXPECT_EQ(WinWrtRulDivClm(SInt16(-(2 * cw + half + 1)), cw, half), -3);
    EXPECT_EQ(WinWrtRulDivClm(0, cw, half), 0);
    // Not on the divider: not taken, nothing changes.
    const Point off{SInt16(rfc->rulRct.top + 6), SInt16(rfc->rulRct.left + 4 + 10 * cw)};
    EXPECT_FALSE(WinWrtRulDivDrg(w, off));
    EXPECT_EQ(rfc->wrpClm, 23);
}

// With a modifier the divider serves as a one-time measure: the selection is broken at the column
// where it was let go, and the window's own wrap column does not change.
TEST_F(ComposeLayout, OptionWrapsAndCommandReflowsTheSelectionWhileTheWrapColumnStays)
{
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    const SInt16 cw = WinWrtChrWid(), half = WinWrtHlfWid();
    struct Case {
        const char *what;
        UInt16 modifiers;
        const char *body;
        const char *prefix;  // every line begins with it
    } cases[] = {
        {"Option wraps", optionKey, "one two three four five six seven eight nine ten eleven twelve thirteen\r", ""},
        {"Command re-flows the quotation", cmdKey,
         "> one two three four five six\r> seven eight nine ten eleven twelve thirteen fourteen\r", "> "},
    };
    // "> " is the accounts' quote mark.
    char *savedQuotes = global_aco->cmn->txt[3];
    global_aco->cmn->txt[3] = strdup("> ");
    FleAcoBlkSet(global_aco->cmn->blk, kAcoCmnQuo, 0);
    ASSERT_EQ(FleAcoQuoInt(), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        rfc->wrpClm = 30;
        Body(w, c.body);
        WEReference we = View(rfc->bdyFld);
        // Both modifiers work on the selection, so all of the body is selected.
        WESetSelection(0, WEGetTextLength(we), we);
        WinDitSet(w, false);
        // Ten characters and more than half round to 11 to the left, so the text is set at 30 - 11
        // = 19 columns.
        DragDivider(w, SInt16(-(10 * cw + half + 1)), c.modifiers);
        EXPECT_EQ(rfc->wrpClm, 30) << "the column stays";
        // The view's text is a handle without a terminating zero, so the length has to be given.
        const std::string text(*WEGetText(we), size_t(WEGetTextLength(we)));
        size_t from = 0, longest = 0, lines = 0;
        // Only lines closed by a carriage return are counted, which covers all of the text as both
        // bodies end in one. The length includes the quote prefix, so that has to fit in the 19
        // columns too.
        for (size_t cr; (cr = text.find('\r', from)) != std::string::npos; from = cr + 1, lines++) {
            longest = std::max(longest, cr - from);
            EXPECT_EQ(text.compare(from, std::strlen(c.prefix), c.prefix), 0) << text;
        }
        EXPECT_GT(lines, 3u) << text;
        EXPECT_LE(longest, 19u) << "at 30 - 11 columns: " << text;
        EXPECT_NE(text.find("thirteen"), std::string::npos) << "no word lost: " << text;
        EXPECT_TRUE(WinDitIss(w));
    }
    FleAcoQuoFre();
    std::free(global_aco->cmn->txt[3]);
    global_aco->cmn->txt[3] = savedQuotes;
}

// The refusal has three signs: one beep, the same wrap column, and a draft not marked as changed.
TEST_F(ComposeLayout, ADraftBeingSentRefusesTheDividerWithABeep)
{
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    rfc->wrpClm = 20;
    rfc->redOnl = 1;  // as the window of a draft in the send run is made
    WinDitSet(w, false);
    // The counter runs on through the host's life, so only the difference tells anything.
    const long beeps = HostHeadless()->beepCount();
    DragDivider(w, SInt16(3 * WinWrtChrWid()));
    EXPECT_EQ(HostHeadless()->beepCount(), beeps + 1);
    EXPECT_EQ(rfc->wrpClm, 20);
    EXPECT_FALSE(WinDitIss(w));
}

// The column is counted from the start of the caret's line, each tab moving on to the next
// multiple of the tab width. First the counting alone, then the marker's position, then its
// pixels.
TEST_F(ComposeLayout, TheCaretMarkerStandsAtTheCaretsColumnAfterTabs)
{
    struct Column {
        const char *text;
        SInt16 tab;
        SInt32 want;
    } columns[] = {
        {"", 4, 0},     {"\t", 4, 4},    {"ab\t", 4, 4}, {"abcd\t", 4, 8},
        {"\tx", 8, 9},  {"a\t\t", 3, 6}, {"\t", 0, 1},  // a tab width of 0 counts as 1
        {"ab\t", 0, 3}, {"\t", -2, 1},
    };
    for (const Column &c : columns)
        EXPECT_EQ(WinWrtRulClm(reinterpret_cast<const UInt8 *>(c.text), SInt32(std::strlen(c.text)), c.tab), c.want)
            << "\"" << c.text << "\" tab " << c.tab;
    // A byte 9 inside a two-byte character is no tab.
    const UInt8 two[] = {0x81, 0x09, 'a'};
    // One flag for each byte, 0 for the two halves of the double-byte character. The three bytes
    // then make three columns; taken as a tab, the 9 would have led to column 5.
    const UInt8 single[] = {0, 0, 1};
    EXPECT_EQ(WinWrtRulClm(two, 3, 4, single), 3);

    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    // The marker follows the active field, so the body must be the one that has the caret.
    ASSERT_EQ(rfc->actFld, rfc->bdyFld);
    const SInt16 cw = WinWrtChrWid();
    struct Caret {
        const char *typed;
        SInt16 tab;
        SInt32 column;
    } carets[] = {
        {"ab\t", 4, 4},
        {"first line\r\tx", 8, 9},
        {"first line\r", 4, 0},
        {"x\t", 0, 2},
    };
    for (const Caret &c : carets) {
        SCOPED_TRACE(c.typed);
        rfc->tabWid = c.tab;
        Body(w, c.typed);
        SInt16 x = 0;
        Boolean shown = false;
        ASSERT_TRUE(WinWrtRulDrw_we(w, &x, &shown));
        const SInt32 at = 4 + c.column * cw;
        // The marker is drawn 2 pixels left of the column's edge, except in column 0. With 6-pixel
        // characters column 4 is at 28 and the marker at 26.
        EXPECT_EQ(x, c.column ? at - 2 : at);
    }
    // A selection shows no marker.
    WESetSelection(0, 1, View(rfc->bdyFld));
    // Both result pointers may be null when only the answer is wanted.
    EXPECT_FALSE(WinWrtRulDrw_we(w, nullptr, nullptr));
    // Drawn: a black line at the marker while the caret is shown.
    rfc->tabWid = 4;
    Body(w, "ab\t");
    SInt16 x = 0;
    Boolean shown = false;
    ASSERT_TRUE(WinWrtRulDrw_we(w, &x, &shown));
    // The caret blinks with time and WEIdle moves it on. The tries are limited, and the pixel
    // check is left out if no visible phase came up, so the test cannot hang here.
    for (int i = 0; i < 200 && !shown; i++) {  // the blink's visible phase
        UInt32 sleep = 0;
        WEIdle(&sleep, View(rfc->bdyFld));
        WinWrtRulDrw_we(w, &x, &shown);
    }
    if (shown) {
        GrafPtr saved;
        GetPort(&saved);
        SetPortWindowPort(w);
        WinWrtRulDrw(w, 1);
        RGBColor at, beside;
        GetCPixel(x, SInt16(rfc->rulRct.top + 3), &at);
        GetCPixel(SInt16(x + 2), SInt16(rfc->rulRct.top + 3), &beside);
        SetPort(saved);
        // The colour parts are joined with OR, so the result is 0 only when all three are 0.
        EXPECT_EQ(at.red | at.green | at.blue, 0) << "black marker";
        EXPECT_NE(beside.red, 0);
    }
}

// Two points on the same row are compared, at columns 3 and 30, on either side of the wrap column
// at 10.
TEST_F(ComposeLayout, TheRulerIsShadedPastTheWrapColumnAndTintedInTheSignature)
{
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    const SInt16 cw = WinWrtChrWid();
    rfc->wrpClm = 10;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(w);
    WinWrtRulDrw(w, 1);
    const SInt16 y = SInt16(rfc->rulRct.top + 9);
    RGBColor left, right;
    GetCPixel(SInt16(4 + 3 * cw + 2), y, &left);
    GetCPixel(SInt16(4 + 30 * cw + 2), y, &right);
    EXPECT_EQ(left.red, left.blue) << "grey before the wrap column";
    const RGBColor shade = global_pf2->col_cmp[5];
    // The pixels carry 8 bits a channel and the preference 16, so only the high bytes are
    // compared. A minimum can never be brighter than either of its sources.
    EXPECT_LE(right.green >> 8, shade.green >> 8) << "the minimum of grey and the compose colour";
    EXPECT_LE(right.blue >> 8, shade.blue >> 8);
    EXPECT_GT(right.red, right.blue);
    // The signature field active: the copy is tinted yellow.
    WegEmt *sig = FleWegFndBid(rfc->doc, kWegFooter);
    ASSERT_NE(sig, nullptr);
    WegEmt *body = rfc->actFld;
    // Only the pointer is switched, without the steps of a real change of focus, so it must be put
    // back before anything else uses the window.
    rfc->actFld = sig;
    WinWrtRulDrw(w, 1);
    RGBColor tinted;
    GetCPixel(SInt16(4 + 3 * cw + 2), y, &tinted);
    rfc->actFld = body;
    SetPort(saved);
    EXPECT_GT(tinted.red, tinted.blue) << "yellow";
    EXPECT_GT(tinted.green, tinted.blue);
}

// The ruler is drawn once with the usual offscreen world and once with one 97 pixels wide, which
// takes several copies. Any seam or shifted piece would make the two pictures differ.
TEST_F(ComposeLayout, ARulerWiderThanTheOffscreenWorldIsDrawnInPieces)
{
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    rfc->wrpClm = 33;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(w);
    const Rect &r = rfc->rulRct;
    auto pixels = [&] {
        std::vector<UInt32> out;
        for (SInt16 v = r.top; v < r.bottom; v++)
            for (SInt16 h = r.left; h < r.right; h++) {
                RGBColor c;
                GetCPixel(h, v, &c);
                out.push_back(UInt32(c.red >> 8) << 16 | UInt32(c.green >> 8) << 8 | (c.blue >> 8));
            }
        return out;
    };
    WinWrtRulDrw(w, 1);
    const std::vector<UInt32> whole = pixels();
    GWorldPtr wide = global_win->offscreen, narrow = nullptr;
    const Rect small{0, 0, 32, 97};
    ASSERT_EQ(NewGWorld(&narrow, 32, &small, nullptr, nullptr, 0), noErr);
    global_win->offscreen = narrow;
    // Wipes the first drawing, so that the pixels compared below can only come from the second.
    EraseRect(&r);
    SetPortWindowPort(w);
    WinWrtRulDrw(w, 1);
    // The global gets its own world back before the narrow one is disposed of, so it never points
    // at freed memory.
    global_win->offscreen = wide;
    DisposeGWorld(narrow);
    // GetCPixel reads from the current port, so the window's must be set before the second picture
    // is taken.
    SetPortWindowPort(w);
    EXPECT_TRUE(pixels() == whole);
    SetPort(saved);
}

// The text is the body's length alone, or "length / limit" when a limit is set. The 14 characters
// here give "14" and "14 / 5000".
TEST_F(ComposeLayout, TheFooterShowsTheBodysLengthAndItsLimit)
{
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    Body(w, "Hello, world.\r");
    const long n = WEGetTextLength(View(rfc->bdyFld));
    // The footer's size-text control.
    ControlRef text = rfc->ctl[kWrtCtlTxt];
    ASSERT_NE(text, nullptr);
    struct Case {
        UInt32 limit;
        bool shown;
        std::string want;
    } cases[] = {
        {0, true, std::to_string(n)},
        {5000, true, std::to_string(n) + " / 5000"},
        {384, false, std::to_string(n) + " / 5000"},  // hidden: left as it was
        {0, true, std::to_string(n)},
    };
    for (const Case &c : cases) {
        rfc->sizLmt = c.limit;
        rfc->ftrShw = c.shown;
        WinWrtFotDrw(w);
        Str255 got;
        ASSERT_EQ(GetStaticTextText(text, got), noErr);
        // A Pascal string: the first byte is the length and the characters follow it.
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(got + 1), got[0]), c.want) << c.limit;
    }
    rfc->sizLmt = 384;
    Str255 own;
    // Asks for the text itself, without going through the control.
    WinWrtFotTxt(w, own);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(own + 1), own[0]), std::to_string(n) + " / 384");
}

// The cursor code also sets the region within which the cursor need not be worked out again. That
// region must match the thing under the mouse, or the cursor would go stale or be set too often.
TEST_F(ComposeLayout, TheCursorShowsTheDividerAndTheButtons)
{
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    rfc->wrpClm = 12;
    const Point divider{SInt16(rfc->rulRct.top + 5), SInt16(4 + 12 * WinWrtChrWid())};
    Rect r;
    EXPECT_TRUE(WinWrtRulDivInnRct(w, divider, &r));
    // The divider can be caught 4 pixels to either side: with 6-pixel characters it is at 76 and
    // the rectangle runs from 72 to 80.
    EXPECT_EQ(r.left, divider.h - 4);
    EXPECT_EQ(r.right, divider.h + 4);
    EXPECT_EQ(r.top, rfc->rulRct.top);
    EXPECT_EQ(r.bottom, rfc->rulRct.bottom);
    EXPECT_FALSE(WinWrtRulDivInnRct(w, Point{divider.v, SInt16(divider.h + 30)}, nullptr));
    rfc->rulShw = 0;
    EXPECT_FALSE(WinWrtRulDivInnRct(w, divider, nullptr)) << "no ruler, no divider";
    rfc->rulShw = 1;
    // Over the divider the mouse region shrinks to it.
    hs::move(Global(w, divider));
    Pump();
    WinWrtCsr(w);
    Rect box;
    // The mouse region is kept in screen coordinates, so the window's rectangles are converted
    // before comparing.
    GetRegionBounds(global_csr->mse_rgn, &box);
    const Point tl = Global(w, Point{r.top, r.left});
    EXPECT_EQ(box.left, tl.h);
    EXPECT_EQ(box.top, tl.v);
    EXPECT_EQ(box.right - box.left, 8);
    // Over a toolbar button, that button's rectangle.
    Rect button;
    GetControlBounds(rfc->ctl[kWrtBtnNew], &button);
    // An empty rectangle would mean a button that is not laid out, with nothing to point at.
    ASSERT_GT(button.right, button.left) << "a draft shows New";
    const Point on{SInt16(button.top + 3), SInt16(button.left + 3)};
    EXPECT_TRUE(WinWrtCsr_button(w, on, &r));
    EXPECT_TRUE(EqualRect(&r, &button));
    hs::move(Global(w, on));
    Pump();
    WinWrtCsr(w);
    GetRegionBounds(global_csr->mse_rgn, &box);
    const Point btl = Global(w, Point{button.top, button.left});
    EXPECT_EQ(box.left, btl.h);
    EXPECT_EQ(box.top, btl.v);
    EXPECT_EQ(box.right - box.left, button.right - button.left);
}

TEST_F(ComposeLayout, TheCursorByPlace)
{
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    rfc->wrpClm = 12;
    // The 16 by 16 pixels are copied, because the host's cursor changes with the next call.
    auto image = [] {
        const HostCursorImage &c = HostHeadless()->cursor();
        return std::vector<UInt32>(c.argb, c.argb + 256);
    };
    // Sets a cursor by its index and returns its picture, so the cases can name an index and
    // compare images.
    auto slot = [&](SInt16 index) {
        CsrSetAlt(index);
        return image();
    };
    Rect button;
    GetControlBounds(rfc->ctl[kWrtBtnNew], &button);
    ASSERT_GT(button.right, button.left) << "a draft shows New";
    LongRect body;
    WEGetViewRect(&body, View(rfc->bdyFld));
    Rect all;
    GetWindowPortBounds(w, &all);
    const SInt16 divider = SInt16(4 + 12 * WinWrtChrWid());
    struct Case {
        const char *what;
        Point at;
        UInt16 modifiers;
        SInt16 cursor;
    } cases[] = {
        {"a toolbar button", Point{SInt16(button.top + 4), SInt16(button.left + 4)}, 0, 6},
        {"the divider", Point{SInt16(rfc->rulRct.top + 5), divider}, 0, 5},
        {"the divider with Option", Point{SInt16(rfc->rulRct.top + 5), SInt16(divider + 2)}, kHostOptionKey, 10},
        {"the divider with Command", Point{SInt16(rfc->rulRct.top + 5), SInt16(divider - 2)}, kHostCmdKey, 10},
        {"the ruler off the divider", Point{SInt16(rfc->rulRct.top + 5), SInt16(divider + 40)}, 0, 0},
        {"the body", Point{SInt16(body.top + 4), SInt16(body.left + 30)}, 0, 1},
        {"the footer", Point{SInt16(all.bottom - 8), 40}, 0, 0},
    };
    // If these two looked the same, the cases with a modifier could not be told from the plain
    // divider.
    ASSERT_FALSE(slot(5) == slot(10));
    for (const Case &c : cases) {
        const std::vector<UInt32> want = slot(c.cursor);
        // A different cursor is set first, so a match can only come from WinWrtCsr choosing it.
        CsrSetAlt(c.cursor == 0 ? 5 : 0);  // something else first
        // The modifier key held down, the mouse moved there.
        const UInt16 key = c.modifiers == kHostOptionKey ? 0x3A : 0x37;
        if (c.modifiers)
            hs::key(key, 0, c.modifiers);
        const Point g = Global(w, c.at);
        hs::move(g);
        Pump();
        WinWrtCsr(w);
        EXPECT_TRUE(image() == want) << c.what;
        if (c.modifiers) {
            // The key is let go before the next case, or its modifier would still count there.
            hs::keyUp(key, 0, 0);
            Pump();
        }
    }
    // The last event carries neither Option nor Command, so no modifier is left behind in the
    // event state.
    hs::post(HostEventKind::mouseMoved, 0, 0, kHostBtnState);
    Pump();
}

// The line between header fields and body lies half a text line above the body: 7 pixels with a
// line of 14. It runs from x 4 to 20 pixels short of the window's right edge.
TEST_F(ComposeLayout, TheSeparatorLineAndTheErasingAroundTheFields)
{
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(w);
    WinWrtUpd(w);
    LongRect body;
    WEGetViewRect(&body, View(rfc->bdyFld));
    const SInt16 y = WinWrtDrwLinY(w);
    EXPECT_EQ(y, body.top - WinGetHgt(w) / 2);
    // Packs the high bytes of the three channels into one number, written as 0xRRGGBB.
    auto at = [](SInt16 h, SInt16 v) {
        RGBColor c;
        GetCPixel(h, v, &c);
        return UInt32(c.red >> 8) << 16 | UInt32(c.green >> 8) << 8 | (c.blue >> 8);
    };
    EXPECT_EQ(at(40, y), 0xE0E0E0u) << "the light grey line";
    Rect all;
    GetWindowPortBounds(w, &all);
    EXPECT_EQ(at(SInt16(all.right - 20), y), 0xE0E0E0u) << "to 20 pixels short of the edge";
    EXPECT_EQ(at(3, y), 0xFFFFFFu) << "from x 4";
    // Everything black, then erased outside the fields and the line.
    ForeColor(blackColor);
    // On black, white means erased and black means left alone, so the checks below show exactly
    // what WinWrtDrwOut touches.
    PaintRect(&rfc->rfc.lst.rect);
    WinWrtDrwOut(w);
    ForeColor(blackColor);
    EXPECT_EQ(at(1, SInt16(body.top + 2)), 0xFFFFFFu) << "the margin left of the body";
    EXPECT_EQ(at(40, SInt16(y - 1)), 0xFFFFFFu) << "the gap above the line";
    EXPECT_EQ(at(40, y), 0u) << "the line's strip is kept";
    EXPECT_EQ(at(SInt16(body.left + 5), SInt16(body.top + 2)), 0u) << "the body is left alone";
    SetPort(saved);
}

// Recolouring waits until more than 10 ticks have passed since the last change, so it does not run
// between keystrokes.
TEST_F(ComposeLayout, TheIdleTimeRecoloursTheBodyAfterAPause)
{
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    rfc->mrkDty = 1;
    rfc->chgTick = TickCount();
    WinWrtIdl(w);
    // On a slow run more than 10 ticks may already have gone by, and then the recolouring is
    // allowed; the check applies only while the pause is not over.
    if (TickCount() - rfc->chgTick <= 10) {
        EXPECT_TRUE(rfc->mrkDty) << "not yet";
    }
    // Eleven ticks back is the shortest pause that counts, and it spares the test from waiting.
    const UInt32 quiet = TickCount() - 11;
    rfc->chgTick = quiet;
    WinWrtIdl(w);
    EXPECT_FALSE(rfc->mrkDty);
    // The recolouring stores the tick at which it ran. The unsigned difference stays right even if
    // the tick counter wraps around.
    EXPECT_GE(rfc->chgTick - quiet, 11u) << "the recolouring's tick";
}

TEST_F(ComposeLayout, ScreenshotOfADraftWithRulerAndFooter)
{
    Sig *sig = FleSigNew();
    ASSERT_NE(sig, nullptr);
    const char text[] = "-- \rB. Person";
    // The terminating zero is left out, as the handle holds text without one.
    ASSERT_EQ(PtrAndHand(text, sig->text, sizeof text - 1), noErr);
    // The signature must be in the list before the draft is made, since the window is built with
    // its signature field.
    EXPECT_EQ(PavLstCat(global_sig->list, sig, 0), 0);
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    rfc->wrpClm = 60;
    rfc->sizLmt = 5000;
    Type("Dear Ann,");
    // Return twice, for an empty line; further down 0x30 with 0x09 is the Tab key, which moves the
    // ruler's caret marker.
    Key(0x24, 0x0D);
    Key(0x24, 0x0D);
    Type("The layout of the compose window is done: the ruler above follows the caret, the slider sets the wrap "
         "column, and the footer counts the bytes.");
    Key(0x24, 0x0D);
    Key(0x30, 0x09);
    Type("Indented by a tab.");
    for (int i = 0; i < 4; i++)
        Key(0x24, 0x0D);
    Type("Best regards,");
    WinWrtUpd(w);
    Snap(w, "draft_ruler_footer");
    ExpectDrawn(w, {"Dear Ann,", "Indented by a tab.", "Best regards,"});
    const Rect ruler = screen_probe::on_screen(w, rfc->rulRct);
    // Yellow means that blue is more than 8 levels below both red and green, so slight differences
    // in grey do not count.
    const auto yellow = [](UInt32 px) { return (px & 255) + 8 < (px >> 8 & 255) && (px & 255) + 8 < (px >> 16 & 255); };
    // Counted while the body is active: the shading past the wrap column may be yellowish already,
    // so the tint is judged by the increase.
    const int yellowInBody = screen_probe::count_pixels(ruler, yellow);
    // In the signature the ruler is tinted yellow.
    WegEmt *signature = FleWegFndBid(rfc->doc, kWegFooter);
    ASSERT_NE(signature, nullptr);
    // Makes the signature the active field the way a click does, unlike the ruler test that swaps
    // the pointer.
    WinWrtWegClkClk(w, signature);
    WinWrtKeyPst(w, -1, 1);
    WinWrtUpd(w);
    Snap(w, "draft_ruler_signature");
    ExpectDrawn(w);
    // The increase must be more than half the ruler's width in pixels, so a few stray pixels
    // cannot pass for the tint.
    EXPECT_GT(screen_probe::count_pixels(ruler, yellow), yellowInBody + (ruler.right - ruler.left) / 2)
        << "the tinted ruler";
}
