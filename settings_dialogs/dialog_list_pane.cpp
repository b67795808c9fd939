/*
 * Runs a scrolling list with rows that can be reordered inside a settings dialog. DlgLstNew ties a
 * user pane, a scroll bar and a PavLst to the window's WinLst and registers the dialog's
 * DlgLstDef; the callbacks receive just a control or window and find their data again through it.
 * A click goes through the definition's select and may become a drag, whose drop reorders the list
 * with DlgLstMov. After the list changes, DlgLstClc has to run before scrolling or redrawing,
 * because the row count and scroll range are kept apart from the list.
 */
#include "settings_dialogs/dialog_list_pane.h"

#include <cstring>

#include "foundation/error_codes.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/resources/icons.h"
#include "platform/services/sound.h"
#include "shell/colours.h"
#include "shell/global_records.h"
#include "shell/modal_dialogs.h"
#include "shell/scroll_values.h"
#include "store/store_reports.h"
#include "views/icon_plotting.h"
#include "views/list_clicks.h"
#include "views/list_drag_feedback.h"
#include "views/list_scrolling.h"
#include "views/list_selection.h"
#include "views/list_view.h"

namespace {

constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kBlack{0, 0, 0};
constexpr SInt16 kPanPrt = 10;  // the part a press in the list answers
constexpr SInt16 kRowWid = 256;  // width of a selected row's background

// The panes in use, by dialog kind (at most one dialog of a kind is open).
constexpr int kPanMax = 4;
// These are borrowed pointers, and DlgLstDsp does not clear them: a definition must stay valid
// after its dialog closes, since later lookups and registrations still read its kind.
const DlgLstDef *gDefs[kPanMax];

const DlgLstDef *DlgLstDefGet(WindowRef window)
{
    const SInt16 kind = WinGetKnd(window);
    for (const DlgLstDef *def : gDefs)
        if (def && def->kind == kind)
            return def;
    return nullptr;
}

void DlgLstDefPut(const DlgLstDef *def)
{
    // A kind already listed is replaced in place before a free slot is looked for, so a dialog
    // opened again does not take a second one.
    for (const DlgLstDef *&slot : gDefs)
        if (slot == def || (slot && slot->kind == def->kind)) {
            slot = def;
            return;
        }
    for (const DlgLstDef *&slot : gDefs)
        if (!slot) {
            slot = def;
            return;
        }
}

PavLst *DlgLstLst(WindowRef window)
{
    WinLst *lst = LstGet(window);
    // The cast relies on DlgLstNew having stored a PavLst as the container.
    return lst ? static_cast<PavLst *>(lst->container) : nullptr;
}

SInt32 DlgLstCnt(WindowRef window) { return SInt32(PavLstCnt(DlgLstLst(window))); }

// ---------------------------------------------------------------- the pane's routines

void DlgLstPrcDrw(ControlRef control, SInt16)
{
    WindowRef window = GetControlOwner(control);
    WinLst *lst = LstGet(window);
    if (!lst)
        return;
    Rect frame;
    GetControlBounds(control, &frame);
    // The rows are erased white; the dialog's own background colour comes
    // back afterwards, or the next erase of any other item (the tab pane's
    // margin, a field's rim) would leave a white band.
    RGBColor back;
    GetBackColor(&back);
    RGBBackColor(&kWhite);
    RGBForeColor(&kBlack);
    if (!IsWindowHilited(window)) {
        RGBColor grey = global_col ? global_col->col[5] : RGBColor{0x8000, 0x8000, 0x8000};
        RGBForeColor(&grey);
    }
    FrameRect(&frame);
    RGBForeColor(&kBlack);
    LstUpdAllCb(window);
    RGBBackColor(&back);
}

ControlPartCode DlgLstPrcHit(ControlRef control, Point where)
{
    const WinLst *lst = LstGet(GetControlOwner(control));
    return lst && PtInRect(where, &lst->rect) ? ControlPartCode(kPanPrt) : ControlPartCode(kControlNoPart);
}

// Drags the selected row: one item whose reference and data are the element.
[[nodiscard]] SInt16 DlgLstDrgBgn(WindowRef window, const DlgLstDef &def, PavLstEmt *element, Point start)
{
    InitCursor();
    DragRef drag = nullptr;
    if (NewDrag(&drag) != noErr)
        return kErrDragItem;
    // The flavor's data is the pointer itself, not the element it points to, hence the address of
    // the local variable.
    if (AddDragItemFlavor(drag, DragItemRef(element), def.flavor, &element, sizeof element, flavorSenderOnly) !=
        noErr) {
        (void)DisposeDrag(drag);  // fails only for a drag that is already gone
        return kErrDragItem;
    }
    RgnHandle rows = nullptr;
    RgnHandle outline = LstDrgRgn(window, &rows);
    GWorldPtr image = nullptr;
    if (rows)
        DrgDrwImg(window, &image, rows, DlgLstLst(window), element, def.drawRow);
    if (image && global_ges && global_ges->drag_images)
        // Without an image the drag shows its outline.
        (void)SetDragImage(drag, GetGWorldPixMap(image), rows, Point{0, 0}, kDragStandardTranslucency);
    EventRecord event{};
    event.what = mouseDown;
    event.where = start;
    (void)TrackDrag(drag, &event, outline);  // a drag dropped nowhere (userCanceledErr) is nothing to report
    (void)DisposeDrag(drag);  // fails only for a drag that is already gone
    // The image and the regions are released only after the drag that used them is gone.
    if (image)
        DisposeGWorld(image);
    if (outline)
        DisposeRgn(outline);
    if (rows)
        DisposeRgn(rows);
    return 0;
}

// A press in the list selects the row under it and, when the mouse moves
// before the button comes up, drags that row.  Never an item hit.
ControlPartCode DlgLstPrcTrk(ControlRef control, Point where, ControlActionUPP)
{
    WindowRef window = GetControlOwner(control);
    const DlgLstDef *def = DlgLstDefGet(window);
    DialogRef dialog = GetDialogFromWindow(window);
    if (!def || !dialog)
        return kControlNoPart;
    const SInt32 row = LstClkRow(window, where);
    // A press below the last row ends here and leaves the selection as it was.
    if (row < 0 || row >= DlgLstCnt(window))
        return kControlNoPart;
    // Selecting and redrawing come before the wait for movement, so a plain click takes effect at
    // once and a drag starts from a row already shown as selected.
    def->select(dialog, row);
    DlgLstUpd(dialog);
    // The press arrives in the window's coordinates, while WaitMouseMoved and the event given to
    // TrackDrag need global ones.
    Point global = where;
    LocalToGlobal(&global);
    if (!WaitMouseMoved(global))
        return kControlNoPart;
    PavLstEmt *element = nullptr;
    PavLst *list = DlgLstLst(window);
    PavLstFndEmtBct(&list, &element, row);
    if (!element || DlgLstDrgBgn(window, *def, element, global) != 0)
        SysBeep(30);
    return kControlNoPart;
}

// The scroll bar's arrows and page parts; the thumb is followed when the
// Dialog Manager reports the bar's item.
void DlgLstPrcScl(ControlRef bar, ControlPartCode part)
{
    // The Control Manager passes no part while the mouse is outside the part first pressed, so
    // scrolling pauses until it comes back.
    if (!global_win || part == kControlNoPart || part == kLstPrtThm)
        return;
    RGBColor back;
    GetBackColor(&back);
    RGBBackColor(&kWhite);
    global_win->scl_part = part;
    LstSclPrc(bar, part);
    RGBBackColor(&back);
}

// ---------------------------------------------------------------- drag handlers

void DlgLstDrgClr(WinLst &lst, SInt32 barRow)
{
    lst.dragShown = 0;
    lst.autoScrollTick = 0;
    lst.insertRow = barRow;
}

OSErr DlgLstDrgHdr(DragTrackingMessage message, WindowRef window, void *, DragRef drag)
{
    WinLst *lst = LstGet(window);
    const DlgLstDef *def = DlgLstDefGet(window);
    if (!lst || !def)
        return noErr;
    switch (message) {
    case kDragTrackingEnterHandler: DlgLstDrgClr(*lst, -2); break;
    case kDragTrackingEnterWindow:
        if (DrgHdrInt(window, drag, def->flavor) != 0)
            DlgInfNew(kDlgInfKndCau, kErrDragItem, nullptr);
        break;
    case kDragTrackingInWindow:
        // Scrolling and the insertion line follow the mouse only while dragAccepted is set; any
        // other drag passes over the list without effect.
        if (lst->dragAccepted) {
            DrgHdrScl(window);
            DrgHdrSel(window);
        }
        break;
    case kDragTrackingLeaveWindow:
        // The line has to be dealt with while insertRow still names its row, because DlgLstDrgClr
        // overwrites both the row and the flag.
        if (lst->dragAccepted && lst->dragShown)
            DrgHdrDrwLin(window, lst->insertRow);
        DlgLstDrgClr(*lst, 0);
        break;
    default: break;
    }
    return noErr;
}

// The element a drag names, taken only from a drag of this program and only
// when it is an element of the dialog's own list.
PavLstEmt *DlgLstDrgEmt(DragRef drag, DragItemRef item, FlavorType flavor, PavLst *list)
{
    Size size = 0;
    // The size must match exactly before the data is copied into a pointer variable.
    if (GetFlavorDataSize(drag, item, flavor, &size) != noErr || size != Size(sizeof(PavLstEmt *)))
        return nullptr;
    PavLstEmt *named = nullptr;
    if (GetFlavorData(drag, item, flavor, &named, &size, 0) != noErr)
        return nullptr;
    // The received address is only compared, never followed, so one that is not in the list yields
    // NULL without being read through.
    for (PavLstEmt *e = list ? list->head : nullptr; e; e = e->next)
        if (e == named)
            return e;
    return nullptr;
}

[[nodiscard]] OSErr DlgLstRcvHdr(WindowRef window, void *, DragRef drag)
{
    WinLst *lst = LstGet(window);
    const DlgLstDef *def = DlgLstDefGet(window);
    DialogRef dialog = GetDialogFromWindow(window);
    PavLst *list = DlgLstLst(window);
    (void)HideDragHilite(drag);  // fails only for a drag that is already gone
    if (!lst || !def || !dialog || !list)
        return dragNotAcceptedErr;
    if (lst->dragShown) {
        DrgHdrDrwLin(window, lst->insertRow);
        lst->dragShown = 0;
    }
    DragAttributes attributes = 0;
    UInt16 items = 0;
    if (GetDragAttributes(drag, &attributes) != noErr || !(attributes & kDragInsideSenderApplication) ||
        CountDragItems(drag, &items) != noErr)
        return dragNotAcceptedErr;
    Point mouse{0, 0}, pinned{0, 0};
    (void)GetDragMouse(drag, &mouse, &pinned);  // fails only for a drag that is already gone
    // GlobalToLocal works on the current port, so the window's port is set just for the
    // conversion.
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    GlobalToLocal(&mouse);
    SetPort(saved);
    const SInt32 count = DlgLstCnt(window);
    SInt32 target = LstClkRow(window, mouse);
    // A drop below the rows counts as one on the last: with 5 rows, row 7 becomes 4. An empty list
    // gives -1 here and 0 below, but then no dragged element can match.
    if (target >= count)
        target = count - 1;
    if (target < 0)
        target = 0;
    bool moved = false;
    for (UInt16 i = 1; i <= items; i++) {
        DragItemRef item = 0;
        if (GetDragItemReferenceNumber(drag, i, &item) != noErr)
            continue;
        const SInt32 row = DlgLstMov(list, DlgLstDrgEmt(drag, item, def->flavor, list), target);
        if (row < 0)
            continue;
        moved = true;
        // The order matters: the cached rows and the scroll range are renewed first, select then
        // gets the element's row in the new order, and only after that is the row scrolled into
        // view and drawn.
        DlgLstClc(dialog);
        def->select(dialog, row);
        DlgLstSclTo(dialog, row);
        DlgLstUpd(dialog);
        lst->dragShown = 0;
    }
    return moved ? OSErr(noErr) : OSErr(dragNotAcceptedErr);
}

ControlRef DlgLstBar(DialogRef dialog)
{
    const DlgLstDef *def = DlgLstDefGet(GetDialogWindow(dialog));
    return def ? DlgItmCtl(dialog, def->scrollItem) : nullptr;
}

}  // namespace

