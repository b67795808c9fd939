// Window Manager: the window list, frames, finding and tracking clicks in
// windows, moving, sizing and zooming them, update and activate events, and
// the compositor that puts the windows on the screen.
//
// Windows are buffered: each window's content port is an offscreen world of
// the content's size, placed on the screen by its globalOffset.  Drawing goes
// into that buffer; QDFlushPortBuffer, and the end of every WaitNextEvent,
// has the compositor copy what changed onto the screen (desktop, shadows,
// frames, contents, then the menu bar and open menus) and present it.  So
// moving or reordering a window needs no redraw; only newly exposed content
// (a window shown, grown or zoomed) is invalidated and brings an update event.
//
// Coordinates: window bounds are the content rectangle in global (screen)
// coordinates; the content port's local coordinates start at (0, 0) unless
// SetOrigin moves them.  Update regions are kept in the content's own
// pixels, so they follow the window when it moves.
//
// The list runs front to back in three layers: modal windows (alerts,
// modal and movable modal dialogs) above floating windows above every other
// window.  The frontmost visible window that is not floating is the active
// one: it is hilited, and activate and deactivate events follow changes.
// Floating windows are hilited while visible.
#pragma once

#include "platform/events/events.h"
#include "platform/files/files.h"
#include "platform/quickdraw/qd_types.h"
#include "platform/toolbox_types.h"

using WindowPartCode = SInt16;
using WindowClass = UInt32;
using WindowAttributes = UInt32;
using WindowRegionCode = UInt16;

// Results of FindWindow.
enum : WindowPartCode {
    inDesk = 0,
    inNoWindow = 0,
    inMenuBar = 1,
    inSysWindow = 2,
    inContent = 3,
    inDrag = 4,
    inGrow = 5,
    inGoAway = 6,
    inZoomIn = 7,   // the zoom box of a window in its standard state
    inZoomOut = 8,  // the zoom box of a window in its user state
    inCollapseBox = 11,
    inProxyIcon = 12,
    inToolbarButton = 13,
    inStructure = 15,
};

// Window kinds (GetWindowKind).
enum : SInt16 {
    dialogKind = 2,
    userKind = 8,
    kDialogWindowKind = 2,
    kApplicationWindowKind = 8,
};

// Window definition ids of the creation calls.
enum : SInt16 {
    documentProc = 0,
    dBoxProc = 1,
    plainDBox = 2,
    altDBoxProc = 3,
    noGrowDocProc = 4,
    movableDBoxProc = 5,
    zoomDocProc = 8,
    zoomNoGrow = 12,
    floatProc = 1985,
    floatGrowProc = 1987,
    floatZoomProc = 1989,
    floatZoomGrowProc = 1991,
    // The appearance-aware definitions.
    kWindowDocumentProc = 1024,
    kWindowGrowDocumentProc = 1025,
    kWindowVertZoomDocumentProc = 1026,
    kWindowVertZoomGrowDocumentProc = 1027,
    kWindowHorizZoomDocumentProc = 1028,
    kWindowHorizZoomGrowDocumentProc = 1029,
    kWindowFullZoomDocumentProc = 1030,
    kWindowFullZoomGrowDocumentProc = 1031,
    kWindowPlainDialogProc = 1040,
    kWindowShadowDialogProc = 1041,
    kWindowModalDialogProc = 1042,
    kWindowMovableModalDialogProc = 1043,
    kWindowAlertProc = 1044,
    kWindowMovableAlertProc = 1045,
    kWindowMovableModalGrowProc = 1046,
    kWindowFloatProc = 1057,
    kWindowFloatGrowProc = 1059,
    kWindowFloatFullZoomGrowProc = 1071,
};

enum : WindowClass {
    kAlertWindowClass = 1,
    kMovableAlertWindowClass = 2,
    kModalWindowClass = 3,
    kMovableModalWindowClass = 4,
    kFloatingWindowClass = 5,
    kDocumentWindowClass = 6,
    kUtilityWindowClass = 8,
    kPlainWindowClass = 13,
};

enum : WindowAttributes {
    kWindowNoAttributes = 0,
    kWindowCloseBoxAttribute = 1u << 0,
    kWindowHorizontalZoomAttribute = 1u << 1,
    kWindowVerticalZoomAttribute = 1u << 2,
    kWindowFullZoomAttribute = (1u << 1) | (1u << 2),
    kWindowCollapseBoxAttribute = 1u << 3,
    kWindowResizableAttribute = 1u << 4,
    kWindowStandardDocumentAttributes = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4),
    kWindowStandardFloatingAttributes = (1u << 0) | (1u << 3),
};

