/*
 * Opens the path menu for the Draft mailbox in a window whose mode is exactly the draft mode;
 * without that mailbox it does nothing.
 */
#include "compose_windows/compose_path.h"

#include "platform/quickdraw/quickdraw.h"
#include "shell/mailbox_menus.h"
#include "shell/message_window_records.h"
#include "store/mailboxes.h"
#include "views/compose_services.h"

void WinWrtPthSel(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || rfc->mode != kWrtModDrf)
        return;
    if (const Mbx *draft = FleMbxFndBid(kMbxIdnDraft, nullptr, nullptr)) {
        SetPortWindowPort(window);
        MnuPth(window, draft);
    }
}
