/*
 * Runs drags over the mailbox window, from building the drag to changing the mailbox tree or
 * moving messages. The tracking handler notes the drag's flavor in the window record when the drag
 * enters, then uses it to choose between an insertion line and a moving selection. A mailbox drop
 * works out its target again from the mouse, edits the tree and then brings the parents' tables
 * into line. A message drop goes ahead only on the row that tracking left selected. The helpers
 * use local coordinates, so both handlers make the window's port current first.
 */
#include "mailbox_windows/mailbox_drag.h"

#include <cstring>

#include "foundation/error_codes.h"
#include "mailbox_windows/mailbox_name_field.h"
#include "mailbox_windows/mailbox_rows.h"
#include "mailbox_windows/mailbox_selection.h"
#include "mailbox_windows/mailbox_window.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/services/sound.h"
#include "shell/job_stand_ins.h"
#include "shell/mailbox_menus.h"
#include "shell/progress_window.h"
#include "shell/window_globals.h"
#include "shell/window_hooks.h"
#include "store/store_reports.h"
#include "store/toc_lookups.h"
#include "views/list_drag_feedback.h"
#include "views/list_view.h"

namespace {

// Where the mouse points during a mailbox drag.
struct MbxDrgTgt {
    SInt32 row = -1;           // the row (after the half-row rule)
    // The element at that row (row -1: the first one) and its level: the new
    // parent on a row, else the mailbox the dropped one is put after.
    PavQdr *level = nullptr;
    PavQdrEmt *element = nullptr;
    PavQdrEmt *hovered = nullptr;  // the element under the mouse
    bool onRow = false;        // on another mailbox's icon or name
    bool onSelf = false;       // on the dragged mailbox's row
};

// The element at an absolute row among the shown rows, with its level.
PavQdrEmt *WinMbxEmtAt(SInt32 row, PavQdr **level)
{
    *level = global_mbx ? global_mbx->perm : nullptr;
    PavQdrEmt *e = *level ? PavQdrGetHed(*level) : nullptr;
    // The level moves along with the element, so at the end it is the one holding the result. A
    // row of 0 or less gives the first element, and a row past the end gives null.
    for (SInt32 i = 0; e && i < row; i++)
        PavQdrGetNxtEmt(level, &e, 0);
    return e;
}

// GlobalToLocal converts for the current port, so the caller must have set the port to the window
// whose rows are being tested.
Point WinMbxDrgMse(DragRef drag)
{
    Point mouse{0, 0}, pinned{0, 0};
    (void)GetDragMouse(drag, &mouse, &pinned);  // fails only for a drag that is already gone
    GlobalToLocal(&mouse);
    return mouse;
}

MbxDrgTgt WinMbxDrgSelMbx(WindowRef window, DragRef drag)
{
    MbxDrgTgt t;
    const WinMbxRfc *rfc = WinMbxGet(window);
    const WinLst &lst = rfc->rfc.lst;
    const Point p = WinMbxDrgMse(drag);
    t.row = LstClkRow(window, p);
    // A point below the last row counts as the last row. In an empty list this gives -1, no
    // element is found, and callers stop on the null element.
    if (t.row > lst.rowCount - 1)
        t.row = lst.rowCount - 1;
    t.element = WinMbxEmtAt(t.row < 0 ? 0 : t.row, &t.level);
    // Kept apart from element because the half-row rule below may step element back a row, while
    // the marking belongs to the row really under the mouse.
    t.hovered = t.element;
    if (!t.element)
        return t;
    // The drag starts from the selected element, so the selection identifies the dragged mailbox
    // here. Its own row skips the icon, name and half-row tests.
    if (t.element == rfc->selEmt) {
        t.onSelf = true;
    } else if (t.row >= 0) {
        Rect icon{}, name{};
        WinMbxLstEmtRct(window, nullptr, &icon, &name, t.row);
        t.onRow = PtInRect(p, &icon) || PtInRect(p, &name);
    }
    if (!t.onSelf && !t.onRow) {
        // With the list top at 26, rows 20 high, scroll 3 and the mouse in row 5, the middle is 26
        // + 2.5 * 20 = 76. A mouse at 70 gives row 4 and the line below it; at 80 it stays row 5.
        const double middle =
            lst.rect.top + (double(t.row - WinGetSclVal(window)) + 0.5) * double(WinGetHgt(window));
        // Above the middle the gap is the one above the row: the line is
        // drawn below the row before, and the drop follows that row's mailbox.
        if (p.v < middle && t.row > 0)
            t.element = WinMbxEmtAt(--t.row, &t.level);
        else if (p.v < middle)
            t.row--;  // above the first row: no line shows, the first mailbox is followed
    }
    return t;
}

// Draws every row with the hovered mailbox marked for the moment.
void WinMbxDrgDrwMrk(WindowRef window, const MbxDrgTgt &t)
{
    // The target must have an element, as hovered is null otherwise; the caller checks this. The
    // selected byte is changed just for the drawing and then put back, so the real selection does
    // not move.
    Mbx *hovered = static_cast<Mbx *>(t.hovered->data);
    const UInt8 kept = hovered->selected;
    hovered->selected = (t.onRow || t.onSelf) ? 1 : 0;
    LstUpdAllCb(window);
    hovered->selected = kept;
}

// Compares the new target with the one stored by the last call, so a mouse resting on the same
// target draws nothing. A change to or from a row's icon or name repaints the rows; a move from
// gap to gap touches just the two lines.
void WinMbxDrgHdrSelMbx(WindowRef window, DragRef drag)
{
    WinLst &lst = WinMbxGet(window)->rfc.lst;
    const MbxDrgTgt t = WinMbxDrgSelMbx(window, drag);
    if (!t.element)
        return;
    const bool before = lst.dragOnRow != 0;
    const bool changed = t.row != lst.insertRow;
    const bool redraw = before != t.onRow || (before && t.onRow && changed);
    const bool moveLine = !t.onRow && (before || changed);
    if (redraw)
        WinMbxDrgDrwMrk(window, t);
    if (moveLine) {
        // Drawing the line a second time erases it. Going from the gap below row 2 to the one
        // below row 3 inverts 2, then 3. After a repaint, or when the last target was a row, there
        // is no old line, and inverting one would leave a stray bar.
        if (!redraw && !before && lst.insertRow != kMbxInsNon)
            WinMbxLstDrwOlyInsLin(window, lst.insertRow);
        WinMbxLstDrwOlyInsLin(window, t.row);
    }
    lst.dragOnRow = t.onRow ? 1 : 0;
    lst.insertRow = t.row;
}

// Redraws one page row straight into the window.
void WinMbxLstDrwOlyCts(WindowRef window, SInt32 pageRow)
{
    const WinLst &lst = WinMbxGet(window)->rfc.lst;
    // Page rows count from the top of the shown part: with scroll 10, page row 2 is absolute row
    // 12. A row scrolled out of view is skipped, so callers may pass old rows unchecked.
    if (pageRow < 0 || pageRow >= lst.shownRows)
        return;
    PavQdr *level = nullptr;
    PavQdrEmt *e = WinMbxEmtAt(WinGetSclVal(window) + pageRow, &level);
    if (e)
        LstUpdOneCb(window, level, e, pageRow);
}

// True while at least one of the three class bits is set. A message drop then beeps and moves
// nothing; mailbox drops do not ask.
bool WinMbxDrgMovBlk() { return (WinPgsModGetSys() & (kPgsModClsA | kPgsModClsB | kPgsModClsC)) != 0; }

// Makes the selection follow the mouse: it sits on the row that would take the messages and is
// cleared when no row would. The drop handler later compares its row with this selection.
void WinMbxDrgHdrSelSmr(WindowRef window, DragRef drag)
{
    WinMbxRfc *rfc = WinMbxGet(window);
    const Point p = WinMbxDrgMse(drag);
    const SInt32 row = LstClkRow(window, p);
    const Mbx *mbx = row >= 0 && row < rfc->rfc.lst.rowCount ? WinMbxLstFndMbxBct(window, row) : nullptr;
    bool target = false;
    // The mailbox the messages come from is never a target, and the mouse must also be on the name
    // or icon, not just somewhere in the row.
    if (mbx && mbx->id != rfc->drgSrcMbx && WinMbxDrgTakesSmr(mbx, rfc->drgSrcMbx)) {
        Rect name{};
        WinMbxLstEmtRct(window, nullptr, nullptr, &name, row);
        // The region belongs to this function and is disposed of after the test; it may be null,
        // and then the name alone decides.
        RgnHandle icon = WinMbxLstEmtIcnRgn(window, row);
        target = PtInRect(p, &name) || (icon && PtInRgn(p, icon));
        if (icon)
            DisposeRgn(icon);
    }
    const SInt32 scroll = WinGetSclVal(window);
    if (target && row != rfc->selRow) {
        // The old row is kept because clearing the selection loses it, and that row must be
        // redrawn unselected before the new one is marked.
        const SInt32 old = rfc->selRow;
        WinMbxSel(window, -1);
        if (old >= 0)
            WinMbxLstDrwOlyCts(window, old - scroll);
        WinMbxSel(window, row);
        WinMbxLstDrwOlyCts(window, row - scroll);
        DrgHdrHilPstScl(window);
    } else if (!target && rfc->selRow >= 0) {
        const SInt32 old = rfc->selRow;
        WinMbxSel(window, -1);
        WinMbxLstDrwOlyCts(window, old - scroll);
        DrgHdrHilPstScl(window);
    }
}

// The flavors of the drag; 0 or kErrDragItem.
[[nodiscard]] SInt16 WinMbxDrgHdr_Int(WindowRef window, DragRef drag)
{
    WinMbxRfc *rfc = WinMbxGet(window);
    WinLst &lst = rfc->rfc.lst;
    // Cleared first, so that a drag without a known flavor does not inherit the kind of the one
    // before. If several known flavors turn up, the last one counts.
    lst.dragFlavor = 0;
    UInt16 items = 0;
    SInt16 err = 0;
    if (CountDragItems(drag, &items) != noErr)
        err = kErrDragItem;
    for (UInt16 i = 1; !err && i <= items; i++) {
        DragItemRef item = 0;
        UInt16 flavors = 0;
        if (GetDragItemReferenceNumber(drag, i, &item) != noErr ||
            CountDragItemFlavors(drag, item, &flavors) != noErr) {
            err = kErrDragItem;
            break;
        }
        for (UInt16 f = 1; f <= flavors; f++) {
            FlavorType type = 0;
            if (GetFlavorType(drag, item, f, &type) != noErr) {
                err = kErrDragItem;
                break;
            }
            if (type == kMbxFlvMbx) {
                lst.dragFlavor = kMbxFlvMbx;
            } else if (type == kMbxFlvSmr) {
                lst.dragFlavor = kMbxFlvSmr;
                // For messages the item reference is the sending folder window itself, which leads
                // to the source mailbox's id.
                rfc->drgSrcMbx = WinFolHokGetMbxIdd(reinterpret_cast<WindowRef>(item));
            }
        }
    }
    lst.dragAccepted = lst.dragFlavor != 0;
    return err;
}

// The sub-mailbox row of the moved mailbox leaves its old parent's table
// and joins the new parent's (at the head; a new row when it had none).  A
// row with no new parent is freed.
void WinMbxRcvHdrMbx_sync_toc(PavQdr *oldLevel, PavQdrEmt *moved, Mbx *newParent)
{
    Mbx *mbx = static_cast<Mbx *>(moved->data);
    // Carries the row from the old table to the new one. Between the two steps no table owns it,
    // so it must end up either inserted or freed.
    PavQdrEmt *row = nullptr;
    // A level without a parent element is the top level, which has no table listing its mailboxes
    // as rows.
    if (oldLevel && oldLevel->parentElement) {
        Mbx *oldParent = static_cast<Mbx *>(oldLevel->parentElement->data);
        if (Toc *toc = FleTocFndBid(oldParent)) {
            PavQdr *level = nullptr;
            FleTocSmrFndMbx(&level, &row, toc, mbx);
            if (row) {
                FleTocTreChg(toc);
                PavQdrDel(level, row, nullptr);
                if (toc->count)
                    toc->count--;
                // The table's selected count must match the flags of its rows, so a selected row
                // takes its share along and adds it to the new table.
                if ((row->flags & kTocEmtSelected) && toc->selected)
                    toc->selected--;
                toc->dirty = 1;
                if (WindowRef w = WinFolHokFnd(oldParent))
                    WinFolHokLstClc(w);
            }
        }
    }
    // Null both for a move to the top level and when the new parent's table is not found.
    Toc *toc = newParent ? FleTocFndBid(newParent) : nullptr;
    if (!toc) {
        if (row)
            FleTocSmrFreQdrEmt(row);
        return;
    }
    FleTocTreChg(toc);
    if (row) {
        // The row goes in at the head. For a move among siblings it leaves and rejoins the same
        // table, so a count of 5 goes to 4 and back to 5.
        PavQdrInsAft(toc->tree, nullptr, row);
        toc->count++;
        if (row->flags & kTocEmtSelected)
            toc->selected++;
        toc->dirty = 1;
    } else if (TocSmr *smr = FleTocSmrNewMbx(mbx)) {
        // When the insertion fails, the new summary still belongs to this function and is freed
        // here.
        if (FleTocCat(toc, smr, 0) != 0)
            FleTocSmrFre(smr);
    }
    if (WindowRef w = WinFolHokFnd(newParent))
        WinFolHokLstClc(w);
}

// Makes every check before the first change, so a refused drop leaves the tree as it was. Then it
// moves the element, recounts the rows, selects the moved mailbox and updates the parents' tables.
bool WinMbxRcvHdrMbx(WindowRef window, DragRef drag, DragItemRef item)
{
    WinMbxRfc *rfc = WinMbxGet(window);
    const MbxDrgTgt t = WinMbxDrgSelMbx(window, drag);
    if (!t.element)
        return false;
    PavQdrEmt *dragged = nullptr;
    Size size = 0;
    // The flavor's data is a single element pointer, so any other size is refused.
    if (GetFlavorDataSize(drag, item, kMbxFlvMbx, &size) != noErr || size != sizeof dragged ||
        GetFlavorData(drag, item, kMbxFlvMbx, &dragged, &size, 0) != noErr)
        return false;
    // Only an element of the tree counts, whatever the flavor names.
    PavQdr *oldLevel = global_mbx->perm;
    PavQdrEmt *found = PavQdrGetHed(oldLevel);
    // Compares pointers through the whole tree, closed levels included, without reading through
    // the dragged pointer. When it is found, oldLevel is the level that holds it.
    while (found && found != dragged)
        PavQdrGetNxtEmt(&oldLevel, &found, 1);
    if (!found || dragged == t.element)
        return false;
    Mbx *target = static_cast<Mbx *>(t.element->data);
    // The mailbox already follows the target, so the drop would change nothing.
    if (!t.onRow && dragged->prev == t.element)
        return false;
    // Only the Inbox and mailboxes with ids up to kMbxIdnUsrMax may become parents.
    if (t.onRow && target->id != kMbxIdnInbox && target->id > kMbxIdnUsrMax) {
        SysBeep(1);
        return false;
    }
    // A mailbox cannot go into its own branch: once unlinked, the branch would hang from itself
    // and be lost to the tree.
    if (PavQdrIssPrtChd(dragged, t.level)) {
        SysBeep(1);
        return false;
    }
    Mbx *moved = static_cast<Mbx *>(dragged->data);
    PavQdrDel(oldLevel, dragged, nullptr);
    Mbx *newParent = nullptr;
    if (t.onRow) {
        PavQdrInsChd(t.level, t.element, dragged);
        // Opens the new parent, so that the moved mailbox is among the shown rows.
        if (t.element->child)
            t.element->child->expanded = 1;
        newParent = target;
    } else {
        PavQdrInsAft(t.level, t.element, dragged);
        if (t.level->parentElement)
            newParent = static_cast<Mbx *>(t.level->parentElement->data);
    }
    moved->parent = newParent ? newParent->id : UInt16(kMbxIdnTop);
    // The move may have opened a level or hidden rows, so the count is renewed before the
    // selection and layout that depend on it.
    rfc->rfc.lst.rowCount = SInt32(PavQdrCnt(global_mbx->perm, 0));
    const long index = FleMbxFndRowBid(moved->id);
    WinMbxSel(window, index > 0 ? SInt32(index) : index == 0 ? t.row : -1);
    WinMbxPgw(window);
    LstInt(window);
    MnuRstMbx();
    global_mbx->dirty = 1;
    WinMbxRcvHdrMbx_sync_toc(oldLevel, dragged, newParent);
    return true;
}

bool WinMbxRcvHdrSmr(WindowRef window, DragRef drag, DragItemRef item)
{
    WinMbxRfc *rfc = WinMbxGet(window);
    const SInt32 row = LstClkRow(window, WinMbxDrgMse(drag));
    Mbx *target = row >= 0 && row < rfc->rfc.lst.rowCount ? WinMbxLstFndMbxBct(window, row) : nullptr;
    if (!target)
        return false;
    if (WinMbxDrgMovBlk()) {
        SysBeep(1);
        return false;
    }
    const auto sender = reinterpret_cast<WindowRef>(item);
    const UInt16 source = WinFolHokGetMbxIdd(sender);
    // The row must still be the one tracking selected, and the rules are checked again for this
    // drop, since tracking may have seen an earlier mouse position.
    if (row != rfc->selRow || !source || source == target->id || !WinMbxDrgTakesSmr(target, source))
        return false;
    Toc *destination = FleTocFndBid(target);
    Mbx *sourceMbx = FleMbxFndBid(source, nullptr, nullptr);
    Toc *from = sourceMbx ? FleTocFndBid(sourceMbx) : nullptr;
    if (!destination || !from)
        return false;
    // Drafts take their own route because they turn into ordinary messages on the way. The drop
    // counts as accepted once either call has been made.
    if (source == kMbxIdnDraft)
        CmdDrfTooNmlRun(destination, nullptr);
    else
        WinFolHokLstTra(0, from, destination, 0, nullptr, nullptr);
    return true;
}

// The line is off the screen once the drag leaves or drops.
void WinMbxDrgLinOff(WindowRef window)
{
    WinLst &lst = WinMbxGet(window)->rfc.lst;
    // A second drawing in hilite mode removes the line. When the last target was a row there is no
    // line on the screen to remove.
    if (lst.insertRow != kMbxInsNon && !lst.dragOnRow)
        WinMbxLstDrwOlyInsLin(window, lst.insertRow);
    // The next drag starts with no line noted, so it will not try to erase one.
    lst.insertRow = kMbxInsNon;
    lst.dragOnRow = 0;
}

}  // namespace

