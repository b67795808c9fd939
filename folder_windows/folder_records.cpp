#include "folder_windows/folder_records.h"

#include "folder_windows/folder_windows.h"
#include "platform/quickdraw/ports.h"

WinFolRfc *WinFolGet(WindowRef window)
{
    // Only a record with this module's close handler is a folder window's.
    WinRfc *rfc = WinGetKnd(window) == kWinKndFol ? WinRfcGet(window) : nullptr;
    return rfc && !rfc->bare && rfc->close == WinFolCls ? reinterpret_cast<WinFolRfc *>(rfc) : nullptr;
}

WinFolPot::WinFolPot(WindowRef window)
{
    GetPort(&saved_);
    SetPortWindowPort(window);
}

WinFolPot::~WinFolPot() { SetPort(saved_); }