SInt16 DlgLstNew(DialogRef dialog, const DlgLstDef *def, PavLst *list)
{
    WindowRef window = GetDialogWindow(dialog);
    WinLst *lst = LstGet(window);
    ControlRef pane = DlgItmCtl(dialog, def->paneItem);
    ControlRef bar = DlgItmCtl(dialog, def->scrollItem);
    if (!lst || !pane || !bar)
        return kErrMemory;
    // Registered before the routines are attached, since they find the definition through the
    // window's kind.
    DlgLstDefPut(def);
    LstNavLstSet(*lst);
    lst->drawRow = def->drawRow;
    lst->container = list;
    lst->rowCount = SInt32(PavLstCnt(list));
    ControlUserPaneDrawProcPtr draw = DlgLstPrcDrw;
    ControlUserPaneHitTestProcPtr hit = DlgLstPrcHit;
    ControlUserPaneTrackingProcPtr track = DlgLstPrcTrk;
    // A tag this control's kind takes.
    (void)SetControlData(pane, kControlEntireControl, kControlUserPaneDrawProcTag, sizeof draw, &draw);
    // A tag this control's kind takes.
    (void)SetControlData(pane, kControlEntireControl, kControlUserPaneHitTestProcTag, sizeof hit, &hit);
    // A tag this control's kind takes.
    (void)SetControlData(pane, kControlEntireControl, kControlUserPaneTrackingProcTag, sizeof track, &track);
    // The bar gets its long range before vScroll is set, because the other methods take a non-null
    // vScroll as leave to use the CtlLng calls on it.
    if (CtlLngAta(bar) != noErr)
        return kErrMemory;
    SetControlAction(bar, DlgLstPrcScl);
    lst->vScroll = bar;

    // Whole rows plus the frame; the scroll bar as high as the pane.
    Rect r;
    GetControlBounds(pane, &r);
    const SInt16 h = WinGetHgt(window);
    // The 2 is the frame's top and bottom line. A pane 100 high with rows of 15 holds 98 / 15 = 6
    // rows and shrinks to 6 * 15 + 2 = 92, so the inset rectangle is exactly 90 high.
    lst->pageRows = (r.bottom - r.top - 2) / h;
    if (lst->pageRows < 1)
        lst->pageRows = 1;
    r.bottom = SInt16(r.top + lst->pageRows * h + 2);
    SizeControl(pane, SInt16(r.right - r.left), SInt16(r.bottom - r.top));
    lst->rect = r;
    InsetRect(&lst->rect, 1, 1);
    Rect b;
    GetControlBounds(bar, &b);
    SizeControl(bar, SInt16(b.right - b.left), SInt16(r.bottom - r.top));
    DlgLstClc(dialog);
    return 0;
}

