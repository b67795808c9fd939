// What the four tool windows (signatures, filters, nicknames, find) do the
// same way: each kind has at most one window, found and opened here; made
// from a zero-filled record at its saved place, a making that fails taken
// back and shown; closed by saving its place and letting go of what it owns.
// A window describes itself once in a TolWinDef.
#pragma once

#include <cstddef>

#include "platform/drag/drag.h"
#include "platform/events/events.h"
#include "shell/window_base.h"
#include "store/window_state_resources.h"

struct TolWinDef {
    SInt16 kind;                      // WinKnd
    std::size_t size;                 // of the window's record
    SInt16 proc;                      // the window definition
    void (*slots)(WinRfc *record);    // fills a new record's handlers
    void (*close)(WindowRef window);  // the close handler, which tells the window's records from others
    bool (*placeRead)(Rect *window, Rect *user, SInt32 *scroll);
    SInt16 (*placeWrite)(const RsmW *state);
    SInt16 (*keep)(WindowRef window);   // on closing, before the place is saved: edits into the store,
                                        // 0 or an error code; NULL none
    void (*release)(WindowRef window);  // frees what the window owns beside its record
    void (*closed)();                   // on closing, after `release`: the window's marks in the globals; NULL none
    bool saves;                         // the store's lists are saved once the window is gone
    DragTrackingHandlerUPP track;       // the drag handlers; NULL for a window that takes no drags
    DragReceiveHandlerUPP receive;
};

// The open window of this kind, or null; brought to the front when asked.
WindowRef TolWinFnd(SInt16 kind, Boolean front);
template <SInt16 kind> WindowRef TolWinFndHok(Boolean front) { return TolWinFnd(kind, front); }
// Shows the window of this kind in front, making it with `make` (under the
// busy cursor) when there is none, and answers it; NULL when making it
// failed (`make` has said why).
WindowRef TolWinOpn(SInt16 kind, WindowRef (*make)());
// The same as the shell's hooks call it (a failure has been shown).
template <SInt16 kind, WindowRef (*make)()> void TolWinOpnHok() { (void)TolWinOpn(kind, make); }

// The record of a window described by `def`; NULL for another window (the
// shell's stand-in of the same kind included).
WinRfc *TolWinRfc(WindowRef window, const TolWinDef &def);
// A new record, zero-filled, its handlers filled; NULL when memory is short
// (shown).
void *TolWinRfcNew(const TolWinDef &def);

// A saved place as read: `saved` false (and the rectangles empty) when there
// is none.  The window checks and mends `bounds` before it is used.
struct TolWinPlc {
    Rect bounds, user;
    SInt32 scroll;
    bool saved;
};
TolWinPlc TolWinPlcRed(const TolWinDef &def);

// The window of `record` (whose slots are filled) at `place`, kept on the
// screen, titled, hidden, its port current and its user state the saved
// one (or its bounds when none was saved).  NULL when it cannot be made:
// the record is freed and the failure shown.
WindowRef TolWinNew(const TolWinDef &def, TolWinPlc &place, ConstStr255Param title, void *record);
// A making that failed after TolWinNew: what was made released, the window
// closed, `err` shown.  Always NULL, for the maker to answer.
WindowRef TolWinFal(const TolWinDef &def, WindowRef window, SInt16 err);

// Installs the window's drag handlers with `reference` as theirs, both or
// neither: 0, or kErrDragInstall.
[[nodiscard]] SInt16 TolWinDrgIns(const TolWinDef &def, WindowRef window, const void *reference);

// Closes the window, when it is one `def` describes (else false): the
// keyboard focus cleared and the window hidden, its edits kept (a failure
// shown: they are lost), its place saved, its drag handlers removed (each
// failure shown, the close goes on), what it owns released, the globals
// told, the window and its record gone, the lists saved when `def` says so.
Boolean TolWinCls(const TolWinDef &def, WindowRef window);

// A press in the window's content, in its port: `where` made local and the
// control under it found when none is given (*part with it).
ControlRef TolWinConFnd(WindowRef window, ControlRef control, Point *where, SInt16 *part);

// Draws the window's controls in its visible region, in its port.
void TolWinUpdCtl(WindowRef window);
