/*
 * Builds and runs a search window with a fixed upper strip and a lower area that folds away.
 * WinFndNew makes the record and the window, computes the areas with ClcPar, and then sets up the
 * mailbox rows, the controls and the text fields. Slt puts the handlers into the record. Con takes
 * the clicks and passes them to the list, to the text fields, or through Btn and Pop to an action.
 * Size changes end in WinFndRsz, which lays everything out from the window's current bounds, and
 * then in WinFndCtlHil, which sets values and enabled states. The option flags read with
 * WinFndOptTst are the shared state that layout, drawing and clicks follow.
 */
#include "tool_windows/find_window.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/error_codes.h"
#include "platform/events/events.h"
#include "platform/menus/menus.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/quickdraw/screen.h"
#include "platform/services/appearance.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "shell/label_menus.h"
#include "shell/menu_commands.h"
#include "shell/menu_items.h"
#include "shell/progress_window.h"
#include "shell/scroll_values.h"
#include "shell/tool_window_hooks.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_globals.h"
#include "store/find_sets.h"
#include "store/store_reports.h"
#include "tool_windows/find_fields.h"
#include "tool_windows/find_mailboxes.h"
#include "tool_windows/find_request.h"
#include "tool_windows/tool_window_base.h"
#include "views/control_routines.h"
#include "views/list_clicks.h"
#include "views/list_scrolling.h"
#include "views/list_view.h"