void DlgLstDsp(DialogRef dialog)
{
    if (ControlRef bar = DlgLstBar(dialog)) {
        // The action goes first, so it cannot run on a bar whose range is already detached.
        // Clearing vScroll afterwards makes later calls of DlgLstSclEnd and DlgLstSclTo do
        // nothing.
        SetControlAction(bar, nullptr);
        CtlLngDet(bar);
    }
    if (WinLst *lst = LstGet(GetDialogWindow(dialog)))
        lst->vScroll = nullptr;
}

void DlgLstClc(DialogRef dialog)
{
    WindowRef window = GetDialogWindow(dialog);
    WinLst *lst = LstGet(window);
    if (!lst)
        return;
    lst->rowCount = DlgLstCnt(window);
    lst->shownRows = lst->rowCount < lst->pageRows ? lst->rowCount : lst->pageRows;
    if (ControlRef bar = lst->vScroll) {
        // The maximum is the highest possible top row: 9 rows on a page of 6 scroll up to 3, while
        // 4 rows give -2, which is raised to 0.
        const SInt32 max = lst->rowCount - lst->pageRows;
        CtlLngSetMax(bar, max > 0 ? max : 0);
        CtlViwSiz(bar, lst->pageRows);
    }
    LstInt(window);
}

void DlgLstSclEnd(DialogRef dialog)
{
    WinLst *lst = LstGet(GetDialogWindow(dialog));
    if (lst && lst->vScroll) {
        // This is the maximum DlgLstClc last computed, so after adding rows DlgLstClc has to be
        // called first.
        CtlLngSetVal(lst->vScroll, CtlLngGetMax(lst->vScroll));
        LstInt(GetDialogWindow(dialog));
    }
}

