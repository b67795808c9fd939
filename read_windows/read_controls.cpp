/*
 * Makes the read window's controls, works out where they go and keeps their states and visibility
 * in step with the window. WinRedCtlInt must run first: it fills the record's ctl array, indexed
 * by control id, and the separate scroll-bar field that the other functions use. Rectangles come
 * from the WinRedCtlClc... functions, shared by the making and the adjusting code, so both agree
 * on the layout. Enabling takes two steps: WinRedCtlHilBarClc writes ctl_stt and the at_top and
 * at_btm marks, then WinRedCtlHilBar applies the states. WinRedCtlShwNxt reads the same marks to
 * choose between message keys and page keys.
 */
#include "read_windows/read_controls.h"

#include <algorithm>
#include <cstring>

#include "foundation/error_codes.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/bits.h"
#include "read_windows/message_pane.h"
#include "shell/global_records.h"
#include "shell/scroll_values.h"
#include "shell/window_globals.h"
#include "shell/window_toolbars.h"
#include "store/preferences.h"
#include "views/control_routines.h"
#include "views/custom_control.h"

namespace {

constexpr SInt16 kRedSwsIcn = 217;
constexpr UInt16 kRedSwsCts = 258;
constexpr SInt16 kRedPchHgt = 18;
constexpr SInt16 kRedPchFnt = 9;

// A menu of 0 means a plain button; any other value makes WinRedCtlClcTol add the popup flag.
struct RedTolDef {
    SInt16 icon;
    SInt16 menu;
};
// By id; the switch's and the patch bar's entries are not toolbar buttons.
constexpr RedTolDef kRedTol[14] = {
    {0, 0},   {200, 0}, {201, 248}, {202, 0}, {203, 0}, {242, 0}, {205, 0},
    {205, 0}, {206, 0}, {207, 3},   {213, 0}, {214, 0}, {215, 0}, {216, 0},
};

// The enable byte a control follows; -1 for those the window decides.
constexpr SInt8 kRedEna[kWinRedCtlCnt] = {39, 0, 39, 39, 40, -1, -1, 3, 43, 42, -1, -1, -1, -1, -1, 53};
constexpr int kEnaPch = 53;  // the message may be patched (with byte 39)

// Reads as off while the enable bytes do not exist yet, and for the -1 entries of kRedEna, which
// must not index the array.
bool EnaOn(int index) { return global_ena && index >= 0 && global_ena[index] != 0; }
SInt16 Hil(bool on) { return on ? kRedHilOn : kRedHilOff; }

Boolean OptionDown() { return (GetCurrentKeyModifiers() & optionKey) != 0; }

SInt16 PortRight(WindowRef window)
{
    Rect port{};
    GetWindowPortBounds(window, &port);
    return port.right;
}

// The toolbar's height when it is shown, where the scroll-bar column starts.
SInt16 ColumnTop(const WinRedRfc *record) { return record->tbr_shw ? SInt16(record->rfc.toolbarHeight) : 0; }

// Reuses a root the window already has and creates one only when the lookup fails; null when
// creating fails too.
ControlRef RootOf(WindowRef window)
{
    ControlRef root = nullptr;
    if (GetRootControl(window, &root) != noErr || !root)
        if (CreateRootControl(window, &root) != noErr)
            return nullptr;
    return root;
}

[[nodiscard]] SInt16 MakeScrollBar(WindowRef window, WinRedRfc *record, ControlRef root)
{
    Rect r;
    WinRedCtlClcScl(&r, window);
    ControlRef bar = NewControl(window, &r, nullptr, true, 0, 0, 0, scrollBarProc, 0);
    if (!bar)
        return kErrMemory;
    // The bar goes into the record only once its 32-bit value is attached, so the record never
    // holds a bar without one. Its range stays 0 to 0 until WinRedCtlAdjSclMax runs.
    if (CtlLngAta(bar) != noErr) {
        DisposeControl(bar);
        return kErrMemory;
    }
    record->rfc.lst.vScroll = bar;
    (void)EmbedControl(bar, root);  // the embedder is a live pane of the same window
    return 0;
}

[[nodiscard]] SInt16 MakeSwitch(WindowRef window, WinRedRfc *record, ControlRef root)
{
    Rect r;
    WinRedCtlClcSws(&r, window);
    ControlRef c = CtlAccNewPavCus(window, &r, nullptr, true, 0, WinBasAqa() ? 1 : 0, kRedSwsIcn, 0, 0);
    // A failed creation and a failed attachment both leave erf null, so one test covers the two,
    // and the record's slot is filled only after it.
    PavCtlErf *erf = c ? PavCtlErfAta(c, kRedCtlSws) : nullptr;
    if (!erf)
        return kErrMemory;
    record->ctl[kRedCtlSws] = c;
    erf->face = kPavFacFrm;
    erf->flags = kRedSwsCts;
    erf->iconIds[0] = kRedSwsIcn;
    (void)EmbedControl(c, root);  // the embedder is a live pane of the same window
    return 0;
}

[[nodiscard]] SInt16 MakeToolbar(WindowRef window, WinRedRfc *record, ControlRef root)
{
    const UInt8 style = record->rfc.toolbarStyle;
    // Labels are dropped in one case: under Aqua with bit 0x02 of the style clear. WinRedTolTtl
    // makes the same test, and the two must agree or the widths would not suit the titles.
    const bool labels = !(WinBasAqa() && !(style & 0x02));
    CtlTolBtn btn[kRedTolCnt];
    WinRedCtlClcTolAll(window, btn);
    // Takes the rectangle and flags from the given place but the icon and menu from the id's own
    // row, so a page key can borrow its partner's place: id 12 made from btn[10] gets icon 215,
    // not 213.
    auto make = [&](SInt16 id, const CtlTolBtn &at) {
        CtlTolBtn b = at;
        b.icon = kRedTol[id].icon;
        b.menu = kRedTol[id].menu;
        Str255 title;
        title[0] = 0;
        if (labels && id != kRedBtnPlc)
            WinBasStrGet(title, kRedStrLst, id);
        record->ctl[id] = CtlTolNew(window, root, b, title, style, id);
        return record->ctl[id] != nullptr;
    };
    for (SInt16 id = kRedBtnNew; id <= kRedBtnNxt; id++) {
        if (!make(id, btn[id]))
            return kErrMemory;
        if (id == kRedBtnPrv && !make(kRedBtnPgu, btn[id]))
            return kErrMemory;
        if (id == kRedBtnNxt && !make(kRedBtnPgd, btn[id]))
            return kErrMemory;
    }
    return 0;
}

// The two buttons are made invisible; WinRedCtlShw reveals them once pch_shw is set.
[[nodiscard]] SInt16 MakePatchButtons(WindowRef window, WinRedRfc *record, ControlRef root)
{
    for (SInt16 id = kRedBtnPchEsc; id <= kRedBtnPchSav; id++) {
        Rect r;
        WinRedCtlClcPch(&r, window, id);
        Str255 title;
        // The titles lie six places after the ids: 14 reads string 20 and 15 reads string 21.
        WinBasStrGet(title, kRedStrLst, SInt16(id + 6));
        ControlRef c = NewControl(window, &r, title, false, 0, 0, 1, kControlBevelButtonSmallBevelProc, 0);
        if (!c)
            return kErrMemory;
        (void)EmbedControl(c, root);  // the embedder is a live pane of the same window
        CtlFntSet(c, kRedPchFnt);
        if (!PavCtlErfAta(c, id))
            return kErrMemory;
        record->ctl[id] = c;
    }
    return 0;
}

}  // namespace

