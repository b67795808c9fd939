// Embedded objects: one byte 0x01 each, in a style run of its own, with the
// handlers its instance installed for its type.  An object is freed (its
// 'free' handler, once) when neither the text nor the undo history holds it.
#include <algorithm>

#include "platform/memory/memory.h"
#include "platform/text_engine/engine_instance.h"
#include "platform/text_engine/engine_core.h"
#include "platform/text_engine/style_scrap.h"

// Puts embedded objects into the text, keeps the table of handlers for each object type, and finds
// and reads objects already there. An insertion wraps the new object in a one-byte scrap and
// replaces the selection with it, so it takes the same path as other edits. Installing and looking
// up handlers both go through slot, which maps a selector to a field of the type's record. The
// data handle passes to WEInsertObject even on failure: with no instance or a read-only one it is
// disposed of here.
OSErr WEInsertObject(FlavorType objectType, Handle objectDataHandle, Point objectSize, WEReference we)
{
    if (!we) {
        DisposeHandle(objectDataHandle);
        return paramErr;
    }
    if (WEFeature(we, weFReadOnly)) {
        DisposeHandle(objectDataHandle);
        return weReadOnlyErr;
    }
    WEObjectReference obj = WEMakeObject(we, objectType, objectDataHandle, objectSize);
    if (!obj)
        return memFullErr;
    WEStyle style = WEStyleForTyping(we);
    style.object = obj;
    OSErr err;
    {
        // The scrap holds the object while it lives. The inner block destroys it before the flush
        // below, so an object the text did not take has no holder left by then.
        WEScrap scrap(std::string(1, '\x01'), {WEStyleSpan{1, style}});
        err = WEReplaceSelection(we, scrap, weAKUnspecified);
    }
    WEFlushObjectFrees();  // an object that could not be inserted is freed now
    return err;
}

// Gives the address of the field, so that one switch serves both reading and writing; an unknown
// selector gives null.
static WEObjectHandlerProcPtr *slot(WEObjectHandlers &h, WESelector selector)
{
    switch (selector) {
    case weNewHandler: return reinterpret_cast<WEObjectHandlerProcPtr *>(&h.newHandler);
    case weDisposeHandler: return reinterpret_cast<WEObjectHandlerProcPtr *>(&h.disposeHandler);
    case weDrawHandler: return reinterpret_cast<WEObjectHandlerProcPtr *>(&h.drawHandler);
    case weClickHandler: return reinterpret_cast<WEObjectHandlerProcPtr *>(&h.clickHandler);
    case weStreamHandler: return reinterpret_cast<WEObjectHandlerProcPtr *>(&h.streamHandler);
    default: return nullptr;
    }
}

OSErr WEInstallObjectHandler(FlavorType objectType, WESelector handlerSelector, WEObjectHandlerProcPtr handler,
                             WEReference we)
{
    if (!we)
        return paramErr;
    // The type's record is made at its first use here; installing again for the same selector
    // replaces the handler.
    WEObjectHandlers &h = we->objectHandlers[objectType];
    WEObjectHandlerProcPtr *p = slot(h, handlerSelector);
    if (!p)
        return weUndefinedSelectorErr;
    *p = handler;
    return noErr;
}

OSErr WEGetObjectHandler(FlavorType objectType, WESelector handlerSelector, WEObjectHandlerProcPtr *handler,
                         WEReference we)
{
    if (!we || !handler)
        return paramErr;
    *handler = nullptr;
    // Looking up with find keeps a mere question from adding a record. A result of noErr with a
    // null handler means the type is known but has none for this selector.
    auto it = we->objectHandlers.find(objectType);
    if (it == we->objectHandlers.end())
        return weUnknownObjectTypeErr;
    WEObjectHandlerProcPtr *p = slot(it->second, handlerSelector);
    if (!p)
        return weUndefinedSelectorErr;
    *handler = *p;
    return noErr;
}

// Searches strictly after `offset`, so a walk starts at -1 and passes each result back in: with
// objects at 0 and 7 it gives 0, 7 and then -1.
SInt32 WEFindNextObject(SInt32 offset, WEObjectReference *obj, WEReference we)
{
    if (obj)
        *obj = nullptr;
    if (!we)
        return -1;
    SInt32 len = we->text.length();
    SInt32 from = std::max<SInt32>(offset + 1, 0);
    for (SInt32 i = from < len ? we->runs.indexAt(from) : we->runs.count(); i < we->runs.count(); i++) {
        const auto &r = we->runs.run(i);
        // The first run looked at may begin before `from`; its start was passed already, so it is
        // skipped.
        if (r.style.object && r.start >= from && r.start < len) {
            if (obj)
                *obj = r.style.object;
            return r.start;
        }
    }
    return -1;
}

// These accessors take a null reference and answer with zero, null or an empty size. The data
// handle returned is the object's own, not a copy.
FlavorType WEGetObjectType(WEObjectReference obj) { return obj ? obj->type : 0; }
Handle WEGetObjectDataHandle(WEObjectReference obj) { return obj ? obj->data : nullptr; }
Point WEGetObjectSize(WEObjectReference obj) { return obj ? obj->size : Point{0, 0}; }
WEReference WEGetObjectOwner(WEObjectReference obj) { return obj ? obj->owner : nullptr; }
SRefCon WEGetObjectRefCon(WEObjectReference obj) { return obj ? obj->refCon : nullptr; }
void WESetObjectRefCon(WEObjectReference obj, SRefCon refCon)
{
    if (obj)
        obj->refCon = refCon;
}
