/*
 * Runs the installers of the window and dialog modules one after another, and itself puts
 * WinFolUpdAll and WinWrtUpdAll into global_prr_ref_hok.
 */
#include "program/window_hooks.h"

#include "compose_windows/compose_window.h"
#include "folder_windows/folder_update.h"
#include "folder_windows/folder_threading.h"
#include "folder_windows/folder_windows.h"
#include "mailbox_windows/mailbox_window.h"
#include "read_windows/read_window.h"
#include "tool_windows/find_window.h"
#include "tool_windows/filter_window.h"
#include "tool_windows/nickname_window.h"
#include "tool_windows/signature_window.h"
#include "remote_windows/remote_window.h"
#include "settings_dialogs/about_window.h"
#include "settings_dialogs/accounts_dialog.h"
#include "settings_dialogs/preferences_dialog.h"
#include "settings_dialogs/mailbox_properties.h"

void WinHokIns()
{
    WinFolHokIns();
    WinMbxIns();
    WinRedHokIns();
    WinWrtCmdHokIns();
    WinNicHokIns();
    WinFndHokIns();
    WinSigHokIns();
    WinFilHokIns();
    WinRmtHokIns();
    DlgAcoHokIns();
    DlgPrrHokIns();
    // This hook is called with no arguments, so the lambda fixes both flags of WinFolUpdAll at
    // false; WinWrtUpdAll below fits its hook as it stands and needs no wrapper.
    global_prr_ref_hok.folUpdAll = [] { WinFolUpdAll(false, false); };
    global_prr_ref_hok.wrtUpdAll = WinWrtUpdAll;
    DlgMbpHokIns();
    WinAbtHokIns();
}
