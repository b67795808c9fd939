// The frame that the signature, filter and nickname windows share: a list of
// one of the store's settings lists beside an editor, a strip of buttons
// across the top (New, Duplicate, Delete, and a box to confirm deletions),
// rows of an icon and a name, the list keys, reordering by dragging a row, and the
// window's saved place.  One table row per window says what differs; the
// window modules keep their own records and call these with their controls
// (indexed as kTolCtl..., shell/tool_window_records.h) and a TolLstOps of
// what they do themselves.  What all tool windows share (making, closing) is
// tool_windows/tool_window_base.h.
#pragma once

#include "foundation/lists.h"
#include "platform/drag/drag.h"
#include "shell/tool_window_records.h"
#include "shell/window_base.h"
#include "tool_windows/tool_window_base.h"

struct TolLstDef {
    SInt16 kind;      // WinKnd
    SInt16 strLst;    // string list of the title and the buttons (plus the language base)
    SInt16 ttlItm;    // the window's title
    SInt16 newItm, dupItm, delItm;
    SInt16 newIcn;    // the New button's icon suite
    long askBit;      // option bit B that makes Delete ask first
    FlavorType flavor;  // the flavor of a dragged row: its element's address
    SInt16 nameLeft;  // where a row's name starts
    SInt16 rows;      // rows of a fixed-size window's list; 0 when the window grows
};

// The rows of the table, by window kind; NULL for another kind.
const TolLstDef *TolLstDefGet(SInt16 kind);

// What a window of the frame does itself, called by the frame's routines.
struct TolLstOps {
    const TolWinDef *win;
    PavLst *(*list)();              // the store's list the rows show
    void (*add)(WindowRef window);  // the strip's New, Duplicate and Delete
    void (*dup)(WindowRef window);
    void (*del)(WindowRef window);
    void (*select)(WindowRef window, SInt32 row);  // the row becomes the selected one (-1: none)
    void (*moved)(WindowRef window, SInt32 row);   // a row was dragged to `row`
    // Drags: told when one starts over the window (NULL: nothing to do);
    // whether one is taken now (NULL: always); told of every drag entering
    // the window and of a text drag moving in it or leaving it, and given a
    // text drop (both NULL: text is not taken).
    void (*dragEnter)(WindowRef window);
    Boolean (*dragTakes)(WindowRef window);
    void (*dragText)(WindowRef window, DragTrackingMessage message, DragRef drag);
    OSErr (*dropText)(WindowRef window, DragRef drag);
};

// A hidden control embedded in `container` (when one is given); NULL when it
// cannot be made.
ControlRef TolLstCtlMak(WindowRef window, ControlRef container, Rect r, ConstStr255Param title, SInt16 value,
                        SInt16 minimum, SInt16 maximum, SInt16 proc, SInt16 reference);
// The width of a control's title in the controls' font (the application
// font at 9 points); the current port keeps its own font.
SInt16 TolLstTtlWid(ConstStr255Param title);

// The string list item `item` of the window's list, with the language base.
void TolLstStr(Str255 out, const TolLstDef &def, SInt16 item);

// The window of `record` at `place` (TolWinNew), titled from its string
// list, its list's container the store's list; NULL when it cannot be made
// (shown, the record freed).
WindowRef TolLstWinNew(const TolLstOps &ops, TolWinPlc &place, void *record);

// Makes the root control (when the window has none), the header strip and the
// four controls drawn on it (embedded in the root, after the strip, since
// the window header takes no embedded controls), in the application font at
// 9 points, then the list's scroll bar at `bar` (the list's vScroll), all
// hidden.  0, or kErrMemory with what was made left to the window's close.
[[nodiscard]] SInt16 TolLstCtlNew(WindowRef window, const TolLstDef &def, ControlRef ctl[kTolCtlCnt], Rect bar);
// A hidden scroll bar at `r` embedded in `root` with a long range attached,
// titled `title` (NULL: none); NULL when it cannot be made.
ControlRef TolLstSclNew(WindowRef window, ControlRef root, Rect r, ConstStr255Param title);
// The list's scroll bar moved beside the list's rectangle when that moved
// (shown again when it was shown), and its range set.
void TolLstSclAdj(WindowRef window);
// The width the strip's controls take, with a margin on the right: the
// narrowest window that shows them whole.
SInt16 TolLstCtlWid(const TolLstDef &def);
// The header strip across the window's top, moved and sized when the window's
// width changed.
void TolLstCtlAdjHed(WindowRef window, ControlRef header);
// Enables the strip and the list's scroll bar in an active window (Duplicate
// only with a selection, Delete only when `deletable`) and disables them in
// an inactive one.
void TolLstCtlHil(WindowRef window, ControlRef ctl[kTolCtlCnt], Boolean active, Boolean selected,
                  Boolean deletable);
// A press on a button or the check box: tracked, and on a release inside a
// button its action run (ops add, dup, del) and its reference answered
// (kTolCtlNew, kTolCtlDup, kTolCtlDel); the check box flips itself and its
// option bit and answers kTolCtlCfm.  0 for a release outside.
SInt16 TolLstConBtn(ControlRef control, Point where, const TolLstOps &ops);
// Asks before a deletion when the window's option bit says so; true to go on.
Boolean TolLstAsk(const TolLstDef &def);

