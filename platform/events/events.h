// Event Manager: the event queue, WaitNextEvent, the mouse and the keyboard.
//
// Events come from the host driver (mouse, keys, text, wheel, focus) and from
// PostEvent; update and activate events are produced by the Window Manager
// when they are asked for.  Everything runs on the program's main thread.
//
// The order in which events are handed out is the classic one: a pending
// activate event first, then the queued events (mouse, keys and their
// auto-key repeats, disk, suspend/resume) in the order they happened, then an
// update event for the frontmost window that needs one, then high-level
// events, then a mouse-moved event when the mouse has left the caller's mouse
// region, else a null event.
//
// Key repeats are the host's: the desktop repeats a held key with the user's
// own delay and rate, and each repeat becomes an auto-key event.
//
// The Carbon event handlers for the mouse wheel live in carbon_events.h, which
// this header includes.
#pragma once

#include "platform/host/key_codes.h"
#include "platform/quickdraw/qd_types.h"
#include "platform/toolbox_types.h"

struct OpaqueWindowPtr;
using WindowRef = OpaqueWindowPtr *;
using WindowPtr = OpaqueWindowPtr *;

using EventKind = UInt16;
using EventMask = UInt16;
using EventModifiers = UInt16;
// Pointer-sized: update and activate events carry the window here.
using EventMessage = std::uintptr_t;

enum : EventKind {
    nullEvent = 0,
    mouseDown = 1,
    mouseUp = 2,
    keyDown = 3,
    keyUp = 4,
    autoKey = 5,
    updateEvt = 6,
    diskEvt = 7,
    activateEvt = 8,
    osEvt = 15,
    kHighLevelEvent = 23,
};

enum : EventMask {
    mDownMask = 1 << mouseDown,
    mUpMask = 1 << mouseUp,
    keyDownMask = 1 << keyDown,
    keyUpMask = 1 << keyUp,
    autoKeyMask = 1 << autoKey,
    updateMask = 1 << updateEvt,
    diskMask = 1 << diskEvt,
    activMask = 1 << activateEvt,
    highLevelEventMask = 1 << 10,
    osMask = EventMask(1u << 15),
    everyEvent = 0xFFFF,
};

// Bits of EventRecord.modifiers.
enum : EventModifiers {
    activeFlag = 0x0001,  // activate events: the window becomes active
    btnState = 0x0080,    // set while the mouse button is UP
    cmdKey = 0x0100,
    shiftKey = 0x0200,
    alphaLock = 0x0400,
    optionKey = 0x0800,
    controlKey = 0x1000,
    rightShiftKey = 0x2000,
    rightOptionKey = 0x4000,
    rightControlKey = 0x8000,
};

// Parts of an event message.
enum : EventMessage {
    charCodeMask = 0x000000FF,
    keyCodeMask = 0x0000FF00,
    osEvtMessageMask = 0xFF000000,
};
// Top byte of an operating-system event's message.
enum : UInt8 {
    mouseMovedMessage = 0xFA,
    suspendResumeMessage = 0x01,
};
// Low bits of a suspend/resume message.
enum : EventMessage {
    resumeFlag = 1,
    convertClipboardFlag = 2,
};

struct EventRecord {
    EventKind what;
    EventMessage message;
    UInt32 when;  // TickCount when it happened
    Point where;  // global mouse location when it happened
    EventModifiers modifiers;
};

// Errors of PostEvent.
enum : OSErr {
    evtNotEnb = 1,
};

// A key map: bit (code % 8) of byte (code / 8) is set while the key with that
// virtual key code is down.
using KeyMap = UInt8[16];


// ---------------------------------------------------------------- getting events

