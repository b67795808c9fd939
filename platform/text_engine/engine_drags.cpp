// Drag and drop: dragging the selection out of an instance, the drop caret
// and hilite while a drag passes over it, and taking a drop.
#include <algorithm>

#include "platform/drag/drag.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/copy_bits.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/text_engine/engine_instance.h"
#include "platform/text_engine/engine_core.h"
#include "platform/text_engine/engine_drawing.h"
#include "platform/text_engine/engine_drags.h"
#include "platform/text_engine/inline_input.h"
#include "platform/text_engine/style_scrap.h"

namespace {

// The instance whose selection is being dragged, and the range dragged.
struct DragSource {
    WEReference we = nullptr;
    SInt32 start = 0, end = 0;
};
DragSource gSource;

// A promised object flavor: its stream handler makes the data when a
// receiver reads it.
[[nodiscard]] OSErr sendObjectFlavor(FlavorType type, void *refCon, DragItemRef item, DragRef drag)
{
    WEObjectReference obj = static_cast<WEObjectReference>(refCon);
    const WEObjectHandlers &h = WEHandlersOf(obj);
    if (!h.streamHandler)
        return cantGetFlavorErr;
    Handle out = NewHandle(0);
    if (!out)
        return memFullErr;
    FlavorType asked = type;
    OSErr err = h.streamHandler(weToDrag, &asked, out, obj, drag);
    if (err == noErr)
        err = SetDragItemFlavorData(drag, item, type, *out, GetHandleSize(out), 0);
    DisposeHandle(out);
    return err;
}

std::string flavorBytes(DragRef drag, DragItemRef item, FlavorType type, bool *found)
{
    Size size = 0;
    *found = false;
    if (GetFlavorDataSize(drag, item, type, &size) != noErr || size < 0)
        return std::string();
    std::string bytes(size_t(size), '\0');
    if (GetFlavorData(drag, item, type, bytes.data(), &size, 0) != noErr)
        return std::string();
    bytes.resize(size_t(size));
    *found = true;
    return bytes;
}

// The first item with text, or 0.
DragItemRef textItem(DragRef drag)
{
    UInt16 count = 0;
    (void)CountDragItems(drag, &count);  // fails only for a drag that is already gone
    for (UInt16 i = 1; i <= count; i++) {
        DragItemRef item = 0;
        FlavorFlags flags;
        if (GetDragItemReferenceNumber(drag, i, &item) == noErr &&
            GetFlavorFlags(drag, item, kTypeText, &flags) == noErr)
            return item;
    }
    return 0;
}

// The offset the drag's mouse points at, or -1 when the mouse is outside the
// view and `outside` is not set.
SInt32 dropOffset(DragRef drag, Boolean outside, WEReference we)
{
    Point mouse;
    if (GetDragMouse(drag, &mouse, nullptr) != noErr)
        return -1;
    GrafPtr saved;
    GetPort(&saved);
    if (we->port)
        SetPort(we->port);
    GlobalToLocal(&mouse);
    SetPort(saved);
    bool inside =
        mouse.v >= we->view.top && mouse.v < we->view.bottom && mouse.h >= we->view.left && mouse.h < we->view.right;
    if (!inside && !outside)
        return -1;
    LongPoint lp{mouse.v, mouse.h};
    return WEGetOffset(&lp, nullptr, we);
}

bool fromThisSelection(WEReference we, SInt32 offset)
{
    return gSource.we == we && offset >= gSource.start && offset <= gSource.end;
}

void setHilite(WEReference we, DragRef drag, bool on)
{
    if (we->hiliteDropArea) {
        we->hiliteDropArea(drag, on, we);
        return;
    }
    GrafPtr saved;
    GetPort(&saved);
    if (we->port)
        SetPort(we->port);
    if (on) {
        RgnHandle r = NewRgn();
        Rect v;
        WELongRectToRect(&we->view, &v);
        RectRgn(r, &v);
        (void)ShowDragHilite(drag, r, true);  // fails only for a drag that is already gone
        DisposeRgn(r);
    } else {
        (void)HideDragHilite(drag);  // fails only for a drag that is already gone
    }
    SetPort(saved);
}

// With weFAutoScroll, a drag resting in the band along the view's top or
// bottom edge scrolls the text a few pixels a step, so that a drop can reach
// what is out of view.
void autoScroll(WEReference we, DragRef drag)
{
    constexpr SInt16 kBand = 12;
    constexpr SInt32 kStep = 8;
    if (!WEFeature(we, weFAutoScroll))
        return;
    Point mouse;
    if (GetDragMouse(drag, &mouse, nullptr) != noErr)
        return;
    GrafPtr saved;
    GetPort(&saved);
    if (we->port)
        SetPort(we->port);
    GlobalToLocal(&mouse);
    SInt32 dv = 0;
    if (mouse.h >= we->view.left && mouse.h < we->view.right) {
        SInt32 height = we->dest.bottom - we->dest.top, viewHeight = we->view.bottom - we->view.top;
        SInt32 lowest = we->view.top - std::max<SInt32>(0, height - viewHeight);
        if (mouse.v >= we->view.top && mouse.v < we->view.top + kBand)
            dv = std::min<SInt32>(kStep, we->view.top - we->dest.top);
        else if (mouse.v < we->view.bottom && mouse.v >= we->view.bottom - kBand)
            dv = -std::min<SInt32>(kStep, we->dest.top - lowest);
    }
    if (dv != 0) {
        (void)DragPreScroll(drag, 0, SInt16(dv));  // fails only for a drag that is already gone
        WEScroll(0, dv, we);
        (void)DragPostScroll(drag);  // fails only for a drag that is already gone
    }
    SetPort(saved);
}

}  // namespace

