// Apple Event Manager: descriptors, lists, records, events, handlers, the
// queue of high-level events, and sending.
#include "platform/apple_events/apple_events.h"

#include "platform/apple_events/coercion.h"
#include "platform/apple_events/flat_items.h"
#include "platform/files/files.h"
#include "platform/services/desktop_open.h"
#include "platform/services/finder_requests.h"
#include "platform/system/date_time.h"


#include <unistd.h>

#include <cstring>
#include <deque>
#include <vector>

using ae::Item;
using ae::Items;

namespace {

// An Apple event counts as a container too, so its bytes are decoded and checked like those of a
// list or record before they are accepted.
bool IsContainer(DescType t) { return t == typeAEList || t == typeAERecord || t == typeAppleEvent; }

// The items of a list or record, or the parameters (and attributes) of an
// Apple event.
struct Loaded {
    // Set from the descriptor type in Load and read back by Store, so an event is written again
    // with its attributes and a list or record without them.
    bool isEvent = false;
    // Filled for events; stays empty for a list or record, where Store ignores it.
    Items attributes;
    Items items;
};

// Unpacks a container into items that can be edited in memory. The edits reach the descriptor when
// the same Loaded is handed to Store, so each changing call runs Load, edit, Store. `out` should
// be fresh: the attributes of a list or record are not touched here.
[[nodiscard]] OSErr Load(const AEDesc *desc, Loaded &out)
{
    if (!desc)
        return paramErr;
    if (!IsContainer(desc->descriptorType))
        return errAEWrongDataType;
    std::string b = ae::DescBytes(desc);
    out.isEvent = desc->descriptorType == typeAppleEvent;
    bool ok = out.isEvent ? ae::DecodeEvent(b.data(), b.size(), out.attributes, out.items)
                          : ae::DecodeItems(b.data(), b.size(), out.items);
    return ok ? OSErr(noErr) : OSErr(errAECorruptData);
}

// Writes the whole container back, reusing the descriptor's handle when it has one. The descriptor
// type is left as it was, so `in` must come from a Load of the same kind of descriptor.
[[nodiscard]] OSErr Store(AEDesc *desc, const Loaded &in)
{
    std::string b = in.isEvent ? ae::EncodeEvent(in.attributes, in.items) : ae::EncodeItems(in.items);
    if (!desc->dataHandle) {
        Handle h = NewHandle(Size(b.size()));
        if (!h)
            return memFullErr;
        desc->dataHandle = h;
    } else {
        SetHandleSize(desc->dataHandle, Size(b.size()));
        if (MemError() != noErr)
            return memFullErr;
    }
    // The handle is dereferenced after the resize, since resizing may move its block.
    std::memcpy(*desc->dataHandle, b.data(), b.size());
    return noErr;
}

// Checks container bytes by decoding them and throwing the result away. Types that are not
// containers pass, because their bytes have no structure to check here.
bool ValidContainerBytes(DescType type, const std::string &b)
{
    Items a, p;
    if (type == typeAppleEvent)
        return ae::DecodeEvent(b.data(), b.size(), a, p);
    if (type == typeAEList || type == typeAERecord)
        return ae::DecodeItems(b.data(), b.size(), p);
    return true;
}

// An item's value as `desired`: a copy, a one-item list, or a coercion.
[[nodiscard]] OSErr CoerceItem(DescType type, const std::string &bytes, DescType desired, DescType &outType, std::string &out)
{
    // This test comes first, so a list asked for as a list is copied as it is and not wrapped in a
    // second list.
    if (desired == typeWildCard || desired == type) {
        outType = type;
        out = bytes;
        return noErr;
    }
    if (desired == typeAEList) {
        outType = typeAEList;
        // The wrapped value gets key 0, as items appended to a list do.
        out = ae::EncodeItems({Item{0, type, bytes}});
        return noErr;
    }
    // An event read as a record keeps its parameters and loses its attributes, as a record has no
    // place for them.
    if (desired == typeAERecord && type == typeAppleEvent) {
        Items attributes, parameters;
        if (!ae::DecodeEvent(bytes.data(), bytes.size(), attributes, parameters))
            return errAECorruptData;
        outType = typeAERecord;
        out = ae::EncodeItems(parameters);
        return noErr;
    }
    // Set before the coercion is tried, so `outType` has a meaning for the caller only when noErr
    // comes back.
    outType = desired;
    return ae::CoerceBytes(type, bytes, desired, out);
}

// Hands a value to a caller's buffer. Each output is optional, and a buffer that is too small is
// no error: with 10 bytes of data and room for 4, 4 are copied, `actualSize` is 10 and the answer
// is noErr. Callers find a cut value by comparing the two sizes, and can ask for the size alone by
// passing no buffer.
[[nodiscard]] OSErr CopyOut(const std::string &bytes, DescType type, DescType *typeCode, void *dataPtr, Size maximumSize,
              Size *actualSize)
{
    if (typeCode)
        *typeCode = type;
    if (actualSize)
        *actualSize = Size(bytes.size());
    if (dataPtr && maximumSize > 0)
        std::memcpy(dataPtr, bytes.data(), std::min(size_t(maximumSize), bytes.size()));
    return noErr;
}

// Returns the first match. The pointer goes into the vector, so it is good only until items are
// added or removed.
Item *FindKey(Items &items, AEKeyword key)
{
    for (Item &i : items)
        if (i.key == key)
            return &i;
    return nullptr;
}

// Common path of the calls that set a parameter, a record field or an attribute. `attribute` picks
// the list that is searched and the types allowed: attributes exist on events alone, keyed items
// on records and events. A plain list is refused, as its items are found by position.
[[nodiscard]] OSErr PutKey(AEDesc *desc, bool attribute, AEKeyword key, DescType type, const void *dataPtr, Size dataSize)
{
    if (!desc || dataSize < 0 || (dataSize > 0 && !dataPtr))
        return paramErr;
    if (attribute ? desc->descriptorType != typeAppleEvent
                  : desc->descriptorType != typeAERecord && desc->descriptorType != typeAppleEvent)
        return errAEWrongDataType;
    Loaded l;
    if (OSErr e = Load(desc, l))
        return e;
    std::string bytes(static_cast<const char *>(dataPtr), size_t(dataSize));
    // A nested container is checked on the way in, so that a later reader does not meet bytes it
    // cannot decode.
    if (IsContainer(type) && !ValidContainerBytes(type, bytes))
        return errAECorruptData;
    Items &items = attribute ? l.attributes : l.items;
    // A key already present is replaced in its place, so the order of the items stays and setting
    // a key twice leaves one item.
    if (Item *i = FindKey(items, key)) {
        i->type = type;
        i->data = std::move(bytes);
    } else {
        items.push_back(Item{key, type, std::move(bytes)});
    }
    return Store(desc, l);
}

// The reading side of PutKey, with the same type rules. The value comes out as a string, from
// which GetKeyPtr fills a buffer and GetKeyDesc makes a descriptor.
[[nodiscard]] OSErr GetKey(const AEDesc *desc, bool attribute, AEKeyword key, DescType desired, DescType &outType, std::string &out)
{
    if (!desc)
        return paramErr;
    if (attribute ? desc->descriptorType != typeAppleEvent
                  : desc->descriptorType != typeAERecord && desc->descriptorType != typeAppleEvent)
        return errAEWrongDataType;
    Loaded l;
    if (OSErr e = Load(desc, l))
        return e;
    Item *i = FindKey(attribute ? l.attributes : l.items, key);
    // A missing key has its own error, apart from a failed coercion; callers with optional
    // attributes rely on this and keep their preset value.
    if (!i)
        return errAEDescNotFound;
    return CoerceItem(i->type, i->data, desired, outType, out);
}

// Takes the value's bytes out of its descriptor and stores a copy; the caller still owns `value`
// and disposes of it.
[[nodiscard]] OSErr PutKeyDesc(AEDesc *desc, bool attribute, AEKeyword key, const AEDesc *value)
{
    if (!value)
        return paramErr;
    std::string b = ae::DescBytes(value);
    return PutKey(desc, attribute, key, value->descriptorType, b.data(), Size(b.size()));
}

[[nodiscard]] OSErr GetKeyPtr(const AEDesc *desc, bool attribute, AEKeyword key, DescType desired, DescType *typeCode, void *dataPtr,
                Size maximumSize, Size *actualSize)
{
    DescType outType;
    std::string out;
    if (OSErr e = GetKey(desc, attribute, key, desired, outType, out))
        return e;
    return CopyOut(out, outType, typeCode, dataPtr, maximumSize, actualSize);
}

[[nodiscard]] OSErr GetKeyDesc(const AEDesc *desc, bool attribute, AEKeyword key, DescType desired, AEDesc *result)
{
    if (!result)
        return paramErr;
    // Emptied before anything can fail, so the caller may dispose of the result after an error
    // too.
    AEInitializeDesc(result);
    DescType outType;
    std::string out;
    if (OSErr e = GetKey(desc, attribute, key, desired, outType, out))
        return e;
    return ae::MakeDesc(outType, out, result);
}

// Item `index` (1-based) of a list, record or event, coerced to `desired`.
[[nodiscard]] OSErr NthItem(const AEDescList *list, long index, DescType desired, AEKeyword *keyword, DescType &outType,
              std::string &out)
{
    Loaded l;
    if (OSErr e = Load(list, l))
        return e;
    // With three items the indexes 1 to 3 are accepted, and 0 or 4 gives errAEIllegalIndex.
    if (index < 1 || index > long(l.items.size()))
        return errAEIllegalIndex;
    const Item &i = l.items[size_t(index - 1)];
    // Written before the coercion, so the keyword is set even when the value cannot be coerced.
    if (keyword)
        *keyword = i.key;
    return CoerceItem(i.type, i.data, desired, outType, out);
}

// ------------------------------------------------------------------ handlers

struct Handler {
    // Class and ID may each hold typeWildCard, which FindHandler tries after the exact codes.
    AEEventClass eventClass;
    AEEventID eventID;
    AEEventHandlerUPP proc;
    SRefCon refcon;
    // Tells the system table from the application's; the same class and ID may be present once in
    // each.
    bool system;
};
// One table for both kinds of handler. AEInstallEventHandler keeps at most one entry for each
// class, ID and system flag.
std::vector<Handler> handlers;

// Finds the handler to run. The returned pointer goes into the vector, so installing or removing
// handlers can make it stale.
const Handler *FindHandler(AEEventClass c, AEEventID i)
{
    // From the most exact to the most general: both codes, then the class with any ID, then any
    // class with the ID, then the catch-all.
    const std::pair<AEEventClass, AEEventID> tries[] = {
        {c, i}, {c, typeWildCard}, {typeWildCard, i}, {typeWildCard, typeWildCard}};
    // The application's handlers go through all four steps before a system handler is looked at,
    // so an application catch-all wins over a system handler for the exact class and ID.
    for (bool system : {false, true})
        for (auto [tc, ti] : tries)
            for (const Handler &h : handlers)
                if (h.system == system && h.eventClass == tc && h.eventID == ti)
                    return &h;
    return nullptr;
}

// ------------------------------------------------------------------ the queue

struct Queued {
    // Events wait as bytes and not as descriptors, so the queue owns no handles and the sender may
    // dispose of its event at once.
    std::string flat;  // the event's flattened bytes
    // Class and ID are kept beside the bytes, so AEProcessAppleEvent can match an event record
    // without decoding each waiting event.
    AEEventClass eventClass;
    AEEventID eventID;
};
std::deque<Queued> queue;
// Zero means no signature has been set; Route then takes no signature as our own.
OSType ownSignature = 0;
// The last return ID given out by AECreateAppleEvent for kAutoGenerateReturnID.
AEReturnID lastReturnID = 0;

// Announces a queued event with an event record that carries the two codes and no data. The event
// itself stays in `queue` until AEProcessAppleEvent is called with that record.
void PostToEventManager(AEEventClass eventClass, AEEventID eventID)
{
    EventRecord r{};
    r.what = kHighLevelEvent;
    r.message = EventMessage(eventClass);
    r.when = TickCount();
    // The 32-bit ID is split over the two halves of the point: 0x6F617070 gives v = 0x6F61 and h =
    // 0x7070. AEProcessAppleEvent joins them in the same order, so the two must change together.
    r.where.v = SInt16(eventID >> 16);
    r.where.h = SInt16(eventID & 0xFFFF);
    (void)PostEventRecord(&r);  // refused only for null, update and activate events
}

AEHighLevelEventNotifier notifier = PostToEventManager;

// Reads a four-byte code straight from the attributes, with no coercion. A missing attribute, or
// one of another size, gives 0.
UInt32 AttributeCode(const Items &attributes, AEKeyword key)
{
    for (const Item &i : attributes)
        if (i.key == key && i.data.size() == 4) {
            UInt32 v;
            std::memcpy(&v, i.data.data(), 4);
            return v;
        }
    return 0;
}

// Puts a copy of the event at the end of the queue and tells the notifier. The source attribute is
// added to the loaded copy, so the caller's event is not changed.
[[nodiscard]] OSErr Enqueue(const AppleEvent *event, SInt16 source)
{
    if (!event || event->descriptorType != typeAppleEvent)
        return errAENotAppleEvent;
    Loaded l;
    if (OSErr e = Load(event, l))
        return e;
    std::string src(reinterpret_cast<const char *>(&source), sizeof source);
    // A source already in the event is overwritten, so the handler sees the value given by this
    // call and not one that came along with the event.
    if (Item *i = FindKey(l.attributes, keyEventSourceAttr)) {
        i->type = typeSInt16;
        i->data = src;
    } else {
        l.attributes.push_back(Item{keyEventSourceAttr, typeSInt16, src});
    }
    Queued q;
    q.flat = ae::EncodeEvent(l.attributes, l.items);
    q.eventClass = AttributeCode(l.attributes, keyEventClassAttr);
    q.eventID = AttributeCode(l.attributes, keyEventIDAttr);
    try {
        queue.push_back(std::move(q));
    } catch (...) {
        return memFullErr;
    }
    // Called after the event is in the queue, so a notifier that processes it straight away will
    // find it.
    if (notifier)
        notifier(queue.back().eventClass, queue.back().eventID);
    return noErr;
}

// Runs the handler of an event; the reply is made ready for it.
[[nodiscard]] OSErr Dispatch(const AppleEvent *event, AppleEvent *reply)
{
    Loaded l;
    if (OSErr e = Load(event, l))
        return e;
    const Handler *h =
        FindHandler(AttributeCode(l.attributes, keyEventClassAttr), AttributeCode(l.attributes, keyEventIDAttr));
    // Without a handler the reply stays as it was made, and the error is what the sender gets.
    if (!h)
        return errAEEventNotHandled;
    return h->proc(event, reply, h->refcon);
}

// The answer to an event sent with kAEQueueReply: an 'aevt'/'ansr' event
// with the same return id, carrying the reply's parameters.
[[nodiscard]] OSErr QueueAnswer(const AppleEvent *event, const AppleEvent *reply, OSErr handlerResult)
{
    AEReturnID rid = 0;
    (void)AEGetAttributePtr(event, keyReturnIDAttr, typeSInt16, nullptr, &rid, sizeof rid, nullptr);  // none: 0
    AEAddressDesc self;
    ProcessSerialNumber psn{0, kCurrentProcess};
    if (OSErr e = AECreateDesc(typeProcessSerialNumber, &psn, sizeof psn, &self))
        return e;
    AppleEvent answer;
    OSErr err = AECreateAppleEvent(kCoreEventClass, kAEAnswer, &self, rid, kAnyTransactionID, &answer);
    (void)AEDisposeDesc(&self);  // disposing always answers noErr
    if (err)
        return err;
    Loaded r;
    // A null reply is allowed: the Finder route has none, and its answer carries just the error
    // number, if there is one.
    if (reply && reply->descriptorType == typeAppleEvent && Load(reply, r) == noErr) {
        for (const Item &i : r.items)
            (void)AEPutParamPtr(&answer, i.key, i.type, i.data.data(), Size(i.data.size()));  // memFullErr: the answer goes without it
    }
    // Added after the reply's own parameters, so a failing result replaces an error number the
    // handler put there itself. With noErr the handler's own number stays.
    if (handlerResult != noErr) {
        SInt32 n = handlerResult;
        (void)AEPutParamPtr(&answer, keyErrorNumber, typeSInt32, &n, sizeof n);  // memFullErr: the answer goes without it
    }
    // The answer has no 'smod' attribute, so processing it does not queue an answer in turn.
    // Source 1 is the value used for events from this process.
    err = Enqueue(&answer, 1);
    (void)AEDisposeDesc(&answer);  // disposing always answers noErr
    return err;
}

// Makes an empty answer event for a handler to fill. The null target means no address attribute,
// and the return ID is 0; a queued answer takes its ID from the event instead.
[[nodiscard]] OSErr MakeReply(AppleEvent *reply)
{
    AEDesc none;
    AEInitializeDesc(&none);
    return AECreateAppleEvent(kCoreEventClass, kAEAnswer, &none, 0, kAnyTransactionID, reply);
}

// ------------------------------------------------------------------ sending elsewhere

enum class Destination { self, finder, urlHelper, none };

// Decides from the address attribute who gets the event. Anything unreadable or not listed here
// ends as `none`, which AESend turns into connectionInvalid.
Destination Route(const AppleEvent *event, AEEventClass c, AEEventID i)
{
    DescType type = typeNull;
    std::string target;
    // An event created with a null target has no address attribute and stops here.
    if (GetKey(event, true, keyAddressAttr, typeWildCard, type, target) != noErr)
        return Destination::none;
    if (type == typeProcessSerialNumber && target.size() == sizeof(ProcessSerialNumber)) {
        ProcessSerialNumber psn;
        std::memcpy(&psn, target.data(), sizeof psn);
        // Just the kCurrentProcess form is taken as this process; any other serial number gives no
        // destination.
        if (psn.highLongOfPSN == 0 && psn.lowLongOfPSN == kCurrentProcess)
            return Destination::self;
        return Destination::none;
    }
    if (type == typeKernelProcessID && target.size() == sizeof(SInt32)) {
        SInt32 pid;
        std::memcpy(&pid, target.data(), sizeof pid);
        return pid == getpid() ? Destination::self : Destination::none;
    }
    if (type == typeApplSignature && target.size() == 4) {
        OSType sig;
        std::memcpy(&sig, target.data(), 4);
        // Our own signature is tested before the others, so an event addressed to ourselves goes
        // to our handlers even when it is a get-URL event.
        if (ownSignature && sig == ownSignature)
            return Destination::self;
        if (sig == kFinderSignature)
            return Destination::finder;
        // A get-URL event for any other signature goes to the desktop's URL opener, so the
        // application named by the signature need not be the one that opens it.
        if (c == kInternetEventClass && i == kAEGetURL)
            return Destination::urlHelper;
    }
    return Destination::none;
}

// Every file item of the direct object (one descriptor or a list) as an
// FSSpec, handed to `act`; the first error stops.
[[nodiscard]] OSErr ForEachFile(const AppleEvent *event, OSErr (*act)(const FSSpec *))
{
    AEDescList list;
    // Asking for a list turns a single descriptor into a list of one, so the loop below handles
    // both forms.
    OSErr err = AEGetParamDesc(event, keyDirectObject, typeAEList, &list);
    if (err)
        return err;
    long count = 0;
    err = AECountItems(&list, &count);
    // Items before a failing one have already been acted on and are not undone. An empty list runs
    // nothing and answers noErr.
    for (long n = 1; err == noErr && n <= count; n++) {
        FSSpec spec;
        err = AEGetNthPtr(&list, n, typeFSS, nullptr, nullptr, &spec, sizeof spec, nullptr);
        if (err == noErr)
            err = act(&spec);
    }
    (void)AEDisposeDesc(&list);  // disposing always answers noErr
    return err;
}

// Carries out the two supported requests, open and delete, directly through services instead of
// sending an event.
[[nodiscard]] OSErr SendToFinder(const AppleEvent *event, AEEventClass c, AEEventID i)
{
    if (c == kCoreEventClass && i == kAEOpenDocuments)
        return ForEachFile(event, FinderOpenItem);
    if (c == kAECoreSuite && i == kAEDelete)
        return ForEachFile(event, FinderMoveToTrash);
    return errAEEventNotHandled;
}

[[nodiscard]] OSErr SendToURLHelper(const AppleEvent *event)
{
    char url[4096];
    Size size = 0;
    // One byte is held back for the closing zero, so at most 4095 bytes are copied.
    OSErr err = AEGetParamPtr(event, keyDirectObject, typeChar, nullptr, url, sizeof url - 1, &size);
    if (err)
        return err;
    // `size` is the full length, even when the copy was cut. A URL of 4095 bytes passes and ends
    // at url[4095]; one of 4096 is refused rather than opened in part.
    if (size <= 0 || size >= Size(sizeof url))
        return paramErr;
    url[size] = 0;
    return DesktopOpenURL(url, size_t(size));
}

}  // namespace

