#include "folder_windows/folder_drag.h"

#include "foundation/error_codes.h"
#include "folder_windows/folder_controls.h"

SInt16 WinFolDrgIns(WindowRef window) { return !window || WinFolFal(kFolStpDrg) ? kErrMemory : 0; }

SInt16 WinFolDrgRmv(WindowRef) { return 0; }
