// Drag Manager: drags between the program's windows, and files or text
// dropped on the program from the desktop.
//
// A drag holds items; each item has a reference number (pointer-sized, the
// sender's own value) and flavors, each a four-character type with flags and
// data.  Data is given when the flavor is added, later with
// SetDragItemFlavorData, or on demand: a flavor added without data is asked
// of the drag's send procedure the first time a receiver reads it, and the
// answer is kept, so a promised flavor is made once and only when asked.
//
// TrackDrag follows the mouse while the button is down.  The windows under
// it get their tracking handlers' messages, in this order across windows:
//   enter handler (1)   the drag reaches a window served by a handler it was
//                       not already in
//   enter window (2)    the drag reaches the window
//   in window (3)       on every step inside the window, also while the mouse
//                       rests (so that a handler can auto-scroll by ticks)
//   leave window (4)    the drag leaves the window (or was dropped on it)
//   leave handler (5)   the drag leaves the last window of that handler
// At the release, the receive handlers of the window under the mouse are
// called in the order installed until one answers noErr; then leave window
// and leave handler follow.  A handler is one procedure with one reference
// value: the same procedure installed for several windows with the same
// value counts as one handler, as does a handler installed for every window
// (window NULL).
//
// Inside TrackDrag the drag's image (translucent, when one was set) or its
// outline follows the mouse, the compositor keeps the screen current, other
// threads get their turns at every step, so background jobs and their
// network work go on, and the program's update and idle work runs through
// the procedure given to SetDragLoopEventProc.  Handlers and send procedures
// run on the main thread and may wait for a thread (GetNextEvent with the
// update mask still works).
//
// Nothing can be dragged out of the program: no other program takes a drag
// and no drop location is ever set by the desktop.  Files and text dropped on
// the program from the desktop arrive as one drag per drop (made by the Drag
// Manager, not by TrackDrag): one item per file, with an 80-byte 'hfs '
// flavor (the file's FSSpec, type and creator from its Finder information,
// else from its name's extension) and a 'furl' flavor (the file's URL), or
// one 'TEXT' item for dropped text in the system script.  The window under
// the drop point gets enter handler, enter window, in window, the receive
// handlers, leave window and leave handler at the moment of the drop: the
// desktop reports nothing before it.
#pragma once

#include <cstdint>

#include "platform/apple_events/apple_events.h"
#include "platform/events/events.h"
#include "platform/files/files.h"
#include "platform/quickdraw/qd_types.h"
#include "platform/toolbox_types.h"

struct OpaqueDragRef;
using DragRef = OpaqueDragRef *;
using DragReference = DragRef;
// An item's reference number: the sender's own value, as wide as a pointer.
using DragItemRef = std::uintptr_t;
using ItemReference = DragItemRef;
using FlavorType = OSType;
using FlavorFlags = UInt32;
using DragAttributes = UInt32;
using DragImageFlags = UInt32;
using DragTrackingMessage = SInt16;

enum : OSErr {
    badDragRefErr = -1850,       // not a drag made by NewDrag, or disposed
    badDragItemErr = -1851,      // no item with that reference or index
    badDragFlavorErr = -1852,    // no flavor with that type or index
    duplicateFlavorErr = -1853,  // the item already has a flavor of that type
    cantGetFlavorErr = -1854,    // the data could not be had (the send procedure failed)
    duplicateHandlerErr = -1855,
    handlerNotFoundErr = -1856,
    dragNotAcceptedErr = -1857,  // a receiver refused the drop
};

// Flavor flags.
enum : FlavorFlags {
    flavorSenderOnly = 0x0001,        // only the sender's own windows may see it
    flavorSenderTranslated = 0x0002,  // made by the sender from another flavor
    flavorNotSaved = 0x0004,          // a receiver should not keep it
    flavorSystemTranslated = 0x0100,  // made by the Drag Manager
    flavorDataPromised = 0x0200,      // no data yet: the send procedure gives it
};

// Drag attributes.
enum : DragAttributes {
    kDragHasLeftSenderWindow = 0x0001,
    kDragInsideSenderApplication = 0x0002,
    kDragInsideSenderWindow = 0x0004,
};