// ------------------------------------------------------------------ descriptors

OSErr AECreateDesc(DescType typeCode, const void *dataPtr, Size dataSize, AEDesc *result)
{
    if (!result)
        return paramErr;
    // Comes before the checks on the data, so a refused call still leaves an empty descriptor that
    // can be disposed of.
    AEInitializeDesc(result);
    if (dataSize < 0 || (dataSize > 0 && !dataPtr))
        return paramErr;
    std::string bytes(static_cast<const char *>(dataPtr), size_t(dataSize));
    // A list, record or event made from raw bytes must decode, the same rule as for values put
    // into a container.
    if (IsContainer(typeCode) && !ValidContainerBytes(typeCode, bytes))
        return errAECorruptData;
    return ae::MakeDesc(typeCode, bytes, result);
}

void AEInitializeDesc(AEDesc *desc)
{
    if (desc) {
        desc->descriptorType = typeNull;
        desc->dataHandle = nullptr;
    }
}

// Leaves the descriptor empty, so disposing of it a second time does nothing. Copies of the struct
// share the handle and must not be disposed of as well.
OSErr AEDisposeDesc(AEDesc *desc)
{
    if (!desc)
        return noErr;
    if (desc->dataHandle)
        DisposeHandle(desc->dataHandle);
    AEInitializeDesc(desc);
    return noErr;
}

