#include "program/window_hooks.h"

#include "compose_windows/compose_window.h"
#include "folder_windows/folder_windows.h"
#include "read_windows/read_window.h"
#include "remote_windows/remote_window.h"

void WinHokIns()
{
    WinFolHokIns();
    WinRedHokIns();
    WinWrtCmdHokIns();
    WinRmtHokIns();
}
