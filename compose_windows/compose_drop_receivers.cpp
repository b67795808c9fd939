/*
 * Takes a drop on a compose window and puts its contents into a field. WinWrtRcvHdr checks that
 * the window is editable and the point lies in the drop area, then hands over to one receiver by
 * the `dragFlavor` that the tracking handler stored when the drag came in. Each receiver finds its
 * own field, turns the mouse into a text offset and inserts there. Files and text fall back to the
 * body when no suitable field is under the mouse; nicknames and parameters are refused instead.
 */
#include "compose_windows/compose_drop_receivers.h"

#include <string>
#include <vector>

#include "compose_windows/compose_commands.h"
#include "compose_windows/compose_drag.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_nicknames.h"
#include "compose_windows/compose_objects.h"
#include "platform/drag/desktop_drops.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/window_globals.h"
#include "store/nicknames.h"
#include "store/toc_lookups.h"
#include "views/compose_services.h"

namespace {

constexpr FlavorType kFlvHfs = FOUR_CHAR_CODE("hfs "), kFlvNic = FOUR_CHAR_CODE("Nick");
constexpr FlavorType kFlvPrm = FOUR_CHAR_CODE("Prmv"), kFlvTxt = FOUR_CHAR_CODE("TEXT");

WEReference fieldView(const WegEmt *e) { return e ? static_cast<WEReference>(e->view) : nullptr; }

bool isWritable(const WegEmt *e) { return !e->isTitle && !e->readOnly; }
bool isBodyOrSignature(const WegEmt *e) { return e->kind >= kWegBody && !e->readOnly; }
bool isAddress(const WegEmt *e) { return e->kind == 1 || e->kind == 3 || e->kind == 5 || e->kind == 15; }

bool viewHolds(const WegEmt *e, Point where)
{
    WEReference we = fieldView(e);
    if (!we)
        return false;
    LongRect v;
    WEGetViewRect(&v, we);
    return where.v >= v.top && where.v < v.bottom && where.h >= v.left && where.h < v.right;
}

// The text offset under the drop point in the field, its drop caret hidden.
SInt32 dropOffset(WegEmt *field, Point where)
{
    WEReference we = fieldView(field);
    WEUpdateDragCaret(-1, we);
    LongPoint p{where.v, where.h};
    return WEGetOffset(&p, nullptr, we);
}

// Where drops may land: the text area from its top down to the footer bar.
bool inDropArea(WindowRef window, const WinWrtRfc *rfc, Point where)
{
    Rect all;
    GetWindowPortBounds(window, &all);
    // The bottom comes from the window, not from the text area: in a window 400 high with a footer
    // of 15, drops land down to 384.
    Rect area = rfc->rfc.lst.rect;
    area.bottom = SInt16(all.bottom - rfc->rfc.footerHeight);
    return WinWrtDrgIssVis(window, where) && PtInRect(where, &area);
}

// Calls `each` with every item that has the flavor, in order, until it
// answers an error; answers that error.
template <class Each>
[[nodiscard]] OSErr forEachFlavor(DragRef drag, FlavorType type, Each each)
{
    UInt16 items = 0;
    // An uncountable drag, an item that cannot be reached and a drag without the flavor all answer
    // noErr; only an error from `each` is passed on.
    if (CountDragItems(drag, &items) != noErr)
        return noErr;
    for (UInt16 i = 1; i <= items; i++) {
        DragItemRef item = 0;
        FlavorFlags flags = 0;
        if (GetDragItemReferenceNumber(drag, i, &item) != noErr)
            return noErr;
        // Asking for the flags serves as the test for the flavor: an item without it is skipped
        // and the walk goes on.
        if (GetFlavorFlags(drag, item, type, &flags) != noErr)
            continue;
        if (OSErr err = each(item))
            return err;
    }
    return noErr;
}

// The UTF-8 of a drop of text from another program (every item's, in
// order); false for any other drag.
bool droppedHostText(DragRef drag, std::string *utf8)
{
    UInt16 items = 0;
    if (CountDragItems(drag, &items) != noErr || items == 0)
        return false;
    std::vector<DragItemRef> refs(items);
    for (UInt16 i = 1; i <= items; i++) {
        FlavorFlags flags = 0;
        // Every item must carry the host text flavor before any text is read; a single one without
        // it sends the whole drop to the text engine instead.
        if (GetDragItemReferenceNumber(drag, i, &refs[i - 1]) != noErr ||
            GetFlavorFlags(drag, refs[i - 1], kDragFlavorTypeHostText, &flags) != noErr)
            return false;
    }
    // A failure part way leaves the earlier items' text in the string, so callers may use it only
    // after true.
    utf8->clear();
    for (DragItemRef item : refs) {
        std::string text;
        if (GetDropHostText(drag, item, &text) != noErr)
            return false;
        *utf8 += text;
    }
    return true;
}

}  // namespace