OSErr AEDuplicateDesc(const AEDesc *desc, AEDesc *result)
{
    if (!desc || !result)
        return paramErr;
    return ae::MakeDesc(desc->descriptorType, ae::DescBytes(desc), result);
}

OSErr AEReplaceDescData(DescType typeCode, const void *dataPtr, Size dataSize, AEDesc *desc)
{
    if (!desc)
        return paramErr;
    // The new value is built first, so a failure leaves the old one in place, and `dataPtr` may
    // point into the data being replaced.
    AEDesc fresh;
    if (OSErr e = AECreateDesc(typeCode, dataPtr, dataSize, &fresh))
        return e;
    (void)AEDisposeDesc(desc);  // disposing always answers noErr
    *desc = fresh;
    return noErr;
}

Size AEGetDescDataSize(const AEDesc *desc)
{
    if (!desc || !desc->dataHandle)
        return 0;
    return GetHandleSize(desc->dataHandle);
}

// Copies at most `maximumSize` bytes and does not report a cut; callers learn the full length from
// AEGetDescDataSize.
OSErr AEGetDescData(const AEDesc *desc, void *dataPtr, Size maximumSize)
{
    if (!desc || (!dataPtr && maximumSize > 0))
        return paramErr;
    std::string b = ae::DescBytes(desc);
    if (maximumSize > 0)
        std::memcpy(dataPtr, b.data(), std::min(size_t(maximumSize), b.size()));
    return noErr;
}