bool WinMbxDrgTakesSmr(const Mbx *target, UInt16 source)
{
    if (!target)
        return false;
    switch (target->id) {
    case kMbxIdnUnread:
    case kMbxIdnJustRcvd:
    case kMbxIdnDraft:
    case kMbxIdnEntire: return false;
    // Decided before the id range below, and without the Draft window condition: Trash takes
    // drafts even while that window is closed.
    case kMbxIdnTrash: return true;
    default: break;
    }
    if (target->id != kMbxIdnInbox && target->id > kMbxIdnUsrMax)
        return false;
    return source != kMbxIdnDraft || WinFolHokFnd(FleMbxFndBid(kMbxIdnDraft, nullptr, nullptr)) != nullptr;
}

// Drawing the same row twice restores the screen, so callers must pair each drawing with an
// erasing one or a repaint.
void WinMbxLstDrwOlyInsLin(WindowRef window, SInt32 row)
{
    WinMbxRfc *rfc = WinMbxGet(window);
    if (!rfc || row == kMbxInsNon)
        return;
    const WinLst &lst = rfc->rfc.lst;
    PavQdr *level = nullptr;
    if (!WinMbxEmtAt(row < 0 ? 0 : row, &level))
        return;
    // With the list top at 26, rows 20 high and scroll 0, row 2 gives 26 + 3 * 20 = 86, and the
    // bar covers 82 to 85. Row -1 gives 26, so the bar lies above the list and is clipped away.
    const SInt16 bottom = SInt16(lst.rect.top + (row - WinGetSclVal(window) + 1) * WinGetHgt(window));
    Rect port;
    GetWindowPortBounds(window, &port);
    // The left edge moves 16 pixels per level, which shows the depth the mailbox would be dropped
    // at.
    Rect bar{SInt16(bottom - 4), SInt16(16 * PavQdrGetLvl(level) + 16), SInt16(bottom - 1), SInt16(port.right - 15)};
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    RgnHandle clip = NewRgn();
    GetClip(clip);
    ClipRect(&lst.rect);
    // Hilite mode swaps the background and highlight colors, so painting twice cancels out.
    // PenNormal must follow, or later drawing in this port would swap colors too.
    PenMode(hilite);
    PaintRect(&bar);
    PenNormal();
    SetClip(clip);
    DisposeRgn(clip);
    SetPort(saved);
}