// Waits at most `sleep` ticks for an event of `mask`, serving the I/O poll
// (network, forwarded Apple events) and the screen meanwhile.  True with the
// event taken out of the queue; false with a null event in *theEvent (or, for
// a mask without osMask, when nothing came).  When `mouseRgn` is given and the
// mouse lies outside it (global coordinates), a mouse-moved operating-system
// event is reported (message 0xFA000000) instead of a null event, once per
// position.  Before returning, the compositor shows what windows drew.
Boolean WaitNextEvent(EventMask mask, EventRecord *theEvent, UInt32 sleep, RgnHandle mouseRgn);
// WaitNextEvent without sleeping and without a mouse region.
Boolean GetNextEvent(EventMask mask, EventRecord *theEvent);
// Like GetNextEvent, but leaves the event where it is.  Never reports
// mouse-moved events.
Boolean EventAvail(EventMask mask, EventRecord *theEvent);
// Removes the queued events of `whichMask`, stopping at the first event of
// `stopMask` (which stays).  High-level events are not touched.
void FlushEvents(EventMask whichMask, EventMask stopMask);
// Queues an event with the current time, mouse location and modifiers.
// Answers noErr, or evtNotEnb for kinds that cannot be posted (null, update,
// activate).
[[nodiscard]] OSErr PostEvent(EventKind eventNum, EventMessage eventMsg);
// Queues a complete event record as it stands (the layer's own senders:
// high-level events of the Apple Event Manager, events made by tests).
[[nodiscard]] OSErr PostEventRecord(const EventRecord *event);

// ---------------------------------------------------------------- the mouse

// The mouse location in the current port's local coordinates, as the input
// taken so far (by the calls that wait or poll: WaitNextEvent, Button,
// StillDown, WaitMouseUp ...) left it.  Takes no input itself, so a loop over
// StillDown sees every position the host reported.
void GetMouse(Point *mouseLoc);
// The same in global coordinates.
void GetGlobalMouse(Point *globalMouse);
// Whether the mouse button is down now.
Boolean Button();
// While tracking a click: true while the button is still down and no
// mouse-up is waiting in the queue.
Boolean StillDown();
// Like StillDown, but a mouse-up waiting in the queue is taken out.
Boolean WaitMouseUp();
// Waits while the button stays down for the mouse to move more than a few
// pixels from `initialMouse` (global); true when it moved, false when the
// button came up first.
Boolean WaitMouseMoved(Point initialMouse);

// Results of TrackMouseLocation.
using MouseTrackingResult = UInt16;
enum : MouseTrackingResult {
    kMouseTrackingMouseDown = 1,
    kMouseTrackingMouseUp = 2,
    kMouseTrackingMouseExited = 3,
    kMouseTrackingMouseEntered = 4,
    kMouseTrackingMouseDragged = 5,
    kMouseTrackingKeyModifiersChanged = 6,
    kMouseTrackingUserCancelled = 7,
    kMouseTrackingTimedOut = 8,
    kMouseTrackingMouseMoved = 9,
};

// Waits for the mouse to do something while a click is tracked: the button
// coming up (the mouse-up is taken out of the queue), a press, or a move
// (dragged with the button down, moved without).  *outPt is the mouse in the
// local coordinates of `inPort` (global when NULL).  A headless host that has
// run out of input releases the button, as StillDown does.
[[nodiscard]] OSStatus TrackMouseLocation(GrafPtr inPort, Point *outPt, MouseTrackingResult *outResult);

// ---------------------------------------------------------------- the keyboard and timing

// The character a key gives with modifiers, as the keyboard layout says (a
// US layout here): `keycode` holds the key in bits 0..6 and the modifier bits
// of an event (shiftKey, optionKey, controlKey, alphaLock) shifted down by 8
// in bits 8..15.  The character is in the low byte of the answer; 0 for a key
// without one.  `transData` and `state` are not used (dead keys are not
// composed).
UInt32 KeyTranslate(const void *transData, UInt16 keycode, UInt32 *state);

// The keys down as the input taken so far left them.
void GetKeys(KeyMap theKeys);
// The modifier bits (cmdKey ... rightControlKey, btnState) as they are now.
EventModifiers GetCurrentKeyModifiers();
// The longest time, in ticks, between the two clicks of a double click.
UInt32 GetDblTime();
// The caret's blink interval in ticks.
UInt32 GetCaretTime();
// Auto-key timing in ticks, the delay before the first repeat and the
// interval between repeats, for code that asks: 15 and 3 unless set.  The
// repeats themselves follow the desktop's settings (see above).
SInt16 LMGetKeyThresh();
SInt16 LMGetKeyRepThresh();
void LMSetKeyThresh(SInt16 ticks);
void LMSetKeyRepThresh(SInt16 ticks);

// Whether the program is in the foreground (the host window has the focus).
Boolean IsProgramInForeground();

// ---------------------------------------------------------------- for the layer's other managers

