// A folder window's record as the folder window's modules reach it, and
// working in its port.
#pragma once

#include "shell/mailbox_window_records.h"

// The folder window's record, or NULL for any other window (also before its
// handler slots are filled: other windows may share the kind).
WinFolRfc *WinFolGet(WindowRef window);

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
