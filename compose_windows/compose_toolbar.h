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
// How many buttons take a button's width or more.
SInt16 WinWrtTolCnt(const WinWrtRfc *rfc);
// Button and spare widths from the shell's fitting, and whether they fit.
void WinWrtCtlClcTolInt(WindowRef window, SInt16 *buttonWidth, SInt16 *spareWidth, Boolean *fits);
// Button `index` at the running x.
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
