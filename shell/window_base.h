// The window base.  Each of our windows and modeless dialogs keeps a pointer
// to its own record in the window's reference constant, and that record
// starts with `WinRfc` (kind, toolbar sizes, list geometry, then twenty
// handler slots at fixed places).  Shell code never looks at a window any
// other way, so a new kind of window only fills in the record.
//
// Also here: making and closing windows and their records, look-ups by kind,
// the generic grow, zoom and drag handling, and keeping rectangles on screen.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/lists.h"
#include "platform/controls/controls.h"
#include "platform/dialogs/dialogs.h"
#include "platform/windows/windows.h"

// Kinds (`WinKnd`).  0x100 set: the record has the handler slots; 0x200 set:
// a modeless dialog.
enum : SInt16 {
    kWinKndAbt = 0x4101,  // About window
    kWinKndMbx = 0x4102,  // mailbox window
    kWinKndFol = 0x4104,  // folder (message-list) window
    kWinKndRed = 0x4108,  // read window
    kWinKndCmp = 0x4110,  // compose window
    kWinKndSig = 0x4111,  // signature window
    kWinKndFil = 0x4112,  // filter window
    kWinKndNic = 0x4118,  // nickname window
    kWinKndPgs = 0x4120,  // progress window
    kWinKndRmt = 0x4121,  // remote-mailbox window
    kWinKndFnd = 0x4122,  // find window
    kWinKndNte = 0x4201,  // information (note) dialog
    kWinKndCau = 0x4202,  // error (caution) dialog
    kWinKndStp = 0x4204,  // stop alert: no record, only passed to DlgInfNew
    kWinKndAco = 0x4208,  // accounts dialog
    kWinKndLod = 0x4212,  // loading dialog
    kWinKndPrf = 0x4214,  // preferences dialog
    kWinKndMpr = 0x4220,  // mailbox-properties dialog
};

// List callbacks.  The list view reaches the rows only through them, so one
// list view serves a flat list and a tree: the walk accessors of
// foundation/lists.h and tree_lists.h fit the first six, the window module
// supplies the rest.
using WinLstLvlPrc = PavWlkLvlFnc;                // container -> depth (0 the top level); trees only
using WinLstFlgPrc = PavWlkUtlFnc;                // element -> address of its flag word
using WinLstHedPrc = PavWlkHedFnc;                // container -> first element
using WinLstPosPrc = PavWlkPosFnc;                // tail, next, previous: (container, element, walk-all) in place
using WinLstBctPrc = PavWlkBctFnc;                // n-th visible element from *element (from the head when NULL)
using WinLstAllPrc = void (*)(WindowRef window);  // redraw every row of the page
using WinLstOnePrc = void (*)(WindowRef window, void *container, void *element, SInt32 pageRow);
using WinLstRowPrc = void (*)(void *container, void *element, WindowRef window);  // draw one row offscreen
using WinLstHscPrc = void (*)(WindowRef window, ControlRef bar, SInt32 delta);    // horizontal scroll

