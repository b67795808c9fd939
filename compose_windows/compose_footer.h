// The compose window's footer bar: the placard with the charset button, the
// size-limit button, the size label and text and the attachment-encoding
// popup; their places under both resource bases, their first values from the
// body's options, and the charset, size-limit and encoding actions.
#pragma once

#include "shell/message_window_records.h"

// The footer's rectangle: one pixel past the left and bottom edges, 14 short
// of the right, 22 high; 22 lower (outside the window) while it is hidden.
Rect WinWrtFotRct(WindowRef window);
// Footer control `index` (12 to 17): its rectangle, definition, value,
// minimum and maximum as it is made.
void WinWrtCtlClcFot(Rect *rect, WindowRef window, SInt16 index, SInt16 *proc, SInt16 *value, SInt16 *minimum,
                     SInt16 *maximum);
// The charset button's icon for the body's charset: 291 for 2, else 290.
SInt16 WinWrtCtlClcFotChrIcn(WindowRef window);
// Makes the six footer controls, hidden, the placard in `root` and the
// others in it.  Always 0: a control that cannot be made is left out.
SInt16 WinWrtCtlInt_Foot(WindowRef window, ControlRef root);
// Places the footer's controls again after a size change.
void WinWrtCtlAdjFot(WindowRef window);
// Shows or hides the footer's controls by the footer's shown flag.
void WinWrtCtlShwFot(WindowRef window);
// The charset button shows the body's charset (an unset one is first taken
// from the system script).
void WinWrtCtlAdjFotChr(WindowRef window);
// The encoding popup and the body's encoding go back to the preferences'
// default.
void WinWrtCtlSetFot(WindowRef window);

// The encoding popup's choice (control 17 only) into the body, and in a
// message draft into the preferences' default as well.
void WinWrtCon_fot_pop(WindowRef window, SInt16 id, ControlRef control);
// Charset 1 becomes 2 and 2 becomes 1.
void WinWrtConBtn_charset(WindowRef window);
// The size limit of item `item` of the size-limit menu; other items change
// nothing.  The window is marked modified only when the limit changed.
void WinWrtConBtn_size(WindowRef window, SInt16 item);

// The limit of a size-limit menu item (false for an item without one) and
// the item that shows a limit (12 for a limit not in the menu).
Boolean WinWrtSizLmt(SInt16 item, UInt32 *limit);
SInt16 WinWrtSizItm(UInt32 limit);
// A bevel button's chosen menu item, and setting it.
SInt16 WinWrtBevMnuGet(ControlRef control);
void WinWrtBevMnuSet(ControlRef control, SInt16 item);

// While it lives, the window's port is current (controls on the footer's
// placard are drawn over its own look); the port is put back afterwards.
class WrtFotTon {
public:
    explicit WrtFotTon(WindowRef window);
    ~WrtFotTon();
    WrtFotTon(const WrtFotTon &) = delete;
    WrtFotTon &operator=(const WrtFotTon &) = delete;

private:
    GrafPtr saved_ = nullptr;
};
