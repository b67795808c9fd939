/*
 * Fills a modal dialog's list with the names of the saved find sets, runs it, and deletes the sets
 * selected when OK ends it. The selection is copied out as names while the dialog still holds the
 * list; deletion starts only after the dialog is closed.
 */
#include "shell/find_set_dialog.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/list_manager.h"
#include "shell/modal_dialogs.h"
#include "store/find_sets.h"

namespace {

constexpr DialogItemIndex kDlgDelLst = 3;

ListHandle DlgDelLstHdl(DialogRef dialog)
{
    ListHandle list = nullptr;
    if (ControlRef box = DlgItmCtl(dialog, kDlgDelLst))
        // A tag this control's kind answers.
        (void)GetControlData(box, kControlEntireControl, kControlListBoxListHandleTag, sizeof list, &list, nullptr);
    return list;
}

}  // namespace

void DlgDel()
{
    DlgMdl m;
    if (!DlgMdlNew(&m, kDlgDelDlg))
        return;
    ListHandle list = DlgDelLstHdl(m.dialog);
    if (list && global_fnd && global_fnd->list) {
        // Drawing stays off while rows are added, so the list is not redrawn for each one.
        LSetDrawingMode(false, list);
        SInt16 row = 0;
        for (PavLstEmt *e = global_fnd->list->head; e; e = e->next) {
            const FndSet *set = static_cast<const FndSet *>(e->data);
            const char *name = set && set->name ? set->name : "";
            LAddRow(1, row, list);
            // The cap of 255 bytes matches what the read-back below can hold.
            LSetCell(name, SInt16(strnlen(name, 255)), Cell{row, 0}, list);
            row++;
        }
        LSetDrawingMode(true, list);
    }
    if (ControlRef box = DlgItmCtl(m.dialog, kDlgDelLst))
        // A control that cannot take the focus leaves it where it was.
        (void)SetKeyboardFocus(GetDialogWindow(m.dialog), box, kControlListBoxPart);
    const DialogItemIndex item = DlgMdlRun(&m);
    // The names are taken first: deleting a set changes the list the rows
    // were made from.
    std::vector<std::string> chosen;
    if (item == kStdOkItemIndex && list) {
        Cell cell{0, 0};
        // The search starts at `cell` and moves it to the row found, so the increment below must
        // step past it. With rows 1 and 3 selected, it starts at 0, 2 and 4, then ends.
        while (LGetSelect(true, &cell, list)) {
            char name[256];
            SInt16 len = sizeof name - 1;
            LGetCell(name, &len, cell, list);
            chosen.emplace_back(name, size_t(len));
            cell.v++;
        }
    }
    DlgMdlCls(&m);
    for (const std::string &name : chosen)
        FleFndDel(name.c_str());
}