namespace {

constexpr SInt16 kFndTxtLst = 144, kFndCtlLst = 145;
constexpr SInt16 kFndMnuSet = 16, kFndMnuTim = 17, kFndMnuHdr = 16002, kFndMnuLbl = 16005;
// The least width of the Find button's strip, and the fixed width of the criteria column at the
// right. The mailbox area gets what the column leaves: 364 - 210 = 154 at the narrowest window.
constexpr SInt16 kFndBtnStr = 80, kFndCrtWid = 210;
constexpr SInt16 kFndIcnMlt = 310;
constexpr SInt16 kFndCsrChk = 9;
constexpr SInt16 kFndPopHgt = 20, kFndChkHgt = 18;
// The label popup was made by the window, not at start-up.
bool labelsOwned = false;
// Which frame each framed control is the title of.
constexpr SInt16 kFndBoxOf[kFndCtlCnt] = {-1, -1, -1, -1, -1, -1, -1, 0, 1, -1, -1, 2, -1, 3, -1};

// String lists count from 1 and the control indexes from 0, so control 6 takes string 7.
void Title(Str255 out, SInt16 id) { StrGetIdx(out, kFndCtlLst, SInt16(id + 1)); }

SInt16 Width(const Rect &r) { return SInt16(r.right - r.left); }

// Takes left before top and sizes instead of edges, while Rect is ordered top, left, bottom,
// right. Box(9, 47, 364, 68) gives top 47, left 9, bottom 115, right 373.
Rect Box(SInt16 left, SInt16 top, SInt16 width, SInt16 height)
{
    return Rect{top, left, SInt16(top + height), SInt16(left + width)};
}

// ---------------------------------------------------------------- layout

// The strips and columns for the window's size; the mailbox area follows
// the window only while it is open (or the window is new), so its bottom
// keeps the height to go back to.
void ClcPar(WindowRef window, WinFndRfc *rfc, bool creating)
{
    Rect w;
    GetWindowPortBounds(window, &w);
    const SInt16 W = Width(w), H = SInt16(w.bottom - w.top);
    // The Find button's strip is wide enough for its word: the button's
    // best width is the word and 28 (69 at least), its word's room the
    // button less 12, and the strip the button and 24.
    SInt16 strip = kFndBtnStr;
    Rect best;
    SInt16 baseline = 0;
    // On the first call from WinFndNew there is no button yet, so the strip stays at 80 until
    // WinFndRsz calls again. A best width of 69 gives 77 and also stays at 80; a best width of 90
    // gives 90 - 28 + 12 + 24 = 98.
    if (rfc->ctl[kFndCtlFnd] && GetBestControlRect(rfc->ctl[kFndCtlFnd], &best, &baseline) == noErr)
        strip = std::max<SInt16>(strip, SInt16(best.right - best.left - 28 + 12 + 24));
    rfc->wrdRct = Rect{0, 0, kFndHgtCls, SInt16(W - strip)};
    rfc->btnRct = Rect{0, SInt16(W - strip), kFndHgtCls, W};
    // A new window that is folded has a height of 68, so the bottom is raised to 246 here. Later,
    // while folded, only the right edge changes and the bottom is left alone, which is what TriTgl
    // relies on.
    if (creating || WinFndOptTst(kFndOptOpn))
        rfc->mbxRct = Rect{kFndHgtCls, 0, std::max<SInt16>(H, kFndHgtOpn), SInt16(W - kFndCrtWid)};
    else
        rfc->mbxRct.right = SInt16(W - kFndCrtWid);
    // The criteria column is always 246 - 68 = 178 high. Only the mailbox area grows when the
    // window gets taller.
    rfc->crtRct = Rect{kFndHgtCls, SInt16(W - kFndCrtWid), kFndHgtOpn, W};
}

// The rectangle of a control (for the framed ones, of its frame).
Rect CtlRct(WinFndRfc *rfc, SInt16 id)
{
    const Rect &m = rfc->mbxRct, &c = rfc->crtRct, &b = rfc->btnRct;
    const SInt16 cw = Width(c);
    switch (id) {
    case kFndCtlTri: return Box(4, 44, 12, 12);
    case kFndCtlMlt: return Box(24, 39, 22, 22);
    case kFndCtlHdr: return Box(65, 41, 69, 17);
    case kFndCtlBdy: return Box(134, 41, 69, 17);
    // Ends at least 8 pixels before the window's right edge. At the least width of 364 that leaves
    // 364 - 8 - 203 = 153; the full 180 needs a window 391 wide.
    case kFndCtlCas: return Box(203, 41, std::min<SInt16>(180, SInt16(b.right - 8 - 203)), 17);
    case kFndCtlFnd: return Box(SInt16(b.left + 8), 8, SInt16(Width(b) - 24), 20);
    // Runs from 8 below the area's top to 7 above its bottom: an area from 68 to 246 gives a frame
    // from 76 to 239.
    case kFndCtlSet: return Box(SInt16(m.left + 8), SInt16(m.top + 8), SInt16(Width(m) - 8), SInt16(m.bottom - m.top - 15));
    case kFndCtlTim: return Box(SInt16(c.left + 8), SInt16(c.top + 8), SInt16(cw - 16), 55);
    // The two dates are 82 wide with 8 between them, 172 together, and are centred in the column.
    // With 210 that starts the first at 19 and the second at 109 from the column's left.
    case kFndCtlDt1: return Box(SInt16(c.left + (cw - 172) / 2), SInt16(c.top + 32), 82, 23);
    case kFndCtlDt2: return Box(SInt16(c.left + (cw - 172) / 2 + 90), SInt16(c.top + 32), 82, 23);
    case kFndCtlHon: return Box(SInt16(c.left + 8), SInt16(c.top + 67), SInt16(cw - 16), 50);
    case kFndCtlHnm: return Box(SInt16(c.left + 16), SInt16(c.top + 93), 18, 12);
    case kFndCtlLon: return Box(SInt16(c.left + 8), SInt16(c.top + 121), 136, 50);
    case kFndCtlLbl: return Box(SInt16(c.left + 16), SInt16(c.top + 143), 120, 20);
    // The words' label ends up here. It has no rectangle in this table because CtlInt sizes it
    // from its text and CtlAdj does not move it.
    default: return Rect{};
    }
}

// A framed control sits across its frame's top line, near the left.
Rect TitleRct(const Rect &frame, SInt16 id)
{
    // Half the height lies above the frame's top line and half below. The set popup on a frame
    // whose top is 76 runs from 66 to 86. The right edge stops 8 before the frame's, so in the
    // narrowest window the popup spans 16 to 146 instead of its full 170.
    const SInt16 h = id == kFndCtlSet || id == kFndCtlTim ? kFndPopHgt : kFndChkHgt;
    const SInt16 width = id == kFndCtlSet ? 170 : id == kFndCtlTim ? 150 : 90;
    const SInt16 top = SInt16(frame.top - h / 2);
    return Rect{top, SInt16(frame.left + 8), SInt16(top + h),
                SInt16(std::min<int>(frame.left + 8 + width, frame.right - 8))};
}

// Moves a control only if its rectangle differs, and leaves a moved one hidden. The caller must
// show it again, as WinFndRsz does with ShowAll after CtlAdj.
void Place(WindowRef window, ControlRef control, const Rect &want)
{
    if (!control)
        return;
    Rect now;
    GetControlBounds(control, &now);
    if (EqualRect(&now, &want))
        return;
    // Hidden before it moves, so that it is not drawn at a half-changed size or place. The old
    // rectangle is invalidated because the control no longer covers it.
    HideControl(control);
    (void)InvalWindowRect(window, &now);  // fails only for a null window or rectangle
    SizeControl(control, Width(want), SInt16(want.bottom - want.top));
    MoveControl(control, want.left, want.top);
}

void SclAdj(WindowRef window, WinFndRfc *rfc)
{
    ControlRef bar = rfc->rfc.lst.vScroll;
    if (!bar)
        return;
    const Rect &l = rfc->rfc.lst.rect;
    // Sits against the list's right edge, 16 wide, and reaches one pixel above and below the list.
    // A list with top 90, bottom 230 and right 130 gives a bar from 89 to 231 and from 130 to 146.
    const Rect want{SInt16(l.top - 1), l.right, SInt16(l.bottom + 1), SInt16(l.right + 16)};
    Place(window, bar, want);
    WinCtlAdjScl(window);
}

void CtlAdj(WindowRef window, WinFndRfc *rfc)
{
    // Starts at the Find button, so the controls with lower indexes keep the rectangles they were
    // created with.
    for (SInt16 id = kFndCtlFnd; id < kFndCtlCnt; id++) {
        const Rect r = CtlRct(rfc, id);
        const SInt16 box = kFndBoxOf[id];
        // CtlRct gives the frame's rectangle for these controls, so the frame takes it whole and
        // the control itself goes across its top line.
        if (box >= 0) {
            Place(window, rfc->box[box], r);
            Place(window, rfc->ctl[id], TitleRct(r, id));
        } else {
            Place(window, rfc->ctl[id], r);
        }
    }
    WinFndMbxClcFrm(window);
    // Comes last because the bar is placed from the list's rectangle, not from the control table.
    SclAdj(window, rfc);
}

void ShowAll(WinFndRfc *rfc)
{
    const bool open = WinFndOptTst(kFndOptOpn);
    for (SInt16 id = 0; id < kFndCtlCnt; id++) {
        // Relies on the order of the control indexes: everything from the set popup on belongs to
        // the folding area. A new control must get an index on the proper side of that line.
        const bool below = id >= kFndCtlSet;
        if (rfc->ctl[id])
            CtlVis(rfc->ctl[id], Boolean(!below || open));
    }
    for (ControlRef box : rfc->box)
        if (box)
            CtlVis(box, Boolean(open));
    if (rfc->rfc.lst.vScroll)
        CtlVis(rfc->rfc.lst.vScroll, Boolean(open));
}

// ---------------------------------------------------------------- controls

ControlRef CtlNew(WindowRef window, ControlRef parent, const Rect &r, SInt16 id, SInt16 value, SInt16 min, SInt16 max,
                  SInt16 proc, bool small)
{
    Str255 title;
    Title(title, id);
    // Created invisible, with its index as reference value. ShowAll shows it once the layout is
    // done, and Con gets the index back through GetControlReference.
    ControlRef c = NewControl(window, &r, title, false, value, min, max, proc, id);
    if (!c)
        return nullptr;
    // A control that cannot be embedded is disposed of at once, so a result that is not null is
    // always inside its parent.
    if (parent && EmbedControl(c, parent) != noErr) {
        DisposeControl(c);
        return nullptr;
    }
    if (small)
        CtlFntSet(c, 9);
    return c;
}

// Makes the menus, then the root, then the controls from the outer frames inwards, since each is
// embedded in a parent that must exist. The menus come first because the popup buttons name them
// by ID alone. Returns 0 or kErrMemory; needs the rectangles ClcPar has computed.
[[nodiscard]] SInt16 CtlInt(WindowRef window, WinFndRfc *rfc)
{
    // The window's menus live as long as it does (see WinFndRls).
    for (SInt16 id : {kFndMnuSet, kFndMnuTim})
        if (!GetMenuHandle(id))
            MnuSubGen(id);
    if (!GetMenuHandle(kFndMnuHdr))
        if (MenuRef names = GetMenu(kFndMnuHdr))
            InsertMenu(names, kInsertHierarchicalMenu);
    // The label popup is the program's (made at start-up); made here only
    // when it is missing, and then released with the window.
    if (!GetMenuHandle(kFndMnuLbl))
        if (MenuRef labels = GetMenu(kFndMnuLbl)) {
            // Inserted as hierarchical, which makes the menu findable by ID without showing it in
            // the menu bar.
            InsertMenu(labels, kInsertHierarchicalMenu);
            labelsOwned = true;
        }
    ControlRef root = nullptr;
    // A window has one root control at most, so an existing one is used and a new one is made only
    // when there is none.
    if (GetRootControl(window, &root) != noErr || !root)
        if (CreateRootControl(window, &root) != noErr)
            return kErrMemory;
    CtlAprSet(root, nullptr);
    // The words' label: right-aligned to x 50 in the application font at 12,
    // or a longer one 8 pixels in from the window's edge (the field then
    // begins right of it).
    Str255 label;
    Title(label, kFndCtlWrd);
    // StringWidth measures in the port's current font, so the font and size are set first, and the
    // control gets the same size 12 below.
    TextFont(1);
    TextSize(12);
    const SInt16 lw = SInt16(StringWidth(label) + 8);
    // A label 30 wide gives lw 38 and a left of 12, ending at 50. One 60 wide gives lw 68; 50 - 68
    // is negative, so the left becomes 8 and the label ends at 76.
    rfc->ctl[kFndCtlWrd] = CtlNew(window, root, Box(std::max<SInt16>(8, SInt16(50 - lw)), 10, lw, 25), kFndCtlWrd, 0,
                                  0, 0, kControlStaticTextProc, false);
    if (rfc->ctl[kFndCtlWrd])
        CtlFntSet(rfc->ctl[kFndCtlWrd], 12);
    // The disclosure triangle is drawn with the list view's triangle icons.
    rfc->ctl[kFndCtlTri] =
        CtlNew(window, root, CtlRct(rfc, kFndCtlTri), kFndCtlTri, kLstTriClp, 0, 0, kControlIconProc, false);
    // For a bevel button the minimum carries the behaviour and the kind of content, and the
    // maximum the icon's resource ID. They are not a range of values.
    rfc->ctl[kFndCtlMlt] = CtlNew(window, root, CtlRct(rfc, kFndCtlMlt), kFndCtlMlt, 0,
                                  SInt16(int(kControlBehaviorToggles) | int(kControlContentIconSuiteRes)), kFndIcnMlt,
                                  kControlBevelButtonSmallBevelProc, false);
    for (SInt16 id : {kFndCtlHdr, kFndCtlBdy, kFndCtlCas})
        rfc->ctl[id] = CtlNew(window, root, CtlRct(rfc, id), id, 0, 0, 1, kControlCheckBoxProc, true);
    rfc->ctl[kFndCtlFnd] = CtlNew(window, root, CtlRct(rfc, kFndCtlFnd), kFndCtlFnd, 0, 0, 1, kControlPushButtonProc, false);
    if (rfc->ctl[kFndCtlFnd]) {
        Boolean dflt = true;
        // A tag this control's kind takes.
        (void)SetControlData(rfc->ctl[kFndCtlFnd], kControlEntireControl, kControlPushButtonDefaultTag, sizeof dflt, &dflt);
    }
    // The frames, each with its title control across the top line.
    static const SInt16 framed[4] = {kFndCtlSet, kFndCtlTim, kFndCtlHon, kFndCtlLon};
    static const unsigned char kNone[] = {0};
    // The position in this list is the index in rfc->box and must agree with kFndBoxOf, which
    // CtlAdj uses to find the frame again.
    for (SInt16 k = 0; k < 4; k++) {
        const Rect r = CtlRct(rfc, framed[k]);
        rfc->box[k] = NewControl(window, &r, kNone, false, 0, 0, 0, kControlGroupBoxTextTitleProc, 0);
        if (!rfc->box[k] || EmbedControl(rfc->box[k], root) != noErr)
            return kErrMemory;
    }
    Str255 t;
    Title(t, kFndCtlSet);
    // The popups below are made small, which sets their font to size 9, so their titles are
    // measured at that size.
    TextFont(1);
    TextSize(9);
    const SInt16 setTitle = SInt16(StringWidth(t) + 4);
    Title(t, kFndCtlTim);
    const SInt16 timTitle = SInt16(StringWidth(t) + 4);
    // Popup buttons of a fixed width, in the window's font.
    const SInt16 popup = kControlPopupButtonProc + 1 + 8;
    // A popup button takes its menu's ID as minimum and the width of its title as maximum. The
    // real maxima of the label and date popups are therefore set later, after creation.
    rfc->ctl[kFndCtlSet] = CtlNew(window, rfc->box[0], TitleRct(CtlRct(rfc, kFndCtlSet), kFndCtlSet), kFndCtlSet, 0,
                                  kFndMnuSet, setTitle, popup, true);
    rfc->ctl[kFndCtlTim] = CtlNew(window, rfc->box[1], TitleRct(CtlRct(rfc, kFndCtlTim), kFndCtlTim), kFndCtlTim, 0,
                                  kFndMnuTim, timTitle, popup, true);
    rfc->ctl[kFndCtlDt1] = CtlNew(window, rfc->box[1], CtlRct(rfc, kFndCtlDt1), kFndCtlDt1, 0, 0, 0,
                                  kControlClockDateProc, true);
    rfc->ctl[kFndCtlDt2] = CtlNew(window, rfc->box[1], CtlRct(rfc, kFndCtlDt2), kFndCtlDt2, 0, 0, 0,
                                  kControlClockDateProc, true);
    rfc->ctl[kFndCtlHon] = CtlNew(window, rfc->box[2], TitleRct(CtlRct(rfc, kFndCtlHon), kFndCtlHon), kFndCtlHon, 0, 0,
                                  1, kControlCheckBoxProc, true);
    rfc->ctl[kFndCtlHnm] = CtlNew(window, rfc->box[2], CtlRct(rfc, kFndCtlHnm), kFndCtlHnm, 0, kFndMnuHdr, 0, popup,
                                  true);
    rfc->ctl[kFndCtlLon] = CtlNew(window, rfc->box[3], TitleRct(CtlRct(rfc, kFndCtlLon), kFndCtlLon), kFndCtlLon, 0, 0,
                                  1, kControlCheckBoxProc, true);
    rfc->ctl[kFndCtlLbl] = CtlNew(window, rfc->box[3], CtlRct(rfc, kFndCtlLbl), kFndCtlLbl, 0, kFndMnuLbl, 0, popup,
                                  true);
    // One test for all the controls made above. The code after it uses them without asking again.
    for (ControlRef c : rfc->ctl)
        if (!c)
            return kErrMemory;
    // The menu is refilled before its items are counted, so that the maximum matches what it now
    // holds. Then the first item is chosen.
    if (MenuRef labels = GetMenuHandle(kFndMnuLbl)) {
        MnuRstLblPop(labels);
        SetControlMaximum(rfc->ctl[kFndCtlLbl], SInt16(CountMenuItems(labels)));
        SetControlValue(rfc->ctl[kFndCtlLbl], 1);
    }
    // SetControlValue keeps a value within the control's range, so the maximum is raised before
    // the value is set. WinFndCtlHil tests this popup for values up to 32767.
    SetControlMaximum(rfc->ctl[kFndCtlTim], 32767);
    SetControlValue(rfc->ctl[kFndCtlTim], kFndTimAny);
    // The list's scroll bar, inside the mailbox frame.
    Rect r{0, 0, 16, 16};
    // The 16 by 16 rectangle is only a start; CtlAdj at the end puts the bar beside the list
    // through SclAdj.
    ControlRef bar = NewControl(window, &r, kNone, false, 0, 0, 0, kControlScrollBarLiveProc, 0);
    // The record gets the bar only after it is embedded and CtlLngAta has succeeded. Until then it
    // is disposed of here, because the record does not name it.
    if (!bar || EmbedControl(bar, rfc->box[0]) != noErr || CtlLngAta(bar) != noErr) {
        if (bar)
            DisposeControl(bar);
        return kErrMemory;
    }
    rfc->rfc.lst.vScroll = bar;
    CtlAdj(window, rfc);
    return 0;
}

// ---------------------------------------------------------------- slots

void Upd(WindowRef window)
{
    if (!WinFndGet(window))
        return;
    TolWinUpdCtl(window);
    WinFndWeeUpd(window);
    // The list is drawn only while the area is open; folded, the window ends at 68, above the
    // list.
    if (WinFndOptTst(kFndOptOpn))
        LstUpdAllCb(window);
    WinAccUpdAqa(window);
}

void Act(WindowRef window, Boolean active)
{
    if (!WinFndGet(window))
        return;
    WinFndWeeAct(window, active);
    // Takes the state from IsWindowHilited, not from the active argument.
    WinFndCtlHil(window);
    WinAccUpdAqa(window);
}

// Resizes to the open or closed height and lays out again.
void TriTgl(WindowRef window, WinFndRfc *rfc)
{
    // Reversed first, because the height below and the layout in WinFndRsz both read the new
    // state.
    WinFndOptRev(kFndOptOpn);
    Rect w;
    GetWindowPortBounds(window, &w);
    // A window 400 high folds to 68 while mbxRct.bottom stays at 400, so the next unfolding
    // returns to 400. The lower limit of 246 covers a remembered height that is too small.
    const SInt16 h = WinFndOptTst(kFndOptOpn) ? std::max<SInt16>(rfc->mbxRct.bottom, kFndHgtOpn) : kFndHgtCls;
    SizeWindow(window, Width(w), h, true);
    WinFndRsz(window);
}

// Carries out a click that has already been tracked. Where an option is reversed the control's own
// value is not touched; Con ends in WinFndCtlHil, which sets it from the option.
void Btn(WindowRef window, WinFndRfc *rfc, SInt16 id)
{
    switch (id) {
    case kFndCtlTri: TriTgl(window, rfc); break;
    case kFndCtlMlt: WinFndOptRev(kFndOptMlt); break;
    // This option and the next are stored as exclusions, so the box is checked while the option is
    // off.
    case kFndCtlHdr: WinFndOptRev(kFndOptNoHdr); break;
    case kFndCtlBdy: WinFndOptRev(kFndOptNoBdy); break;
    case kFndCtlCas: WinFndOptRev(kFndOptCas); break;
    case kFndCtlFnd: WinFndExe(window); break;
    case kFndCtlDt1:
    case kFndCtlDt2: WinFndWeeFcs(window, kFndFldNon); break;
    case kFndCtlHon: {
        // The header and label criteria have no option flag. The check box itself holds the state,
        // so it is toggled here and read back.
        CtlValTgl(rfc->ctl[kFndCtlHon]);
        const bool on = GetControlValue(rfc->ctl[kFndCtlHon]) != 0;
        WinFndWeeFcs(window, on ? kFndFldHvl : kFndFldWrd);
        break;
    }
    case kFndCtlLon: CtlValTgl(rfc->ctl[kFndCtlLon]); break;
    default: break;
    }
}

// Acts on the choice in a popup after tracking. The date and label popups need nothing here, as
// their values stay in the controls and WinFndCtlHil reads them there.
void Pop(WindowRef window, WinFndRfc *rfc, SInt16 id)
{
    if (id == kFndCtlSet) {
        WinFndMbxSetMnu(window, rfc->ctl[kFndCtlSet]);
    } else if (id == kFndCtlHnm) {
        Str255 name;
        MenuRef menu = CtlPopMnuGet(rfc->ctl[kFndCtlHnm]);
        const SInt16 item = GetControlValue(rfc->ctl[kFndCtlHnm]);
        // A value of 0 means that no item is chosen, and then the name field keeps its text.
        if (menu && item > 0) {
            GetMenuItemText(menu, MenuItemIndex(item), name);
            // The item's text is a Pascal string: the first byte is the length and the characters
            // follow it.
            WinFndWeeSetTxt(window, kFndFldHnm, reinterpret_cast<const char *>(name + 1), name[0]);
            WinFndWeeFcs(window, kFndFldHvl);
        }
    }
}

Boolean Con(WindowRef window, ControlRef control, SInt16 part, Point where, EventModifiers modifiers)
{
    WinFndRfc *rfc = WinFndGet(window);
    if (!rfc)
        return true;
    // The part and the point are passed by address, so the tests below use what this call leaves
    // in them, not the values Con was given.
    control = TolWinConFnd(window, control, &where, &part);
    if (!control || part == kControlNoPart) {
        // The rows take clicks only while the checked mailboxes are searched and the area is open.
        // Otherwise a click there is handled as one on the text fields.
        if (WinFndExeMlt() && WinFndOptTst(kFndOptOpn) && PtInRect(where, &rfc->rfc.lst.rect))
            return LstClk(window, where, modifiers, nullptr, nullptr, false, nullptr, WinFndMbxFlg, nullptr, nullptr);
        const Boolean front = WinFndWeeClk(window, where, modifiers);
        CsrSet();
        // A click outside the list leaves no row selected.
        PavQdr *rows = static_cast<PavQdr *>(rfc->rfc.lst.container);
        for (PavQdrEmt *e = rows ? rows->head : nullptr; e; e = e->next)
            e->flags &= ~kLstSel;
        if (WinFndOptTst(kFndOptOpn))
            LstUpdAllCb(window);
        return front;
    }
    const SInt16 id = SInt16(GetControlReference(control));
    // The frames and the scroll bar have reference value 0, the same as the words' label, so the
    // index alone proves nothing. The pointer must match as well.
    const bool own = id >= 0 && id < kFndCtlCnt && rfc->ctl[id] == control;
    if (control == rfc->rfc.lst.vScroll || (!own && (part == kControlPageUpPart || part == kControlPageDownPart ||
                                                     part == kControlIndicatorPart || part == kControlUpButtonPart ||
                                                     part == kControlDownButtonPart))) {
        LstScl(rfc->rfc.lst.vScroll, where, part, false);
        return false;
    }
    if (!own)
        return false;
    if (part == kControlMenuPart || part == kControlLabelPart) {
        // The automatic action lets the popup button run its own menu while it is tracked. A
        // result of 0 means nothing was chosen, and Pop is skipped.
        if (TrackControl(control, where, kControlActionAuto))
            Pop(window, rfc, id);
    } else if (id == kFndCtlDt1 || id == kFndCtlDt2) {
        // The date controls need the modifiers, which TrackControl does not take. Btn follows
        // whatever part was hit, to take the focus out of the text fields.
        HandleControlClick(control, where, modifiers, kControlActionAuto);
        Btn(window, rfc, id);
    } else if (TrackControl(control, where, nullptr)) {
        // Reached only if the mouse was released inside the control; dragging off it cancels the
        // click.
        Btn(window, rfc, id);
    }
    // A date control keeps the keyboard focus after a click. Going from one to a control that is
    // not a date gives it up; going from one date to the other does not.
    if (id != rfc->lstCtl && (rfc->lstCtl == kFndCtlDt1 || rfc->lstCtl == kFndCtlDt2) && id != kFndCtlDt1 &&
        id != kFndCtlDt2)
        (void)ClearKeyboardFocus(window);  // always answers noErr
    rfc->lstCtl = id;
    WinFndCtlHil(window);
    return false;
}

// Declared ahead because Cls needs the definition, while the definition's initializer names Cls.
extern const TolWinDef kFndWin;

void Cls(WindowRef window)
{
    if (!TolWinCls(kFndWin, window))
        return;
    // Looked up after the close, since WinFndRls deletes this menu when the window owned it. Then
    // there is none to refill.
    if (MenuRef labels = GetMenuHandle(kFndMnuLbl))
        MnuRstLblPop(labels);
}

void Grw(WindowRef window, Point start)
{
    Rect limits{};
    QDScreenBounds(&limits);
    const bool open = WinFndOptTst(kFndOptOpn);
    // GrowWindow reads this rectangle as limits: top and left are the least height and width,
    // bottom and right the greatest. Folded, the height has only 68 to 69 to move in, so in effect
    // only the width changes.
    Rect size{SInt16(open ? kFndHgtOpn : kFndHgtCls), kFndWidMin, SInt16(open ? limits.bottom : kFndHgtCls + 1),
              limits.right};
    const long grown = GrowWindow(window, start, &size);
    if (!grown)
        return;
    // The low word is the width and the high word the height: 0x01000190 means 400 wide and 256
    // high. A result of 0, handled above, means the size did not change.
    SizeWindow(window, SInt16(grown & 0xFFFF), SInt16((grown >> 16) & 0xFFFF), true);
    WinFndRsz(window);
}

void Csr(WindowRef window)
{
    WinFndRfc *rfc = WinFndGet(window);
    if (!rfc)
        return;
    Point mouse;
    // GetMouse answers in the coordinates of the current port, so the window's port is set first.
    SetPortWindowPort(window);
    GetMouse(&mouse);
    if (WinFndWeeCsr(window, mouse))
        return;
    Rect checks = rfc->rfc.lst.rect;
    // The check marks' column is the first 20 pixels of the list; only there does the cursor
    // change.
    checks.right = SInt16(checks.left + 20);
    if (WinFndOptTst(kFndOptOpn) && PtInRect(mouse, &checks))
        CsrSetAlt(kFndCsrChk);
    else
        InitCursor();
}

Boolean MnuSel(WindowRef window, UInt32 command, std::uintptr_t)
{
    if (command == kMnuCmdCls) {
        Cls(window);
        return true;
    }
    return WinFndMnuEdt(window, command);
}

void Slt(WinRfc *rfc)
{
    WinRfc &r = *rfc;
    LstNavTreSet(r.lst);
    r.lst.updateAll = WinFndMbxUpd;
    r.lst.drawRow = WinFndMbxDrwEmt;
    r.update = Upd;
    r.content = Con;
    r.activate = Act;
    r.close = Cls;
    r.grow = Grw;
    r.relayout = WinFndRsz;
    r.idle = WinFndIdl;
    r.key = WinFndKey;
    r.cursor = Csr;
    r.openRow = WinFndMbxFlgSet;
    r.menu = MnuSel;
}

// The record size is that of WinFndRfc, because WinFndNew and WinFndGet cast the record of this
// definition to that type.
const TolWinDef kFndWin = {kWinKndFnd, sizeof(WinFndRfc), kWindowGrowDocumentProc, Slt, Cls, FleFndRscRed,
                           FleFndRscWrt, nullptr, WinFndRls, nullptr, false, nullptr, nullptr};

bool PlcOk(const Rect &saved)
{
    Rect screen{};
    QDScreenBounds(&screen);
    // On a 1024 by 768 screen the left may be at most 1006 and the top at most 748, so a corner
    // stays within reach. A size below 364 by 68 is refused too, and WinFndNew then uses its
    // default place.
    return saved.left <= screen.right - 18 && saved.top <= screen.bottom - 20 &&
           saved.right - saved.left >= kFndWidMin && saved.bottom - saved.top >= kFndHgtCls;
}

}  // namespace

