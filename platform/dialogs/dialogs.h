// Dialog Manager: dialogs and alerts made from 'DLOG', 'ALRT' and 'DITL'
// resources (or from item lists in memory), their items, modal and modeless
// event handling, parameter texts, default and cancel buttons, keyboard
// focus and sizing to their texts.
//
// Every item is a control embedded in the dialog's root control: buttons,
// check boxes and radio buttons are the standard ones, a static text item is
// a static text control, an edit text item an edit text control, icon and
// picture items icon and picture controls, a user item a user pane that
// calls the item's procedure to draw, and a resource control item is made
// from its 'CNTL'.  So GetDialogItemAsControl answers every item but help
// items.  Item numbers start at 1.
//
// Texts are bytes in the system script.  Every call does nothing (or answers
// 0, false or paramErr) for a NULL dialog.
#pragma once

#include "platform/controls/controls.h"
#include "platform/events/events.h"
#include "platform/toolbox_types.h"
#include "platform/windows/windows.h"

struct OpaqueDialogPtr;
using DialogRef = OpaqueDialogPtr *;
using DialogPtr = OpaqueDialogPtr *;
using DialogItemIndex = SInt16;
using DialogItemIndexZeroBased = SInt16;
using DialogItemType = SInt16;
using DITLMethod = SInt16;
using AlertType = SInt16;

// Item types (the type byte of a 'DITL' item).
enum : DialogItemType {
    userItem = 0,
    kUserDialogItem = 0,
    kHelpDialogItem = 1,
    ctrlItem = 4,
    btnCtrl = 0,
    chkCtrl = 1,
    radCtrl = 2,
    resCtrl = 3,
    kButtonDialogItem = 4,
    kCheckBoxDialogItem = 5,
    kRadioButtonDialogItem = 6,
    kResourceControlDialogItem = 7,
    statText = 8,
    kStaticTextDialogItem = 8,
    editText = 16,
    kEditTextDialogItem = 16,
    iconItem = 32,
    kIconDialogItem = 32,
    picItem = 64,
    kPictureDialogItem = 64,
    itemDisable = 128,
    kItemDisableBit = 128,
};

enum : DialogItemIndex {
    kStdOkItemIndex = 1,
    kStdCancelItemIndex = 2,
    ok = 1,
    cancel = 2,
    kNoDialogItem = 0,
};

// AppendDITL methods: overlay keeps the item rectangles; right and bottom
// move the new items beside or below the dialog's; a negative number moves
// them relative to that item (-n: beside item n... as appendDITLRight).
enum : DITLMethod {
    overlayDITL = 0,
    appendDITLRight = 1,
    appendDITLBottom = 2,
};

// Alert kinds of StandardAlert.
enum : AlertType {
    kAlertStopAlert = 0,
    kAlertNoteAlert = 1,
    kAlertCautionAlert = 2,
    kAlertPlainAlert = 3,
};

// Flags of NewFeaturesDialog / 'dlgx'.
enum : UInt32 {
    kDialogFlagsUseThemeBackground = 1 << 0,
    kDialogFlagsUseControlHierarchy = 1 << 1,
    kDialogFlagsHandleMovableModal = 1 << 2,
    kDialogFlagsUseThemeControls = 1 << 3,
};

using ModalFilterProcPtr = Boolean (*)(DialogRef theDialog, EventRecord *theEvent, DialogItemIndex *itemHit);
using ModalFilterUPP = ModalFilterProcPtr;
using UserItemProcPtr = void (*)(DialogRef theDialog, DialogItemIndex itemNo);
using UserItemUPP = UserItemProcPtr;
ModalFilterUPP NewModalFilterUPP(ModalFilterProcPtr proc);
void DisposeModalFilterUPP(ModalFilterUPP upp);
UserItemUPP NewUserItemUPP(UserItemProcPtr proc);
void DisposeUserItemUPP(UserItemUPP upp);

// ---------------------------------------------------------------- making and disposing

// A dialog window (global bounds, definition procID, kind dialogKind) with
// the items of `items`, a handle holding 'DITL' data (the dialog keeps its own
// copy; the caller still owns the handle).  The first enabled edit text gets
// the keyboard focus.  NULL when the window cannot be made or the items are
// damaged.
DialogRef NewDialog(void *dStorage, const Rect *boundsRect, ConstStr255Param title, Boolean visible, SInt16 procID,
                    WindowRef behind, Boolean goAwayFlag, SRefCon refCon, Handle items);