OSErr WinWrtRcvHdrHfs_get_item(WindowRef window, UInt32 offset, WegEmt *field, DragRef drag)
{
    return forEachFlavor(drag, kFlvHfs, [&](DragItemRef item) {
        UInt8 bytes[kHFSFlavorSize];
        // `size` goes in as the room in `bytes` and comes back as the length received, which is
        // what the unpacking must be given.
        Size size = kHFSFlavorSize;
        HFSFlavor file{};
        if (GetFlavorData(drag, item, kFlvHfs, bytes, &size, 0) != noErr ||
            DragUnpackHFSFlavor(bytes, size, &file) != noErr)
            return OSErr(cantGetFlavorErr);
        return WinWrtWegHfsIns(drag, window, offset, field, &file);
    });
}

OSErr WinWrtRcvHdrHfs(WindowRef window, DragRef drag)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    Point where;
    if (!rfc || !WinWrtDrgMouse(window, drag, &where))
        return dragNotAcceptedErr;
    WegEmt *field = WinWrtDrgFld(window, where, isBodyOrSignature);
    UInt32 offset = 0;
    if (field) {
        offset = UInt32(dropOffset(field, where));
    } else {
        // Below or beside the fields: after the body's text, on a line of
        // their own.
        field = rfc->bdyFld;
        WEReference we = fieldView(field);
        if (!we)
            return dragNotAcceptedErr;
        const SInt32 end = WEGetTextLength(we);
        // WEInsert replaces the selection, so the caret is first put at the end; otherwise the
        // return would overwrite whatever was selected in the body.
        WESetSelection(end, end, we);
        (void)WEInsert("\r", 1, nullptr, nullptr, we);  // memFullErr at worst: the text is left as it was
        // `end` was measured before the return went in: a text of 120 bytes now ends at 121, so
        // `end` no longer marks its end.
        offset = kWrtOfsEnd;
    }
    return WinWrtRcvHdrHfs_get_item(window, offset, field, drag);
}

PavLstEmt *WinWrtRcvHdrNic_get_item(DragRef drag)
{
    PavLstEmt *found = nullptr;
    (void)forEachFlavor(drag, kFlvNic, [&](DragItemRef item) {  // its 1 only stops the walk at the first item
        PavLstEmt *named = nullptr;
        Size size = sizeof named;
        Size had = 0;
        // The data must be exactly as long as a pointer, or `named` would be only partly filled or
        // cut short.
        if (GetFlavorDataSize(drag, item, kFlvNic, &had) == noErr && had == Size(sizeof named) &&
            GetFlavorData(drag, item, kFlvNic, &named, &size, 0) == noErr) {
            // Only compared, never followed, unless the list holds it.
            for (PavLstEmt *e = global_nic && global_nic->list ? global_nic->list->head : nullptr; e; e = e->next)
                if (e == named)
                    found = e;
        }
        return OSErr(1);  // the first 'Nick' flavor only
    });
    return found;
}

OSErr WinWrtRcvHdrNic(WindowRef window, DragRef drag)
{
    Point where;
    if (!WinWrtGet(window) || !WinWrtDrgMouse(window, drag, &where))
        return dragNotAcceptedErr;
    // The first address field under the point.
    WegEmt *field = nullptr;
    for (PavLstEmt *l = WinWrtGet(window)->doc->head; l && !field; l = l->next)
        if (auto *e = static_cast<WegEmt *>(l->data); isAddress(e) && viewHolds(e, where))
            field = e;
    if (!field)
        return dragNotAcceptedErr;
    // The offset is taken before the element is looked up, so the drop caret is hidden even when
    // the nickname turns out not to be in the list.
    const SInt32 offset = dropOffset(field, where);
    PavLstEmt *element = WinWrtRcvHdrNic_get_item(drag);
    if (!element)
        return dragNotAcceptedErr;
    WinWrtWegNicIns(UInt32(offset), field, static_cast<const Nic *>(element->data)->name);
    return noErr;
}