OSErr AECoerceDesc(const AEDesc *desc, DescType toType, AEDesc *result)
{
    if (!desc || !result)
        return paramErr;
    // The result is emptied before the source is read, so the two must be different descriptors.
    AEInitializeDesc(result);
    DescType outType;
    std::string out;
    if (OSErr e = CoerceItem(desc->descriptorType, ae::DescBytes(desc), toType, outType, out))
        return e;
    return ae::MakeDesc(outType, out, result);
}

// Goes through a temporary descriptor, so raw data gets the same checks and coercions as a
// descriptor does.
OSErr AECoercePtr(DescType typeCode, const void *dataPtr, Size dataSize, DescType toType, AEDesc *result)
{
    AEDesc in;
    if (OSErr e = AECreateDesc(typeCode, dataPtr, dataSize, &in))
        return e;
    OSErr err = AECoerceDesc(&in, toType, result);
    (void)AEDisposeDesc(&in);  // disposing always answers noErr
    return err;
}

// ------------------------------------------------------------------ lists and records

OSErr AECreateList(const void *, Size, Boolean isRecord, AEDescList *resultList)
{
    // The two unnamed arguments are ignored: items are stored whole, with no shared prefix
    // factored out.
    if (!resultList)
        return paramErr;
    return ae::MakeDesc(isRecord ? typeAERecord : typeAEList, ae::EncodeItems({}), resultList);
}