enum : WindowRegionCode {
    kWindowTitleBarRgn = 0,
    kWindowTitleTextRgn = 1,
    kWindowCloseBoxRgn = 2,
    kWindowZoomBoxRgn = 3,
    kWindowDragRgn = 5,
    kWindowGrowRgn = 6,
    kWindowCollapseBoxRgn = 7,
    kWindowTitleProxyIconRgn = 8,
    kWindowStructureRgn = 32,
    kWindowContentRgn = 33,
    kWindowUpdateRgn = 34,
    kWindowGlobalPortRgn = 40,
};

enum : OSStatus {
    errInvalidWindowRef = -5600,
    errUnsupportedWindowAttributesForClass = -5601,
    errWindowDoesNotHaveProxy = -5602,
    errInvalidWindowProperty = -5603,
    errUserWantsToDragWindow = -5607,
};

// The `behind` argument that puts a new window in front of all others.
inline WindowRef const kFirstWindowOfClass = reinterpret_cast<WindowRef>(-1);

// ---------------------------------------------------------------- making windows

// A window with `boundsRect` as its content (global coordinates), the given
// title, definition (procID, above) and close box.  Visible windows are shown
// at once (their content invalid, so an update event follows).  `behind` is
// the window to go behind, kFirstWindowOfClass (-1) for the front of its
// layer, NULL for the back.  `wStorage` is ignored.  The kind is userKind.
// NULL when the bounds are missing or empty, or memory is short.
WindowRef NewCWindow(void *wStorage, const Rect *boundsRect, ConstStr255Param title, Boolean visible, SInt16 procID,
                     WindowRef behind, Boolean goAwayFlag, SRefCon refCon);
WindowRef NewWindow(void *wStorage, const Rect *boundsRect, ConstStr255Param title, Boolean visible, SInt16 procID,
                    WindowRef behind, Boolean goAwayFlag, SRefCon refCon);
// A hidden window of a class with attributes, in front of its layer.
// paramErr for missing arguments, errUnsupportedWindowAttributesForClass for
// an unknown class.
[[nodiscard]] OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes attributes, const Rect *contentBounds,
                         WindowRef *outWindow);
// Hides the window, removes it from the list, frees its port and target.
// The dispose hooks run first, while the window is still whole.
void DisposeWindow(WindowRef window);
// A manager that keeps records per window (the controls) frees them here
// when the window goes, so a new window at the same address starts empty.
// Hooks run in the order added; adding one twice keeps it once.
using WindowDisposeHook = void (*)(WindowRef window);
void AddWindowDisposeHook(WindowDisposeHook hook);

// ---------------------------------------------------------------- ports and bounds

CGrafPtr GetWindowPort(WindowRef window);
void SetPortWindowPort(WindowRef window);
// The window whose content port this is; NULL for other ports.
WindowRef GetWindowFromPort(CGrafPtr port);
Rect *GetWindowPortBounds(WindowRef window, Rect *bounds);
// Global rectangles of a region: content, structure (frame included), title
// bar, drag region, grow box, close, zoom and proxy boxes.  paramErr for a
// NULL window or rectangle, errInvalidWindowProperty for a part it lacks.
[[nodiscard]] OSStatus GetWindowBounds(WindowRef window, WindowRegionCode regionCode, Rect *globalBounds);
// Moves and sizes the window to a content (or structure) rectangle.
[[nodiscard]] OSStatus SetWindowBounds(WindowRef window, WindowRegionCode regionCode, const Rect *globalBounds);
[[nodiscard]] OSStatus GetWindowRegion(WindowRef window, WindowRegionCode regionCode, RgnHandle ioWinRgn);
WindowClass GetWindowClass(WindowRef window);
WindowAttributes GetWindowAttributes(WindowRef window);

// ---------------------------------------------------------------- the list