SInt16 WinMbxDrgIns(WindowRef window)
{
    if (InstallTrackingHandler(WinMbxDrgHdr, window, nullptr) != noErr)
        return kErrDragInstall;
    // If the second handler fails, the first is taken out again, so the window never keeps just
    // one of the pair.
    if (InstallReceiveHandler(WinMbxRcvHdr, window, nullptr) != noErr) {
        (void)RemoveTrackingHandler(WinMbxDrgHdr, window);  // a handler not installed has nothing to remove
        return kErrDragInstall;
    }
    if (WinMbxRfc *rfc = WinMbxGet(window))
        rfc->rfc.lst.insertRow = kMbxInsNon;
    return 0;
}

SInt16 WinMbxDrgRmv(WindowRef window)
{
    // Both removals are tried even if the first fails; one failure is enough for the error.
    const OSErr a = RemoveTrackingHandler(WinMbxDrgHdr, window);
    const OSErr b = RemoveReceiveHandler(WinMbxRcvHdr, window);
    return a || b ? kErrDragRemove : 0;
}

SInt16 WinMbxDrgBgn(WindowRef window, Point globalMouse)
{
    WinMbxRfc *rfc = WinMbxGet(window);
    // Nothing selected means nothing to drag, which is not an error.
    if (!rfc || !rfc->selEmt || rfc->selRow < 0)
        return 0;
    InitCursor();
    DragRef drag = nullptr;
    PavQdrEmt *element = rfc->selEmt;
    const auto item = reinterpret_cast<DragItemRef>(element);
    // The flavor carries a bare pointer, which has meaning only inside this program;
    // flavorSenderOnly keeps it from other applications.
    if (NewDrag(&drag) != noErr ||
        AddDragItemFlavor(drag, item, kMbxFlvMbx, &element, sizeof element, flavorSenderOnly) != noErr) {
        if (drag)
            (void)DisposeDrag(drag);  // fails only for a drag that is already gone
        return kErrDragItem;
    }
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    Rect name{};
    WinMbxLstEmtRct(window, nullptr, nullptr, &name, rfc->selRow);
    RgnHandle image = WinMbxLstEmtIcnRgn(window, rfc->selRow);
    if (!image)
        image = NewRgn();
    RgnHandle nameRgn = NewRgn();
    RectRgn(nameRgn, &name);
    UnionRgn(image, nameRgn, image);
    RgnHandle outline = NewRgn();
    CopyRgn(image, outline);
    // nameRgn now serves as scratch: the image region shrunk by one pixel and taken out of the
    // full shape leaves a one-pixel frame as the outline.
    CopyRgn(image, nameRgn);
    InsetRgn(nameRgn, 1, 1);
    DiffRgn(outline, nameRgn, outline);
    GWorldPtr world = nullptr;
    DrgDrwImg(window, &world, image, rfc->selLvl, element, WinMbxLstDrwEmt);
    Point origin{0, 0};
    // TrackDrag expects the outline in global coordinates, so it is shifted by the global position
    // of the port's origin.
    LocalToGlobal(&origin);
    OffsetRgn(outline, origin.h, origin.v);
    if (world)
        // Without an image the drag shows its outline.
        (void)SetDragImage(drag, GetGWorldPixMap(world), image, Point{0, 0}, kDragRegionAndImage);
    // TrackDrag wants the event that began the drag, so a mouse-down is built from the given
    // point, with the other fields zero.
    EventRecord event{};
    event.what = mouseDown;
    event.where = globalMouse;
    (void)TrackDrag(drag, &event, outline);  // a drag dropped nowhere (userCanceledErr) is nothing to report
    (void)DisposeDrag(drag);  // fails only for a drag that is already gone
    // The image and regions are let go only now, because the drag uses them until TrackDrag
    // returns.
    if (world)
        DisposeGWorld(world);
    DisposeRgn(image);
    DisposeRgn(nameRgn);
    DisposeRgn(outline);
    SetPort(saved);
    return 0;
}