// Tracking messages.
enum : DragTrackingMessage {
    kDragTrackingEnterHandler = 1,
    kDragTrackingEnterWindow = 2,
    kDragTrackingInWindow = 3,
    kDragTrackingLeaveWindow = 4,
    kDragTrackingLeaveHandler = 5,
};

// Drag image flags: with kDragRegionAndImage the outline is drawn with the
// image; without it the image alone.  The standard translucency applies
// unless another is asked in the low bits.
enum : DragImageFlags {
    kDragStandardTranslucency = 0,
    kDragDarkTranslucency = 1,
    kDragDarkerTranslucency = 2,
    kDragOpaqueTranslucency = 3,
    kDragRegionAndImage = 16,
};

// Flavor types the Drag Manager itself knows.
constexpr FlavorType kDragFlavorTypeHFS = FOUR_CHAR_CODE("hfs ");
constexpr FlavorType kDragFlavorTypePromiseHFS = FOUR_CHAR_CODE("phfs");
constexpr FlavorType flavorTypeHFS = kDragFlavorTypeHFS;
constexpr FlavorType flavorTypePromiseHFS = kDragFlavorTypePromiseHFS;
constexpr FlavorType kDragFlavorTypeFileURL = FOUR_CHAR_CODE("furl");
constexpr FlavorType kDragFlavorTypeText = FOUR_CHAR_CODE("TEXT");

// The 'hfs ' flavor: 80 bytes, big-endian, type (4), creator (4), Finder
// flags (2), FSSpec (70: volume 2, parent id 4, name as a length-prefixed
// string in 64 bytes).  In memory as below; packed and unpacked by the two
// calls that follow.
struct HFSFlavor {
    OSType fileType;
    OSType fileCreator;
    UInt16 fdFlags;
    FSSpec fileSpec;
};
constexpr Size kHFSFlavorSize = 80;
// The 'phfs' promise: 14 bytes, big-endian, type, creator, Finder flags, the
// promised flavor (usually 'hfs ').
struct PromiseHFSFlavor {
    OSType fileType;
    OSType fileCreator;
    UInt16 fdFlags;
    FlavorType promisedFlavor;
};
constexpr Size kPromiseHFSFlavorSize = 14;

// Packs a record into its stored bytes (out holds kHFSFlavorSize or
// kPromiseHFSFlavorSize bytes), and unpacks it; unpacking answers
// cantGetFlavorErr when `size` is not the record's size or the name is over
// 63 bytes.
void DragPackHFSFlavor(const HFSFlavor *flavor, void *out);
[[nodiscard]] OSErr DragUnpackHFSFlavor(const void *data, Size size, HFSFlavor *flavor);
void DragPackPromiseHFSFlavor(const PromiseHFSFlavor *promise, void *out);
[[nodiscard]] OSErr DragUnpackPromiseHFSFlavor(const void *data, Size size, PromiseHFSFlavor *promise);

// Handlers.  Tracking handlers' results are not used; a receive handler
// answers noErr when it took the drop, dragNotAcceptedErr (or any error)
// when it refused it.  The send procedure answers noErr after setting the
// flavor's data (SetDragItemFlavorData), or an error (the reader then gets
// cantGetFlavorErr, or the error itself when it is dragNotAcceptedErr).
using DragTrackingHandlerUPP = OSErr (*)(DragTrackingMessage message, WindowRef theWindow, void *handlerRefCon,
                                         DragRef theDrag);
using DragReceiveHandlerUPP = OSErr (*)(WindowRef theWindow, void *handlerRefCon, DragRef theDrag);
using DragSendDataUPP = OSErr (*)(FlavorType theType, void *dragSendRefCon, DragItemRef theItemRef, DragRef theDrag);

// ---------------------------------------------------------------- making drags