void DlgLstSclTo(DialogRef dialog, SInt32 row)
{
    WinLst *lst = LstGet(GetDialogWindow(dialog));
    if (!lst || !lst->vScroll)
        return;
    // Scrolls no further than needed. With row 2 at the top and 6 rows a page, rows 2 to 7 are in
    // view: row 9 moves the top to 9 - 6 + 1 = 4, row 1 moves it to 1, and row 5 leaves it alone.
    const SInt32 top = CtlLngGetVal(lst->vScroll);
    if (row < top)
        CtlLngSetVal(lst->vScroll, row);
    else if (row >= top + lst->pageRows)
        CtlLngSetVal(lst->vScroll, row - lst->pageRows + 1);
    LstInt(GetDialogWindow(dialog));
}

void DlgLstUpd(DialogRef dialog)
{
    const DlgLstDef *def = DlgLstDefGet(GetDialogWindow(dialog));
    ControlRef pane = def ? DlgItmCtl(dialog, def->paneItem) : nullptr;
    if (!pane || !IsControlVisible(pane))
        return;
    GrafPtr saved;
    GetPort(&saved);
    SetPortDialogPort(dialog);
    // Drawn directly, not through an update event, so the change shows at once; the port therefore
    // has to be set here.
    DlgLstPrcDrw(pane, 0);
    SetPort(saved);
}