WindowRef FrontWindow();
WindowRef FrontNonFloatingWindow();
// The next window in the list, hidden ones included; NULL after the last.
WindowRef GetNextWindow(WindowRef window);
WindowRef GetWindowList();
// The window, if any, and the part under a global point.
WindowPartCode FindWindow(Point thePoint, WindowRef *window);
// Brings the window to the front of its layer and makes it the active one.
void SelectWindow(WindowRef window);
// To the front of its layer, without changing which window is active
// unless the order decides it.
void BringToFront(WindowRef window);
// Behind `behindWindow`, or to the back of its layer when that is NULL.
void SendBehind(WindowRef window, WindowRef behindWindow);
void ShowWindow(WindowRef window);
void HideWindow(WindowRef window);
void ShowHide(WindowRef window, Boolean showFlag);
Boolean IsWindowVisible(WindowRef window);
Boolean IsWindowHilited(WindowRef window);
// Changes only the look (hilited or not); no event follows.
void HiliteWindow(WindowRef window, Boolean fHilite);
// Windows never collapse here: always false.
Boolean IsWindowCollapsed(WindowRef window);

// ---------------------------------------------------------------- moving, sizing, zooming

// Moves the content's top-left to (hGlobal, vGlobal); brings it to the front
// and activates it when `front`.
void MoveWindow(WindowRef window, SInt16 hGlobal, SInt16 vGlobal, Boolean front);
// New content size.  Pixels both sizes share are kept; newly exposed content
// is erased to white and, when fUpdate, added to the update region.
void SizeWindow(WindowRef window, SInt16 w, SInt16 h, Boolean fUpdate);
// Follows the mouse while the button is down and moves the window by how far
// it went; the mouse is kept inside `boundsRect` (global; NULL: the screen
// below the menu bar), and the title bar never goes under the menu bar.
// Brings the window to the front and activates it unless Command is held.
void DragWindow(WindowRef window, Point startPt, const Rect *boundsRect);
// Follows the mouse with an outline of the new size while the button is
// down.  `sizeRect` gives the smallest (left = width, top = height) and the
// largest (right, bottom) content size.  Answers the new size (height in the
// high word, width in the low word), or 0 when it did not change.
long GrowWindow(WindowRef window, Point startPt, const Rect *sizeRect);
// While the button is down, shows the close (zoom) box pressed when the mouse
// is over it; true when it was released over it.
Boolean TrackGoAway(WindowRef window, Point thePt);
Boolean TrackBox(WindowRef window, Point thePt, WindowPartCode partCode);
// inZoomOut: the window takes its standard state, remembering its current
// place as the user state; inZoomIn: it goes back to its user state.
// Newly exposed content is invalidated.
void ZoomWindow(WindowRef window, WindowPartCode partCode, Boolean front);
// Drags a grey outline of a region (local coordinates of the current port)
// while the button is down, the mouse kept inside `limitRect` and, with
// hAxisOnly or vAxisOnly, moving one way only; `actionProc` (when given) is
// called at every step.  Answers how far it went, vertical in the high word
// and horizontal in the low word, or 0x80008000 when the button came up
// outside `slopRect`.
using DragGrayRgnUPP = void (*)();
enum : SInt16 {
    noConstraint = 0,
    hAxisOnly = 1,
    vAxisOnly = 2,
};
long DragGrayRgn(RgnHandle theRgn, Point startPt, const Rect *limitRect, const Rect *slopRect, SInt16 axis,
                 DragGrayRgnUPP actionProc);
// Shows `steps` outlines between two global rectangles.
[[nodiscard]] OSErr ZoomRects(const Rect *fromRect, const Rect *toRect, SInt16 zoomSteps, SInt16 direction);
// The standard state defaults to the screen below the menu bar, inset; the
// user state to the window's place when it was made.
[[nodiscard]] OSStatus GetWindowStandardState(WindowRef window, Rect *rect);
[[nodiscard]] OSStatus SetWindowStandardState(WindowRef window, const Rect *rect);
[[nodiscard]] OSStatus GetWindowUserState(WindowRef window, Rect *rect);
[[nodiscard]] OSStatus SetWindowUserState(WindowRef window, const Rect *rect);
// Whether the content is where the standard state puts it.
Boolean IsWindowInStandardState(WindowRef window, Point *idealSize, Rect *idealStandardState);
// The screen below the menu bar, inset by a small margin.
[[nodiscard]] OSStatus GetAvailableWindowPositioningBounds(GDHandle inDevice, Rect *outAvailableRect);
// The desktop: the screen below the menu bar (a region the caller owns
// nothing of; do not dispose).
RgnHandle GetGrayRgn();

// ---------------------------------------------------------------- titles, marks, reference values

