// What the remote-mailbox window tests share: where a row's cell and a
// control lie on the screen, and the window's rows as a vector.
#pragma once

#include <vector>

#include "remote_windows/remote_window.h"
#include "transfer/remote_listing.h"

namespace remote_test {

// A point of the window in global coordinates.
Point Global(WindowRef window, Point local);
// The middle of absolute row `row` (it must be on the page) under header
// button `column`, in global coordinates.
Point RowCell(WindowRef window, SInt32 row, SInt16 column);
// The middle of control `number`, in global coordinates.
Point Control(WindowRef window, SInt16 number);
// The window's rows in list order.
std::vector<RmtSmr *> Rows(WindowRef window);
// The numbers of the rows (their order on the server) whose receive or
// delete choice is set.
std::vector<UInt32> Chosen(WindowRef window, bool receive);

}  // namespace remote_test