// ---------------------------------------------------------------- the window's calls

WinFndRfc *WinFndGet(WindowRef window)
{
    return reinterpret_cast<WinFndRfc *>(TolWinRfc(window, kFndWin));
}

WindowRef WinFndFnd(Boolean front) { return TolWinFnd(kWinKndFnd, front); }

void WinFndWinOpn() { (void)TolWinOpn(kWinKndFnd, WinFndNew); }  // a failure has been shown

WindowRef WinFndNew()
{
    auto *rfc = static_cast<WinFndRfc *>(TolWinRfcNew(kFndWin));
    if (!rfc)
        return nullptr;
    rfc->focus = kFndFldNon;
    // No control has index -1, so the first click finds no earlier date control to take the focus
    // from.
    rfc->lstCtl = -1;
    TolWinPlc place = TolWinPlcRed(kFndWin);
    place.saved = place.saved && PlcOk(place.bounds);
    Rect &bounds = place.bounds;
    if (!place.saved)
        bounds = Box(9, 47, kFndWidMin, kFndHgtCls);
    // The height follows the mailbox area's state.
    if (!WinFndOptTst(kFndOptOpn))
        bounds.bottom = SInt16(bounds.top + kFndHgtCls);
    else if (bounds.bottom - bounds.top < kFndHgtOpn)
        bounds.bottom = SInt16(bounds.top + kFndHgtOpn);
    Str255 title;
    StrGetIdx(title, kFndTxtLst, 1);
    WindowRef window = TolWinNew(kFndWin, place, title, rfc);
    if (!window)
        return nullptr;
    // A brush it does not know leaves the background as it was.
    (void)SetThemeBackground(kThemeBrushUtilityWindowBackgroundActive, 32, true);
    // Runs before the setup calls because CtlInt places its controls from these rectangles.
    ClcPar(window, rfc, true);
    if (!WinFndOptTst(kFndOptOpn))
        rfc->mbxRct.bottom = kFndHgtOpn;
    if (const SInt16 err = WinFndMbxInt(window))
        return TolWinFal(kFndWin, window, err);
    if (const SInt16 err = CtlInt(window, rfc))
        return TolWinFal(kFndWin, window, err);
    if (const SInt16 err = WinFndWeeInt(window))
        return TolWinFal(kFndWin, window, err);
    WinCtlAdjScl(window);
    // Must follow CtlInt, which makes the bar and attaches its long range.
    CtlLngSetVal(rfc->rfc.lst.vScroll, place.scroll);
    LstInt(window);
    WinFndMbxMnuAdj(window, 1);
    // The second layout is needed: now the Find button exists and ClcPar can measure it, and
    // ShowAll makes the controls visible that were created hidden.
    WinFndRsz(window);
    WinFndWeeFcs(window, kFndFldWrd);
    return window;
}