// Handed to WinCtlTolClcTtl as the callback that supplies each button's title. Icons alone still
// answer true, with an empty title, because the button exists and needs a width.
Boolean WinRedTolTtl(WindowRef window, SInt16 id, Str255 title)
{
    title[0] = 0;
    if (id < kRedBtnNew || id > kRedBtnNxt || id == kRedBtnPlc)
        return false;
    const WinRedRfc *record = WinRedRfcGet(window);
    const UInt8 style = record ? record->rfc.toolbarStyle : 0;
    if (WinBasAqa() && !(style & 0x02))
        return true;  // icons alone
    WinBasStrGet(title, kRedStrLst, id);
    // The stepping pair's places show the page keys too: the wider title.
    const SInt16 page = id == kRedBtnPrv ? kRedBtnPgu : id == kRedBtnNxt ? kRedBtnPgd : 0;
    if (page) {
        // One rectangle serves both keys of a pair, so it is measured for the longer text. The
        // copy takes the length byte and the characters, hence the size plus one.
        Str255 other;
        WinBasStrGet(other, kRedStrLst, page);
        if (WinCtlTolTtlWid(window, other) > WinCtlTolTtlWid(window, title))
            std::memcpy(title, other, size_t(other[0]) + 1);
    }
    return true;
}

void WinRedCtlClcTolInt(WindowRef window, SInt16 widths[kRedTolCnt], SInt16 *spareWidth, Boolean *fits)
{
    // Slot 0 is the switch's and lies outside the range 1 to 11 passed on, so it is cleared here.
    widths[0] = *spareWidth = 0;
    *fits = true;
    WinCtlTolClcTtl(window, kRedBtnNew, kRedBtnNxt, WinRedTolTtl, widths, spareWidth, fits);
}

