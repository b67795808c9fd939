// The window openers of the tool windows that the menus call.  Each goes to
// its real window through a hook that the window's library fills at start-up
// (shell/tool_window_hooks.h, global_abt_opn).  A program or test that links
// no such library gets a plain window of the kind and title instead, with a
// close box and a menu-command slot that keeps the last command it was given;
// a second call brings the open one to the front.  The menu tests use these
// plain windows for the folder and mailbox kinds too (the real ones are
// reached through shell/window_hooks.h and shell/mailbox_window_hooks.h).
#pragma once

#include <cstdint>

#include "shell/mailbox_window_records.h"
#include "shell/message_window_records.h"
#include "shell/tool_window_records.h"
#include "shell/window_base.h"
#include "store/mailboxes.h"

// The record of a plain window: its kind's record (zero-filled but for the
// selections and active fields, which start at none) and the last menu
// command and reference value its slot was handed (and how many it was
// handed).
struct WinStdRfc {
    union {
        WinRfc rfc;
        WinFolRfc fol;
        WinMbxRfc mbx;
        WinRmtRfc rmt;
        WinRedRfc red;
        WinWrtRfc wrt;
        WinSigRfc sig;
        WinFilRfc fil;
        WinNicRfc nic;
        WinFndRfc fnd;
    };
    UInt32 last_cmd;
    std::uintptr_t last_ref;
    UInt32 cmd_count;
};

// A plain window of `kind` titled `title`, in front of the others and shown.
// NULL when it cannot be made.
WindowRef WinStdNew(SInt16 kind, ConstStr255Param title);

// The About, signature, filter and find windows (the find window through
// its hook in shell/tool_window_hooks.h once its library filled it).  The
// About window goes through global_abt_opn once its library set it
// (WinAbtHokIns of settings_dialogs/about_window.h); until then the plain
// window stands in.
extern void (*global_abt_opn)();
void WinAbtOpn();
void WinSigOpn();
void WinFilOpn();
void WinFndOpn();
WindowRef WinSigFnd(Boolean front);
WindowRef WinFilFnd(Boolean front);
// (The nickname window's openers are in shell/tool_window_hooks.h: they
// stand in for it until its library fills the hook.)
// The signature and filter openers go to their windows through
// shell/tool_window_hooks.h once tool_windows/ filled the hooks; until then
// they stand in as above.
// A new signature or filter: the window is opened (or brought to
// the front) for it.
void WinSigMnuFleNew(WindowRef window, ConstStr255Param name);
void WinFilMnuFleNew(WindowRef window);
