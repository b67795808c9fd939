// Showing and hiding the compose window's toolbar, ruler and footer bar: the
// window grows or shrinks by the part's height so that the text area keeps
// its size, and the choice is remembered in the preferences for new windows.
#pragma once

#include "shell/message_window_records.h"

// 'quit'+95 the toolbar, +96 the ruler, +97 the footer bar.
void WinWrtMnuViw(WindowRef window, UInt32 command);
void WinWrtMnuViw_Tol(WindowRef window);
void WinWrtMnuViw_Rul(WindowRef window);
void WinWrtMnuViw_Fot(WindowRef window);