// Draws a row into the list view's row world (origin the row's top-left):
// the icon (selected and disabled looks), the name in the list font with its
// rectangle stored in *nameRct (row coordinates), black on white or white on
// black when selected, and the separator line to `lineRight`.
void TolLstDrwRow(WindowRef window, const TolLstDef &def, SInt16 icon, Boolean selected, ConstStr255Param name,
                  Rect *nameRct, SInt16 lineRight);

// The rectangle of a row's name in row coordinates (what TolLstDrwRow
// paints), for hit tests.
void TolLstNamRct(WindowRef window, const TolLstDef &def, ConstStr255Param name, Rect *nameRct);
// The same for the row `row` of the list, in window coordinates; the
// window's port must be current.
void TolLstRowNamRct(WindowRef window, const TolLstDef &def, ConstStr255Param name, SInt32 row, Rect *nameRct);

// Whether a saved window rectangle may be used: on the usable screen (its
// left edge at most 18 short of the right edge, its top at most 20 short of
// the bottom) and at least `minHeight` high.
Boolean TolLstPlcOk(const Rect &saved, SInt16 minHeight);
// The default place's top-left corner.
constexpr SInt16 kTolLstPlcLft = 9, kTolLstPlcTop = 47;
// The default place of a window `width` by `height`.
Rect TolLstPlcDft(SInt16 width, SInt16 height);

// The row the arrows and Tab move a single selection to: character 30 up,
// 31 down, 9 Tab (0x200 in `modifiers`: backwards); `selected` -1 for none.
// Up from none is the first row, down from none the last; Tab wraps at both
// ends.  An empty list or another key: `selected` unchanged.
SInt32 TolLstKeyRow(SInt16 character, UInt16 modifiers, SInt32 selected, SInt32 count);
// Moves the selection by such a key (ops select) and scrolls the list to
// show the new row: all the way to an end for the first or last row, or
// for the first move of none; else a row at a time when it left the page.
// Nothing for an empty list; the window redraws.
void TolLstKey(WindowRef window, const TolLstOps &ops, SInt16 character, UInt16 modifiers, SInt32 selected,
               SInt32 count);

// The list scrolled to its end, after a row was appended.
void TolLstEnd(WindowRef window);
// The row selected after the selected row `selected` of `count` is deleted:
// the one that takes its place, or the one before it at the end.
SInt32 TolLstDelNxt(SInt32 selected, SInt32 count);

// Moves the element of `list` that a drop names after the row `dropRow`
// (clamped to the list); answers the moved element's new position, or -1
// when nothing moves: an element not in the list, the drop row itself, or
// the element already right after it.
SInt32 TolLstMov(PavLst *list, const PavLstEmt *dragged, SInt32 dropRow);
// The element a drag's items name in the window's flavor, looked up in
// `list` (never taken on trust): NULL when the drag is not from this
// program, carries no such flavor, or names no element of the list.
PavLstEmt *TolLstDrgEmt(DragRef drag, const TolLstDef &def, PavLst *list);
// The flavor a window with a text pane takes a drag as: the window's row
// flavor only from inside the program, text from anywhere; the last one
// found wins.  0 for none; *err kErrDragItem when the drag cannot be read.
FlavorType TolLstDrgFlv(DragRef drag, const TolLstDef &def, SInt16 *err);
// The row under the drag's mouse, clamped to 0 .. count - 1.
SInt32 TolLstDrgRow(WindowRef window, DragRef drag, SInt32 count);

// The drag handlers of every window of the frame, installed with its
// TolLstOps as their reference (TolWinDrgIns); nothing for another window.
// Tracking, in the window's port: on entering the handler the list's drag
// state is cleared; on entering the window the
// flavor is taken (TolLstDrgFlv, a failure shown) when the window takes a
// drag now; a row of the window's flavor scrolls the list at its edges and
// moves the insertion bar, which is taken away when it leaves.  Text goes
// to ops dragText.  Always noErr.
[[nodiscard]] OSErr TolLstDrgHdr(DragTrackingMessage message, WindowRef window, void *ops, DragRef drag);
// A drop: a row of the window's list moved to the row under the mouse (ops
// moved), or text given to ops dropText.  noErr, or dragNotAcceptedErr when
// nothing was taken.
[[nodiscard]] OSErr TolLstRcvHdr(WindowRef window, void *ops, DragRef drag);

// Drags the row `row` of `element` named `name` from the global point
// `start`: its icon and name as the shape, one item, the window's flavor
// carrying the element's address, sender only; the row drawn by the list's
// drawRow as the drag image.  0, or kErrDragItem when the drag cannot be
// made.
[[nodiscard]] SInt16 TolLstDrgBgn(WindowRef window, const TolLstDef &def, PavLstEmt *element, SInt32 row, ConstStr255Param name,
                    Point start);