void WinRedCtlClcTol(CtlTolBtn *out, WindowRef window, SInt16 id, SInt16 x, SInt16 buttonWidth, SInt16 spareWidth,
                     Boolean fits)
{
    const WinRedRfc *record = WinRedRfcGet(window);
    const SInt16 right = PortRight(window);
    const SInt16 height = record ? SInt16(record->rfc.toolbarHeight) : 0;
    SInt16 left = x, w = buttonWidth;
    out->advance = buttonWidth;
    out->contents = UInt16(WinCtlTolCts(window, fits));
    // The placard hangs from the right edge and advances by 0, so the buttons after it continue as
    // if it were not in the row.
    if (id == kRedBtnPlc) {
        left = SInt16(right - spareWidth);
        w = spareWidth;
        out->advance = 0;
        out->contents = kPavFlgNoClk;
    } else if (id == kRedBtnNxt) {
        // Stretches up to the placard's left edge. With the right edge at 600, x at 500 and 40
        // spare, the button is 60 wide and ends at 560, where the placard starts. In a window too
        // narrow for the row the width stops at 0 instead of going negative.
        w = SInt16(std::max(0, right - x - spareWidth));
        out->advance = w;
    }
    out->rect = Rect{0, left, height, SInt16(left + w)};
    out->icon = kRedTol[id].icon;
    out->menu = kRedTol[id].menu;
    if (out->menu)
        out->contents |= kPavFlgPop;
}

// Each button starts where the advances before it end: widths of 50 and 60 put the first three at
// 0, 50 and 110. The order of ids is therefore the order on screen.
void WinRedCtlClcTolAll(WindowRef window, CtlTolBtn out[kRedTolCnt])
{
    SInt16 b[kRedTolCnt], s = 0, x = 0;
    Boolean fits = true;
    WinRedCtlClcTolInt(window, b, &s, &fits);
    out[0] = CtlTolBtn{};
    for (SInt16 id = kRedBtnNew; id <= kRedBtnNxt; id++) {
        WinRedCtlClcTol(&out[id], window, id, x, b[id], s, fits);
        x = SInt16(x + out[id].advance);
    }
}