OSErr WinWrtRcvHdrPrm_get_item(WindowRef window, UInt32 offset, WegEmt *field, DragRef drag)
{
    return forEachFlavor(drag, kFlvPrm, [&](DragItemRef item) {
        WeePrmCod code = 0;
        Size size = 1;
        if (GetFlavorData(drag, item, kFlvPrm, &code, &size, 0) != noErr || size != 1)
            return OSErr(cantGetFlavorErr);
        return WinWrtWegPrmIns(window, offset, field, &code);
    });
}

OSErr WinWrtRcvHdrPrm(WindowRef window, DragRef drag)
{
    Point where;
    if (!WinWrtGet(window) || !WinWrtDrgMouse(window, drag, &where))
        return dragNotAcceptedErr;
    // Over a title or a read-only field the drop is refused, with no fallback to the body.
    WegEmt *field = WinWrtDrgFld(window, where, isWritable);
    if (!field)
        return dragNotAcceptedErr;
    const SInt32 offset = dropOffset(field, where);
    return WinWrtRcvHdrPrm_get_item(window, UInt32(offset), field, drag);
}

OSErr WinWrtRcvHdrTxt(WindowRef window, DragRef drag)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    Point where;
    if (!rfc || !WinWrtDrgMouse(window, drag, &where) || !WinWrtDrgIssVis(window, where))
        return dragNotAcceptedErr;
    WegEmt *field = WinWrtDrgFld(window, where, isWritable);
    const bool outside = !field;
    if (!field)
        field = rfc->bdyFld;
    WEReference we = fieldView(field);
    if (!we)
        return dragNotAcceptedErr;
    // No early return may follow: the saved port is put back only at the end, for failures too.
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    std::string host;
    OSErr err = noErr;
    // A field found by isWritable passes the read-only test already, so it matters for the body
    // used as fallback: a read-only body leaves the drop to the engine.
    if (!field->readOnly && droppedHostText(drag, &host)) {
        // Text from another program goes in by the field's script, as a
        // paste of it does; a drop beside the fields lands where the
        // body's caret is.
        WEUpdateDragCaret(-1, we);
        if (!outside) {
            const SInt32 at = dropOffset(field, where);
            WESetSelection(at, at, we);
        }
        SInt32 start = 0, end = 0, after = 0;
        WEGetSelection(&start, &end, we);
        (void)WinWrtWegPstHst(field, we, host, false);  // no memory: the text is left as it was
        // With the caret at 10 and 5 bytes pasted, `start` is 10 and the caret now stands at 15,
        // so 10 to 15 is selected. `end` is reused here only to receive the first value.
        WEGetSelection(&end, &after, we);
        WESetSelection(start, after, we);  // what was dropped stays selected
    } else {
        err = WEReceiveDrag(drag, outside, we);
    }
    // Only a drop that answered noErr moves on to this field and marks the window changed.
    if (err == noErr) {
        WinWrtWegClkClk(window, field);
        WinWrtDrgPst(window, field);
        rfc->mrkDty = 1;
    }
    SetPort(saved);
    return err;
}

OSErr WinWrtRcvHdr(WindowRef window, void *, DragRef drag)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return dragNotAcceptedErr;
    // A template needs only its mode bit. A draft must be in exactly the draft mode and have a
    // summary that may still be edited.
    const bool editable =
        (rfc->mode & kWrtModTpl) || (rfc->mode == kWrtModDrf && rfc->smr && FleTocSmrIssEbl(rfc->smr));
    Point where;
    if (!editable || !WinWrtDrgMouse(window, drag, &where) || !inDropArea(window, rfc, where))
        return dragNotAcceptedErr;
    OSErr err = dragNotAcceptedErr;
    // The flavor is not worked out again here; 0, for a drag with nothing usable, ends in the
    // default case.
    switch (rfc->rfc.lst.dragFlavor) {
    case kFlvPrm: err = WinWrtRcvHdrPrm(window, drag); break;
    case kFlvNic: err = WinWrtRcvHdrNic(window, drag); break;
    case kFlvTxt: err = WinWrtRcvHdrTxt(window, drag); break;
    case kFlvHfs: err = WinWrtRcvHdrHfs(window, drag); break;
    default: return dragNotAcceptedErr;
    }
    // The menus are adjusted after a receiver has run, whether or not it succeeded.
    WinBasMnuAdj();
    return err;
}
