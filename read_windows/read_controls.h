// The read window's controls: the header-view switch, the toolbar's eleven
// buttons with the page keys that stand in for the stepping pair, the patch
// bar's two and the scroll bar; where each one goes, making them with the
// window, which are shown, and their enabled states from the menus' enable
// bytes.  Each control's record carries its index below as its id.
#pragma once

#include "shell/read_window_record.h"
#include "views/toolbar_buttons.h"

enum WinRedCtlId : SInt16 {
    kRedCtlSws = 0,      // the header-view switch
    kRedBtnNew = 1,      // new message
    kRedBtnTpl = 2,      // reply from a template (popup 248)
    kRedBtnRpl = 3,      // reply, to all with Option
    kRedBtnFwd = 4,      // forward
    kRedBtnPch = 5,      // patch the stored message
    kRedBtnPlc = 6,      // the placard filling the spare width
    kRedBtnTrs = 7,      // to the Trash, then on
    kRedBtnFlt = 8,      // run the filters
    kRedBtnMov = 9,      // move to a mailbox (popup 3)
    kRedBtnPrv = 10,     // previous message
    kRedBtnNxt = 11,     // next message
    kRedBtnPgu = 12,     // page up, in the place of 10
    kRedBtnPgd = 13,     // page down, in the place of 11
    kRedBtnPchEsc = 14,  // leave the patch mode without saving
    kRedBtnPchSav = 15,  // leave it saving
};
constexpr SInt16 kRedTolCnt = 12;  // the switch and buttons 1 to 11
constexpr SInt16 kRedHilOn = 0;
constexpr SInt16 kRedHilOff = 254;
constexpr SInt16 kRedHilIna = 255;
constexpr SInt16 kRedStrLst = 130;

// The title that sizes toolbar button `id` (1 to 11; the stepping pair's
// the wider of theirs and the page keys' that share their places, none
// for icons alone); false for the placard, which is no button.
Boolean WinRedTolTtl(WindowRef window, SInt16 id, Str255 title);
// Each button's width (by id, each as wide as its own title asks), the
// spare width and whether labels fit, from the shell's fitting of the ten.
void WinRedCtlClcTolInt(WindowRef window, SInt16 widths[kRedTolCnt], SInt16 *spareWidth, Boolean *fits);
// Button `id` (1 to 11) at the running x, `buttonWidth` wide (the stretched
// next button to the spare width's edge).
void WinRedCtlClcTol(CtlTolBtn *out, WindowRef window, SInt16 id, SInt16 x, SInt16 buttonWidth, SInt16 spareWidth,
                     Boolean fits);
// Buttons 1 to 11 in their places (out[0] is left empty).
void WinRedCtlClcTolAll(WindowRef window, CtlTolBtn out[kRedTolCnt]);
// The scroll bar's, the switch's and a patch-bar button's rectangles.
void WinRedCtlClcScl(Rect *out, WindowRef window);
void WinRedCtlClcSws(Rect *out, WindowRef window);
void WinRedCtlClcPch(Rect *out, WindowRef window, SInt16 id);

// Makes the root control, the scroll bar (the record's vertical bar, with its
// 32-bit value), the switch, the toolbar and the patch bar's buttons, all
// inactive: 0, or 48 when one of them or its record cannot be made.
[[nodiscard]] SInt16 WinRedCtlInt(WindowRef window);
// Frees the controls' records and the scroll bar's value (the controls go
// with the window).
void WinRedCtlRls(WindowRef window);
// The id of one of the window's controls; -1 for another (the scroll bar).
SInt16 WinRedCtlIdx(WindowRef window, ControlRef control);

// Places the scroll bar and works out its range; places the switch, the
// toolbar and the patch bar's buttons.
void WinRedCtlAdjScl(WindowRef window);
void WinRedCtlAdjSclMax(WindowRef window);
void WinRedCtlAdjSws(WindowRef window);
void WinRedCtlAdjTol(WindowRef window);

// Recomputes the at-top and at-end marks (when the preferences follow
// them) and each control's state while active.
void WinRedCtlHilBarClc(WindowRef window);
// Applies the states when active, 254 to all when not.
void WinRedCtlHilBar(WindowRef window, Boolean active);
// Places the scroll bar and the switch, the bar active or disabled.
void WinRedCtlHilScl(WindowRef window, Boolean active);
// Shows the controls the bars shown call for.
void WinRedCtlShw(WindowRef window);
// Shows previous and next, or the page keys, in their shared places: the
// message keys at either end of the text or while Option is held.
void WinRedCtlShwNxt(WindowRef window);
// The toolbar-adjust slot: states recomputed and applied, stepping pair shown.
void WinRedTolAdj(WindowRef window);