OSErr WinMbxDrgHdr(DragTrackingMessage message, WindowRef window, void *, DragRef drag)
{
    WinMbxRfc *rfc = WinMbxGet(window);
    if (!rfc)
        return noErr;
    WinLst &lst = rfc->rfc.lst;
    GrafPtr saved;
    // The handler is called with whatever port happens to be current, so that port is saved here
    // and put back at the end.
    GetPort(&saved);
    SetPortWindowPort(window);
    switch (message) {
    case kDragTrackingEnterHandler:
        // This value marks a drag under way and must be set before the name field closes:
        // WinMbxTedCls reads it and beeps for a refused name instead of opening an alert.
        lst.autoScrollTick = UInt32(-1);
        WinMbxTedCls(window);
        LstUpdAllCb(window);
        break;
    case kDragTrackingEnterWindow:
        // Finds out the flavor that the in-window messages below depend on.
        if (SInt16 err = WinMbxDrgHdr_Int(window, drag))
            DlgInfNew(kWinKndCau, err, nullptr);
        break;
    case kDragTrackingInWindow:
        DrgHdrScl(window);
        if (lst.dragFlavor == kMbxFlvSmr)
            WinMbxDrgHdrSelSmr(window, drag);
        else if (lst.dragFlavor == kMbxFlvMbx)
            WinMbxDrgHdrSelMbx(window, drag);
        break;
    case kDragTrackingLeaveWindow:
        if (lst.dragShown)
            DrgHdrHilHid(window, drag);
        // Must run while insertRow still names the drawn line, as it erases that line and then
        // forgets it.
        WinMbxDrgLinOff(window);
        lst.dragShown = 0;
        lst.autoScrollTick = 0;
        break;
    default: break;
    }
    SetPort(saved);
    return noErr;
}

