/*
 * Lets list rows be dragged to a new position and lets text be dropped on the same window. One
 * pair of handlers serves both kinds of drag. WinNicDrgHdr determines the kind when a drag enters
 * the window and stores it in the list's record; the later tracking messages and WinNicRcvHdr
 * choose their path by that stored flavor, so the enter message has to come first.
 */
#include "tool_windows/nickname_drag.h"

#include "foundation/error_codes.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/list_menus.h"
#include "store/nicknames.h"
#include "store/store_reports.h"
#include "tool_windows/nickname_panes.h"
#include "tool_windows/nickname_window.h"
#include "tool_windows/tool_list_frame.h"
#include "views/list_drag_feedback.h"
#include "views/list_view.h"

namespace {

constexpr FlavorType kNicFlvTxt = kDragFlavorTypeText;

const TolLstDef &NicDef() { return *TolLstDefGet(kWinKndNic); }

}  // namespace

SInt16 WinNicDrgIns(WindowRef window) { return TolLstDrgIns(window, WinNicDrgHdr, WinNicRcvHdr); }

SInt16 WinNicDrgRmv(WindowRef window) { return TolLstDrgRmv(window, WinNicDrgHdr, WinNicRcvHdr); }

// Starts a drag of the selected row; without a selection it returns 0 and nothing starts.
SInt16 WinNicDrgBgn(WindowRef window, Point start)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc || !rfc->selEmt)
        return 0;
    const auto *n = static_cast<const Nic *>(rfc->selEmt->data);
    // With the list's top at 40, rows 16 high and a scroll value of 3, row 5 starts at 40 + (5 -
    // 3) * 16 = 72.
    const SInt16 top =
        SInt16(rfc->rfc.lst.rect.top + (rfc->selRow - WinGetSclVal(window)) * WinGetHgt(window));
    Rect name, icon;
    TolLstNamRct(window, NicDef(), n->name, &name);
    OffsetRect(&name, rfc->rfc.lst.rect.left, top);
    LstIcnRct(&icon, window, rfc->selRow);
    return TolLstDrgBgn(window, NicDef(), rfc->selEmt, rfc->rfc.lst.container, name, icon, start, nullptr);
}

OSErr WinNicDrgHdr(DragTrackingMessage message, WindowRef window, void *, DragRef drag)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc)
        return noErr;
    WinLst &lst = rfc->rfc.lst;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    switch (message) {
    case kDragTrackingEnterHandler:
        // Clears what an earlier drag left behind; an insertRow of -2 stands for no insertion
        // line.
        lst.autoScrollTick = UInt32(-1);
        lst.dragShown = 0;
        lst.insertRow = -2;
        rfc->drgPan = nullptr;
        rfc->drgPanTick = 0;
        break;
    case kDragTrackingEnterWindow: {
        SInt16 err = 0;
        lst.dragFlavor = TolLstDrgFlv(drag, NicDef(), &err);
        lst.dragAccepted = lst.dragFlavor != 0;
        if (err)
            DlgInfNew(kDlgInfKndCau, err, nullptr);
        break;
    }
    case kDragTrackingInWindow:
        if (lst.dragFlavor == NicDef().flavor) {
            DrgHdrScl(window);
            DrgHdrSel(window);
        } else if (lst.dragFlavor == kNicFlvTxt) {
            WinNicDrgHdrWee(window, drag);
        }
        break;
    case kDragTrackingLeaveWindow:
        if (lst.dragFlavor == NicDef().flavor) {
            // The line routine is called only while a line is shown, and the flag is cleared right
            // after, so it is not called twice for one line.
            if (lst.dragShown)
                DrgHdrDrwLin(window, lst.insertRow);
            lst.dragShown = 0;
            lst.insertRow = -2;
        } else if (lst.dragFlavor == kNicFlvTxt) {
            WinNicDrgHdrWeeLve(window, drag);
        }
        break;
    default: break;
    }
    SetPort(saved);
    return noErr;
}

OSErr WinNicRcvHdr(WindowRef window, void *, DragRef drag)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc || !global_nic)
        return dragNotAcceptedErr;
    WinLst &lst = rfc->rfc.lst;
    lst.autoScrollTick = 0;
    HideDragHilite(drag);
    UInt16 items = 0;
    // Only the success of the call matters; the number of items is not used.
    if (CountDragItems(drag, &items) != noErr)
        return dragNotAcceptedErr;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    // Stays a refusal unless a row really moves or the text routine gives its own answer.
    OSErr result = dragNotAcceptedErr;
    if (lst.dragFlavor == kNicFlvTxt) {
        result = WinNicRcvHdrWee(window, drag);
    } else if (lst.dragAccepted) {
        // Only a row of this list moves, whatever address the drag names.
        PavLst *list = global_nic->list;
        const SInt32 count = SInt32(PavLstCnt(list));
        PavLstEmt *dragged = TolLstDrgEmt(drag, NicDef(), list);
        const SInt32 row = TolLstMov(list, dragged, TolLstDrgRow(window, drag, count));
        // A negative row means nothing was moved, so the selection and the display stay as they
        // were.
        if (row >= 0) {
            if (lst.dragShown)
                DrgHdrDrwLin(window, lst.insertRow);
            lst.dragShown = 0;
            rfc->selEmt = nullptr;  // the panes were stored when the row was pressed
            // Selects the row at its new place before the scroll bar and the list are set up again
            // and drawn.
            WinNicSel(window, row);
            WinCtlAdjScl(window);
            LstInt(window);
            WinNicUpd(window);
            WinNicDrt();
            MnuRstNic();
            result = noErr;
        }
    }
    SetPort(saved);
    return result;
}
