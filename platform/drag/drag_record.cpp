// Making drags and reading them.
#include "platform/drag/drag_record.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/quickdraw/regions.h"

namespace {

// Keeps the records behind drags: items and flavors are added to a drag, then read back by item
// reference and flavor type, beside the mouse state that tracking stores. A drag handed in by a
// caller is checked against one list of live records before it is used. A flavor is added with its
// data or as a promise; reading the data or size of a promise runs the send procedure through
// DRFetch, and that procedure answers with SetDragItemFlavorData. Items and flavors sit in
// vectors, so pointers to them can dangle once something is added and are looked up again after
// the procedure runs.
std::vector<DragRef> &live()
{
    static std::vector<DragRef> drags;
    return drags;
}

// The flavor at a 1-based index of the item, NULL when out of range.
DragFlavor *flavorAt(DragItem *item, UInt16 index)
{
    if (index < 1 || index > item->flavors.size())
        return nullptr;
    return &item->flavors[index - 1];
}

// Checks from the outside in, so the error names the first thing that was wrong: the drag, then
// the item, then the flavor. The pointers it gives hold only until an item or flavor is added.
[[nodiscard]] OSErr itemAndFlavor(DragRef theDrag, DragItemRef ref, FlavorType type, DragItem **item, DragFlavor **flavor)
{
    if (!DRLive(theDrag))
        return badDragRefErr;
    *item = DRItem(theDrag, ref);
    if (!*item)
        return badDragItemErr;
    *flavor = DRFlavor(*item, type);
    return *flavor ? OSErr(noErr) : OSErr(badDragFlavorErr);
}

// Callers take the drag off the live list first. The two regions are the record's own copies and
// go with it, while the pixel map stays, since SetDragImage keeps the caller's handle without
// copying it.
void freeDrag(DragRef d)
{
    if (d->imageRgn)
        DisposeRgn(d->imageRgn);
    if (d->outline)
        DisposeRgn(d->outline);
    (void)AEDisposeDesc(&d->dropLocation);  // disposing always answers noErr
    delete d;
}

}  // namespace

// Compares addresses only and never reads through `d`, so a pointer to a record already freed can
// be passed in and gets NULL.
DragRef DRLive(DragRef d)
{
    if (!d)
        return nullptr;
    auto &l = live();
    return std::find(l.begin(), l.end(), d) != l.end() ? d : nullptr;
}

DragItem *DRItem(DragRef d, DragItemRef ref)
{
    for (DragItem &i : d->items)
        if (i.ref == ref)
            return &i;
    return nullptr;
}

DragFlavor *DRFlavor(DragItem *item, FlavorType type)
{
    for (DragFlavor &f : item->flavors)
        if (f.type == type)
            return &f;
    return nullptr;
}

// Only a flavor without data reaches the send procedure. Success needs both a noErr answer and
// data really stored, so a procedure that returns noErr without calling SetDragItemFlavorData
// still gives cantGetFlavorErr.
OSErr DRFetch(DragRef d, DragItem *item, DragFlavor *flavor)
{
    if (flavor->hasData)
        return noErr;
    // A send procedure that reads the flavor it is making gets nothing,
    // rather than being asked again from inside itself.
    if (!d->sendProc || d->asking)
        return cantGetFlavorErr;
    // Copied out before the call, because flavors added by the procedure can move the vectors and
    // leave `item` and `flavor` dangling.
    const DragItemRef ref = item->ref;
    const FlavorType type = flavor->type;
    d->asking = true;
    OSErr err = d->sendProc(type, d->sendRefCon, ref, d);
    d->asking = false;
    // The procedure may have added flavors, so look the flavor up again.
    DragItem *again = DRItem(d, ref);
    DragFlavor *f = again ? DRFlavor(again, type) : nullptr;
    // A refusal, dragNotAcceptedErr, reaches the reader unchanged; other errors of the procedure
    // become cantGetFlavorErr.
    if (err != noErr)
        return err == dragNotAcceptedErr ? err : OSErr(cantGetFlavorErr);
    return (f && f->hasData) ? OSErr(noErr) : OSErr(cantGetFlavorErr);
}

// Unlike DisposeDrag this does not look at `tracking`, so tracking has to be ended first, as
// DragResetForTesting does.
void DRDisposeAll()
{
    auto &l = live();
    while (!l.empty()) {
        DragRef d = l.back();
        l.pop_back();
        freeDrag(d);
    }
}