// For an event this counts the parameters; the attributes are kept apart and are not included.
OSErr AECountItems(const AEDescList *list, long *count)
{
    Loaded l;
    if (OSErr e = Load(list, l))
        return e;
    if (count)
        *count = long(l.items.size());
    return noErr;
}

OSErr AEPutPtr(AEDescList *list, long index, DescType typeCode, const void *dataPtr, Size dataSize)
{
    if (!list || dataSize < 0 || (dataSize > 0 && !dataPtr))
        return paramErr;
    Loaded l;
    if (OSErr e = Load(list, l))
        return e;
    long count = long(l.items.size());
    // With three items, 0 and 4 append, 1 to 3 replace, and 5 is refused, so a list cannot have
    // gaps.
    if (index < 0 || index > count + 1)
        return errAEIllegalIndex;
    std::string bytes(static_cast<const char *>(dataPtr), size_t(dataSize));
    if (IsContainer(typeCode) && !ValidContainerBytes(typeCode, bytes))
        return errAECorruptData;
    // An appended item gets key 0, while a replaced one keeps the key it had, which matters when
    // the container is a record or an event.
    if (index == 0 || index == count + 1)
        l.items.push_back(Item{0, typeCode, std::move(bytes)});
    else
        l.items[size_t(index - 1)] = Item{l.items[size_t(index - 1)].key, typeCode, std::move(bytes)};
    return Store(list, l);
}

OSErr AEPutDesc(AEDescList *list, long index, const AEDesc *desc)
{
    if (!desc)
        return paramErr;
    std::string b = ae::DescBytes(desc);
    return AEPutPtr(list, index, desc->descriptorType, b.data(), Size(b.size()));
}