DialogRef NewColorDialog(void *dStorage, const Rect *boundsRect, ConstStr255Param title, Boolean visible, SInt16 procID,
                         WindowRef behind, Boolean goAwayFlag, SRefCon refCon, Handle items);
DialogRef NewFeaturesDialog(void *inStorage, const Rect *inBoundsRect, ConstStr255Param inTitle, Boolean inIsVisible,
                            SInt16 inProcID, WindowRef inBehind, Boolean inGoAwayFlag, SRefCon inRefCon,
                            Handle inItemListHandle, UInt32 inFlags);
// A dialog from 'DLOG' `dialogID` and the 'DITL' it names (its position
// field honoured: centred or in the alert position on the main screen).
DialogRef GetNewDialog(SInt16 dialogID, void *dStorage, WindowRef behind);
// Disposes the items' controls, the window and the record.
void DisposeDialog(DialogRef theDialog);
void CloseDialog(DialogRef theDialog);

WindowRef GetDialogWindow(DialogRef dialog);
CGrafPtr GetDialogPort(DialogRef dialog);
// The dialog whose window this is; NULL for other windows.
DialogRef GetDialogFromWindow(WindowRef window);
void SetPortDialogPort(DialogRef dialog);

// ---------------------------------------------------------------- events

// Whether the event concerns a dialog: a press in a dialog's content, a key
// or a null event while a dialog is the front window, the update or activate
// event of a dialog.
Boolean IsDialogEvent(const EventRecord *theEvent);
// Handles a dialog event: update and activate events are served (false); a
// press on an enabled item (the control's tracking released inside, a click
// in an edit text or an enabled static text or user item) answers true with
// the dialog and the item; Tab and Shift-Tab move the keyboard focus; other
// keys go to the focused edit text (true with its item when it is enabled);
// null events blink the caret.
Boolean DialogSelect(const EventRecord *theEvent, DialogRef *theDialog, DialogItemIndex *itemHit);
// Runs the front dialog modally until an item is hit.  Each event goes first
// to `filter` (when it answers true, its item is the answer), then to the
// standard filter: Return and Enter hit the default item, Escape and
// Command-period the cancel item (the button flashes), and then to
// DialogSelect.  Update events of other windows go to the filter; those it
// leaves are cleared (other dialogs are redrawn, other windows keep what
// their buffers show).  On
// the headless host, when no input is left, the cancel item (else 0) is the
// answer, so that a test never hangs.
void ModalDialog(ModalFilterUPP modalFilter, DialogItemIndex *itemHit);
// The standard filter described above; true when it produced an item.
Boolean StdFilterProc(DialogRef theDialog, EventRecord *event, DialogItemIndex *itemHit);
[[nodiscard]] OSErr GetStdFilterProc(ModalFilterUPP *theProc);

[[nodiscard]] OSErr SetDialogDefaultItem(DialogRef theDialog, DialogItemIndex newItem);
[[nodiscard]] OSErr SetDialogCancelItem(DialogRef theDialog, DialogItemIndex newItem);
DialogItemIndex GetDialogDefaultItem(DialogRef dialog);
DialogItemIndex GetDialogCancelItem(DialogRef dialog);
[[nodiscard]] OSErr SetDialogTracksCursor(DialogRef theDialog, Boolean tracks);
// The focused edit text item (0 when none has the focus).
DialogItemIndex GetDialogKeyboardFocusItem(DialogRef dialog);

// ---------------------------------------------------------------- items