void WEUpdateDragCaret(SInt32 offset, WEReference we)
{
    if (!we)
        return;
    offset = offset < 0 ? -1 : WEAlignToChar(we, offset);
    if (offset == we->dropCaret && we->dropCaretShown == (offset >= 0))
        return;
    SInt32 old = we->dropCaretShown ? we->dropCaret : -1;
    we->dropCaret = offset;
    we->dropCaretShown = offset >= 0;
    if (old >= 0)
        WERedrawRange(we, old, old);
    if (offset >= 0)
        WERedrawRange(we, offset, offset);
}

OSErr WETrackDrag(SInt16 message, DragRef drag, Boolean outside, WEReference we)
{
    if (!we || !drag)
        return paramErr;
    bool acceptable = !WEFeature(we, weFReadOnly) && textItem(drag) != 0;
    switch (message) {
    case kDragTrackingEnterHandler:
    case kDragTrackingEnterWindow:
    case kDragTrackingLeaveHandler: break;
    case kDragTrackingInWindow: {
        if (!acceptable)
            break;
        autoScroll(we, drag);
        SInt32 offset = dropOffset(drag, outside, we);
        if (offset >= 0 && fromThisSelection(we, offset))
            offset = -1;  // a drop there would change nothing
        bool wasShown = we->dropCaretShown;
        WEUpdateDragCaret(offset, we);
        if (wasShown != we->dropCaretShown)
            setHilite(we, drag, we->dropCaretShown);
        break;
    }
    case kDragTrackingLeaveWindow:
        if (we->dropCaretShown) {
            WEUpdateDragCaret(-1, we);
            setHilite(we, drag, false);
        }
        break;
    default: break;
    }
    return acceptable ? OSErr(noErr) : OSErr(weDragNotAcceptedErr);
}

OSErr WEReceiveDrag(DragRef drag, Boolean outside, WEReference we)
{
    if (!we || !drag)
        return paramErr;
    if (we->dropCaretShown) {
        WEUpdateDragCaret(-1, we);
        setHilite(we, drag, false);
    }
    DragItemRef item = textItem(drag);
    if (WEFeature(we, weFReadOnly) || !item)
        return weDragNotAcceptedErr;
    SInt32 offset = dropOffset(drag, outside, we);
    if (offset < 0)
        return weDragNotAcceptedErr;
    if (fromThisSelection(we, offset))
        return noErr;  // dropped on itself: nothing moves
    bool found = false, hasStyles = false, hasObjects = false;
    std::string text = flavorBytes(drag, item, kTypeText, &found);
    if (!found)
        return weDragNotAcceptedErr;
    std::string styles = flavorBytes(drag, item, kTypeStyles, &hasStyles);
    std::string objects = flavorBytes(drag, item, kTypeObjects, &hasObjects);
    SInt16 modifiers = 0, down = 0, up = 0;
    (void)GetDragModifiers(drag, &modifiers, &down, &up);  // fails only for a drag that is already gone
    bool move = gSource.we == we && !(up & optionKey) && !(down & optionKey);
    WEEndSessionForEdit(we);
    (void)WEBeginAction(we);  // fails only for a null instance
    if (move) {
        // The same pieces, objects included, go to their new place.
        WEScrap moved = WETakeScrap(we, gSource.start, gSource.end);
        WESetSelectionQuiet(we, gSource.start, gSource.end);
        (void)WEReplaceSelection(we, WEScrap(), weAKDrag);  // a removal asks for no memory: it cannot fail
        if (offset > gSource.end)
            offset -= gSource.end - gSource.start;
        WESetSelectionQuiet(we, offset, offset);
        (void)WEReplaceSelection(we, moved, weAKDrag);  // the removal just made left room for these bytes
        gSource.we = nullptr;  // the sender has nothing left to do
    } else {
        WESetSelectionQuiet(we, offset, offset);
        WEScrap scrap = WEScrapFromBytes(we, text, hasStyles ? &styles : nullptr, hasObjects ? &objects : nullptr);
        (void)WEReplaceSelection(we, scrap, weAKDrag);  // memFullErr at worst: the text is left as it was
    }
    (void)WEEndAction(weAKDrag, we);  // fails only for a null instance
    SInt32 end = we->selEnd;
    WESetSelection(offset, end, we);
    WEFlushObjectFrees();
    return noErr;
}

