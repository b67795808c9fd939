// The Window menu's list of open windows (from item 3).
#pragma once

// Lists the open windows in groups (mailbox window; folder windows; compose
// windows; read windows; the signature, filter and nickname windows; the
// preferences and accounts dialogs; About; progress windows; remote
// mailboxes), a line before each group that lists any; front to back within
// a kind.  Each item shows the window's icon and title (a fallback text for
// an untitled window) and carries the window as its reference value.
// Windows parked off the screen are left out.
void MnuRstWin();