void WinRedCtlClcScl(Rect *out, WindowRef window)
{
    Rect port{};
    GetWindowPortBounds(window, &port);
    const WinRedRfc *record = WinRedRfcGet(window);
    const SInt16 top = record ? ColumnTop(record) : 0;
    *out = Rect{SInt16(top + 15), SInt16(port.right - kWinRedSclWid), SInt16(port.bottom - 14), SInt16(port.right + 1)};
    // A very short window would turn the rectangle upside down: with a 40-high toolbar and a port
    // 60 high, top is 55 and bottom 46, so bottom is raised to 55 and the bar has no height.
    if (out->bottom < out->top)
        out->bottom = out->top;
}

// Its bottom, 15 below the column's start, is exactly the scroll bar's top, so a change to either
// offset must be made in WinRedCtlClcScl as well.
void WinRedCtlClcSws(Rect *out, WindowRef window)
{
    const WinRedRfc *record = WinRedRfcGet(window);
    const SInt16 top = record ? ColumnTop(record) : 0;
    const SInt16 right = PortRight(window);
    *out = Rect{SInt16(top - 1), SInt16(right - kWinRedSclWid), SInt16(top + 15), SInt16(right + 1)};
}

// Both buttons are centred in the bar's height and placed from the right edge. With the port's
// right at 619, q is 600: the saving button spans 544 to 600 and the other 472 to 540, a gap of 4.
// The tenths are computed in int, so q * 10 does not overflow 16 bits.
void WinRedCtlClcPch(Rect *out, WindowRef window, SInt16 id)
{
    const WinRedRfc *record = WinRedRfcGet(window);
    const SInt16 bar = record ? SInt16(record->rfc.barHeight) : 0;
    const SInt16 top = SInt16((bar - kRedPchHgt) / 2 + (record ? ColumnTop(record) : 0));
    const SInt16 q = SInt16(PortRight(window) - 19);
    if (id == kRedBtnPchSav)
        *out = Rect{top, SInt16(q - 56), SInt16(top + kRedPchHgt), q};
    else  // 67.2 wide, its left edge truncated towards zero
        *out = Rect{top, SInt16((q * 10 - 600 - 672) / 10), SInt16(top + kRedPchHgt), SInt16(q - 60)};
}

SInt16 WinRedCtlInt(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return kErrMemory;
    // The root comes first because every maker embeds its control in it.
    ControlRef root = RootOf(window);
    if (!root)
        return kErrMemory;
    // Stops at the first maker that fails and passes its error on; controls made before it stay in
    // the record.
    for (auto make : {MakeScrollBar, MakeSwitch, MakeToolbar, MakePatchButtons})
        if (SInt16 err = make(window, record, root))
            return err;
    // Ends at the page keys: the patch buttons were made invisible and are not touched here.
    for (SInt16 id = 0; id <= kRedBtnPgd; id++)
        CtlHil(record->ctl[id], kRedHilIna);
    HiliteControl(record->rfc.lst.vScroll, kRedHilIna);
    return 0;
}

void WinRedCtlRls(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    // A nonzero reference marks a control whose record is still attached. Clearing it afterwards
    // keeps a later pass from detaching the same record again, and empty slots are skipped, so a
    // partly built set can be released too.
    for (ControlRef c : record->ctl)
        if (c && GetControlReference(c)) {
            PavCtlErfDet(c);
            SetControlReference(c, 0);
        }
    if (record->rfc.lst.vScroll)
        CtlLngDet(record->rfc.lst.vScroll);
}

SInt16 WinRedCtlIdx(WindowRef window, ControlRef control)
{
    const WinRedRfc *record = WinRedRfcGet(window);
    // Null is refused up front, since it would otherwise match the first empty slot.
    if (!record || !control)
        return -1;
    for (SInt16 i = 0; i < kWinRedCtlCnt; i++)
        if (record->ctl[i] == control)
            return i;
    return -1;
}