SInt16 DlgLstDrgIns(DialogRef dialog)
{
    WindowRef window = GetDialogWindow(dialog);
    if (InstallTrackingHandler(DlgLstDrgHdr, window, nullptr) != noErr)
        return kErrDragInstall;
    // The handlers go in as a pair: when the second fails the first is taken out again, so the
    // caller has nothing to remove after an error.
    if (InstallReceiveHandler(DlgLstRcvHdr, window, nullptr) != noErr) {
        (void)RemoveTrackingHandler(DlgLstDrgHdr, window);  // a handler not installed has nothing to remove
        return kErrDragInstall;
    }
    return 0;
}

SInt16 DlgLstDrgRmv(DialogRef dialog)
{
    WindowRef window = GetDialogWindow(dialog);
    // Both removals are tried even when the first fails, and either failure is reported.
    const OSErr a = RemoveTrackingHandler(DlgLstDrgHdr, window);
    const OSErr b = RemoveReceiveHandler(DlgLstRcvHdr, window);
    return a != noErr || b != noErr ? kErrDragRemove : 0;
}

Boolean DlgLstDrwSel(WindowRef window, SInt16 width)
{
    const SInt16 h = WinGetHgt(window);
    // The row is drawn from 0, 0, so the current port must have its origin at the row's top left
    // corner.
    Rect back{0, 0, h, width};
    EraseRect(&back);
    const SInt16 depth = global_gen ? global_gen->scr_depth : 32;
    Boolean black = true;
    if (depth > 2) {
        // adMin keeps the smaller value of each component, so over a white row it gives the
        // highlight colour itself.
        RGBColor hil = ColGetHil();
        black = ColIssBlk(&hil);
        RGBForeColor(&hil);
        PenMode(adMin);
    } else {
        // At 1 or 2 bits the erased row is inverted instead, white turning black, which is why the
        // answer keeps its initial true.
        RGBForeColor(&kBlack);
        PenMode(patXor);
    }
    PaintRect(&back);
    PenMode(patCopy);
    return black;
}

