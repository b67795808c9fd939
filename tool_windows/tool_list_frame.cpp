/*
 * Runs the common frame of the list windows that have a row in kTolLstDefs: a strip of controls, a
 * scroll bar, row drawing, keyboard selection and reordering by drag. What differs between the
 * windows comes from their TolLstDef row and from the TolLstOps callbacks, which add, copy,
 * delete, select or take in dropped text. Scroll position and drag state live in the window's
 * WinLst. A row drag starts in TolLstDrgBgn, is followed by TolLstDrgHdr, which notes what the
 * drag carries, and ends in TolLstRcvHdr, which relies on those notes and relinks the list through
 * TolLstMov. The controls must have been made by TolLstCtlNew before the scroll bar can be placed
 * or keys can scroll.
 */
#include "tool_windows/tool_list_frame.h"

#include "foundation/error_codes.h"
#include "foundation/small_utils.h"
#include "platform/events/events.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/system/bits.h"
#include "shell/global_records.h"
#include "shell/question_dialogs.h"
#include "shell/scroll_values.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_base.h"
#include "store/preferences.h"
#include "store/store_reports.h"
#include "views/control_routines.h"
#include "views/icon_plotting.h"
#include "views/list_drag_feedback.h"
#include "views/list_scrolling.h"
#include "views/list_view.h"

namespace {

constexpr SInt16 kTolHedHgt = 26;
// Strip controls start at 2, so they span 2 to 22 and stay inside the header, which ends at 26.
constexpr SInt16 kTolBtnHgt = 20;
constexpr SInt16 kTolCfmStr = 305, kTolCfmItm = 4;  // the check box's title
constexpr SInt16 kTolAskItm = 6;                     // the question before deleting
constexpr SInt16 kTolHilOn = 0, kTolHilOff = 254;

// Looked up by window kind. A window using this frame needs a row here, because TolLstWinNew,
// TolLstConBtn and the drag handlers dereference the result of TolLstDefGet without testing it.
const TolLstDef kTolLstDefs[] = {
    {kWinKndSig, 133, 1, 4, 5, 6, 219, kPrfB_AskSig, FOUR_CHAR_CODE("Csig"), 24, 5},
    {kWinKndFil, 134, 1, 21, 22, 23, 206, kPrfB_AskFil, FOUR_CHAR_CODE("Cfil"), 26, 18},
    {kWinKndNic, 141, 1, 6, 7, 8, 226, kPrfB_AskNic, FOUR_CHAR_CODE("Nick"), 24, 0},
};

}  // namespace

// Makes the control invisible, so the caller decides when it appears. With a container, a control
// that cannot be embedded is disposed of again, so the result is either fully placed or NULL. A
// NULL title becomes an empty string.
ControlRef TolLstCtlMak(WindowRef window, ControlRef container, Rect r, ConstStr255Param title, SInt16 value,
                        SInt16 minimum, SInt16 maximum, SInt16 proc, SInt16 reference)
{
    static const unsigned char kNone[] = {0};
    ControlRef c = NewControl(window, &r, title ? title : kNone, false, value, minimum, maximum, proc, reference);
    if (c && container && EmbedControl(c, container) != noErr) {
        DisposeControl(c);
        return nullptr;
    }
    return c;
}

// StringWidth measures in the current port's font, so the port is switched to font 1 at size 9 for
// the measurement and its own font and size are put back afterwards. A port must be current.
SInt16 TolLstTtlWid(ConstStr255Param title)
{
    CGrafPtr port;
    GetPort(&port);
    const SInt16 font = GetPortTextFont(port), size = GetPortTextSize(port);
    TextFont(1);
    TextSize(9);
    const SInt16 width = StringWidth(title);
    TextFont(font);
    TextSize(size);
    return width;
}

const TolLstDef *TolLstDefGet(SInt16 kind)
{
    for (const TolLstDef &d : kTolLstDefs)
        if (d.kind == kind)
            return &d;
    return nullptr;
}

void TolLstStr(Str255 out, const TolLstDef &def, SInt16 item) { StrGetIdx(out, def.strLst, item); }