Boolean WEDraggedToTrash(DragRef) { return false; }

// Called by WEClick when the mouse moved from inside the selection: drags it.
bool WEDragSelection(WEReference we, Point hitPt, EventModifiers modifiers)
{
    DragRef drag = nullptr;
    if (NewDrag(&drag) != noErr)
        return false;
    WEScrap scrap = WETakeScrap(we, we->selStart, we->selEnd);
    DragItemRef item = reinterpret_cast<DragItemRef>(we);
    std::string styles = WEWriteStyleScrap(scrap), objects = WEWriteObjectList(scrap, weToSoup);
    // A flavor that cannot be added (memory) is only not offered.
    (void)AddDragItemFlavor(drag, item, kTypeText, scrap.text().data(), Size(scrap.text().size()), 0);
    (void)AddDragItemFlavor(drag, item, kTypeStyles, styles.data(), Size(styles.size()), flavorSenderOnly);
    (void)AddDragItemFlavor(drag, item, kTypeObjects, objects.data(), Size(objects.size()), flavorSenderOnly);
    // A selection that is one object also offers the object's own flavor,
    // made by its stream handler when a receiver asks for it.
    if (scrap.spans().size() == 1 && scrap.spans()[0].style.object) {
        WEObjectReference obj = scrap.spans()[0].style.object;
        const WEObjectHandlers &h = WEHandlersOf(obj);
        FlavorType type = 0;
        if (h.streamHandler && h.streamHandler(weToDrag, &type, nullptr, obj, drag) == noErr && type != 0) {
            DragItemRef objItem = reinterpret_cast<DragItemRef>(obj);
            (void)AddDragItemFlavor(drag, objItem, type, nullptr, 0, 0);  // a flavor not added is only not offered
            (void)SetDragSendProc(drag, sendObjectFlavor, obj);  // fails only for a drag that is already gone
        }
    }
    // The outline: the selection's area on the screen.
    GrafPtr saved;
    GetPort(&saved);
    if (we->port)
        SetPort(we->port);
    RgnHandle outline = WEGetHiliteRgn(we->selStart, we->selEnd, we);
    Point origin{0, 0};
    LocalToGlobal(&origin);
    OffsetRgn(outline, origin.h, origin.v);
    // A selection smaller than the translucency threshold (pixels of area)
    // is dragged as a translucent picture of itself.
    GWorldPtr image = nullptr;
    Rect box;
    GetRegionBounds(outline, &box);
    SInt32 area = SInt32(box.right - box.left) * SInt32(box.bottom - box.top);
    if (area > 0 && area <= we->translucencyThreshold) {
        Rect local{0, 0, SInt16(box.bottom - box.top), SInt16(box.right - box.left)};
        if (NewGWorld(&image, 32, &local, nullptr, nullptr, 0) == noErr) {
            Rect source = box;
            OffsetRect(&source, SInt16(-origin.h), SInt16(-origin.v));
            CopyBits(GetPortBitMapForCopyBits(QDGetCurrentPort()), GetPortBitMapForCopyBits(image), &source, &local,
                     srcCopy, nullptr);
            PixMapHandle pm = GetGWorldPixMap(image);
            OffsetRect(&(*pm)->bounds, box.left, box.top);
            // Without an image the drag shows its outline.
            (void)SetDragImage(drag, pm, outline, Point{0, 0}, kDragStandardTranslucency);
        }
    }
    EventRecord event{};
    event.what = mouseDown;
    event.where = hitPt;
    LocalToGlobal(&event.where);
    event.modifiers = modifiers;
    SetPort(saved);
    gSource = DragSource{we, we->selStart, we->selEnd};
    (void)TrackDrag(drag, &event, outline);  // a drag dropped nowhere (userCanceledErr) is nothing to report
    gSource = DragSource{};
    (void)DisposeDrag(drag);  // fails only for a drag that is already gone
    if (image)
        DisposeGWorld(image);
    DisposeRgn(outline);
    return true;
}
