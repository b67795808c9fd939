// The drag handlers of a folder window.  Dropping messages and files on a
// folder window comes with drag and drop; until then a folder window takes
// no drops, and installing and removing its handlers has nothing to do.
#pragma once

#include "platform/windows/windows.h"

// 0, or 48 when the handlers cannot be installed.
SInt16 WinFolDrgIns(WindowRef window);
// 0, or the error of removing them.
SInt16 WinFolDrgRmv(WindowRef window);