OSErr AEGetNthPtr(const AEDescList *list, long index, DescType desiredType, AEKeyword *keyword, DescType *typeCode,
                  void *dataPtr, Size maximumSize, Size *actualSize)
{
    DescType outType;
    std::string out;
    if (OSErr e = NthItem(list, index, desiredType, keyword, outType, out))
        return e;
    return CopyOut(out, outType, typeCode, dataPtr, maximumSize, actualSize);
}

OSErr AEGetNthDesc(const AEDescList *list, long index, DescType desiredType, AEKeyword *keyword, AEDesc *result)
{
    if (!result)
        return paramErr;
    AEInitializeDesc(result);
    DescType outType;
    std::string out;
    if (OSErr e = NthItem(list, index, desiredType, keyword, outType, out))
        return e;
    return ae::MakeDesc(outType, out, result);
}

// Gives the type and size as stored. A buffer for AEGetNthPtr with another desired type may need a
// different size.
OSErr AESizeOfNthItem(const AEDescList *list, long index, DescType *typeCode, Size *dataSize)
{
    Loaded l;
    if (OSErr e = Load(list, l))
        return e;
    if (index < 1 || index > long(l.items.size()))
        return errAEIllegalIndex;
    const Item &i = l.items[size_t(index - 1)];
    if (typeCode)
        *typeCode = i.type;
    if (dataSize)
        *dataSize = Size(i.data.size());
    return noErr;
}

OSErr AEDeleteItem(AEDescList *list, long index)
{
    Loaded l;
    if (OSErr e = Load(list, l))
        return e;
    if (index < 1 || index > long(l.items.size()))
        return errAEIllegalIndex;
    // Later items move down by one, so a caller deleting several by index should go from the last
    // to the first.
    l.items.erase(l.items.begin() + (index - 1));
    return Store(list, l);
}

OSErr AEPutKeyPtr(AERecord *record, AEKeyword keyword, DescType typeCode, const void *dataPtr, Size dataSize)
{
    return PutKey(record, false, keyword, typeCode, dataPtr, dataSize);
}

OSErr AEPutKeyDesc(AERecord *record, AEKeyword keyword, const AEDesc *desc)
{
    return PutKeyDesc(record, false, keyword, desc);
}

OSErr AEGetKeyPtr(const AERecord *record, AEKeyword keyword, DescType desiredType, DescType *typeCode, void *dataPtr,
                  Size maximumSize, Size *actualSize)
{
    return GetKeyPtr(record, false, keyword, desiredType, typeCode, dataPtr, maximumSize, actualSize);
}

OSErr AEGetKeyDesc(const AERecord *record, AEKeyword keyword, DescType desiredType, AEDesc *result)
{
    return GetKeyDesc(record, false, keyword, desiredType, result);
}

OSErr AEDeleteKeyDesc(AERecord *record, AEKeyword keyword)
{
    if (!record)
        return paramErr;
    if (record->descriptorType != typeAERecord && record->descriptorType != typeAppleEvent)
        return errAEWrongDataType;
    Loaded l;
    if (OSErr e = Load(record, l))
        return e;
    size_t before = l.items.size();
    // Removes each item with this key, should decoded bytes hold it more than once.
    std::erase_if(l.items, [keyword](const Item &i) { return i.key == keyword; });
    // Nothing was removed, so the error goes back without rewriting the record.
    if (l.items.size() == before)
        return errAEDescNotFound;
    return Store(record, l);
}

// ------------------------------------------------------------------ Apple events

OSErr AECreateAppleEvent(AEEventClass theAEEventClass, AEEventID theAEEventID, const AEAddressDesc *target,
                         AEReturnID returnID, AETransactionID transactionID, AppleEvent *result)
{
    if (!result)
        return paramErr;
    AEInitializeDesc(result);
    // Steps past 0 and the marker kAutoGenerateReturnID (-1), so neither is given out: after -2
    // the counter passes -1 and 0 and stops at 1.
    if (returnID == kAutoGenerateReturnID) {
        do
            lastReturnID = AEReturnID(lastReturnID + 1);
        while (lastReturnID == 0 || lastReturnID == kAutoGenerateReturnID);
        returnID = lastReturnID;
    }
    // Copies the values in the machine's own byte order; AttributeCode reads them back the same
    // way.
    auto bytes = [](const void *p, size_t n) { return std::string(static_cast<const char *>(p), n); };
    Items attributes = {
        {keyEventClassAttr, typeType, bytes(&theAEEventClass, 4)},
        {keyEventIDAttr, typeType, bytes(&theAEEventID, 4)},
        {keyReturnIDAttr, typeSInt16, bytes(&returnID, sizeof returnID)},
        {keyTransactionIDAttr, typeSInt32, bytes(&transactionID, sizeof transactionID)},
    };
    // A null target leaves the address out altogether; such an event can be dispatched or queued,
    // but AESend finds no destination for it.
    if (target && target->descriptorType != typeNull)
        attributes.push_back(Item{keyAddressAttr, target->descriptorType, ae::DescBytes(target)});
    return ae::MakeDesc(typeAppleEvent, ae::EncodeEvent(attributes, {}), result);
}

OSErr AEPutParamPtr(AppleEvent *theAppleEvent, AEKeyword theAEKeyword, DescType typeCode, const void *dataPtr,
                    Size dataSize)
{
    // Refuses records, which PutKey would accept. A null event passes this test and gets paramErr
    // from PutKey.
    if (theAppleEvent && theAppleEvent->descriptorType != typeAppleEvent)
        return errAENotAppleEvent;
    return PutKey(theAppleEvent, false, theAEKeyword, typeCode, dataPtr, dataSize);
}

