// The record behind a DialogRef and the helpers the Dialog Manager's modules
// share.
#pragma once

#include <string>
#include <vector>

#include "platform/dialogs/dialog_items.h"

struct DialogItemRecord {
    DialogItemType type = 0;  // with itemDisable
    Rect rect{0, 0, 0, 0};
    ControlRef control = nullptr;
    UserItemUPP userProc = nullptr;
};

struct OpaqueDialogPtr {
    WindowRef window = nullptr;
    std::vector<DialogItemRecord> items;
    DialogItemIndex defaultItem = 0;
    DialogItemIndex cancelItem = 0;
    bool tracksCursor = false;
    SInt16 alertKind = -1;  // the icon of an alert: 0 stop, 1 note, 2 caution
};

// The dialog of a window; NULL for other windows.
DialogRef DRFromWindow(WindowRef w);
// Makes the dialog: window, background, root control, items, focus.  The
// window starts hidden; the caller shows it.
DialogRef DRMake(const Rect *bounds, ConstStr255Param title, SInt16 procID, WindowRef behind, Boolean goAway,
                 SRefCon refCon, Handle items);
// Adds items (already placed) with their controls.
bool DRAddItems(DialogRef d, const std::vector<DITLItem> &items);
// Places a window rectangle by a 'DLOG' or 'ALRT' position word (0: as it
// is; 0xA80A centred, 0x300A the alert position on the main screen).
void DRPlace(Rect *r, UInt16 position);
// Shows an item pressed for a moment (keyboard equivalents of buttons).
void DRFlashItem(DialogRef d, DialogItemIndex item);
// Whether an item can be hit: enabled in the list, and its control (if any)
// active, enabled and visible.
bool DRItemUsable(DialogRef d, DialogItemIndex item);
// The item number of a control, 0 when it is not an item.
DialogItemIndex DRItemOfControl(DialogRef d, ControlRef c);
