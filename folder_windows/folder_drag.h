// Dragging messages out of a folder window and dropping messages and mail
// files on one.  A drag carries one item (the source window) with three
// flavors: 'Csmr', which a folder window inside the program reads as "the
// selected rows of that window", a promise of a text file ('phfs') and the
// file itself ('hfs '), written only when a receiver asks for it.  Dropped
// on another folder window the messages move there (drafts become ordinary
// messages); mail files dropped from the desktop are imported into the
// window's mailbox.  While a job that moves mail runs, no drag starts and no
// drop is taken.
#pragma once

#include "platform/drag/drag.h"
#include "platform/windows/windows.h"

constexpr FlavorType kFolFlvSmr = FOUR_CHAR_CODE("Csmr");

// Installs the window's tracking and receive handlers: 0, or 73.  Removes
// them: 0, or 74.
[[nodiscard]] SInt16 WinFolDrgIns(WindowRef window);
[[nodiscard]] SInt16 WinFolDrgRmv(WindowRef window);

// The drag-start procedure of the list (global mouse point): 0, or 75 when
// the Drag Manager fails.  Beeps instead while a mail-moving job runs.
[[nodiscard]] SInt16 WinFolDrgBgn(WindowRef window, Point globalMouse);

// The tracking handler (always 0), the acceptance (0 or 75; the window's
// accepted flag gets the verdict) and the receive handler (noErr when the
// drop was taken, dragNotAcceptedErr otherwise).
[[nodiscard]] OSErr WinFolDrgHdr(DragTrackingMessage message, WindowRef window, void *reference, DragRef drag);
[[nodiscard]] SInt16 WinFolDrgHdrAcp(WindowRef window, DragRef drag);
[[nodiscard]] OSErr WinFolRcvHdr(WindowRef window, void *reference, DragRef drag);

// The send procedure: writes the promised text file of the dragged messages
// into the "Temporary" folder when a receiver asks for 'hfs ' (once a drag;
// asks first above 10 messages).  noErr with the file's record set, or
// dragNotAcceptedErr (refused, drafts, or a file that was not written).
[[nodiscard]] OSErr WinFolSndHdr(FlavorType type, void *reference, DragItemRef item, DragRef drag);
