// What the mail commands and jobs call of the compose window, whose library
// stands above them: a hook record the compose window's library fills at
// start-up (WinWrtCmdHokIns; the program does it through WinHokIns in
// program/window_hooks.h, and so do the tests that reach the compose window).
//
// A NULL slot means the compose window is not part of the process: no window
// is found or opened, nothing is closed or removed, and the two saves answer
// kErrWrite, having written nothing.
#pragma once

#include "shell/message_window_records.h"

// The slots have the contracts of the compose window's own calls of the same
// name (compose_windows/).
struct CmdWrtHok {
    void (*opn)(UInt16 mode, TocSmr *smr, Weg *doc, UInt8 isNew, const FSSpec *tpl);  // WinWrtOpn
    WindowRef (*fnd)(UInt16 mode, const TocSmr *smr, const FSSpec *tpl);              // WinWrtFnd
    void (*cls)(WindowRef window);                                                     // WinWrtCls
    void (*tolDelToc)(PavQdrEmt *element, UInt8 freeSummary);                          // WinWrtTolDelToc
    SInt16 (*mnuFleSav)(WindowRef window);                                             // WinWrtMnuFleSav
    SInt16 (*mnuFleSavSav)(Weg *doc, TocSmr *smr, UInt16 mode, const FSSpec *tpl);     // WinWrtMnuFleSavSav
    SInt16 (*savBsm)(const TocSmr *smr, UInt8 markChanged);                            // WinWrtSavBsm
};
extern CmdWrtHok global_cmd_wrt_hok;

// The calls through the record, with the NULL behaviour above.
void WinWrtHokOpn(UInt16 mode, TocSmr *smr, Weg *doc, UInt8 isNew, const FSSpec *tpl);
WindowRef WinWrtHokFnd(UInt16 mode, const TocSmr *smr, const FSSpec *tpl);
void WinWrtHokCls(WindowRef window);
void WinWrtHokTolDelToc(PavQdrEmt *element, UInt8 freeSummary);
[[nodiscard]] SInt16 WinWrtHokMnuFleSav(WindowRef window);
[[nodiscard]] SInt16 WinWrtHokMnuFleSavSav(Weg *doc, TocSmr *smr, UInt16 mode, const FSSpec *tpl);
[[nodiscard]] SInt16 WinWrtHokSavBsm(const TocSmr *smr, UInt8 markChanged);