SInt16 CountDITL(DialogRef theDialog);
// Type (with itemDisable), handle (the item's ControlRef, or a user item's
// procedure) and rectangle of an item; zeros for an item that does not exist.
void GetDialogItem(DialogRef theDialog, DialogItemIndex itemNo, DialogItemType *itemType, Handle *item, Rect *box);
// Sets an item's type (enabled or not), rectangle and, for a user item, its
// procedure.
void SetDialogItem(DialogRef theDialog, DialogItemIndex itemNo, DialogItemType itemType, Handle item, const Rect *box);
[[nodiscard]] OSErr GetDialogItemAsControl(DialogRef inDialog, SInt16 inItemNo, ControlRef *outControl);
// The text of a static or edit text item, by its handle (the control).
void GetDialogItemText(Handle item, Str255 text);
void SetDialogItemText(Handle item, ConstStr255Param text);
// Selects part of an edit text item and gives it the focus.
void SelectDialogItemText(DialogRef theDialog, DialogItemIndex itemNo, SInt16 strtSel, SInt16 endSel);
void HideDialogItem(DialogRef theDialog, DialogItemIndex itemNo);
void ShowDialogItem(DialogRef theDialog, DialogItemIndex itemNo);
[[nodiscard]] OSErr MoveDialogItem(DialogRef inDialog, DialogItemIndex inItemNo, SInt16 inHoriz, SInt16 inVert);
[[nodiscard]] OSErr SizeDialogItem(DialogRef inDialog, DialogItemIndex inItemNo, SInt16 inWidth, SInt16 inHeight);
// The item (0-based) whose rectangle holds a local point, -1 for none.
DialogItemIndexZeroBased FindDialogItem(DialogRef theDialog, Point thePt);
// Adds the items of 'DITL' data: overlaid as they stand, or moved right of
// or below the dialog (which grows), or relative to an item (negative).
void AppendDITL(DialogRef theDialog, Handle theHandle, DITLMethod method);
// Removes the last `numberItems` items.
void ShortenDITL(DialogRef theDialog, DialogItemIndex numberItems);
void DrawDialog(DialogRef theDialog);
// Draws the items that meet the region (local coordinates).
void UpdateDialog(DialogRef theDialog, RgnHandle updateRgn);
// Grows each static text item to hold its text, moves the items below it
// down as much, and grows the window.
[[nodiscard]] OSErr AutoSizeDialog(DialogRef inDialog);
// The Edit menu's commands on the focused edit text.
void DialogCut(DialogRef theDialog);
void DialogCopy(DialogRef theDialog);
void DialogPaste(DialogRef theDialog);
void DialogDelete(DialogRef theDialog);

// ---------------------------------------------------------------- alerts and parameter texts

// ^0 to ^3 in the texts of dialogs made afterwards become these (NULL: keep
// the current one).
void ParamText(ConstStr255Param param0, ConstStr255Param param1, ConstStr255Param param2, ConstStr255Param param3);
// An alert from 'ALRT' `alertID` and its items, run modally: the stage's
// beeps, the default button (item 1, or 2 as the stage says) and the cancel
// button (the other of 1 and 2), the texts sized to fit.  Answers the item
// hit, -1 when the alert could not be made.  The three kinds show their icon.
DialogItemIndex Alert(SInt16 alertID, ModalFilterUPP modalFilter);
DialogItemIndex StopAlert(SInt16 alertID, ModalFilterUPP modalFilter);
DialogItemIndex NoteAlert(SInt16 alertID, ModalFilterUPP modalFilter);
DialogItemIndex CautionAlert(SInt16 alertID, ModalFilterUPP modalFilter);
SInt16 GetAlertStage();
void ResetAlertStage();

struct AlertStdAlertParamRec {
    Boolean movable;
    Boolean helpButton;
    ModalFilterUPP filterProc;
    ConstStr255Param defaultText;  // NULL: "OK"; (ConstStr255Param)-1: none
    ConstStr255Param cancelText;   // NULL: none; (ConstStr255Param)-1: "Cancel"
    ConstStr255Param otherText;
    SInt16 defaultButton;
    SInt16 cancelButton;
    UInt16 position;
};
constexpr SInt16 kAlertStdAlertOKButton = 1;
constexpr SInt16 kAlertStdAlertCancelButton = 2;
constexpr SInt16 kAlertStdAlertOtherButton = 3;
// An alert built from texts: the message in bold, the explanation below.
[[nodiscard]] OSErr StandardAlert(AlertType inAlertType, ConstStr255Param inError, ConstStr255Param inExplanation,
                    const AlertStdAlertParamRec *inAlertParam, SInt16 *outItemHit);

// ---------------------------------------------------------------- for tests

// The dialog's items as they stand, e.g. to find where to click.
Rect DialogItemRect(DialogRef dialog, DialogItemIndex item);

// Alerts are part of the Dialog Manager.
#include "platform/dialogs/alerts.h"
