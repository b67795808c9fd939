// The compose window's controls: the twelve toolbar buttons and the six
// footer controls, each known by its index in the window record (which is
// also the id its control record carries); making them with the window,
// showing them by the bars shown, their enabled state from the menus' enable
// bytes, freeing their records, and the content click that dispatches on
// them.
#pragma once

#include "shell/message_window_records.h"

enum WrtCtl : SInt16 {
    kWrtBtnNew = 0,   // new message
    kWrtBtnFil = 1,   // the filler at the right edge
    kWrtBtnDel = 2,   // the draft to the Trash
    kWrtBtnHed = 3,   // header popup (menu 5)
    kWrtBtnSig = 4,   // signature popup (menu 251)
    kWrtBtnSpl = 5,   // spelling
    kWrtBtnKep = 6,   // keep as draft
    kWrtBtnLat = 7,   // send later
    kWrtBtnNow = 8,   // send now
    kWrtBtnPrm = 9,   // template parameter popup (menu 11)
    kWrtBtnOpt = 10,  // template option popup (menu 14)
    kWrtBtnRst = 11,  // reset a standard template
    kWrtCtlFot = 12,  // the footer's placard
    kWrtCtlChr = 13,  // charset button
    kWrtCtlSiz = 14,  // size-limit button (menu 7)
    kWrtCtlLbl = 15,  // "Size:" label
    kWrtCtlTxt = 16,  // the size text
    kWrtCtlEnc = 17,  // attachment-encoding popup (menu 8)
};
constexpr SInt16 kWrtTolCnt = 12;
constexpr SInt16 kWrtHilOn = 0;
constexpr SInt16 kWrtHilOff = 254;

// Makes the root control, the scroll bar, the toolbar and the footer (hidden,
// inactive): 0, or 48 when the bar, a toolbar button or its record cannot be
// made.
[[nodiscard]] SInt16 WinWrtCtlInt(WindowRef window);
// Shows the scroll bar, and the toolbar's and the footer's controls while
// their bars are shown (hides them otherwise).
void WinWrtCtlShw(WindowRef window);
// Frees the controls' records (the controls go with the window).
void WinWrtCtlRls(WindowRef window);
// The index of one of the window's controls; -1 for another.
SInt16 WinWrtCtlIdx(WindowRef window, ControlRef control);

// Recomputes each control's enabled state from the enable bytes.
void WinWrtCtlHilBarClc(WindowRef window);
// Applies them while active, 254 while not; the root control too.
void WinWrtCtlHilBar(WindowRef window, Boolean active);
// The toolbar-adjust slot: the hilites, and what the popups offer.
void WinWrtTolAdj(WindowRef window);

// The content-click slot: `where` in global coordinates.  True asks the shell
// to bring the window forward.
Boolean WinWrtCon(WindowRef window, ControlRef control, SInt16 part, Point where, EventModifiers mods);