void WinRedCtlAdjScl(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    ControlRef bar = record ? record->rfc.lst.vScroll : nullptr;
    if (!bar)
        return;
    Rect r, old;
    WinRedCtlClcScl(&r, window);
    GetControlBounds(bar, &old);
    // Hidden while it is resized and moved, so the steps in between are not drawn; an unchanged
    // rectangle avoids the flicker altogether.
    if (!EqualRect(&r, &old)) {
        HideControl(bar);
        SizeControl(bar, 16, SInt16(r.bottom - r.top));
        if (r.left != old.left || r.top != old.top)
            MoveControl(bar, r.left, r.top);
        ShowControl(bar);
    }
    // Runs even when the bar did not move, because the text's height may have changed.
    WinRedCtlAdjSclMax(window);
}

void WinRedCtlAdjSclMax(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    ControlRef bar = record ? record->rfc.lst.vScroll : nullptr;
    if (!bar || !record->we)
        return;
    LongRect view, dest;
    WEGetViewRect(&view, record->we);
    WEGetDestRect(&dest, record->we);
    const SInt32 viewH = view.bottom - view.top;
    const SInt32 destH = dest.bottom - dest.top;
    SInt32 max = destH - viewH;
    // The plain range ends with the last line at the bottom of the view: text 1000 high in a view
    // of 300 gives 700. With the preference on, the range is a whole number of page steps: if
    // WinGetHgt gives 20, the step is 280 and 1000 / 280 is 3, so the maximum is 840 and the last
    // page can end in blank space. A step of 0 or less keeps the plain range, which also avoids
    // dividing by zero.
    if (global_prf && BitTst(global_prf->bits_b, kPrfB_RedSclEnd) && max != 0) {
        const SInt32 step = viewH - WinGetHgt(window);
        if (step > 0)
            max = step * (destH / step);
    }
    CtlViwSiz(bar, viewH);
    // Text shorter than the view gives a negative difference, which becomes 0: nothing to scroll.
    CtlLngSetMax(bar, std::max<SInt32>(0, max));
}

void WinRedCtlAdjSws(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    ControlRef c = record ? record->ctl[kRedCtlSws] : nullptr;
    if (!c)
        return;
    Rect r, old;
    WinRedCtlClcSws(&r, window);
    GetControlBounds(c, &old);
    HideControl(c);
    SetControlBounds(c, &r);
    if (!EqualRect(&r, &old)) {
        // The place left behind is wiped and marked for redrawing. EraseRect draws in the current
        // port, so the window's port must be current when this is called.
        EraseRect(&old);
        (void)InvalWindowRect(window, &old);  // fails only for a null window or rectangle
    }
    ShowControl(c);
}

void WinRedCtlAdjTol(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    CtlTolBtn btn[kRedTolCnt];
    WinRedCtlClcTolAll(window, btn);
    for (SInt16 id = kRedBtnNew; id <= kRedBtnNxt; id++) {
        // Each page key is moved along with its partner but left hidden; WinRedCtlShwNxt must
        // follow to show the right one of each pair.
        CtlTolPlc(record->ctl[id], btn[id]);
        if (id == kRedBtnPrv || id == kRedBtnNxt) {
            ControlRef page = record->ctl[id == kRedBtnPrv ? kRedBtnPgu : kRedBtnPgd];
            CtlTolPlc(page, btn[id]);
            HideControl(page);
        }
    }
    if (record->pch_shw)
        for (SInt16 id = kRedBtnPchEsc; id <= kRedBtnPchSav; id++) {
            Rect r, old;
            WinRedCtlClcPch(&r, window, id);
            if (ControlRef c = record->ctl[id]; c && !EqualRect(GetControlBounds(c, &old), &r)) {
                // A patch button that moved stays hidden until WinRedCtlShw shows it again.
                HideControl(c);
                SetControlBounds(c, &r);
            }
        }
}