// A new, empty drag of this program.  paramErr for NULL, memFullErr.
[[nodiscard]] OSErr NewDrag(DragRef *theDrag);
// Frees the drag, its items and their data.  badDragRefErr for a drag that
// is not (or no longer) one.
[[nodiscard]] OSErr DisposeDrag(DragRef theDrag);
// Adds a flavor to the item `theItemRef` (made when new; items keep the
// order of their first flavor).  `dataPtr` NULL (whatever the size) adds the
// flavor without data: its data is asked of the send procedure when a
// receiver reads it.  duplicateFlavorErr when the item has the type already.
[[nodiscard]] OSErr AddDragItemFlavor(DragRef theDrag, DragItemRef theItemRef, FlavorType theType, const void *dataPtr, Size dataSize,
                        FlavorFlags theFlags);
// Replaces the data from `dataOffset` on (0 replaces all; an offset past the
// end is paramErr).  badDragItemErr, badDragFlavorErr when missing.
[[nodiscard]] OSErr SetDragItemFlavorData(DragRef theDrag, DragItemRef theItemRef, FlavorType theType, const void *dataPtr,
                            Size dataSize, UInt32 dataOffset);
[[nodiscard]] OSErr SetDragSendProc(DragRef theDrag, DragSendDataUPP sendProc, void *dragSendRefCon);
// The image that follows the mouse: a pixel map whose bounds place it on the
// screen (global coordinates) at the start, the region it covers (global),
// and an offset (added to both).  The map must stay valid until the drag is
// disposed.  With no image (or before this call) the outline alone is shown.
[[nodiscard]] OSErr SetDragImage(DragRef theDrag, PixMapHandle imagePixMap, RgnHandle imageRgn, Point imageOffsetPt,
                   DragImageFlags theImageFlags);

// Follows the mouse from `theEvent->where` (global) while the button is
// down, showing the outline `theRegion` (global, copied) and the image, and
// sends the tracking messages and the drop as above.  noErr when a receiver
// took the drop; userCanceledErr when none did (refused, or dropped where no
// window takes drags, or Escape or Command-period pressed): the outline then
// zooms back to where it came from.  badDragRefErr, paramErr for a missing
// event or region; a drag already being tracked answers paramErr.
[[nodiscard]] OSErr TrackDrag(DragRef theDrag, const EventRecord *theEvent, RgnHandle theRegion);

// The program's dispatcher of update and null events, for the time a drag
// is tracked: at every step TrackDrag hands it one pending update event (so
// windows that threads or handlers invalidated redraw) and a null event (so
// idle work goes on).  NULL (the default) serves neither: updates then wait
// for the end of the drag.
using DragLoopEventProc = void (*)(EventRecord *event);
void SetDragLoopEventProc(DragLoopEventProc proc);

// ---------------------------------------------------------------- reading drags

[[nodiscard]] OSErr CountDragItems(DragRef theDrag, UInt16 *numItems);
// The reference of the item at a 1-based index; badDragItemErr out of range.
[[nodiscard]] OSErr GetDragItemReferenceNumber(DragRef theDrag, UInt16 index, DragItemRef *theItemRef);
[[nodiscard]] OSErr CountDragItemFlavors(DragRef theDrag, DragItemRef theItemRef, UInt16 *numFlavors);
// The type of the flavor at a 1-based index; badDragFlavorErr out of range.
[[nodiscard]] OSErr GetFlavorType(DragRef theDrag, DragItemRef theItemRef, UInt16 index, FlavorType *theType);
[[nodiscard]] OSErr GetFlavorFlags(DragRef theDrag, DragItemRef theItemRef, FlavorType theType, FlavorFlags *theFlags);
// The size of the data; a flavor without data is asked of the send procedure
// first.
[[nodiscard]] OSErr GetFlavorDataSize(DragRef theDrag, DragItemRef theItemRef, FlavorType theType, Size *dataSize);
// Copies at most *dataSize bytes from `dataOffset` on; *dataSize receives
// the number copied.  A flavor without data is asked of the send procedure
// first (once).  cantGetFlavorErr when it cannot be had.
[[nodiscard]] OSErr GetFlavorData(DragRef theDrag, DragItemRef theItemRef, FlavorType theType, void *dataPtr, Size *dataSize,
                    UInt32 dataOffset);

