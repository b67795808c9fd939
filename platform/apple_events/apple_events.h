// Apple Event Manager: descriptors, lists, records and Apple events; event
// handlers; the queue of high-level events; sending.
//
// Descriptors hold their data in a Memory Manager handle.  Lists, records
// and Apple events keep their items flattened in that handle (our own
// layout: a count, then {key, type, size, bytes} per item; an Apple event
// holds its attributes, then its parameters); callers reach items only
// through the calls below.  Every call checks the bytes it walks, so a
// damaged or foreign descriptor answers errAECorruptData, never reads past
// its end.
//
// File descriptors: 'fss ' holds an FSSpec as this program lays it out in
// memory (sizeof(FSSpec) bytes), 'alis' an alias record of
// platform/files/aliases.h, 'furl' a "file://" URL of an absolute path (the
// form that travels between processes).  Each of the three coerces to the
// others.
//
// Where events go (AESend):
//  - to this process ({0, kCurrentProcess}, or the 'sign' of
//    AESetApplicationSignature): into the queue of high-level events, which
//    the event loop reports as kHighLevelEvent and AEProcessAppleEvent
//    dispatches; with kAEWaitReply the handler runs at once instead;
//  - to the Finder ('sign' 'MACS'): 'aevt'/'odoc' opens each item of the
//    direct object with xdg-open, 'core'/'delo' moves each to the
//    freedesktop.org trash (platform/services/finder_requests.h);
//  - 'GURL'/'GURL' to any other application signature: the URL text opens
//    with xdg-open, the way a helper application would;
//  - anything else: connectionInvalid (-609), as for an application that is
//    not running.
#pragma once

#include "platform/events/events.h"  // EventRecord; typeSInt32 and typeWildCard
#include "platform/memory/memory.h"
#include "platform/toolbox_types.h"

using DescType = ResType;
using AEKeyword = FourCharCode;
using AEEventClass = FourCharCode;
using AEEventID = FourCharCode;
using AEReturnID = SInt16;
using AETransactionID = SInt32;
using AESendMode = SInt32;
using AESendPriority = SInt16;

struct AEDesc {
    DescType descriptorType;
    Handle dataHandle;  // null for typeNull
};
using AEDescList = AEDesc;
using AERecord = AEDesc;
using AEAddressDesc = AEDesc;
using AppleEvent = AEDesc;

// Descriptor types (typeSInt32 'long' and typeWildCard '****' come with the
// Carbon event declarations).
enum : DescType {
    typeNull = FOUR_CHAR_CODE("null"),
    typeAEList = FOUR_CHAR_CODE("list"),
    typeAERecord = FOUR_CHAR_CODE("reco"),
    typeAppleEvent = FOUR_CHAR_CODE("aevt"),
    typeChar = FOUR_CHAR_CODE("TEXT"),  // text in the system script
    typeText = FOUR_CHAR_CODE("TEXT"),
    typeBoolean = FOUR_CHAR_CODE("bool"),
    typeTrue = FOUR_CHAR_CODE("true"),
    typeFalse = FOUR_CHAR_CODE("fals"),
    typeSInt16 = FOUR_CHAR_CODE("shor"),
    typeType = FOUR_CHAR_CODE("type"),
    typeEnumerated = FOUR_CHAR_CODE("enum"),
    typeKeyword = FOUR_CHAR_CODE("keyw"),
    typeFSS = FOUR_CHAR_CODE("fss "),
    typeAlias = FOUR_CHAR_CODE("alis"),
    typeFileURL = FOUR_CHAR_CODE("furl"),
    typeApplSignature = FOUR_CHAR_CODE("sign"),
    typeProcessSerialNumber = FOUR_CHAR_CODE("psn "),
    typeKernelProcessID = FOUR_CHAR_CODE("kpid"),
};

// Keywords of parameters and attributes.
enum : AEKeyword {
    keyDirectObject = FOUR_CHAR_CODE("----"),
    keyErrorNumber = FOUR_CHAR_CODE("errn"),
    keyErrorString = FOUR_CHAR_CODE("errs"),
    keyEventClassAttr = FOUR_CHAR_CODE("evcl"),
    keyEventIDAttr = FOUR_CHAR_CODE("evid"),
    keyReturnIDAttr = FOUR_CHAR_CODE("rtid"),
    keyTransactionIDAttr = FOUR_CHAR_CODE("tran"),
    keyAddressAttr = FOUR_CHAR_CODE("addr"),
    keyEventSourceAttr = FOUR_CHAR_CODE("esrc"),
    keyMissedKeywordAttr = FOUR_CHAR_CODE("miss"),
};