OSErr AEPutParamDesc(AppleEvent *theAppleEvent, AEKeyword theAEKeyword, const AEDesc *theAEDesc)
{
    if (theAppleEvent && theAppleEvent->descriptorType != typeAppleEvent)
        return errAENotAppleEvent;
    return PutKeyDesc(theAppleEvent, false, theAEKeyword, theAEDesc);
}

OSErr AEGetParamPtr(const AppleEvent *theAppleEvent, AEKeyword theAEKeyword, DescType desiredType, DescType *typeCode,
                    void *dataPtr, Size maximumSize, Size *actualSize)
{
    if (theAppleEvent && theAppleEvent->descriptorType != typeAppleEvent)
        return errAENotAppleEvent;
    return AEGetKeyPtr(theAppleEvent, theAEKeyword, desiredType, typeCode, dataPtr, maximumSize, actualSize);
}

OSErr AEGetParamDesc(const AppleEvent *theAppleEvent, AEKeyword theAEKeyword, DescType desiredType, AEDesc *result)
{
    if (theAppleEvent && theAppleEvent->descriptorType != typeAppleEvent) {
        // The call that would empty the result is not reached on this path, so it is done here.
        AEInitializeDesc(result);
        return errAENotAppleEvent;
    }
    return AEGetKeyDesc(theAppleEvent, theAEKeyword, desiredType, result);
}

OSErr AEDeleteParam(AppleEvent *theAppleEvent, AEKeyword theAEKeyword)
{
    if (theAppleEvent && theAppleEvent->descriptorType != typeAppleEvent)
        return errAENotAppleEvent;
    return AEDeleteKeyDesc(theAppleEvent, theAEKeyword);
}

// Needs no type test of its own: with `attribute` true, PutKey refuses anything but an event, with
// errAEWrongDataType.
OSErr AEPutAttributePtr(AppleEvent *theAppleEvent, AEKeyword theAEKeyword, DescType typeCode, const void *dataPtr,
                        Size dataSize)
{
    return PutKey(theAppleEvent, true, theAEKeyword, typeCode, dataPtr, dataSize);
}

OSErr AEPutAttributeDesc(AppleEvent *theAppleEvent, AEKeyword theAEKeyword, const AEDesc *theAEDesc)
{
    return PutKeyDesc(theAppleEvent, true, theAEKeyword, theAEDesc);
}

OSErr AEGetAttributePtr(const AppleEvent *theAppleEvent, AEKeyword theAEKeyword, DescType desiredType,
                        DescType *typeCode, void *dataPtr, Size maximumSize, Size *actualSize)
{
    return GetKeyPtr(theAppleEvent, true, theAEKeyword, desiredType, typeCode, dataPtr, maximumSize, actualSize);
}

OSErr AEGetAttributeDesc(const AppleEvent *theAppleEvent, AEKeyword theAEKeyword, DescType desiredType, AEDesc *result)
{
    return GetKeyDesc(theAppleEvent, true, theAEKeyword, desiredType, result);
}

// ------------------------------------------------------------------ handlers

AEEventHandlerUPP NewAEEventHandlerUPP(AEEventHandlerProcPtr proc) { return proc; }

void DisposeAEEventHandlerUPP(AEEventHandlerUPP) {}

OSErr AEInstallEventHandler(AEEventClass theAEEventClass, AEEventID theAEEventID, AEEventHandlerUPP handler,
                            SRefCon handlerRefcon, Boolean isSysHandler)
{
    if (!handler)
        return paramErr;
    // Installing again for the same class, ID and system flag replaces the handler in its place,
    // which keeps the entries unique.
    for (Handler &h : handlers)
        if (h.eventClass == theAEEventClass && h.eventID == theAEEventID && h.system == bool(isSysHandler)) {
            h.proc = handler;
            h.refcon = handlerRefcon;
            return noErr;
        }
    try {
        handlers.push_back(Handler{theAEEventClass, theAEEventID, handler, handlerRefcon, bool(isSysHandler)});
    } catch (...) {
        return memFullErr;
    }
    return noErr;
}

OSErr AERemoveEventHandler(AEEventClass theAEEventClass, AEEventID theAEEventID, AEEventHandlerUPP handler,
                           Boolean isSysHandler)
{
    size_t before = handlers.size();
    // A null handler removes whatever is installed for the codes; otherwise the entry goes only if
    // it holds that very handler.
    std::erase_if(handlers, [&](const Handler &h) {
        return h.eventClass == theAEEventClass && h.eventID == theAEEventID && h.system == bool(isSysHandler) &&
               (!handler || h.proc == handler);
    });
    return handlers.size() == before ? OSErr(errAEHandlerNotFound) : OSErr(noErr);
}

// Looks for the exact entry, without FindHandler's wildcard steps: a catch-all is found only by
// asking for typeWildCard in both codes.
OSErr AEGetEventHandler(AEEventClass theAEEventClass, AEEventID theAEEventID, AEEventHandlerUPP *handler,
                        SRefCon *handlerRefcon, Boolean isSysHandler)
{
    for (const Handler &h : handlers)
        if (h.eventClass == theAEEventClass && h.eventID == theAEEventID && h.system == bool(isSysHandler)) {
            if (handler)
                *handler = h.proc;
            if (handlerRefcon)
                *handlerRefcon = h.refcon;
            return noErr;
        }
    return errAEHandlerNotFound;
}

// ------------------------------------------------------------------ queue, processing, sending