// The list part of a full record.  The window module fills the geometry, the
// counts, the container and the callbacks; the list view writes the cached
// page rows, the triangle fields and the drag fields.
struct WinLst {
    Rect rect;           // the rows' area in window coordinates; its top is page row 0's
    UInt16 headHeight;   // height above the first row
    UInt16 bottomBand;   // a band at the port's bottom that drag feedback leaves out
    SInt32 pageRows;     // rows that fit in the list area
    SInt32 shownRows;    // the smaller of pageRows and rowCount
    ControlRef vScroll;  // vertical scroll bar (a 32-bit range, shell/scroll_values.h)
    UInt32 autoScrollTick;
    ControlRef hScroll;    // horizontal scroll bar, when there is one
    UInt32 totalWidth;     // the width the horizontal scroll bar covers
    UInt8 triTracking;     // a press on a disclosure triangle is followed
    UInt8 triInside;       // ... and the mouse is inside the triangle
    RgnHandle dragHilite;  // drag-hilite region
    UInt8 dragAccepted;
    UInt8 dragShown;
    UInt32 dragFlavor;
    UInt8 dragOnRow;  // the mailbox window's own
    SInt32 insertRow;
    void *container;  // the shown list, or the top level of the shown tree
    SInt32 rowCount;
    void *topContainer;  // the element of page row 0 and its container
    void *topElement;
    void *bottomContainer;  // the element of the last shown page row and its container
    void *bottomElement;
    WinLstLvlPrc level;
    WinLstFlgPrc flags;
    WinLstHedPrc head;
    WinLstPosPrc tail;
    WinLstPosPrc next;
    WinLstPosPrc previous;
    WinLstBctPrc nthVisible;
    WinLstAllPrc updateAll;
    WinLstOnePrc updateOne;
    WinLstRowPrc drawRow;
    WinLstHscPrc hScrollAction;
};

// The handler types, listed as the slots follow each other in WinRfc.  A
// NULL slot means the default behaviour noted beside it there.
using WinSltUpd = void (*)(WindowRef window);
using WinSltCon = Boolean (*)(WindowRef window, ControlRef control, SInt16 part, Point where, EventModifiers mods);
using WinSltAct = void (*)(WindowRef window, Boolean active);
using WinSltWin = void (*)(WindowRef window);
using WinSltGrw = void (*)(WindowRef window, Point start);
using WinSltZom = void (*)(WindowRef window, WindowPartCode part);
using WinSltZsz = void (*)(WindowRef window, SInt16 *width, SInt16 *height);
using WinSltSnp = Boolean (*)(WindowRef window);
using WinSltLim = void (*)(WindowRef window, SInt16 *minWidth, SInt16 *maxWidth);
using WinSltKey = void (*)(WindowRef window, SInt16 character, SInt16 modifiers);
// The command is a menu command number (shell/menu_commands.h), the reference
// the chosen item's pointer-sized reference value.
using WinSltMnu = Boolean (*)(WindowRef window, UInt32 command, std::uintptr_t reference);
using WinSltWhl = OSStatus (*)(WindowRef window, UInt16 axis, SInt32 delta);

struct WinRfc {
    SInt16 kind;  // WinKnd
    UInt32 bare;  // non-zero: a bare record, nothing below is there
    UInt8 modified;
    UInt8 toolbarStyle;  // high bit set once chosen; low bits 1 icons, 2 labels, 3 Aqua
    UInt16 toolbarHeight;
    UInt16 barHeight;
    UInt16 columnHeaderHeight;
    UInt16 footerHeight;
    WinLst lst;
    WinSltUpd update;         //  1 update events (between BeginUpdate and EndUpdate)
    WinSltCon content;        //  2 content click; true brings the window to the front
    WinSltAct activate;       //  3
    WinSltWin close;          //  4 empty: the window stays open
    WinSltGrw grow;           //  5 list windows: WinGrw
    WinSltWin afterGrow;      //  6
    WinSltWin relayout;       //  7
    WinSltZom zoom;           //  8 list windows: WinZom
    WinSltZsz zoomSize;       //  9 empty: the usable screen's size
    WinSltWin afterZoom;      // 10 empty: erase, invalidate, relayout
    WinSltSnp zoomSnap;       // 11 empty: snap to whole rows
    WinSltLim growLimits;     // 12
    WinSltWin idle;           // 13 null events
    WinSltKey key;            // 14
    WinSltWin cursor;         // 15 empty: arrow
    WinSltWin openRow;        // 16 double click in a list
    WinSltWin toolbarAdjust;  // 17
    WinSltMnu menu;           // 18 true when handled
    WinSltWin pathSelect;     // 19 empty: the window is dragged instead
    WinSltWhl wheel;          // 20
};