// The record is read as a WinRfc, so it must be one or begin with one. The list is attached only
// once the window exists.
WindowRef TolLstWinNew(const TolLstOps &ops, TolWinPlc &place, void *record)
{
    const TolLstDef &def = *TolLstDefGet(ops.win->kind);
    Str255 title;
    TolLstStr(title, def, def.ttlItm);
    WindowRef window = TolWinNew(*ops.win, place, title, record);
    if (window)
        static_cast<WinRfc *>(record)->lst.container = ops.list();
    return window;
}

namespace {

// The title of a strip control and its rectangle after the one before it
// (whose right edge is `left`).
Rect TolLstCtlRct(const TolLstDef &def, SInt16 id, SInt16 left, Str255 title)
{
    // Indexed by id - kTolCtlNew, so the ids for new, duplicate and delete must stay consecutive
    // and in this order.
    const SInt16 items[] = {def.newItm, def.dupItm, def.delItm};
    if (id == kTolCtlCfm)
        StrGetIdx(title, kTolCfmStr, kTolCfmItm);
    else
        TolLstStr(title, def, items[id - kTolCtlNew]);
    // The extra width leaves room for the icon or the check box beside the title. For a first
    // button at left 2 with a title 30 wide, the width is 30 + 40 = 70 and the right edge 72; the
    // callers then start the next control at 75.
    const SInt16 width = SInt16(TolLstTtlWid(title) + (id == kTolCtlNew || id == kTolCtlCfm ? 40 : 20));
    if (id == kTolCtlCfm)
        left++;  // the check box stands a pixel further off
    return Rect{2, left, SInt16(2 + kTolBtnHgt), SInt16(left + width)};
}

}  // namespace

// Walks the strip with the same rectangles as TolLstCtlNew, so the width matches the controls
// really made. The result lies 9 pixels past the check box's right edge: the usual gap of 3 and a
// margin of 6.
SInt16 TolLstCtlWid(const TolLstDef &def)
{
    SInt16 left = 2;
    for (SInt16 id = kTolCtlNew; id <= kTolCtlCfm; id++) {
        Str255 title;
        left = SInt16(TolLstCtlRct(def, id, left, title).right + 3);
    }
    return SInt16(left + 6);
}

ControlRef TolLstSclNew(WindowRef window, ControlRef root, Rect r, ConstStr255Param title)
{
    ControlRef bar = TolLstCtlMak(window, root, r, title, 0, 0, 0, scrollBarProc, 0);
    // The long-value data must be attached here, since the list code reads and sets this bar
    // through the CtlLng routines; a bar without it is given up.
    if (bar && CtlLngAta(bar) != noErr) {
        DisposeControl(bar);
        return nullptr;
    }
    return bar;
}

void TolLstSclAdj(WindowRef window)
{
    WinLst *lst = LstGet(window);
    ControlRef bar = lst ? lst->vScroll : nullptr;
    if (!bar)
        return;
    const Rect &l = lst->rect;
    // The bar stands at the list's right edge, 16 wide, and reaches one pixel beyond it above and
    // below. A list of top 27, bottom 147 and right 200 gives a bar from 26 to 148, between 200
    // and 216.
    const Rect want{SInt16(l.top - 1), l.right, SInt16(l.bottom + 1), SInt16(l.right + 16)};
    Rect now;
    GetControlBounds(bar, &now);
    if (!EqualRect(&now, &want)) {
        // Hidden while it is sized and moved, so that no half-changed bar is drawn. One that was
        // hidden before stays hidden.
        const Boolean shown = IsControlVisible(bar);
        HideControl(bar);
        SizeControl(bar, SInt16(want.right - want.left), SInt16(want.bottom - want.top));
        MoveControl(bar, want.left, want.top);
        (void)InvalWindowRect(window, &now);  // fails only for a null window or rectangle
        if (shown)
            ShowControl(bar);
    }
    // Also needed when the bar has not moved, as the list's length may have changed while its
    // rectangle did not.
    WinCtlAdjScl(window);
}

