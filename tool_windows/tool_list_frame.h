// The frame that the signature, filter and nickname windows share: a list of
// one of the store's settings lists beside an editor, a strip of buttons
// across the top (New, Duplicate, Delete, and a box to confirm deletions),
// rows of an icon and a name, the list keys, reordering by dragging a row, and the
// window's saved place.  One table row per window says what differs; the
// window modules keep their own records and call these with their controls
// (indexed as kTolCtl..., shell/tool_window_records.h).
#pragma once

#include "foundation/lists.h"
#include "platform/drag/drag.h"
#include "shell/tool_window_records.h"
#include "shell/window_base.h"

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

// A hidden control embedded in `container` (when one is given); NULL when it
// cannot be made.
ControlRef TolLstCtlMak(WindowRef window, ControlRef container, Rect r, ConstStr255Param title, SInt16 value,
                        SInt16 minimum, SInt16 maximum, SInt16 proc, SInt16 reference);
// The width of a control's title in the controls' font (the application
// font at 9 points); the current port keeps its own font.
SInt16 TolLstTtlWid(ConstStr255Param title);

// The string list item `item` of the window's list, with the language base.
void TolLstStr(Str255 out, const TolLstDef &def, SInt16 item);

// Makes the root control (when the window has none), the header strip and the
// four controls drawn on it (embedded in the root, after the strip, since
// the window header takes no embedded controls), in the application font at
// 9 points, hidden.  0, or
// kErrMemory with what was made left to the window's close.
SInt16 TolLstCtlNew(WindowRef window, const TolLstDef &def, ControlRef ctl[kTolCtlCnt]);
// The width the strip's controls take, with a margin on the right: the
// narrowest window that shows them whole.
SInt16 TolLstCtlWid(const TolLstDef &def);
// The header strip across the window's top, moved and sized when the window's
// width changed.
void TolLstCtlAdjHed(WindowRef window, ControlRef header);
// Enables the strip in an active window (Duplicate only with a selection,
// Delete only when `deletable`) and disables it in an inactive one.
void TolLstCtlHil(ControlRef ctl[kTolCtlCnt], Boolean active, Boolean selected, Boolean deletable);
// A press on a button or the check box: tracked, and on a release inside, the
// reference of the button (kTolCtlNew, kTolCtlDup, kTolCtlDel); the check box
// flips itself and its option bit and answers kTolCtlCfm.  0 for a release
// outside.
SInt16 TolLstConBtn(ControlRef control, Point where, const TolLstDef &def);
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

// Whether a saved window rectangle may be used: on the usable screen (its
// left edge at most 18 short of the right edge, its top at most 20 short of
// the bottom) and at least `minHeight` high.
Boolean TolLstPlcOk(const Rect &saved, SInt16 minHeight);
// The default place's top-left corner.
constexpr SInt16 kTolLstPlcLft = 9, kTolLstPlcTop = 47;

// The row the arrows and Tab move a single selection to: character 30 up,
// 31 down, 9 Tab (0x200 in `modifiers`: backwards); `selected` -1 for none.
// Up from none is the first row, down from none the last; Tab wraps at both
// ends.  An empty list or another key: `selected` unchanged.
SInt32 TolLstKeyRow(SInt16 character, UInt16 modifiers, SInt32 selected, SInt32 count);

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

// Installs the window's drag tracking and receive handlers, both or
// neither: 0, or 73.
SInt16 TolLstDrgIns(WindowRef window, DragTrackingHandlerUPP track, DragReceiveHandlerUPP receive);
// Removes them: 0, or 74 when either could not be removed.
SInt16 TolLstDrgRmv(WindowRef window, DragTrackingHandlerUPP track, DragReceiveHandlerUPP receive);

// Drags the row of `element` (its name rectangle `nameRct` and the row's
// icon rectangle, both in window coordinates) from the global point `start`:
// one item, the window's flavor carrying the element's address, sender only;
// the row drawn by `draw` as the drag image (NULL: by the window's own row
// drawing).  0, or 75 when the drag cannot be made.
SInt16 TolLstDrgBgn(WindowRef window, const TolLstDef &def, PavLstEmt *element, void *container, Rect nameRct,
                    Rect iconRct, Point start, void (*draw)(void *container, void *element, WindowRef window));