// What every bare record begins with (the information, loading and
// mailbox-properties dialogs); the dialog's own fields follow.
struct WinRfcBar {
    SInt16 kind;
    UInt32 bare;
};
static_assert(offsetof(WinRfc, bare) == offsetof(WinRfcBar, bare));

// ---------------------------------------------------------------- records and windows

// A zero-filled record of `size` bytes (at least the head of its form) with
// the kind and bare flag; a full record also gets the toolbar style and the
// three metrics of that style.  NULL when memory is short.
void *WinRfcNew(SInt16 kind, std::size_t size, UInt32 bare);
// Frees the window's record (a full record's drag-hilite region first).
void WinRfcFre(WindowRef window);
// The record of a window (NULL for none).
WinRfc *WinRfcGet(WindowRef window);

// An invisible colour window with `record` as its reference constant and the
// mouse-wheel handler installed.  NULL without bounds or when it cannot be made.
WindowRef WinNewWin(const Rect *bounds, ConstStr255Param title, SInt16 procID, WindowRef behind, Boolean closeBox,
                    void *record);
// A dialog from its 'DLOG', the record as its window's reference constant.
DialogRef WinNewDlg(SInt16 dialogID, WindowRef behind, void *record);
void WinShw(WindowRef window);
// Hide, free the record, dispose, recompute the menus.
void WinClsWin(WindowRef window);
void WinClsDlg(DialogRef dialog);

WindowRef WinFrtWin(Boolean nonFloating);
// The first window, front to back, of the kind; NULL when none.
WindowRef WinFnd(SInt16 kind);
// The record's kind for a document window or dialog that has a record, else 0.
SInt16 WinGetKnd(WindowRef window);

// ---------------------------------------------------------------- geometry

// Row height by kind; never below 1 (a zero height would divide by zero).
SInt16 WinGetHgt(WindowRef window);
SInt32 WinGetSclVal(WindowRef window);
SInt32 WinGetSclMax(WindowRef window);
void WinCtlAdjScl(WindowRef window);
Boolean WinCtlIssAdv(WindowRef window);

// ---------------------------------------------------------------- grow, zoom, drag, placement

void WinGrw(WindowRef window, Point start);
void WinZom(WindowRef window, WindowPartCode part);
// The standard (zoomed) state, global content rectangle.
void WinZomFig(WindowRef window, Rect *out);
void WinZomAut(WindowRef window);
WindowPartCode WinZomGetPrt(WindowRef window);
// Moves the user-state rectangle by (dv, dh).
void WinZomMov(WindowRef window, Point distance);
void WinMovDrg(WindowRef window, Point start);
// Keeps each given rectangle (either may be NULL) on the screen: inside the
// usable rectangle's left and top, and within the screen's own right and
// bottom edges (less the frame's edge).
void WinSht(Rect *first, Rect *second);
void WinAnm(const Rect *from, const Rect *to);
Boolean WinInnScr(WindowRef window);

// The usable screen rectangle (below the menu bar).
void WinScrUsb(Rect *out);

// ---------------------------------------------------------------- modified state

void WinDitSet(WindowRef window, Boolean modified);
Boolean WinDitIss(WindowRef window);

// ---------------------------------------------------------------- accessors (null-safe)

WindowRef WinAccGetNxt(WindowRef window);
Boolean WinAccIssVis(WindowRef window);
void WinAccGetStdStt(WindowRef window, Rect *rect);
void WinAccSetStdStt(WindowRef window, const Rect *rect);
void WinAccGetUsrStt(WindowRef window, Rect *rect);
void WinAccSetUsrStt(WindowRef window, const Rect *rect);
CGrafPtr WinAccGetPot(WindowRef window);
SInt16 WinAccGetKnd(WindowRef window);
WindowRef WinAccCstFrmDlg(DialogRef dialog);
DialogRef WinAccCstFrmWin(WindowRef window);
void WinAccUpdAqa(WindowRef window);