// The attributes as the receiver sees them (above).  Sender-only flavors
// are visible only while the drag is inside this program, which every drag
// here is.
[[nodiscard]] OSErr GetDragAttributes(DragRef theDrag, DragAttributes *flags);
// The mouse now and where the drag's image is pinned (global).  Either may
// be NULL.
[[nodiscard]] OSErr GetDragMouse(DragRef theDrag, Point *mouse, Point *globalPinnedMouse);
[[nodiscard]] OSErr SetDragMouse(DragRef theDrag, Point globalPinnedMouse);
// The mouse where the drag began (global).
[[nodiscard]] OSErr GetDragOrigin(DragRef theDrag, Point *globalInitialMouse);
// The modifiers now, at the mouse-down and at the mouse-up.
[[nodiscard]] OSErr GetDragModifiers(DragRef theDrag, SInt16 *modifiers, SInt16 *mouseDownModifiers, SInt16 *mouseUpModifiers);
// Where the drop landed outside the program: always a 'null' descriptor
// unless a receiver set one (SetDropLocation); the caller disposes of the
// copy.
[[nodiscard]] OSErr GetDropLocation(DragRef theDrag, AEDesc *dropLocation);
[[nodiscard]] OSErr SetDropLocation(DragRef theDrag, const AEDesc *dropLocation);

// ---------------------------------------------------------------- handlers

// Installs a handler for a window (NULL: every window of the program).
// duplicateHandlerErr when the same procedure is installed for the window
// already; paramErr for a NULL procedure.
[[nodiscard]] OSErr InstallTrackingHandler(DragTrackingHandlerUPP trackingHandler, WindowRef theWindow, void *handlerRefCon);
[[nodiscard]] OSErr InstallReceiveHandler(DragReceiveHandlerUPP receiveHandler, WindowRef theWindow, void *handlerRefCon);
// handlerNotFoundErr when it was not installed for that window.
[[nodiscard]] OSErr RemoveTrackingHandler(DragTrackingHandlerUPP trackingHandler, WindowRef theWindow);
[[nodiscard]] OSErr RemoveReceiveHandler(DragReceiveHandlerUPP receiveHandler, WindowRef theWindow);

// ---------------------------------------------------------------- hilite

// Shows the drag hilite of the window under the drag: a 3-pixel band in the
// drag hilite colour inside (`inside`) or around the region (local
// coordinates of the current port, which must be the window's).  It is laid
// over the window's pixels and never changes them; HideDragHilite takes it
// away.  paramErr when the current port is not a window's or the drag is not
// tracked over that window.
[[nodiscard]] OSErr ShowDragHilite(DragRef theDrag, RgnHandle hiliteFrame, Boolean inside);
[[nodiscard]] OSErr HideDragHilite(DragRef theDrag);
// Hides the drag's image and hilite while the window scrolls its pixels
// (by dH, dV), and shows them again afterwards.  With the hilite laid over
// the window's pixels nothing the window scrolls carries it.
[[nodiscard]] OSErr DragPreScroll(DragRef theDrag, SInt16 dH, SInt16 dV);
[[nodiscard]] OSErr DragPostScroll(DragRef theDrag);
// After the window drew in `updateRgn`: the hilite shows over the new
// pixels (it was never drawn into them).  paramErr for a NULL region.
[[nodiscard]] OSErr UpdateDragHilite(DragRef theDrag, RgnHandle updateRgn);
// The colour of the drag hilite of a window: the highlight colour.
[[nodiscard]] OSErr GetDragHiliteColor(WindowRef window, RGBColor *color);

// ---------------------------------------------------------------- for tests and the host side

// Starts the Drag Manager's links with the Event and Window Managers
// (desktop drops, the proxy-icon drag); every call above that installs a
// handler or makes a drag does it too.
void DragManagerStart();
// The drag being tracked or dropped now, NULL when none.
DragRef DragCurrent();
// Disposes of every drag, forgets every handler: for tests.
void DragResetForTesting();
