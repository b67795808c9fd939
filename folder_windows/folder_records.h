// A folder window's record as the folder window's modules reach it, and
// working in its port.
//
// The modules below the window's events reach what they need of a higher
// module through the record's own slots (the calls below), the hooks they
// declare for the window to fill (WinFolLstSrtPrc, WinFolClsPrc), or the
// shell's folder-window hooks (shell/window_hooks.h); folder_windows.h has
// the order of the modules.
#pragma once

#include "shell/mailbox_window_records.h"

// The close handler that marks a record as a folder window's (WinFolCls),
// set by the window's making when it fills the slots; NULL until then, when
// no record is a folder window's.
extern WinSltWin WinFolClsPrc;
// Sorts the rows by the window's keys and redraws them (WinFolLstSrt), for
// the header's buttons and the idle re-sort; set with the slots, NULL while
// the program has none (the rows keep their order).
extern void (*WinFolLstSrtPrc)(WindowRef window);

// The folder window's record, or NULL for any other window (also before its
// handler slots are filled: other windows may share the kind).
WinFolRfc *WinFolGet(WindowRef window);

// The front-most folder window (hidden ones too) of the mailbox with that
// id, or else of the table with that creation tick; NULL when none.
WindowRef WinFolFnd(const Mbx *mbx, const Toc *toc = nullptr);

// The window's own handlers as its slots hold them: the whole window drawn
// now (WinFolUpd), laid out again (WinFolRsz) and closed (WinFolCls, which
// may refuse).  Nothing for a window that is not a folder window.
void WinFolSltUpd(WindowRef window);
void WinFolSltRsz(WindowRef window);
void WinFolSltCls(WindowRef window);

// Makes the window's port current for its lifetime, the previous port
// current again afterwards.
class WinFolPot {
public:
    explicit WinFolPot(WindowRef window);
    ~WinFolPot();
    WinFolPot(const WinFolPot &) = delete;
    WinFolPot &operator=(const WinFolPot &) = delete;

private:
    GrafPtr saved_ = nullptr;
};