void WinFndRsz(WindowRef window)
{
    WinFndRfc *rfc = WinFndGet(window);
    if (!rfc)
        return;
    ClcPar(window, rfc, false);
    CtlAdj(window, rfc);
    WinFndWeeAdj(window);
    // Must follow CtlAdj, because Place leaves each control it moves hidden.
    ShowAll(rfc);
    LstInt(window);
    Rect w;
    GetWindowPortBounds(window, &w);
    (void)InvalWindowRect(window, &w);  // fails only for a null window or rectangle
    WinFndCtlHil(window);
}

void WinFndCtlHil(WindowRef window)
{
    WinFndRfc *rfc = WinFndGet(window);
    if (!rfc)
        return;
    ControlRef root = nullptr;
    (void)GetRootControl(window, &root);  // fails only for a window without controls
    const Boolean active = IsWindowHilited(window);
    if (!active) {
        // Dimming the root dims what is embedded in it. The values set in the other branch wait
        // until the window is active again.
        CtlHil(root, kControlInactivePart);
    } else {
        // The root is enabled first and single controls are dimmed afterwards, so that their own
        // states are the last ones set.
        CtlHil(root, 0);
        const SInt16 tri = WinFndOptTst(kFndOptOpn) ? kLstTriExp : kLstTriClp;
        // The control's value is the number of its icon. Minimum and maximum are set to the same
        // number so that the old range cannot hold the new value back.
        SetControlMinimum(rfc->ctl[kFndCtlTri], tri);
        SetControlMaximum(rfc->ctl[kFndCtlTri], tri);
        SetControlValue(rfc->ctl[kFndCtlTri], tri);
        SetControlValue(rfc->ctl[kFndCtlMlt], WinFndOptTst(kFndOptMlt) ? 1 : 0);
        SetControlValue(rfc->ctl[kFndCtlHdr], WinFndOptTst(kFndOptNoHdr) ? 0 : 1);
        SetControlValue(rfc->ctl[kFndCtlBdy], WinFndOptTst(kFndOptNoBdy) ? 0 : 1);
        SetControlValue(rfc->ctl[kFndCtlCas], WinFndOptTst(kFndOptCas) ? 1 : 0);
        // Judged now rather than by the menus' last pass: no job runs.
        CtlAct(rfc->ctl[kFndCtlFnd], Boolean(WinPgsModGetSys() == 0));
        const bool multi = WinFndExeMlt();
        CtlAct(rfc->ctl[kFndCtlSet], Boolean(multi));
        CtlAct(rfc->rfc.lst.vScroll, Boolean(multi));
        const SInt16 time = GetControlValue(rfc->ctl[kFndCtlTim]);
        // The first date is usable from kFndTimBef upwards, except at 32767; the second only for
        // kFndTimBet, which needs two dates.
        CtlAct(rfc->ctl[kFndCtlDt1], Boolean(time >= kFndTimBef && time != 32767));
        CtlAct(rfc->ctl[kFndCtlDt2], Boolean(time == kFndTimBet));
        CtlAct(rfc->ctl[kFndCtlHnm], Boolean(GetControlValue(rfc->ctl[kFndCtlHon]) != 0));
        CtlAct(rfc->ctl[kFndCtlLbl], Boolean(GetControlValue(rfc->ctl[kFndCtlLon]) != 0));
    }
    SetPortWindowPort(window);
    for (ControlRef c : rfc->ctl)
        if (c && IsControlVisible(c))
            Draw1Control(c);
    WinFndWeeUpd(window);
    if (WinFndOptTst(kFndOptOpn))
        LstUpdAllCb(window);
}

void WinFndRls(WindowRef window)
{
    WinFndWeeFre(window);
    if (WinFndRfc *rfc = WinFndGet(window)) {
        CtlLngDet(rfc->rfc.lst.vScroll);
        // Cleared so that later layout calls find no bar; SclAdj and ShowAll both skip a null one.
        rfc->rfc.lst.vScroll = nullptr;
    }
    WinFndMbxFre(window);
    // The window's own menus go with it (the label popup is shared).
    for (SInt16 id : {kFndMnuSet, kFndMnuTim, kFndMnuHdr, labelsOwned ? kFndMnuLbl : SInt16(0)})
        if (MenuRef menu = id ? GetMenuHandle(id) : nullptr) {
            // Taken out of the menu list before it is disposed of, so the list never holds a menu
            // that is gone.
            DeleteMenu(id);
            DisposeMenu(menu);
        }
    // The next window decides afresh. A flag left set would make it release a label popup it did
    // not make.
    labelsOwned = false;
}

void WinFndHokIns()
{
    global_fnd_hok.opn = WinFndWinOpn;
    global_fnd_hok.exeFre = WinFndExeFre;
}