// Fills ctl by control id and returns 0 or kErrMemory. After a failure the controls already made
// stay in the window, which disposes of them when it is itself disposed of. The window needs its
// WinLst by then, because the scroll bar is kept there and not in ctl.
SInt16 TolLstCtlNew(WindowRef window, const TolLstDef &def, ControlRef ctl[kTolCtlCnt], Rect bar)
{
    // A window can have only one root control, so an existing one is used before a new one is
    // created.
    if (!ctl[kTolCtlRot] && GetRootControl(window, &ctl[kTolCtlRot]) != noErr &&
        CreateRootControl(window, &ctl[kTolCtlRot]) != noErr)
        return kErrMemory;
    Rect port;
    GetWindowPortBounds(window, &port);
    ctl[kTolCtlHed] = TolLstCtlMak(window, ctl[kTolCtlRot], Rect{-1, -1, kTolHedHgt, SInt16(port.right + 1)}, nullptr,
                                   0, 0, 0, kControlWindowHeaderProc, kTolCtlHed);
    if (!ctl[kTolCtlHed])
        return kErrMemory;
    SInt16 left = 2;
    for (SInt16 id = kTolCtlNew; id <= kTolCtlCfm; id++) {
        Str255 title;
        const Rect r = TolLstCtlRct(def, id, left, title);
        ControlRef c =
            id == kTolCtlCfm
                ? TolLstCtlMak(window, ctl[kTolCtlRot], r, title,
                               BitTst(global_prf->bits_b, def.askBit) ? 1 : 0, 0, 1, kControlCheckBoxProc, id)
                : TolLstCtlMak(window, ctl[kTolCtlRot], r, title, 0,
                               id == kTolCtlNew ? kControlContentIconSuiteRes : 0, id == kTolCtlNew ? def.newIcn : 0,
                               kControlBevelButtonSmallBevelProc, id);
        // For a bevel button the minimum and maximum passed above are the content type and the
        // icon's resource id, not a value range. The check box starts from the preference bit.
        if (!c)
            return kErrMemory;
        ctl[id] = c;
        CtlFntSet(c, 9);
        if (id == kTolCtlNew) {
            // Fails only for a control that is not a bevel button.
            (void)SetBevelButtonGraphicAlignment(c, kControlBevelButtonAlignSysDirection, 0, 0);
            // Fails only for a control that is not a bevel button.
            (void)SetBevelButtonTextPlacement(c, kControlBevelButtonPlaceToRightOfGraphic);
        }
        left = SInt16(r.right + 3);
    }
    WinLst *lst = LstGet(window);
    if (!lst)
        return kErrMemory;
    lst->vScroll = TolLstSclNew(window, ctl[kTolCtlRot], bar, nullptr);
    return lst->vScroll ? 0 : kErrMemory;
}

void TolLstCtlAdjHed(WindowRef window, ControlRef header)
{
    if (!header)
        return;
    Rect port, now;
    GetWindowPortBounds(window, &port);
    GetControlBounds(header, &now);
    const Rect want{-1, -1, kTolHedHgt, SInt16(port.right + 1)};
    if (EqualRect(&now, &want))
        return;
    HideControl(header);
    SizeControl(header, SInt16(want.right - want.left), SInt16(want.bottom - want.top));
    MoveControl(header, want.left, want.top);
}

// Strip, scroll bar, new button and check box follow the window's active state alone. Duplicate
// also needs a selection, and delete needs a selection that may be deleted.
void TolLstCtlHil(WindowRef window, ControlRef ctl[kTolCtlCnt], Boolean active, Boolean selected,
                  Boolean deletable)
{
    const SInt16 on = active ? kTolHilOn : kTolHilOff;
    if (const WinLst *lst = LstGet(window))
        CtlHil(lst->vScroll, on);
    CtlHil(ctl[kTolCtlHed], on);
    CtlHil(ctl[kTolCtlNew], on);
    CtlHil(ctl[kTolCtlCfm], on);
    CtlHil(ctl[kTolCtlDup], active && selected ? kTolHilOn : kTolHilOff);
    CtlHil(ctl[kTolCtlDel], active && selected && deletable ? kTolHilOn : kTolHilOff);
}