// Event classes and ids the program sends or receives.
enum : FourCharCode {
    kCoreEventClass = FOUR_CHAR_CODE("aevt"),
    kAEOpenApplication = FOUR_CHAR_CODE("oapp"),
    kAEOpenDocuments = FOUR_CHAR_CODE("odoc"),
    kAEPrintDocuments = FOUR_CHAR_CODE("pdoc"),
    kAEQuitApplication = FOUR_CHAR_CODE("quit"),
    kAEAnswer = FOUR_CHAR_CODE("ansr"),
    kAEShowPreferences = FOUR_CHAR_CODE("pref"),
    kInternetEventClass = FOUR_CHAR_CODE("GURL"),
    kAEGetURL = FOUR_CHAR_CODE("GURL"),
    kAECoreSuite = FOUR_CHAR_CODE("core"),
    kAEDelete = FOUR_CHAR_CODE("delo"),
    kFinderSignature = FOUR_CHAR_CODE("MACS"),
};

constexpr AEReturnID kAutoGenerateReturnID = -1;
constexpr AETransactionID kAnyTransactionID = 0;

// Send modes (one reply mode, plus flags).
enum : AESendMode {
    kAENoReply = 0x00000001,
    kAEQueueReply = 0x00000002,
    kAEWaitReply = 0x00000003,
    kAENeverInteract = 0x00000010,
    kAECanInteract = 0x00000020,
    kAEAlwaysInteract = 0x00000030,
    kAECanSwitchLayer = 0x00000040,
    kAEDontReconnect = 0x00000080,
    kAEWantReceipt = 0x00000200,
    kAEDontRecord = 0x00001000,
    kAEDontExecute = 0x00002000,
};
enum : AESendPriority {
    kAENormalPriority = 0,
    kAEHighPriority = 1,
};
constexpr long kAEDefaultTimeout = -1;
constexpr long kNoTimeOut = -2;

enum : OSErr {
    errAECoercionFail = -1700,
    errAEDescNotFound = -1701,
    errAECorruptData = -1702,
    errAEWrongDataType = -1703,
    errAENotAEDesc = -1704,
    errAEBadListItem = -1705,
    errAENotAppleEvent = -1707,
    errAEEventNotHandled = -1708,
    errAEReplyNotValid = -1709,
    errAEUnknownSendMode = -1710,
    errAEUnknownAddressType = -1716,
    errAEHandlerNotFound = -1717,
    errAEIllegalIndex = -1719,
    connectionInvalid = -609,  // no such process to send to
};

// ---------------------------------------------------------------- descriptors

// A descriptor of `typeCode` holding a copy of the bytes.  For typeAEList,
// typeAERecord and typeAppleEvent the bytes must be a flattened form as
// AEGetDescData answers it (errAECorruptData otherwise).  memFullErr.
[[nodiscard]] OSErr AECreateDesc(DescType typeCode, const void *dataPtr, Size dataSize, AEDesc *result);
// Sets a descriptor to typeNull without data (it owns nothing afterwards).
void AEInitializeDesc(AEDesc *desc);
// Frees the data and makes the descriptor typeNull.  Always noErr.
[[nodiscard]] OSErr AEDisposeDesc(AEDesc *desc);
[[nodiscard]] OSErr AEDuplicateDesc(const AEDesc *desc, AEDesc *result);
// Replaces a descriptor's type and data.
[[nodiscard]] OSErr AEReplaceDescData(DescType typeCode, const void *dataPtr, Size dataSize, AEDesc *desc);
// The size of the data, and a copy of at most maximumSize bytes of it.
Size AEGetDescDataSize(const AEDesc *desc);
[[nodiscard]] OSErr AEGetDescData(const AEDesc *desc, void *dataPtr, Size maximumSize);

