// The commands of the mail jobs that the menus start: checking and listing
// mail, writing a new message, emptying the Trash, compacting, importing and
// editing templates.  A command whose job the layer above has installed runs
// it; one without records the call (so that the menus can be tested) and
// beeps, so that the user knows nothing was started.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/lists.h"
#include "platform/files/files.h"
#include "platform/windows/windows.h"
#include "store/accounts.h"
#include "store/mailboxes.h"
#include "store/tables_of_contents.h"

// Receive job: mode 0 check (the account given, or every account marked for
// checking), 1 the interval check, 2 the remote listing.
// The mail transfer layer installs the job with CmdAsyRcvSet; until then
// the call is only recorded.
void CmdAsyRcv(SInt16 mode, Aco *account, UInt8 progressFlags, UInt8 waitFirst);
using CmdAsyRcvFnc = void (*)(SInt16 mode, Aco *account, UInt8 progressFlags, UInt8 waitFirst);
void CmdAsyRcvSet(CmdAsyRcvFnc start);
// Opens a compose window; `kind` says how it starts (0 blank, 1 answer, 2
// answer all, 3 pass on, 4 resend, 5 from `tpl`).  The real command lives in
// the transfer layer, above the shell, which plugs it in with CmdCmpSet and
// CmdTepEdtSet at start-up; before that a call is only recorded, which is what
// the shell's tests look at.
void CmdCmp(TocSmr *summary, SInt16 kind, const char *address, const char *quote, const FSSpec *tpl, Mbx *mailbox);
using CmdCmpFnc = void (*)(TocSmr *summary, SInt16 kind, const char *address, const char *quote, const FSSpec *tpl,
                           Mbx *mailbox);
void CmdCmpSet(CmdCmpFnc compose);
void CmdEmp();
void CmdGarAll();
// Rebuilds the thread links of one mailbox, or of every mailbox without one.
void CmdReb(Toc *toc);
void CmdImp(void *files, Toc *destination);
void CmdImpNic();
// A template in a compose window: mode 0x1000 a user template (a new empty
// one when no file is given), 0x1110, 0x1120, 0x1140 and 0x1180 the four
// standard templates.
void CmdTepEdt(const FSSpec *tpl, UInt16 mode);
// Sends the draft summaries of `summaries` (a list the send job takes over),
// saving their open compose windows first; answers the job's window.  Until
// the send job is installed the call is recorded, the list freed and NULL
// answered.
WindowRef CmdSndSel(PavLst *summaries);
using CmdSndSelFnc = WindowRef (*)(PavLst *summaries);
void CmdSndSelSet(CmdSndSelFnc send);
// Turns the draft of `element`, or every selected draft, into ordinary
// messages of `destination`.  Until that job is installed the call is
// recorded.
void CmdDrfTooNmlRun(Toc *destination, PavQdrEmt *element);
using CmdDrfTooNmlFnc = void (*)(Toc *destination, PavQdrEmt *element);
void CmdDrfTooNmlSet(CmdDrfTooNmlFnc convert);
// Opens the draft of `smr` in a compose window (brought to the front when it
// is open).  Until the compose window is installed the call is recorded.
void WinWrtOpnDrf(TocSmr *smr);
using WinWrtOpnDrfFnc = void (*)(TocSmr *smr);
void WinWrtOpnDrfSet(WinWrtOpnDrfFnc open);
using CmdTepEdtFnc = SInt16 (*)(const FSSpec *tpl, UInt16 mode);
void CmdTepEdtSet(CmdTepEdtFnc edit);

// The store jobs (empty trash, compact, rebuild, import of mail and of
// nicknames), which live above the shell: installed once at start-up; until
// then the calls are only recorded.
struct CmdJobHok {
    void (*emptyTrash)();
    void (*compact)();
    void (*rebuild)(Toc *toc);
    void (*import)(void *files, Toc *destination);
    void (*importNicknames)();
};
extern CmdJobHok global_cmd_job_hok;

// One recorded call: the command's name, its numbers and its text argument.
struct CmdCal {
    std::string name;
    SInt32 mode = 0;            // mode or kind
    std::uintptr_t object = 0;  // account, FSSpec or mailbox
    std::string text;           // address
};
// The calls recorded since the last clear, oldest first.
const std::vector<CmdCal> &CmdCalLog();
void CmdCalClr();