// Tracks a click and carries out the control's action. Returns the id of the strip control used,
// or 0 when the mouse was released outside it or the control is not one of the strip's four.
SInt16 TolLstConBtn(ControlRef control, Point where, const TolLstOps &ops)
{
    const TolLstDef &def = *TolLstDefGet(ops.win->kind);
    if (!control || !TrackControl(control, where, nullptr))
        return 0;
    const auto id = SInt16(GetControlReference(control));
    if (id == kTolCtlCfm) {
        // This kind of check box does not change its own value, so the opposite value is worked
        // out here, shown, and passed on for the preference bit.
        const SInt16 value = GetControlValue(control) ? 0 : 1;
        SetControlValue(control, value);
        PavBitTgl(global_prf->bits_b, def.askBit, UInt8(value));
    }
    // Window and id are both taken before the callback runs, so nothing has to be read from the
    // control afterwards.
    WindowRef window = GetControlOwner(control);
    switch (id) {
    case kTolCtlNew: ops.add(window); break;
    case kTolCtlDup: ops.dup(window); break;
    case kTolCtlDel: ops.del(window); break;
    default: break;
    }
    return id >= kTolCtlNew && id <= kTolCtlCfm ? id : 0;
}

// True means go ahead with the deletion. With the preference bit off, no question is put.
Boolean TolLstAsk(const TolLstDef &def)
{
    if (!BitTst(global_prf->bits_b, def.askBit))
        return true;
    Str255 question;
    StrGetIdx(question, kDlgAskStrLst, kTolAskItm);
    // Starts as no, so a dialog that sets no answer does not delete anything.
    UInt8 yes = 0;
    DlgAsk(&yes, question, nullptr, nullptr, nullptr);
    return yes != 0;
}

// Draws in row coordinates, with the row's top left corner at 0,0, so the port's origin must
// already be set to the row. Leaves the port in the list font with a black foreground.
void TolLstDrwRow(WindowRef window, const TolLstDef &def, SInt16 icon, Boolean selected, ConstStr255Param name,
                  Rect *nameRct, SInt16 lineRight)
{
    const Boolean active = IsWindowHilited(window);
    const SInt16 rowHeight = WinGetHgt(window);
    ForeColor(blackColor);
    Rect iconRct;
    LstIcnClc(window, &iconRct, nullptr);
    IconTransformType transform = selected ? kTransformSelected : kTransformNone;
    if (!active)
        transform = IconTransformType(transform | kTransformDisabled);
    (void)VwsPltIcnID(&iconRct, kAlignNone, transform, icon);  // best-effort drawing

    Rect r;
    TolLstNamRct(window, def, name, &r);
    if (nameRct)
        *nameRct = r;
    // Valid only after TolLstNamRct, which has just set the list font in the port.
    FontInfo info;
    GetFontInfo(&info);
    const SInt16 lineHeight = SInt16(info.ascent + info.descent);
    if (selected) {
        PaintRect(&r);
        ForeColor(whiteColor);
    } else {
        EraseRect(&r);
    }
    // Centres the text on the row. With ascent 9, descent 3 and a row of 24, the baseline is 6 +
    // 12 - 3 = 15, which is the text's top of 6 plus its ascent. The 2 undoes the sideways inset
    // of the name rectangle.
    MoveTo(SInt16(r.left + 2), SInt16(lineHeight / 2 + rowHeight / 2 - info.descent));
    DrawString(name);
    RGBForeColor(&global_col->col[active ? 3 : 7]);
    MoveTo(0, SInt16(rowHeight - 1));
    LineTo(lineRight, SInt16(rowHeight - 1));
    ForeColor(blackColor);
}

// Gives the rectangle in row coordinates and leaves the list font set in the current port, which
// TolLstDrwRow depends on when it draws the name.
void TolLstNamRct(WindowRef window, const TolLstDef &def, ConstStr255Param name, Rect *nameRct)
{
    const FntGbl *font = global_fnt[kFntApp];
    TextFont(font->font);
    TextSize(font->size);
    FontInfo info;
    GetFontInfo(&info);
    const SInt16 lineHeight = SInt16(info.ascent + info.descent);
    Rect r;
    r.top = SInt16((WinGetHgt(window) - lineHeight) / 2);
    r.left = def.nameLeft;
    r.right = SInt16(r.left + StringWidth(name));
    r.bottom = SInt16(r.top + lineHeight);
    // Widens the box around the text. A name 50 wide at nameLeft 24 ends up spanning 22 to 76.
    InsetRect(&r, -2, -1);
    *nameRct = r;
}