OSErr AEProcessAppleEvent(const EventRecord *theEventRecord)
{
    if (queue.empty())
        return errAENotAppleEvent;
    // The oldest event is the default, used for a null record, for another kind of record, or when
    // no queued event has the record's codes.
    auto pick = queue.begin();
    if (theEventRecord && theEventRecord->what == kHighLevelEvent) {
        AEEventClass c = AEEventClass(theEventRecord->message);
        AEEventID i = (AEEventID(UInt16(theEventRecord->where.v)) << 16) | UInt16(theEventRecord->where.h);
        // Stops at the first match, so events with the same class and ID are handled in the order
        // they came.
        for (auto it = queue.begin(); it != queue.end(); ++it)
            if (it->eventClass == c && it->eventID == i) {
                pick = it;
                break;
            }
    }
    // Taken out of the queue before the handler runs, so a handler that processes further events
    // does not meet this one again.
    Queued q = std::move(*pick);
    queue.erase(pick);

    AppleEvent event, reply;
    if (OSErr e = ae::MakeDesc(typeAppleEvent, q.flat, &event))
        return e;
    if (OSErr e = MakeReply(&reply)) {
        (void)AEDisposeDesc(&event);  // disposing always answers noErr
        return e;
    }
    // The result is held back until the answer is queued and both events are disposed of; the
    // answer needs them still whole.
    OSErr result = Dispatch(&event, &reply);
    // An event of ours sent with kAEQueueReply gets its answer back.
    SInt32 mode = 0;
    if (AEGetAttributePtr(&event, FOUR_CHAR_CODE("smod"), typeSInt32, nullptr, &mode, sizeof mode, nullptr) == noErr &&
        (mode & 3) == kAEQueueReply)
        (void)QueueAnswer(&event, &reply, result);  // the handler ran; only its answer is lost
    (void)AEDisposeDesc(&reply);  // disposing always answers noErr
    (void)AEDisposeDesc(&event);  // disposing always answers noErr
    return result;
}

OSErr AESend(const AppleEvent *theAppleEvent, AppleEvent *reply, AESendMode sendMode, AESendPriority, long, void *,
             void *)
{
    // Emptied before any check, so the caller may dispose of the reply whatever this call returns.
    if (reply)
        AEInitializeDesc(reply);
    if (!theAppleEvent || theAppleEvent->descriptorType != typeAppleEvent)
        return errAENotAppleEvent;
    // The low two bits hold the reply mode; the other flags of the send mode are not looked at.
    AESendMode replyMode = sendMode & 3;
    if (replyMode == 0)
        return errAEUnknownSendMode;
    AEEventClass c = 0;
    AEEventID i = 0;
    (void)AEGetAttributePtr(theAppleEvent, keyEventClassAttr, typeType, nullptr, &c, sizeof c, nullptr);  // none: 0
    (void)AEGetAttributePtr(theAppleEvent, keyEventIDAttr, typeType, nullptr, &i, sizeof i, nullptr);  // none: 0

    switch (Route(theAppleEvent, c, i)) {
    case Destination::self: {
        // A waiting sender gets its handler run at once, past the queue, so the event gets no
        // source attribute and the notifier is not called.
        if (replyMode == kAEWaitReply) {
            AppleEvent r;
            if (OSErr e = MakeReply(&r))
                return e;
            OSErr result = Dispatch(theAppleEvent, &r);
            // The reply passes to the caller, who disposes of it, also when the handler failed.
            if (reply)
                *reply = r;
            else
                (void)AEDisposeDesc(&r);  // disposing always answers noErr
            return result;
        }
        AppleEvent copy;
        if (OSErr e = AEDuplicateDesc(theAppleEvent, &copy))
            return e;
        // The mode travels in the copy as the 'smod' attribute, since the handler runs later in
        // AEProcessAppleEvent, which reads it to decide whether an answer is due. The caller's
        // event is left as it was.
        SInt32 mode = replyMode;
        OSErr err = AEPutAttributePtr(&copy, FOUR_CHAR_CODE("smod"), typeSInt32, &mode, sizeof mode);
        if (err == noErr)
            err = Enqueue(&copy, 1);
        (void)AEDisposeDesc(&copy);  // disposing always answers noErr
        return err;
    }
    case Destination::finder: {
        OSErr result = SendToFinder(theAppleEvent, c, i);
        // The request has already run by now, so even here the sender gets its answer through the
        // queue, as it would from one of our own handlers.
        if (replyMode == kAEQueueReply)
            (void)QueueAnswer(theAppleEvent, nullptr, result);  // the request ran; only its answer is lost
        return result;
    }
    case Destination::urlHelper: return SendToURLHelper(theAppleEvent);
    case Destination::none: break;
    }
    return connectionInvalid;
}

// From now on Route takes events addressed to this signature as our own; 0 turns that off.
void AESetApplicationSignature(OSType signature) { ownSignature = signature; }

// Entry for events that arrive by some other way than AESend. They get source 2 when they come
// from another process and 1 otherwise, and have no 'smod' attribute unless the sender put one in.
OSErr AEQueueReceivedEvent(const AppleEvent *theAppleEvent, Boolean fromOtherProcess)
{
    return Enqueue(theAppleEvent, fromOtherProcess ? 2 : 1);
}

long AECountQueuedEvents() { return long(queue.size()); }

// Null brings back the default, which posts an event record, so queued events do not go
// unannounced.
void AESetHighLevelEventNotifier(AEHighLevelEventNotifier n) { notifier = n ? n : PostToEventManager; }