void DlgLstDrwRow(WindowRef window, Boolean selected, SInt16 icon, const char *name)
{
    const bool active = IsWindowHilited(window);
    const WinLst *lst = LstGet(window);
    const SInt16 h = WinGetHgt(window);
    const SInt16 width = lst ? SInt16(lst->rect.right - lst->rect.left) : kRowWid;
    // DlgLstDrwSel paints as well as answers, and it runs only when both tests before it pass. It
    // must come before the icon and the name because it erases the row.
    const bool black = selected && active && DlgLstDrwSel(window, kRowWid);
    Rect iconRect{0, 4, 16, 20};
    // A drawing: an icon that cannot be plotted is left out.
    (void)VwsPltIcnID(&iconRect, kAlignNone, active ? kTransformNone : kTransformDisabled, icon);
    RGBColor line = global_col ? global_col->col[4] : RGBColor{0xDDDD, 0xDDDD, 0xDDDD};
    RGBForeColor(&line);
    // With rows of 15 the line lies at 14. The icon's rectangle is 16 high and reaches over it, so
    // the line is drawn after the icon.
    MoveTo(0, SInt16(h - 1));
    LineTo(SInt16(width - 1), SInt16(h - 1));
    TextFont(global_fnt[5] ? global_fnt[5]->font : 0);
    TextSize(global_fnt[5] ? global_fnt[5]->size : 12);
    TextFace(0);
    RGBColor ink = kBlack;
    if (!active)
        ink = global_col ? global_col->col[5] : RGBColor{0x8000, 0x8000, 0x8000};
    else if (black)
        ink = kWhite;
    RGBForeColor(&ink);
    FontInfo info;
    GetFontInfo(&info);
    const SInt16 half = global_fnt[5] ? global_fnt[5]->half_width : 3;
    // The pen marks the baseline; placing it one ascent down keeps the letters below the row's top
    // edge.
    MoveTo(SInt16(iconRect.right + half), info.ascent);
    // The length is capped at 255 before it is narrowed to 16 bits; a NULL name leaves the row
    // without text.
    if (name)
        DrawText(name, 0, SInt16(std::strlen(name) > 255 ? 255 : std::strlen(name)));
    RGBForeColor(&kBlack);
}

SInt32 DlgLstMov(PavLst *list, PavLstEmt *dragged, SInt32 target)
{
    const SInt32 count = SInt32(PavLstCnt(list));
    if (!dragged || count == 0)
        return -1;
    SInt32 old = -1, at = 0;
    for (PavLstEmt *e = list->head; e && old < 0; e = e->next, at++)
        if (e == dragged)
            old = at;
    if (old < 0)
        return -1;
    target = target < 0 ? 0 : target >= count ? count - 1 : target;
    PavLstEmt *after = nullptr;
    PavLst *walk = list;
    PavLstFndEmtBct(&walk, &after, target);
    // Dropping an element on itself or on the one before it would change nothing. The first case
    // must also be caught because the removal below would take away the very place to insert
    // after.
    if (!after || after == dragged || after->next == dragged)
        return -1;
    // The same element is unlinked and put back, not copied, so pointers to it, such as a dialog's
    // selected element, still hold after the move.
    PavLstDel(list, dragged, nullptr);
    PavLstInsAft(list, after, dragged);
    // In A B C D, moving A from 0 to target 2 gives B C A D: its removal shifted C up, so A stands
    // at 2. Moving D from 3 to target 0 gives A D B C, where D stands at 0 + 1 = 1.
    return old < target ? target : target + 1;
}
