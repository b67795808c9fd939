// The path pop-up of a compose window's title: a draft lives in the Draft
// mailbox, so the pop-up offers that mailbox and its parents; a template has
// no mailbox and so no path.
#pragma once

#include "platform/windows/windows.h"

// The path-select slot (a Command-click on the title).
void WinWrtPthSel(WindowRef window);
