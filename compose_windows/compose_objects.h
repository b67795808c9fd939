// Objects put into compose fields: attached files (an alias file in the
// store's "Attachments" folder stands for each), the text of a clipping file,
// template parameters, and the handler sets each field's instance needs for
// them.  Also the re-layout that follows any insertion made from outside the
// keyboard (a drop, a menu command, a pop-up).
#pragma once

#include "platform/drag/drag.h"
#include "shell/message_window_records.h"
#include "views/parameter_objects.h"

// Offsets of the insertions beside a plain offset.
constexpr UInt32 kWrtOfsSel = 0xFFFFFFFF;  // the selection's start
constexpr UInt32 kWrtOfsEnd = 0x7FFFFFFF;  // the end of the text

// The handler sets of the three object kinds: 0, or 48 when one could not
// be installed.
[[nodiscard]] SInt16 WinWrtWegObjHdrInsHfs(WEReference we);
[[nodiscard]] SInt16 WinWrtWegObjHdrInsPrm(WEReference we);
[[nodiscard]] SInt16 WinWrtWegObjHdrInsNic(WEReference we);

// Attaches the file the 80-byte record names at `offset` of a body or
// signature field.  A file that is an alias is followed to its original; a
// new alias file in "Attachments" (with the file's type and creator) then
// stands for it in the object.  A clipping file (type 'drag') gives its text
// instead.  A selection in the field is replaced, but only once the object
// (or the text) is in place: a failure leaves the field as it was, is shown
// to the user and answered.  0; dragNotAcceptedErr without a compose window;
// else the failure's code.
[[nodiscard]] OSErr WinWrtWegHfsIns(DragRef drag, WindowRef window, UInt32 offset, WegEmt *field,
                                    const HFSFlavor *file);
// The text of a clipping file's 'TEXT' 256 in place of the selection of the
// instance, at its caret; false when the file has none (nothing changes).
Boolean WinWrtWegHfsIns_clipping_on_aqua(const HFSFlavor *file, WEReference we);

// Inserts a parameter object at `offset` of a field, never inside a two-byte
// character, a selection giving way as above.  0, or dragNotAcceptedErr
// without a window.
[[nodiscard]] OSErr WinWrtWegPrmIns(WindowRef window, UInt32 offset, WegEmt *field, const WeePrmCod *code);

// After an insertion into `field`: the fields laid out again where they were
// scrolled to, the window sized to them, the field's selection kept, the
// window marked modified.
void WinWrtDrgPst(WindowRef window, WegEmt *field);