void TolLstRowNamRct(WindowRef window, const TolLstDef &def, ConstStr255Param name, SInt32 row, Rect *nameRct)
{
    TolLstNamRct(window, def, name, nameRct);
    const WinLst *lst = LstGet(window);
    if (!lst)
        return;
    // Moves the box from row to window coordinates. With the list's top at 27, rows of 24 and the
    // list scrolled to row 3, row 5 moves down by 27 + 2 * 24 = 75. A row scrolled off above lands
    // above the list.
    OffsetRect(nameRct, lst->rect.left, SInt16(lst->rect.top + (row - WinGetSclVal(window)) * WinGetHgt(window)));
}

// A saved place is refused when its left edge is within 18 pixels of the usable screen's right
// side, its top within 20 of the bottom, or its height below the minimum. On a screen 1024 wide, a
// left edge of 1006 still passes.
Boolean TolLstPlcOk(const Rect &saved, SInt16 minHeight)
{
    Rect screen;
    WinScrUsb(&screen);
    return saved.left <= screen.right - 18 && saved.top <= screen.bottom - 20 &&
           saved.bottom - saved.top >= minHeight;
}

Rect TolLstPlcDft(SInt16 width, SInt16 height)
{
    return Rect{kTolLstPlcTop, kTolLstPlcLft, SInt16(kTolLstPlcTop + height), SInt16(kTolLstPlcLft + width)};
}

// Scrolls to the bar's maximum, so the scroll range must already count a newly added row.
void TolLstEnd(WindowRef window)
{
    if (WinLst *lst = LstGet(window))
        CtlLngSetVal(lst->vScroll, CtlLngGetMax(lst->vScroll));
    LstInt(window);
}

// The count is the one before the deletion. Deleting row 2 of 5 keeps 2, where the following row
// has moved up; deleting row 4 of 5 gives 3; deleting the sole row gives -1, no selection.
SInt32 TolLstDelNxt(SInt32 selected, SInt32 count) { return selected == count - 1 ? selected - 1 : selected; }

// Characters 30 and 31 are the up and down arrows, 9 is Tab, and 0x200 is the Shift bit. With
// nothing selected, up gives the first row and down the last. The arrows stop at the ends, while
// Tab wraps round. Other characters leave the selection alone.
SInt32 TolLstKeyRow(SInt16 character, UInt16 modifiers, SInt32 selected, SInt32 count)
{
    if (count <= 0)
        return selected;
    const SInt32 last = count - 1;
    if (character == 9) {
        const bool back = (modifiers & 0x200) != 0;
        // Wrapping is done by dropping the selection, which makes the next line choose the
        // opposite arrow. With 5 rows, Tab on row 4 becomes -1, then up, giving row 0; Shift-Tab
        // on row 0 becomes -1, then down, giving row 4.
        if (selected == (back ? 0 : last))
            selected = -1;
        character = back ? (selected < 0 ? 31 : 30) : (selected < 0 ? 30 : 31);
    }
    if (character == 30)
        return selected < 0 ? 0 : (selected > 0 ? selected - 1 : selected);
    if (character == 31)
        return selected < 0 ? last : (selected < last ? selected + 1 : selected);
    return selected;
}

void TolLstKey(WindowRef window, const TolLstOps &ops, SInt16 character, UInt16 modifiers, SInt32 selected,
               SInt32 count)
{
    WinLst *lst = LstGet(window);
    if (!lst || count <= 0)
        return;
    const SInt32 row = TolLstKeyRow(character, modifiers, selected, count);
    // Selects before the scroll position is read, so a callback that scrolls the list is taken
    // into account.
    ops.select(window, row);
    ControlRef bar = lst->vScroll;
    const SInt32 top = WinGetSclVal(window);
    // The new row may be far from the visible ones here, so the list jumps to its start or end.
    // Otherwise the selection moved by at most one row, and a single scroll step is enough: with
    // top 3 and 5 rows shown, rows 3 to 7 are visible and row 8 scrolls.
    if (selected < 0 || row == 0 || row == count - 1) {
        CtlLngSetVal(bar, row == 0 ? 0 : (row == count - 1 ? CtlLngGetMax(bar) : CtlLngGetVal(bar)));
        LstInt(window);
    } else if (row < top) {
        LstSclPrcPrc(window, bar, 1);
    } else if (row >= top + lst->shownRows) {
        LstSclPrcPrc(window, bar, -1);
    }
}