// What the Event Manager asks of the Window Manager, which registers it when
// it starts.  Every member may be NULL.
struct WindowEventSource {
    // The pending activate or deactivate event, taken out when `remove`.
    Boolean (*nextActivate)(EventRecord *event, Boolean remove);
    // An update event for the frontmost visible window whose update region
    // is not empty (it stays pending until the region is emptied).
    Boolean (*nextUpdate)(EventRecord *event);
    // The window under a global point (for wheel events); NULL for none.
    WindowRef (*windowAt)(Point where);
    // Puts what changed on the screen and presents it.
    void (*flushScreen)();
    // The program came to the front (true) or went to the back.
    void (*foregroundChanged)(Boolean foreground);
    // The screen took a new size.
    void (*screenResized)();
};
void SetWindowEventSource(const WindowEventSource *source);

// Receivers of host input that is not an event record.  Each may be NULL (the
// input is then dropped, except quit, which is remembered: HostQuitRequested).
struct HostInputHandlers {
    // The input method's composition (UTF-8), with the caret and selection.
    void (*textComposition)(const char *utf8, SInt32 start, SInt32 length);
    // A file dropped on the screen at a global point.
    void (*fileDropped)(const char *path, Point where);
    // The user or the session asks the program to end.
    void (*quitRequested)();
    // The script typed text goes into now (smRoman or smJapanese): the text
    // that has the keyboard may be kept in a script other than the system's
    // (a Japanese subject answered in a Roman set-up), and a field that
    // holds either script may take the one `utf8` (the text about to come;
    // NULL when not known) needs.  NULL: the system script.
    ScriptCode (*textScript)(const char *utf8);
};
void SetHostInputHandlers(const HostInputHandlers *handlers);

// The receiver of drops from the desktop (the Drag Manager).  A drop comes
// as `began`, then its files (absolute paths) and texts (UTF-8) in order,
// then `completed`, each with the global point where it was let go; the
// mouse location is set to that point first.  A file or text that comes
// without `began` is a drop of its own.  Each member may be NULL.
struct HostDropHandlers {
    void (*began)(Point where);
    void (*file)(const char *path, Point where);
    void (*text)(const char *utf8, Point where);
    void (*completed)(Point where);
};
void SetHostDropHandlers(const HostDropHandlers *handlers);
// Text from outside the program (typed, pasted or dropped) whose
// characters have no code in the system script: each action that leaves
// some out (typed and dropped text) or puts "?" in their place (pasted
// text) reports them here once, in UTF-8, each character once in the order
// met; an empty text is no report.  The program's handler beeps and tells
// the user; while none is set the host beeps.  The handler is called from
// inside the taking of host input, so it must not show a window there and
// then.
using LostTextProc = void (*)(const char *utf8);
void SetLostTextHandler(LostTextProc proc);
void ReportLostText(const char *utf8);

Boolean HostQuitRequested();
// Answers whether the host asked to quit since the last call, and forgets the
// request, so that a later request (a second logout) is seen again.
Boolean HostQuitTake();

// Runs the host's pending input into the queue without waiting (for code that
// polls, such as a tracking loop of another manager).
void EventsPumpHost();
// Takes one host event (waiting at most waitMs for it); false when none came.
Boolean EventsPumpHostOne(UInt32 waitMs);
// Takes the first queued event of the mask without taking host input and
// without asking for update or activate events: for a tracking loop that
// looks at keys typed meanwhile.
Boolean EventsTakeQueued(EventMask mask, EventRecord *event);
// An update event for the frontmost window that needs one, without taking
// host input: for a tracking loop that lets windows redraw meanwhile.  The
// window stays pending until its update region is emptied.
Boolean EventsTakeUpdate(EventRecord *event);
// The mouse location (global) and button as the host input taken so far left
// them, without taking more: for loops that take input with StillDown.
void EventsCurrentMouse(Point *globalMouse);
Boolean EventsCurrentButton();
// Whether the host is the headless one (no person at the controls: a loop
// waiting for input that was not posted must give up).
Boolean EventsHostIsHeadless();
// The character of a key on the US layout without modifiers (letters lower
// case), 0 for none: what a key equivalent is compared with when the typed
// character was changed by Shift or Option.
UInt8 KeyCharacterForKeyCode(UInt16 keyCode);
// Forgets the queue, the mouse and keyboard state and the handlers: a fresh
// start for tests.
void EventsResetForTesting();

#include "platform/events/carbon_events.h"
