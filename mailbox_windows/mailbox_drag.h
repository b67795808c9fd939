// Dragging in the mailbox window: a mailbox dragged inside the window is put
// after another one among its siblings, or made the first sub-mailbox of the
// Inbox or a user mailbox; messages dragged out of a folder window and dropped
// on a mailbox row move there (drafts become ordinary messages).  While a
// mailbox is dragged an insertion line shows the gap it would go into, and
// the row it would go under is drawn marked; while messages are dragged the
// selection follows the row that would take them.
#pragma once

#include "platform/drag/drag.h"
#include "shell/mailbox_window_records.h"

constexpr FlavorType kMbxFlvMbx = FOUR_CHAR_CODE("Cmbx");
constexpr FlavorType kMbxFlvSmr = FOUR_CHAR_CODE("Csmr");
// The insertion row while none is set (apart from every row, -1 included).
constexpr SInt32 kMbxInsNon = -0x7FFFFFFF;

// Installs the window's tracking and receive handlers (0 or 73); removes
// them (0 or 74).
[[nodiscard]] SInt16 WinMbxDrgIns(WindowRef window);
[[nodiscard]] SInt16 WinMbxDrgRmv(WindowRef window);
// Drags the selected mailbox from the global mouse point: 0, or 75 when the
// drag cannot be made.
[[nodiscard]] SInt16 WinMbxDrgBgn(WindowRef window, Point globalMouse);

[[nodiscard]] OSErr WinMbxDrgHdr(DragTrackingMessage message, WindowRef window, void *reference, DragRef drag);
[[nodiscard]] OSErr WinMbxRcvHdr(WindowRef window, void *reference, DragRef drag);

// Whether a mailbox takes the messages of the mailbox `source` (Draft
// messages only while the Draft folder window is open).
bool WinMbxDrgTakesSmr(const Mbx *target, UInt16 source);
// Draws or erases (it is drawn in hilite mode) the insertion line below the
// absolute row (-1: the top of the list).
void WinMbxLstDrwOlyInsLin(WindowRef window, SInt32 row);