// Moves an element to the place just after the row it was dropped on and returns its new index, or
// -1 when nothing moves. The drop row is brought into range first, so a drop past the end means
// after the last row.
SInt32 TolLstMov(PavLst *list, const PavLstEmt *dragged, SInt32 dropRow)
{
    const SInt32 count = SInt32(PavLstCnt(list));
    if (!dragged || count == 0)
        return -1;
    SInt32 old = -1, index = 0;
    for (PavLstEmt *e = list->head; e; e = e->next, index++)
        if (e == dragged)
            old = index;
    if (old < 0)
        return -1;  // not one of ours
    if (dropRow < 0)
        dropRow = 0;
    if (dropRow >= count)
        dropRow = count - 1;
    PavLstEmt *target = nullptr;
    PavLstFndEmtBct(&list, &target, dropRow);
    // Dropped on itself or on the row just before it, the element would stay where it is.
    if (!target || target == dragged || target->next == dragged)
        return -1;
    // The same element is unlinked and linked in again, so its address does not change.
    auto *moved = const_cast<PavLstEmt *>(dragged);
    PavLstDel(list, moved, nullptr);
    PavLstInsAft(list, target, moved);
    // Taking out an earlier element shifts the target up by one. In A B C D, A dropped on row 2
    // gives B C A D and index 2; D dropped on row 0 gives A D B C and index 1.
    return old < dropRow ? dropRow : dropRow + 1;
}

// Returns the list's own element named by the drag, or NULL. The flavor's data is a pointer, which
// has meaning only inside this application, so drags from elsewhere are turned away first.
PavLstEmt *TolLstDrgEmt(DragRef drag, const TolLstDef &def, PavLst *list)
{
    DragAttributes attributes = 0;
    UInt16 items = 0;
    if (GetDragAttributes(drag, &attributes) != noErr || !(attributes & kDragInsideSenderApplication) ||
        CountDragItems(drag, &items) != noErr)
        return nullptr;
    for (UInt16 i = 1; i <= items; i++) {
        DragItemRef item = 0;
        Size size = 0;
        // The size is checked before the data is fetched, since the buffer holds exactly one
        // pointer.
        if (GetDragItemReferenceNumber(drag, i, &item) != noErr ||
            GetFlavorDataSize(drag, item, def.flavor, &size) != noErr || size != Size(sizeof(PavLstEmt *)))
            continue;
        PavLstEmt *named = nullptr;
        if (GetFlavorData(drag, item, def.flavor, &named, &size, 0) != noErr)
            continue;
        // Only the address is compared: it is never followed unless the list
        // holds it.
        for (PavLstEmt *e = list ? list->head : nullptr; e; e = e->next)
            if (e == named)
                return e;
    }
    return nullptr;
}

// Returns 0 when nothing usable is carried. The row flavor counts only inside this application,
// text from anywhere; when several match, the last one found is returned. After an error the
// result is what had been found so far.
FlavorType TolLstDrgFlv(DragRef drag, const TolLstDef &def, SInt16 *err)
{
    *err = 0;
    DragAttributes attributes = 0;
    UInt16 items = 0;
    if (GetDragAttributes(drag, &attributes) != noErr || CountDragItems(drag, &items) != noErr) {
        *err = kErrDragItem;
        return 0;
    }
    FlavorType found = 0;
    for (UInt16 i = 1; i <= items; i++) {
        DragItemRef item = 0;
        UInt16 flavors = 0;
        if (GetDragItemReferenceNumber(drag, i, &item) != noErr ||
            CountDragItemFlavors(drag, item, &flavors) != noErr) {
            *err = kErrDragItem;
            return found;
        }
        for (UInt16 f = 1; f <= flavors; f++) {
            FlavorType type = 0;
            if (GetFlavorType(drag, item, f, &type) != noErr) {
                *err = kErrDragItem;
                return found;
            }
            if ((type == def.flavor && (attributes & kDragInsideSenderApplication)) || type == kDragFlavorTypeText)
                found = type;
        }
    }
    return found;
}

