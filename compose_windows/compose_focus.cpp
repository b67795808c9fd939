/*
 * Moves typing between the fields of a compose window. The window record's actFld names the field
 * that takes typing: WinWrtWegActAct sets it and activates its text-engine instance, while
 * WinWrtWegActDea deactivates that instance but leaves actFld pointing at it. A change of field
 * therefore calls WinWrtWegActDea first and WinWrtWegActAct second, as WinWrtWegClkClk does. A
 * click runs from WinWrtWegClk through WinWrtWegHit, which picks the field, and on to the engine's
 * own click handling. Keyboard order and the hand-over from a read-only title both rest on
 * isTabStop.
 */
#include "compose_windows/compose_focus.h"

#include "compose_windows/compose_fields.h"
#include "compose_windows/compose_header_names.h"
#include "compose_windows/compose_window.h"
#include "foundation/error_codes.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/date_time.h"

namespace {

WEReference fieldView(const WegEmt *e) { return e ? static_cast<WEReference>(e->view) : nullptr; }
WegEmt *elementOf(const PavLstEmt *l) { return l ? static_cast<WegEmt *>(l->data) : nullptr; }

// Once a field has an instance, the instance's length decides; before that the stored handle does,
// and no handle counts as empty. A missing field answers false, so it is not taken for an empty
// one.
bool isFieldEmpty(const WegEmt *e)
{
    if (!e)
        return false;
    if (WEReference we = fieldView(e))
        return WEGetTextLength(we) == 0;
    return !e->text || GetHandleSize(e->text) == 0;
}

// (-32768, -32768) stands for no click. A real point is held only around the WEClick call, which
// is when the click loop can read it.
Point global_clk_pnt{-32768, -32768};

// A field the keyboard stops at: no title, not the From contents.
bool isTabStop(const WegEmt *e) { return !e->isTitle && e->kind != kWegFrom; }

}  // namespace

void WinWrtWegInt_set_act(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->doc)
        return;
    WegEmt *to = FleWegFndBid(rfc->doc, kWegTo);
    WegEmt *subject = FleWegFndBid(rfc->doc, kWegSubject);
    WegEmt *target = to && isFieldEmpty(to) ? to : subject && isFieldEmpty(subject) ? subject : rfc->bdyFld;
    // With no remembered body field, the document is searched for one by kind.
    if (!target)
        target = FleWegFndBid(rfc->doc, kWegBody);
    if (target && fieldView(target))
        WinWrtWegActAct(window, target);
}

void WinWrtWegActAct(WindowRef window, WegEmt *element)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !element || !fieldView(element))
        return;
    rfc->actFld = element;
    WinWrtWegColBak(element);
    WEActivate(fieldView(element));
    // Entering the name of a header of the user's own: keep it.
    if (element->isTitle && !element->readOnly)
        WinWrtTolHedAddUsrPre(window);
}

void WinWrtWegActDea(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->actFld)
        return;
    // Leaving the name of a header of the user's own: check it.
    if (rfc->actFld->isTitle && !rfc->actFld->readOnly)
        WinWrtTolHedAddUsrPst(window);
    if (WEReference we = fieldView(rfc->actFld)) {
        WEDeactivate(we);
        // The selection collapses to its end, so a range of 3 to 8 becomes a caret at 8 and the
        // field left behind keeps no range.
        SInt32 s = 0, e = 0;
        WEGetSelection(&s, &e, we);
        WESetSelection(e, e, we);
    }
}

void WinWrtWegClkClk(WindowRef window, WegEmt *element)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !element || !fieldView(element))
        return;
    WinWrtWegColBak(rfc->actFld);
    // A click in the field that is already active skips the switch; WinWrtWegActDea would collapse
    // the selection before WEClick could work on it.
    if (!WEIsActive(fieldView(element))) {
        WinWrtWegActDea(window);
        WinWrtWegActAct(window, element);
    }
}

void WinWrtWegActAll(WindowRef window, Boolean activate)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->doc)
        return;
    for (PavLstEmt *l = rfc->doc->head; l; l = l->next) {
        WegEmt *e = elementOf(l);
        WEReference we = fieldView(e);
        if (!we)
            continue;
        if (e == rfc->actFld) {
            // The range is saved and put back around the switch. Unlike a change of field, sending
            // the window to the back must keep it, because WinWrtWegClk lets a background
            // selection be dragged.
            SInt32 s = 0, end = 0;
            WEGetSelection(&s, &end, we);
            if (activate)
                WEActivate(we);
            else
                WEDeactivate(we);
            WESetSelection(s, end, we);
        }
        if (e->isTitle) {
            LongRect v;
            WEGetViewRect(&v, we);
            Rect r;
            WELongRectToRect(&v, &r);
            (void)InvalWindowRect(window, &r);  // fails only for a null window or rectangle
        }
    }
}

