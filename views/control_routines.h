// Routine changes of controls: their look (font, colours, theme background),
// state setters that act only when the state differs (so that nothing is
// redrawn needlessly), the flash of a button whose keyboard shortcut was
// used, and the readers of popup menus.
//
// Every routine does nothing (or answers 0) for a NULL control, and the
// flashes also for a NULL window.
#pragma once

#include "platform/controls/controls.h"
#include "platform/menus/menus.h"

// Under the Aqua layout: installs the colour procedure (the program's default,
// which paints the utility-window background, when NULL) and sets the text
// colour up.
void CtlAprSet(ControlRef control, ControlColorUPP colourProc);
[[nodiscard]] OSStatus CtlAprSet_proc(ControlRef control, SInt16 message, SInt16 depth, Boolean colourDevice);
// The application font at `size`.
void CtlFntSet(ControlRef control, SInt16 size);
// The application font at 9 points.  The colour goes into the style's
// background field while the style selects the foreground colour, which it
// leaves black: the colour has no effect (text stays black).
void CtlColSet(ControlRef control, const RGBColor *colour);
// A bevel button's popup glyph centred or not.
void CtlPopGly(ControlRef control, Boolean centred);
// Scales the control's bounds: left and right by h, top and bottom by v,
// each truncated toward zero.
void CtlRsz(ControlRef control, double h, double v);
// Value 1 when it was 0, else 0.
void CtlValTgl(ControlRef control);

void CtlAct(ControlRef control, Boolean on);
void CtlVis(ControlRef control, Boolean on);
void CtlHil(ControlRef control, SInt16 hilite);
// The control's hilite as it stands.
SInt16 CtlAccGetHil(ControlRef control);

// The pressed look (hilite 57) for 6 ticks (CtlFsh) or 2 (CtlFshFst), only
// when the control's hilite is 0 (not pressed, not disabled, not inactive).
void CtlFsh(WindowRef window, ControlRef control);
void CtlFshFst(WindowRef window, ControlRef control);
constexpr SInt16 kCtlFshHil = 57;

// Popup menus.  The first three read the choice that one of the program's
// own popups (views/custom_control.h) recorded: the chosen item (0 when
// nothing valid was chosen or the control has no record); the chosen item's
// command id; its reference value.  The last two serve standard popup
// buttons: the text of the item at the button's value; the button's menu.
SInt16 CtlMnuGetVal(ControlRef control);
UInt32 CtlMnuGetCmd(ControlRef control);
URefCon CtlMnuGetRef(ControlRef control);
void CtlMnuGetStr(ControlRef control, Str255 text);
MenuRef CtlPopMnuGet(ControlRef control);
MenuRef NewThemeMenu(SInt16 menuId, ConstStr255Param title);
