// What the program's small modal dialogs share: their resource ids in the
// interface language, making one from its 'DLOG', running it until OK or
// Cancel, closing it, and a hook through which tests see each one on screen.
//
// Every modal dialog here saves the current port and puts it back, shows the
// arrow cursor, and closes with WinClsDlg.  They run on whatever thread
// calls them: a job thread's dialog holds that thread in its modal loop while
// the main loop, which only runs when a thread yields, waits.
#pragma once

#include <functional>

#include "platform/dialogs/dialogs.h"
#include "platform/quickdraw/quickdraw.h"

// A dialog or alert id plus the language base of the interface; the id
// itself (English) when the resources have nothing under that id.
SInt16 DlgRscId(SInt16 id);

// Called with each modal dialog and alert of the shell once it is on screen
// and before the first event is read (resource id without language base), so
// that a test can look at it and post the user's answer.  Empty: none.
using DlgShnPrc = std::function<void(DialogRef dialog, SInt16 id)>;
void DlgShnSet(DlgShnPrc proc);

// For alerts, which the Dialog Manager runs itself: a modal filter that only
// calls the hook above, once per alert.  DlgShnAlr arms it for the alert `id`.
void DlgShnAlr(SInt16 id);
Boolean DlgShnFlt(DialogRef dialog, EventRecord *event, DialogItemIndex *itemHit);

// The filter of the shell's modal dialogs and alerts: calls DlgShnFlt, and
// refuses with a beep every command key but Command-period (Cancel) and,
// in a text field, the field's own Command-A, C, V and X: the menus wait
// until the dialog is answered.  Never ends the dialog itself.
Boolean DlgMdlFlt(DialogRef dialog, EventRecord *event, DialogItemIndex *itemHit);

// A modal dialog's frame: the port saved on entry, the dialog.
struct DlgMdl {
    GrafPtr saved;
    DialogRef dialog;
    SInt16 id;  // without language base
};

// Saves the port, sets the arrow cursor and makes the dialog from 'DLOG' id
// plus the language base, in front of every window, without a record, with
// item 1 as default and item 2 as cancel item.  The dialog stays hidden
// until DlgMdlRun.  False (port restored) when it cannot be made.
[[nodiscard]] bool DlgMdlNew(DlgMdl *m, SInt16 id);
// Shows and draws the dialog, calls the test hook, and runs ModalDialog
// with DlgMdlFlt until item 1 or 2 is hit (other items, a list or a field, keep it
// running); answers that item.
DialogItemIndex DlgMdlRun(DlgMdl *m);
// Clears the keyboard focus, closes the dialog and puts the port back.
void DlgMdlCls(DlgMdl *m);

// The control of an item (NULL when there is none).
ControlRef DlgItmCtl(DialogRef dialog, DialogItemIndex item);
// Sets the text of a static or edit text item.
void DlgItmTxtSet(DialogRef dialog, DialogItemIndex item, ConstStr255Param text);
void DlgItmTxtGet(DialogRef dialog, DialogItemIndex item, Str255 text);