WegEmt *WinWrtWegHit(WindowRef window, Point where)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->doc)
        return nullptr;
    WegEmt *hit = nullptr;
    // Backward, each hit replacing the last: the earliest field wins.
    for (PavLstEmt *l = rfc->doc->tail; l; l = l->prev) {
        WegEmt *e = elementOf(l);
        WEReference we = fieldView(e);
        if (!we)
            continue;
        LongRect v;
        WEGetViewRect(&v, we);
        Rect r;
        WELongRectToRect(&v, &r);
        // The widening lets a press just beside the text still count. A view from 100 to 300 takes
        // 96 to 303 across for the body and later kinds, but 100 to 303 for header contents.
        if (e->kind >= kWegBody) {
            r.left = SInt16(r.left - 4);
            r.right = SInt16(r.right + 4);
        } else if (!e->isTitle) {
            r.right = SInt16(r.right + 4);
        }
        if (!PtInRect(where, &r))
            continue;
        hit = e;
        // A read-only title cannot be typed in, so the press goes to the next tab stop, which
        // passes over the From contents. Without wrapping, a title with no stop after it is
        // returned itself.
        if (e->isTitle && e->readOnly)
            hit = WinWrtWegFndNxt(rfc->doc, e, false);
    }
    return hit ? hit : rfc->bdyFld;
}

Boolean WinWrtWegClk(WindowRef window, Point where, EventModifiers modifiers)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return false;
    const bool active = IsWindowHilited(window);
    WegEmt *hit = WinWrtWegHit(window, where);
    // Even with no field to click, a press in a background window is reported as used up.
    if (!hit || !fieldView(hit))
        return !active;
    if (!active) {
        // A press on the selection of a background window that moves drags
        // the selection; anything else only brings the window forward.
        SInt32 s = 0, e = 0;
        WEGetSelection(&s, &e, fieldView(hit));
        bool inSelection = false;
        if (s != e) {
            // The region belongs to the caller, so it is tested first and then disposed of on both
            // outcomes.
            RgnHandle rgn = WEGetHiliteRgn(s, e, fieldView(hit));
            inSelection = rgn && PtInRgn(where, rgn);
            if (rgn)
                DisposeRgn(rgn);
        }
        if (!inSelection)
            return true;
        Point global = where;
        // WaitMouseMoved compares against the pointer in global coordinates, while WEClick below
        // still needs the local point, hence the copy.
        LocalToGlobal(&global);
        if (!WaitMouseMoved(global))
            return true;
    } else {
        WinWrtWegClkClk(window, hit);
    }
    global_clk_pnt = where;
    WEClick(where, modifiers, TickCount(), fieldView(hit));
    global_clk_pnt = Point{-32768, -32768};
    return false;
}

Point WinWrtWegClkPnt() { return global_clk_pnt; }
void WinWrtWegClkPntClr() { global_clk_pnt = Point{-32768, -32768}; }

WegEmt *WinWrtWegFndNxt(const Weg *doc, const WegEmt *element, Boolean wrap)
{
    if (!doc || !element)
        return nullptr;
    PavLstEmt *at = FleWegFndLstEmtBwg(doc, element);
    if (!at)
        return nullptr;
    // The loop has no end condition of its own: it stops at a tab stop, at the end of the list
    // when not wrapping, or on coming back to the start. In the last two cases the caller gets its
    // own element back, so that result means there is nowhere to go.
    for (PavLstEmt *l = at->next;; l = l->next) {
        if (!l) {
            if (!wrap)
                return const_cast<WegEmt *>(element);
            l = doc->head;
        }
        if (l == at)
            return const_cast<WegEmt *>(element);
        if (isTabStop(elementOf(l)))
            return elementOf(l);
    }
}

WegEmt *WinWrtWegFndPrv(const Weg *doc, const WegEmt *element, Boolean wrap)
{
    if (!doc || !element)
        return nullptr;
    PavLstEmt *at = FleWegFndLstEmtBwg(doc, element);
    if (!at)
        return nullptr;
    for (PavLstEmt *l = at->prev;; l = l->prev) {
        if (!l) {
            if (!wrap)
                return const_cast<WegEmt *>(element);
            l = doc->tail;
        }
        if (l == at)
            return const_cast<WegEmt *>(element);
        if (isTabStop(elementOf(l)))
            return elementOf(l);
    }
}

SInt16 WinWrtWegGetUsrMax(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->doc)
        return kWegUsrFst - 1;
    SInt16 most = 0;
    for (PavLstEmt *l = rfc->doc->head; l; l = l->next)
        if (elementOf(l)->kind < kWegBody && elementOf(l)->kind > most)
            most = elementOf(l)->kind;
    // Contents take their title's kind plus one, so the highest header kind is normally a contents
    // field. With a last pair of n and n + 1 the next title gets n + 2, but never less than
    // kWegUsrFst.
    const SInt16 next = SInt16(most + 1);
    return next < kWegUsrFst ? kWegUsrFst : next;
}

SInt16 WinWrtWegAdd(WindowRef window, SInt16 titleKind, UInt8 titleReadOnly, UInt8 contentsReadOnly, WegEmt **field)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (field)
        *field = nullptr;
    if (!rfc || !rfc->doc)
        return 0;
    if (SInt16 err = FleWegNewTtl(rfc->doc, titleKind, titleReadOnly))
        return err;
    // The new title is read from the tail, so this must come before the contents are added and
    // before the sort reorders the list.
    WegEmt *title = elementOf(rfc->doc->tail);
    if (SInt16 err = FleWegNewCts(rfc->doc, SInt16(titleKind + 1), contentsReadOnly))
        return err;
    WegEmt *contents = FleWegFndBid(rfc->doc, SInt16(titleKind + 1));
    PavLstSrt(rfc->doc, FleWegSrt);
    // For a header of the user's own the name has to be typed first, so the title is handed back;
    // otherwise the contents are. With no document the result is 0 and *field stays null, so
    // callers must check both.
    if (field)
        *field = titleKind >= kWegUsrFst ? title : contents;
    return 0;
}