// ---------------------------------------------------------------- making drags

OSErr NewDrag(DragRef *theDrag)
{
    if (!theDrag)
        return paramErr;
    *theDrag = nullptr;
    DragManagerStart();
    auto *d = new (std::nothrow) OpaqueDragRef;
    if (!d)
        return memFullErr;
    // The descriptor must be valid from the start, since freeDrag disposes of it even when no drop
    // location was ever set.
    AEInitializeDesc(&d->dropLocation);
    live().push_back(d);
    *theDrag = d;
    return noErr;
}

OSErr DisposeDrag(DragRef theDrag)
{
    if (!DRLive(theDrag))
        return badDragRefErr;
    // A drag being tracked is disposed of when its tracking ends.
    if (theDrag->tracking)
        return paramErr;
    auto &l = live();
    // Off the list before it is freed, so later calls with this reference get badDragRefErr.
    l.erase(std::find(l.begin(), l.end(), theDrag));
    freeDrag(theDrag);
    return noErr;
}

// A NULL `dataPtr` makes a promise and `dataSize` is then ignored. A pointer with size 0 is
// different: the flavor has data, which is empty, and the send procedure is not asked for it. An
// item comes into being with its first flavor.
OSErr AddDragItemFlavor(DragRef theDrag, DragItemRef theItemRef, FlavorType theType, const void *dataPtr, Size dataSize,
                        FlavorFlags theFlags)
{
    if (!DRLive(theDrag))
        return badDragRefErr;
    if (dataPtr && dataSize < 0)
        return paramErr;
    DragItem *item = DRItem(theDrag, theItemRef);
    if (item && DRFlavor(item, theType))
        return duplicateFlavorErr;
    try {
        if (!item) {
            theDrag->items.push_back(DragItem{theItemRef, {}});
            // Taken from the vector after the push, which may have moved the items.
            item = &theDrag->items.back();
        }
        DragFlavor f;
        f.type = theType;
        // The caller's promised bit is dropped; whether the flavor is a promise depends on
        // `dataPtr` alone.
        f.flags = theFlags & ~FlavorFlags(flavorDataPromised);
        if (dataPtr) {
            const auto *p = static_cast<const UInt8 *>(dataPtr);
            f.data.assign(p, p + dataSize);
            f.hasData = true;
        } else {
            f.flags |= flavorDataPromised;
        }
        item->flavors.push_back(std::move(f));
    } catch (const std::bad_alloc &) {
        return memFullErr;
    }
    return noErr;
}

// Fills a promise or changes data already there. The flavor must have been added before, and
// afterwards it no longer counts as promised.
OSErr SetDragItemFlavorData(DragRef theDrag, DragItemRef theItemRef, FlavorType theType, const void *dataPtr,
                            Size dataSize, UInt32 dataOffset)
{
    DragItem *item;
    DragFlavor *f;
    if (OSErr err = itemAndFlavor(theDrag, theItemRef, theType, &item, &f))
        return err;
    if (dataSize < 0 || (dataSize > 0 && !dataPtr))
        return paramErr;
    // The offset may be at most the present length, so writes can append but never leave a gap. A
    // flavor without data accepts only offset 0.
    const std::size_t have = f->hasData ? f->data.size() : 0;
    if (dataOffset > have)
        return paramErr;
    try {
        // Offset 0 replaces the whole data, while a later offset keeps what lies beyond the
        // written part. With 10 bytes held, 3 bytes at offset 0 leave 3; 3 bytes at offset 4 leave
        // 10, with bytes 4 to 6 changed; 5 bytes at offset 10 leave 15.
        f->data.resize(std::max<std::size_t>(dataOffset + std::size_t(dataSize), dataOffset ? have : 0));
        if (dataSize > 0)
            std::memcpy(f->data.data() + dataOffset, dataPtr, std::size_t(dataSize));
    } catch (const std::bad_alloc &) {
        return memFullErr;
    }
    f->hasData = true;
    f->flags &= ~FlavorFlags(flavorDataPromised);
    return noErr;
}

// One procedure serves all flavors of the drag. With NULL, DRFetch answers cantGetFlavorErr for
// flavors that have no data.
OSErr SetDragSendProc(DragRef theDrag, DragSendDataUPP sendProc, void *dragSendRefCon)
{
    if (!DRLive(theDrag))
        return badDragRefErr;
    theDrag->sendProc = sendProc;
    theDrag->sendRefCon = dragSendRefCon;
    return noErr;
}