// Returns a row from 0 to count - 1, with places outside the rows brought to the nearer end. An
// empty list gives 0, which TolLstMov then refuses because it checks the count itself.
SInt32 TolLstDrgRow(WindowRef window, DragRef drag, SInt32 count)
{
    Point mouse{0, 0}, pinned{0, 0};
    (void)GetDragMouse(drag, &mouse, &pinned);  // fails only for a drag that is already gone
    CGrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    // GlobalToLocal converts for the current port, so the window's port has to be set around it.
    GlobalToLocal(&mouse);
    SetPort(saved);
    SInt32 row = LstClkRow(window, mouse);
    if (row >= count)
        row = count - 1;
    return row < 0 ? 0 : row;
}

// Keeps the drag state that TolLstRcvHdr later relies on. It returns noErr even for a drag it
// cannot use; the refusal is recorded in dragAccepted and acted on at the drop.
OSErr TolLstDrgHdr(DragTrackingMessage message, WindowRef window, void *reference, DragRef drag)
{
    const TolLstOps &ops = *static_cast<const TolLstOps *>(reference);
    const TolLstDef &def = *TolLstDefGet(ops.win->kind);
    WinRfc *rfc = TolWinRfc(window, *ops.win);
    if (!rfc)
        return noErr;
    WinLst *lst = &rfc->lst;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    // Taken from the flavor noted when the drag entered the window, so these two serve the moves
    // and the leaving. The entry itself works the flavor out anew.
    const Boolean row = lst->dragFlavor == def.flavor;
    const Boolean text = lst->dragFlavor == kDragFlavorTypeText && ops.dragText;
    switch (message) {
    case kDragTrackingEnterHandler:
        lst->autoScrollTick = 0;
        lst->dragShown = 0;
        lst->insertRow = -2;
        if (ops.dragEnter)
            ops.dragEnter(window);
        break;
    case kDragTrackingEnterWindow: {
        lst->dragFlavor = 0;
        SInt16 err = 0;
        if (!ops.dragTakes || ops.dragTakes(window))
            lst->dragFlavor = TolLstDrgFlv(drag, def, &err);
        // A row of this list is taken in by every window of the frame, text only by one that
        // supplies dragText.
        lst->dragAccepted = lst->dragFlavor == def.flavor || (lst->dragFlavor != 0 && ops.dragText);
        if (err)
            DlgInfNew(kDlgInfKndCau, err, nullptr);
        if (ops.dragText)
            ops.dragText(window, message, drag);
        break;
    }
    case kDragTrackingInWindow:
        if (row) {
            DrgHdrScl(window);
            DrgHdrSel(window);
        } else if (text) {
            ops.dragText(window, message, drag);
        }
        break;
    case kDragTrackingLeaveWindow:
        if (row && lst->dragShown)
            DrgHdrDrwLin(window, lst->insertRow);
        else if (text)
            ops.dragText(window, message, drag);
        // The line state is cleared on leaving, so that a drag coming back starts without a line;
        // -2 stands for no insertion row.
        lst->dragShown = 0;
        lst->autoScrollTick = 0;
        lst->insertRow = -2;
        break;
    default: break;
    }
    SetPort(saved);
    return noErr;
}

