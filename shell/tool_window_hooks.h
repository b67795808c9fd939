// What the shell and the jobs call of the tool windows, whose library stands
// above them: a hook record that the tool windows' library fills at start-up
// (WinNicHokIns; the program does it through WinHokIns in
// program/window_hooks.h, and so do the tests that reach the window).
//
// A NULL slot means the tool windows are not part of the process (a test of
// a lower layer): the nickname window's openers fall back on the shell's
// plain stand-in window (shell/window_stand_ins.h), and the reset after an
// import does nothing.
#pragma once

#include "shell/window_base.h"

// The nickname window (tool_windows/nickname_window.h has the contracts).
struct WinNicHok {
    void (*opn)();                                                              // WinNicOpn
    WindowRef (*fnd)(Boolean front);                                            // WinNicFnd
    void (*mnuFleNew)(WindowRef window, ConstStr255Param name, const char *address);  // WinNicMnuFleNew
    void (*rst)();                                                              // WinNicRst
};
extern WinNicHok global_nic_hok;

// The calls of the shell and the jobs: through the hook, else the shell's
// plain stand-in window of the nickname kind (opened, found, or brought to
// the front for a new nickname).  Defined beside the stand-ins.
void WinNicHokOpn();
WindowRef WinNicHokFnd(Boolean front);
void WinNicHokMnuFleNew(WindowRef window, ConstStr255Param name, const char *address);
// Lays the open nickname window out again and counts its rows anew, after
// the nickname import appended to the list; nothing without the hook.
void WinNicHokRst();

// The find window (tool_windows/find_window.h).  Without the hook the menu
// opens the shell's plain stand-in window of the find kind, and the end of
// a find job releases nothing.
struct WinFndHok {
    void (*opn)();     // opens the window or brings it to the front
    void (*exeFre)();  // the find job ended: its request's words and ids go
};
extern WinFndHok global_fnd_hok;
// Called by the find job when it ends.
void WinFndHokExeFre();

// The signature window (tool_windows/signature_window.h).  Without the hook
// the openers in shell/window_stand_ins.h open the plain stand-in window.
struct WinSigHok {
    void (*opn)();                                            // WinSigOpn
    WindowRef (*fnd)(Boolean front);                          // WinSigFnd
    void (*mnuFleNew)(WindowRef window, ConstStr255Param name);  // WinSigMnuFleNew
    void (*tedEnt)(WindowRef window);                         // WinSigTedEnt
};
extern WinSigHok global_sig_hok;
// The pointer left the mouse region: a signature name clicked once starts
// its rename now.  Nothing without the hook or the window.
void WinSigHokTedEnt();

// The filter window (tool_windows/filter_window.h), likewise.
struct WinFilHok {
    void (*opn)();                      // WinFilOpn
    WindowRef (*fnd)(Boolean front);    // WinFilFnd
    void (*mnuFleNew)(WindowRef window);  // WinFilMnuFleNew
};
extern WinFilHok global_fil_hok;