OSErr SetDragImage(DragRef theDrag, PixMapHandle imagePixMap, RgnHandle imageRgn, Point imageOffsetPt,
                   DragImageFlags theImageFlags)
{
    if (!DRLive(theDrag))
        return badDragRefErr;
    if (theDrag->imageRgn) {
        DisposeRgn(theDrag->imageRgn);
        theDrag->imageRgn = nullptr;
    }
    theDrag->imagePixMap = imagePixMap;
    // The region is kept only together with a pixel map. It is a copy, so the caller may change or
    // dispose of its own afterwards.
    if (imagePixMap && imageRgn) {
        theDrag->imageRgn = NewRgn();
        CopyRgn(imageRgn, theDrag->imageRgn);
    }
    theDrag->imageOffset = imageOffsetPt;
    theDrag->imageFlags = theImageFlags;
    return noErr;
}

// ---------------------------------------------------------------- reading drags

OSErr CountDragItems(DragRef theDrag, UInt16 *numItems)
{
    if (!DRLive(theDrag))
        return badDragRefErr;
    if (!numItems)
        return paramErr;
    *numItems = UInt16(std::min<std::size_t>(theDrag->items.size(), 0xFFFF));
    return noErr;
}

OSErr GetDragItemReferenceNumber(DragRef theDrag, UInt16 index, DragItemRef *theItemRef)
{
    if (!DRLive(theDrag))
        return badDragRefErr;
    if (!theItemRef)
        return paramErr;
    // Indexes start at 1: with two items, 1 and 2 are good, 0 and 3 are refused.
    if (index < 1 || index > theDrag->items.size())
        return badDragItemErr;
    *theItemRef = theDrag->items[index - 1].ref;
    return noErr;
}

// The count stops at what a UInt16 holds: 65537 flavors would be reported as 65535, not wrapped
// round to 1.
OSErr CountDragItemFlavors(DragRef theDrag, DragItemRef theItemRef, UInt16 *numFlavors)
{
    if (!DRLive(theDrag))
        return badDragRefErr;
    if (!numFlavors)
        return paramErr;
    DragItem *item = DRItem(theDrag, theItemRef);
    if (!item)
        return badDragItemErr;
    *numFlavors = UInt16(std::min<std::size_t>(item->flavors.size(), 0xFFFF));
    return noErr;
}

OSErr GetFlavorType(DragRef theDrag, DragItemRef theItemRef, UInt16 index, FlavorType *theType)
{
    if (!DRLive(theDrag))
        return badDragRefErr;
    if (!theType)
        return paramErr;
    DragItem *item = DRItem(theDrag, theItemRef);
    if (!item)
        return badDragItemErr;
    DragFlavor *f = flavorAt(item, index);
    if (!f)
        return badDragFlavorErr;
    *theType = f->type;
    return noErr;
}

// Does not fetch, so a caller can see that a flavor is still promised without setting off the send
// procedure.
OSErr GetFlavorFlags(DragRef theDrag, DragItemRef theItemRef, FlavorType theType, FlavorFlags *theFlags)
{
    DragItem *item;
    DragFlavor *f;
    if (OSErr err = itemAndFlavor(theDrag, theItemRef, theType, &item, &f))
        return err;
    if (!theFlags)
        return paramErr;
    *theFlags = f->flags;
    return noErr;
}

// The size of a promise is known only once its data exists, so asking for it can run the send
// procedure.
OSErr GetFlavorDataSize(DragRef theDrag, DragItemRef theItemRef, FlavorType theType, Size *dataSize)
{
    DragItem *item;
    DragFlavor *f;
    if (OSErr err = itemAndFlavor(theDrag, theItemRef, theType, &item, &f))
        return err;
    if (!dataSize)
        return paramErr;
    if (OSErr err = DRFetch(theDrag, item, f))
        return err;
    // The send procedure may have moved the flavor.
    f = DRFlavor(DRItem(theDrag, theItemRef), theType);
    *dataSize = Size(f->data.size());
    return noErr;
}