// Depends on TolLstDrgHdr having seen the drag enter, since flavor and acceptance are read from
// the window's list record. A drop that changes nothing returns dragNotAcceptedErr, as does one on
// a window without the record or the list.
OSErr TolLstRcvHdr(WindowRef window, void *reference, DragRef drag)
{
    const TolLstOps &ops = *static_cast<const TolLstOps *>(reference);
    const TolLstDef &def = *TolLstDefGet(ops.win->kind);
    WinRfc *rfc = TolWinRfc(window, *ops.win);
    PavLst *list = ops.list();
    if (!rfc || !list)
        return dragNotAcceptedErr;
    WinLst *lst = &rfc->lst;
    lst->autoScrollTick = 0;
    (void)HideDragHilite(drag);  // fails only for a drag that is already gone
    UInt16 items = 0;
    if (!lst->dragAccepted || CountDragItems(drag, &items) != noErr)
        return dragNotAcceptedErr;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    OSErr result = dragNotAcceptedErr;
    if (lst->dragFlavor == kDragFlavorTypeText) {
        if (ops.dropText)
            result = ops.dropText(window, drag);
    } else {
        // Only a row of this list moves, whatever address the drag names.
        PavLstEmt *dragged = TolLstDrgEmt(drag, def, list);
        const SInt32 row = TolLstMov(list, dragged, TolLstDrgRow(window, drag, SInt32(PavLstCnt(list))));
        if (row >= 0) {
            // The insertion line is dealt with before the callback, while insertRow still fits
            // what is on the screen. The callback gets the element's new index, not the row it was
            // dropped on.
            if (lst->dragShown)
                DrgHdrDrwLin(window, lst->insertRow);
            lst->dragShown = 0;
            ops.moved(window, row);
            result = noErr;
        }
    }
    SetPort(saved);
    return result;
}

// Returns kErrDragItem when the drag cannot be set up, otherwise 0, also when it is dropped
// nowhere. The window's port should be current, as the name is measured in it, and the start point
// must be global, as TrackDrag expects of an event.
SInt16 TolLstDrgBgn(WindowRef window, const TolLstDef &def, PavLstEmt *element, SInt32 row, ConstStr255Param name,
                    Point start)
{
    WinLst *lst = LstGet(window);
    if (!lst || !element)
        return 0;
    Rect nameRct, iconRct;
    TolLstRowNamRct(window, def, name, row, &nameRct);
    LstIcnRct(&iconRct, window, row);
    void *container = lst->container;
    InitCursor();
    DragRef drag = nullptr;
    if (NewDrag(&drag) != noErr)
        return kErrDragItem;
    // The data is the element's address itself, which TolLstDrgEmt looks up in the list;
    // flavorSenderOnly keeps it from other applications.
    if (AddDragItemFlavor(drag, DragItemRef(element), def.flavor, &element, sizeof element, flavorSenderOnly) !=
        noErr) {
        (void)DisposeDrag(drag);  // fails only for a drag that is already gone
        return kErrDragItem;
    }
    RgnHandle shape = NewRgn();
    RgnHandle icon = NewRgn();
    RectRgn(shape, &nameRct);
    RectRgn(icon, &iconRct);
    UnionRgn(shape, icon, shape);
    GWorldPtr world = nullptr;
    DrgDrwImg(window, &world, shape, container, element, lst->drawRow);  // shape now global
    RgnHandle outline = NewRgn();
    CopyRgn(shape, outline);
    // The icon region is reused as scratch: the shape shrunk by one pixel is cut out of its copy,
    // leaving a frame one pixel wide as the outline.
    CopyRgn(shape, icon);
    InsetRgn(icon, 1, 1);
    DiffRgn(outline, icon, outline);
    if (world && global_ges->drag_images)
        // Without an image the drag shows its outline.
        (void)SetDragImage(drag, GetGWorldPixMap(world), shape, Point{0, 0}, kDragStandardTranslucency);
    EventRecord event{};
    // TrackDrag needs a mouse-down event, so one is built from the start point. It returns only
    // when the drag is over, so a drop in this application has by then gone through its receive
    // handler.
    event.what = mouseDown;
    event.where = start;
    (void)TrackDrag(drag, &event, outline);  // a drag dropped nowhere (userCanceledErr) is nothing to report
    (void)DisposeDrag(drag);  // fails only for a drag that is already gone
    // The drag image uses this world's pixels, so it must outlive TrackDrag and the drag.
    if (world)
        DisposeGWorld(world);
    DisposeRgn(outline);
    DisposeRgn(icon);
    DisposeRgn(shape);
    return 0;
}