void SetWTitle(WindowRef window, ConstStr255Param title);
void GetWTitle(WindowRef window, Str255 title);
// The font the title is drawn in: the system font unless set, a font of
// another script for a title in that script (Shift_JIS text in a Roman
// set-up).  The size stays the title's.
void SetWindowTitleFont(WindowRef window, SInt16 font);
SInt16 GetWindowTitleFont(WindowRef window);
// The modified mark: a dot in the close box.
[[nodiscard]] OSStatus SetWindowModified(WindowRef window, Boolean modified);
Boolean IsWindowModified(WindowRef window);
// The proxy icon beside the title (the file the window shows).
[[nodiscard]] OSStatus SetWindowProxyFSSpec(WindowRef window, const FSSpec *inFile);
[[nodiscard]] OSStatus GetWindowProxyFSSpec(WindowRef window, FSSpec *outFile);
[[nodiscard]] OSStatus SetWindowProxyCreatorAndType(WindowRef window, OSType fileCreator, OSType fileType, SInt16 vRefNum);
[[nodiscard]] OSStatus RemoveWindowProxy(WindowRef window);
// A press on the proxy icon: once the mouse moves, a window whose proxy is
// a file drags that file (through the proxy drag procedure the Drag Manager
// registers: the program's windows may take it; nothing outside the program
// can); a proxy without a file, or no Drag Manager, moves the window
// instead.  noErr after the drag, or when the button came up first.
[[nodiscard]] OSStatus TrackWindowProxyDrag(WindowRef window, Point startPt);
// A Command-click in the title text.
Boolean IsWindowPathSelectClick(WindowRef window, const EventRecord *event);
void SetWRefCon(WindowRef window, SRefCon data);
SRefCon GetWRefCon(WindowRef window);
SInt16 GetWindowKind(WindowRef window);
void SetWindowKind(WindowRef window, SInt16 kind);
// Redraws the frame (after the title, mark or hilite changed by hand).
[[nodiscard]] OSStatus ReshapeCustomWindow(WindowRef window);
// The grow box is part of the frame here: nothing to draw.
void DrawGrowIcon(WindowRef window);

// ---------------------------------------------------------------- updating

// Adds a rectangle or region (the window's local coordinates) to the update
// region, or takes it out.
[[nodiscard]] OSStatus InvalWindowRect(WindowRef window, const Rect *bounds);
[[nodiscard]] OSStatus InvalWindowRgn(WindowRef window, RgnHandle region);
[[nodiscard]] OSStatus ValidWindowRect(WindowRef window, const Rect *bounds);
[[nodiscard]] OSStatus ValidWindowRgn(WindowRef window, RgnHandle region);
// Limits drawing to the update region and empties it; EndUpdate restores the
// port's visible region and shows what was drawn.
void BeginUpdate(WindowRef window);
void EndUpdate(WindowRef window);
// Shows what was drawn into a buffered port (any window's, or the screen's)
// now: the compositor flushes every change.
void QDFlushPortBuffer(CGrafPtr port, RgnHandle region);
Boolean QDIsPortBuffered(CGrafPtr port);

// ---------------------------------------------------------------- for the layer's other managers

// Draws what lies above the windows (the menu bar and open menus) onto the
// screen port, inside `area` (global); the port's clip is set to it.
using ScreenOverlayProc = void (*)(const Rect *area);
void WMSetScreenOverlay(ScreenOverlayProc proc);
// Draws the feedback of a drag (image, outline, the hilite of the window
// under it) above everything else, menus included; NULL removes it.
void WMSetDragOverlay(ScreenOverlayProc proc);
// Drags the file of a window's proxy icon from `startPt` (global), the mouse
// having moved; answers noErr once the drag is over (taken or not), or
// the error that kept it from starting.  Set by the Drag Manager.
using WindowProxyDragProc = OSStatus (*)(WindowRef window, Point startPt, const FSSpec *file);
void WMSetProxyDragProc(WindowProxyDragProc proc);
// Marks a global rectangle of the screen for recomposition at the next flush.
void WMInvalidateScreenRect(const Rect *area);
// Recomposes what changed and presents it.
void WMFlushScreen();
// Registers the Window Manager with the Event Manager (done by every call
// that makes a window; harmless to repeat).
void WMStart();
// Disposes every window and forgets the screen's state: for tests.
void WMResetForTesting();
