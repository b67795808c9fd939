/*
 * Follows and takes drags over the signature window and starts the drag of its selected row.
 * Entering the window settles the flavor in the list record, and the later tracking messages and
 * the drop branch on that stored value instead of asking again which flavor it is. A row drop
 * reorders the list and rebuilds selection and drawing; a text drop goes to the pane's engine. The
 * insertion line is governed by dragShown and insertRow, which tracking and the drop share.
 */
#include "tool_windows/signature_drag.h"

#include "foundation/error_codes.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/list_menus.h"
#include "store/store_reports.h"
#include "tool_windows/signature_window.h"
#include "tool_windows/tool_list_frame.h"
#include "views/list_drag_feedback.h"
#include "views/list_view.h"

namespace {

const TolLstDef &SigDef() { return *TolLstDefGet(kWinKndSig); }

}  // namespace

SInt16 WinSigDrgIns(WindowRef window) { return TolLstDrgIns(window, WinSigDrgHdr, WinSigRcvHdr); }

SInt16 WinSigDrgRmv(WindowRef window) { return TolLstDrgRmv(window, WinSigDrgHdr, WinSigRcvHdr); }

SInt16 WinSigDrgBgn(WindowRef window, Point start)
{
    WinSigRfc *rfc = WinSigGet(window);
    // With no selection there is nothing to drag, and that is reported as 0, the same as a drag
    // that went well.
    if (!rfc || !rfc->selEmt)
        return 0;
    Rect name, text, icon;
    WinSigRowRct(window, rfc->selPos, &name, &text);
    LstIcnRct(&icon, window, rfc->selPos);
    return TolLstDrgBgn(window, SigDef(), rfc->selEmt, rfc->rfc.lst.container, name, icon, start, nullptr);
}

OSErr WinSigDrgHdr(DragTrackingMessage message, WindowRef window, void *, DragRef drag)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc)
        return noErr;
    WinLst &lst = rfc->rfc.lst;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    switch (message) {
    case kDragTrackingEnterHandler:
        lst.autoScrollTick = 0;
        lst.dragShown = 0;
        lst.insertRow = -2;
        break;
    case kDragTrackingEnterWindow: {
        lst.dragFlavor = 0;
        SInt16 err = 0;
        // Without a selected signature dragFlavor stays 0, so the later messages match neither
        // branch and the drop is refused.
        if (rfc->selEmt)
            lst.dragFlavor = TolLstDrgFlv(drag, SigDef(), &err);
        lst.dragAccepted = lst.dragFlavor != 0;
        if (err)
            DlgInfNew(kDlgInfKndCau, err, nullptr);
        WETrackDrag(message, drag, false, rfc->pane);
        break;
    }
    case kDragTrackingInWindow:
        if (lst.dragFlavor == SigDef().flavor) {
            DrgHdrScl(window);
            DrgHdrSel(window);
        } else if (lst.dragFlavor == kDragFlavorTypeText) {
            WETrackDrag(message, drag, false, rfc->pane);
        }
        break;
    case kDragTrackingLeaveWindow:
        if (lst.dragFlavor == SigDef().flavor) {
            if (lst.dragShown)
                DrgHdrDrwLin(window, lst.insertRow);
        } else if (lst.dragFlavor == kDragFlavorTypeText) {
            WETrackDrag(message, drag, false, rfc->pane);
        }
        lst.dragShown = 0;
        lst.autoScrollTick = 0;
        lst.insertRow = -2;
        break;
    default: break;
    }
    SetPort(saved);
    return noErr;
}

OSErr WinSigRcvHdr(WindowRef window, void *, DragRef drag)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc || !global_sig)
        return dragNotAcceptedErr;
    WinLst &lst = rfc->rfc.lst;
    lst.autoScrollTick = 0;
    HideDragHilite(drag);
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    // Refusal is the starting answer; it turns to noErr only after text went in or a row really
    // moved.
    OSErr result = dragNotAcceptedErr;
    if (lst.dragFlavor == kDragFlavorTypeText) {
        if (WEReceiveDrag(drag, false, rfc->pane) == noErr) {
            WinSigDrt();
            result = noErr;
        }
    } else if (lst.dragAccepted) {
        // Only a row of this list moves, whatever address the drag names.
        PavLst *list = global_sig->list;
        const SInt32 count = SInt32(PavLstCnt(list));
        PavLstEmt *dragged = TolLstDrgEmt(drag, SigDef(), list);
        const SInt32 row = TolLstMov(list, dragged, TolLstDrgRow(window, drag, count));
        if (row >= 0) {
            // The insertion line is dealt with before the redraw, while insertRow still fits the
            // rows on the screen.
            if (lst.dragShown)
                DrgHdrDrwLin(window, lst.insertRow);
            lst.dragShown = 0;
            // WinSigRep stores the pane's text through selEmt, not through selPos, which may no
            // longer match the order after the move.
            WinSigRep(window, row);
            WinSigLstAft(window);
            WinSigUpd(window);
            WinSigDrt();
            MnuRstSig();
            result = noErr;
        }
    }
    SetPort(saved);
    return result;
}
