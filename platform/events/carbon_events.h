// Carbon event handlers: event targets (the application and each window),
// handlers installed on them for event types, and event parameters.
//
// The layer sends one kind of Carbon event: the mouse wheel (class 'mous',
// kind 10) to the window under the mouse, or to the application target when
// no window is there.  Handlers of a target run newest first; a handler that
// answers eventNotHandledErr, or calls CallNextEventHandler, passes the event
// on to the next one.  Include through platform/events/events.h.
#pragma once

#include "platform/toolbox_types.h"

struct OpaqueWindowPtr;

struct OpaqueEventTargetRef;
struct OpaqueEventRef;
struct OpaqueEventHandlerRef;
struct OpaqueEventHandlerCallRef;
using EventTargetRef = OpaqueEventTargetRef *;
using EventRef = OpaqueEventRef *;
using EventHandlerRef = OpaqueEventHandlerRef *;
using EventHandlerCallRef = OpaqueEventHandlerCallRef *;

using EventParamName = OSType;
using EventParamType = OSType;
using ItemCount = unsigned long;
using ByteCount = unsigned long;

using EventHandlerProcPtr = OSStatus (*)(EventHandlerCallRef inHandlerCallRef, EventRef inEvent, void *inUserData);
using EventHandlerUPP = EventHandlerProcPtr;

struct EventTypeSpec {
    UInt32 eventClass;
    UInt32 eventKind;
};

enum : UInt32 {
    kEventClassMouse = FOUR_CHAR_CODE("mous"),
    kEventMouseWheelMoved = 10,
};

enum : OSType {
    kEventParamMouseLocation = FOUR_CHAR_CODE("mloc"),
    kEventParamKeyModifiers = FOUR_CHAR_CODE("kmod"),
    kEventParamMouseWheelAxis = FOUR_CHAR_CODE("mwax"),
    kEventParamMouseWheelDelta = FOUR_CHAR_CODE("mwdl"),
    kEventParamWindowRef = FOUR_CHAR_CODE("wind"),
    typeMouseWheelAxis = FOUR_CHAR_CODE("mwax"),
    typeSInt32 = FOUR_CHAR_CODE("long"),
    typeLongInteger = FOUR_CHAR_CODE("long"),
    typeUInt32 = FOUR_CHAR_CODE("magn"),
    typeQDPoint = FOUR_CHAR_CODE("QDpt"),
    typeWindowRef = FOUR_CHAR_CODE("wind"),
    typeWildCard = FOUR_CHAR_CODE("****"),
};

// Values of the wheel axis parameter (2 bytes).
using EventMouseWheelAxis = UInt16;
enum : EventMouseWheelAxis {
    kEventMouseWheelAxisX = 0,
    kEventMouseWheelAxisY = 1,
};

enum : OSStatus {
    eventHandlerAlreadyInstalledErr = -9866,
    eventInternalErr = -9868,
    eventKindIncorrectErr = -9869,
    eventParameterNotFoundErr = -9870,
    eventNotHandledErr = -9874,
};

EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr userRoutine);
void DisposeEventHandlerUPP(EventHandlerUPP userUPP);

// The target of a window (made with the window, gone with it) and of the
// application.  NULL for a NULL window.
EventTargetRef GetWindowEventTarget(OpaqueWindowPtr *inWindow);
EventTargetRef GetApplicationEventTarget();

// Installs `inHandler` on the target for the listed event types, with
// `inUserData` passed to every call.  paramErr for a NULL target, handler or
// type list.  *outRef (when given) names the installation for
// RemoveEventHandler.
[[nodiscard]] OSStatus InstallEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, ItemCount inNumTypes,
                             const EventTypeSpec *inList, void *inUserData, EventHandlerRef *outRef);
[[nodiscard]] OSStatus RemoveEventHandler(EventHandlerRef inHandlerRef);
// From inside a handler: runs the handlers after the current one; answers
// eventNotHandledErr when none takes the event.
[[nodiscard]] OSStatus CallNextEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent);

UInt32 GetEventClass(EventRef inEvent);
UInt32 GetEventKind(EventRef inEvent);
// Copies a parameter of the event.  The desired type must be the parameter's
// own type or typeWildCard; `inBufferSize` must hold it.  Answers
// eventParameterNotFoundErr for a missing name or another type, paramErr for
// a small buffer or NULL data.
[[nodiscard]] OSStatus GetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inDesiredType,
                           EventParamType *outActualType, ByteCount inBufferSize, ByteCount *outActualSize,
                           void *outData);

// Sends a wheel event (global point, axis, delta: positive moves the content
// up and left) to the handlers of `target`.  Answers the first handler's
// result that is not eventNotHandledErr, or eventNotHandledErr.
[[nodiscard]] OSStatus SendMouseWheelEvent(EventTargetRef target, Point where, EventMouseWheelAxis axis, SInt32 delta,
                             UInt32 modifiers);
// Drops the target of a window that is going away (the Window Manager calls
// it from DisposeWindow).
void DisposeWindowEventTarget(OpaqueWindowPtr *inWindow);
