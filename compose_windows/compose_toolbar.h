// The compose window's toolbar: which of the twelve buttons a window shows
// (by its mode, the send-buttons preference and the spelling option), their
// widths fitted by the shell, their icons, menus and looks, making them and
// placing them again after a size change.
#pragma once

#include "shell/message_window_records.h"
#include "views/toolbar_buttons.h"

using WrtTolBtn = CtlTolBtn;

// Whether the window shows button `index` at all.
Boolean WinWrtTolShn(const WinWrtRfc *rfc, SInt16 index);
// The title of button `index` (none for icons alone); false for a button
// the window does not show and for the filler.
Boolean WinWrtTolTtl(WindowRef window, SInt16 index, Str255 title);
// Each button's width (by index, each as wide as its own title asks; 0 for
// those not shown), the spare width and whether they fit, from the shell's
// fitting.
void WinWrtCtlClcTolInt(WindowRef window, SInt16 widths[12], SInt16 *spareWidth, Boolean *fits);
// Button `index` at the running x, `buttonWidth` wide (the last one shown
// stretched to the spare width's edge).
void WinWrtCtlClcTol(WrtTolBtn *out, WindowRef window, SInt16 index, SInt16 x, SInt16 buttonWidth, SInt16 spareWidth,
                     Boolean fits);
// Every button in order, as WinWrtCtlClcTol places them.
void WinWrtCtlClcTolAll(WindowRef window, WrtTolBtn out[12]);
// NULL in the program; a test's function answers true for the making of
// button `index` to fail as if memory had run out.
using WinWrtTolFalFnc = bool (*)(SInt16 index);
extern WinWrtTolFalFnc WinWrtTolFalPrc;
// Makes the twelve buttons, hidden, embedded in `root`: 0 or 48.
[[nodiscard]] SInt16 WinWrtCtlInt_Tool(WindowRef window, ControlRef root);
// Places the buttons again: one that moved or changed size is hidden until
// shown again; its look is stored in its record.
void WinWrtCtlAdjTol(WindowRef window);