// A new descriptor of type `toType` holding the same value: the same type
// is a copy; numbers convert between 'shor', 'long', 'bool'; 'fss ',
// 'alis' and 'furl' convert among themselves (fnfErr and the like from the
// File Manager when the item cannot be named); any descriptor becomes a
// one-item list for typeAEList.  errAECoercionFail otherwise.
[[nodiscard]] OSErr AECoerceDesc(const AEDesc *desc, DescType toType, AEDesc *result);
[[nodiscard]] OSErr AECoercePtr(DescType typeCode, const void *dataPtr, Size dataSize, DescType toType, AEDesc *result);

// ---------------------------------------------------------------- lists and records

// An empty list, or record when isRecord.  Factoring is not used.
[[nodiscard]] OSErr AECreateList(const void *factoringPtr, Size factoredSize, Boolean isRecord, AEDescList *resultList);
// Items of a list, record or Apple event (its parameters).  errAEWrongDataType
// for other descriptors.
[[nodiscard]] OSErr AECountItems(const AEDescList *list, long *count);
// Puts an item at `index` (1-based): replaces item `index`, or appends when
// index is 0 or count + 1.  errAEIllegalIndex beyond that.
[[nodiscard]] OSErr AEPutPtr(AEDescList *list, long index, DescType typeCode, const void *dataPtr, Size dataSize);
[[nodiscard]] OSErr AEPutDesc(AEDescList *list, long index, const AEDesc *desc);
// Item `index` coerced to desiredType (typeWildCard: as it is).  The key is
// 0 for a list's items.  AEGetNthPtr copies at most maximumSize bytes and
// answers the item's whole size in *actualSize.  errAEIllegalIndex,
// errAECoercionFail.
[[nodiscard]] OSErr AEGetNthPtr(const AEDescList *list, long index, DescType desiredType, AEKeyword *keyword, DescType *typeCode,
                  void *dataPtr, Size maximumSize, Size *actualSize);
[[nodiscard]] OSErr AEGetNthDesc(const AEDescList *list, long index, DescType desiredType, AEKeyword *keyword, AEDesc *result);
[[nodiscard]] OSErr AESizeOfNthItem(const AEDescList *list, long index, DescType *typeCode, Size *dataSize);
[[nodiscard]] OSErr AEDeleteItem(AEDescList *list, long index);

// Record items by key (also an Apple event's parameters).  Putting replaces
// an item with the same key.  errAEDescNotFound for a missing key.
[[nodiscard]] OSErr AEPutKeyPtr(AERecord *record, AEKeyword keyword, DescType typeCode, const void *dataPtr, Size dataSize);
[[nodiscard]] OSErr AEPutKeyDesc(AERecord *record, AEKeyword keyword, const AEDesc *desc);
[[nodiscard]] OSErr AEGetKeyPtr(const AERecord *record, AEKeyword keyword, DescType desiredType, DescType *typeCode, void *dataPtr,
                  Size maximumSize, Size *actualSize);
[[nodiscard]] OSErr AEGetKeyDesc(const AERecord *record, AEKeyword keyword, DescType desiredType, AEDesc *result);
[[nodiscard]] OSErr AEDeleteKeyDesc(AERecord *record, AEKeyword keyword);

// ---------------------------------------------------------------- Apple events

// A new Apple event with the class, id, target, return id (a fresh one for
// kAutoGenerateReturnID) and transaction id as attributes.
[[nodiscard]] OSErr AECreateAppleEvent(AEEventClass theAEEventClass, AEEventID theAEEventID, const AEAddressDesc *target,
                         AEReturnID returnID, AETransactionID transactionID, AppleEvent *result);
[[nodiscard]] OSErr AEPutParamPtr(AppleEvent *theAppleEvent, AEKeyword theAEKeyword, DescType typeCode, const void *dataPtr,
                    Size dataSize);
[[nodiscard]] OSErr AEPutParamDesc(AppleEvent *theAppleEvent, AEKeyword theAEKeyword, const AEDesc *theAEDesc);
[[nodiscard]] OSErr AEGetParamPtr(const AppleEvent *theAppleEvent, AEKeyword theAEKeyword, DescType desiredType, DescType *typeCode,
                    void *dataPtr, Size maximumSize, Size *actualSize);