void WinRedCtlHilBarClc(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    // Without this preference the marks keep their previous values. Text that cannot scroll has
    // value and maximum both 0, so it counts as at the top and at the end at once.
    if (global_prf && global_prf->red_track_end && record->rfc.lst.vScroll) {
        const SInt32 v = CtlLngGetVal(record->rfc.lst.vScroll);
        record->at_btm = v == CtlLngGetMax(record->rfc.lst.vScroll);
        record->at_top = v == 0;
    }
    // The marks above are updated even with the toolbar hidden, but ctl_stt then keeps its old
    // contents.
    if (!record->tbr_shw)
        return;
    // A nonzero pch_mod turns off both message keys and both page keys, whatever the other marks
    // say.
    const bool free = !record->pch_mod;
    for (SInt16 id = 0; id < kWinRedCtlCnt; id++)
        if (kRedEna[id] >= 0)
            record->ctl_stt[id] = Hil(EnaOn(kRedEna[id]));
    record->ctl_stt[kRedBtnPch] = Hil(EnaOn(39) && EnaOn(kEnaPch));
    record->ctl_stt[kRedBtnPrv] = Hil(free && record->prv_emt);
    record->ctl_stt[kRedBtnNxt] = Hil(free && record->nxt_emt);
    record->ctl_stt[kRedBtnPgu] = Hil(free && !record->at_top);
    record->ctl_stt[kRedBtnPgd] = Hil(free && !record->at_btm);
}

// Leaves ctl_stt untouched when inactive, so activating the window again brings back the last
// computed states.
void WinRedCtlHilBar(WindowRef window, Boolean active)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    for (SInt16 id = 0; id < kWinRedCtlCnt; id++)
        CtlHil(record->ctl[id], active ? record->ctl_stt[id] : kRedHilOff);
}

// The scroll bar is not in the ctl array, so WinRedCtlHilBar does not reach it and its state is
// set here.
void WinRedCtlHilScl(WindowRef window, Boolean active)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->rfc.lst.vScroll)
        return;
    WinRedCtlAdjScl(window);
    CtlHil(record->rfc.lst.vScroll, active ? kRedHilOn : kRedHilOff);
    WinRedCtlAdjSws(window);
}

void WinRedCtlShw(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    for (SInt16 id = kRedBtnNew; id <= kRedBtnMov; id++)
        CtlVis(record->ctl[id], record->tbr_shw != 0);
    for (SInt16 id = kRedBtnPchEsc; id <= kRedBtnPchSav; id++)
        CtlVis(record->ctl[id], record->pch_shw != 0);
    if (record->tbr_shw) {
        WinRedCtlShwNxt(window);
    } else {
        // WinRedCtlShwNxt does nothing while the toolbar is hidden, so the four stepping keys have
        // to be hidden here.
        for (SInt16 id = kRedBtnPrv; id <= kRedBtnPgd; id++)
            CtlVis(record->ctl[id], false);
    }
    CtlVis(record->ctl[kRedCtlSws], true);
}

void WinRedCtlShwNxt(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->tbr_shw)
        return;
    const bool option = OptionDown();
    // The two ends are decided separately: at the top of a long text, previous shows beside page
    // down; in the middle both page keys show; with Option held both message keys do.
    const bool prev = record->at_top || option, next = record->at_btm || option;
    // Hide before showing, so that the pair's shared place is never drawn twice.
    CtlVis(record->ctl[prev ? kRedBtnPgu : kRedBtnPrv], false);
    CtlVis(record->ctl[next ? kRedBtnPgd : kRedBtnNxt], false);
    CtlVis(record->ctl[prev ? kRedBtnPrv : kRedBtnPgu], true);
    CtlVis(record->ctl[next ? kRedBtnNxt : kRedBtnPgd], true);
}

// The order matters: the first call refreshes the marks that the last one reads, and the states
// must be computed before they are applied.
void WinRedTolAdj(WindowRef window)
{
    if (!WinRedRfcGet(window))
        return;
    WinRedCtlHilBarClc(window);
    WinRedCtlHilBar(window, IsWindowHilited(window));
    WinRedCtlShwNxt(window);
}