OSErr GetFlavorData(DragRef theDrag, DragItemRef theItemRef, FlavorType theType, void *dataPtr, Size *dataSize,
                    UInt32 dataOffset)
{
    DragItem *item;
    DragFlavor *f;
    if (OSErr err = itemAndFlavor(theDrag, theItemRef, theType, &item, &f))
        return err;
    if (!dataSize || *dataSize < 0 || (*dataSize > 0 && !dataPtr))
        return paramErr;
    if (OSErr err = DRFetch(theDrag, item, f))
        return err;
    f = DRFlavor(DRItem(theDrag, theItemRef), theType);
    // An offset exactly at the end is allowed and gives noErr with 0 bytes; only one beyond it is
    // an error.
    if (dataOffset > f->data.size()) {
        *dataSize = 0;
        return paramErr;
    }
    // On entry `*dataSize` is the room in the buffer, on return the bytes copied. With 10 bytes
    // held, offset 8 and room for 5, it copies 2.
    const std::size_t n = std::min<std::size_t>(std::size_t(*dataSize), f->data.size() - dataOffset);
    if (n)
        std::memcpy(dataPtr, f->data.data() + dataOffset, n);
    *dataSize = Size(n);
    return noErr;
}

OSErr GetDragAttributes(DragRef theDrag, DragAttributes *flags)
{
    if (!DRLive(theDrag))
        return badDragRefErr;
    if (!flags)
        return paramErr;
    DragAttributes a = 0;
    // A desktop drop comes from outside the program, so none of the sender attributes apply and
    // the answer is 0.
    if (!theDrag->fromDesktop) {
        a |= kDragInsideSenderApplication;
        if (theDrag->leftSenderWindow)
            a |= kDragHasLeftSenderWindow;
        if (theDrag->senderWindow && theDrag->currentWindow == theDrag->senderWindow)
            a |= kDragInsideSenderWindow;
    }
    *flags = a;
    return noErr;
}

OSErr GetDragMouse(DragRef theDrag, Point *mouse, Point *globalPinnedMouse)
{
    if (!DRLive(theDrag))
        return badDragRefErr;
    if (mouse)
        *mouse = theDrag->mouse;
    if (globalPinnedMouse)
        *globalPinnedMouse = theDrag->pinned;
    return noErr;
}

OSErr SetDragMouse(DragRef theDrag, Point globalPinnedMouse)
{
    if (!DRLive(theDrag))
        return badDragRefErr;
    // Only the pinned point changes. It lasts until the next tracking step, which sets both points
    // from the real mouse again.
    theDrag->pinned = globalPinnedMouse;
    return noErr;
}

OSErr GetDragOrigin(DragRef theDrag, Point *globalInitialMouse)
{
    if (!DRLive(theDrag))
        return badDragRefErr;
    if (!globalInitialMouse)
        return paramErr;
    *globalInitialMouse = theDrag->origin;
    return noErr;
}

// Each pointer may be NULL. TrackDrag stores the mouse-up modifiers just before the receive
// handlers run, so they mean nothing earlier in the drag.
OSErr GetDragModifiers(DragRef theDrag, SInt16 *modifiers, SInt16 *mouseDownModifiers, SInt16 *mouseUpModifiers)
{
    if (!DRLive(theDrag))
        return badDragRefErr;
    if (modifiers)
        *modifiers = theDrag->modifiers;
    if (mouseDownModifiers)
        *mouseDownModifiers = theDrag->downModifiers;
    if (mouseUpModifiers)
        *mouseUpModifiers = theDrag->upModifiers;
    return noErr;
}

OSErr GetDropLocation(DragRef theDrag, AEDesc *dropLocation)
{
    if (!DRLive(theDrag))
        return badDragRefErr;
    if (!dropLocation)
        return paramErr;
    return AEDuplicateDesc(&theDrag->dropLocation, dropLocation);
}

OSErr SetDropLocation(DragRef theDrag, const AEDesc *dropLocation)
{
    if (!DRLive(theDrag))
        return badDragRefErr;
    if (!dropLocation)
        return paramErr;
    // Duplicated before the old location is disposed of, so a failure leaves the drag with the
    // location it had.
    AEDesc copy;
    if (OSErr err = AEDuplicateDesc(dropLocation, &copy))
        return err;
    (void)AEDisposeDesc(&theDrag->dropLocation);  // disposing always answers noErr
    // The record now owns the duplicate's storage, so `copy` must not be disposed of here.
    theDrag->dropLocation = copy;
    return noErr;
}
