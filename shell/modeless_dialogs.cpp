/*
 * Keeps modeless dialogs alive between events and assembles tabbed ones. DlgHerInt builds the
 * control tree once the dialog exists; DlgIdl and DlgActSyn then work on the open dialog, each
 * making its port current and putting the caller's back.
 */
#include "shell/modeless_dialogs.h"

#include "foundation/resource_utils.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/modal_dialogs.h"

void DlgIdl(DialogRef dialog)
{
    if (!dialog)
        return;
    GrafPtr saved;
    GetPort(&saved);
    SetPortDialogPort(dialog);
    // Set after the port switch, so the font changes in the dialog's port and not the caller's.
    TextFont(systemFont);
    TextSize(12);
    IdleControls(GetDialogWindow(dialog));
    SetPort(saved);
}

void DlgActSyn(DialogRef dialog)
{
    WindowRef window = dialog ? GetDialogWindow(dialog) : nullptr;
    ControlRef root = nullptr;
    if (!window || !IsWindowVisible(window) || GetRootControl(window, &root) != noErr || !root)
        return;
    const bool active = IsWindowHilited(window);
    // Leaves early when nothing changed, so repeated idle calls do not redraw the controls.
    if (active == bool(IsControlActive(root)))
        return;
    GrafPtr saved;
    GetPort(&saved);
    SetPortDialogPort(dialog);
    if (active)
        (void)ActivateControl(root);  // fails only for a null control
    else
        (void)DeactivateControl(root);  // fails only for a null control
    SetPort(saved);
}

void DlgHerInt(DialogRef dialog, const DlgHerEnt *table, SInt16 first, SInt16 last)
{
    if (!dialog)
        return;
    // All lists go in before any embedding, because the table's item numbers run on across them:
    // after 3 items, a list of 4 becomes items 4 to 7.
    for (SInt16 id = first; id <= last; id++)
        if (Handle items = PavRscGetRsc(FOUR_CHAR_CODE("DITL"), DlgRscId(id)))
            AppendDITL(dialog, items, overlayDITL);
    for (const DlgHerEnt *e = table; e && e->container != 0; e++) {
        ControlRef container = DlgItmCtl(dialog, e->container);
        if (!container)
            continue;
        for (SInt16 item = e->first; item <= e->last; item++)
            if (ControlRef control = DlgItmCtl(dialog, item))
                (void)EmbedControl(control, container);  // the embedder is a live pane of the same window
    }
}