[[nodiscard]] OSErr AEGetParamDesc(const AppleEvent *theAppleEvent, AEKeyword theAEKeyword, DescType desiredType, AEDesc *result);
[[nodiscard]] OSErr AEDeleteParam(AppleEvent *theAppleEvent, AEKeyword theAEKeyword);
// Attributes: keyEventClassAttr and keyEventIDAttr ('type'), keyReturnIDAttr
// ('shor'), keyTransactionIDAttr ('long'), keyAddressAttr (the target),
// keyEventSourceAttr ('shor': 1 this process, 2 another process).
[[nodiscard]] OSErr AEPutAttributePtr(AppleEvent *theAppleEvent, AEKeyword theAEKeyword, DescType typeCode, const void *dataPtr,
                        Size dataSize);
[[nodiscard]] OSErr AEPutAttributeDesc(AppleEvent *theAppleEvent, AEKeyword theAEKeyword, const AEDesc *theAEDesc);
[[nodiscard]] OSErr AEGetAttributePtr(const AppleEvent *theAppleEvent, AEKeyword theAEKeyword, DescType desiredType,
                        DescType *typeCode, void *dataPtr, Size maximumSize, Size *actualSize);
[[nodiscard]] OSErr AEGetAttributeDesc(const AppleEvent *theAppleEvent, AEKeyword theAEKeyword, DescType desiredType, AEDesc *result);

// ---------------------------------------------------------------- handlers

using AEEventHandlerProcPtr = OSErr (*)(const AppleEvent *theAppleEvent, AppleEvent *reply, SRefCon handlerRefcon);
using AEEventHandlerUPP = AEEventHandlerProcPtr;
AEEventHandlerUPP NewAEEventHandlerUPP(AEEventHandlerProcPtr proc);
void DisposeAEEventHandlerUPP(AEEventHandlerUPP upp);

// Installs (or replaces) the handler of (class, id); typeWildCard matches
// any class or id, an exact match first.  System handlers are kept apart and
// tried after the application's.
[[nodiscard]] OSErr AEInstallEventHandler(AEEventClass theAEEventClass, AEEventID theAEEventID, AEEventHandlerUPP handler,
                            SRefCon handlerRefcon, Boolean isSysHandler);
// errAEHandlerNotFound when that handler is not installed there.
[[nodiscard]] OSErr AERemoveEventHandler(AEEventClass theAEEventClass, AEEventID theAEEventID, AEEventHandlerUPP handler,
                           Boolean isSysHandler);
[[nodiscard]] OSErr AEGetEventHandler(AEEventClass theAEEventClass, AEEventID theAEEventID, AEEventHandlerUPP *handler,
                        SRefCon *handlerRefcon, Boolean isSysHandler);

// ---------------------------------------------------------------- the event queue

// Dispatches the high-level event that `theEventRecord` reports (the oldest
// queued one of its class and id; the oldest of all when the record is null
// or names none) to its handler.  The handler's result is the answer;
// errAEEventNotHandled when no handler is installed; errAENotAppleEvent when
// nothing is queued.  With kAEQueueReply the reply comes back to the sender
// as an 'aevt'/'ansr' event.
[[nodiscard]] OSErr AEProcessAppleEvent(const EventRecord *theEventRecord);

// Sends an event (see the head of this header for where it goes).  `reply`,
// when given, is set to typeNull, or for kAEWaitReply to this process to the
// handler's reply.  errAEUnknownSendMode for a reply mode other than the
// three; idleProc and filterProc are not used.
[[nodiscard]] OSErr AESend(const AppleEvent *theAppleEvent, AppleEvent *reply, AESendMode sendMode, AESendPriority sendPriority,
             long timeOutInTicks, void *idleProc, void *filterProc);

// The signature ('sign' target) that means this program.  Default: none.
void AESetApplicationSignature(OSType signature);

// Puts an event into the queue of high-level events as received from
// another process (the launch adapter uses it) and tells the Event Manager.
// The queue takes a copy.
[[nodiscard]] OSErr AEQueueReceivedEvent(const AppleEvent *theAppleEvent, Boolean fromOtherProcess);
// How many events wait in the queue.
long AECountQueuedEvents();
// Tells the Event Manager about each queued event (see apple_events.cpp);
// the default posts a kHighLevelEvent record to the event queue.
using AEHighLevelEventNotifier = void (*)(AEEventClass eventClass, AEEventID eventID);
void AESetHighLevelEventNotifier(AEHighLevelEventNotifier notifier);
