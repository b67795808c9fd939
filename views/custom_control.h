// The program's own control look: a record hung on a control as its
// reference value (the control's id for click dispatch, the outcome of its
// popup menu and everything that describes how it looks), one control
// definition shared by every custom-drawn control, its hit test, and thin
// accessors over the Control Manager that the window modules use.
//
// The drawing itself lives in views/custom_drawing.h.  Bevel buttons made
// with NewControl carry the same record; for them only the id and the popup
// fields matter.
#pragma once

#include <cstdint>

#include "platform/controls/controls.h"
#include "platform/quickdraw/quickdraw.h"

// Face kinds (low byte of PavCtlErf::face, compared as a whole byte) and the
// underline bit.
enum : UInt16 {
    kPavFacBev = 2,    // bevel
    kPavFacRbv = 4,    // rounded bevel
    kPavFacSep = 8,    // separator
    kPavFacFrm = 16,   // frame: no lines
    kPavFacPgs = 32,   // progress bar
    kPavFacPat = 64,   // pattern fill
    kPavFacAcc = 128,  // theme-accent background
    kPavFacUln = 0x1000,
};

// Option bits of PavCtlErf::flags.
enum : UInt16 {
    kPavFlgNoClk = 0x0001,   // takes no clicks: hit part 255
    kPavFlgIcn = 0x0002,     // a 16 x 16 icon
    kPavFlgIcnR = 0x0004,    // a 16 x 16 icon; on a pattern face the triangle right of the centre
    kPavFlgTtl = 0x0008,     // a title
    kPavFlgTtlBlw = 0x0010,  // the title centred below the icon
    kPavFlgPop = 0x0020,     // a popup button (triangle and menu)
    kPavFlgTri = 0x0040,     // the triangle alone, its second row left out
    kPavFlgChk = 0x0080,     // popup items carry a check mark instead of submenus
    kPavFlgIcnCtr = 0x0100,  // icon centred horizontally
    kPavFlgPrsMov = 0x0200,  // contents move one pixel right and down while pressed
    kPavFlgTglOn = 0x0400,   // a toggle that a click cannot turn off
    kPavFlgTglLok = 0x0800,  // a toggle whose icon and title follow its state
    kPavFlgWht = 0x1000,     // title and triangle white
};

// Draw states.
enum : SInt16 { kPavSttIna = 0, kPavSttDis = 1, kPavSttNml = 2, kPavSttPrs = 3 };

// The pressed part: the Control Manager hilites it while the mouse is held
// inside, which draws the pressed state and opens a popup.
constexpr ControlPartCode kPavPrtPrs = 57;
constexpr ControlPartCode kPavPrtNoClk = 255;

// Item masks: [0] the popup menu, [1..8] its submenus in item order.
constexpr int kPavMskCnt = 9;
constexpr int kPavColCnt = 12;

struct PavCtlErf {
    SInt16 id;          // the window module's number for the control
    UInt16 face;        // face kind and underline bit
    UInt16 flags;       // kPavFlg*
    SInt16 toggle;      // 0 or 1
    SInt16 chosenMenu;  // the last popup choice
    SInt16 chosenItem;
    UInt8 noChoice;      // 1: the last popup ended without an enabled choice
    UInt8 choiceHeld;    // a popup choice the press's tracking has not taken yet
    SInt16 checkedItem;  // the item with the check mark (check-mark popups)
    UInt32 masks[kPavMskCnt];
    SInt16 font;
    SInt16 size;
    UInt8 pressLatch;  // set while drawn pressed (the toggle mechanism)
    SInt16 drawState;  // the state of the last draw
    PixPatHandle pattern;
    SInt16 iconIds[2];  // by toggle (only [0] without kPavFlgTglLok)
    SInt16 titleLists[2];
    SInt16 titleIndexes[2];
    SInt16 menuIds[2];
    RGBColor colours[kPavColCnt];  // background, light edge, dark edge; four states each
};

// Attaches a fresh record with the defaults; NULL when it cannot be had (the
// control then keeps its reference).
PavCtlErf *PavCtlErfAta(ControlRef control, SInt16 id);
void PavCtlErfInt(PavCtlErf *record, SInt16 id);
// The control's reference as a record (no check).
PavCtlErf *PavCtlErfGet(ControlRef control);
// Frees the record; the reference is left as it was.
void PavCtlErfDet(ControlRef control);

// A custom-drawn control with the shared definition; NULL on failure.  The
// variation is not used.  Attach the record afterwards.
ControlRef CtlAccNewPavCus(WindowRef window, const Rect *bounds, ConstStr255Param title, Boolean visible, SInt16 value,
                           SInt16 minimum, SInt16 maximum, SInt16 variation, URefCon reference);
// The shared definition made by the first CtlAccNewPavCus (NULL before).
const ControlDefSpec *PavCtlDefSpc();

WindowRef CtlAccGetOwn(ControlRef control);
// The bounds in one static rectangle that the next call overwrites; NULL for
// a NULL control.
Rect *CtlAccGetRct(ControlRef control);
void CtlAccSetRct(ControlRef control, const Rect *bounds);
void CtlAccGetTtl(ControlRef control, Str255 title);

// The definition procedure: draw, hit test and regions.
SInt32 PavCtlRscCbn(SInt16 variation, ControlRef control, ControlDefProcMessage message, std::intptr_t param);
// The hit test: 255 for a control that takes no clicks (while enabled), none
// while a one-way toggle is on, 57 inside the bounds (pattern faces wider
// than 12 pixels inset by 4), else 0.
ControlPartCode FindControlPart(ControlRef control, SInt16 variation, Point where);

// The smallest pixel depth among the screens; 999 when there is none.
SInt16 ScreenDepth();
// Anti-aliased text for every size, and back to what it was.
void PavCtlRscAalSet();
void PavCtlRscAalRst();

// A toolbar button's look: the contents flags into its record and the
// pattern face (underlined when asked) on the read window's background, the
// one chosen in the preferences.
void WinCtlTolCtsSet(WindowRef window, PavCtlErf *record, UInt16 contents, Boolean underline);