OSErr WinMbxRcvHdr(WindowRef window, void *, DragRef drag)
{
    WinMbxRfc *rfc = WinMbxGet(window);
    if (!rfc || !global_mbx)
        return dragNotAcceptedErr;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    WinLst &lst = rfc->rfc.lst;
    // Ends the mark set on entering, so a refused name brings an alert again.
    lst.autoScrollTick = 0;
    (void)HideDragHilite(drag);  // fails only for a drag that is already gone
    bool accepted = false;
    UInt16 items = 0;
    bool mailbox = false;
    if (CountDragItems(drag, &items) == noErr) {
        for (UInt16 i = 1; i <= items; i++) {
            DragItemRef item = 0;
            UInt16 flavors = 0;
            if (GetDragItemReferenceNumber(drag, i, &item) != noErr ||
                CountDragItemFlavors(drag, item, &flavors) != noErr)
                break;
            for (UInt16 f = 1; f <= flavors; f++) {
                FlavorType type = 0;
                if (GetFlavorType(drag, item, f, &type) != noErr)
                    break;
                if (type == kMbxFlvMbx) {
                    mailbox = true;
                    // Each known flavor overwrites the result, so the last one handled decides
                    // what is reported.
                    accepted = WinMbxRcvHdrMbx(window, drag, item);
                } else if (type == kMbxFlvSmr) {
                    accepted = WinMbxRcvHdrSmr(window, drag, item);
                }
            }
        }
    }
    // Done for a refused mailbox drop as well: the repaint removes the insertion line, and the
    // line state is reset to match.
    if (mailbox) {
        rfc->rfc.lst.rowCount = SInt32(PavQdrCnt(global_mbx->perm, 0));
        lst.insertRow = kMbxInsNon;
        lst.dragOnRow = 0;
        WinMbxUpd(window);
    }
    SetPort(saved);
    return accepted ? OSErr(noErr) : OSErr(dragNotAcceptedErr);
}
