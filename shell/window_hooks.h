// What the shell, the jobs and the other windows call of the folder and read
// windows, whose libraries stand above them: two hook records, each filled by
// its window's library at start-up (WinFolHokIns, WinRedHokIns; the program
// does it through WinHokIns in program/window_hooks.h, and so do the tests
// that reach these windows).
//
// A NULL slot means the window's library is not part of the process (a tool,
// or a test of a lower layer): the calls that look a window up answer none,
// those that would open or change a window do nothing, and a deletion takes
// the summary out of its tables only (no window can hold it).
#pragma once

#include "shell/window_base.h"
#include "store/mailboxes.h"
#include "store/tables_of_contents.h"

// The folder (message-list) window.  The slots have the contracts of the
// folder window's own calls of the same name (folder_windows/).
struct WinFolHok {
    WindowRef (*opn)(Mbx *mbx, Boolean select);         // WinFolOpn
    WindowRef (*opnAlt)(Toc *toc);                      // WinFolOpnAlt
    WindowRef (*fnd)(const Mbx *mbx, const Toc *toc);   // WinFolFnd
    UInt16 (*getMbxIdd)(WindowRef window);              // WinFolGetMbxIdd
    void (*lstClc)(WindowRef window);                   // WinFolLstClc
    void (*lstDel)(TocSmr *smr);                        // WinFolLstDel
    // WinFolLstTra: moves messages between mailboxes as a background job.
    void (*lstTra)(UInt8 useFilters, Toc *source, Toc *destination, UInt8 deleteAfter, PavQdrEmt *mailbox,
                   TocSmr *single);
    void (*synSmr)(WindowRef window, PavQdr *level, PavQdrEmt *element);  // WinFolSynSmr
    SInt16 (*mnuSelRelRel)(Toc *related, TocSmr *smr);                    // WinFolMnuSelRelRel
    void (*upd)(WindowRef window);                                        // WinFolUpd
};
extern WinFolHok global_fol_hok;

// The read window (read_windows/).
struct WinRedHok {
    void (*opn)(Toc *toc, PavQdr *level, PavQdrEmt *element, const char *findText);  // WinRedOpn
    void (*clsSmr)(const TocSmr *smr);                                               // WinRedClsSmr
    void (*nxtPrvClrAll)(const Toc *toc);                                            // WinRedNxtPrvClrAll
    void (*srtPstAll)(Toc *toc);                                                     // WinRedSrtPstAll
    void (*lnkUpdAll)(const Toc *toc);                                               // WinRedLnkUpdAll
    void (*nicAdd)(const TocSmr *smr);                                               // WinRedNicAddSmr
};
extern WinRedHok global_red_hok;

// The calls through the records, with the NULL behaviour above: no window
// (NULL, or mailbox id 0), and nothing done.
WindowRef WinFolHokOpn(Mbx *mbx, Boolean select);
WindowRef WinFolHokOpnAlt(Toc *toc);
WindowRef WinFolHokFnd(const Mbx *mbx, const Toc *toc = nullptr);
UInt16 WinFolHokGetMbxIdd(WindowRef window);
void WinFolHokLstClc(WindowRef window);
void WinFolHokLstDel(TocSmr *smr);
void WinFolHokLstTra(UInt8 useFilters, Toc *source, Toc *destination, UInt8 deleteAfter, PavQdrEmt *mailbox,
                     TocSmr *single);
void WinFolHokSynSmr(WindowRef window, PavQdr *level, PavQdrEmt *element);
// 1 (nothing added) without the folder window's library.
[[nodiscard]] SInt16 WinFolHokMnuSelRelRel(Toc *related, TocSmr *smr);
void WinFolHokUpd(WindowRef window);
void WinRedHokOpn(Toc *toc, PavQdr *level, PavQdrEmt *element, const char *findText);
void WinRedHokClsSmr(const TocSmr *smr);
void WinRedHokNxtPrvClrAll(const Toc *toc);
void WinRedHokSrtPstAll(Toc *toc);
void WinRedHokLnkUpdAll(const Toc *toc);
// Adds the sender of a message to the nicknames (the folder window's "Add
// Sender to Nicknames", made as the read window makes it).
void WinRedHokNicAdd(const TocSmr *smr);
