// Drops on a compose window, by the flavor the drag was accepted as: files
// become attachments in the body or the signature field, a nickname from the
// nickname window puts its name into an address field, template parameters
// go into the field under the mouse, and text goes where the text engine
// takes it.  Only an editable window (a draft that may still change, or a
// template) takes drops, and only on its fields' area.
#pragma once

#include "platform/drag/drag.h"
#include "shell/message_window_records.h"

// The receive handler: the receiver's answer, dragNotAcceptedErr when
// nothing was taken.
[[nodiscard]] OSErr WinWrtRcvHdr(WindowRef window, void *reference, DragRef drag);

// The receivers.  Files and parameters answer the first failure, nicknames
// dragNotAcceptedErr off the address fields, text the engine's answer (so a
// move the engine refused leaves its source alone).
[[nodiscard]] OSErr WinWrtRcvHdrHfs(WindowRef window, DragRef drag);
[[nodiscard]] OSErr WinWrtRcvHdrNic(WindowRef window, DragRef drag);
[[nodiscard]] OSErr WinWrtRcvHdrPrm(WindowRef window, DragRef drag);
[[nodiscard]] OSErr WinWrtRcvHdrTxt(WindowRef window, DragRef drag);

// Inserts every 'hfs ' flavor of the drag at the offset of the field, in
// order; stops at the first failure and answers it.
[[nodiscard]] OSErr WinWrtRcvHdrHfs_get_item(WindowRef window, UInt32 offset, WegEmt *field, DragRef drag);
// The nickname list element the first 'Nick' flavor names, when it is one of
// the nickname list's own elements (an address that is not one is never
// followed); NULL otherwise.
PavLstEmt *WinWrtRcvHdrNic_get_item(DragRef drag);
// Inserts every 'Prmv' flavor of the drag at the offset of the field.
[[nodiscard]] OSErr WinWrtRcvHdrPrm_get_item(WindowRef window, UInt32 offset, WegEmt *field, DragRef drag);
